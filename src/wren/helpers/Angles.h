#pragma once

#include <string>

namespace algorithm::helpers {

// Angles in degrees; headings clockwise from north.

inline constexpr double ANGLE_UNKNOWN = -999;

// Into [0, 360).
double normalizeHeading(double x);
// b - a wrapped into [-180, 180).
double angleDifference(double a, double b);
// |a - b|, not wrapped.
double angleOffset(double a, double b);
// Circular mean of `count` angles; ANGLE_UNKNOWN when there are none.
double meanAngle(const double *angles, int count);
// An angle beyond +-180 expressed the other way round.
double handleWrap(double x);
// Heading strictly inside (reference - tolerance, reference + tolerance), across north as well.
bool areHeadingsAlign(double heading, double reference, double tolerance);
bool areCompassHeadingAlignWithEdgeHeading(double heading, double reference, double tolerance);
// "?°" for ANGLE_UNKNOWN, else the "%f" text cut to five characters and "°".
std::string angleToString(double x);
double radiansToDegrees(double x);
double degreesToRadians(double x);

} // namespace algorithm::helpers
