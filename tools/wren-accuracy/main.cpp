// wren-accuracy: the accuracy figures of replayed walks against their truth, and a map per walk.
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren-accuracy/AccuracyRun.h"
#include "wren-accuracy/CommandLine.h"

// Prints the usage when help is the sole argument; otherwise parses the arguments, runs, and
// returns the run's own exit code. Any standard exception ends in EXIT_BAD_INPUT.
int main(int argc, char **argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::cout << accuracy::usage();
    return 0;
  }
  try {
    // std::invalid_argument derives from std::exception, so its handler must come first for the
    // usage text to be printed.
    return accuracy::runAccuracy(accuracy::parseCommandLine(arguments), std::cout, std::cerr);
  } catch (const std::invalid_argument &error) {
    std::cerr << "wren-accuracy: " << error.what() << "\n" << accuracy::usage();
  } catch (const std::exception &error) {
    std::cerr << "wren-accuracy: " << error.what() << "\n";
  }
  return accuracy::EXIT_BAD_INPUT;
}
