/*
 * Reads a venue's JSON texts (route nodes and edges, beacons, fingerprint readings and floor
 * tables) into the graph, beacon and floor containers the caller passes or gets back. A reader
 * parses into a local RapidJSON document, checks the shape of its root and walks the elements,
 * taking members through getters that fall back to a default instead of failing. Readers that take
 * a DocumentReport put the reason for a rejected document in its fault and a line for a dropped
 * element in its skipped list; the report may be null. Elements already added stay when a later
 * one is dropped. Nodes must be read before the edges that refer to them.
 */
#include "wren/venue/Parser.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "rapidjson/filereadstream.h"
#include "wren/beacons/BeaconFamilies.h"
#include "wren/beacons/BeaconIdentification.h"
#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/graph/Graph.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::helpers {
namespace {

using rapidjson::Value;

// Iterative parsing keeps deeply nested input off the call stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;
// Size of the chunks in which a reference file is read; the parser sees the file as a stream, so
// this does not limit the file's length.
constexpr std::size_t kFileBufferSize = 65536;
constexpr const char *kMandatoryMissing = "parseBeaconJSON: Mandatory property missing or wrong type.";

// An empty text is a parse error too, as is anything but white space after the root value.
bool parseText(const std::string &json, rapidjson::Document &document) {
  // Like a zero-terminated copy of the text: parsing ends at the first zero byte.
  document.Parse<kParseFlags>(json.c_str());
  return !document.HasParseError();
}

const Value *findMember(const Value &object, const char *name) {
  // RapidJSON's FindMember may be called only on an object. With this test a lookup in a number, a
  // text or an array simply finds nothing, so callers can look into elements without checking them
  // first.
  if (!object.IsObject()) {
    return nullptr;
  }
  const auto found = object.FindMember(name);
  return found == object.MemberEnd() ? nullptr : &found->value;
}

// The root's "data" array, or null when the document does not have one.
const Value *dataArray(const Value &document) {
  const Value *data = findMember(document, "data");
  return data != nullptr && data->IsArray() ? data : nullptr;
}

// A number with an integral value that fits the range: 100 and 100.0 alike.
template <typename Integer> bool readIntegral(const Value &value, Integer &out) {
  // Types up to the size of int take the 32-bit path, wider ones the 64-bit path. Out is written
  // only on success, so a caller's value survives a refusal.
  if constexpr (sizeof(Integer) <= sizeof(int)) {
    if (value.IsInt()) {
      out = value.GetInt();
      return true;
    }
  } else if (value.IsInt64()) {
    out = value.GetInt64();
    return true;
  }
  // RapidJSON marks a number as double only when it was written with a fraction or exponent, or is
  // too large for its integer types. An integer such as 3000000000 read into an int is therefore
  // neither IsInt nor IsDouble, and is refused here.
  if (!value.IsDouble()) {
    return false;
  }
  const double number = value.GetDouble();
  // The bounds are exact powers of two, so the comparisons are exact.
  constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
  // The largest 64-bit integer has no exact double and would round up to 2^63. Negating the
  // minimum gives that power of two exactly, and the test below excludes it with >=.
  constexpr double high = -low;
  // For an int, -2147483648.0 passes and 2147483648.0 does not; 7.5 fails the trunc test. The
  // range must be checked before the cast, because converting a double that does not fit the
  // integer type is undefined.
  if (!std::isfinite(number) || number != std::trunc(number) || number < low || number >= high) {
    return false;
  }
  out = static_cast<Integer>(number);
  return true;
}

// The member's integral value (see readIntegral), or the fallback.
template <typename Integer> Integer integralMember(const Value &object, const char *name, Integer fallback) {
  const Value *value = findMember(object, name);
  Integer result = fallback;
  return value != nullptr && readIntegral(*value, result) ? result : fallback;
}

// The length is passed along, so a text holding an escaped zero character is copied whole instead
// of ending there.
std::string textOf(const Value &value) { return std::string(value.GetString(), value.GetStringLength()); }

// Latitude and longitude of the element's "location"; false when they are missing or not numbers.
bool readPosition(const Value &element, double &latitude, double &longitude) {
  const Value *location = findMember(element, "location");
  if (location == nullptr) {
    return false;
  }
  const Value *lat = findMember(*location, "latitude");
  const Value *lon = findMember(*location, "longitude");
  // Both coordinates are checked before either output is written, so a refused element leaves the
  // caller's two values as they were. Integers count as numbers here: a latitude of 52 is
  // accepted.
  if (lat == nullptr || lon == nullptr || !lat->IsNumber() || !lon->IsNumber()) {
    return false;
  }
  latitude = lat->GetDouble();
  longitude = lon->GetDouble();
  return true;
}

// "UUID.major.minor"; false without the two full stops.
bool splitBeaconId(std::string_view beaconIdText, std::string_view &uuid, std::uint16_t &major,
                   std::uint16_t &minor) {
  // The first two full stops decide the split: "U.10.20" gives "U", 10 and 20. A further full stop
  // stays in the text handed over as the minor.
  const std::size_t first = beaconIdText.find('.');
  if (first == std::string_view::npos) {
    return false;
  }
  const std::size_t second = beaconIdText.find('.', first + 1);
  if (second == std::string_view::npos) {
    return false;
  }
  // The uuid is a view into the caller's text, not a copy, so it is valid only as long as that
  // text. The fingerprint reader copies it into a string while its document still exists.
  uuid = beaconIdText.substr(0, first);
  major = beacons::BeaconIdentification::idNumber(
      std::string(beaconIdText.substr(first + 1, second - first - 1)));
  minor = beacons::BeaconIdentification::idNumber(std::string(beaconIdText.substr(second + 1)));
  return true;
}

// Builds the location form shared by nodes, beacons and fingerprints: provider Corvo with full
// confidence 1. The heading is not set here; the fingerprint reader adds it afterwards.
graph::IndoorLocation corvoLocation(double latitude, double longitude, std::int64_t floorId,
                                    std::int32_t floorLevel) {
  graph::IndoorLocation location(settings::Corvo);
  location.latitude = latitude;
  location.longitude = longitude;
  location.floorId = floorId;
  location.floorLevel = floorLevel;
  location.confidenceFactor = 1.0f;
  return location;
}

beacons::BeaconIdentification readIdentification(const Value &element, const std::string &uuid) {
  const Value *major = findMember(element, "major");
  // The type of "major" decides how "minor" is read. With a text major, a minor that is not a text
  // becomes empty; with a numeric major, a minor that is not an integer becomes 0.
  if (major != nullptr && major->IsString()) {
    return beacons::BeaconIdentification(uuid, textOf(*major),
                                         Parser::GetStringIfMember(element, "minor", ""));
  }
  int majorNumber = 0;
  // Major is the one member without a fallback. The exception leaves parseBeaconJSON, so one such
  // element, including one that is not an object, ends the whole read and no beacons are returned.
  if (major == nullptr || !readIntegral(*major, majorNumber)) {
    throw std::runtime_error(kMandatoryMissing);
  }
  const int minorNumber = Parser::GetIntIfMember(element, "minor", 0);
  return beacons::BeaconIdentification(uuid, static_cast<std::uint16_t>(majorNumber),
                                       static_cast<std::uint16_t>(minorNumber));
}

graph::FloorIDEntry *appendFloorEntry(const Value &object, graph::FloorIDMap *map) {
  auto entry = std::make_unique<graph::FloorIDEntry>(Parser::GetLongIfMember(object, "floorId", -1));
  entry->fingerprintReferenceFile = Parser::GetStringIfMember(object, "fingerprintReferenceFile", "");
  entry->fingerprintReferenceFullPath = Parser::GetStringIfMember(object, "fingerprintReferenceFullPath", "");
  entry->hierarchyKey = Parser::GetStringIfMember(object, "hierarchyKey", "");
  entry->comment = Parser::GetStringIfMember(object, "comment", "");
  // The plain pointer is taken before the move, which empties the unique_ptr. The map then owns
  // the entry; callers use the pointer only at once, to set the floor level.
  graph::FloorIDEntry *added = entry.get();
  map->addFloorIdEntry(std::move(entry));
  return added;
}

constexpr const char *kNotJson = "not a JSON document";
constexpr const char *kNoDataArray = "expected a JSON object with a \"data\" array";
constexpr const char *kNoPosition = "no \"location\" with a numeric \"latitude\" and \"longitude\"";

void reportFault(DocumentReport *report, const char *fault) {
  if (report != nullptr) {
    report->fault = fault;
  }
}

// The document's "data" array, or null with the fault reported.
const Value *readDataArray(const std::string &json, rapidjson::Document &document, DocumentReport *report) {
  // The result points into document, so the caller has to declare the document itself and keep it
  // for as long as it walks the array.
  if (!parseText(json, document)) {
    reportFault(report, kNotJson);
    return nullptr;
  }
  const Value *data = dataArray(document);
  if (data == nullptr) {
    reportFault(report, kNoDataArray);
  }
  return data;
}

void reportSkipped(DocumentReport *report, const char *array, std::size_t index, const char *why) {
  if (report != nullptr) {
    // Indexes count from 0. With array "data" and index 3 the line starts "data[3] skipped: "; the
    // floor table passes an empty name because its array is the root, giving "[3] skipped: ".
    report->skipped.push_back(std::string(array) + "[" + std::to_string(index) + "] skipped: " + why);
  }
}

void reportFloorMapSize(const graph::FloorIDMap *map) {
  diagnosticLine("universalFloorMap size = " + std::to_string(map->size()));
}

} // namespace

