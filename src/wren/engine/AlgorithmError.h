#pragma once

#include <string>

#include "wren/settings/Enumerations.h"

namespace algorithm {

// An error the engine reports to its listener: how bad, and which of the fixed codes.
struct AlgorithmError {
  settings::ErrorSeverityType severityLevel = settings::EST_OK;
  settings::ErrorCodeType errorCode = settings::EC_OK;

  AlgorithmError() = default;
  AlgorithmError(settings::ErrorSeverityType severity, settings::ErrorCodeType code)
      : severityLevel(severity), errorCode(code) {}

  // The code's fixed message.
  std::string getDescription() const;
  // Four lines, each ended by a line break.
  std::string toString() const;
};

} // namespace algorithm
