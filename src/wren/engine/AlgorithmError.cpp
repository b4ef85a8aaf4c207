/*
 * Turns an engine error into text; the multi-line form quotes the message that the name table
 * gives for the error's code.
 */
#include "wren/engine/AlgorithmError.h"

#include "wren/helpers/NameTables.h"

namespace algorithm {

std::string AlgorithmError::getDescription() const { return helpers::errorCodeTypeToString(errorCode); }

std::string AlgorithmError::toString() const {
  return "AlgorithmError:\n  severityLevel=" + helpers::errorSeverityTypeToString(severityLevel) +
         "\n  errorCode=" + std::to_string(errorCode) + "\n  description='" + getDescription() + "'\n";
}

} // namespace algorithm
