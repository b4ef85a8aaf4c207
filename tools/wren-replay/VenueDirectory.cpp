/*
 * Loads a venue directory into memory and refuses it at the first document that is unusable. Each
 * document is read as text, parsed once only to check its outer shape, and passed on as the
 * unchanged text. The floors document is then turned into entries, and each reference file it
 * names is confined to the directory and checked the same way. Failures are runtime errors whose
 * message carries the path.
 */
#include "wren-replay/VenueDirectory.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "rapidjson/document.h"
#include "wren/venue/Parser.h"

namespace wrenreplay {

namespace {

// DataArray is an object holding a "data" array, as in {"data": []}; Array is a bare top-level
// array, the form of the floors document.
enum class DocumentShape { DataArray, Array };

// The engine's readers take a document they cannot use as empty, so the tool checks the shape first
// and stops with the file's name instead of replaying an empty venue.
void checkShape(const std::string &text, DocumentShape shape, const std::filesystem::path &path) {
  rapidjson::Document document;
  // The iterative parser keeps its state on the heap, so deeply nested input does not use up the
  // call stack.
  document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
  if (document.HasParseError()) {
    throw std::runtime_error(path.string() + ": not a JSON document");
  }
  if (shape == DocumentShape::Array) {
    if (!document.IsArray()) {
      throw std::runtime_error(path.string() + ": expected a JSON array of floors");
    }
    return;
  }
  const std::string expected = path.string() + ": expected a JSON object with a \"data\" array";
  // FindMember may only be called on an object, so this test has to come before the lookup.
  if (!document.IsObject()) {
    throw std::runtime_error(expected);
  }
  const auto data = document.FindMember("data");
  if (data == document.MemberEnd() || !data->value.IsArray()) {
    throw std::runtime_error(expected);
  }
}

std::string readDocument(const std::filesystem::path &path, DocumentShape shape) {
  std::string text = readTextFile(path);
  checkShape(text, shape, path);
  return text;
}

} // namespace

std::string readTextFile(const std::filesystem::path &path) {
  std::error_code error;
  // Opening a directory as a stream can succeed on some platforms, hence the separate test. The
  // error_code overload does not throw for a missing path; that case falls through to the open
  // below, which reports the system's reason.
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

std::filesystem::path pathInside(const std::filesystem::path &directory, const std::string &fileName) {
  const std::filesystem::path name(fileName);
  bool climbs = false;
  for (const std::filesystem::path &part : name) {
    // Whole path components are compared, so "a..b.json" passes. Any ".." is refused, even in
    // "sub/../x.json", which would end up inside again.
    climbs = climbs || part == "..";
  }
  // Joining with an absolute right-hand path would discard the directory altogether. The root name
  // test also catches Windows names such as "C:x", which have a drive but are not absolute.
  if (name.is_absolute() || name.has_root_name() || climbs) {
    throw std::runtime_error("\"" + fileName + "\" must name a file inside the venue directory");
  }
  return directory / name;
}

VenueDocuments readVenueDirectory(const std::filesystem::path &directory) {
  VenueDocuments venue;
  venue.pointsJson = readDocument(directory / kPointsFile, DocumentShape::DataArray);
  venue.segmentsJson = readDocument(directory / kSegmentsFile, DocumentShape::DataArray);
  venue.beaconsJson = readDocument(directory / kBeaconsFile, DocumentShape::DataArray);

  const std::filesystem::path floorsPath = directory / kFloorsFile;
  algorithm::helpers::Parser::parseUniversalFloorMappingJSONtext(
      readDocument(floorsPath, DocumentShape::Array), &venue.floors);
  for (std::size_t i = 0; i < venue.floors.size(); ++i) {
    algorithm::graph::FloorIDEntry &floor = venue.floors[i];
    // Only the file name relative to the directory is taken from the document.
    floor.fingerprintReferenceFullPath.clear();
    if (floor.fingerprintReferenceFile.empty()) {
      continue;
    }
    try {
      const std::filesystem::path reference = pathInside(directory, floor.fingerprintReferenceFile);
      // The text is dropped: the read serves only to check the file, and the full path is set only
      // once that has succeeded.
      readDocument(reference, DocumentShape::DataArray);
      floor.fingerprintReferenceFullPath = reference.string();
    } catch (const std::runtime_error &error) {
      // The inner message does not say which floor named the file, so it is wrapped, giving for
      // example "floors.json: floor 201: fingerprint reference: cannot read ...".
      throw std::runtime_error(floorsPath.string() + ": floor " + std::to_string(floor.floorId) +
                               ": fingerprint reference: " + error.what());
    }
  }
  return venue;
}

} // namespace wrenreplay
