// Recording in the real program: the webview's encoder writes a video that plays and declares the frame rate it
// holds, and the shell saves it into the user's download folder without replacing a file already there.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <vector>

#include "program_harness.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

std::string run(const std::string& command) {
  std::array<char, 4096> buffer{};
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

json open_start_page() {
  load("driftwork://app/");
  page("localStorage.setItem('dw-intro-seen', '1');");
  load("driftwork://app/");
  return page(R"JS(
    for (let i = 0; i < 200 && !document.getElementById('rec').title; i++) await new Promise((r) => setTimeout(r, 50));
    const rec = document.getElementById('rec');
    return { title: rec.title, disabled: rec.disabled, exportShown: !document.getElementById('export').hidden,
             slug: document.getElementById('stage').dataset.slug };
  )JS");
}

// ffprobe's reading of a video stream: the declared and average frame rates, the frames it holds, how long it plays.
struct Probed {
  std::string rate, average;
  int frames = 0;
  double seconds = 0;
};

double rate_of(const std::string& fraction) {
  const auto slash = fraction.find('/');
  return std::stod(fraction.substr(0, slash)) / std::stod(fraction.substr(slash + 1));
}

Probed probe(const fs::path& file) {
  const json out = json::parse(run("ffprobe -v error -select_streams v:0 -count_frames -of json -show_entries "
                                   "stream=r_frame_rate,avg_frame_rate,nb_read_frames,duration '" + file.string() + "'"));
  const json& stream = out["streams"][0];
  return {stream["r_frame_rate"], stream["avg_frame_rate"], std::stoi(stream["nb_read_frames"].get<std::string>()),
          std::stod(stream["duration"].get<std::string>())};
}

// The frame rate each H.264 sequence parameter set in the file declares (time_scale / 2 num_units_in_tick), as
// ffmpeg's header trace reads them.
std::vector<double> stream_rates(const fs::path& file) {
  const std::string trace = run("ffmpeg -v trace -i '" + file.string() + "' -c copy -bsf:v trace_headers -f null - 2>&1");
  static const std::regex field(R"((num_units_in_tick|time_scale) +[01]+ = (\d+))");
  std::vector<double> rates;
  double ticks = 0;
  for (auto it = std::sregex_iterator(trace.begin(), trace.end(), field); it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "num_units_in_tick") ticks = std::stod((*it)[2]);
    else rates.push_back(std::stod((*it)[2]) / (2 * ticks));
  }
  return rates;
}

// Every reading of the file's rate agrees: container, stream and frame count over length.
void expect_true_rate(const fs::path& file) {
  const Probed probed = probe(file);
  const std::string seen = probed.rate + " declared, " + probed.average + " on average, " +
                           std::to_string(probed.frames) + " frames in " + std::to_string(probed.seconds) + " s";
  EXPECT_EQ(probed.rate, probed.average) << seen;
  const double rate = rate_of(probed.rate);
  EXPECT_GT(rate, 0) << seen;
  EXPECT_LE(rate, 60) << seen;
  EXPECT_NEAR(probed.frames / rate, probed.seconds, 0.01) << seen;
  const std::vector<double> declared = stream_rates(file);
  EXPECT_FALSE(declared.empty()) << "the webview's encoder writes timing information: " << seen;
  for (const double in_stream : declared) EXPECT_NEAR(in_stream, rate, 1e-9) << seen;
}

// Records for `seconds` and answers the status line once the shell has named the saved file.
json record(double seconds) {
  return page(R"JS(
    const rec = document.getElementById('rec');
    const line = document.getElementById('statusline');
    const before = line.textContent;
    rec.click();
    await new Promise((r) => setTimeout(r, )JS" + std::to_string(int(seconds * 1000)) + R"JS());
    const label = document.getElementById('reclabel').textContent;
    rec.click();
    for (let i = 0; i < 400 && !(line.textContent.startsWith('Saved /') && line.textContent !== before); i++) await new Promise((r) => setTimeout(r, 50));
    return { label, status: line.textContent, shout: line.classList.contains('shout'),
             after: document.getElementById('reclabel').textContent };
  )JS");
}

