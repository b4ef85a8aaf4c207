/*
 * Makes a uniquely named directory when constructed and deletes its tree when destroyed.
 */
#include "lxlocation/testing/TemporaryDirectory.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace lxlocation::testing {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lxlocation-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real name only after it
  // succeeds.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // With an error_code, remove_all reports a file system failure instead of throwing, and an
  // exception leaving a destructor would end the program.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

} // namespace lxlocation::testing
