/*
 * Writes the five sample sequences of a recording as CSV files into a new directory, zips that
 * directory beside itself, and reads such files back into sequences. Writing is all or nothing for
 * the CSV files: the first failure removes the directory and goes to the caller as an error.
 * Reading is lenient and returns no error: a missing file gives an empty dataset and a short row
 * is skipped. The column order of the row writers and the field indexes of the readers must change
 * together. Custom flags are written but have no reader here.
 */
#include "lxlocation/managed/recording/LXRecordedDataIOManager.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/managed/recording/LXRecordingRows.h"
#include "lxlocation/platform/PrivateFiles.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"
#include "wren/helpers/TextCursor.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string_view>;

// `caller` is a default argument, so it is evaluated where `logError` is called and not in here.
void logError(const std::string &message, const std::error_code &code, const fs::path &path,
              const LXLogCaller caller = LXLogCaller::current()) {
  const Value details = {{"path", path.string()}, {"error", code.message()}};
  LXLogger::logForService(LXLocationService::serviceName(), message, 0, caller, &details);
}

// Puts the cause into the description, as in "File recording error: " followed by the system's
// message, and also keeps it apart under "error".
LXError recordingError(std::int64_t code, const std::string &description, const std::error_code &cause,
                       const fs::path &path) {
  return LXError(kLXRecordingErrorDomain, code,
                 {{NSLocalizedDescriptionKey, description + ": " + cause.message()},
                  {"error", cause.message()},
                  {"path", path.string()}});
}

// Answers views into `text`, which must outlive them. There is always at least one part: empty
// text gives one empty part, "a,,b" gives three, and a separator at the end gives an empty last
// part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Local date and time of writing, "yyyy-MM-dd'T'HH-mm-ss".
std::string stamp(Date now) {
  // The cast drops the fraction of a second, so two recordings within one second get the same
  // stamp; `freshRecordingDirectory` tells them apart.
  const auto seconds = static_cast<std::time_t>(secondsSince1970(now));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
  return text;
}

// Formats the entries that hold a `Sample`; an entry of another kind is left out without an error.
// The row's time is the entry's text with three decimals.
template <typename Sample, typename Format>
std::vector<std::string> rowsOf(const LXRecordedDataIOManager::Dataset &dataset, Format format) {
  std::vector<std::string> rows;
  rows.reserve(dataset.size());
  for (const LXRecordedData &entry : dataset) {
    if (const auto *sample = std::get_if<Sample>(&entry.data())) {
      rows.push_back(format(entry.formattedTimeSinceStart(), *sample));
    }
  }
  return rows;
}

double real(std::string_view field) { return algorithm::helpers::readDouble(field); }

// A time that is not finite is no time: it reads as an unreadable number does, or the playback's
// windows would never pass it.
double timeOf(std::string_view field) {
  const double time = real(field);
  // The row is kept with time 0, so its sample plays in the first window.
  return std::isfinite(time) ? time : 0.0;
}

} // namespace

std::optional<fs::path> LXRecordedDataIOManager::writeDataWithBuildingId(
    std::int64_t buildingId, const Dataset &headings, const Dataset &zRotationRates,
    const Dataset &accelerations, const Dataset &beaconLists, const Dataset &customFlags, LXError *error) {
  // On success both the directory and the archive stay on disk, and the archive's path is the
  // answer. The datasets are only read, so the caller still has them after a failure.
  const fs::path directory = freshRecordingDirectory(buildingId);
  // Gives every failure the same way out: `error` may be null, and the answer is always empty.
  const auto fail = [error](LXError failure) -> std::optional<fs::path> {
    if (error != nullptr) {
      *error = std::move(failure);
    }
    return std::nullopt;
  };
  if (const auto code = createPrivateDirectories(directory)) {
    logError("Failed to create directory for recording", code, directory);
    return fail(recordingError(LXRecordingErrorDirectoryNotCreated,
                               "Failed to create directory for recording", code, directory));
  }
  // A recording that is not written whole is not kept: its samples stay with the caller for a retry.
  const auto discard = [&directory] {
    // A failed clean-up is ignored so that the caller gets the error that caused it.
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  };
  using Writer = std::error_code (LXRecordedDataIOManager::*)(const Dataset &, const fs::path &);
  // Pairs each writer with its dataset. A new dataset needs a line here as well as its own writer,
  // or it is left out of the archive.
  const std::pair<Writer, const Dataset *> files[] = {
      {&LXRecordedDataIOManager::writeHeadings, &headings},
      {&LXRecordedDataIOManager::writeZRotationRates, &zRotationRates},
      {&LXRecordedDataIOManager::writeAccelerations, &accelerations},
      {&LXRecordedDataIOManager::writeBeaconLists, &beaconLists},
      {&LXRecordedDataIOManager::writeCustomFlags, &customFlags},
  };
  // The files in their order, up to the first that fails.
  std::error_code code;
  for (const auto &[writeFile, dataset] : files) {
    // Assigns and tests in one step: a zero code means the file was written and the loop goes on.
    if ((code = (this->*writeFile)(*dataset, directory))) {
      break;
    }
  }
  // Still zero when all five files were written.
  if (code) {
    discard();
    return fail(recordingError(LXRecordingErrorFileNotWritten, "File recording error", code, directory));
  }
  fs::path archive = directory;
  // `+=` appends to the last name, where `/` would place the archive inside the directory being
  // zipped.
  archive += ".zip";
  if (auto zipError = platform_->archive->zipDirectory(directory, archive)) {
    const Value details = {{"path", archive.string()}, {"error", zipError->localizedDescription()}};
    LXLOG(LXLocationService::serviceName(), 0, "Recording archive error", &details);
    discard();
    // The archiver's own error is passed on as it is, not wrapped in the recording domain.
    return fail(std::move(*zipError));
  }
  return archive;
}

