// Engines never outlive their measurement: cancelled through the bridge, killed, or with the window
// closed under them, they leave no process, no scratch folder and no work folder behind. These run the
// real engine script with a stand-in core that waits as a long history would.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <map>
#include <sstream>

#include "program_harness.h"
#include "quiet_updates.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

fs::path pids_file() { return harness().home / "engine.pids"; }

// Records "engine core" process ids, then waits ten minutes.
void use_waiting_core() {
  fs::remove(pids_file());
  use_real_engine_with_core("import os, time\n"
                            "with open(" + json(pids_file().string() + ".part").dump() + ", 'w') as f:\n"
                            "    f.write('%d %d' % (os.getppid(), os.getpid()))\n"
                            "os.rename(" + json(pids_file().string() + ".part").dump() + ", " +
                            json(pids_file().string()).dump() + ")\n"
                            "time.sleep(600)\n");
}

std::vector<int> engine_pids() {
  EXPECT_TRUE(wait_until([] { return fs::exists(pids_file()); }, std::chrono::seconds(60))) << "the core never started";
  std::istringstream in(read_text(pids_file()));
  std::vector<int> pids;
  for (int pid; in >> pid;) pids.push_back(pid);
  return pids;
}

bool process_gone(int pid) {
  const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

// Every file under a folder with its content.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ignored;
  for (const auto& item : fs::recursive_directory_iterator(folder, ignored)) {
    if (item.is_regular_file()) files[fs::relative(item.path(), folder).string()] = read_text(item.path());
  }
  return files;
}

std::vector<std::string> left_in(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& item : fs::directory_iterator(folder, ignored)) {
    if (item.path().filename().string().starts_with(prefix)) names.push_back(item.path().filename().string());
  }
  return names;
}

fs::path repository(const std::string& name) {
  const fs::path repo = harness().home / "repos" / name;
  fs::create_directories(repo / ".git");
  return repo;
}

// Starts a measurement in the page without waiting for it; its outcome lands in window.measured.
void start_measuring(const fs::path& repo, WebKitWebView* view = nullptr) {
  page("window.stages = new window.driftworkBridge.Channel(() => {});"
       "window.measured = window.driftworkBridge.invoke('measure', { target: " + json(repo.string()).dump() +
           ", stages: window.stages }).then((value) => ({ value }), (thrown) => ({ thrown }));"
       "return 0;",
       view);
}

TEST(EngineLifetime, CancellingThroughTheBridgeEndsTheEngineAndLeavesTheLibraryAsItWas) {
  load("driftwork://app/");
  use_waiting_core();
  const fs::path library = library_folder();
  fs::create_directories(library);
  std::ofstream(library / "last") << "someone";
  const auto before = snapshot(library);
  start_measuring(repository("to-cancel"));
  const auto pids = engine_pids();
  ASSERT_EQ(pids.size(), 2u);

  EXPECT_EQ(page("return await window.driftworkBridge.invoke('cancel_measurement', { stages: window.stages });"), nullptr);
  EXPECT_EQ(page("return await window.measured;"), json({{"thrown", "Cancelled."}}));
  for (int pid : pids) EXPECT_TRUE(wait_until([pid] { return process_gone(pid); })) << pid;
  EXPECT_EQ(snapshot(library), before);
  EXPECT_EQ(left_in(library, "."), std::vector<std::string>{});
  EXPECT_EQ(left_in(harness().tmp, "driftwork-"), std::vector<std::string>{});

  // A measurement that has ended, or a channel that never measured, is nothing to cancel.
  EXPECT_EQ(page("return await window.driftworkBridge.invoke('cancel_measurement', { stages: window.stages });"), nullptr);
  EXPECT_EQ(page("return await window.driftworkBridge.invoke('cancel_measurement', "
                 "{ stages: new window.driftworkBridge.Channel(() => {}) });"),
            nullptr);
}

// The cancel is sent in the same breath as the measure, before the measurement could have started its
// engine: it must win every time, and nothing may be kept.
TEST(EngineLifetime, ACancelSentRightAfterMeasureAlwaysWins) {
  load("driftwork://app/");
  use_real_engine_with_core("import sys\nsys.exit(1)\n");
  const fs::path repo = repository("at-once");
  const json outcomes = page(
      "const outcomes = [];"
      "for (let i = 0; i < 30; i++) {"
      "  const stages = new window.driftworkBridge.Channel(() => {});"
      "  const measured = window.driftworkBridge.invoke('measure', { target: " + json(repo.string()).dump() + ", stages })"
      "    .then((value) => 'kept', (thrown) => thrown);"
      "  await window.driftworkBridge.invoke('cancel_measurement', { stages });"
      "  outcomes.push(await measured);"
      "}"
      "return [...new Set(outcomes)];");
  EXPECT_EQ(outcomes, json::array({"Cancelled."}));
  EXPECT_EQ(left_in(library_folder(), ".measuring-"), std::vector<std::string>{});
}

