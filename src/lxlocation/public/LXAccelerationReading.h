#pragma once

#include "lxlocation/public/LXAcceleration.h"

namespace lxlocation {

// An acceleration sample as the motion relay hands it on.
class LXAccelerationReading : public LXAcceleration {
public:
  LXAccelerationReading(double x, double y, double z) : x_(x), y_(y), z_(z) {}

  double x() const override { return x_; }
  void setX(double x) override { x_ = x; }
  double y() const override { return y_; }
  void setY(double y) override { y_ = y; }
  double z() const override { return z_; }
  void setZ(double z) override { z_ = z; }

private:
  double x_;
  double y_;
  double z_;
};

} // namespace lxlocation
