/*
 * Exercises the beacon list on small sets of specs held as locals or fixture members, which
 * outlive the lists that point to them. Most checks compare the listed names in order, which shows
 * both what was kept and where. The later tests change specs while they are listed, to prove that
 * lookups follow the change. Output of log and checkBeacons is read back through a
 * DiagnosticCapture.
 */
#include "wren/beacons/BeaconList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "wren/beacons/BeaconReading.h"
#include "wren/graph/Geometry.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::beacons {
namespace {

// All specs share one UUID, so major and minor alone decide whether two of them are the same
// beacon. The name plays no part in identity and serves to tell duplicates apart.
BeaconSpec spec(const std::string &name, const std::string &major, const std::string &minor,
                std::int64_t floorId = 1, bool portal = false, double latitude = 52.5,
                double longitude = 13.4) {
  return BeaconSpec(0, 0.0f, graph::IndoorLocation(latitude, longitude, floorId, 0, settings::Corvo), nullptr,
                    name, "UUID", major, minor, 0.0f, 0.0f, portal);
}

std::vector<std::string> names(const BeaconList &list) {
  std::vector<std::string> result;
  for (const BeaconSpec *s : list) {
    result.push_back(s->name);
  }
  return result;
}

// 0x0064 is 100, so "decimal" repeats "hex" and is refused, while "other" differs in its minor.
TEST(BeaconList, AddBeaconKeepsTheFirstOfEachBeacon) {
  BeaconSpec hex = spec("hex", "0x0064", "1");
  BeaconSpec decimal = spec("decimal", "100", "1");
  BeaconSpec other = spec("other", "100", "2");
  BeaconList list;
  list.addBeacon(&hex);
  list.addBeacon(&decimal);
  list.addBeacon(&other);
  list.addBeacon(nullptr);
  EXPECT_EQ(names(list), (std::vector<std::string>{"hex", "other"}));
  EXPECT_EQ(decimal.name, "decimal"); // rejected, untouched
}

TEST(BeaconList, CopyingConstructorsKeepDuplicatesAndAcceptNull) {
  BeaconSpec a = spec("a", "1", "1");
  BeaconSpec b = spec("b", "1", "1");
  // Holds both kinds of repeat: a different spec with the same identification, and the same
  // pointer twice.
  const std::vector<BeaconSpec *> specs = {&a, &b, &a};
  const BeaconList fromVector(&specs);
  EXPECT_EQ(names(fromVector), (std::vector<std::string>{"a", "b", "a"}));
  const BeaconList fromList(&fromVector);
  EXPECT_EQ(names(fromList), (std::vector<std::string>{"a", "b", "a"}));

  // The cast picks the overload; a bare nullptr would fit both pointer constructors.
  const BeaconList fromNullList(static_cast<const BeaconList *>(nullptr));
  EXPECT_TRUE(fromNullList.empty());
  const BeaconList fromNullVector(static_cast<const std::vector<BeaconSpec *> *>(nullptr));
  EXPECT_TRUE(fromNullVector.empty());
}

TEST(BeaconList, LookupsFindTheFirstOfTheDuplicatesKeptByCopying) {
  BeaconSpec a = spec("a", "1", "1", 2);
  BeaconSpec b = spec("b", "0x1", "1", 3); // the same beacon as a
  BeaconSpec c = spec("c", "1", "2", 3);
  const std::vector<BeaconSpec *> specs = {&a, &b, &c, &b};
  // One list builds its index from the vector and the other copies it, so the loop below checks
  // both ways of getting one.
  BeaconList fromVector(&specs);
  BeaconList fromList(&fromVector);
  for (BeaconList *list : {&fromVector, &fromList}) {
    EXPECT_EQ(list->findBeaconSpec(b.identification), &a);
    EXPECT_EQ(list->findBeaconSpec(&b), &a);
    // The name lookup reaches b although every lookup by identification stops at a.
    EXPECT_EQ(list->findBeaconSpec(std::string("b")), &b);
    list->addBeacon(&b); // still listed, so refused
    EXPECT_EQ(list->size(), 4u);
  }

  // Without a, the first b is the first of that beacon; the list copied from keeps its own answer.
  fromList.removeOtherFloorBeacons(3);
  // a was on floor 2 and is gone, so the index copied along with the list, which named a for this
  // beacon, must have been rebuilt.
  EXPECT_EQ(names(fromList), (std::vector<std::string>{"b", "c", "b"}));
  EXPECT_EQ(fromList.findBeaconSpec(a.identification), &b);
  EXPECT_EQ(fromVector.findBeaconSpec(a.identification), &a);
  helpers::DiagnosticCapture capture;
  fromList.checkBeacons(); // the same beacon object twice is no duplicate
  EXPECT_EQ(capture.text(), "");
}

// Four distinct beacons: two on floor 3, one on floor 2 and one with floor -1. One of the floor 3
// beacons and the one with floor -1 are portals, so selecting by portal and by floor gives
// different results.
class BeaconListFloors : public ::testing::Test {
protected:
  BeaconSpec f3a = spec("f3a", "1", "1", 3, true);
  BeaconSpec f2 = spec("f2", "1", "2", 2, false);
  BeaconSpec f3b = spec("f3b", "1", "3", 3, false);
  BeaconSpec none = spec("none", "1", "4", -1, true);
  BeaconList all;