TEST(Recording, RecordsAPlayableVideoIntoTheDownloadFolderWithoutReplacingOne) {
  const json setup = open_start_page();
  ASSERT_EQ(setup["disabled"], false) << setup;
  EXPECT_NE(setup["title"].get<std::string>().find(".mp4 file"), std::string::npos) << setup;
  EXPECT_EQ(setup["exportShown"], true) << "the webview encodes, so the export is offered: " << setup;

  const fs::path folder = harness().home / "Downloads";
  const std::string slug = setup["slug"];
  const json first = record(3);
  // The clock ticks every 250 ms; a loaded machine may delay a tick, never the format.
  EXPECT_TRUE(std::regex_match(first["label"].get<std::string>(), std::regex("0:0[123]"))) << first;
  EXPECT_EQ(first["after"], "Record") << first;
  EXPECT_EQ(first["shout"], true) << first;
  const fs::path saved = folder / ("driftwork-" + slug + ".mp4");
  ASSERT_TRUE(fs::exists(saved)) << first;
  EXPECT_TRUE(std::regex_search(first["status"].get<std::string>(),
                                std::regex("^Saved " + saved.string() + R"( · video/mp4 · \d+\.\d s · \d+\.\d MB$)")))
      << first;

  // gst-discoverer reads the file as a player would: its length and frame size.
  const std::string info = run("gst-discoverer-1.0 '" + saved.string() + "' 2>&1");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Duration: 0:00:0(\d)\.(\d))"))) << info;
  const double duration = std::stoi(m[1]) + std::stoi(m[2]) / 10.0;
  EXPECT_GE(duration, 1.5) << info;
  EXPECT_LE(duration, 4.0) << info;
  ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Width: (\d+))"))) << info;
  EXPECT_GT(std::stoi(m[1]), 0);
  EXPECT_LE(std::stoi(m[1]), 1440);
  EXPECT_NE(info.find("H.264"), std::string::npos) << info;
  expect_true_rate(saved);

  const auto size_before = fs::file_size(saved);
  const json second = record(1.5);
  const fs::path numbered = folder / ("driftwork-" + slug + " (1).mp4");
  EXPECT_TRUE(fs::exists(numbered)) << second;
  EXPECT_NE(second["status"].get<std::string>().find(numbered.string()), std::string::npos) << second;
  expect_true_rate(numbered);
  EXPECT_EQ(fs::file_size(saved), size_before) << "the first recording is left as it was";
}

TEST(Recording, AnExportHoldsSixtyFramesASecondAndSaysSoInItsStream) {
  open_start_page();
  // At the fastest speed the start page's history is a few seconds of video.
  const json done = page(R"JS(
    const line = document.getElementById('statusline');
    document.getElementById('export').click();
    for (let i = 0; i < 100 && document.getElementById('exportask').hidden; i++) await new Promise((r) => setTimeout(r, 50));
    const speed = document.querySelector('#exportask select');
    speed.value = [...speed.options].at(-1).value;
    speed.dispatchEvent(new Event('change'));
    document.querySelector('#exportask button.primary').click();
    for (let i = 0; i < 2400 && !line.textContent.startsWith('Saved /'); i++) await new Promise((r) => setTimeout(r, 50));
    return { status: line.textContent };
  )JS");
  std::smatch m;
  const std::string status = done["status"];
  ASSERT_TRUE(std::regex_search(status, m, std::regex(R"(^Saved (/.+\.mp4) · )"))) << done;
  const fs::path saved = m[1].str();
  expect_true_rate(saved);
  EXPECT_EQ(probe(saved).rate, "60/1") << status;
}

// Hands the shell a download named `name` and answers the event it sends back: {saved: path} or {failed: reason}.
json download_named(const std::string& name) {
  return page(R"JS(
    const heard = new Promise((resolve) => {
      window.addEventListener('dw-saved', (e) => resolve({ saved: e.detail }), { once: true });
      window.addEventListener('dw-save-failed', (e) => resolve({ failed: e.detail }), { once: true });
    });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob(['hello']));
    link.download = )JS" + json(name).dump() + R"JS(;
    document.body.append(link);
    link.click();
    return await heard;
  )JS");
}

TEST(Recording, ALongNameIsCutKeepingItsExtensionAndAFailedSaveSaysSo) {
  open_start_page();
  const fs::path folder = harness().home / "Downloads";
  fs::create_directories(folder);
  const json long_name = download_named(std::string(300, 'n') + ".txt");
  const fs::path cut = folder / (std::string(196, 'n') + ".txt");
  EXPECT_EQ(long_name, json({{"saved", cut.string()}}));
  EXPECT_EQ(read_text(cut), "hello");

  // A file where the download folder should be: no download can be written (tests may run as root,
  // whom a folder's permissions do not stop).
  const fs::path aside = harness().home / "Downloads.aside";
  fs::rename(folder, aside);
  std::ofstream(folder) << "not a folder";
  const json refused = download_named("blocked.txt");
  ASSERT_TRUE(refused.contains("failed")) << refused;
  EXPECT_FALSE(refused["failed"].get<std::string>().empty());

  // A recording that cannot be written says so in the status line, not "Saved".
  const json status = page(R"JS(
    const rec = document.getElementById('rec');
    const line = document.getElementById('statusline');
    rec.click();
    await new Promise((r) => setTimeout(r, 1000));
    rec.click();
    for (let i = 0; i < 400 && !line.textContent.startsWith('Could not save '); i++) await new Promise((r) => setTimeout(r, 50));
    return { status: line.textContent, shout: line.classList.contains('shout') };
  )JS");
  fs::remove(folder);
  fs::rename(aside, folder);
  EXPECT_TRUE(status["status"].get<std::string>().starts_with("Could not save driftwork-")) << status;
  EXPECT_EQ(status["shout"], true) << status;
}

}  // namespace
}  // namespace dw::e2e
