/*
 * Records timed sensor samples and plays recorded files back to the owning manager. Both
 * directions share the held samples: recording appends to them and a stop writes them to an
 * archive, while playback fills them from files and a repeating timer hands them out one window at
 * a time. Samples whose write failed stay held, or are moved to a list kept apart when something
 * else needs the place, and are tried again at each later start or stop. The owner is held weakly,
 * so each use first checks that it still exists.
 */
#include "lxlocation/managed/recording/LXDataRecordingManager.h"

#include <utility>

namespace lxlocation {

LXDataRecordingManager::LXDataRecordingManager(
    std::weak_ptr<LXDataRecordingManagerOwner> managedLocationManager, std::shared_ptr<Platform> platform)
    : managedLocationManager_(std::move(managedLocationManager)), platform_(std::move(platform)),
      dataIOManager_(platform_) {}

// The timer's callback holds a plain pointer to this object, so it must be cancelled before the
// object goes away.
LXDataRecordingManager::~LXDataRecordingManager() { stopPlayback(); }

// Recording starts in any case. A false result means that samples left from an earlier failed stop
// could still not be written; they are then kept apart, so they do not mix with the new ones.
bool LXDataRecordingManager::startRecording(LXError *error) {
  bool written = true;
  writeRecordingsKeptApart();
  if (heldSamplesUnwritten_) {
    RecordedSamples held = takeHeldSamples();
    if (!write(held, error)) {
      keptApart_.push_back(std::move(held));
      written = false;
    }
  }
  // Sample times are stored relative to this moment, which lets playback begin at 0.
  recordingStartDate_ = platform_->clock->mediaTime();
  isRecording_ = true;
  return written;
}

std::optional<std::filesystem::path> LXDataRecordingManager::stopRecording(LXError *error) {
  isRecording_ = false;
  // Earlier recordings get another attempt first. Their failures are not reported here, as the
  // error is meant for the current recording.
  writeRecordingsKeptApart();
  RecordedSamples held = takeHeldSamples();
  auto archive = write(held, error);
  if (!archive) {
    // Nothing recorded is dropped: the samples stay held for the next stop.
    held_ = std::move(held);
    heldSamplesUnwritten_ = true;
  }
  return archive;
}

std::optional<std::filesystem::path> LXDataRecordingManager::write(const RecordedSamples &recording,
                                                                   LXError *error) {
  const auto owner = managedLocationManager_.lock();
  // Without an owner the archive is written under building id -1 and not given up.
  const std::int64_t buildingId = owner ? owner->buildingId() : -1;
  return dataIOManager_.writeDataWithBuildingId(buildingId, recording.headings, recording.zRotationRates,
                                                recording.accelerations, recording.beaconLists,
                                                recording.customFlags, error);
}

LXDataRecordingManager::RecordedSamples LXDataRecordingManager::takeHeldSamples() {
  // The flag and the samples are cleared together, so the flag cannot describe samples that have
  // already been handed over.
  heldSamplesUnwritten_ = false;
  return std::exchange(held_, {});
}

void LXDataRecordingManager::writeRecordingsKeptApart() {
  // The predicate does the writing: an archive path counts as true and removes the entry, while a
  // failed write leaves it for the next attempt.
  std::erase_if(keptApart_, [this](const RecordedSamples &recording) { return write(recording, nullptr); });
}

void LXDataRecordingManager::setAsideUnwrittenSamples() {
  if (heldSamplesUnwritten_) {
    keptApart_.push_back(takeHeldSamples());
  }
}

double LXDataRecordingManager::timeIntervalSinceRecordingStart() const {
  return platform_->clock->mediaTime() - recordingStartDate_;
}

void LXDataRecordingManager::recordHeading(const LXHeading &heading) {
  if (isRecording_) {
    held_.headings.emplace_back(timeIntervalSinceRecordingStart(),
                                LXHeadingReading(heading.headingAccuracy(), heading.trueHeading()));
  }
}

void LXDataRecordingManager::recordZRotationRate(double rate) {
  if (isRecording_) {
    held_.zRotationRates.emplace_back(timeIntervalSinceRecordingStart(), rate);
  }
}

void LXDataRecordingManager::recordAcceleration(const LXAcceleration &acceleration) {
  if (isRecording_) {
    held_.accelerations.emplace_back(
        timeIntervalSinceRecordingStart(),
        LXAccelerationReading(acceleration.x(), acceleration.y(), acceleration.z()));
  }
}

void LXDataRecordingManager::recordBeaconList(const std::vector<LXBeaconSingleReading> &readings) {
  if (!isRecording_) {
    return;
  }
  // Taken once for the whole batch. Playback uses equal times to put the readings back into one
  // list, so a time per reading would split it.
  const double time = timeIntervalSinceRecordingStart();
  for (const LXBeaconSingleReading &reading : readings) {
    held_.beaconLists.emplace_back(time, reading);
  }
}

void LXDataRecordingManager::recordCustomFlag(const std::string &flag) {
  if (isRecording_) {
    held_.customFlags.emplace_back(timeIntervalSinceRecordingStart(), flag);
  }
}

void LXDataRecordingManager::readDataWithFileURLs(const std::vector<std::filesystem::path> &urls) {
  setAsideUnwrittenSamples(); // the files replace the held samples
  held_.headings = dataIOManager_.readHeadingsFromURLs(urls);
  held_.zRotationRates = dataIOManager_.readZRotationRatesFromURLs(urls);
  held_.accelerations = dataIOManager_.readAccelerationsFromURLs(urls);
  held_.beaconLists = dataIOManager_.readBeaconListsFromURLs(urls);
}

// Returns without playing when the files give no samples or when the interval is not positive,
// which includes an owner that is gone.
void LXDataRecordingManager::startPlaybackWithFileURLs(const std::vector<std::filesystem::path> &urls) {
  // One playback at a time: a new one replaces the running one and its timer.
  stopPlayback();
  readDataWithFileURLs(urls);
  currentPlaybackTime_ = 0.0;
  if (held_.headings.empty() && held_.zRotationRates.empty() && held_.accelerations.empty() &&
      held_.beaconLists.empty()) {
    return;
  }
  const double interval = algorithmInterval();
  if (interval <= 0.0) {
    // Without a step the windows would never move past the samples.
    return;
  }
  isPlayingBack_ = true;
  // The timer runs on the caller's loop, or on the main loop when the calling thread has none.
  RunLoop *loop = RunLoop::current();
  if (loop == nullptr) {
    loop = platform_->mainLoop.get();
  }
  playbackTimer_ = loop->scheduleRepeating(interval, [this] { tick(); });
}

void LXDataRecordingManager::stopPlayback() {
  if (playbackTimer_) {
    playbackTimer_->invalidate();
    playbackTimer_.reset();
  }
  isPlayingBack_ = false;
}

// Plays one window and moves on by one interval. With an interval of 0.5 and samples at 0.1 and
// 0.6, the first tick delivers 0.1 and sees that more remains; the second starts at 0.5, delivers
// 0.6, finds nothing later and stops the playback.
void LXDataRecordingManager::tick() {
  if (managedLocationManager_.expired()) {
    // Nobody takes the samples any more.
    stopPlayback();
    return;
  }
  const double start = currentPlaybackTime_;
  // Every dataset steps on every tick, so none is starved by another's answer.
  const bool headings = playbackHeadingsAtTimeStart(start);
  const bool rates = playbackZRotationRatesAtTimeStart(start);
  const bool accelerations = playbackAccelerationsAtTimeStart(start);
  const bool beacons = playbackBeaconListsAtTimeStart(start);
  currentPlaybackTime_ += algorithmInterval();
  if (!headings && !rates && !accelerations && !beacons) {
    stopPlayback();
  }
}

double LXDataRecordingManager::algorithmInterval() const {
  const auto owner = managedLocationManager_.lock();
  return owner ? owner->algorithmInterval() : 0.0;
}

bool LXDataRecordingManager::isBeforeTimeWindowForStart(double start, const Dataset &data,
                                                        std::size_t index) const {
  return start > data[index].timeSinceStart();
}

bool LXDataRecordingManager::isInTimeWindowForStart(double start, const Dataset &data,
                                                    std::size_t index) const {
  const double time = data[index].timeSinceStart();
  // The end is exclusive, so a sample on a boundary belongs to one window: with an interval of
  // 0.5, a sample at 0.5 is skipped by the window from 0 and taken by the one from 0.5.
  return start <= time && time < start + algorithmInterval();
}

// Scans from the beginning each time, passing over samples before the window and stopping at the
// first one after it, so the data must be in time order. The returned pointers refer into the
// dataset and hold only while it is unchanged. The remaining flag tells whether a later window
// still has something to play.
std::vector<const LXRecordedData *> LXDataRecordingManager::takeWindow(double start, const Dataset &data,
                                                                       bool &remaining) const {
  std::vector<const LXRecordedData *> taken;
  remaining = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (isInTimeWindowForStart(start, data, i)) {
      taken.push_back(&data[i]);
    } else if (!isBeforeTimeWindowForStart(start, data, i)) {
      remaining = true;
      break;
    }
  }
  return taken;
}

