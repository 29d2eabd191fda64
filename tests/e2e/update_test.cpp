// The update service inside the running program: the page reads it through the real bridge while a
// loopback site offers a newer version signed with the test's own key.
#include <gtest/gtest.h>

#include <fstream>

#include "loopback_server.h"
#include "program_harness.h"
#include "release_check.h"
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

// What the header shows: the version line and the update button, as text, tooltip and state.
json header() {
  return page(R"JS(
    const line = document.getElementById('app-version'), button = document.getElementById('update-app');
    return { line: line.hidden ? null : [line.textContent, line.title, line.classList.contains('link')],
             button: button.hidden ? null : [button.textContent, button.title, button.disabled] };
  )JS");
}

// While the site has not answered, every page's header says the check is under way.
TEST(Update, TheHeaderSaysACheckIsUnderWay) {
  ASSERT_EQ(invoke("update_state"), json({{"current", "0.1.0"}, {"looking", true}})) << "runs before the site answers";
  ASSERT_EQ(open_page("/")["ready"], true);
  json shown;
  EXPECT_TRUE(wait_until([&] { return !(shown = header())["line"].is_null(); }));
  EXPECT_EQ(shown, json({{"line", {"0.1.0 · checking for updates…", "Asking the site for a newer version.", false}},
                         {"button", nullptr}}));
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

// Once the update is ready the header offers it; an install that fails sends the user to the product site.
TEST(Update, TheHeaderOffersTheReadyUpdateAndAfterAFailedInstallTheSite) {
  site().release(kManifest);
  ASSERT_TRUE(wait_until([&] { return invoke("update_state").value("ready", false); }, std::chrono::seconds(60)));
  ASSERT_EQ(open_page("/")["ready"], true);
  json shown;
  ASSERT_TRUE(wait_until([&] { return !(shown = header())["button"].is_null(); }));
  EXPECT_EQ(shown, json({{"line", nullptr},
                         {"button", {"Install 0.2.0",
                                     "Driftwork 0.2.0 is downloaded and checked. Installing it asks for this "
                                     "computer's administrator password.",
                                     false}}}));
  // The test's installer always fails.
  EXPECT_EQ(page(R"JS(
    const button = document.getElementById('update-app');
    button.click();
    const during = [button.textContent, button.disabled];
    for (let i = 0; i < 400 && button.disabled; i++) await new Promise((r) => setTimeout(r, 50));
    return { during, after: [button.textContent, button.title, button.disabled] };
  )JS"), json({{"during", {"Updating…", true}},
               {"after", {"Download it from the site",
                          "The update could not be installed. The site has the new version to download.", false}}}));
  page("document.getElementById('update-app').click();");
  const std::string product_site = "https://driftwork.lowmarsh.com\n";  // the page's setting
  EXPECT_TRUE(wait_until([&] {
    std::ifstream in(harness().opened);
    return std::string(std::istreambuf_iterator<char>(in), {}).find(product_site) != std::string::npos;
  }));
}

}  // namespace

UpdateSettings update_settings_for_tests() {
  static const testing::SigningKey key;
  const Bytes package = testing::bytes_of("the 0.2.0 package");
  site().serve(kPackage, package);
  site().hold(kManifest, testing::bytes_of(json{{"version", "0.2.0"},
                                                {"platforms",
                                                 {{"linux-x86_64", {{"url", site().url(kPackage)},
                                                                    {"signature", key.sign(package, testing::SignatureKind::Prehashed,
                                                                                  release_comment("0.2.0", "driftwork_0.2.0_amd64.deb"))}}}}}}
                                               .dump()));
  UpdateSettings settings = default_update_settings();
  settings.current_version = "0.1.0";
  settings.endpoint = site().url(kManifest);
  settings.public_key = key.public_key();
  settings.limits.timeout_seconds = 3600;  // the manifest waits for the test above
  settings.manifest_deadline_seconds = 3600;
  settings.installer = {"/bin/false"};     // never the real privilege prompt
  return settings;
}

}  // namespace dw::e2e
