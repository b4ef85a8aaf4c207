// wren-replay: replays an engine log on a venue directory and writes the blue dot of every engine
// cycle as CSV.

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "wren-replay/ReplayOptions.h"
#include "wren-replay/ReplaySession.h"
#include "wren/helpers/DiagnosticSink.h"

int main(int argc, char **argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  wrenreplay::ReplayOptions options;
  try {
    options = wrenreplay::parseReplayOptions(arguments);
  } catch (const std::exception &error) {
    std::cerr << "wren-replay: " << error.what() << '\n' << wrenreplay::kUsage << '\n';
    return 2;
  }

  // The engine's own diagnostic text would mix with the CSV.
  algorithm::helpers::setDiagnosticStream(nullptr);
  try {
    wrenreplay::ReplaySession session(options, std::cerr);
    // Opened only once the input is good, so bad input leaves an existing file alone.
    std::ofstream file;
    if (options.outPath) {
      file.open(*options.outPath, std::ios::binary | std::ios::trunc);
      if (!file) {
        std::cerr << "wren-replay: cannot write " << *options.outPath << '\n';
        return 1;
      }
    }
    std::ostream &csv = options.outPath ? static_cast<std::ostream &>(file) : std::cout;
    session.play(csv);
    csv.flush();
    if (!csv) {
      std::cerr << "wren-replay: writing the CSV failed\n";
      return 1;
    }
  } catch (const std::exception &error) {
    std::cerr << "wren-replay: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
