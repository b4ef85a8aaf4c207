#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace algorithm::graph {

// One way of naming a floor: a source's floor text tied to the engine floor identifier, its level and
// the files and texts that belong to the floor.
struct FloorIDEntry {
  std::string key;
  std::string value;
  std::int64_t floorId = -1; // -1: no floor
  std::int64_t floorLevel = 0;
  std::string fingerprintReferenceFile;
  std::string fingerprintReferenceFullPath;
  std::string hierarchyKey;
  std::string comment;

  FloorIDEntry() = default;
  // The floor identifier of the text constructors is the key read like strtol with base 0 (0x hexadecimal,
  // leading 0 octal, else decimal), 0 when the key does not start with a number.

  // The value is the number in decimal.
  FloorIDEntry(const std::string &keyText, std::int64_t number, const std::string &commentText);
  // Key and value are the number in decimal.
  explicit FloorIDEntry(std::int64_t number);
  // An empty comment is taken from the value after its first ';' when there is one.
  FloorIDEntry(const std::string &keyText, const std::string &valueText, const std::string &commentText);

  // Takes every non-empty text, a floor identifier other than -1 and a level other than 0 from other.
  void addDetails(const FloorIDEntry &other);
  std::string toString() const;
};

// Ordered list of floor entries; owns them. Lookups return the first match.
class FloorIDMap {
public:
  FloorIDMap() = default;
  FloorIDMap(const FloorIDMap &) = delete;
  FloorIDMap &operator=(const FloorIDMap &) = delete;
  FloorIDMap(FloorIDMap &&) = default;
  FloorIDMap &operator=(FloorIDMap &&) = default;
  ~FloorIDMap() = default;

  void addFloorIdEntry(std::unique_ptr<FloorIDEntry> entry);
  FloorIDEntry *addFloorIdEntry(const std::string &keyText, const std::string &valueText,
                                const std::string &commentText);
  // Merges copies of other's entries: matched by floor identifier, or by exact key when the identifier
  // is 0; unmatched entries are appended. other is left as it is.
  void addFloorIdEntries(const FloorIDMap &other);

  // First entry whose key equals text exactly, or null.
  FloorIDEntry *findInString(const std::string &text);
  const FloorIDEntry *findInString(const std::string &text) const;
  // First entry of that floor identifier, or null.
  FloorIDEntry *findByFloorId(std::int64_t floorId);
  const FloorIDEntry *findByFloorId(std::int64_t floorId) const;

  std::string toString(const std::string &prefix) const;
  // Deletes the entry at position; later entries move up. A position past the end does nothing.
  void scorch(std::size_t position);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  FloorIDEntry &operator[](std::size_t position) { return *entries_[position]; }
  const FloorIDEntry &operator[](std::size_t position) const { return *entries_[position]; }

private:
  std::vector<std::unique_ptr<FloorIDEntry>> entries_;
};

} // namespace algorithm::graph
