// The page inside the real program: the start page plays its document, the fonts come from the program
// itself, nothing is asked of another origin, and each page's own inline scripts are the ones admitted.
#include <gtest/gtest.h>

#include "program_harness.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

// Loads a route with the intro already seen and waits for the page script to have set up the scene.
json open_page(const std::string& route, const std::string& theme = "") {
  load("driftwork://app/");
  page("localStorage.setItem('dw-intro-seen', '1');" +
       (theme.empty() ? std::string("localStorage.removeItem('dw-theme');")
                      : "localStorage.setItem('dw-theme', '" + theme + "');"));
  load("driftwork://app" + route);
  return page(R"JS(
    for (let i = 0; i < 200 && !globalThis.driftwork; i++) await new Promise((r) => setTimeout(r, 50));
    return { ready: !!globalThis.driftwork, dark: document.documentElement.classList.contains('dark') };
  )JS");
}

TEST(Page, StartPagePlaysTheScene) {
  ASSERT_EQ(open_page("/")["ready"], true);
  const json seen = page(R"JS(
    const scene = globalThis.driftwork.scene;
    const before = scene.core.state.k;
    await new Promise((r) => setTimeout(r, 3500));
    const gl = document.getElementById('cv').getContext('webgl2');
    return { before, after: scene.core.state.k, n: scene.N, playing: scene.playing(), webgl2: gl !== null,
             slug: document.getElementById('stage').dataset.slug, badge: document.getElementById('repo-badge').textContent };
  )JS");
  EXPECT_EQ(seen["webgl2"], true) << seen;
  EXPECT_GT(seen["n"].get<int>(), 0) << seen;
  EXPECT_GT(seen["after"].get<int>(), seen["before"].get<int>()) << "the cursor moves while it plays: " << seen;
  EXPECT_EQ(seen["badge"], "agentic");
}

TEST(Page, FontsComeFromTheProgramAndNothingFromElsewhere) {
  ASSERT_EQ(open_page("/")["ready"], true);
  const json seen = page(R"JS(
    await document.fonts.ready;
    await document.fonts.load('15px "Instrument Sans"');
    await document.fonts.load('13px "JetBrains Mono"');
    // Every address the page's markup and its font rules fetch from (the canonical link is only a name).
    const faces = [...document.styleSheets].flatMap((s) => [...s.cssRules])
      .filter((r) => r instanceof CSSFontFaceRule)
      .map((r) => /url\("?([^")]+)"?\)/.exec(r.style.getPropertyValue('src'))[1]);
    const named = [...document.querySelectorAll('[src], link[href]:not([rel=canonical])')].map((e) => e.getAttribute('src') ?? e.getAttribute('href'));
    const resolved = [...faces, ...named].map((u) => new URL(u, location.href).href);
    return {
      sans: document.fonts.check('15px "Instrument Sans"'),
      mono: document.fonts.check('13px "JetBrains Mono"'),
      loaded: [...document.fonts].filter((f) => f.status === 'loaded').length,
      fontFiles: resolved.filter((u) => u.endsWith('.woff2')),
      foreign: resolved.filter((u) => !u.startsWith('driftwork://app/')),
    };
  )JS");
  EXPECT_EQ(seen["sans"], true) << seen;
  EXPECT_EQ(seen["mono"], true) << seen;
  EXPECT_GE(seen["loaded"].get<int>(), 2) << seen;
  EXPECT_EQ(seen["fontFiles"].size(), 10u) << seen;
  for (const auto& url : seen["fontFiles"]) EXPECT_EQ(url.get<std::string>().rfind("driftwork://app/fonts/", 0), 0u) << url;
  EXPECT_TRUE(seen["foreign"].empty()) << seen;
}

TEST(Page, EachPagesOwnInlineScriptsRunAndAnInjectedOneDoesNot) {
  for (const std::string route : {"/", "/r/maw/"}) {
    // The head's theme script is inline: a stored dark choice shows only if the policy admitted it.
    const json opened = open_page(route, "dark");
    ASSERT_EQ(opened["ready"], true) << route;
    EXPECT_EQ(opened["dark"], true) << route;
    const json injected = page(R"JS(
      const s = document.createElement('script');
      s.textContent = 'window.injectedRan = true;';
      document.body.append(s);
      await new Promise((r) => setTimeout(r, 100));
      return window.injectedRan === true;
    )JS");
    EXPECT_EQ(injected, false) << route;
  }
  page("localStorage.removeItem('dw-theme');");
}

}  // namespace
}  // namespace dw::e2e
