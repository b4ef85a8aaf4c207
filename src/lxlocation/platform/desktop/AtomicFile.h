#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace lxlocation::desktop {

// Replaces a file whole: the bytes go to a fresh file beside it, are flushed to disk, and the fresh file
// is renamed over the old one, so a crash at any moment leaves either the old or the new content.
// The file is private to the user (0600), as are the directories created for it (0700).
// `beforeRename` (a test seam) runs between the write and the rename. False when it could not be written,
// with the system's cause in `failure`.
bool writeFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                         const std::function<void()> &beforeRename = {}, std::error_code *failure = nullptr);

// Removes the temporary files that writers of `path` left when they died before their rename. The
// directory is shared by every process of the user: a file whose writer still runs is kept.
void removeStaleTemporaryFiles(const std::filesystem::path &path);

// Writes every byte to an open file, going on after interruptions; false, with errno set, when the
// system refuses.
bool writeAll(int descriptor, std::string_view bytes);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path &path);

} // namespace lxlocation::desktop
