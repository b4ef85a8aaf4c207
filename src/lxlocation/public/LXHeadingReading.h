/*
 * Holds a heading and its accuracy as two plain doubles behind the LXHeading interface, storing
 * them exactly as given.
 */
#pragma once

#include "lxlocation/public/LXHeading.h"

namespace lxlocation {

// A heading sample as the heading relay hands it on.
class LXHeadingReading : public LXHeading {
public:
  // Accuracy comes first: (5, 270) means accuracy 5 and heading 270. Both are doubles, so swapped
  // arguments would still compile.
  LXHeadingReading(double headingAccuracy, double trueHeading)
      : headingAccuracy_(headingAccuracy), trueHeading_(trueHeading) {}

  double headingAccuracy() const override { return headingAccuracy_; }
  void setHeadingAccuracy(double headingAccuracy) override { headingAccuracy_ = headingAccuracy; }
  double trueHeading() const override { return trueHeading_; }
  void setTrueHeading(double trueHeading) override { trueHeading_ = trueHeading; }

private:
  double headingAccuracy_;
  double trueHeading_;
};

} // namespace lxlocation
