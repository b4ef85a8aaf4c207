/*
 * Checks how floor entries are parsed, merged and printed, and how the map finds, adds and removes
 * them. Most checks compare the printed text, which shows the whole state of an entry in one
 * string, so a change to toString affects many tests at once. The merge tests build entries field
 * by field, which lets an identifier disagree with its key, and they also cover copying and
 * merging a map into itself.
 */
#include "wren/graph/FloorIDMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace algorithm::graph {
namespace {

// The rows cover the prefixes ("010" is octal and gives 8), leading space and sign, trailing text,
// keys without a leading number, and a value that needs more than 32 bits.
TEST(FloorIDEntryTest, KeyReadsAsIntegerWithBasePrefixes) {
  const struct {
    const char *key;
    std::int64_t floorId;
  } cases[] = {
      {"0x10", 16},
      {"0X1f", 31},
      {"010", 8},
      {"-3", -3},
      {"12", 12},
      {" 7", 7},
      {"+5", 5},
      {"12abc", 12},
      {"Level 2", 0},
      {"", 0},
      {"4294967296", 4294967296LL},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(FloorIDEntry(c.key, "v", "").floorId, c.floorId);
    // The constructor taking a number must also read the identifier from the key, not from the
    // number 1 passed here.
    EXPECT_EQ(FloorIDEntry(c.key, 1, "").floorId, c.floorId);
  }
}

TEST(FloorIDEntryTest, Constructors) {
  const FloorIDEntry empty;
  EXPECT_EQ(empty.floorId, -1);
  EXPECT_EQ(empty.floorLevel, 0);
  EXPECT_TRUE(empty.key.empty() && empty.value.empty() && empty.comment.empty());

  // The number goes only into the value. "L2" does not start with a digit, so the identifier is 0.
  const FloorIDEntry keyNumber("L2", 7000000000LL, "north");
  EXPECT_EQ(keyNumber.key, "L2");
  EXPECT_EQ(keyNumber.value, "7000000000");
  EXPECT_EQ(keyNumber.floorId, 0);
  EXPECT_EQ(keyNumber.comment, "north");

  const FloorIDEntry number(-12);
  EXPECT_EQ(number.key, "-12");
  EXPECT_EQ(number.value, "-12");
  EXPECT_EQ(number.floorId, -12);
}

// Only the first ';' splits, and only when no comment was passed: with "Lobby" given, the value
// keeps its whole text. A trailing ';' is removed and leaves the comment empty.
TEST(FloorIDEntryTest, EmptyCommentIsSplitFromValue) {
  const struct {
    const char *value;
    const char *comment;
    const char *wantValue;
    const char *wantComment;
  } cases[] = {
      {"7;Ground floor", "", "7", "Ground floor"},
      {"7;Ground floor", "Lobby", "7;Ground floor", "Lobby"},
      {"7;a;b", "", "7", "a;b"},
      {"7;", "", "7", ""},
      {"7", "", "7", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    const FloorIDEntry entry("3", c.value, c.comment);
    EXPECT_EQ(entry.value, c.wantValue);
    EXPECT_EQ(entry.comment, c.wantComment);
    EXPECT_EQ(entry.floorId, 3);
  }
}

TEST(FloorIDEntryTest, AddDetailsTakesOnlyWhatTheOtherHas) {
  FloorIDEntry mine("12", "12", "Mine");
  mine.floorLevel = 2;
  mine.hierarchyKey = "b1/f2";

  // A default entry has empty texts, identifier -1 and level 0, which are the values addDetails
  // skips, so nothing may change.
  FloorIDEntry blank;
  mine.addDetails(blank);
  EXPECT_EQ(mine.toString(), "'12'->'12',floorId=12,floorLevel=2,hierarchyKey='b1/f2',comment='Mine'");

  // The empty key would read as identifier 0, so the identifier is set by hand. The level of -1
  // checks that a negative level is taken, since only 0 counts as absent.
  FloorIDEntry other("", "", "");
  other.floorId = 40;
  other.floorLevel = -1;
  other.fingerprintReferenceFile = "f2.csv";
  other.fingerprintReferenceFullPath = "/data/f2.csv";
  other.comment = "Second";
  mine.addDetails(other);
  // The key, value and hierarchy key stay as they were because the other entry has none.
  EXPECT_EQ(mine.toString(), "'12'->'12',floorId=40,floorLevel=-1,fingerprintReferenceFile='f2.csv',"
                             "fingerprintReferenceFullPath='/data/f2.csv',hierarchyKey='b1/f2',"
                             "comment='Second'");
}

TEST(FloorIDEntryTest, UnknownFloorPrintsNoIdentifier) {
  FloorIDEntry entry;
  entry.key = "x";
  // Key and value are printed even when empty, while the other empty texts are left out.
  EXPECT_EQ(entry.toString(), "'x'->'',FLOOR_ID_UNKNOWN,floorLevel=0");
}

std::vector<std::string> texts(const FloorIDMap &map) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < map.size(); ++i) {
    out.push_back(map[i].toString());
  }
  return out;
}

