/*
 * Loads a venue directory and stops with std::runtime_error on input it cannot use. Points,
 * segments and beacons are kept as raw text, while the floors are parsed here, because each
 * floor's reference file name has to be resolved against the directory. The reference files
 * themselves are not opened at this stage.
 */
#include "wren-replay/VenueDirectory.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "wren-replay/ReplayWarnings.h"
#include "wren/venue/Parser.h"

namespace wrenreplay {

std::string readTextFile(const std::filesystem::path &path) {
  std::error_code error;
  // Opening a directory as a stream can succeed on some platforms, so it is ruled out first. With
  // the error_code overload a missing path gives false instead of throwing, and the failed open
  // below reports it.
  if (std::filesystem::is_directory(path, error)) {
    throw std::runtime_error("cannot read " + path.string() + ": is a directory");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    throw std::runtime_error("cannot read " + path.string() + ": read error");
  }
  return text.str();
}

void checkDocumentReport(const algorithm::helpers::DocumentReport &report, const std::filesystem::path &path,
                         ReplayWarnings &warnings) {
  // A fault ends the read before any skipped element is told.
  if (!report.fault.empty()) {
    throw std::runtime_error(path.string() + ": " + report.fault);
  }
  for (const std::string &skipped : report.skipped) {
    warnings.warn(path.string() + ": " + skipped);
  }
}

std::filesystem::path pathInside(const std::filesystem::path &directory, const std::string &fileName) {
  const std::filesystem::path name(fileName);
  bool climbs = false;
  // Whole path components are compared, so "a..b.json" passes, while "sub/../x.json" is refused
  // even though it would stay inside.
  for (const std::filesystem::path &part : name) {
    climbs = climbs || part == "..";
  }
  // On Windows "C:x.json" has a root name without being absolute, and joining it would drop the
  // directory, hence the separate test.
  if (name.is_absolute() || name.has_root_name() || climbs) {
    throw std::runtime_error("\"" + fileName + "\" must name a file inside the venue directory");
  }
  return directory / name;
}

VenueDocuments readVenueDirectory(const std::filesystem::path &directory, ReplayWarnings &warnings) {
  VenueDocuments venue;
  venue.directory = directory;
  venue.pointsJson = readTextFile(directory / kPointsFile);
  venue.segmentsJson = readTextFile(directory / kSegmentsFile);
  venue.beaconsJson = readTextFile(directory / kBeaconsFile);

  const std::filesystem::path floorsPath = directory / kFloorsFile;
  algorithm::helpers::DocumentReport report;
  algorithm::helpers::Parser::parseUniversalFloorMappingJSONtext(readTextFile(floorsPath), &venue.floors,
                                                                 &report);
  // checkDocumentReport does not look at defaulted entries, so they are tested here; the first one
  // is enough to stop the read.
  if (!report.defaulted.empty()) {
    // Floor -1 stands for "no floor": such an entry would place every fix nowhere.
    throw std::runtime_error(floorsPath.string() + ": " + report.defaulted.front());
  }
  checkDocumentReport(report, floorsPath, warnings);
  if (venue.floors.empty()) {
    throw std::runtime_error(floorsPath.string() + ": holds no floor");
  }
  for (std::size_t i = 0; i < venue.floors.size(); ++i) {
    algorithm::graph::FloorIDEntry &floor = venue.floors[i];
    // Only the file name relative to the directory is taken from the document.
    floor.fingerprintReferenceFullPath.clear();
    if (floor.fingerprintReferenceFile.empty()) {
      continue;
    }
    // pathInside knows only the file name; the rethrow puts the floors document and the floor id
    // in front of its message.
    try {
      floor.fingerprintReferenceFullPath = pathInside(directory, floor.fingerprintReferenceFile).string();
    } catch (const std::runtime_error &error) {
      throw std::runtime_error(floorsPath.string() + ": floor " + std::to_string(floor.floorId) +
                               ": fingerprint reference: " + error.what());
    }
  }
  return venue;
}

} // namespace wrenreplay
