// The code panel inside the real program: a repository made here with git is measured by the real engine
// through the bridge and opened as the shell's current measurement; its pinned file's code comes from the
// shell with the last change marked. The same document dropped from disk has no code to offer, and the
// shipped corpus has none to show.
#include <gtest/gtest.h>

#include <fstream>

#include "program_harness.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

// Waits in the page for its script to have set up the scene, pauses playback and moves to the last commit.
constexpr const char* kReadyAtEnd = R"JS(
  for (let i = 0; i < 200 && !globalThis.driftwork; i++) await new Promise((r) => setTimeout(r, 50));
  const { scene } = globalThis.driftwork;
  if (scene.playing()) scene.toggle();
  scene.setK(scene.N);
)JS";

// Pins the orbit of src/app.py, waits `frames` animation frames, and reads the code panel and the held card.
std::string pin_and_read(int frames, const std::string& until = "true") {
  return std::string(R"JS(
    const { scene } = globalThis.driftwork;
    scene.pin(scene.core.units.findIndex((u) => u.id === 'src/app.py'));
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    for (let i = 0; i < )JS") + std::to_string(frames) + R"JS(; i++) await frame();
    const el = document.getElementById('code-panel');
    for (let i = 0; i < 400 && !()JS" + until + R"JS(); i++) await frame();
    const actions = document.querySelector('#held .held-actions');
    return {
      shown: !el.hidden, path: el.querySelector('.cp-path').textContent, when: el.querySelector('.cp-when').textContent,
      rows: [...el.querySelectorAll('.cl.add, .cl.del')].map((r) => r.classList[1] + ' ' + r.querySelector('.lt').textContent),
      pinned: scene.core.pinned, action: actions.hidden ? null : actions.textContent,
    };
  )JS";
}

TEST(CodePanel, AMeasuredFileShowsItsCodeAndADroppedCopyOffersNone) {
  use_real_engine();
  const fs::path repo = harness().home / "repos" / "code kit";
  fs::create_directories(repo / "src");
  git(repo, "init -q -b main");
  std::ofstream(repo / "src/app.py") << "def greet(name):\n    return 'hi ' + name\n";
  commit_all(repo, "Greet");
  std::ofstream(repo / "src/app.py") << "def greet(name):\n    return 'hello ' + name\n\nprint(greet('you'))\n";
  commit_all(repo, "Greet warmly");

  // What the desktop panel does with a measurement: keep it for this tab, mark it as the shell's, open it.
  load("driftwork://app/");
  const json stored = measure_into_tab(repo, "measured", R"JS(
      sessionStorage.setItem('dw-measured', '1');
      sessionStorage.setItem('e2e-text', text);
      return JSON.parse(text).units.map((u) => u.id);
      )JS");
  ASSERT_EQ(stored, json({"src/app.py"})) << stored;

  load("driftwork://app/open/");
  page(kReadyAtEnd);
  const json seen = page(pin_and_read(2, "el.querySelector('.cp-when').textContent.startsWith('at commit 2')"));
  EXPECT_EQ(seen["shown"], true) << seen;
  EXPECT_EQ(seen["path"], "src/app.py");
  EXPECT_EQ(seen["when"].get<std::string>().rfind("at commit 2 · last changed at commit 2 (", 0), 0u) << seen;
  EXPECT_EQ(seen["rows"], json({"del     return 'hi ' + name", "add     return 'hello ' + name", "add  ", "add print(greet('you'))"}))
      << seen;
  EXPECT_EQ(seen["action"], "View code");

  // Dropped on the window, the same measurement is a file from disk: the shell is not asked for its code.
  page(R"JS(
    window.beforeDrop = true;
    const dt = new DataTransfer();
    dt.items.add(new File([sessionStorage.getItem('e2e-text')], 'measurement.json', { type: 'application/json' }));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  )JS");
  ASSERT_TRUE(wait_until([] {
    return page("return window.beforeDrop === undefined && !!globalThis.driftwork && location.pathname;") == "/open/";
  })) << "the dropped file opens on /open/";
  EXPECT_EQ(page("return sessionStorage.getItem('dw-measured');"), nullptr);
  page(kReadyAtEnd);
  const json dropped = page(pin_and_read(10));
  EXPECT_EQ(dropped["pinned"], 0) << dropped;
  EXPECT_EQ(dropped["shown"], false) << dropped;
  EXPECT_EQ(dropped["action"], nullptr) << dropped;
}

// The shipped corpus carries no code: its pages offer no "View code" and open no panel.
TEST(CodePanel, TheShippedCorpusOffersNoCode) {
  load("driftwork://app/");
  page("localStorage.setItem('dw-intro-seen', '1');");
  load("driftwork://app/");
  page(kReadyAtEnd);
  const json seen = page(R"JS(
    const { scene, units } = globalThis.driftwork;
    const files = new Set(units.map((u) => u.id));
    scene.pin(scene.core.units.findIndex((u, i) => files.has(u.id) && scene.core.state.alive.has(i)));
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    for (let i = 0; i < 30; i++) await frame();
    const asked = performance.getEntriesByType('resource').filter((e) => new URL(e.name).pathname.startsWith('/code/'));
    return { held: !document.getElementById('held').hidden, shown: !document.getElementById('code-panel').hidden,
             actions: document.querySelector('#held .held-actions').hidden, asked: asked.length };
  )JS");
  EXPECT_EQ(seen, json({{"held", true}, {"shown", false}, {"actions", true}, {"asked", 0}})) << seen;
}

}  // namespace
}  // namespace dw::e2e