// Starts from a default entry to bypass key parsing, so a key such as "North" can carry identifier
// 7. The value is left empty and prints as ''.
std::unique_ptr<FloorIDEntry> entryWith(const std::string &key, std::int64_t floorId, std::int64_t level,
                                        const std::string &comment) {
  auto entry = std::make_unique<FloorIDEntry>();
  entry->key = key;
  entry->floorId = floorId;
  entry->floorLevel = level;
  entry->comment = comment;
  return entry;
}

TEST(FloorIDMapTest, FindReturnsTheFirstExactMatch) {
  FloorIDMap map;
  map.addFloorIdEntry(" 3", "a", "");
  map.addFloorIdEntry("03", "b", "");
  // The keys " 3" and "03" both read as 3, but this lookup compares the text itself and must find
  // neither.
  EXPECT_EQ(map.findInString("3"), nullptr);
  map.addFloorIdEntry("3", "c", "");
  map.addFloorIdEntry("3", "d", "");
  ASSERT_NE(map.findInString("3"), nullptr);
  EXPECT_EQ(map.findInString("3")->value, "c");
  EXPECT_EQ(map.findInString("03")->value, "b");
  EXPECT_EQ(map.findInString(""), nullptr);

  // " 3", "03" and "3" all read as floor 3; the first one is found.
  const FloorIDMap &constMap = map;
  ASSERT_NE(constMap.findByFloorId(3), nullptr);
  EXPECT_EQ(constMap.findByFloorId(3)->value, "a");
  EXPECT_EQ(constMap.findByFloorId(4), nullptr);
}

TEST(FloorIDMapTest, TextListsEntriesWithPrefix) {
  FloorIDMap map;
  EXPECT_EQ(map.toString("  "), "  FloorIDMap size=0\n");
  FloorIDEntry *added = map.addFloorIdEntry("Level 1", "10;First", "");
  // The returned pointer must be the stored entry, not a copy of it.
  EXPECT_EQ(added, &map[0]);
  map.addFloorIdEntry(std::make_unique<FloorIDEntry>(10));
  EXPECT_EQ(map.toString("> "), "> FloorIDMap size=2\n"
                                "> [0] 'Level 1'->'10',floorId=0,floorLevel=0,comment='First'\n"
                                "> [1] '10'->'10',floorId=10,floorLevel=0\n");
}

TEST(FloorIDMapTest, ScorchRemovesOneEntry) {
  FloorIDMap map;
  for (const char *key : {"1", "2", "3"}) {
    map.addFloorIdEntry(key, key, "");
  }
  map.scorch(1);
  // The entry with key "3" has moved up to index 1.
  EXPECT_EQ(texts(map),
            (std::vector<std::string>{"'1'->'1',floorId=1,floorLevel=0", "'3'->'3',floorId=3,floorLevel=0"}));
  map.scorch(5);
  EXPECT_EQ(map.size(), 2u);
  // A null pointer can only match the overload taking one unique_ptr, and it must not be stored.
  map.addFloorIdEntry(nullptr);
  EXPECT_EQ(map.size(), 2u);
}

