/*
 * Plays recorded sensor files through a managed location manager and gathers what its delegate
 * receives. The run goes in strict order: create the manager, attach the delegate, start the
 * playback, wait for its end, wait one more engine interval, stop, copy the results. Creation and
 * playback finish asynchronously, so each wait goes through the caller's pump, and the timestamps
 * taken here come from the caller's clock.
 */
#include "PlaybackRun.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXLocationManagerDelegate.h"

namespace lxsdkdemo {

using lxlocation::LXError;
using lxlocation::LXManagedLocationManager;

namespace {

// The app's delegate: keeps each location with the moment it arrived, and each error.
class ReceivingDelegate : public lxlocation::LXLocationManagerDelegate {
public:
  explicit ReceivingDelegate(const lxlocation::Clock &clock) : clock_(clock) {}

  void locationManager(lxlocation::LXLocationManager &,
                       const std::shared_ptr<lxlocation::LXIndoorLocation> &location) override {
    locations.push_back({lxlocation::secondsSince1970(clock_.now()),
                         lxlocation::secondsSince1970(location->timestamp()), location->coordinate().latitude,
                         location->coordinate().longitude, location->floorID(),
                         location->horizontalAccuracy()});
  }
  void locationManager(lxlocation::LXLocationManager &, const LXError &error) override {
    errors.push_back(error);
  }

  std::vector<DeliveredLocation> locations;
  std::vector<LXError> errors;

private:
  // Held by reference, so the clock must outlive the delegate.
  const lxlocation::Clock &clock_;
};

} // namespace

PlaybackRunResult playRecordingThroughManager(const std::string &bundleURL,
                                              const std::vector<std::filesystem::path> &recordingFiles,
                                              const lxlocation::Clock &clock, const Pump &pump,
                                              double maxSeconds) {
  // Shared with the completion, which may still come after a timeout here.
  struct Creation {
    std::shared_ptr<LXManagedLocationManager> manager;
    std::optional<LXError> error;
    // Set on failure too, so the wait ends on either outcome; a null manager then tells that
    // creation failed.
    bool done = false;
  };
  const auto creation = std::make_shared<Creation>();
  LXManagedLocationManager::createWithBundleURL(
      bundleURL, [creation](std::shared_ptr<LXManagedLocationManager> made, std::optional<LXError> error) {
        *creation = {std::move(made), std::move(error), true};
      });
  if (!pump([&] { return creation->done; }, 60.0)) {
    throw std::runtime_error("the managed manager was not made within 60 s");
  }
  const auto manager = creation->manager;
  if (!manager) {
    throw std::runtime_error(
        "the managed manager could not be made: " +
        (creation->error ? lxlocation::readableDump(lxlocation::LXLogger::redacted(creation->error->userInfo))
                         : std::string("no error given")));
  }
  // Attached before the playback starts, so that the first location or error is not missed.
  const auto delegate = std::make_shared<ReceivingDelegate>(clock);
  manager->setDelegate(delegate);

  PlaybackRunResult result;
  result.playbackStart = lxlocation::secondsSince1970(clock.now());
  std::vector<std::string> files;
  for (const auto &file : recordingFiles) {
    files.push_back(file.string());
  }
  manager->startPlaybackWithFileURLs(files);
  // Checked at once because the wait below ends when nothing is playing: a playback that never
  // started would pass for one that had finished.
  if (!manager->dataRecordingManager().isPlayingBack()) {
    throw std::runtime_error("the playback did not start");
  }
  if (!pump([&] { return !manager->dataRecordingManager().isPlayingBack(); }, maxSeconds)) {
    throw std::runtime_error("the playback did not end within " + std::to_string(maxSeconds) + " s");
  }
  // Read when the pump returns, so it is only as exact as the pump's polling: with 50 ms steps it
  // can lag the real end by about that much.
  result.playbackEnd = lxlocation::secondsSince1970(clock.now());
  // The engine works on the last samples at its next tick; the app hears of it on the main loop.
  const double interval = manager->algorithmInterval();
  // The answer is ignored, as running out of time here is no error. With an interval of 0.5 s the
  // wait aims at 0.5 s and gives up after 1.5 s.
  pump([&] { return lxlocation::secondsSince1970(clock.now()) >= result.playbackEnd + interval; },
       interval + 1.0);
  manager->stopUpdatingLocation();

  result.locations = delegate->locations;
  result.errors = delegate->errors;
  return result;
}

// Takes regular files directly in the directory and does not descend into subdirectories; an empty
// directory gives an empty list.
std::vector<std::filesystem::path> recordingFilesIn(const std::filesystem::path &directory) {
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order, so sorting makes runs repeatable. The comparison
  // is by text, not number: "part-10" comes before "part-2".
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace lxsdkdemo
