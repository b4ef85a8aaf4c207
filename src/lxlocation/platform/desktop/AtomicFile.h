#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lxlocation::desktop {

// Replaces a file whole: the bytes go to a fresh file beside it, are flushed to disk, and the fresh file
// is renamed over the old one, so a crash at any moment leaves either the old or the new content.
// `beforeRename` (a test seam) runs between the write and the rename. False when it could not be written.
bool writeFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                         const std::function<void()> &beforeRename = {});

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path &path);

} // namespace lxlocation::desktop
