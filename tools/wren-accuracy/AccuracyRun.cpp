/*
 * Measures each walk's dots against its truth, prints the table and the engine's aims, and turns
 * the command line's limits into an exit status. Each walk is read, measured and, if maps are
 * wanted, drawn before the next one. The metrics are then pooled, and the pooled figures alone
 * decide the status.
 */
#include "wren-accuracy/AccuracyRun.h"

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren-accuracy/AccuracyTable.h"
#include "wren-accuracy/SvgMap.h"
#include "wren-accuracy/VenueGraph.h"
#include "wren-accuracy/WalkMetrics.h"
#include "wren-accuracy/WalkTrack.h"

namespace accuracy {
namespace {

void writeMap(const std::string &path, const WalkFiles &walk, const VenueGraph &venue,
              const std::vector<TruthSample> &truth, const std::vector<BlueDot> &dots) {
  std::ofstream file(path, std::ios::binary);
  writeSvgMap(file, walk.name, venue.graph(), truth, dots);
  // Closing flushes the buffered output, so the check below also sees a write that fails only at
  // that point.
  file.close();
  if (!file) {
    throw std::runtime_error(path + ": cannot be written");
  }
}

} // namespace

int runAccuracy(const CommandLine &line, std::ostream &out, std::ostream &err) {
  std::map<std::string, std::unique_ptr<VenueGraph>> venues; // read once for all its walks
  std::vector<WalkMetrics> walks;
  for (const WalkFiles &walk : line.walks) {
    const std::vector<TruthSample> truth = readTruthFile(walk.truthPath);
    if (truth.empty()) {
      throw std::runtime_error(walk.truthPath + ": no truth rows");
    }
    const std::vector<BlueDot> dots = readBlueDotsFile(walk.dotsPath);
    walks.push_back(measureWalk(walk.name, truth, dots));
    if (!line.svgDirectory.empty()) {
      // Indexing inserts a null pointer for a new directory, which is then filled once. Two walks
      // in the same venue share one graph, and without maps no venue is read.
      auto &venue = venues[walk.venueDirectory];
      if (!venue) {
        venue = std::make_unique<VenueGraph>(walk.venueDirectory);
      }
      writeMap(line.svgDirectory + "/" + walk.name + ".svg", walk, *venue, truth, dots);
    }
  }
  const WalkMetrics pooled = poolWalks("pooled", walks);
  out << formatTable(walks, pooled) << "(errors against the truth every 0.1 s"
      << (walks.size() > 1 ? "; pooled first fix: the longest; pooled floor changes: the total)\n" : ")\n")
      << "aims:\n"
      << formatAims(checkAims(pooled, Aims::engineAims()));
  if (!line.svgDirectory.empty()) {
    out << "maps: " << line.svgDirectory << "/<walk>.svg\n";
  }

  // Missing an engine aim only shows in the table's footer; these limits decide the status. Aims
  // left unset are skipped by checkAims.
  Aims limits;
  limits.maxMedian = line.maxMedian;
  limits.minFloorRight = line.minFloorRight;
  int status = 0;
  for (const AimResult &result : checkAims(pooled, limits)) {
    if (!result.met) {
      // The loop goes on after a miss, so every missed limit is named.
      err << "wren-accuracy: accuracy regression: " << result.text << " missed (" << result.measured << ")\n";
      status = EXIT_LIMIT_MISSED;
    }
  }
  return status;
}

} // namespace accuracy
