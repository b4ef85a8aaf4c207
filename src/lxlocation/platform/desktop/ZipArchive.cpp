/*
 * Unpacks zip data into a new directory and packs a directory into a zip file, using libzip. Both
 * directions build the result aside and rename it into place, so a failure leaves no half-made
 * result under the final name. Unpacking checks names, entry count and declared sizes first, then
 * counts the real bytes while writing. Small owner structs release libzip handles and descriptors
 * on each early return; where libzip takes over a source, the code stops freeing it.
 */
#include "lxlocation/platform/desktop/ZipArchive.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include "lxlocation/platform/PrivateFiles.h"
#include "lxlocation/platform/desktop/AtomicFile.h"

namespace lxlocation::desktop {
namespace fs = std::filesystem;
namespace {

LXError archiveError(std::int64_t code, const std::string &description) {
  return LXError::withDescription(kLXArchiveErrorDomain, code, description);
}

// A sibling of `path` that nothing else uses, for work that is renamed into place when complete.
fs::path scratchSibling(const fs::path &path) {
  // One generator per thread, so drawing a number needs no lock.
  static thread_local std::mt19937_64 random(std::random_device{}());
  // Staying in the same directory keeps the scratch on the same file system, which a rename needs.
  return path.parent_path() / (".partial-" + path.filename().string() + "-" + std::to_string(random()));
}

// Closes an archive without writing changes. After a successful `zip_close` the pointer must be
// cleared, as the archive is freed by then.
struct ZipHandle {
  zip_t *archive = nullptr;
  ~ZipHandle() {
    if (archive != nullptr) {
      zip_discard(archive);
    }
  }
};

// An unpacked file, private to the user, written as it is read.
struct OutputFile {
  int descriptor = -1;
  // An existing symbolic link at the last path component makes the open fail instead of being
  // followed. The descriptor is then -1, which the caller must check.
  explicit OutputFile(const fs::path &path)
      : descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600)) {}
  ~OutputFile() { close(); }
  // Can be called ahead of the destructor to learn whether closing failed, since a write error may
  // show up only then. The descriptor is reset so that a second call does nothing and returns
  // true.
  bool close() {
    const bool closed = descriptor < 0 || ::close(descriptor) == 0;
    descriptor = -1;
    return closed;
  }
};

// Holds one reference to a source; freeing gives up that reference, and the source lives on while
// others remain.
struct ZipSource {
  zip_source_t *source = nullptr;
  ~ZipSource() {
    if (source != nullptr) {
      zip_source_free(source);
    }
  }
};

// The bytes an in-memory archive was written into.
std::optional<std::string> contentOf(zip_source_t *source) {
  if (zip_source_open(source) != 0) {
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, 64 * 1024> chunk{};
  zip_int64_t read = 0;
  // Zero ends the data and a negative count is an error. The two are told apart after the loop,
  // once the source has been closed in both cases.
  while ((read = zip_source_read(source, chunk.data(), chunk.size())) > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(read));
  }
  zip_source_close(source);
  if (read < 0) {
    return std::nullopt;
  }
  return bytes;
}

// The files packed into a zip archive in memory (names relative to `directory`), or nothing when one
// cannot be added.
std::optional<std::string> packed(const fs::path &directory, const std::vector<fs::path> &files) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  ZipSource buffer{zip_source_buffer_create(nullptr, 0, 0, &zipError)};
  zip_error_fini(&zipError);
  if (buffer.source == nullptr) {
    return std::nullopt;
  }
  zip_source_keep(buffer.source); // the archive's close would free it otherwise
  ZipHandle handle{zip_open_from_source(buffer.source, ZIP_TRUNCATE, nullptr)};
  if (handle.archive == nullptr) {
    return std::nullopt;
  }
  for (const auto &file : files) {
    std::error_code error;
    // Just names the file, from offset 0 to its end (-1). The bytes are read during `zip_close`,
    // so a file that vanishes before then makes the close fail.
    zip_source_t *source = zip_source_file(handle.archive, file.c_str(), 0, -1);
    const std::string name = fs::relative(file, directory, error).generic_string();
    // Once added, the source belongs to the archive. If adding fails it is still ours and must be
    // freed here.
    if (source == nullptr || error ||
        zip_file_add(handle.archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (source != nullptr) {
        zip_source_free(source);
      }
      return std::nullopt;
    }
  }
  // This is where the archive is really written into the buffer. On failure the archive stays
  // open, and `handle` discards it.
  if (zip_close(handle.archive) != 0) {
    return std::nullopt;
  }
  handle.archive = nullptr;
  return contentOf(buffer.source);
}

