#pragma once

#include <any>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/Value.h"

namespace lxlocation {

class LXIndoorLocation;
class LXManagedPositionAlgorithmWrapper;

// What the engine bridge tells its owner (the managed location manager). Calls arrive synchronously
// on the thread that drove the engine: the main queue, or the set-up thread for the engine's first
// answers. The bridge argument is null where the bridge does not pass itself (the location, the
// compass, the destination node and the stray calls).
class LXManagedPositionAlgorithmWrapperDelegate {
public:
  virtual ~LXManagedPositionAlgorithmWrapperDelegate() = default;

  // {"lat", "lon", "floorID", "floorLevel", "confidenceFactor", "confidenceRadius", "timestamp"}.
  virtual void wrapperDidUpdateLocation(LXManagedPositionAlgorithmWrapper *wrapper,
                                        const Value &location) = 0;
  // Engine errors of level error and fatal, domain "Algorithm Error".
  virtual void wrapperDidFailWithError(LXManagedPositionAlgorithmWrapper *wrapper, const LXError &error) = 0;
  // The rest are optional: an owner overrides what it listens to.
  virtual void wrapperDidUpdateEstimatedRawLocation(LXManagedPositionAlgorithmWrapper *,
                                                    const LXIndoorLocation &) {}
  // An array of {"edge", "locationOnEdge", "strikes", "index"}.
  virtual void wrapperDidUpdateEstimatedEdgeLocations(LXManagedPositionAlgorithmWrapper *, const Value &) {}
  virtual void wrapperDidUpdateBeaconList(LXManagedPositionAlgorithmWrapper *, const Value &) {}
  // {"edgeID": the edge} and the heading toward the destination node.
  virtual void wrapperDidUpdateUserHeadingAlignmentDestinationNode(LXManagedPositionAlgorithmWrapper *,
                                                                   const Value &, double) {}
  virtual void wrapperDidUpdateCompassHeading(LXManagedPositionAlgorithmWrapper *, double) {}
  virtual void wrapperDidUpdateThirdPartyLocationProvider(LXManagedPositionAlgorithmWrapper *,
                                                          const std::any &) {}
  virtual void wrapperDidStrayTooFarFromRoute(LXManagedPositionAlgorithmWrapper *) {}
  virtual void wrapperDidEnterBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *) {}
  virtual void wrapperDidExitBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *) {}
  virtual void wrapperDidUpdateRedDotLocations(LXManagedPositionAlgorithmWrapper *, const Value &) {}
};

} // namespace lxlocation