bool LXDataRecordingManager::playbackHeadingsAtTimeStart(double start) {
  if (!isPlayingBack_) {
    return false;
  }
  bool remaining = false;
  const auto taken = takeWindow(start, held_.headings, remaining);
  if (const auto owner = managedLocationManager_.lock()) {
    for (const LXRecordedData *sample : taken) {
      owner->passHeading(std::get<LXHeadingReading>(sample->data()));
    }
  }
  return remaining;
}

bool LXDataRecordingManager::playbackZRotationRatesAtTimeStart(double start) {
  if (!isPlayingBack_) {
    return false;
  }
  // The rates are scanned only for the end of the playback: they reach nothing. The gyroscope integrates
  // each rate over the time since the one before it, and a window's rates would all arrive at once at
  // its tick, so whether such a burst counted as a turn or as a gap would depend on the timer's jitter.
  bool remaining = false;
  takeWindow(start, held_.zRotationRates, remaining);
  return remaining;
}

bool LXDataRecordingManager::playbackAccelerationsAtTimeStart(double start) {
  if (!isPlayingBack_) {
    return false;
  }
  bool remaining = false;
  const auto taken = takeWindow(start, held_.accelerations, remaining);
  if (const auto owner = managedLocationManager_.lock()) {
    for (const LXRecordedData *sample : taken) {
      owner->passAcceleration(std::get<LXAccelerationReading>(sample->data()));
    }
  }
  return remaining;
}

bool LXDataRecordingManager::playbackBeaconListsAtTimeStart(double start) {
  if (!isPlayingBack_) {
    return false;
  }
  bool remaining = false;
  const auto taken = takeWindow(start, held_.beaconLists, remaining);
  const auto owner = managedLocationManager_.lock();
  if (!owner) {
    return remaining;
  }
  // Readings of one ranged batch share one time: each run of equal times is one list.
  std::vector<LXBeaconSingleReading> list;
  double listTime = 0.0;
  for (const LXRecordedData *sample : taken) {
    // Samples at 0.1, 0.1 and 0.3 give a list of two and then a list of one. The check for an
    // empty list keeps the first sample from being compared with the initial listTime.
    if (!list.empty() && sample->timeSinceStart() != listTime) {
      owner->passBeaconList(list);
      list.clear();
    }
    listTime = sample->timeSinceStart();
    list.push_back(std::get<LXBeaconSingleReading>(sample->data()));
  }
  // The last run has no following sample to trigger its delivery.
  if (!list.empty()) {
    owner->passBeaconList(list);
  }
  return remaining;
}

} // namespace lxlocation
