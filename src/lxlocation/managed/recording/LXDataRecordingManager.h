#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lxlocation/managed/recording/LXDataRecordingManagerOwner.h"
#include "lxlocation/managed/recording/LXRecordedDataIOManager.h"
#include "lxlocation/platform/Platform.h"

namespace lxlocation {

// Records headings, z rotation rates, accelerations, ranged beacons and custom flags in memory, timed
// from the recording's start by the media clock, and writes them out when the recording stops. Plays a
// written recording back to its owner in steps of the owner's algorithm interval, on the run loop of
// the thread that starts the playback.
//
// Threads: every operation on one thread (the main thread), with the playback timer on its run loop.
class LXDataRecordingManager {
public:
  using Dataset = LXRecordedDataIOManager::Dataset;

  LXDataRecordingManager(std::weak_ptr<LXDataRecordingManagerOwner> managedLocationManager,
                         std::shared_ptr<Platform> platform);
  ~LXDataRecordingManager();
  LXDataRecordingManager(const LXDataRecordingManager &) = delete;
  LXDataRecordingManager &operator=(const LXDataRecordingManager &) = delete;

  bool isRecording() const { return isRecording_; }
  bool isPlayingBack() const { return isPlayingBack_; }
  LXRecordedDataIOManager &dataIOManager() { return dataIOManager_; }
  double recordingStartDate() const { return recordingStartDate_; }
  double currentPlaybackTime() const { return currentPlaybackTime_; }
  const Dataset &recordedHeadings() const { return held_.headings; }
  const Dataset &recordedZRotationRates() const { return held_.zRotationRates; }
  const Dataset &recordedAccelerations() const { return held_.accelerations; }
  const Dataset &recordedBeaconLists() const { return held_.beaconLists; }
  const Dataset &recordedCustomFlags() const { return held_.customFlags; }

  // Keeps samples from now on; what is held already stays, unless it is a recording whose write failed:
  // that is written first as its own recording, and when it fails again it is kept apart (false, with
  // the error) while the new recording starts empty.
  bool startRecording(LXError *error = nullptr);
  // Writes what is held and empties it, answering the archive's path; or answers nothing with the
  // error and keeps the samples, for a later stop to write. Recordings kept apart are written first.
  std::optional<std::filesystem::path> stopRecording(LXError *error = nullptr);
  double timeIntervalSinceRecordingStart() const;

  void recordHeading(const LXHeading &heading);
  void recordZRotationRate(double rate);
  void recordAcceleration(const LXAcceleration &acceleration);
  // One entry per reading, all with the batch's one time.
  void recordBeaconList(const std::vector<LXBeaconSingleReading> &readings);
  void recordCustomFlag(const std::string &flag);

  // Reads the files and plays them back, replacing a playback that runs. A recording without samples,
  // or an owner without a positive algorithm interval, ends it at once; so does the owner's release.
  void startPlaybackWithFileURLs(const std::vector<std::filesystem::path> &urls);
  void readDataWithFileURLs(const std::vector<std::filesystem::path> &urls);
  void stopPlayback();

  // One dataset's step for the window starting at `start`: delivers the samples in the window and
  // answers whether samples remain after it.
  bool playbackHeadingsAtTimeStart(double start);
  bool playbackZRotationRatesAtTimeStart(double start);
  bool playbackAccelerationsAtTimeStart(double start);
  bool playbackBeaconListsAtTimeStart(double start);

  bool isBeforeTimeWindowForStart(double start, const Dataset &data, std::size_t index) const;
  bool isInTimeWindowForStart(double start, const Dataset &data, std::size_t index) const;

private:
  // The five sequences of one recording.
  struct RecordedSamples {
    Dataset headings, zRotationRates, accelerations, beaconLists, customFlags;
  };

  std::optional<std::filesystem::path> write(const RecordedSamples &recording, LXError *error);
  // Moves the held samples out, leaving the five sequences empty.
  RecordedSamples takeHeldSamples();
  // Writes the recordings kept apart, keeping those that fail again.
  void writeRecordingsKeptApart();
  // Keeps the held samples apart when they are an unwritten recording.
  void setAsideUnwrittenSamples();
  // The samples of `data` in the window at `start`, in order; `remaining` tells whether samples lie
  // past the window.
  std::vector<const LXRecordedData *> takeWindow(double start, const Dataset &data, bool &remaining) const;
  double algorithmInterval() const;
  void tick();

  std::weak_ptr<LXDataRecordingManagerOwner> managedLocationManager_;
  std::shared_ptr<Platform> platform_;
  LXRecordedDataIOManager dataIOManager_;
  bool isRecording_ = false;
  bool isPlayingBack_ = false;
  double recordingStartDate_ = 0.0;
  RecordedSamples held_;
  bool heldSamplesUnwritten_ = false; // the held samples are a recording whose write failed
  // Recordings whose write failed, kept until a write succeeds.
  std::vector<RecordedSamples> keptApart_;
  std::shared_ptr<RunLoopTimer> playbackTimer_;
  double currentPlaybackTime_ = 0.0;
};

} // namespace lxlocation
