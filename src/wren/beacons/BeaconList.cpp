/*
 * Keeps an ordered list of pointers to beacon specs together with a hash index from each
 * identification to the first spec that has it. Lookups by identification and addBeacon go through
 * indexed(), which brings the index up to date before answering. The bulk add methods and
 * collectBeaconSpecs pass their choices to addBeacon, so they inherit its refusal of duplicates.
 * Copying and thinning bypass addBeacon and must leave a matching index themselves.
 */
#include "wren/beacons/BeaconList.h"

#include <algorithm>

#include "wren/beacons/BeaconReading.h"
#include "wren/graph/Geometry.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::beacons {

BeaconList::BeaconList(const BeaconList *other) {
  if (other != nullptr) {
    specs_ = other->specs_;
    // Refreshing the source first means that the index and revision copied below belong together
    // and fit the pointers just copied.
    other->refreshIndex();
    firstByIdentification_ = other->firstByIdentification_;
    indexedRevision_ = other->indexedRevision_;
  }
}

BeaconList::BeaconList(const std::vector<BeaconSpec *> *specs) {
  if (specs != nullptr) {
    specs_.reserve(specs->size());
    // Nulls are dropped here because the other methods dereference every listed pointer unchecked.
    std::copy_if(specs->begin(), specs->end(), std::back_inserter(specs_),
                 [](const BeaconSpec *spec) { return spec != nullptr; });
    reindex();
  }
}

void BeaconList::reindex() const {
  indexedRevision_ = BeaconSpec::identificationRevision();
  firstByIdentification_.clear();
  firstByIdentification_.reserve(specs_.size());
  for (BeaconSpec *spec : specs_) {
    // try_emplace leaves an existing entry alone, so walking in list order makes the first
    // duplicate win.
    firstByIdentification_.try_emplace(spec->identification, spec);
  }
}

void BeaconList::refreshIndex() const {
  if (indexedRevision_ != BeaconSpec::identificationRevision()) {
    reindex();
  }
}

BeaconSpec *BeaconList::indexed(const BeaconIdentification &identification) const {
  refreshIndex();
  auto found = firstByIdentification_.find(identification);
  // A hit is compared with the spec's present identification, since a spec written to directly may
  // no longer match the key it was filed under.
  if (found != firstByIdentification_.end() && !(found->second->identification == identification)) {
    reindex();
    found = firstByIdentification_.find(identification);
  }
  return found == firstByIdentification_.end() ? nullptr : found->second;
}

void BeaconList::addBeacon(BeaconSpec *spec) {
  if (spec != nullptr && indexed(spec->identification) == nullptr) {
    // indexed() has just refreshed the index and found no such key, so one new entry keeps it
    // complete without a rebuild.
    firstByIdentification_.emplace(spec->identification, spec);
    specs_.push_back(spec);
  }
}

void BeaconList::addPortalBeacons(const BeaconList *other) {
  if (other == nullptr) {
    return;
  }
  for (BeaconSpec *spec : other->specs_) {
    if (spec->isPortal) {
      addBeacon(spec);
    }
  }
}

void BeaconList::addFloorBeacons(const BeaconList *other, std::int64_t floorId) {
  // Floor -1 is treated differently by each method: here it selects nothing, in
  // removeOtherFloorBeacons it is compared like any other floor, and in collectBeaconSpecs it
  // turns the floor filter off.
  if (other == nullptr || floorId == -1) {
    return;
  }
  for (BeaconSpec *spec : other->specs_) {
    if (spec->location.floorId == floorId) {
      addBeacon(spec);
    }
  }
}

void BeaconList::addAllBeacons(const BeaconList *other) {
  if (other == nullptr) {
    return;
  }
  for (BeaconSpec *spec : other->specs_) {
    addBeacon(spec);
  }
}

void BeaconList::removeOtherFloorBeacons(std::int64_t floorId) {
  if (std::erase_if(specs_,
                    [floorId](const BeaconSpec *spec) { return spec->location.floorId != floorId; }) != 0) {
    // The index may still point to removed specs, or a later duplicate may now be the first of its
    // beacon. When nothing was removed the index still holds.
    reindex();
  }
}

void BeaconList::collectBeaconSpecs(BeaconList &out, std::int64_t floorId,
                                    const graph::IndoorLocation &location, float radius) const {
  for (BeaconSpec *spec : specs_) {
    if (floorId != -1 && spec->location.floorId != floorId) {
      continue;
    }
    if (helpers::computeDistance2D(location, spec->location) <= radius) {
      out.addBeacon(spec);
    }
  }
}

BeaconSpec *BeaconList::findBeaconSpec(const BeaconIdentification &identification) const {
  return indexed(identification);
}

BeaconSpec *BeaconList::findBeaconSpec(const BeaconReading &reading) const {
  return findBeaconSpec(reading.identification);
}

BeaconSpec *BeaconList::findBeaconSpec(const BeaconReading *reading) const {
  return reading == nullptr ? nullptr : findBeaconSpec(reading->identification);
}

BeaconSpec *BeaconList::findBeaconSpec(const BeaconSpec *spec) const {
  return spec == nullptr ? nullptr : findBeaconSpec(spec->identification);
}

BeaconSpec *BeaconList::findBeaconSpec(const std::string &name) const {
  // Names are not indexed, so this is a linear scan, and it can return a duplicate that the
  // identification lookups pass over.
  const auto found = std::find_if(specs_.begin(), specs_.end(),
                                  [&name](const BeaconSpec *spec) { return spec->name == name; });
  return found == specs_.end() ? nullptr : *found;
}

bool BeaconList::isBeaconIDInList(const BeaconIdentification &identification) const {
  return findBeaconSpec(identification) != nullptr;
}

void BeaconList::log(const std::string & /*label*/) const {
  std::string text = "list of " + std::to_string(specs_.size()) + " beaconsData\n";
  for (const BeaconSpec *spec : specs_) {
    text += spec->toString() + "\n";
  }
  helpers::diagnosticWrite(text);
}

void BeaconList::checkBeacons() const {
  for (auto it = specs_.rbegin(); it != specs_.rend(); ++it) {
    const BeaconSpec *original = indexed((*it)->identification);
    // The same object listed twice is not reported, as only a different spec with the same
    // identification counts.
    if (original != nullptr && original != *it) {
      // The 20 blanks match the length of the "DUPLICATE beacon ID " prefix, which puts the
      // earlier spec right under its repeat.
      helpers::diagnosticWrite("DUPLICATE beacon ID " + (*it)->toString() + "\n" + std::string(20, ' ') +
                               original->toString() + "\n");
    }
  }
}

} // namespace algorithm::beacons