TEST(FloorIDMapTest, MergeMatchesByFloorIdOrExactKey) {
  struct Entry {
    const char *key;
    std::int64_t floorId;
    std::int64_t level;
    const char *comment;
  };
  struct Case {
    const char *name;
    std::vector<Entry> existing;
    std::vector<Entry> incoming;
    std::vector<std::string> want;
  };
  // In the third case the incoming identifier 0 overwrites 7, since only -1 counts as absent. In
  // the last case the first entry is appended and the second then matches it by identifier 9,
  // which leaves key "B" but keeps level 1, because the second level is 0.
  const Case cases[] = {
      {"same floorId updates, non-empty texts and non-zero level win",
       {{"12", 12, 3, "Old"}},
       {{"Level 12", 12, 0, "New"}},
       {"'Level 12'->'',floorId=12,floorLevel=3,comment='New'"}},
      {"floorId match ignores the key",
       {{"a", 5, 1, ""}, {"b", 12, 1, ""}},
       {{"a", 12, 4, ""}},
       {"'a'->'',floorId=5,floorLevel=1", "'a'->'',floorId=12,floorLevel=4"}},
      {"floorId 0 matches by exact key",
       {{"North", 7, 1, ""}},
       {{"North", 0, 2, "n"}},
       {"'North'->'',floorId=0,floorLevel=2,comment='n'"}},
      {"floorId 0 with no such key is appended, even beside a floorId 0 entry",
       {{"north", 0, 1, ""}},
       {{"North", 0, 2, ""}},
       {"'north'->'',floorId=0,floorLevel=1", "'North'->'',floorId=0,floorLevel=2"}},
      {"-1 matches -1",
       {{"x", -1, 0, ""}},
       {{"y", -1, 0, "c"}},
       {"'y'->'',FLOOR_ID_UNKNOWN,floorLevel=0,comment='c'"}},
      {"no floorId match is appended",
       {{"12", 12, 0, ""}},
       {{"12", 13, 0, ""}},
       {"'12'->'',floorId=12,floorLevel=0", "'12'->'',floorId=13,floorLevel=0"}},
      {"appended entries are found by later lookups",
       {},
       {{"A", 9, 1, ""}, {"B", 9, 0, "second"}},
       {"'B'->'',floorId=9,floorLevel=1,comment='second'"}},
  };
  const auto fill = [](FloorIDMap &map, const std::vector<Entry> &entries) {
    for (const Entry &e : entries) {
      map.addFloorIdEntry(entryWith(e.key, e.floorId, e.level, e.comment));
    }
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FloorIDMap map;
    fill(map, c.existing);
    FloorIDMap other;
    fill(other, c.incoming);
    // Taken before the merge to prove that the source map is left unchanged.
    const std::string otherBefore = other.toString("");
    map.addFloorIdEntries(other);
    EXPECT_EQ(texts(map), c.want);
    EXPECT_EQ(other.toString(""), otherBefore);
  }
}

TEST(FloorIDMapTest, MergeCopiesEntries) {
  FloorIDMap map;
  FloorIDMap other;
  other.addFloorIdEntry("4", "4", "Four");
  map.addFloorIdEntries(other);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_NE(&map[0], &other[0]);
  // Deleting the source entry would leave a dangling pointer if the merge had shared it instead of
  // copying it.
  other.scorch(0);
  EXPECT_EQ(map[0].comment, "Four");
}

TEST(FloorIDMapTest, MergeIntoItselfChangesNothing) {
  FloorIDMap map;
  map.addFloorIdEntry("1", "1", "One");
  // "Roof" reads as identifier 0 and is matched by key, while "1" is matched by identifier. Each
  // entry finds itself and takes its own details, so the text stays the same and nothing is
  // appended.
  map.addFloorIdEntry("Roof", "R", "");
  const std::string before = map.toString("");
  map.addFloorIdEntries(map);
  EXPECT_EQ(map.toString(""), before);
}

} // namespace
} // namespace algorithm::graph
