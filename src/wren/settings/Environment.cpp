/*
 * Compares two snapshots of the surroundings axis by axis and keeps the outcome in the newer one.
 * The constructor starts each axis with its previous value equal to its current one;
 * detectChangesFrom then updates flags, previous values and times, which the transition test, the
 * elapsed times and the text read back.
 */
#include "wren/settings/Environment.h"

#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NameTables.h"

namespace algorithm::settings {
namespace {

// Keeps `was` and the change time when the axis did not move.
template <typename T>
bool detectAxisChange(T previous, T current, T &was, bool &changed, double &changeTime) {
  // The flag is rewritten on every call, so it tells about the latest comparison only, while `was`
  // and the time outlive later equal ones.
  changed = previous != current;
  if (changed) {
    was = previous;
    changeTime = helpers::doubletime();
  }
  return changed;
}

} // namespace

// One clock reading serves all three axes; motionChangeTime must stay declared before the other
// two times, as members are initialised in declaration order.
Environment::Environment(EnvironmentMotionType motion, EnvironmentNavigationType navigation,
                         MagneticEnvironmentType magnetic)
    : motionType(motion), motionWas(motion), motionChangeTime(helpers::doubletime()),
      navigationType(navigation), navigationWas(navigation), navigationChangeTime(motionChangeTime),
      magneticType(magnetic), magneticWas(magnetic), magneticChangeTime(motionChangeTime) {}

bool Environment::detectChangesFrom(const Environment &previous) {
  anyChanged = false;
  // `|=` does not short-circuit, so the later axes are still compared after an earlier one has
  // changed.
  anyChanged |= detectAxisChange(previous.motionType, motionType, motionWas, motionChanged, motionChangeTime);
  anyChanged |= detectAxisChange(previous.navigationType, navigationType, navigationWas, navigationChanged,
                                 navigationChangeTime);
  anyChanged |=
      detectAxisChange(previous.magneticType, magneticType, magneticWas, magneticChanged, magneticChangeTime);
  return anyChanged;
}

bool Environment::navigationTransition(EnvironmentNavigationType from, EnvironmentNavigationType to) const {
  // Stays true after later equal comparisons, because navigationWas is kept; navigationChanged
  // tells whether the latest comparison moved the axis.
  return navigationWas == from && navigationType == to;
}

double Environment::secondsSinceMotionChange() const { return helpers::doubletime() - motionChangeTime; }

double Environment::secondsSinceNavigationChange() const {
  return helpers::doubletime() - navigationChangeTime;
}

double Environment::secondsSinceMagneticChange() const { return helpers::doubletime() - magneticChangeTime; }

std::string Environment::toString() const {
  std::string text = "Environment object values\n";
  text += "    motionType=" + helpers::environmentMotionTypeToString(motionType) +
          ",was=" + helpers::environmentMotionTypeToString(motionWas) + "\n";
  text += "    navigationType=" + helpers::environmentNavigationTypeToString(navigationType) +
          ",was=" + helpers::environmentNavigationTypeToString(navigationWas) + "\n";
  text += "    magneticType=" + helpers::environmentMagneticTypeToString(magneticType, true) +
          "was=" + helpers::environmentMagneticTypeToString(magneticWas, true) + "\n";
  return text;
}

void Environment::log() const { helpers::diagnosticWrite(toString()); }

} // namespace algorithm::settings
