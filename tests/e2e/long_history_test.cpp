// Long histories in the real program: repositories of 2,000 and 5,000 commits generated here with git fast-import,
// measured by the real engine through the bridge and opened; at the moments a reader meets (paused at the end,
// after a jump, playing from a fifth of the way, paused after playing) the current bead and at least half of the
// knots are on the open stage together, and switching tabs raises no error.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include "program_harness.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

constexpr int kFiles = 100;

// Bursts minutes apart, pauses of hours and days; one to three files a commit, the first commit writes all.
std::string import_stream(int commits) {
  std::uint64_t seed = 88172645463325252ull;
  const auto next = [&seed](int below) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<int>(seed % static_cast<std::uint64_t>(below));
  };
  const char* areas[] = {"src/core", "src/ui", "tests", "docs"};
  std::vector<int> versions(kFiles, 0);
  std::ostringstream out;
  long long t = 1614589200;  // 2021-03-01 09:00 UTC
  for (int n = 0; n < commits; ++n) {
    const int pause = next(100);
    t += pause < 70 ? 60 + next(1800) : pause < 95 ? 3600 * (1 + next(20)) : 86400 * (1 + next(6));
    out << "commit refs/heads/main\nmark :" << n + 1 << "\nauthor Ada <ada@example.org> " << t << " +0000\ncommitter Ada <ada@example.org> "
        << t << " +0000\ndata <<END\nChange " << n + 1 << "\nEND\n";
    if (n > 0) out << "from :" << n << "\n";
    std::set<int> touched;
    if (n == 0) for (int i = 0; i < kFiles; ++i) touched.insert(i);
    else for (int i = 0, count = 1 + next(3); i < count; ++i) touched.insert(next(kFiles));
    for (const int i : touched) {
      versions[i] += 1;
      std::ostringstream text;
      text << "def f(x):\n";
      for (int b = 0; b <= versions[i] % 7; ++b) text << "    if x == " << b + versions[i] << ":\n        return " << b << "\n";
      text << "    return -1\n";
      const std::string body = text.str();
      out << "M 100644 inline " << areas[i % 4] << "/m" << i << ".py\ndata " << body.size() << "\n" << body << "\n";
    }
  }
  return out.str();
}

// The current bead and the knots of the last frame drawn, after a few frames, against the open stage: what the
// panels, the header and the footer leave of it.
constexpr const char* kOnStage = R"JS(
  const frame = () => new Promise((r) => requestAnimationFrame(r));
  for (let i = 0; i < 12; i++) await frame();
  const { scene } = globalThis.driftwork;
  const box = (el) => el.getBoundingClientRect();
  const open = (id) => !document.getElementById(id).classList.contains('shut');
  const room = {
    left: open('left') ? box(document.getElementById('left')).right : 0,
    right: open('right') ? box(document.getElementById('right')).left : innerWidth,
    top: box(document.querySelector('header')).bottom, bottom: box(document.querySelector('footer')).top,
  };
  const stage = box(document.getElementById('stage'));
  const inside = (p) => p.x + stage.left >= room.left && p.x + stage.left <= room.right
    && p.y + stage.top >= room.top && p.y + stage.top <= room.bottom;
  const { beads, knots } = scene.marksOf();
  const bead = beads[scene.position() - 1];
  return { k: scene.position(), playing: scene.playing(), bead: !!bead && inside(bead), knots: knots.length,
           knotsIn: knots.filter(inside).length, room, width: innerWidth };
)JS";

json expect_together(const std::string& what) {
  const json seen = page(kOnStage);
  EXPECT_EQ(seen["bead"], true) << what << ": " << seen;
  EXPECT_GT(seen["knots"].get<int>(), 0) << what << ": " << seen;
  EXPECT_GE(2 * seen["knotsIn"].get<int>(), seen["knots"].get<int>()) << what << ": " << seen;
  return seen;
}

class LongHistory : public ::testing::TestWithParam<int> {};

TEST_P(LongHistory, ThePresentAndTheOrbitsShareTheStage) {
  const int commits = GetParam();
  use_real_engine();
  const fs::path repo = harness().home / "repos" / ("long-" + std::to_string(commits));
  fs::create_directories(repo);
  git(repo, "init -q -b main");
  const fs::path stream = harness().tmp / ("long-history-" + std::to_string(commits) + ".fi");
  std::ofstream(stream) << import_stream(commits);
  git(repo, "fast-import --quiet < '" + stream.string() + "'");
  git(repo, "checkout -q main");

  load("driftwork://app/");
  const json stored = measure_into_tab(repo, "measured", "return JSON.parse(text).commits.length;");
  ASSERT_EQ(stored, commits) << stored;

  load("driftwork://app/open/");
  page(R"JS(
    window.e2eErrors = [];
    window.addEventListener('error', (e) => window.e2eErrors.push(String(e.message)));
    for (let i = 0; i < 200 && !globalThis.driftwork; i++) await new Promise((r) => setTimeout(r, 50));
    const { scene } = globalThis.driftwork;
    if (scene.playing()) scene.toggle();
    scene.setK(scene.N);
  )JS");
  expect_together("paused at the end");
  page("globalThis.driftwork.scene.setK(" + std::to_string(commits * 55 / 100) + ");");
  expect_together("after a jump");
  page("const { scene } = globalThis.driftwork; scene.setK(" + std::to_string(commits / 5) + ");" R"JS(
    scene.setSpeed(6);
    if (!scene.playing()) scene.toggle();
  )JS");
  for (int look = 0, k = commits / 5; look < 3; ++look) {
    page("await new Promise((r) => setTimeout(r, 300));");
    const json seen = expect_together("playing from a fifth of the way, look " + std::to_string(look));
    EXPECT_EQ(seen["playing"], true) << seen;
    EXPECT_GT(seen["k"].get<int>(), k) << "the cursor moves on while playing: " << seen;
    k = seen["k"].get<int>();
  }
  page(R"JS(
    const { scene } = globalThis.driftwork;
    if (scene.playing()) scene.toggle();
    await new Promise((r) => setTimeout(r, 1500));
  )JS");
  expect_together("paused after playing");
  const json errors = page(R"JS(
    for (const tab of ['units', 'time', 'log', 'time']) {
      document.querySelector(`#right [data-tab="${tab}"]`)?.click();
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    }
    return window.e2eErrors;
  )JS");
  EXPECT_EQ(errors, json::array()) << errors;
}

INSTANTIATE_TEST_SUITE_P(Commits, LongHistory, ::testing::Values(2000, 5000),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace dw::e2e
