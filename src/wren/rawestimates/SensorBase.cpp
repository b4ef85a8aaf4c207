/*
 * Keeps the unowned settings pointer and gives masters without state an empty reset.
 */
#include "wren/rawestimates/SensorBase.h"

namespace algorithm {

SensorBase::SensorBase(settings::Settings *settings) : settings(settings) {}

SensorBase::~SensorBase() = default;

void SensorBase::reset(settings::ResetType) {}

} // namespace algorithm