void Parser::parseNodeJSON(const std::string &json, graph::Graph *graph, DocumentReport *report) {
  if (graph == nullptr) {
    return;
  }
  rapidjson::Document document;
  const Value *data = readDataArray(json, document, report);
  if (data == nullptr) {
    diagnosticWrite("Parse has error! parseNodeJSON");
    return;
  }
  std::size_t index = 0;
  for (const Value &element : data->GetArray()) {
    // The index is taken and advanced before any continue, so dropped elements are counted and the
    // reported position matches the one in the document.
    const std::size_t at = index++;
    double latitude = 0.0;
    double longitude = 0.0;
    if (!readPosition(element, latitude, longitude)) {
      reportSkipped(report, "data", at, kNoPosition);
      continue;
    }
    // Apart from the position, a missing member does not drop the node: id, floor and level become
    // 0 and the texts empty.
    graph->addNode(GetLongIfMember(element, "id", 0), GetStringIfMember(element, "name", ""),
                   GetStringIfMember(element, "description", ""),
                   corvoLocation(latitude, longitude, GetLongIfMember(element, "floorId", 0),
                                 GetIntIfMember(element, "level", 0)),
                   GetStringIfMember(element, "portalId", ""));
  }
  diagnosticLine("graph nodes size = " + std::to_string(graph->getNodes().size()));
}

