/*
 * Exercises bundle fetching end to end against a loopback HTTP server, with files written below a
 * test platform's directory. The fixture points the bundle base URL at that server, and its
 * helpers turn the asynchronous completion into a blocking call that returns everything it was
 * given. Tests first register the bytes to serve, then fetch and inspect the directory, user info
 * or error. Several fetch the same URL twice, which targets the same directory, to check that a
 * refused bundle leaves the earlier one intact.
 */
#include "lxlocation/core/LXBundleManager.h"

#include <future>

#include <gtest/gtest.h>

#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/core/LXCore.h"
#include "lxlocation/platform/Archive.h"
#include "lxlocation/platform/BundleDecryptor.h"
#include "lxlocation/platform/desktop/AtomicFile.h"
#include "lxlocation/testing/BundleBuilder.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/LoopbackServer.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;
using testing::BundleBuilder;
using testing::LoopbackServer;

constexpr char kKey[] = "8f1c0a4e2b7d69358f1c0a4e2b7d69358f1c0a4e2b7d69358f1c0a4e2b7d6935";
// Well formed like the key above, so it gets as far as decryption and fails there; a malformed key
// gives a different error code.
constexpr char kWrongKey[] = "0000000000000000000000000000000000000000000000000000000000000001";

// Holds the three completion arguments as copies, since the references passed to the completion
// need not outlive the call.
struct Fetched {
  std::optional<std::string> path;
  Value userInfo;
  std::optional<LXError> error;
};

class LXBundleManagerTest : public ::testing::Test {
protected:
  // Members are built before this body runs, so the server already has its address when it becomes
  // the bundle base.
  LXBundleManagerTest() {
    platform.useRealHttp();
    LXCore::setBundleBaseURL(server.baseURL());
  }
  // The base URL and environment are process-wide, so they are reset here to keep one test's
  // settings out of the next.
  ~LXBundleManagerTest() override { LXCore::reset(); }

  static LXBundleManager::Completion into(std::promise<Fetched> &done) {
    // Holds the promise by reference, which works because each helper blocks on the future before
    // its promise goes out of scope. A second completion call would throw from set_value, so a
    // promise serves one fetch.
    return [&done](const std::optional<std::string> &path, const Value &userInfo,
                   const std::optional<LXError> &error) {
      done.set_value({path, userInfo, error});
    };
  }
  Fetched building(std::int64_t id, bool draft) {
    std::promise<Fetched> done;
    LXBundleManager::sharedInstance().fetchBuildingBundleById(id, draft, into(done));
    return done.get_future().get();
  }
  Fetched campus(std::int64_t id) {
    std::promise<Fetched> done;
    LXBundleManager::sharedInstance().fetchCampusBundleById(id, false, into(done));
    return done.get_future().get();
  }
  Fetched byURL(const std::string &url, const std::optional<std::string> &key) {
    std::promise<Fetched> done;
    LXBundleManager::sharedInstance().fetchBundleWithURL(url, key, into(done));
    return done.get_future().get();
  }
  void serve(const std::string &path, std::string bytes) {
    // Serving a path again changes what the next fetch of it receives; the tests that replace a
    // bundle depend on this.
    server.route("GET", path, [bytes = std::move(bytes)](const LoopbackServer::Request &) {
      return LoopbackServer::Response{200, bytes, "application/octet-stream"};
    });
  }
  static std::string read(const std::string &directory, const std::string &file) {
    // The placeholder makes a missing file show up as a readable mismatch in the comparison.
    return desktop::readFile(fs::path(directory) / file).value_or("<missing>");
  }

  // Declared before the server, so it is destroyed after it.
  testing::TestPlatform platform;
  LoopbackServer server;
  // Four files at the top level, so the unpacked directory itself is the bundle root; a single
  // packed folder would be descended into.
  const std::string bundle = BundleBuilder::zip({{"building.json", R"({"name":"HQ"})"},
                                                 {"hardware.json", "{}"},
                                                 {"points.json", "[]"},
                                                 {"segments.json", "[]"}});
};

