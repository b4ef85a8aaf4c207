// wren-sim: writes a simulated venue and walks through it as engine logs with their ground truth.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "SimOptions.h"
#include "Simulator.h"

int main(int argc, char **argv) {
  using namespace algorithm::sim;
  SimOptions options;
  try {
    options = parseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception &error) {
    std::cerr << "wren-sim: " << error.what() << "\n" << simUsage();
    return 2;
  }
  if (options.help) {
    std::cout << simUsage();
    return 0;
  }
  try {
    for (const WrittenFile &file : runSimulation(options)) {
      std::cout << file.path.string() << "\t" << file.bytes << "\n";
    }
  } catch (const std::exception &error) {
    std::cerr << "wren-sim: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