void Parser::parseEdgeJSON(const std::string &json, graph::Graph *graph, DocumentReport *report) {
  if (graph == nullptr) {
    return;
  }
  rapidjson::Document document;
  const Value *data = readDataArray(json, document, report);
  if (data == nullptr) {
    diagnosticWrite("Parse has error! parseEdgeJSON");
    return;
  }
  std::size_t index = 0;
  for (const Value &element : data->GetArray()) {
    const std::size_t at = index++;
    if (!element.IsObject()) {
      reportSkipped(report, "data", at, "not an object");
      continue;
    }
    // Whether the graph took the edge is seen only from the growth of its edge list, so the size
    // must be read just before addEdge. An edge whose end nodes are not in the graph yet is
    // reported as skipped, which is why the nodes have to be read first.
    const std::size_t before = graph->getAllEdges().size();
    graph->addEdge(GetLongIfMember(element, "id", 0), GetLongIfMember(element, "startPointId", 0),
                   GetLongIfMember(element, "endPointId", 0), GetLongIfMember(element, "floorId", 0));
    if (graph->getAllEdges().size() == before) {
      reportSkipped(report, "data", at, "its \"startPointId\" or \"endPointId\" names no node");
    }
  }
  diagnosticLine("graph all edge size = " + std::to_string(graph->getAllEdges().size()));
}

