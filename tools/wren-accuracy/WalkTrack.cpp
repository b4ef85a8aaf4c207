/*
 * Converts CSV tables of truth rows and blue dots into structs, for both streams and files.
 * Columns are looked up by name once per table, then each row is read through those indexes. Both
 * kinds of table share the time order check and the position columns; the dots add the engine's
 * confidence fields and a validity flag. A bad value ends the whole read with an exception, so no
 * partial list is returned.
 */
#include "wren-accuracy/WalkTrack.h"

#include <cmath>
#include <stdexcept>

#include "wren-accuracy/CsvTable.h"
#include "wren/graph/IndoorLocation.h"

namespace accuracy {
namespace {

std::int64_t integer(const CsvTable &table, std::size_t row, std::size_t column) {
  const double value = table.number(row, column);
  // NaN fails the first test and infinity the second. The limit lies just under 2^53, up to which
  // a double holds every integer exactly, so the cast loses nothing.
  if (value != std::floor(value) || std::fabs(value) > 9.0e15) {
    throw std::runtime_error(table.where(row) + ": \"" + table.field(row, column) + "\" is not an integer");
  }
  return static_cast<std::int64_t>(value);
}

// The columns both tables share: a time in order, a position and its floor.
struct PlaceColumns {
  explicit PlaceColumns(const CsvTable &table)
      : time(table.column("time")), latitude(table.column("latitude")), longitude(table.column("longitude")),
        floorId(table.column("floorId")) {}

  // The row's time; throws when it is earlier than the previous row's.
  double timeOf(const CsvTable &table, std::size_t row, double previous) const {
    const double value = table.number(row, time);
    // Equal times pass. The first row has no predecessor, so the 0 that callers hand in for it is
    // ignored.
    if (row > 0 && value < previous) {
      throw std::runtime_error(table.where(row) + ": time goes back");
    }
    return value;
  }

  std::size_t time, latitude, longitude, floorId;
};

std::vector<TruthSample> truthFrom(const CsvTable &table) {
  const PlaceColumns columns(table);
  std::vector<TruthSample> samples;
  samples.reserve(table.rowCount());
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    TruthSample sample;
    sample.time = columns.timeOf(table, row, samples.empty() ? 0 : samples.back().time);
    sample.latitude = table.number(row, columns.latitude);
    sample.longitude = table.number(row, columns.longitude);
    sample.floorId = integer(table, row, columns.floorId);
    samples.push_back(sample);
  }
  return samples;
}

std::vector<BlueDot> dotsFrom(const CsvTable &table) {
  const PlaceColumns columns(table);
  const std::size_t floorLevel = table.column("floorLevel");
  const std::size_t factor = table.column("confidenceFactor");
  const std::size_t radius = table.column("confidenceRadius");
  std::vector<BlueDot> dots;
  dots.reserve(table.rowCount());
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    BlueDot dot;
    dot.time = columns.timeOf(table, row, dots.empty() ? 0 : dots.back().time);
    // One filled coordinate is enough to enter, so a half-written position fails on its empty
    // field instead of passing as a lost dot. With both empty, the other columns are not parsed
    // and the dot keeps its defaults.
    if (!table.isEmpty(row, columns.latitude) || !table.isEmpty(row, columns.longitude)) {
      dot.latitude = table.number(row, columns.latitude);
      dot.longitude = table.number(row, columns.longitude);
      dot.floorId = integer(table, row, columns.floorId);
      dot.floorLevel = static_cast<int>(integer(table, row, floorLevel));
      dot.confidenceFactor = table.number(row, factor);
      dot.confidenceRadius = table.number(row, radius);
      algorithm::graph::IndoorLocation location(dot.latitude, dot.longitude);
      location.confidenceFactor = static_cast<float>(dot.confidenceFactor);
      // The engine's own check decides, so a dot can have coordinates and still be invalid, as
      // with (0,0).
      dot.valid = location.isValid();
    }
    // Invalid dots are kept because each row stands for one engine cycle, and a later lost dot
    // must replace the valid one before it.
    dots.push_back(dot);
  }
  return dots;
}

} // namespace

std::vector<TruthSample> readTruth(std::istream &in, const std::string &source) {
  return truthFrom(CsvTable::read(in, source));
}

std::vector<TruthSample> readTruthFile(const std::string &path) {
  return truthFrom(CsvTable::readFile(path));
}

std::vector<BlueDot> readBlueDots(std::istream &in, const std::string &source) {
  return dotsFrom(CsvTable::read(in, source));
}

std::vector<BlueDot> readBlueDotsFile(const std::string &path) { return dotsFrom(CsvTable::readFile(path)); }

} // namespace accuracy