fs::path LXRecordedDataIOManager::freshRecordingDirectory(std::int64_t buildingId) const {
  // Only picks a name and creates nothing. For building 1234 it is "1234-2023-11-14T22-13-22",
  // then the same with "-2", "-3" and so on while the name is in use.
  const std::string name = std::to_string(buildingId) + "-" + stamp(platform_->clock->now());
  const fs::path base = platform_->paths->cachesDirectory();
  const auto taken = [](const fs::path &directory) {
    fs::path archive = directory;
    archive += ".zip";
    std::error_code ignored;
    // Either one makes the name taken. With only the directory checked, a leftover archive of that
    // name would collide with the new one.
    return fs::exists(directory, ignored) || fs::exists(archive, ignored);
  };
  fs::path directory = base / name;
  for (int counter = 2; taken(directory); ++counter) {
    directory = base / (name + "-" + std::to_string(counter));
  }
  return directory;
}

std::error_code LXRecordedDataIOManager::writeHeadings(const Dataset &headings, const fs::path &directory) {
  // Accuracy comes before the heading, the order in which `readHeadingsFromURLs` takes fields 1
  // and 2.
  const auto rows =
      rowsOf<LXHeadingReading>(headings, [](const std::string &time, const LXHeadingReading &h) {
        return recording::headingRow(time, h.headingAccuracy(), h.trueHeading());
      });
  return writeDataset(rows, directory, headingsFileName, recording::kHeadingsHeader);
}

std::error_code LXRecordedDataIOManager::writeZRotationRates(const Dataset &zRotationRates,
                                                             const fs::path &directory) {
  const auto rows = rowsOf<double>(zRotationRates, recording::zRotationRateRow);
  return writeDataset(rows, directory, zRotationRatesFileName, recording::kZRotationRatesHeader);
}

std::error_code LXRecordedDataIOManager::writeAccelerations(const Dataset &accelerations,
                                                            const fs::path &directory) {
  const auto rows = rowsOf<LXAccelerationReading>(
      accelerations, [](const std::string &time, const LXAccelerationReading &a) {
        return recording::accelerationRow(time, a.x(), a.y(), a.z());
      });
  return writeDataset(rows, directory, accelerationsFileName, recording::kAccelerationsHeader);
}

std::error_code LXRecordedDataIOManager::writeBeaconLists(const Dataset &beaconLists,
                                                          const fs::path &directory) {
  // Writes one row per reading with nothing to mark a batch. Readings of one batch are tied
  // together only by their equal time, such as three rows at 2.500.
  const auto rows =
      rowsOf<LXBeaconSingleReading>(beaconLists, [](const std::string &time, const LXBeaconSingleReading &b) {
        return recording::beaconRow(time, b.proximityUUID().UUIDString(), b.major(), b.minor(), b.accuracy(),
                                    b.rssi(), b.floorId());
      });
  return writeDataset(rows, directory, beaconListsFileName, recording::kBeaconListsHeader);
}

std::error_code LXRecordedDataIOManager::writeCustomFlags(const Dataset &customFlags,
                                                          const fs::path &directory) {
  // The flag's text is not escaped, so a flag with a line break spans several lines of the file.
  const auto rows = rowsOf<std::string>(customFlags, recording::customFlagRow);
  return writeDataset(rows, directory, customFlagsFileName, recording::kCustomFlagsHeader);
}