// Returns the beacons in two parts: specs owns them and list refers to them by plain pointer, so
// the list is usable only while specs lives. A document that cannot be read gives both parts
// empty.
ParsedBeacons Parser::parseBeaconJSON(const std::string &json, beacons::BeaconFamilies *families,
                                      DocumentReport *report) {
  ParsedBeacons parsed;
  rapidjson::Document document;
  const Value *data = readDataArray(json, document, report);
  if (data == nullptr) {
    diagnosticWrite("Parse has error! parseBeaconJSON");
    return parsed;
  }
  std::size_t index = 0;
  for (const Value &element : data->GetArray()) {
    const std::size_t at = index++;
    const std::string uuid = GetStringIfMember(element, "uuid", "");
    const beacons::BeaconIdentification identification = readIdentification(element, uuid);
    std::string name = GetStringIfMember(element, "name", "");
    // A beacon without a name, or with an empty one, is named by the short form of its
    // identification.
    if (name.empty()) {
      name = identification.toStringShort();
    }
    const graph::IndoorLocation location = corvoLocation(
        GetDoubleIfMember(element, "latitude", 0.0), GetDoubleIfMember(element, "longitude", 0.0),
        GetLongIfMember(element, "floorId", -1), GetIntIfMember(element, "floorLevel", 0));
    // The family is looked up by uuid alone and is null when the caller gave no families.
    beacons::BeaconFamily *family = families != nullptr ? families->findBeaconFamily(uuid) : nullptr;
    auto spec = std::make_unique<beacons::BeaconSpec>(
        GetIntIfMember(element, "id", 0), GetFloatIfMember(element, "deploymentHeight", 0.0f), location,
        family, name, identification, GetFloatIfMember(element, "avgRSSIAtOneMeter", 0.0f),
        GetFloatIfMember(element, "attenuation", 0.0f), GetBoolIfMember(element, "isPortal", false));
    // The list refuses a beacon it already holds; the refused one is dropped here.
    const std::size_t before = parsed.list.size();
    parsed.list.addBeacon(spec.get());
    // Ownership goes to specs only after the list has grown. Keeping a refused beacon as well
    // would leave specs with an entry the list does not refer to.
    if (parsed.list.size() != before) {
      parsed.specs.push_back(std::move(spec));
    } else {
      reportSkipped(report, "data", at, "the same beacon is listed before it");
    }
  }
  return parsed;
}

void Parser::parseReferenceJSONfile(const std::string &path, beacons::FingerprintBucketList *list,
                                    DocumentReport *report) {
  if (list == nullptr) {
    return;
  }
  // The list is scorched before the path is looked at, so a missing, unreadable or malformed file
  // does not leave the previous floor's readings in it.
  list->scorch();
  if (path.empty()) {
    diagnosticWrite("Parser::parseReferenceJSONfile: _referenceFileFullPath is empty!");
    return;
  }
  // The file is closed by the unique_ptr on every way out; the deleter is not called for a null
  // pointer, so a failed fopen needs no special care.
  const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    if (report != nullptr) {
      // The errno text is taken before the diagnostic line is written, since later library calls
      // may change errno.
      report->fault = std::string("cannot be opened: ") + std::strerror(errno);
    }
    diagnosticLine("Parser::parseReferenceJSON: Error opening file! Has this floor been fingerprinted? " +
                   path);
    return;
  }
  // The stream keeps pointers to the file and this buffer, so both must outlive the parse.
  std::vector<char> buffer(kFileBufferSize);
  rapidjson::FileReadStream stream(file.get(), buffer.data(), buffer.size());
  rapidjson::Document document;
  document.ParseStream<kParseFlags>(stream);
  // This repeats the two checks of readDataArray because the input is a stream, not a text. The
  // parse error is tested first, so the array is looked for only in a document that was parsed.
  if (document.HasParseError() || dataArray(document) == nullptr) {
    reportFault(report, document.HasParseError() ? kNotJson : kNoDataArray);
    diagnosticLine("Parser::parseReferenceJSON: Parse has error!");
    return;
  }
  parseReferenceJSONdoc(document, list, report);
}

