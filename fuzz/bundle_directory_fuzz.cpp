// A venue bundle end to end, its files given by name ("--- building.json" ...): fetched, unpacked,
// validated, read as a venue and set up as an engine, as a manager made from a bundle URL does. The
// manager is made, or an error is given, exactly once.
#include <filesystem>
#include <memory>

#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "SdkFuzz.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/platform/Archive.h"

namespace {

using namespace lxlocation;

using wrenfuzz::require;

// Unpacks the named files of the fuzz input in place of a zip archive (the zip reader has its own
// target), so every input is a bundle.
class NamedFilesArchive : public Archive {
public:
  std::optional<LXError> unzip(std::string_view archive, const std::filesystem::path &destination) override {
    wrenfuzz::writeFiles(wrenfuzz::namedFiles(archive), destination);
    return std::nullopt;
  }
  std::optional<LXError> zipDirectory(const std::filesystem::path &, const std::filesystem::path &) override {
    return std::nullopt;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  sdkfuzz::AnsweringPlatform answering(wrenfuzz::text(data, size));
  answering.platform.platform->archive = std::make_shared<NamedFilesArchive>();
  int answers = 0;
  std::shared_ptr<LXManagedLocationManager> made;
  LXManagedLocationManager::createWithBundleURL(
      "https://fuzz.invalid/bundle.bndl",
      [&](std::shared_ptr<LXManagedLocationManager> manager, std::optional<LXError> error) {
        require((manager != nullptr) != error.has_value());
        made = std::move(manager);
        ++answers;
      });
  answering.settle();
  require(answers == 1);
  if (made) {
    // The venue's settings report reads every part of what was loaded.
    made->settingsInformation();
  }
  return 0;
}