TEST(EngineLifetime, KillingTheEngineFailsTheMeasurementAtOnceAndTheNextRunClearsItsScratch) {
  load("driftwork://app/");
  use_waiting_core();
  start_measuring(repository("to-kill"));
  const auto pids = engine_pids();
  ASSERT_EQ(pids.size(), 2u);
  kill(pids[0], SIGKILL);
  // The core would hold the engine's output open for ten minutes.
  const json measured = page("return await window.measured;");
  ASSERT_TRUE(measured.contains("thrown")) << measured;
  EXPECT_TRUE(measured["thrown"].get<std::string>().starts_with("The measurement stopped")) << measured;
  EXPECT_TRUE(wait_until([&] { return process_gone(pids[1]); }));
  EXPECT_EQ(left_in(library_folder(), ".measuring-"), std::vector<std::string>{});
  // Killed outright, the engine could not remove its scratch folder; the next run does.
  EXPECT_EQ(left_in(harness().tmp, "driftwork-scratch-").size(), 1u);
  use_real_engine_with_core("import sys\nsys.stderr.write('core gave up\\n')\nsys.exit(1)\n");
  start_measuring(repository("next"));
  EXPECT_EQ(page("return await window.measured;"),
            json({{"thrown", "The measurement stopped. The last thing it said: core gave up"}}));
  EXPECT_EQ(left_in(harness().tmp, "driftwork-"), std::vector<std::string>{});
}

TEST(EngineLifetime, AnEngineThatIgnoresBeingAskedToStopIsEndedAllTheSame) {
  load("driftwork://app/");
  fs::remove(pids_file());
  use_engine("import os, signal, time\n"
             "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
             "open(" + json(pids_file().string()).dump() + ", 'w').write('%d' % os.getpid())\n"
             "time.sleep(600)\n");
  start_measuring(repository("stubborn"));
  ASSERT_TRUE(wait_until([] { return !read_text(pids_file()).empty(); }, std::chrono::seconds(60)));
  const int pid = std::stoi(read_text(pids_file()));
  EXPECT_EQ(page("return await window.driftworkBridge.invoke('cancel_measurement', { stages: window.stages });"), nullptr);
  EXPECT_EQ(page("return await window.measured;"), json({{"thrown", "Cancelled."}}));
  EXPECT_TRUE(wait_until([pid] { return process_gone(pid); }));
  EXPECT_EQ(left_in(library_folder(), ".measuring-"), std::vector<std::string>{});
}

TEST(EngineLifetime, ClosingTheWindowMidMeasurementLeavesNoEngineAndNoFolders) {
  // What a crash left: an entry set aside for a replacement that never came, and an abandoned work folder.
  const fs::path library = library_folder();
  fs::create_directories(library / ".replaced-crashed" / "code");
  std::ofstream(library / ".replaced-crashed" / "measurement.json") << "{}";
  fs::create_directories(library / ".measuring-17" / "code");
  // A second program window, closed as a user closes it; never torn down, as the program's own.
  auto* second = new App(quiet_update_settings());
  // Starting, the program puts both right.
  EXPECT_TRUE(wait_until([&] { return !fs::exists(library / ".measuring-17") && !fs::exists(library / ".replaced-crashed"); }));
  EXPECT_EQ(read_text(library / "crashed" / "measurement.json"), "{}");
  fs::remove_all(library / "crashed");
  second->show_start_page();
  load("driftwork://app/", second->view());
  use_waiting_core();
  start_measuring(repository("to-close"), second->view());
  const auto pids = engine_pids();
  ASSERT_EQ(pids.size(), 2u);
  ASSERT_FALSE(left_in(library_folder(), ".measuring-").empty());

  bool destroyed = false;
  g_signal_connect(second->window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer done) {
                     *static_cast<bool*>(done) = true;
                   }),
                   &destroyed);
  gtk_window_close(second->window());
  ASSERT_TRUE(wait_until([&] { return destroyed; }));
  // By the time the window is gone, so is everything the measurement had (a killed process may take a
  // moment to finish dying).
  for (int pid : pids) EXPECT_TRUE(wait_until([pid] { return process_gone(pid); }, std::chrono::seconds(5))) << pid;
  EXPECT_EQ(left_in(library_folder(), ".measuring-"), std::vector<std::string>{});
  EXPECT_EQ(left_in(harness().tmp, "driftwork-"), std::vector<std::string>{});
}

}  // namespace
}  // namespace dw::e2e
