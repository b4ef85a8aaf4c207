#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "wrentest/VenueModel.h"

namespace algorithm::wrentest {

// A synthetic venue's documents in the form the engine's readers read (coordinates with 9 decimals).
std::string pointsDocument(const std::vector<VenueNode> &nodes);
std::string segmentsDocument(const std::vector<VenueEdge> &edges);
// Every beacon with the radio's power at one metre and path-loss exponent.
std::string beaconsDocument(const std::vector<VenueBeacon> &beacons, double rssiAtOneMeter,
                            double pathLossExponent);
// One floor's fingerprint reference: the readings of each point, the points in order.
std::string referenceDocument(const std::vector<VenueBeacon> &beacons,
                              const std::vector<SurveyPoint> &survey);

// Writes a whole file; throws std::runtime_error when it cannot.
void writeTextFile(const std::filesystem::path &path, const std::string &text);

} // namespace algorithm::wrentest
