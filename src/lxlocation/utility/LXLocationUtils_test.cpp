/*
 * Checks the JSON file readers against real files and the background mode lookup against a
 * replaceable platform. The fixture gives each of its tests a scratch directory, and file() writes
 * a document there and answers the path to hand to the readers. Failures are compared by exception
 * name and exact reason, so a change of wording in the readers shows up here. The last test does
 * without the directory and swaps the platform's app information between checks.
 */
#include "lxlocation/utility/LXLocationUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "lxlocation/foundation/LXException.h"
#include "lxlocation/platform/desktop/DesktopAppInfo.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;

// A scratch directory of JSON files, removed after the test.
class LXLocationUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Named after the running test, so tests of this fixture do not share files.
    dir_ =
        fs::temp_directory_path() /
        ("lxlocation-utils-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Leftovers of a run that ended before TearDown would otherwise mix with the new files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string &name, const std::string &contents) {
    const fs::path path = dir_ / name;
    // The stream is a temporary, destroyed at the end of this statement, so the contents are
    // flushed and closed before anyone reads the path. Binary mode keeps the byte count exact,
    // which the length check depends on.
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
  }

  fs::path dir_;
};

// Runs the call and answers the exception's name and reason.
template <typename Call> std::pair<std::string, std::string> thrown(Call call) {
  try {
    call();
  } catch (const LXException &e) {
    // The readers pass only a name and a reason, so the exception must carry no extra information.
    EXPECT_TRUE(e.userInfo().empty());
    return {e.name(), e.reason()};
  }
  // Records the failure but lets the function go on, since a fatal assertion cannot be used in a
  // function that returns a value. The empty pair then fails the caller's comparisons as well.
  ADD_FAILURE() << "no exception";
  return {};
}

TEST_F(LXLocationUtilsTest, ReadsContainersByKeyPath) {
  const std::string path =
      file("building.json", R"({"data": [1, 2], "hardware": {"ios": {"gyroInterval": 0.2}}})");
  EXPECT_EQ(LXLocationUtils::JSONArrayWithFile(path, "data"), Value::parse("[1, 2]"));
  // The dot separates steps: "hardware" is looked up first, then "ios" inside it.
  EXPECT_EQ(LXLocationUtils::JSONDictionaryWithFile(path, "hardware.ios"),
            Value::parse(R"({"gyroInterval": 0.2})"));
  EXPECT_EQ(LXLocationUtils::JSONDictionaryWithFile(path, std::nullopt)["data"], Value::parse("[1, 2]"));
}

TEST_F(LXLocationUtilsTest, WithoutKeyPathTheArrayReaderAnswersNothingAndTheDictionaryReaderTheWhole) {
  const std::string array = file("array.json", "[1, 2, 3]");
  EXPECT_EQ(LXLocationUtils::JSONArrayWithFile(array, std::nullopt), std::nullopt);
  // Without a key path the kind is not checked, so the dictionary reader hands back an array here.
  EXPECT_EQ(LXLocationUtils::JSONDictionaryWithFile(array, std::nullopt), Value::parse("[1, 2, 3]"));
  // The array reader does not even parse the file.
  EXPECT_EQ(LXLocationUtils::JSONArrayWithFile(file("broken.json", "{not json"), std::nullopt), std::nullopt);
}

TEST_F(LXLocationUtilsTest, FailuresRaiseNamedExceptions) {
  // Only the path is built; no file is written there.
  const std::string missing = (dir_ / "missing.json").string();
  // A lone "1" is valid JSON, so it is the length of one byte that gets it rejected.
  const std::string oneByte = file("one.json", "1");
  const std::string empty = file("empty.json", "");
  // Long enough to pass the length check, so it fails only once it is parsed.
  const std::string broken = file("broken.json", "{not json");
  // The kinds are crossed on purpose: the array reader is asked for "data", an object, and the
  // dictionary reader for "list", an array. The path "data.a.b" tries to step into the number 1.
  const std::string data = file("data.json", R"({"data": {"a": 1}, "list": [1]})");
  const std::string noFile = "File not found: " + missing + ".";
  const struct {
    // Each lambda has its own type; std::function lets them share one table. They capture the
    // paths by reference, which works because the calls run while those locals are alive.
    std::function<void()> call;
    std::string name;
    std::string reason;
  } cases[] = {
      {[&] { LXLocationUtils::JSONArrayWithFile(missing, "data"); }, "FileNotFoundException", noFile},
      {[&] { LXLocationUtils::JSONArrayWithFile(missing, std::nullopt); }, "FileNotFoundException", noFile},
      {[&] { LXLocationUtils::JSONDictionaryWithFile(missing, "data"); }, "FileNotFoundException", noFile},
      {[&] { LXLocationUtils::JSONDictionaryWithFile(oneByte, std::nullopt); }, "InvalidDataFormatException",
       "Invalid JSON file: " + oneByte + "."},
      {[&] { LXLocationUtils::JSONArrayWithFile(empty, std::nullopt); }, "InvalidDataFormatException",
       "Invalid JSON file: " + empty + "."},
      {[&] { LXLocationUtils::JSONArrayWithFile(dir_.string(), "data"); }, "InvalidDataFormatException",
       "Invalid JSON file: " + dir_.string() + "."},
      {[&] { LXLocationUtils::JSONArrayWithFile(broken, "data"); }, "InvalidDataFormatException",
       "Invalid data structure for " + broken + ": no key path of data found."},
      {[&] { LXLocationUtils::JSONDictionaryWithFile(broken, std::nullopt); }, "InvalidDataFormatException",
       "Invalid data structure for " + broken + ": no key path of (null) found."},
      {[&] { LXLocationUtils::JSONArrayWithFile(data, "data"); }, "InvalidDataFormatException",
       "Invalid data structure for " + data + ": no key path of data found."},
      {[&] { LXLocationUtils::JSONDictionaryWithFile(data, "list"); }, "InvalidDataFormatException",
       "Invalid data structure for " + data + ": no key path of list found."},
      {[&] { LXLocationUtils::JSONDictionaryWithFile(data, "data.a.b"); }, "InvalidDataFormatException",
       "Invalid data structure for " + data + ": no key path of data.a.b found."},
  };
  for (const auto &c : cases) {
    const auto [name, reason] = thrown(c.call);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(LXLocationUtils, BackgroundModesComeFromTheAppsInformationProperties) {
  testing::TestPlatform platform;
  // Before any app information is installed by the test, no mode is enabled.
  EXPECT_FALSE(LXLocationUtils::isBackgroundModeEnabled("location"));
  // The app information is looked up at each call, so replacing it here changes the next answers.
  platform.platform->app = std::make_shared<desktop::DesktopAppInfo>(
      "com.example.test", Value::parse(R"({"UIBackgroundModes": ["bluetooth-central", "location"]})"));
  EXPECT_TRUE(LXLocationUtils::isBackgroundModeEnabled("location"));
  EXPECT_TRUE(LXLocationUtils::isBackgroundModeEnabled("bluetooth-central"));
  EXPECT_FALSE(LXLocationUtils::isBackgroundModeEnabled("fetch"));
  platform.platform->app = std::make_shared<desktop::DesktopAppInfo>(
      "com.example.test", Value::parse(R"({"UIBackgroundModes": "location"})"));
  // The text equals the mode, but a single string is not a list, so the answer is false.
  EXPECT_FALSE(LXLocationUtils::isBackgroundModeEnabled("location"));
}

} // namespace
} // namespace lxlocation
