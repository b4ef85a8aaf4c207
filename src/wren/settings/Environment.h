#pragma once

#include <string>

#include "wren/settings/Enumerations.h"

namespace algorithm::settings {

// The user's surroundings on three axes, each with its previous value, whether the last comparison
// changed it and when it last changed.
struct Environment {
  EnvironmentMotionType motionType;
  EnvironmentMotionType motionWas;
  bool motionChanged = false;
  double motionChangeTime;
  EnvironmentNavigationType navigationType;
  EnvironmentNavigationType navigationWas;
  bool navigationChanged = false;
  double navigationChangeTime;
  MagneticEnvironmentType magneticType;
  MagneticEnvironmentType magneticWas;
  bool magneticChanged = false;
  double magneticChangeTime;
  bool anyChanged = false;

  Environment(EnvironmentMotionType motion, EnvironmentNavigationType navigation,
              MagneticEnvironmentType magnetic);

  // Records in this (the newer) environment how it differs from previous; true when anything changed.
  bool detectChangesFrom(const Environment &previous);
  bool navigationTransition(EnvironmentNavigationType from, EnvironmentNavigationType to) const;

  double secondsSinceMotionChange() const;
  double secondsSinceNavigationChange() const;
  double secondsSinceMagneticChange() const;

  std::string toString() const;
  void log() const;
};

} // namespace algorithm::settings
