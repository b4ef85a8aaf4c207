/*
 * Downloads zip bundles, optionally decrypts them, and unpacks each into a named directory under
 * the caches directory. The public fetches only choose a URL and a directory name; a shared path
 * then downloads, decrypts and installs, and reports through the completion. Installation unpacks
 * into a temporary sibling and swaps it in by renaming, so the existing bundle stays in place
 * until its replacement is fully unpacked. A mutex guards the swap, while downloads and unpacking
 * can overlap.
 */
#include "lxlocation/core/LXBundleManager.h"

#include <array>
#include <random>
#include <system_error>
#include <utility>

#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/core/LXCore.h"
#include "lxlocation/core/LXLogger.h"
#include "lxlocation/foundation/GuardedCall.h"
#include "lxlocation/platform/BundleDecryptor.h"
#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/platform/Platform.h"
#include "lxlocation/platform/PrivateFiles.h"

namespace lxlocation {
namespace fs = std::filesystem;
namespace {

constexpr char kService[] = "LXCore";

// A short stable name for a bundle fetched by URL: FNV-1a of the URL, so no text of the URL becomes a
// path.
std::string nameForURL(const std::string &url) {
  // These are the standard 64-bit FNV offset basis and prime; unsigned overflow wraps, as the hash
  // expects. Changing either would give known URLs new directory names.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : url) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "url-";
  // Takes four bits at a time from the top down, which gives 16 digits with leading zeros kept, so
  // each name is 20 characters long.
  for (int shift = 60; shift >= 0; shift -= 4) {
    name.push_back(kDigits[(hash >> shift) & 0xF]);
  }
  return name;
}

std::string randomSuffix() {
  // Each thread has its own generator, so concurrent installs draw suffixes without a lock.
  static thread_local std::mt19937_64 random(std::random_device{}());
  return std::to_string(random());
}

LXError storageError(const std::string &description) {
  return LXError::withDescription(kLXBundleErrorDomain, LXBundleErrorStorageFailed, description);
}

// The directory holding the bundle files: the unpacked directory, or its one subdirectory when the
// archive packed a folder rather than the files themselves.
fs::path bundleRoot(const fs::path &unpacked) {
  std::error_code error;
  fs::path only;
  int entries = 0;
  for (fs::directory_iterator it(unpacked, error), end; !error && it != end; it.increment(error)) {
    ++entries;
    only = it->path();
  }
  // An archive holding just "campus/" yields that folder, while one with several entries at the
  // top yields the unpacked directory itself. A lone "__MACOSX" folder holds archive metadata and
  // is not taken for the bundle.
  if (entries == 1 && fs::is_directory(only, error) && only.filename() != "__MACOSX") {
    return only;
  }
  return unpacked;
}

} // namespace

LXBundleManager &LXBundleManager::sharedInstance() {
  static LXBundleManager manager;
  return manager;
}

std::string LXBundleManager::buildingBundleURL(std::int64_t buildingId, bool draft) {
  return LXCore::bundleBaseURL() + "/location-provider-bundles/" + (draft ? "draft" : "live") + "/" +
         std::to_string(buildingId) + "/building.bndl";
}

std::string LXBundleManager::campusBundleURL(std::int64_t campusId, bool draft) {
  return LXCore::bundleBaseURL() + "/location-provider-bundles/" + (draft ? "draft" : "live") + "/campus/" +
         std::to_string(campusId) + "/campus.zip";
}

void LXBundleManager::fetchBuildingBundleById(std::int64_t buildingId, bool draft, Completion completion) {
  // The draft suffix keeps both variants of a building side by side: building 7 is stored as
  // "building-7" or "building-7-draft".
  fetch(buildingBundleURL(buildingId, draft), "building-" + std::to_string(buildingId) + (draft ? "-draft" : ""),
        std::nullopt, std::move(completion));
}

void LXBundleManager::fetchCampusBundleById(std::int64_t campusId, bool draft, Completion completion) {
  fetch(campusBundleURL(campusId, draft), "campus-" + std::to_string(campusId) + (draft ? "-draft" : ""),
        std::nullopt, std::move(completion));
}

void LXBundleManager::fetchBundleWithURL(const std::string &url, const std::optional<std::string> &decryptionKey,
                                         Completion completion) {
  // The hash covers the whole URL with its query, so the same file fetched with a different query
  // lands in another directory.
  fetch(url, nameForURL(url), decryptionKey, std::move(completion));
}

void LXBundleManager::fetch(const std::string &url, const std::string &name,
                            const std::optional<std::string> &decryptionKey, Completion completion) {
  if (LXLogger::isEnabled(3)) {
    // Never the key: only whether there is one.
    LXLOG(kService, 3,
          "Fetching bundle " + urlWithoutQuery(url) + (decryptionKey ? " (encrypted)" : " (plain)"), nullptr);
  }
  HttpRequest request;
  request.url = url;
  request.maxResponseBytes = kMaxBundleBytes;
  request.acceptsGzip = false;
  // The callback uses this after fetch has returned, so the manager must outlive its pending
  // requests, as the shared instance does.
  Platform::shared()->http->send(
      std::move(request), [this, url, name, decryptionKey, completion = std::move(completion)](HttpResult result) {
        Value userInfo = Value{{"bundleURL", urlWithoutQuery(url)}, {"encrypted", decryptionKey.has_value()}};
        // Captures userInfo by reference, so a failure after the download also reports the
        // "bundleSize" that is added further down.
        auto fail = [&](const LXError &error) {
          if (LXLogger::isEnabled(0)) {
            LXLOG(kService, 0,
                  "Bundle fetch failed: " + error.domain + " " + std::to_string(error.code) + " " +
                      urlWithoutQuery(url),
                  nullptr);
          }
          if (completion) {
            completion(std::nullopt, userInfo, error);
          }
        };
        if (result.error) {
          return fail(*result.error);
        }
        if (!result.response || result.response->statusCode < 200 || result.response->statusCode >= 300) {
          // Without a response the status passed is 0, which reads "unexpected status (0)".
          return fail(LXAPIManager::errorForStatus(result.response ? result.response->statusCode : 0, url));
        }
        std::string bytes = std::move(result.response->body);
        // Measured before decryption replaces the bytes, so for an encrypted bundle this is the
        // size of the sealed data.
        userInfo["bundleSize"] = bytes.size();
        fs::path root;
        std::optional<LXError> error;
        const bool unpacked = callGuarded("unpacking a bundle", [&] {
          if (decryptionKey) {
            std::string plain;
            // A decryption error leaves the lambda normally and is picked up from the outer
            // variable; install is then not reached.
            if ((error = Platform::shared()->decryptor->decrypt(bytes, *decryptionKey, plain))) {
              return;
            }
            bytes = std::move(plain);
          }
          error = install(bytes, name, root);
        });
        // Covers an exception, as opposed to an error that was returned, so the completion still
        // hears of the failure.
        if (!unpacked) {
          error = storageError("The bundle could not be unpacked.");
        }
        if (error) {
          return fail(*error);
        }
        if (completion) {
          completion(root.string(), userInfo, std::nullopt);
        }
      });
}

std::optional<LXError> LXBundleManager::install(const std::string &bytes, const std::string &name, fs::path &root) {
  const auto platform = Platform::shared();
  const fs::path bundles = platform->paths->cachesDirectory() / "lxlocation" / "bundles";
  const fs::path target = bundles / name;
  // A sibling of the target lets the swap be a plain rename, and the random suffix keeps two
  // fetches of the same bundle from unpacking into one directory.
  const fs::path fresh = bundles / (".new-" + name + "-" + randomSuffix());
  if (const auto cause = createPrivateDirectories(bundles)) {
    return storageError("The bundle directory could not be created: " + cause.message());
  }
  std::error_code error;
  // Unpacked beside the old bundle, then swapped in: a failed fetch leaves the previous bundle alone.
  if (auto refused = platform->archive->unzip(bytes, fresh)) {
    return refused;
  }
  // Taken only after unpacking, so a large archive does not hold up other installs.
  std::lock_guard lock(installMutex_);
  const fs::path old = bundles / (".old-" + name + "-" + randomSuffix());
  const bool hadOld = fs::exists(target, error);
  // The old directory is moved aside first because a rename cannot replace a directory that still
  // has files in it.
  if (hadOld) {
    fs::rename(target, old, error);
  }
  // Skipped if the existence check or the first rename failed; the old bundle is then still at the
  // target.
  if (!error) {
    fs::rename(fresh, target, error);
  }
  if (error) {
    fs::remove_all(fresh, error);
    // Reached when the old bundle was moved away but the new one did not arrive: the old one goes
    // back under its name.
    if (hadOld && !fs::exists(target)) {
      fs::rename(old, target, error);
    }
    return storageError("The bundle could not be put in place.");
  }
  if (hadOld) {
    fs::remove_all(old, error);
  }
  // Worked out after the swap, because a path found inside the temporary directory would no longer
  // exist.
  root = bundleRoot(target);
  return std::nullopt;
}

} // namespace lxlocation