TEST_F(LXBundleManagerTest, FetchesABuildingBundleIntoItsOwnDirectory) {
  serve("/location-provider-bundles/live/1234/building.bndl", bundle);
  const auto got = building(1234, false);
  ASSERT_FALSE(got.error) << got.error->localizedDescription();
  ASSERT_TRUE(got.path);
  // Compares the full path, which pins both the cache layout and the name derived from the
  // building id.
  EXPECT_EQ(fs::path(*got.path), platform.files.path() / "cache/lxlocation/bundles/building-1234");
  EXPECT_EQ(read(*got.path, "building.json"), R"({"name":"HQ"})");
  EXPECT_EQ(read(*got.path, "segments.json"), "[]");
  // The bundle is served unencrypted, so the size received equals the size of the zip.
  EXPECT_EQ(got.userInfo["bundleSize"], bundle.size());
  EXPECT_EQ(got.userInfo["encrypted"], false);
}

TEST_F(LXBundleManagerTest, DraftAndCampusBundlesComeFromTheirOwnPaths) {
  serve("/location-provider-bundles/draft/7/building.bndl", bundle);
  // A campus archive that packs a folder: the answer is the folder holding the files.
  serve("/location-provider-bundles/live/campus/42/campus.zip",
        BundleBuilder::zip({{"campus/", ""}, {"campus/building.json", R"({"name":"Campus"})"}}));
  const auto draft = building(7, true);
  ASSERT_FALSE(draft.error);
  // The draft flag has to show in the directory name as well as in the URL, or a draft would
  // overwrite the live bundle with the same id.
  EXPECT_EQ(fs::path(*draft.path).filename(), "building-7-draft");
  const auto site = campus(42);
  ASSERT_FALSE(site.error);
  EXPECT_EQ(read(*site.path, "building.json"), R"({"name":"Campus"})");
  // The returned path is the packed "campus" folder, so the directory named after the id is its
  // parent.
  EXPECT_EQ(fs::path(*site.path).parent_path().filename(), "campus-42");
}

TEST_F(LXBundleManagerTest, FetchesByURLPlainAndEncrypted) {
  serve("/plain.zip", bundle);
  serve("/sealed.bndl", BundleBuilder::seal(bundle, kKey));
  const auto plain = byURL(server.baseURL() + "/plain.zip", std::nullopt);
  ASSERT_FALSE(plain.error);
  EXPECT_EQ(read(*plain.path, "building.json"), R"({"name":"HQ"})");
  // The token in the query takes part in the request but must be gone from the reported
  // "bundleURL", which is checked below.
  const auto sealed = byURL(server.baseURL() + "/sealed.bndl?token=t", std::string(kKey));
  ASSERT_FALSE(sealed.error) << sealed.error->localizedDescription();
  EXPECT_EQ(read(*sealed.path, "building.json"), R"({"name":"HQ"})");
  EXPECT_EQ(sealed.userInfo["encrypted"], true);
  EXPECT_EQ(sealed.userInfo["bundleURL"], server.baseURL() + "/sealed.bndl");
  // Names come from a hash of the URL, so the same content from two URLs is kept in two
  // directories.
  EXPECT_NE(*plain.path, *sealed.path);
}

TEST_F(LXBundleManagerTest, RefusedBundlesGiveAnErrorAndLeaveThePreviousBundleWhole) {
  const std::string sealed = BundleBuilder::seal(bundle, kKey);
  serve("/b.bndl", sealed);
  // Installs a good bundle first; every case below must leave its files readable.
  const auto first = byURL(server.baseURL() + "/b.bndl", std::string(kKey));
  ASSERT_FALSE(first.error);

  struct Case {
    const char *what;
    std::string served;
    std::string key;
    std::string domain;
    std::int64_t code;
  };
  // The cases fail at successive stages: the key's form, decryption, then the archive. The last
  // two are sealed with the right key so that decryption succeeds and the archive step does the
  // refusing.
  const Case cases[] = {
      {"wrong key", sealed, kWrongKey, kLXBundleErrorDomain, LXBundleErrorDecryptionFailed},
      {"cut file", sealed.substr(0, sealed.size() / 2), kKey, kLXBundleErrorDomain,
       LXBundleErrorDecryptionFailed},
      {"key of another form", sealed, "not-a-key", kLXBundleErrorDomain, LXBundleErrorInvalidKey},
      {"unsafe archive", BundleBuilder::seal(BundleBuilder::zip({{"../escape.json", "{}"}}), kKey), kKey,
       kLXArchiveErrorDomain, LXArchiveErrorUnsafeEntry},
      {"not an archive", BundleBuilder::seal("plain text", kKey), kKey, kLXArchiveErrorDomain,
       LXArchiveErrorUnreadable},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    serve("/b.bndl", c.served);
    // The URL is the same as for the first bundle, so a successful install would replace that very
    // directory.
    const auto got = byURL(server.baseURL() + "/b.bndl", c.key);
    ASSERT_TRUE(got.error);
    EXPECT_FALSE(got.path);
    EXPECT_EQ(got.error->domain, c.domain);
    EXPECT_EQ(got.error->code, c.code);
    EXPECT_EQ(read(*first.path, "building.json"), R"({"name":"HQ"})");
  }
  // The entry climbs one level out of its unpacking directory, which would put it among the
  // bundles; the level above that is checked too.
  EXPECT_FALSE(fs::exists(platform.files.path() / "cache/lxlocation/escape.json"));
  EXPECT_FALSE(fs::exists(platform.files.path() / "cache/lxlocation/bundles/escape.json"));
}