std::error_code LXRecordedDataIOManager::writeDataset(const std::vector<std::string> &rows,
                                                      const fs::path &directory, const std::string &fileName,
                                                      const std::string &headerRow) {
  const fs::path file = directory / (fileName + ".csv");
  // Runs for an empty dataset too, so a recording always has its five files.
  const auto code = writePrivateFile(file, recording::fileText(headerRow, rows));
  if (code) {
    // The log names the single file that failed, while the error built by the caller carries the
    // directory.
    logError("File recording error", code, file);
  }
  return code;
}

std::optional<fs::path> LXRecordedDataIOManager::urlFromURLs(const URLs &urls, const std::string &fileName) {
  // Looks for the name anywhere in the last path component, and the first match wins.
  // "my-headings-2.csv" would serve as the headings file; directory names don't count.
  for (const fs::path &url : urls) {
    if (url.filename().string().find(fileName) != std::string::npos) {
      return url;
    }
  }
  return std::nullopt;
}

std::vector<std::string> LXRecordedDataIOManager::readDataset(const std::optional<fs::path> &url) {
  // No matching path is a normal case and is not logged, unlike a file that can't be opened.
  if (!url) {
    return {};
  }
  std::ifstream in(*url, std::ios::binary);
  if (!in) {
    logError("File read error", std::make_error_code(std::errc::no_such_file_or_directory), *url);
    return {};
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (text.empty()) {
    return {};
  }
  std::vector<std::string> rows;
  const auto lines = split(text, '\n');
  // `split` answers at least one part, so the subtraction can't wrap below zero.
  rows.reserve(lines.size() - 1);
  // Starts at 1 to drop the header, whatever it says. The rows are copied into strings because the
  // views end with `text`.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    rows.emplace_back(lines[i]);
  }
  return rows;
}

namespace {

// Reads the rows of a file: a row with fewer fields than `fewest` is skipped, field 0 is the time.
LXRecordedDataIOManager::Dataset readRows(const std::vector<std::string> &rows, std::size_t fewest,
                                          const std::function<LXRecordedSample(const Fields &)> &sample) {
  LXRecordedDataIOManager::Dataset dataset;
  dataset.reserve(rows.size());
  for (const std::string &row : rows) {
    const Fields fields = split(row, ',');
    // Also drops the empty row that a line break at the end of the file leaves, since it splits
    // into one field and every reader asks for two or more. Extra fields are ignored.
    if (fields.size() < fewest) {
      continue;
    }
    // The fields are views into `row`, so `sample` must copy what it keeps.
    dataset.emplace_back(timeOf(fields[0]), sample(fields));
  }
  return dataset;
}

} // namespace

LXRecordedDataIOManager::Dataset LXRecordedDataIOManager::readHeadingsFromURLs(const URLs &urls) {
  // Three is the time plus the two values; the lambda indexes fields without a check and relies on
  // this minimum.
  return readRows(readDataset(urlFromURLs(urls, headingsFileName)), 3,
                  [](const Fields &f) { return LXHeadingReading(real(f[1]), real(f[2])); });
}

LXRecordedDataIOManager::Dataset LXRecordedDataIOManager::readZRotationRatesFromURLs(const URLs &urls) {
  return readRows(readDataset(urlFromURLs(urls, zRotationRatesFileName)), 2,
                  [](const Fields &f) { return real(f[1]); });
}

LXRecordedDataIOManager::Dataset LXRecordedDataIOManager::readAccelerationsFromURLs(const URLs &urls) {
  return readRows(readDataset(urlFromURLs(urls, accelerationsFileName)), 4,
                  [](const Fields &f) { return LXAccelerationReading(real(f[1]), real(f[2]), real(f[3])); });
}

LXRecordedDataIOManager::Dataset LXRecordedDataIOManager::readBeaconListsFromURLs(const URLs &urls) {
  using algorithm::helpers::readInteger;
  // Floor ids have a parser of their own because they are unsigned: 18446744073709551615 is a
  // valid one and does not fit a signed 64-bit integer.
  return readRows(readDataset(urlFromURLs(urls, beaconListsFileName)), 7, [](const Fields &f) {
    // A malformed UUID reads as the nil UUID, a major or minor that is not a number as 0.
    return LXBeaconSingleReading(Uuid::fromString(f[1]).value_or(Uuid()), readInteger(f[2]),
                                 readInteger(f[3]), real(f[4]), readInteger(f[5]),
                                 recording::parseFloorId(f[6]));
  });
}

} // namespace lxlocation
