// The engine tick: cook turns what was fed since the last tick into the iteration's motion, raw
// estimate (orange dot), turn and heading; run moves or re-seeds the green dots and reports the blue
// dot.

#include <cmath>
#include <limits>

#include "wren/accelerometer/AccelerometerMaster.h"
#include "wren/beacons/AuditRawEstimateMaster.h"
#include "wren/engine/Algorithm.h"
#include "wren/graph/Edge.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Graph.h"
#include "wren/gyroscope/GyroMaster.h"
#include "wren/heading/HeadingMaster.h"
#include "wren/heading/Step.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/rawestimates/EstimatedLocationMaster.h"
#include "wren/settings/Settings.h"

namespace algorithm {

using graph::IndoorLocation;
using namespace settings;

namespace {

constexpr double SEED_UNBLENDED_DISTANCE = 10.0; // m: a seed this far from the dots is not blended
constexpr float BLUE_DOT_CONFIDENCE = 0.9f;
constexpr float BLUE_DOT_RADIUS = 3.0f; // m
// Numerators of the confidence limit in isAlgoResetRequired, which divides them by the squared
// confidence factor. At a factor of 0.5 the stationary limit is 2 / 0.25 = 8 and the walking limit
// 5 / 0.25 = 20, so a walking user's dots may drift further before a re-seed.
constexpr double STATIONARY_RESET_CONSTANT = 2.0;
constexpr double WALKING_RESET_CONSTANT = 5.0;

// Unknown and uninitialized motion count as standing still, so runAlgorithm takes the stationary
// path for them. Motions outside this group and walking move nothing.
bool isStationaryMotion(MotionType motion) {
  return motion == MT_UNKNOWN || motion == MT_UNINITIALIZED || motion == MT_STATIONARY ||
         motion == MT_LOCKED_STATIONARY;
}

} // namespace

// ---- Cook

void Algorithm::cookAlgorithmInput() {
  if (disabled) {
    return;
  }
  const GuardedStep step(*this);
  if (step.runs) {
    cookInsideGuard();
  }
}

void Algorithm::cookInsideGuard() {
  segments.applyLimitsByAge();
  // A locked motion is kept as it is: no accelerometer reading replaces it until a valid orange
  // dot releases the lock further down.
  if (cookedAccel.motion != MT_LOCKED_STATIONARY) {
    const accelerometer::AccelerometerData cooked = accelerometerMaster->getCookedAccelerometerData();
    // Only the change into walking stores the start distance. It waits in pendingStartDistance for
    // the tracker, and a later walking tick does not set it again.
    if (cooked.motion == MT_WALKING && cookedAccel.motion != MT_WALKING) {
      pendingStartDistance = cooked.distanceToDetermine;
    }
    cookedAccel = cooked;
    settings->algoAccelData = cooked;
  }
  // The master gets this tick's motion before the orange dot is read from it.
  elm->setAccelData(cookedAccel);
  feedDataWren(FeedWithAccelerometerCooked, &cookedAccel);
  orangeDot = elm->getCookedEstimatedLocation().location;
  if (disabled) {
    return; // a master answered the wrong kind
  }
  notifyListenerDrawRawEstimatedPosition();
  drawColorDots();
  // A valid raw estimate ends the lock. This tick still runs as stationary, and the next cook
  // reads the accelerometer again.
  if (cookedAccel.motion == MT_LOCKED_STATIONARY && orangeDot.isValid()) {
    cookedAccel.clear(MT_STATIONARY);
    settings->algoAccelData = cookedAccel;
  }
  // A floor id of -1 means the estimate names no floor, so it cannot cause a floor change.
  if (orangeDot.floorId != -1 && orangeDot.floorId != settings->algoCurrentFloorId) {
    // The copy carries the estimate that revealed the new floor across the reset, whatever the
    // reset does to orangeDot.
    const IndoorLocation changed = orangeDot;
    resetWren(RT_FLOOR_CHANGE);
    orangeDot = changed;
    notifyListenerDrawRawEstimatedPosition();
    // Settings and graph must switch floors together. Storing the id also keeps the next cook from
    // seeing the same floor as a change and resetting again.
    settings->algoCurrentFloorId = changed.floorId;
    graph->setFloorId(changed.floorId);
    if ((settings->providerWantList & FeedWithBeaconChirps) == 0) {
      notifyListenerSendDiagInfoForFloor(settings->algoCurrentFloorId);
    }
    // After a floor change the blue dot goes straight to the raw estimate, with no blending
    // against the old position.
    setCookedBlueDot(orangeDot);
    notifyListenerDrawBluedot();
  }
  // The gyroscope comes first because processCompass reads cookedGyro and turnInProgress.
  processGyroscope();
  processCompass();
}

void Algorithm::processGyroscope() {
  // Starting from a clear notification limits a completed turn to one tick, since both
  // processCompass and runAlgorithm act on cookedGyro.
  cookedGyro = gyroscope::GyroNotification();
  while (true) {
    gyroscope::GyroNotification next = gyroMaster->notifications.dequeue();
    // A clear notification marks the end of the queue. Types other than the two handled below are
    // dropped.
    if (next.isClear()) {
      break;
    }
    if (next.type == gyroscope::TURN_STARTING) {
      // This flag outlives the tick: it stays set until a completed turn is dequeued, and
      // meanwhile processCompass leaves the walking heading uncorrected.
      turnInProgress = true;
    } else if (next.type == gyroscope::TURN_COMPLETE) {
      cookedGyro = next;
      turnInProgress = false;
      feedDataWren(FeedWithGyroCooked, &cookedGyro);
      break; // one completed turn a tick; later ones stay queued
    }
  }
}

void Algorithm::processCompass() {
  // Both masters get the turn before the heading is asked for, so the answer can take it into
  // account.
  elm->heartbeat(cookedGyro);
  headingMaster->heartbeat(cookedGyro);
  double heading = headingMaster->getCookedHeading();
  // The cast gives null when there is no audit master or it is of another kind. The orange dot
  // then counts as not near a portal.
  const auto *audit = dynamic_cast<const AuditRawEstimateMaster *>(elm->getAuditMaster());
  const bool nearPortal = audit != nullptr && audit->isLocationNearPortals(orangeDot);
  graph::EstimatedEdgePosition *best = tracker.best();
  if (!nearPortal && best != nullptr) {
    if (cookedGyro.isSignificantGyroEvent()) {
      segments.push_back(SegmentEntry(cookedGyro.turnAngleNormalized, orangeDot, blueDot));
    } else if (cookedAccel.motion == MT_WALKING && !turnInProgress) {
      // The stretch walked since the last turn, from the stored turn position to the orange dot,
      // serves as evidence for the heading. Each navigation type has its own slot, so the type
      // must stay within 0 to 6.
      const IndoorLocation &atTurn = positionsAtTurn[settings->environment.navigationType];
      const IndoorLocation green = best->getIndoorLocation();
      if (atTurn.isValid() && green.isValid() && orangeDot.isValid()) {
        heading = headingMaster->correctCompassHeadingBaseOnOrangeDot(
            atTurn.distanceFrom2D(orangeDot), helpers::directionBetweenTwoPoints(atTurn, orangeDot),
            best->headingOfTravel, orangeDot.distanceFrom2D(green));
      }
    }
  }
  // The listener is told before cookedHeading is overwritten, so the previous heading is still in
  // the field during the call.
  notifyListenerIfCompassChanged(heading);
  cookedHeading = heading;
  settings->algoCompassData.compassHeadingCooked = heading;
}

// ---- Run

void Algorithm::runAlgorithm() {
  if (disabled) {
    return;
  }
  const GuardedStep step(*this);
  if (!step.runs) {
    return;
  }
  settings->lastRunTime = helpers::doubletime();
  // Without green dots the tick first tries to seed them from the orange dot. If that fails, it
  // publishes a location that carries only the provider and ends, leaving pendingStartDistance for
  // a later tick.
  if (tracker.empty()) {
    getFirstRawEstimate();
    if (tracker.empty()) {
      lastGoodOrangeDot = IndoorLocation(Algo);
      setCookedBlueDot(lastGoodOrangeDot);
      notifyListenerDrawBluedot();
      return;
    }
    lastGoodOrangeDot = orangeDot;
  }
  const bool significant = cookedGyro.isSignificantGyroEvent();
  if (significant) {
    segments.push_back(SegmentEntry(cookedGyro.turnAngleNormalized, orangeDot, blueDot));
    // An invalid orange dot does not replace the last good one, so a turn taken without a raw
    // estimate is placed at the latest usable position.
    if (orangeDot.isValid()) {
      lastGoodOrangeDot = orangeDot;
    }
    positionsAtTurn[settings->environment.navigationType] = lastGoodOrangeDot;
  }
  // A significant turn opens the event window of each green dot; on other ticks the windows count
  // down.
  for (auto &dot : *tracker.greenDots) {
    if (significant) {
      dot->enableSignificantEventWindow();
      dot->setWeightedCompassValue();
    } else {
      dot->decrementTimeLeftOnSignificantEventWindow();
    }
  }
  // The best dot is saved before any step moves or clears the dots, because reseedAt and
  // getMovingPosition fall back on it. best() is not null here: the empty case has returned above.
  topGuess = tracker.best()->getIndoorLocation();
  topGuess.rebirth();
  const MotionType motion = cookedAccel.motion;
  if (isStationaryMotion(motion)) {
    getStationaryPosition();
  } else if (motion == MT_WALKING) {
    // The first walking tick acts like a turn, giving processCompass a starting point to measure
    // the walked direction from.
    if (!walkingSeen) {
      positionsAtTurn[settings->environment.navigationType] = orangeDot;
      walkingSeen = true;
    }
    getMovingPosition();
  }
  // The start distance counts for one processed tick only; left in place, it would be handed to
  // the tracker again on the next.
  pendingStartDistance = 0.0;
}

void Algorithm::getFirstRawEstimate() {
  if (orangeDot.isValid()) {
    resetToThisPosition(orangeDot);
  }
}

// The tracker gets this tick's speed, start distance and turn before it seeds. An invalid location
// is still passed on to it, but never becomes the blue dot.
void Algorithm::resetToThisPosition(const IndoorLocation &location) {
  tracker.setInputs({cookedAccel.speedMetersPerAlgo, pendingStartDistance, cookedGyro.turnAngleNormalized});
  tracker.resetToThisPosition(location);
  if (settings->environment.navigationType == ENT_OUTSIDE_COVER_AREA && location.isValid()) {
    IndoorLocation seed = location;
    if (seed.floorId == -1) {
      seed.floorId = settings->defaultFloorId;
    }
    setCookedBlueDot(seed);
    notifyListenerDrawBluedot();
  }
}

// Compares the distance between the orange dot and the best green dot with two limits, one from
// the confidence and one from the settings; exceeding either asks for a reset. For a walk with
// factor 0.5, 21 m exceeds 5 / 0.25 = 20 m even if the settings allow more. The distance and the
// confidence limit are also left in the settings.
bool Algorithm::isAlgoResetRequired(MotionType motion) {
  graph::EstimatedEdgePosition *best = tracker.best();
  const double distance = best != nullptr ? orangeDot.distanceFrom2D(best->getIndoorLocation())
                                          : orangeDot.distanceFrom2D(IndoorLocation(None));
  settings->distanceToBestGreenDot = distance;
  double constant = 0.0;
  double limit = 0.0;
  if (isStationaryMotion(motion)) {
    constant = STATIONARY_RESET_CONSTANT;
    limit = settings->MAX_DISTANCE_WHILE_STATIONARY;
  } else if (motion == MT_WALKING) {
    constant = WALKING_RESET_CONSTANT;
    limit = settings->MAX_DISTANCE_WHILE_WALKING;
  } else {
    return false;
  }
  const double factor = orangeDot.confidenceFactor;
  // A zero factor gives an infinite limit instead of a division by zero, leaving the settings
  // limit alone to decide.
  const double confidenceLimit =
      factor == 0.0 ? std::numeric_limits<double>::infinity() : constant / (factor * factor);
  settings->resetDistanceLimit = confidenceLimit;
  return distance > confidenceLimit || distance > limit;
}

// Re-seeds the green dots at `target`, or at the top guess when that yields none. Answers whether
// there are green dots afterwards.
bool Algorithm::reseedAt(const IndoorLocation &target) {
  // Clearing first makes the emptiness test below tell whether the new seed produced dots.
  tracker.clear();
  resetToThisPosition(target);
  if (tracker.empty() && topGuess.isGoodAndFresh()) {
    resetToThisPosition(topGuess);
  }
  return !tracker.empty();
}

// The seed of a reset: the orange dot itself when it is far from `reference`, else blended toward it.
IndoorLocation Algorithm::resetTarget(const IndoorLocation &reference, float weight) const {
  // The comparison is strict: at exactly 10 m the seed is still blended, at 12 m the orange dot is
  // used unchanged.
  if (orangeDot.distanceFrom2D(reference) > SEED_UNBLENDED_DISTANCE) {
    return orangeDot;
  }
  return helpers::blendLocations(weight, orangeDot, reference);
}

// Records a tick that ended without dots: the blue dot stays in place, the last movement becomes
// zero and a stationary step is fed. Nothing is drawn, and the next run tries to seed again
// because the tracker is empty.
void Algorithm::settleWithoutGreenDots(double stepHeading) {
  settings->lastBlueDot = blueDot;
  settings->lastBlueDot.provider = Algo;
  settings->lastBlueDot.heading = settings->algoCompassData.compassHeadingCooked;
  settings->lastMovedHeading = 0.0;
  settings->lastMovedDistance = 0.0;
  settings->algoAccelData.clear(MT_LOCKED_STATIONARY);
  Step step(MT_STATIONARY, stepHeading);
  feedDataWren(FeedWithStepCooked, &step);
}

// Needs at least one green dot, as best() is dereferenced unchecked. The step takes
// lastMovedHeading, so callers set that first for the step to carry the new movement.
void Algorithm::routeStepOfBestDot(MotionType motion) {
  const graph::EstimatedEdgePosition *best = tracker.best();
  Step step(*best, motion, settings->lastMovedHeading);
  feedDataWren(FeedWithStepCooked, &step);
  if (tracker.isEdgeInHighlightedRoute(best->edge)) {
    feedDataWren(FeedWithRouteCooked, &step);
  }
}

void Algorithm::getStationaryPosition() {
  if (orangeDot.isGoodAndFresh()) {
    // A significant turn re-seeds even when the dots are within the limits. The limit check stands
    // first so that its distances reach the settings in either case.
    if (isAlgoResetRequired(MT_STATIONARY) || cookedGyro.isSignificantGyroEvent()) {
      const IndoorLocation target = resetTarget(tracker.best()->getIndoorLocation(), 0.85f);
      if (!reseedAt(target)) {
        settleWithoutGreenDots(-999.0);
        return;
      }
    }
  } else {
    // Cleared rather than kept, since extractPositionFromGreenDots tests only isValid() and not
    // freshness.
    orangeDot.clear(Algo);
  }
  if (tracker.empty()) {
    Step step(MT_STATIONARY, settings->lastMovedHeading);
    feedDataWren(FeedWithStepCooked, &step);
    return;
  }
  IndoorLocation position = extractPositionFromGreenDots(MT_STATIONARY);
  // Equal weights damp jitter while standing: a position 4 m from the blue dot moves it 2 m.
  // Distance and heading are measured before setCookedBlueDot replaces the old dot.
  if (blueDot.isValid()) {
    position = helpers::blendLocations(0.5f, position, blueDot);
    settings->lastMovedDistance = blueDot.distanceFrom2D(position);
    settings->lastMovedHeading = helpers::directionBetweenTwoPoints(blueDot, position);
  } else {
    settings->lastMovedDistance = 0.0;
    settings->lastMovedHeading = 0.0;
    settings->algoAccelData.clear(MT_LOCKED_STATIONARY);
  }
  setCookedBlueDot(computePositionConfidenceFromGreenDots(position));
  notifyListenerDrawBluedot();
  routeStepOfBestDot(MT_STATIONARY);
  tracker.greenDots->annotateDots();
  notifyListenerDrawEstimatedEdgePositions();
}

void Algorithm::getMovingPosition() {
  if (!orangeDot.isGoodAndFresh()) {
    orangeDot.clear(Algo);
  } else if (isAlgoResetRequired(MT_WALKING)) {
    const IndoorLocation target = resetTarget(tracker.best()->getIndoorLocation(), 0.6f);
    if (!reseedAt(target)) {
      settleWithoutGreenDots(settings->algoCompassData.compassHeadingCooked);
      return;
    }
  }
  tracker.setInputs({cookedAccel.speedMetersPerAlgo, pendingStartDistance, cookedGyro.turnAngleNormalized});
  tracker.moveGreenDots(orangeDot, topGuess);
  // Moving can use up the dots. The top guess then stands in as reference or seed, as there is no
  // best dot left to ask.
  if (tracker.empty()) {
    if (orangeDot.isGoodAndFresh()) {
      reseedAt(resetTarget(topGuess, 0.8f));
    } else if (topGuess.isGoodAndFresh()) {
      resetToThisPosition(topGuess);
    }
  }
  // Ordering by the highlighted route comes before the position is extracted, because everything
  // below builds on best().
  if (!tracker.highlightedEdges->empty()) {
    tracker.sortEstimatedEdgesBasedOnHighlightedRoute(*tracker.greenDots);
  }
  if (tracker.empty()) {
    if (helpers::diagnosticEnabled()) {
      helpers::diagnosticLine("Algorithm::getMovingPosition() still no green dots");
    }
    Step step(MT_WALKING, settings->lastMovedHeading);
    feedDataWren(FeedWithStepCooked, &step);
    return;
  }
  const IndoorLocation position = extractPositionFromGreenDots(MT_WALKING);
  routeStepOfBestDot(MT_WALKING);
  // The first position is taken over whole, with no movement recorded, as there is no earlier dot
  // to measure from.
  if (!blueDot.isValid()) {
    blueDot = position;
    settings->lastMovedHeading = 0.0;
    settings->lastMovedDistance = 0.0;
    settings->algoAccelData.clear(MT_LOCKED_STATIONARY);
  } else if (blueDot.distanceFrom2D(position) > 0.0) {
    const IndoorLocation previous = blueDot;
    // The distance given to moveTo is three times the speed per tick: 0.5 m gives 1.5 m. The
    // recorded movement is measured from the result, not assumed from that distance.
    const IndoorLocation moved = helpers::moveTo(previous, position, 3.0 * cookedAccel.speedMetersPerAlgo);
    settings->lastMovedDistance = previous.distanceFrom2D(moved);
    settings->lastMovedHeading = helpers::directionBetweenTwoPoints(previous, moved);
    blueDot = moved;
  }
  const graph::EstimatedEdgePosition *best = tracker.best();
  const double compass = settings->algoCompassData.compassHeadingCooked;
  // Without a heading the destination is the node the best dot already travels toward.
  const graph::Node *ahead =
      compass == -999.0
          ? GreenDotTracker::nodeAhead(*best)
          : best->edge->getHeadingNode(compass, static_cast<float>(settings->DEGREE_OF_TOLERANCE_STRAIGHT));
  notifyListenerOfDestinationNodeChange(best->edge->id,
                                        graph::Graph::findHeadingOfNodeOnEdge(ahead, best->edge));
  setCookedBlueDot(computePositionConfidenceFromGreenDots(blueDot));
  notifyListenerDrawBluedot();
  routeStepOfBestDot(MT_WALKING);
  tracker.greenDots->annotateDots();
  notifyListenerDrawEstimatedEdgePositions();
}

// Blends the best green dot with the orange dot when that is valid. Only walking falls back on the
// blue dot; the stationary caller blends that in itself afterwards. Needs a non-empty tracker.
IndoorLocation Algorithm::extractPositionFromGreenDots(MotionType motion) const {
  const IndoorLocation green = tracker.best()->getIndoorLocation();
  IndoorLocation position = green;
  if (motion == MT_WALKING) {
    if (orangeDot.isValid()) {
      position = helpers::blendLocations(0.4f, orangeDot, green);
    } else if (blueDot.isValid()) {
      position = helpers::blendLocations(0.3f, blueDot, green);
    }
  } else if (motion == MT_STATIONARY) {
    if (orangeDot.isValid()) {
      position = helpers::blendLocations(0.6f, orangeDot, green);
    }
  }
  position.provider = Algo;
  return position;
}

// Stamps the fixed confidence of 0.9 and radius of 3 m over whatever the blended inputs carried;
// the position itself is unchanged.
IndoorLocation Algorithm::computePositionConfidenceFromGreenDots(const IndoorLocation &location) {
  IndoorLocation confident = location;
  confident.confidenceFactor = BLUE_DOT_CONFIDENCE;
  confident.confidenceRadius = BLUE_DOT_RADIUS;
  return confident;
}

} // namespace algorithm
