/*
 * Lets callers read and change a heading and its accuracy without depending on the concrete sample
 * type.
 */
#pragma once

namespace lxlocation {

// A heading sample, degrees.
class LXHeading {
public:
  virtual ~LXHeading() = default;

  virtual double headingAccuracy() const = 0;
  virtual void setHeadingAccuracy(double headingAccuracy) = 0;
  virtual double trueHeading() const = 0;
  virtual void setTrueHeading(double trueHeading) = 0;
};

} // namespace lxlocation