void Parser::parseReferenceJSONtext(const std::string &json, beacons::FingerprintBucketList *list,
                                    DocumentReport *report) {
  if (list == nullptr) {
    return;
  }
  // As with the file, the scorch comes before the checks, so each failure below leaves the list
  // without its old content.
  list->scorch();
  if (json.empty()) {
    diagnosticWrite("Parser::parseReferenceJSONtext: _referenceJSON is empty!");
    return;
  }
  rapidjson::Document document;
  if (readDataArray(json, document, report) == nullptr) {
    diagnosticWrite("Parser::parseReferenceJSONtext: Parse has error!");
    return;
  }
  parseReferenceJSONdoc(document, list, report);
}

// Groups neighbouring readings taken at the same point into one bucket. Current is the bucket
// being filled; it goes to the list when the point changes and once more after the loop.
void Parser::parseReferenceJSONdoc(const rapidjson::Value &document, beacons::FingerprintBucketList *list,
                                   DocumentReport *report) {
  if (list == nullptr) {
    return;
  }
  list->scorch();
  const Value *data = dataArray(document);
  if (data == nullptr) {
    return;
  }
  std::unique_ptr<beacons::FingerprintBucket> current;
  std::size_t index = 0;
  for (const Value &element : data->GetArray()) {
    const std::size_t at = index++;
    const float rssi = GetFloatIfMember(element, "rssi", 0.0f);
    double latitude = 0.0;
    double longitude = 0.0;
    std::string_view uuid;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    const Value *beaconIdText = findMember(element, "beaconId");
    // A reading of strength 0, which is also what a missing or non-numeric "rssi" becomes, is
    // passed over without a line in the report. This test comes first, so such an element is not
    // reported for a bad position or beacon id either.
    if (rssi == 0.0f) {
      continue;
    }
    if (!readPosition(element, latitude, longitude)) {
      reportSkipped(report, "data", at, kNoPosition);
      continue;
    }
    if (beaconIdText == nullptr || !beaconIdText->IsString() ||
        !splitBeaconId(std::string_view(beaconIdText->GetString(), beaconIdText->GetStringLength()), uuid,
                       major, minor)) {
      reportSkipped(report, "data", at, "no \"beaconId\" text of the form UUID.major.minor");
      continue;
    }
    beacons::BeaconReading beaconReading(std::string(uuid), major, minor, rssi, -1.0f, settings::BPT_Unknown);
    beaconReading.chirpCount = GetLongIfMember(element, "chirpCount", 0);
    // The reference elements are not asked for a floor: the id is a fixed -1 and the level 0.
    graph::IndoorLocation location = corvoLocation(latitude, longitude, -1, 0);
    location.heading = GetDoubleIfMember(element, "heading", 0.0);
    auto reading = std::make_unique<beacons::FingerprintReading>(beaconReading, location);

    // Only the previous point is compared, so the points A, A, B, A give three buckets, not two.
    // The exact comparison of doubles works because equal number texts parse to equal values. The
    // heading is not compared: readings in different directions at one point share a bucket, which
    // carries the heading of its first reading.
    const bool samePoint = current && current->location.latitude == latitude &&
                           current->location.longitude == longitude &&
                           current->location.floorId == location.floorId;
    if (!samePoint) {
      if (current) {
        // Release hands the finished bucket to the list as a plain pointer; current must let go of
        // it here, or the assignment below would delete it.
        list->push_back(current.release());
      }
      current = std::make_unique<beacons::FingerprintBucket>(location, true);
    }
    // A second reading of a beacon at one point is refused and freed here.
    if (current->push_back(reading.get())) {
      reading.release();
    }
  }
  // The last point has no successor to trigger the hand-over in the loop, so without this step its
  // bucket would be lost. When no element was usable, current is null and nothing is added.
  if (current) {
    list->push_back(current.release());
  }
}