  void SetUp() override {
    for (BeaconSpec *s : {&f3a, &f2, &f3b, &none}) {
      all.addBeacon(s);
    }
  }
};

TEST_F(BeaconListFloors, AddBySelection) {
  BeaconList portals;
  portals.addPortalBeacons(&all);
  EXPECT_EQ(names(portals), (std::vector<std::string>{"f3a", "none"}));

  BeaconList floor3;
  floor3.addFloorBeacons(&all, 3);
  EXPECT_EQ(names(floor3), (std::vector<std::string>{"f3a", "f3b"}));

  BeaconList unknownFloor;
  unknownFloor.addFloorBeacons(&all, -1);
  EXPECT_TRUE(unknownFloor.empty());

  BeaconList everything;
  everything.addAllBeacons(&all);
  // The second pass offers the same four beacons again and all are refused, which keeps the size
  // at 4.
  everything.addAllBeacons(&all);
  everything.addAllBeacons(nullptr);
  EXPECT_EQ(everything.size(), 4u);
}

TEST_F(BeaconListFloors, RemoveOtherFloorBeacons) {
  BeaconList floor3(&all);
  floor3.removeOtherFloorBeacons(3);
  EXPECT_EQ(names(floor3), (std::vector<std::string>{"f3a", "f3b"}));

  BeaconList unknown(&all);
  // Here -1 is an ordinary value to compare with, so the beacon whose own floor is -1 stays,
  // whereas addFloorBeacons adds nothing for -1.
  unknown.removeOtherFloorBeacons(-1);
  EXPECT_EQ(names(unknown), (std::vector<std::string>{"none"}));
}

TEST_F(BeaconListFloors, LookupsFollowRemoveOtherFloorBeacons) {
  BeaconList floor3(&all);
  floor3.removeOtherFloorBeacons(3);
  EXPECT_EQ(floor3.findBeaconSpec(f3b.identification), &f3b);
  // The index copied from the full list knew f2; finding it now would mean that thinning had left
  // a stale entry.
  EXPECT_EQ(floor3.findBeaconSpec(f2.identification), nullptr);
  EXPECT_FALSE(floor3.isBeaconIDInList(none.identification));
  // Thinning the copy must not touch the list it came from.
  EXPECT_EQ(all.findBeaconSpec(f2.identification), &f2);

  // A removed beacon can be added again, once, at the end.
  floor3.addBeacon(&f2);
  // The repeat is refused only if the first addition also reached the index.
  floor3.addBeacon(&f2);
  EXPECT_EQ(names(floor3), (std::vector<std::string>{"f3a", "f3b", "f2"}));
  EXPECT_EQ(floor3.findBeaconSpec(f2.identification), &f2);
}

// The beacons differ from the center in latitude only. A degree of latitude is about 111 km, so
// 0.0001 degrees is about 11 m for "near" and 0.00011 about 12 m for "farther".
TEST(BeaconList, CollectBeaconSpecsWithinRadius) {
  const graph::IndoorLocation center(52.5, 13.4, 3, 0, settings::Corvo);
  BeaconSpec here = spec("here", "1", "1", 3, false, 52.5, 13.4);
  BeaconSpec near = spec("near", "1", "2", 3, false, 52.5001, 13.4);
  BeaconSpec farther = spec("farther", "1", "3", 3, false, 52.50011, 13.4);
  BeaconSpec otherFloor = spec("otherFloor", "1", "4", 2, false, 52.5, 13.4);
  BeaconList all;
  for (BeaconSpec *s : {&here, &near, &farther, &otherFloor}) {
    all.addBeacon(s);
  }
  // The radius is a float: take the smallest one that is not below the distance of "near".
  const double distance = helpers::computeDistance2D(center, near.location);
  float radius = static_cast<float>(distance);
  // Rounding to float can land just below the double distance, which would leave "near" outside;
  // one step up to the next float brings it back in.
  if (radius < distance) {
    radius = std::nextafter(radius, std::numeric_limits<float>::infinity());
  }
  // Guards the setup: the rounded-up radius must still leave "farther" outside.
  ASSERT_LT(radius, helpers::computeDistance2D(center, farther.location));

  BeaconList floor3;
  all.collectBeaconSpecs(floor3, 3, center, radius);
  EXPECT_EQ(names(floor3), (std::vector<std::string>{"here", "near"}));

  // "otherFloor" lies exactly at the center, so only the floor filter kept it out above.
  BeaconList anyFloor;
  all.collectBeaconSpecs(anyFloor, -1, center, radius);
  EXPECT_EQ(names(anyFloor), (std::vector<std::string>{"here", "near", "otherFloor"}));

  BeaconList exactlyHere;
  // A radius of 0 still finds a beacon at distance 0, because the limit itself is included.
  all.collectBeaconSpecs(exactlyHere, 3, center, 0.0f);
  EXPECT_EQ(names(exactlyHere), (std::vector<std::string>{"here"}));
}

TEST(BeaconList, FindBeaconSpec) {
  BeaconSpec a = spec("a", "0x0064", "1");
  BeaconSpec b = spec("b", "100", "2");
  BeaconList list;
  list.addBeacon(&a);
  list.addBeacon(&b);

  // Differs from a in the case of the UUID and in the form of the major, 100 against 0x0064, yet
  // names the same beacon.
  const BeaconIdentification lowerDecimal("uuid", "100", "1");
  EXPECT_EQ(list.findBeaconSpec(lowerDecimal), &a);
  EXPECT_TRUE(list.isBeaconIDInList(lowerDecimal));
  const BeaconReading reading("uuid", 100, 2, -70.0f, -1.0f, settings::BPT_Unknown);
  EXPECT_EQ(list.findBeaconSpec(reading), &b);
  EXPECT_EQ(list.findBeaconSpec(&reading), &b);
  EXPECT_EQ(list.findBeaconSpec(static_cast<const BeaconReading *>(nullptr)), nullptr);
  // Not listed itself; the lookup goes by its identification and returns the listed spec a, not
  // the one passed in.
  const BeaconSpec twin = spec("twin", "100", "1");
  EXPECT_EQ(list.findBeaconSpec(&twin), &a);
  EXPECT_EQ(list.findBeaconSpec(std::string("b")), &b);
  // Unlike UUIDs, names are matched with regard to case.
  EXPECT_EQ(list.findBeaconSpec(std::string("B")), nullptr);
  EXPECT_EQ(list.findBeaconSpec(BeaconIdentification("uuid", "100", "3")), nullptr);
  EXPECT_FALSE(list.isBeaconIDInList(BeaconIdentification("uuid", "100", "3")));
}

TEST(BeaconList, CheckBeaconsReportsRepeatsFromTheBack) {
  BeaconSpec a = spec("A", "1", "1");
  BeaconSpec b = spec("B", "0x1", "1");
  BeaconSpec c = spec("C", "1", "0x0001");
  BeaconSpec d = spec("D", "1", "2");
  // a, b and c are the same beacon and d is not. Walking from the back reports c and then b, each
  // paired with a, the first in the list.
  const std::vector<BeaconSpec *> specs = {&a, &b, &d, &c};
  const BeaconList list(&specs);
  helpers::DiagnosticCapture capture;
  list.checkBeacons();
  const std::string pad(20, ' ');
  EXPECT_EQ(capture.text(), "DUPLICATE beacon ID " + c.toString() + "\n" + pad + a.toString() + "\n" +
                                "DUPLICATE beacon ID " + b.toString() + "\n" + pad + a.toString() + "\n");
}

// A spec cleared while listed must not linger in the list's lookups under its old identification.
TEST(BeaconList, ClearingAListedSpecKeepsTheIndexTrue) {
  BeaconSpec a = spec("A", "1", "1");
  BeaconSpec b = spec("B", "1", "2");
  // Taken by value, because a.clear() below changes the identification inside the spec.
  const BeaconIdentification old = a.identification;
  BeaconList list;
  list.addBeacon(&a);
  list.addBeacon(&b);
  // Has an index of its own, filled before the change, so it must notice the change by itself.
  const BeaconList copy(&list);
  a.clear();

  EXPECT_EQ(list.findBeaconSpec(old), nullptr);
  EXPECT_EQ(copy.findBeaconSpec(old), nullptr);
  // The cleared spec stays listed and is now found under the empty identification.
  EXPECT_EQ(list.findBeaconSpec(BeaconIdentification()), &a);
  BeaconSpec replacement = spec("A2", "1", "1");
  // Accepted because the cleared spec no longer holds major 1, minor 1; a stale index entry would
  // have it refused.
  list.addBeacon(&replacement);
  EXPECT_EQ(names(list), (std::vector<std::string>{"", "B", "A2"}));
  EXPECT_EQ(list.findBeaconSpec(old), &replacement);

  helpers::DiagnosticCapture capture;
  EXPECT_NO_THROW(list.checkBeacons());
  EXPECT_NO_THROW(copy.checkBeacons());
  EXPECT_EQ(capture.text(), "");
}

// Writing a listed spec's identification directly is caught when the old one is looked up.
TEST(BeaconList, ADirectlyRewrittenSpecIsNotFoundUnderItsOldIdentification) {
  BeaconSpec a = spec("A", "1", "1");
  BeaconList list;
  list.addBeacon(&a);
  const BeaconIdentification old = a.identification;
  a.identification = BeaconIdentification("UUID", "1", "9");
  // This must come before the next lookup: it hits the outdated entry, which makes the list
  // rebuild its index, and the spec is then filed under minor 9.
  EXPECT_EQ(list.findBeaconSpec(old), nullptr);
  EXPECT_EQ(list.findBeaconSpec(a.identification), &a);
}

TEST(BeaconList, Log) {
  BeaconSpec a = spec("A", "1", "1");
  BeaconList list;
  list.addBeacon(&a);
  helpers::DiagnosticCapture capture;
  list.log("label");
  EXPECT_EQ(capture.text(), "list of 1 beaconsData\n" + a.toString() + "\n");
}

} // namespace
} // namespace algorithm::beacons
