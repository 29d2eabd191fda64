// The update service inside the running program: the page reads it through the real bridge while a
// loopback site offers a newer version signed with the test's own key.
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "program_harness.h"
#include "signing.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

constexpr const char* kManifest = "/downloads/latest.json";
constexpr const char* kPackage = "/packages/driftwork_0.2.0_amd64.deb";

// Started before the program and never torn down, like the program itself.
testing::LoopbackServer& site() {
  static auto* server = new testing::LoopbackServer;
  return *server;
}

json invoke(const std::string& command) {
  return page("return await window.driftworkBridge.invoke('" + command + "', {});");
}

TEST(Update, TheCheckRunsBesideTheWindowAndOffersASignedNewerVersion) {
  // The site has not answered yet, and the window and its page answer all the same.
  EXPECT_EQ(invoke("update_state"), json({{"current", "0.1.0"}, {"looking", true}}));
  EXPECT_EQ(invoke("update_recheck"), nullptr);  // a check is running: not doubled
  EXPECT_EQ(page("return await window.driftworkBridge.invoke('update_install', {}).catch(e => e);"),
            "The update is still downloading.");

  site().release(kManifest);
  json record;
  ASSERT_TRUE(wait_until([&] { return (record = invoke("update_state")).value("ready", false); },
                         std::chrono::seconds(60)))
      << record;
  EXPECT_EQ(record, json({{"current", "0.1.0"}, {"version", "0.2.0"}, {"ready", true}, {"asks_password", true}}));
  EXPECT_EQ(site().requests(kManifest), 1);
  EXPECT_EQ(site().requests(kPackage), 1);
}

}  // namespace

UpdateSettings update_settings_for_tests() {
  static const testing::SigningKey key;
  const Bytes package = testing::bytes_of("the 0.2.0 package");
  site().serve(kPackage, package);
  site().hold(kManifest, testing::bytes_of(json{{"version", "0.2.0"},
                                                {"platforms",
                                                 {{"linux-x86_64", {{"url", site().url(kPackage)},
                                                                    {"signature", key.sign(package)}}}}}}
                                               .dump()));
  UpdateSettings settings = default_update_settings();
  settings.current_version = "0.1.0";
  settings.endpoint = site().url(kManifest);
  settings.public_key = key.public_key();
  settings.limits.timeout_seconds = 3600;  // the manifest waits for the test above
  settings.installer = {"/bin/false"};     // never the real privilege prompt
  return settings;
}

}  // namespace dw::e2e
