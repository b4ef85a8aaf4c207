#pragma once

namespace lxlocation {

// An acceleration sample, in g.
class LXAcceleration {
public:
  virtual ~LXAcceleration() = default;

  virtual double x() const = 0;
  virtual void setX(double x) = 0;
  virtual double y() const = 0;
  virtual void setY(double y) = 0;
  virtual double z() const = 0;
  virtual void setZ(double z) = 0;
};

} // namespace lxlocation
