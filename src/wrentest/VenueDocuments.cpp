/*
 * Builds the JSON texts of a synthetic venue by plain string concatenation and writes texts to
 * disk. Points, segments and beacons go through one template, which wraps a "data" array around
 * whatever a lambda returns for each item. The fingerprint reference builds its array by hand,
 * because one survey point can give several elements or none. The document functions keep no state
 * and touch no file, so their result can go to a reader directly or to the file writer.
 */
#include "wrentest/VenueDocuments.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

#include "wren/helpers/NumberFormat.h"

namespace algorithm::wrentest {
namespace {

// Adds the quotes only: names and ids go in unchanged, so they must already be valid inside a JSON
// string.
std::string jsonText(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string number(double value) { return helpers::formatSignificant(value, 6); }
// One unit in the ninth decimal is about 0.1 mm of latitude, so the rounding hardly moves a point.
std::string coordinate(double degrees) { return helpers::formatFixed(degrees, 9); }

// {"data": [...]} with one element per line.
template <class Item, class Format> std::string dataDocument(const std::vector<Item> &items, Format format) {
  std::string text = "{\n  \"data\": [\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    // JSON allows no comma after the last element, hence the look ahead to i + 1.
    text += "    " + format(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
  }
  return text + "  ]\n}\n";
}

} // namespace

std::string pointsDocument(const std::vector<VenueNode> &nodes) {
  return dataDocument(nodes, [](const VenueNode &node) {
    return "{\"id\": " + std::to_string(node.id) + ", \"name\": " + jsonText(node.name) +
           ", \"description\": \"\", \"portalId\": " + jsonText(node.portalId) +
           ", \"location\": {\"latitude\": " + coordinate(node.latitude) +
           ", \"longitude\": " + coordinate(node.longitude) +
           "}, \"floorId\": " + std::to_string(node.floorId) +
           ", \"level\": " + std::to_string(node.point.level) + "}";
  });
}

std::string segmentsDocument(const std::vector<VenueEdge> &edges) {
  return dataDocument(edges, [](const VenueEdge &edge) {
    return "{\"id\": " + std::to_string(edge.id) + ", \"startPointId\": " + std::to_string(edge.startNodeId) +
           ", \"endPointId\": " + std::to_string(edge.endNodeId) +
           ", \"floorId\": " + std::to_string(edge.floorId) + "}";
  });
}

std::string beaconsDocument(const std::vector<VenueBeacon> &beacons, double rssiAtOneMeter,
                            double pathLossExponent) {
  return dataDocument(beacons, [&](const VenueBeacon &beacon) {
    return "{\"uuid\": " + jsonText(beacon.uuid) + ", \"major\": " + std::to_string(beacon.major) +
           ", \"minor\": " + std::to_string(beacon.minor) + ", \"id\": " + std::to_string(beacon.id) +
           ", \"name\": " + jsonText(beacon.name) + ", \"latitude\": " + coordinate(beacon.latitude) +
           ", \"longitude\": " + coordinate(beacon.longitude) +
           ", \"floorId\": " + std::to_string(beacon.floorId) +
           ", \"floorLevel\": " + std::to_string(beacon.point.level) +
           ", \"avgRSSIAtOneMeter\": " + number(rssiAtOneMeter) +
           ", \"deploymentHeight\": " + number(beacon.deploymentHeight) +
           ", \"attenuation\": " + number(pathLossExponent) +
           ", \"isPortal\": " + (beacon.isPortal ? "true" : "false") + "}";
  });
}

std::string referenceDocument(const std::vector<VenueBeacon> &beacons,
                              const std::vector<SurveyPoint> &survey) {
  std::string reference = "{\n  \"data\": [\n";
  bool first = true;
  for (const SurveyPoint &point : survey) {
    const std::string location = "{\"latitude\": " + coordinate(point.latitude) +
                                 ", \"longitude\": " + coordinate(point.longitude) + "}";
    for (const SurveyReading &reading : point.readings) {
      // The index is not checked, so the survey must have been made against this same beacon list
      // in the same order.
      const VenueBeacon &beacon = beacons[reading.beacon];
      // The comma goes before every element but the first, since a later point may have no
      // readings. Points with 2, 0 and 1 readings give three elements and two commas.
      reference += std::string(first ? "" : ",\n") +
                   "    {\"rssi\": " + helpers::formatFixed(reading.rssi, 1) +
                   ", \"heading\": " + helpers::formatFixed(point.heading, 1) +
                   ", \"chirpCount\": " + std::to_string(reading.chirpCount) + ", \"beaconId\": \"" +
                   beacon.uuid + "." + std::to_string(beacon.major) + "." + std::to_string(beacon.minor) +
                   "\", \"location\": " + location + "}";
      first = false;
    }
  }
  return reference + "\n  ]\n}\n";
}

void writeTextFile(const std::filesystem::path &path, const std::string &text) {
  // Binary mode keeps "\n" as one byte on every platform; trunc drops what an existing file held.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // Buffered text may reach the file only on close, so the test comes after it. A failed open,
  // write or close all leave the stream in a failed state, and one test catches them.
  if (!file) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

} // namespace algorithm::wrentest
