/*
 * Builds and prints the record of one motion result. Each constructor stamps the step from the
 * engine clock, so a virtual clock also governs the stamp. Fields a constructor leaves out keep
 * their in-class defaults, which the text output relies on to skip an unknown heading.
 */
#include "wren/heading/Step.h"

#include "wren/graph/Edge.h"
#include "wren/graph/EstimatedEdgePosition.h"
#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/NameTables.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm {

Step::Step() : timestamp(helpers::doubletime()) {}

Step::Step(settings::MotionType motion) : timestamp(helpers::doubletime()), motionType(motion) {}

Step::Step(settings::MotionType motion, double heading)
    : timestamp(helpers::doubletime()), motionType(motion), compassHeading(heading) {}

// `distance` is the direct 2D distance from the node behind, not a length along the edge. A
// position without an edge gets length 0.
Step::Step(const graph::EstimatedEdgePosition &position, settings::MotionType motion, double heading)
    : timestamp(helpers::doubletime()), motionType(motion), from(position.fromLocation),
      to(position.towardLocation),
      edgeLength(position.edge != nullptr ? static_cast<float>(position.edge->length) : 0.0f),
      distance(position.fromLocation.distanceFrom2D(position.here)), compassHeading(heading) {}

void Step::clear() { *this = Step(); }

std::string Step::toString() const {
  std::string text = "motionType=" + helpers::motionTypeToString(motionType, true);
  // A bit test, so a combined motion value containing the walking bit prints its locations too.
  if ((motionType & settings::MT_WALKING) != 0) {
    const graph::IndoorLocation none;
    text += ",from=" + from.toString(none) + ",to=" + to.toString(none) +
            ",distance=" + helpers::formatSignificant(distance, 3) + "/" +
            helpers::formatSignificant(edgeLength, 3);
  }
  // Exact comparison works because the default -999 is stored, not computed.
  if (compassHeading != helpers::ANGLE_UNKNOWN) {
    text += ",compassHeading=" + helpers::angleToString(compassHeading);
  }
  return text;
}

} // namespace algorithm
