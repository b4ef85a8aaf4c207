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
  virtual void wrapperDidUpdateEstimatedRawLocation(LXManagedPositionAlgorithmWrapper *wrapper,
                                                    const LXIndoorLocation &location) = 0;
  // An array of {"edge", "locationOnEdge", "strikes", "index"}.
  virtual void wrapperDidUpdateEstimatedEdgeLocations(LXManagedPositionAlgorithmWrapper *wrapper,
                                                      const Value &locations) = 0;
  virtual void wrapperDidUpdateBeaconList(LXManagedPositionAlgorithmWrapper *wrapper, const Value &list) = 0;
  // {"edgeID": the edge} and the heading toward the destination node.
  virtual void wrapperDidUpdateUserHeadingAlignmentDestinationNode(LXManagedPositionAlgorithmWrapper *wrapper,
                                                                   const Value &node, double heading) = 0;
  virtual void wrapperDidUpdateCompassHeading(LXManagedPositionAlgorithmWrapper *wrapper, double heading) = 0;
  virtual void wrapperDidUpdateThirdPartyLocationProvider(LXManagedPositionAlgorithmWrapper *wrapper,
                                                          const std::any &provider) = 0;
  virtual void wrapperDidStrayTooFarFromRoute(LXManagedPositionAlgorithmWrapper *wrapper) = 0;
  virtual void wrapperDidEnterBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *wrapper) = 0;
  virtual void wrapperDidExitBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *wrapper) = 0;
  virtual void wrapperDidUpdateRedDotLocations(LXManagedPositionAlgorithmWrapper *, const Value &) {}
};

} // namespace lxlocation
