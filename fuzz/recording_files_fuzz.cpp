// The recording files that a playback reads, given as named files ("--- headings.csv" ...). Every time
// read is finite; a playback of times within reach ends within one tick of its last sample's window;
// and what was read, written as a recording, reads back as as many samples.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "SdkFuzz.h"
#include "lxlocation/managed/recording/LXDataRecordingManager.h"

namespace {

namespace fs = std::filesystem;
using lxlocation::LXDataRecordingManager;

using wrenfuzz::require;

class Owner : public lxlocation::LXDataRecordingManagerOwner {
public:
  std::int64_t buildingId() const override { return 7; }
  double algorithmInterval() const override { return kInterval; }
  void passHeading(const lxlocation::LXHeading &) override {}
  void passAcceleration(const lxlocation::LXAcceleration &) override {}
  void passBeaconList(const std::vector<lxlocation::LXBeaconSingleReading> &readings) override {
    require(!readings.empty());
  }
  static constexpr double kInterval = 0.5;
};

// The latest time of the datasets, all of whose times must be finite.
double latestTime(const LXDataRecordingManager &recording) {
  double latest = 0.0;
  for (const auto *dataset : {&recording.recordedHeadings(), &recording.recordedZRotationRates(),
                              &recording.recordedAccelerations(), &recording.recordedBeaconLists()}) {
    for (const auto &sample : *dataset) {
      require(std::isfinite(sample.timeSinceStart()));
      latest = std::max(latest, sample.timeSinceStart());
    }
  }
  return latest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  sdkfuzz::quietLogs();
  lxlocation::testing::TestPlatform platform;
  const auto owner = std::make_shared<Owner>();
  LXDataRecordingManager recording(owner, platform.platform);
  const auto urls = wrenfuzz::writeFiles(wrenfuzz::namedFiles(wrenfuzz::text(data, size)),
                                         platform.files.path() / "recording");

  recording.startPlaybackWithFileURLs(urls);
  const double latest = latestTime(recording);
  if (latest < 1000.0) {
    const int ticks = static_cast<int>(std::ceil(latest / Owner::kInterval)) + 2;
    for (int tick = 0; tick < ticks && recording.isPlayingBack(); ++tick) {
      platform.time.advance(Owner::kInterval);
    }
    require(!recording.isPlayingBack());
  }
  recording.stopPlayback();

  const std::size_t counts[] = {
      recording.recordedHeadings().size(), recording.recordedZRotationRates().size(),
      recording.recordedAccelerations().size(), recording.recordedBeaconLists().size()};
  const auto archive = recording.stopRecording();
  require(archive.has_value());
  const fs::path written = fs::path(*archive).replace_extension();
  std::vector<fs::path> files;
  for (const auto &entry : fs::directory_iterator(written)) {
    files.push_back(entry.path());
  }
  recording.readDataWithFileURLs(files);
  require(recording.recordedHeadings().size() == counts[0]);
  require(recording.recordedZRotationRates().size() == counts[1]);
  require(recording.recordedAccelerations().size() == counts[2]);
  require(recording.recordedBeaconLists().size() == counts[3]);
  return 0;
}
