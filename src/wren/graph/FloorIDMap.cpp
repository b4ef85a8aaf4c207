/*
 * Keeps an ordered list of floor entries and merges lists from different sources. An entry built
 * from text derives its floor identifier from the key, and that identifier is the main handle for
 * matching. A merge looks up each incoming entry and either overlays its details on the first
 * match or appends a copy. Lookups are linear scans in insertion order, so an earlier entry hides
 * later ones with the same key or identifier.
 */
#include "wren/graph/FloorIDMap.h"

#include <cstdlib>
#include <utility>

namespace algorithm::graph {
namespace {

std::int64_t floorIdFromKey(const std::string &keyText) {
  // Parsing skips leading spaces and stops at the first character that does not fit, so "12abc"
  // gives 12. Numbers beyond 64 bits clamp to the nearest limit. A key of "0" and a key without a
  // number both give 0.
  return static_cast<std::int64_t>(std::strtoll(keyText.c_str(), nullptr, 0));
}

} // namespace

FloorIDEntry::FloorIDEntry(const std::string &keyText, std::int64_t number, const std::string &commentText)
    : key(keyText), value(std::to_string(number)), floorId(floorIdFromKey(keyText)), comment(commentText) {}

// The value copies the finished key, which works because key is declared before value in the
// struct.
FloorIDEntry::FloorIDEntry(std::int64_t number) : key(std::to_string(number)), value(key), floorId(number) {}

FloorIDEntry::FloorIDEntry(const std::string &keyText, const std::string &valueText,
                           const std::string &commentText)
    : key(keyText), value(valueText), floorId(floorIdFromKey(keyText)), comment(commentText) {
  // With no comment given, "7;a;b" becomes value "7" and comment "a;b". The comment must be copied
  // out before resize cuts the text off.
  if (comment.empty()) {
    const std::size_t split = value.find(';');
    if (split != std::string::npos) {
      comment = value.substr(split + 1);
      value.resize(split);
    }
  }
}

void FloorIDEntry::addDetails(const FloorIDEntry &other) {
  const auto take = [](std::string &mine, const std::string &theirs) {
    if (!theirs.empty()) {
      mine = theirs;
    }
  };
  take(key, other.key);
  take(value, other.value);
  // An identifier of 0 does replace the one held here, while a level of 0 below is not taken.
  if (other.floorId != -1) {
    floorId = other.floorId;
  }
  if (other.floorLevel != 0) {
    floorLevel = other.floorLevel;
  }
  take(fingerprintReferenceFile, other.fingerprintReferenceFile);
  take(fingerprintReferenceFullPath, other.fingerprintReferenceFullPath);
  take(hierarchyKey, other.hierarchyKey);
  take(comment, other.comment);
}

std::string FloorIDEntry::toString() const {
  std::string text = "'" + key + "'->'" + value + "'";
  text += floorId == -1 ? ",FLOOR_ID_UNKNOWN" : ",floorId=" + std::to_string(floorId);
  text += ",floorLevel=" + std::to_string(floorLevel);
  const auto quoted = [&text](const char *label, const std::string &field) {
    if (!field.empty()) {
      text += label;
      text += field;
      text += "'";
    }
  };
  quoted(",fingerprintReferenceFile='", fingerprintReferenceFile);
  quoted(",fingerprintReferenceFullPath='", fingerprintReferenceFullPath);
  quoted(",hierarchyKey='", hierarchyKey);
  quoted(",comment='", comment);
  return text;
}

void FloorIDMap::addFloorIdEntry(std::unique_ptr<FloorIDEntry> entry) {
  if (entry) {
    // Null is dropped because the lookups dereference each entry.
    entries_.push_back(std::move(entry));
  }
}

FloorIDEntry *FloorIDMap::addFloorIdEntry(const std::string &keyText, const std::string &valueText,
                                          const std::string &commentText) {
  entries_.push_back(std::make_unique<FloorIDEntry>(keyText, valueText, commentText));
  // The map keeps ownership. The pointer survives growth of the list, since entries live on the
  // heap, but not the removal of its entry.
  return entries_.back().get();
}

void FloorIDMap::addFloorIdEntries(const FloorIDMap &other) {
  // Indexed over the starting size, so merging a map into itself is safe.
  const std::size_t count = other.entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const FloorIDEntry &incoming = *other.entries_[i];
    // The search includes entries appended earlier in this loop, so two incoming entries with
    // identifier 9 end up as one.
    FloorIDEntry *found =
        incoming.floorId != 0 ? findByFloorId(incoming.floorId) : findInString(incoming.key);
    if (found != nullptr) {
      found->addDetails(incoming);
    } else {
      entries_.push_back(std::make_unique<FloorIDEntry>(incoming));
    }
  }
}

FloorIDEntry *FloorIDMap::findInString(const std::string &text) {
  // Without as_const this call would select the same overload and recurse without end.
  return const_cast<FloorIDEntry *>(std::as_const(*this).findInString(text));
}

const FloorIDEntry *FloorIDMap::findInString(const std::string &text) const {
  for (const auto &entry : entries_) {
    if (entry->key == text) {
      return entry.get();
    }
  }
  return nullptr;
}

FloorIDEntry *FloorIDMap::findByFloorId(std::int64_t floorId) {
  return const_cast<FloorIDEntry *>(std::as_const(*this).findByFloorId(floorId));
}

const FloorIDEntry *FloorIDMap::findByFloorId(std::int64_t floorId) const {
  for (const auto &entry : entries_) {
    if (entry->floorId == floorId) {
      return entry.get();
    }
  }
  return nullptr;
}

std::string FloorIDMap::toString(const std::string &prefix) const {
  std::string text = prefix + "FloorIDMap size=" + std::to_string(entries_.size()) + "\n";
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    text += prefix + "[" + std::to_string(i) + "] " + entries_[i]->toString() + "\n";
  }
  return text;
}

void FloorIDMap::scorch(std::size_t position) {
  // Erasing at or past the end would be undefined behaviour.
  if (position < entries_.size()) {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  }
}

} // namespace algorithm::graph
