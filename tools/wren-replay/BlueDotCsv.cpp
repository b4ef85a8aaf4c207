/*
 * Formats one blue dot as a CSV row of seven fields, without a line end.
 */
#include "wren-replay/BlueDotCsv.h"

#include "wren/helpers/NumberFormat.h"

namespace wrenreplay {

using algorithm::helpers::formatFixed;
using algorithm::helpers::formatSignificant;

std::string blueDotCsvRow(double time, const algorithm::graph::IndoorLocation &blueDot) {
  std::string row = formatFixed(time, 3);
  if (!blueDot.isValid()) {
    // Six commas after the time leave six empty fields, so the row keeps the same number of
    // columns as a valid one.
    return row + ",,,,,,";
  }
  row += ',' + formatFixed(blueDot.latitude, 9);
  row += ',' + formatFixed(blueDot.longitude, 9);
  row += ',' + std::to_string(blueDot.floorId);
  row += ',' + std::to_string(blueDot.floorLevel);
  row += ',' + formatSignificant(blueDot.confidenceFactor, 6);
  row += ',' + formatSignificant(blueDot.confidenceRadius, 6);
  return row;
}

} // namespace wrenreplay
