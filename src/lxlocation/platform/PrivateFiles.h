#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace lxlocation {

// What the SDK writes under the user's directories holds keys and recorded sessions, so only the user
// may read it: directories it creates get mode 0700, files 0600, whatever the umask.

// Creates `directory` and every missing parent with mode 0700; directories that exist stay as they are.
// The error is the system's own (no space, read-only file system, a file in the way...).
std::error_code createPrivateDirectories(const std::filesystem::path &directory);

// Creates or replaces the file with the bytes, mode 0600. The error is the system's own; a regular
// file that could not be written whole is removed.
std::error_code writePrivateFile(const std::filesystem::path &path, std::string_view bytes);

} // namespace lxlocation