// An archive of no entries: its end record alone (libzip writes nothing for it).
std::string emptyArchive() { return std::string("PK\x05\x06", 4) + std::string(18, '\0'); }

// Entries are closed at the end of each loop pass, before the archive they were opened from.
struct ZipFile {
  zip_file_t *file = nullptr;
  ~ZipFile() {
    if (file != nullptr) {
      zip_fclose(file);
    }
  }
};

// Makes two passes: one over the directory of the archive, which writes nothing, and one that
// unpacks. On an error it leaves what it has written so far; the caller removes the whole target.
std::optional<LXError> unpackInto(zip_t *archive, const fs::path &target, const Archive::Limits &limits) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) {
    return archiveError(LXArchiveErrorUnreadable, "The archive could not be read.");
  }
  if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
    return archiveError(LXArchiveErrorTooManyEntries, "The archive holds too many entries.");
  }
  // Check every name and the declared sizes before writing anything.
  std::uint64_t declared = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_NAME) == 0) {
      return archiveError(LXArchiveErrorUnreadable, "An archive entry could not be read.");
    }
    if (!isSafeArchiveEntryName(stat.name)) {
      return archiveError(LXArchiveErrorUnsafeEntry, "The archive holds an entry outside its directory.");
    }
    // A size may be missing, and a declared size is just a claim, so this is an early refusal and
    // the count in the second pass is the one that binds.
    if ((stat.valid & ZIP_STAT_SIZE) != 0) {
      declared += stat.size;
      if (declared > limits.maxUnpackedBytes) {
        return archiveError(LXArchiveErrorTooLarge, "The archive unpacks to more than allowed.");
      }
    }
  }
  std::uint64_t written = 0;
  std::array<char, 64 * 1024> buffer{};
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    const fs::path path = target / fs::path(name);
    // An entry ending in "/" is a directory: "a/b/" makes a/b, while "a/b.txt" makes a. Parents
    // are made for each file because an archive need not list its directories. The call returns an
    // error code, so true means failure.
    if (createPrivateDirectories(name.back() == '/' ? path : path.parent_path())) {
      return archiveError(LXArchiveErrorWriteFailed, "An archive directory could not be created.");
    }
    if (name.back() == '/') {
      continue;
    }
    ZipFile entry{zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)};
    if (entry.file == nullptr) {
      return archiveError(LXArchiveErrorUnreadable, "An archive entry could not be opened.");
    }
    OutputFile out(path);
    if (out.descriptor < 0) {
      return archiveError(LXArchiveErrorWriteFailed, "An archive file could not be written.");
    }
    while (true) {
      // Reading on until zero also lets libzip compare the entry's checksum at its end, so damage
      // is reported as a failed read.
      const zip_int64_t read = zip_fread(entry.file, buffer.data(), buffer.size());
      if (read < 0) {
        return archiveError(LXArchiveErrorUnreadable, "An archive entry is damaged.");
      }
      if (read == 0) {
        break;
      }
      // Counted over all entries together and before the write. With a limit of 100,000 bytes,
      // full chunks bring the total to 65,536 and then 131,072, so the second chunk is refused
      // unwritten.
      written += static_cast<std::uint64_t>(read);
      if (written > limits.maxUnpackedBytes) {
        return archiveError(LXArchiveErrorTooLarge, "The archive unpacks to more than allowed.");
      }
      if (!writeAll(out.descriptor, std::string_view(buffer.data(), static_cast<std::size_t>(read)))) {
        return archiveError(LXArchiveErrorWriteFailed, "An archive file could not be written.");
      }
    }
    // Closed explicitly, because the destructor would drop an error.
    if (!out.close()) {
      return archiveError(LXArchiveErrorWriteFailed, "An archive file could not be written.");
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<LXError> ZipArchive::unzip(std::string_view data, const fs::path &destination) {
  std::error_code error;
  // Checked up front, since a rename would quietly replace an existing empty directory.
  if (fs::exists(destination, error)) {
    return archiveError(LXArchiveErrorWriteFailed, "The unpacking destination exists already.");
  }
  if (data.empty()) {
    // libzip would take no bytes for an empty archive; a download that brought nothing is no bundle.
    return archiveError(LXArchiveErrorUnreadable, "The archive is empty.");
  }
  zip_error_t zipError;
  zip_error_init(&zipError);
  // libzip neither copies nor frees these bytes (the 0), so `data` must stay valid while the
  // archive is open, which it does until this function returns.
  zip_source_t *source = zip_source_buffer_create(data.data(), data.size(), 0, &zipError);
  if (source == nullptr) {
    zip_error_fini(&zipError);
    return archiveError(LXArchiveErrorUnreadable, "The archive could not be read.");
  }
  // Also checks the archive's records against each other. On success the archive owns the source;
  // on failure it does not, hence the free below.
  ZipHandle handle{zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError)};
  zip_error_fini(&zipError);
  if (handle.archive == nullptr) {
    zip_source_free(source);
    return archiveError(LXArchiveErrorUnreadable, "The data is not a readable zip archive.");
  }
  const fs::path scratch = scratchSibling(destination);
  if (createPrivateDirectories(scratch)) { // and the destination's parent, the scratch's too
    return archiveError(LXArchiveErrorWriteFailed, "The unpacking directory could not be created.");
  }
  auto refused = unpackInto(handle.archive, scratch, limits_);
  if (!refused) {
    fs::rename(scratch, destination, error);
    if (error) {
      refused = archiveError(LXArchiveErrorWriteFailed, "The unpacked directory could not be put in place.");
    }
  }
  // Covers a failed unpacking and a failed rename alike. An error from the removal itself is
  // ignored, so the caller gets the first cause.
  if (refused) {
    fs::remove_all(scratch, error);
  }
  return refused;
}

