#pragma once

#include <array>

#include "wren/heading/HeadingDataQueue.h"
#include "wren/heading/StepQueue.h"
#include "wren/rawestimates/SensorBase.h"
#include "wren/settings/Environment.h"

namespace algorithm::accelerometer {
struct AccelerometerSensorData;
}
namespace algorithm::compass {
struct CompassSensorData;
}
namespace algorithm::gyroscope {
struct GyroNotification;
struct GyroSensorData;
} // namespace algorithm::gyroscope

namespace algorithm::heading {

struct DeviceMotionSensorData;

// Heading fusion: the direction the user faces, degrees clockwise from north. Between compass
// readings it turns a reference heading by the device's yaw; while the user walks, the walked bearing
// and the route graph's travel heading re-anchor or nudge that reference, and once they agree only a
// history of headings fine-tunes it.
class HeadingMaster : public SensorBase {
public:
  static constexpr float kUnknown = -999.0f;
  static constexpr double kMinFilterStep = 0.1; // s between yaw updates from gyroscope samples

  explicit HeadingMaster(settings::Settings *settings);

  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  void reset(settings::ResetType type) override;

  void clear();
  // Ages both step queues.
  void heartbeat(const gyroscope::GyroNotification &notification);

  // The anchored heading once aligned, else the raw compass; -999 when unknown.
  float getCookedHeading();
  float getRawHeading() const { return rawCompassHeading; }
  void setRawCompassHeading(float heading) { rawCompassHeading = heading; }
  void setRawAccelerometerData(const accelerometer::AccelerometerSensorData &sample);
  // Aligns the heading to the given one; -999 (unknown) is ignored.
  void overrideCompassHeading(double heading);

  // The walking correction, from the distance walked since the last turn, the walked bearing and the
  // best candidate position's edge heading; answers the heading to publish.
  double correctCompassHeadingBaseOnOrangeDot(double distance, double walkedBearing, double edgeHeading,
                                              double greenDistance);
  void fineTuneHeadingAfterAdjustmentsCompleted(double distance, double walkedBearing, double edgeHeading);

  static double getWeightedCompassHeading(double weight, double h1, double h2);
  static float getKarmanFilterValue(float estimate, float measurement, float *covariance);

  void computeYawSensorFusion(const DeviceMotionSensorData &motion);
  void computeYawSensorFusion(const gyroscope::GyroSensorData &rates,
                              const std::array<double, 3> &acceleration);
  void updateWithMadgickSensorFusion(float gx, float gy, float gz, float ax, float ay, float az);
  static void CalculateEulerAnglesFromQuaternion(float q0, float q1, float q2, float q3, double &first,
                                                 double &second, double &third);

  settings::Environment environment{settings::EMT_AUTOMATIC, settings::ENT_UNKNOWN, settings::MET_UNKNOWN};
  StepQueue steps{0, 5.0};
  StepQueue routeSteps{0, 5.0};
  std::array<float, 4> quaternion{1.0f, 0.0f, 0.0f, 0.0f};
  float sampleFrequency = 11.0f; // Hz
  float beta = 0.6046f;
  float cookedHeading = kUnknown;
  float rawCompassHeading = kUnknown;
  float yaw = 0.0f;
  // Yaw plus heading at alignment: the heading now is headingAnchor - yaw.
  float headingAnchor = kUnknown;
  double lastFusionTime = -1.0;
  std::array<double, 3> lastAcceleration{0.0, 0.0, 0.0};
  bool edgeSettled = false;
  bool followEdge = false;
  int straightCount = 0;
  int offCount = 0;
  float lastEdgeHeading = kUnknown;
  bool aligned = false;
  bool adjustmentsCompleted = false;
  int misfitCount = 0;
  HeadingDataQueue headingHistory;

private:
  void anchorToFirstCompass();
  void measureSampleFrequency();
  void reanchorTo(double heading);
  double blend(double edgeHeading, double heading);
  // The heading to publish for an internal heading that may be unknown.
  double answer(double heading) const;
};

} // namespace algorithm::heading