TEST_F(LXBundleManagerTest, AContentEncodedBundleIsRefusedUndecodedAndThePreviousBundleStays) {
  serve("/b.zip", bundle);
  const auto first = byURL(server.baseURL() + "/b.zip", std::nullopt);
  ASSERT_FALSE(first.error);
  // A bundle is a zip already: no encoding is asked for, and one that comes anyway is not decoded.
  const auto bomb = LoopbackServer::gzipBomb(std::size_t{1} << 20);
  // Replaces the route, so the second fetch of the same URL gets a gzip-encoded response in place
  // of the plain zip.
  server.route("GET", "/b.zip", [bomb](const LoopbackServer::Request &) { return bomb; });
  const auto got = byURL(server.baseURL() + "/b.zip", std::nullopt);
  ASSERT_TRUE(got.error);
  EXPECT_FALSE(got.path);
  EXPECT_EQ(got.error->domain, kLXURLErrorDomain);
  EXPECT_EQ(got.error->code, LXURLErrorCannotDecodeContentData);
  EXPECT_EQ(read(*first.path, "building.json"), R"({"name":"HQ"})");
  // Looks at the most recent request, which is the refused one, to confirm that it asked for no
  // encoding.
  EXPECT_EQ(server.requests().back().headers.count("Accept-Encoding"), 0u);
}

TEST_F(LXBundleManagerTest, AMissingBundleIsAnErrorWithTheHttpStatus) {
  // Nothing is served for this id, so the server's 404 must come through as the error code.
  const auto got = building(99, false);
  ASSERT_TRUE(got.error);
  EXPECT_EQ(got.error->domain, kLXAPIErrorDomain);
  EXPECT_EQ(got.error->code, 404);
}

TEST_F(LXBundleManagerTest, TheBundleURLsFollowTheEnvironmentByDefault) {
  // Drops the fixture's loopback address so that the default, which depends on the environment,
  // applies. Only URLs are built here; nothing is fetched.
  LXCore::setBundleBaseURL(std::nullopt);
  EXPECT_EQ(LXBundleManager::buildingBundleURL(5, false),
            "https://location-bundles.vantrel.com/location-provider-bundles/live/5/building.bndl");
  // 2 selects development and 1, further down, stage; the host suffix must follow each change at
  // once.
  LXCore::setEnvironment(2);
  EXPECT_EQ(LXBundleManager::campusBundleURL(6, true),
            "https://location-bundles-dev.vantrel.com/location-provider-bundles/draft/campus/6/campus.zip");
  LXCore::setEnvironment(1);
  EXPECT_EQ(LXCore::bundleBaseURL(), "https://location-bundles-stage.vantrel.com");
}

TEST_F(LXBundleManagerTest, NeitherTheKeyNorTheBundleReachesTheLog) {
  const testing::LogCapture log;
  serve("/s.bndl", BundleBuilder::seal(bundle, kKey));
  ASSERT_FALSE(byURL(server.baseURL() + "/s.bndl", std::string(kKey)).error);
  // The failing fetch matters as well, because it also writes an error line, and that line must
  // not carry the key.
  ASSERT_TRUE(byURL(server.baseURL() + "/s.bndl", std::string(kWrongKey)).error);
  const std::string text = log.all();
  EXPECT_NE(text.find("Fetching bundle"), std::string::npos); // the log was read
  EXPECT_EQ(text.find(kKey), std::string::npos);
  EXPECT_EQ(text.find(kWrongKey), std::string::npos);
  // "HQ" is the building name inside the bundle, so finding it would mean that unpacked content
  // was logged.
  EXPECT_EQ(text.find("HQ"), std::string::npos);
}

} // namespace
} // namespace lxlocation
