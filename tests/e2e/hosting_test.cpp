// How the program hosts its pages: what every answer says about itself, no frames, and where the
// page's own storage lives.
#include <gtest/gtest.h>

#include "program_harness.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

// The addresses are fetched from inside the page, so each answer goes through the same origin a
// user's page sees. Scripts and stylesheets are collected from the document's own markup instead
// of being named here, so they may be renamed without touching the test.
TEST(Hosting, EveryAnswerNamesItsTypeAndForbidsSniffing) {
  load("driftwork://app/");
  const json seen = page(R"JS(
    const paths = ['/', '/open/', '/favicon.svg', '/share.png', '/fonts/OFL.txt', '/fonts/jetbrains-mono-latin-wght-normal.woff2',
                   '/no-such-file', ...[...document.querySelectorAll('script[src], link[rel=stylesheet]')]
                     .map((e) => new URL(e.getAttribute('src') ?? e.getAttribute('href'), location.href).pathname)];
    const out = {};
    for (const p of paths) {
      const r = await fetch(p);
      out[p] = [r.status, r.headers.get('content-type'), r.headers.get('x-content-type-options')];
    }
    return out;
  )JS");
  ASSERT_TRUE(seen.is_object()) << seen;
  EXPECT_EQ(seen["/"], json({200, "text/html; charset=utf-8", "nosniff"}));
  EXPECT_EQ(seen["/open/"], json({200, "text/html; charset=utf-8", "nosniff"}));
  EXPECT_EQ(seen["/favicon.svg"], json({200, "image/svg+xml", "nosniff"}));
  EXPECT_EQ(seen["/share.png"], json({200, "image/png", "nosniff"}));
  EXPECT_EQ(seen["/fonts/OFL.txt"], json({200, "text/plain; charset=utf-8", "nosniff"}));
  EXPECT_EQ(seen["/fonts/jetbrains-mono-latin-wght-normal.woff2"], json({200, "font/woff2", "nosniff"}));
  EXPECT_EQ(seen["/no-such-file"], json({404, "text/plain; charset=utf-8", "nosniff"}));
  // The two counts keep the loop from passing on nothing: were no script or stylesheet found, no
  // expectation inside it would run.
  int scripts = 0, styles = 0;
  for (const auto& [path, answer] : seen.items()) {
    if (path.ends_with(".js")) {
      scripts++;
      EXPECT_EQ(answer, json({200, "text/javascript; charset=utf-8", "nosniff"})) << path;
    }
    if (path.ends_with(".css")) {
      styles++;
      EXPECT_EQ(answer, json({200, "text/css; charset=utf-8", "nosniff"})) << path;
    }
  }
  EXPECT_GE(scripts, 1) << seen;
  EXPECT_GE(styles, 1) << seen;
}

// The script gives the frame 1.5 seconds to load, then reads its address and looks for the bridge
// in it. An access that throws is caught, giving 'unreadable' for the address and false for the
// bridge.
TEST(Hosting, APageCannotHoldAFrame) {
  load("driftwork://app/");
  const json seen = page(R"JS(
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective));
    const frame = document.createElement('iframe');
    frame.src = '/open/';
    document.body.append(frame);
    await new Promise((r) => setTimeout(r, 1500));
    let inside = null;
    try { inside = frame.contentWindow.location.href; } catch (e) { inside = 'unreadable'; }
    const bridged = (() => { try { return !!frame.contentWindow.driftworkBridge; } catch (e) { return false; } })();
    frame.remove();
    return { inside, bridged, violations };
  )JS");
  // Which address a refused frame reports is left open; only the requested page showing up inside
  // it is a failure.
  EXPECT_NE(seen["inside"], "driftwork://app/open/") << seen;
  EXPECT_EQ(seen["bridged"], false) << seen;
  // The refusal has to come from the policy's frame-src rule, not from a page that was merely slow
  // or missing.
  EXPECT_NE(std::find(seen["violations"].begin(), seen["violations"].end(), "frame-src"), seen["violations"].end())
      << seen;
}

TEST(Hosting, ThePagesStorageLivesUnderTheProgramsIdentifierWhateverTheExecutableIsCalled) {
  load("driftwork://app/");
  page("localStorage.setItem('dw-storage-test', 'kept'); return 0;");
  const fs::path data = harness().home / "data";
  const fs::path own = data / "com.lowmarsh.driftwork";
  // The measurements folder lies under the same identifier, so its files are skipped; otherwise an
  // entry left by another test would pass for page storage. A folder that does not exist yet gives
  // an empty walk and false, and the wait asks again.
  auto holds_storage = [&] {
    std::error_code ignored;
    for (const auto& item : fs::recursive_directory_iterator(own, ignored)) {
      if (item.path().string().find("measurements") != std::string::npos) continue;
      if (item.is_regular_file()) return true;
    }
    return false;
  };
  // The stored item may reach the disk some time after the script has returned, hence the polling.
  EXPECT_TRUE(wait_until(holds_storage, std::chrono::seconds(30)));
  // Named after the executable, as before, a renamed copy would lose the user's settings.
  EXPECT_FALSE(fs::exists(data / g_get_prgname()));
  EXPECT_FALSE(fs::exists(harness().home / "cache" / g_get_prgname()));
  EXPECT_TRUE(fs::is_directory(harness().home / "cache" / "com.lowmarsh.driftwork"));
}

}  // namespace
}  // namespace dw::e2e
