/*
 * Formats walk metrics as an aligned text table and judges pooled metrics against a set of aims.
 * checkAims turns the aims that are set into results with a text, a measured figure and a verdict,
 * and formatAims prints them one per line. The results can also be read directly, without the
 * printed form. Missing measurements get a placeholder in the text instead of a number.
 */
#include "wren-accuracy/AccuracyTable.h"

#include <cmath>
#include <sstream>

#include "wren/helpers/NumberFormat.h"

namespace accuracy {
namespace {

using algorithm::helpers::formatFixed;

// NaN stands for nothing measured and is shown as a dash.
std::string figure(double value, int decimals) {
  return std::isnan(value) ? "-" : formatFixed(value, decimals);
}

std::string firstFixText(const WalkMetrics &walk) {
  return walk.firstFix ? formatFixed(*walk.firstFix, 1) : "none";
}

// Text that is already too wide is left whole, so a long value shifts its row instead of losing
// characters.
std::string padLeft(const std::string &text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(const std::string &text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The widths here must match those of the heading in formatTable, or the columns drift apart.
void writeRow(std::ostringstream &out, const WalkMetrics &walk, std::size_t nameWidth) {
  out << padRight(walk.name, nameWidth) << padLeft(std::to_string(walk.cycles), 8)
      << padLeft(firstFixText(walk), 14) << padLeft(figure(walk.errorPercentile(50), 2), 10)
      << padLeft(figure(walk.errorPercentile(75), 2), 9) << padLeft(figure(walk.errorPercentile(95), 2), 9)
      << padLeft(figure(walk.floorRightPercent(), 1), 15)
      << padLeft(std::to_string(walk.falseFloorChanges), 21) << '\n';
}

} // namespace

// Sets every aim that checkAims looks at, so a check against these gives five results.
Aims Aims::engineAims() {
  Aims aims;
  aims.maxMedian = 2.0;
  aims.maxP95 = 5.0;
  aims.minFloorRight = 99.0;
  aims.maxFirstFix = 10.0;
  aims.maxFalseFloorChanges = 0;
  return aims;
}

std::vector<AimResult> checkAims(const WalkMetrics &pooled, const Aims &aims) {
  // Results keep the order of the checks below, and an unset aim adds none.
  std::vector<AimResult> results;
  // NaN (nothing measured) fails every comparison, so it never counts as met.
  auto add = [&results](std::string text, double measured, int decimals, bool met) {
    results.push_back({std::move(text), figure(measured, decimals), met});
  };
  if (aims.maxMedian) {
    const double median = pooled.errorPercentile(50);
    add("median <= " + formatFixed(*aims.maxMedian, 1) + " m", median, 2, median <= *aims.maxMedian);
  }
  if (aims.maxP95) {
    const double p95 = pooled.errorPercentile(95);
    add("95th percentile <= " + formatFixed(*aims.maxP95, 1) + " m", p95, 2, p95 <= *aims.maxP95);
  }
  if (aims.minFloorRight) {
    const double right = pooled.floorRightPercent();
    add("floor right >= " + formatFixed(*aims.minFloorRight, 1) + " %", right, 1,
        right >= *aims.minFloorRight);
  }
  if (aims.maxFirstFix) {
    // A missing first fix is an empty optional, not NaN, so it bypasses the helper. It is tested
    // before being read, and a walk without a fix reads "none" and fails.
    results.push_back({"first fix within " + formatFixed(*aims.maxFirstFix, 1) + " s on every walk",
                       firstFixText(pooled), pooled.firstFix && *pooled.firstFix <= *aims.maxFirstFix});
  }
  if (aims.maxFalseFloorChanges) {
    // The aim is per walk, so it takes the highest count of a single walk. With two walks of 1 and
    // 2 changes it compares 2, not the total of 3.
    results.push_back(
        {"at most " + std::to_string(*aims.maxFalseFloorChanges) + " false floor changes per walk",
         std::to_string(pooled.mostFalseFloorChanges),
         pooled.mostFalseFloorChanges <= *aims.maxFalseFloorChanges});
  }
  return results;
}

std::string formatTable(const std::vector<WalkMetrics> &walks, const WalkMetrics &pooled) {
  std::size_t nameWidth = std::string("walk").size();
  for (const WalkMetrics &walk : walks) {
    nameWidth = std::max(nameWidth, walk.name.size());
  }
  // The longest name plus two spaces sets the column: "walk-01" beside "pooled" gives 7 + 2 = 9.
  nameWidth = std::max(nameWidth, pooled.name.size()) + 2;
  std::ostringstream out;
  out << padRight("walk", nameWidth) << padLeft("cycles", 8) << padLeft("first fix s", 14)
      << padLeft("median m", 10) << padLeft("p75 m", 9) << padLeft("p95 m", 9) << padLeft("floor right %", 15)
      << padLeft("false floor changes", 21) << '\n';
  for (const WalkMetrics &walk : walks) {
    writeRow(out, walk, nameWidth);
  }
  // For a single walk the pooled row would only repeat its figures.
  if (walks.size() > 1) {
    writeRow(out, pooled, nameWidth);
  }
  return out.str();
}

std::string formatAims(const std::vector<AimResult> &results) {
  std::ostringstream out;
  for (const AimResult &result : results) {
    out << "  " << result.text << ": " << (result.met ? "met" : "NOT met") << " (" << result.measured
        << ")\n";
  }
  return out.str();
}

} // namespace accuracy