std::optional<LXError> ZipArchive::zipDirectory(const fs::path &directory, const fs::path &archivePath) {
  std::error_code error;
  std::vector<fs::path> files;
  // `error` is tested before the iterator, as a failed step also turns it into the end iterator
  // and would otherwise pass for a complete listing.
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::error_code other;
    // Skips the archive itself, which may lie in the directory from an earlier run. If it does not
    // exist yet, the comparison is false and the file is taken. Directories are not recorded, so
    // an empty one leaves no trace in the archive.
    if (it->is_regular_file(other) && !fs::equivalent(it->path(), archivePath, other)) {
      files.push_back(it->path());
    }
  }
  if (error) {
    return archiveError(LXArchiveErrorWriteFailed, "The directory could not be read.");
  }
  // Directory iteration has no fixed order; sorting gives the same files the same entry order each
  // time.
  std::sort(files.begin(), files.end());
  // Packed in memory and written by atomic rename, so the archive appears whole or not at all, and
  // private to the user from its first byte.
  const auto bytes = files.empty() ? std::optional<std::string>(emptyArchive()) : packed(directory, files);
  if (!bytes) {
    return archiveError(LXArchiveErrorWriteFailed, "A file could not be added to the archive.");
  }
  std::error_code cause;
  if (!writeFileAtomically(archivePath, *bytes, {}, &cause)) {
    return archiveError(LXArchiveErrorWriteFailed, "The archive could not be written: " + cause.message());
  }
  return std::nullopt;
}

} // namespace lxlocation::desktop
