#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/managed/recording/LXRecordedData.h"
#include "lxlocation/platform/Platform.h"

namespace lxlocation {

// Recording failures that are not the archive's own.
inline constexpr char kLXRecordingErrorDomain[] = "LXRecordingErrorDomain";
enum LXRecordingErrorCode : std::int64_t {
  LXRecordingErrorDirectoryNotCreated = -3000,
  LXRecordingErrorFileNotWritten = -3001,
};

// Writes a recording as five CSV files in a fresh directory under the caches directory, zips the
// directory's contents into an archive beside it, and reads the files back. Its only state is the
// platform it writes through.
class LXRecordedDataIOManager {
public:
  using URLs = std::vector<std::filesystem::path>;
  using Dataset = std::vector<LXRecordedData>;

  explicit LXRecordedDataIOManager(std::shared_ptr<Platform> platform) : platform_(std::move(platform)) {}

  // Writes one recording into "<building>-<local yyyy-MM-ddTHH-mm-ss>" (with "-2", "-3"... when a
  // recording of that second exists already) and answers the archive's path, or nothing with the
  // error in `error`, naming the system's cause. A recording that fails leaves nothing behind. The
  // directories and files are private to the user.
  std::optional<std::filesystem::path>
  writeDataWithBuildingId(std::int64_t buildingId, const Dataset &headings, const Dataset &zRotationRates,
                          const Dataset &accelerations, const Dataset &beaconLists,
                          const Dataset &customFlags, LXError *error = nullptr);

  // Each answers the system's error (logged) when its file cannot be written, else none.
  std::error_code writeHeadings(const Dataset &headings, const std::filesystem::path &directory);
  std::error_code writeZRotationRates(const Dataset &zRotationRates, const std::filesystem::path &directory);
  std::error_code writeAccelerations(const Dataset &accelerations, const std::filesystem::path &directory);
  std::error_code writeBeaconLists(const Dataset &beaconLists, const std::filesystem::path &directory);
  std::error_code writeCustomFlags(const Dataset &customFlags, const std::filesystem::path &directory);
  // Writes "<fileName>.csv" (private to the user): the header row and the rows.
  std::error_code writeDataset(const std::vector<std::string> &rows, const std::filesystem::path &directory,
                               const std::string &fileName, const std::string &headerRow);

  // Each gives the samples of its file among the URLs; rows with too few fields are skipped; a missing
  // or unreadable file gives none.
  Dataset readHeadingsFromURLs(const URLs &urls);
  Dataset readZRotationRatesFromURLs(const URLs &urls);
  Dataset readAccelerationsFromURLs(const URLs &urls);
  Dataset readBeaconListsFromURLs(const URLs &urls);

  // The first URL whose last path component contains the name.
  static std::optional<std::filesystem::path> urlFromURLs(const URLs &urls, const std::string &fileName);
  // The file's rows without its first line (the header, whatever it holds).
  std::vector<std::string> readDataset(const std::optional<std::filesystem::path> &url);

private:
  std::filesystem::path freshRecordingDirectory(std::int64_t buildingId) const;

  std::shared_ptr<Platform> platform_;
};

} // namespace lxlocation
