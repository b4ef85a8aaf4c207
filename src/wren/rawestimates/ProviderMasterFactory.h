#pragma once

#include <memory>

#include "wren/rawestimates/EstimatedLocationBase.h"
#include "wren/settings/Enumerations.h"

namespace algorithm {

// The provider master of one provider bit, or null for a bit that has none.
std::unique_ptr<EstimatedLocationBase> createProviderMaster(settings::EstimatedLocationProviderType provider,
                                                            settings::Settings *settings);

} // namespace algorithm
