// The user-defaults and cache stores opening a file of any content. Whatever the file held, the store
// opens; what it read (an object's entries, or nothing) survives a write and a reopening unchanged.
#include <filesystem>

#include "FuzzInput.h"
#include "lxlocation/foundation/Value.h"
#include "lxlocation/platform/desktop/AtomicFile.h"
#include "lxlocation/platform/desktop/JsonFileStore.h"
#include "lxlocation/testing/TemporaryDirectory.h"

namespace {

using wrenfuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  namespace fs = std::filesystem;
  using lxlocation::Value;
  using lxlocation::desktop::FileKeyValueStore;
  static const lxlocation::testing::TemporaryDirectory config;
  const std::string content = wrenfuzz::text(data, size);
  const fs::path file = config.path() / "lxlocation" / "app.json";
  fs::remove_all(file.parent_path());
  require(lxlocation::desktop::writeFileAtomically(file, content));

  Value expected = Value::object();
  if (auto parsed = lxlocation::parseJson(content); parsed && parsed->is_object()) {
    expected = std::move(*parsed);
  }
  FileKeyValueStore(config.path(), "app").setValue(Value("written"), "fuzz.probe");
  const FileKeyValueStore reopened(config.path(), "app");
  require(reopened.valueForKey("fuzz.probe") == Value("written"));
  for (const auto &[key, value] : expected.items()) {
    if (key != "fuzz.probe") {
      require(reopened.valueForKey(key) == value);
    }
  }
  return 0;
}