// Adds a single floor, given as a JSON object at the root, to what the map already holds. Failures
// show only in the diagnostic output.
void Parser::parseUniversalFloorMappingOneJSONtext(const std::string &json, graph::FloorIDMap *map) {
  rapidjson::Document document;
  if (map == nullptr) {
    return;
  }
  if (!parseText(json, document) || !document.IsObject()) {
    diagnosticWrite("Parse has error! parseUniversalFloorMappingOneJSONtext");
    return;
  }
  appendFloorEntry(document, map)->floorLevel = GetIntIfMember(document, "floorLevel", 0);
  reportFloorMapSize(map);
}

void Parser::parseUniversalFloorMappingJSONtext(const std::string &json, graph::FloorIDMap *map,
                                                DocumentReport *report) {
  rapidjson::Document document;
  if (map == nullptr) {
    return;
  }
  // The parse result is kept apart so that the report can tell a text that is no JSON from valid
  // JSON whose root is not an array.
  const bool parsed = parseText(json, document);
  if (!parsed || !document.IsArray()) {
    reportFault(report, parsed ? "expected a JSON array of floors" : kNotJson);
    diagnosticWrite("Parse has error! parseUniversalFloorMappingJSONtext");
    return;
  }
  std::size_t index = 0;
  for (const Value &element : document.GetArray()) {
    const std::size_t at = index++;
    if (!element.IsObject()) {
      reportSkipped(report, "", at, "not an object");
      continue;
    }
    // This number serves only the check for the report. The entry reads its id again in
    // appendFloorEntry, where a missing or non-integral one becomes -1; the floor is added all the
    // same and noted as defaulted, not skipped.
    std::int64_t floorId = 0;
    const Value *floorIdValue = findMember(element, "floorId");
    if (report != nullptr && (floorIdValue == nullptr || !readIntegral(*floorIdValue, floorId))) {
      report->defaulted.push_back("[" + std::to_string(at) + "]: \"floorId\" is missing or not an integer");
    }
    appendFloorEntry(element, map)->floorLevel = GetLongIfMember(element, "floorLevel", 0);
  }
  reportFloorMapSize(map);
}

// Writes one diagnostic line per member. It goes one level deep: nested objects and arrays are
// named by type, without their content.
void Parser::dumpValue(const rapidjson::Value &object) {
  diagnosticLine("--");
  if (!object.IsObject()) {
    return;
  }
  for (const auto &member : object.GetObject()) {
    std::string line = "name='" + textOf(member.name) + "', type=";
    const Value &value = member.value;
    switch (value.GetType()) {
    case rapidjson::kNullType:
      line += "null";
      break;
    case rapidjson::kFalseType:
      line += "false";
      break;
    case rapidjson::kTrueType:
      line += "true";
      break;
    case rapidjson::kObjectType:
      line += "object";
      break;
    case rapidjson::kArrayType:
      line += "array";
      break;
    case rapidjson::kStringType:
      line += "string, value='" + textOf(value) + "'";
      break;
    case rapidjson::kNumberType:
      line += "number, value=";
      // Signed is tried first, then unsigned, so that integers above the signed 64-bit maximum are
      // still printed digit by digit. What remains is a double, shortened to 6 significant digits.
      if (value.IsInt64()) {
        line += std::to_string(value.GetInt64());
      } else if (value.IsUint64()) {
        line += std::to_string(value.GetUint64());
      } else {
        line += formatSignificant(value.GetDouble(), 6);
      }
      break;
    }
    diagnosticLine(line);
  }
}

