#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rapidjson/document.h"
#include "wren/beacons/BeaconList.h"
#include "wren/beacons/BeaconSpec.h"

namespace algorithm::beacons {
class BeaconFamilies;
class FingerprintBucketList;
} // namespace algorithm::beacons

namespace algorithm::graph {
class FloorIDMap;
class Graph;
} // namespace algorithm::graph

namespace algorithm::helpers {

// The registered beacons read from a beacons document: the specs, owned here, and the engine's list
// of them in document order. The list points into `specs`, so it is valid while this lives.
struct ParsedBeacons {
  std::vector<std::unique_ptr<beacons::BeaconSpec>> specs;
  beacons::BeaconList list;
};

// What a reader could not use, for a host that tells its user. Elements are named by their place in
// the document, from 0: "data[3]" in a document's "data" array, "[3]" in a floors array.
struct DocumentReport {
  std::string fault;                  // why the document gave nothing; empty when it was read
  std::vector<std::string> skipped;   // "data[3] skipped: ...", one per element passed over
  std::vector<std::string> defaulted; // "[1]: ...", one per element read with a stand-in for a value it needs
};

// Readers of the venue's JSON documents and the member getters they share. Stateless.
//
// Input is untrusted: every value's type is checked before it is read, so no document, however
// malformed or deeply nested, aborts the process. An element that cannot be read is skipped; a
// document whose root is not an object holding a "data" array stops its reader with its message.
class Parser {
public:
  // One node per element of "data"; prints the size of the graph's current floor view.
  static void parseNodeJSON(const std::string &json, graph::Graph *graph, DocumentReport *report = nullptr);
  // One edge per element of "data"; prints the number of all edges.
  static void parseEdgeJSON(const std::string &json, graph::Graph *graph, DocumentReport *report = nullptr);
  // One registered beacon per element, tied to its family by its uuid as written. A beacon listed twice is
  // kept once (the first). Throws std::runtime_error when an element has no usable "major".
  static ParsedBeacons parseBeaconJSON(const std::string &json, beacons::BeaconFamilies *families,
                                       DocumentReport *report = nullptr);

  // Replace the list's buckets with the floor's reference: one owning bucket per run of readings at
  // the same position. A load that fails leaves the list empty.
  static void parseReferenceJSONfile(const std::string &path, beacons::FingerprintBucketList *list,
                                     DocumentReport *report = nullptr);
  static void parseReferenceJSONtext(const std::string &json, beacons::FingerprintBucketList *list,
                                     DocumentReport *report = nullptr);
  // Readings without a signal (RSSI 0) are left out by design and not reported.
  static void parseReferenceJSONdoc(const rapidjson::Value &document, beacons::FingerprintBucketList *list,
                                    DocumentReport *report = nullptr);

  // Append floor entries read from one object, or from an array of objects.
  static void parseUniversalFloorMappingOneJSONtext(const std::string &json, graph::FloorIDMap *map);
  // An entry without an integer "floorId" is read as floor -1 and reported as defaulted.
  static void parseUniversalFloorMappingJSONtext(const std::string &json, graph::FloorIDMap *map,
                                                 DocumentReport *report = nullptr);

  // Prints an object's members, one line each.
  static void dumpValue(const rapidjson::Value &object);

  // The member's value, or the default when the object has no such member or it holds another type.
  // Integer getters also take numbers written with an integral fraction (100.0).
  static int GetIntIfMember(const rapidjson::Value &object, const char *name, int defaultValue);
  static std::int64_t GetLongIfMember(const rapidjson::Value &object, const char *name,
                                      std::int64_t defaultValue);
  static float GetFloatIfMember(const rapidjson::Value &object, const char *name, float defaultValue);
  static double GetDoubleIfMember(const rapidjson::Value &object, const char *name, double defaultValue);
  static bool GetBoolIfMember(const rapidjson::Value &object, const char *name, bool defaultValue);
  static std::string GetStringIfMember(const rapidjson::Value &object, const char *name,
                                       const std::string &defaultValue);
  // 0 null (also when absent), 1 false, 2 true, 3 object, 4 array, 5 text, 6 number.
  static int GetNodeType(const rapidjson::Value &object, const char *name);

  // Write the member into the variable only when it is present with the right type.
  static void LoadStringIfMember(const rapidjson::Value &object, const char *name, std::string &value);
  static void LoadLongIfMember(const rapidjson::Value &object, const char *name, std::int64_t &value);
  static void LoadIntIfMember(const rapidjson::Value &object, const char *name, int &value);
  static void LoadFloatIfMember(const rapidjson::Value &object, const char *name, float &value);
  // One entry per member of the named object: its name as key, its text or integer as value.
  static void LoadFloorMapIfMember(const rapidjson::Value &object, const char *name, graph::FloorIDMap *map);
};

} // namespace algorithm::helpers
