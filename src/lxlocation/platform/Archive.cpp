#include "lxlocation/platform/Archive.h"

namespace lxlocation {

bool isSafeArchiveEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    const auto slash = name.find('/', start);
    const auto part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // A trailing slash marks a directory and leaves an empty last part; an empty part elsewhere ("a//b")
    // is harmless.
    if (part == "." || part == "..") {
      return false;
    }
    if (slash == std::string_view::npos) {
      break;
    }
    start = slash + 1;
  }
  return true;
}

} // namespace lxlocation