// 5 and 5.0 both give 5, while 5.5, the text "5" and a number outside the int range give the
// default.
int Parser::GetIntIfMember(const rapidjson::Value &object, const char *name, int defaultValue) {
  return integralMember(object, name, defaultValue);
}

std::int64_t Parser::GetLongIfMember(const rapidjson::Value &object, const char *name,
                                     std::int64_t defaultValue) {
  return integralMember(object, name, defaultValue);
}

// Takes any JSON number, integers included; a number written as text gives the default.
float Parser::GetFloatIfMember(const rapidjson::Value &object, const char *name, float defaultValue) {
  const Value *value = findMember(object, name);
  return value != nullptr && value->IsNumber() ? value->GetFloat() : defaultValue;
}

double Parser::GetDoubleIfMember(const rapidjson::Value &object, const char *name, double defaultValue) {
  const Value *value = findMember(object, name);
  return value != nullptr && value->IsNumber() ? value->GetDouble() : defaultValue;
}

// Only true and false count: 1 or "true" gives the default.
bool Parser::GetBoolIfMember(const rapidjson::Value &object, const char *name, bool defaultValue) {
  const Value *value = findMember(object, name);
  return value != nullptr && value->IsBool() ? value->GetBool() : defaultValue;
}

std::string Parser::GetStringIfMember(const rapidjson::Value &object, const char *name,
                                      const std::string &defaultValue) {
  const Value *value = findMember(object, name);
  return value != nullptr && value->IsString() ? textOf(*value) : defaultValue;
}

// A missing member and one that is null give the same result, so this cannot be used to test for
// presence. True and false are separate types in RapidJSON, so a boolean's value shows in the
// number returned.
int Parser::GetNodeType(const rapidjson::Value &object, const char *name) {
  const Value *value = findMember(object, name);
  return value != nullptr ? static_cast<int>(value->GetType()) : static_cast<int>(rapidjson::kNullType);
}

// The Load methods overwrite a value only when the member exists with a fitting type. Otherwise
// the value stays, so callers can set their defaults beforehand.
void Parser::LoadStringIfMember(const rapidjson::Value &object, const char *name, std::string &value) {
  const Value *member = findMember(object, name);
  if (member != nullptr && member->IsString()) {
    value = textOf(*member);
  }
}

void Parser::LoadLongIfMember(const rapidjson::Value &object, const char *name, std::int64_t &value) {
  // The current value is also the fallback, so a missing or unfit member assigns it to itself.
  value = integralMember(object, name, value);
}

void Parser::LoadIntIfMember(const rapidjson::Value &object, const char *name, int &value) {
  value = integralMember(object, name, value);
}

void Parser::LoadFloatIfMember(const rapidjson::Value &object, const char *name, float &value) {
  value = GetFloatIfMember(object, name, value);
}

void Parser::LoadFloorMapIfMember(const rapidjson::Value &object, const char *name, graph::FloorIDMap *map) {
  const Value *floors = findMember(object, name);
  if (floors == nullptr || !floors->IsObject() || map == nullptr) {
    return;
  }
  // Each member name is one floor's key and its value the other id. The values "12", 12 and 12.0
  // are all stored as the text 12; other values, such as null, true or 1.5, are passed over
  // without a message.
  for (const auto &floor : floors->GetObject()) {
    std::int64_t number = 0;
    if (floor.value.IsString()) {
      map->addFloorIdEntry(textOf(floor.name), textOf(floor.value), "");
    } else if (readIntegral(floor.value, number)) {
      map->addFloorIdEntry(textOf(floor.name), std::to_string(number), "");
    }
  }
}

} // namespace algorithm::helpers
