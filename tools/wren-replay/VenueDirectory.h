#pragma once

#include <filesystem>
#include <string>

#include "wren/graph/FloorIDMap.h"

namespace algorithm::helpers {
struct DocumentReport;
}

namespace wrenreplay {

// File names of a venue directory.
inline constexpr const char *kPointsFile = "points.json";
inline constexpr const char *kSegmentsFile = "segments.json";
inline constexpr const char *kBeaconsFile = "beacons.json";
inline constexpr const char *kFloorsFile = "floors.json";

class ReplayWarnings;

// A venue directory's documents: the route graph's and the registered beacons' texts, read as they
// are (the engine's readers check them as they read them), and the floors in the universal floor
// mapping, read and checked. A floor's fingerprintReferenceFullPath is its reference file inside the
// directory, or empty when it has none.
struct VenueDocuments {
  std::filesystem::path directory;
  std::string pointsJson;
  std::string segmentsJson;
  std::string beaconsJson;
  algorithm::graph::FloorIDMap floors;
};

// Reads the directory; the floors that the floors document skips are told on `warnings`. Throws
// std::runtime_error naming the file for a file that is missing or unreadable, a floors document that
// is not a JSON array, holds no floor or a floor without an integer "floorId", or a reference file
// name that is absolute or leaves the directory.
VenueDocuments readVenueDirectory(const std::filesystem::path &directory, ReplayWarnings &warnings);

// The whole file as text; throws std::runtime_error naming the file and the reason.
std::string readTextFile(const std::filesystem::path &path);

// What an engine reader said of the venue document at `path`: throws std::runtime_error naming the file
// for a document that gave nothing, and tells each element the reader skipped on `warnings`.
void checkDocumentReport(const algorithm::helpers::DocumentReport &report, const std::filesystem::path &path,
                         ReplayWarnings &warnings);

// The path of a file named relative to the directory. Throws std::runtime_error for an absolute
// name or one that climbs out with "..".
std::filesystem::path pathInside(const std::filesystem::path &directory, const std::string &fileName);

} // namespace wrenreplay
