/*
 * Checks the running program from outside: its window, its pages and their script policy, the
 * bridge commands, measuring, the library, the file dialogs and its start from a command line. The
 * page tests run script through the harness and compare the JSON that comes back, where a refused
 * command shows as an object with a thrown text. The tests share one program, one resource folder
 * and one library, so each test that measures first installs the engine it needs, and entries from
 * earlier tests may still be listed. The startup tests read the web process's environment or spawn
 * the program as a separate process without a display.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "program_harness.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

// args_js is script source, not JSON, so it can create a Channel in place. A refusal comes back as
// {"thrown": text}, so comparing the answer with null also catches a command that failed.
json invoke(const std::string& command, const std::string& args_js = "{}") {
  return page("return await window.driftworkBridge.invoke('" + command + "', " + args_js + ");");
}

// A stand-in engine: prints `lines` progress lines naming its target, writes the three outputs.
std::string counting_engine(int lines) {
  // The tab, the runs of blanks and the trailing blanks test the tidying: "  [1/1]<tab>T   1/1000
  // " must arrive as "[1/1] T 1/1000". The chatter between the lines has no bracketed prefix and
  // must not arrive at all. The count is spliced in twice, as the loop's range and as the total in
  // each line. measurement.json goes beside the --out file and the unit text into --code-dir.
  return R"PY(
import json, os, sys
target = sys.argv[1]
out = sys.argv[sys.argv.index('--out') + 1]
code = sys.argv[sys.argv.index('--code-dir') + 1]
for i in range()PY" + std::to_string(lines) + R"PY():
    print('  [1/1]\t' + target + '   ' + str(i + 1) + '/)PY" + std::to_string(lines) + R"PY(  ')
    print('ignored chatter ' + str(i))
doc = {'repo': 'team/' + target, 'commits': [1, 2, 3]}
open(os.path.join(os.path.dirname(out), 'measurement.json'), 'w').write(json.dumps(doc))
open(out, 'w').write('<!doctype html><title>report</title>')
os.makedirs(code, exist_ok=True)
open(os.path.join(code, '0.json'), 'w').write('{"path":"a.rs","snaps":[]}')
)PY";
}

fs::path make_repo(const std::string& name) {
  const fs::path repo = harness().home / "repos" / name;
  fs::create_directories(repo / ".git");
  return repo;
}

TEST(Window, TitleSizesAndMinimum) {
  GtkWindow* window = harness().app->window();
  EXPECT_STREQ(gtk_window_get_title(window), "Driftwork");
  // The size is checked only once the window is mapped, and then polled, because the window system
  // applies sizes asynchronously.
  ASSERT_TRUE(wait_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
  int w = 0, h = 0;
  ASSERT_TRUE(wait_until([&] {
    gtk_window_get_size(window, &w, &h);
    return w == 1440 && h == 900;
  })) << w << "x" << h;
  // Asks for less than the minimum in both directions; the window must stay at 900 by 600 or more.
  gtk_window_resize(window, 400, 300);
  // The condition never holds, so this simply runs the main loop for 300 ms to let the resize take
  // effect; its false result is expected.
  wait_until([] { return false; }, std::chrono::milliseconds(300));
  gtk_window_get_size(window, &w, &h);
  EXPECT_GE(w, 900);
  EXPECT_GE(h, 600);
  // Later tests use the same window, so the starting size is asked for again.
  gtk_window_resize(window, 1440, 900);
}

TEST(Pages, ServedFromTheProgramsOwnOrigin) {
  EXPECT_EQ(page("return location.origin;"), "driftwork://app");
  EXPECT_EQ(page("return typeof window.driftworkBridge.invoke;"), "function");
  // fetch resolves on a 404 instead of throwing, so found and missing routes can be compared in
  // one list. A missing page and a missing folder must both answer 404, not fall back to the start
  // page.
  const json statuses = page(
      "const s = async (p) => (await fetch(p)).status;"
      "return [await s('/'), await s('/index.html'), await s('/no-such-page'), await s('/no/such/folder/')];");
  EXPECT_EQ(statuses, json({200, 200, 404, 404}));
  const json policy = page("return (await fetch('/')).headers.get('content-security-policy');");
  ASSERT_TRUE(policy.is_string());
  // Looks for a hash source directly after 'self', which shows that the policy lists inline
  // scripts by their hash. The hash itself is left open, since it changes with the page.
  EXPECT_NE(policy.get<std::string>().find("script-src 'self' 'sha256-"), std::string::npos) << policy;
}

TEST(Pages, TheStartPagePlaysWithTheProgramsOwnFonts) {
  // Waits for the page's scene: on a loaded machine the module script may not have run at load's end.
  ASSERT_EQ(open_page("/")["ready"], true);
  // Reads the position, waits 3.2 seconds and reads it again, so playing is proved by movement and
  // not just by a flag. The foreign list comes from the browser's resource timing entries, that
  // is, from what the page requested and not from what its markup names.
  const json seen = page(R"JS(
    await document.fonts.ready;
    const k0 = window.driftwork.scene.core.state.k;
    await new Promise((r) => setTimeout(r, 3200));
    const faces = [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family);
    const foreign = performance.getEntriesByType('resource').map((e) => e.name)
      .filter((name) => !name.startsWith('driftwork://app/'));
    return { k0, k: window.driftwork.scene.core.state.k, playing: window.driftwork.scene.playing(), faces, foreign,
             webgl: !!document.getElementById('cv').getContext('webgl2') };
  )JS");
  // get<double> throws on any other type, so this stops with the whole answer printed when the
  // script failed or the scene lacks a position.
  ASSERT_TRUE(seen["k"].is_number() && seen["k0"].is_number()) << seen;
  EXPECT_GT(seen["k"].get<double>(), seen["k0"].get<double>()) << seen;
  EXPECT_TRUE(seen["webgl"].get<bool>()) << seen;
  EXPECT_EQ(seen["foreign"], json::array()) << seen;
  ASSERT_FALSE(seen["faces"].empty()) << seen;
}

TEST(Pages, PolicyAdmitsOnlyThePagesOwnScripts) {
  // The violation listener is attached before the scripts are added, or their reports would be
  // missed. The data and blob images are the counterpart: they must still load, at widths of 1 and
  // 2 pixels. The last 100 ms leave time for queued violation events to arrive.
  const json seen = page(R"JS(
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
    const injected = document.createElement('script');
    injected.textContent = 'window.__injectedRan = true;';
    document.head.append(injected);
    const foreign = await new Promise((resolve) => {
      const s = document.createElement('script');
      s.src = 'https://example.org/evil.js';
      s.onload = () => resolve('loaded');
      s.onerror = () => resolve('refused');
      document.head.append(s);
    });
    const image = await new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(img.naturalWidth);
      img.onerror = () => resolve('refused');
      img.src = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
    });
    const blobImage = await new Promise((resolve) => {
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 2;
      canvas.toBlob((b) => {
        const img = new Image();
        img.onload = () => resolve(img.naturalWidth);
        img.onerror = () => resolve('refused');
        img.src = URL.createObjectURL(b);
      });
    });
    await new Promise((r) => setTimeout(r, 100));
    return { ran: window.__injectedRan === true, foreign, image, blobImage, violations };
  )JS");
  EXPECT_EQ(seen["ran"], false);
  EXPECT_EQ(seen["foreign"], "refused");
  EXPECT_EQ(seen["image"], 1);
  EXPECT_EQ(seen["blobImage"], 2);
  // A foreign script also ends in onerror when there is no network, so "refused" alone proves
  // little. At least two violations, one for the inline script and one for the foreign one, tie
  // both refusals to the policy.
  EXPECT_GE(seen["violations"].size(), 2u) << seen;
}

TEST(Bridge, RefusalsArriveAsPlainTexts) {
  // The cases below step just outside the range or the type: -1, a fraction, 4294967296, which is
  // one more than the largest unsigned 32-bit number, and a digit given as text. All four must
  // give this same sentence.
  const std::string unit = "The argument unit of code_file must be a whole number from 0 to 4294967295.";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"invoke('no_such_command')", "There is no command named \"no_such_command\"."},
      {"invoke('open_measurement', {})", "The command open_measurement needs the argument key."},
      {"invoke('open_measurement', { key: 5 })", "The argument key of open_measurement must be a text."},
      {"invoke('code_file', { unit: -1 })", unit},
      {"invoke('code_file', { unit: 1.5 })", unit},
      {"invoke('code_file', { unit: 4294967296 })", unit},
      {"invoke('code_file', { unit: '2' })", unit},
      {"invoke('measure', { target: 'x', stages: 'not a channel' })",
       "The argument stages of measure must be a channel."},
      {"invoke('open_link', { url: 'mailto:someone@example.org' })", "Only links to the web open from here."},
      {"invoke('open_link', { url: 'file:///etc/passwd' })", "Only links to the web open from here."},
      {"invoke('open_link', { url: 'HTTP://example.org' })", "Only links to the web open from here."},
      {"invoke('open_measurement', { key: '../x' })", "There is no such measurement."},
  };
  for (const auto& [call, want] : cases) {
    // The comparison is with the whole object, so the bridge must throw a plain string. A thrown
    // Error would come back as an empty object and fail here even with the right message.
    EXPECT_EQ(page("return await window.driftworkBridge." + call + ";"), json({{"thrown", want}})) << call;
  }
}

TEST(Bridge, OpenLinkHandsWebAddressesToTheBrowser) {
  EXPECT_EQ(invoke("open_link", "{ url: 'https://example.org/a?b=1' }"), nullptr);
  // The address has no host, yet it is accepted and handed on unchanged. The refusals above show
  // the other side: a scheme in capitals is turned down.
  EXPECT_EQ(invoke("open_link", "{ url: 'http://' }"), nullptr);
  ASSERT_TRUE(wait_until([] { return read_text(harness().opened).find("http://\n") != std::string::npos; }))
      << read_text(harness().opened);
  EXPECT_NE(read_text(harness().opened).find("https://example.org/a?b=1\n"), std::string::npos);
}

TEST(Measure, AThousandProgressLinesArriveInOrder) {
  use_engine(counting_engine(1000));
  const fs::path repo = make_repo("alpha");
  // The target has two blanks on either side. The engine repeats its target in every line and in
  // the document, so the expected texts without them show that the program trims the path before
  // starting the engine.
  const json got = page(
      "const lines = [];"
      "const stages = new window.driftworkBridge.Channel((m) => lines.push(m));"
      "const doc = await window.driftworkBridge.invoke('measure', { target: '  " +
      repo.string() + "  ', stages });"
      "return { doc, lines };");
  ASSERT_TRUE(got.contains("lines")) << got;
  // The engine prints 2,000 lines, half of them chatter; exactly 1,000 may arrive.
  ASSERT_EQ(got["lines"].size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    // Comparing by index checks the order as well as the text. ASSERT stops at the first line out
    // of place instead of reporting every one after it.
    ASSERT_EQ(got["lines"][i], "[1/1] " + repo.string() + " " + std::to_string(i + 1) + "/1000") << i;
  }
  // The command answers the document as JSON text, not as an object, so it is parsed a second time
  // here.
  EXPECT_EQ(json::parse(got["doc"].get<std::string>())["repo"], "team/" + repo.string());
}

TEST(Measure, TwoMeasurementsKeepTheirChannelsApart) {
  use_engine(counting_engine(200));
  const fs::path a = make_repo("one"), b = make_repo("two");
  // Both measurements are started before either is awaited, so they can overlap. Promise.all keeps
  // the order of its arguments, not of completion, so the first list belongs to `a` and the second
  // to `b`.
  const json got = page(
      "const run = (target) => { const lines = [];"
      "  const stages = new window.driftworkBridge.Channel((m) => lines.push(m));"
      "  return window.driftworkBridge.invoke('measure', { target, stages }).then(() => lines); };"
      "return await Promise.all([run('" + a.string() + "'), run('" + b.string() + "')]);");
  ASSERT_EQ(got.size(), 2u) << got;
  for (int which = 0; which < 2; ++which) {
    const std::string target = (which == 0 ? a : b).string();
    ASSERT_EQ(got[which].size(), 200u);
    for (const auto& line : got[which]) {
      // The blank after the target makes the match exact: a longer path that merely begins with
      // this one would not pass.
      EXPECT_EQ(line.get<std::string>().find("[1/1] " + target + " "), 0u) << line;
    }
  }
}

TEST(Library, MeasuredEntryIsListedOpenedAndRemoved) {
  use_engine(counting_engine(1));
  const fs::path repo = make_repo("gamma");
  invoke("measure", "{ target: '" + repo.string() + "', stages: new window.driftworkBridge.Channel(() => {}) }");
  // Rebuilds the entry's folder name from the engine's "team/" plus the path: letters, digits,
  // dot, underscore and hyphen stay, anything else becomes an underscore. /tmp/r/gamma gives
  // team__tmp_r_gamma, where the first underscore is the slash after "team" and the second the
  // path's own leading slash. The cast is needed because isalnum is undefined for negative values.
  const std::string key = "team_" + [&] {
    std::string k;
    for (char c : repo.string()) k += (isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') ? c : '_';
    return k;
  }();
  const json list = invoke("measurements");
  ASSERT_TRUE(list.is_array()) << list;
  // Entries of earlier tests may be in the list, so its length is not checked; exactly one entry
  // must be marked open, and it must be the one just measured.
  int open = 0;
  for (const auto& entry : list) {
    if (entry["open"] == true) {
      ++open;
      EXPECT_EQ(entry["key"], key);
      EXPECT_EQ(entry["commits"], 3);
    }
  }
  EXPECT_EQ(open, 1) << list;
  EXPECT_EQ(invoke("last_measurement"), key);
  EXPECT_EQ(invoke("code_file", "{ unit: 0 }"), R"({"path":"a.rs","snaps":[]})");
  // The engine writes only unit 0, so a missing unit answers null and is not a refusal.
  EXPECT_EQ(invoke("code_file", "{ unit: 1 }"), nullptr);
  EXPECT_EQ(json::parse(invoke("open_measurement", "{ key: '" + key + "' }").get<std::string>())["commits"].size(), 3u);
  // Removing the open entry must also end it for the session. That is why the checks that read it
  // come earlier, and why saving is refused and unit 0, present before, is null afterwards.
  EXPECT_EQ(invoke("remove_measurement", "{ key: '" + key + "' }"), nullptr);
  EXPECT_FALSE(fs::exists(library_folder() / key));
  EXPECT_EQ(invoke("save_measurement"), json({{"thrown", "There is nothing measured in this session to save."}}));
  EXPECT_EQ(invoke("code_file", "{ unit: 0 }"), nullptr);
}

TEST(Dialogs, PickFolderAnswersTheChoiceOrNothing) {
  const fs::path repo = make_repo("picked");
  // The answer is arranged before the command, because invoke does not return until the dialog has
  // closed. The empty path further down cancels, which must give null rather than an empty text.
  answer_next_chooser(repo);
  EXPECT_EQ(invoke("pick_folder"), repo.string());
  answer_next_chooser({});
  EXPECT_EQ(invoke("pick_folder"), nullptr);
}

TEST(Dialogs, SaveMeasurementCopiesTheReport) {
  use_engine(counting_engine(1));
  const fs::path repo = make_repo("delta");
  // Saving needs something measured in this session, so this runs first; its answer is not looked
  // at, since a failure would show in the save.
  invoke("measure", "{ target: '" + repo.string() + "', stages: new window.driftworkBridge.Channel(() => {}) }");
  const fs::path saved = harness().home / "saved" / "report.html";
  // The harness points the dialog at this folder, so it has to exist before the dialog opens.
  fs::create_directories(saved.parent_path());
  answer_next_chooser(saved);
  EXPECT_EQ(invoke("save_measurement"), saved.string());
  EXPECT_EQ(read_text(saved), "<!doctype html><title>report</title>");
  answer_next_chooser({});
  EXPECT_EQ(invoke("save_measurement"), nullptr);
}

TEST(Measure, TheRealEngineMeasuresARealRepository) {
  use_real_engine();
  // The blank in the name tests the whole way through: the shell commands, the engine's argument
  // and the library, where it becomes tool_kit.
  const fs::path repo = harness().home / "repos" / "tool kit";
  fs::create_directories(repo / "src");
  git(repo, "init -q -b main");
  std::ofstream(repo / "src/main.rs") << "fn main() {\n    if true { println!(\"hi\"); }\n}\n";
  // Two commits are made so that the order can be checked: the document must list the older one
  // first.
  commit_all(repo, "Start the tool");
  std::ofstream(repo / "README.md") << "# Tool kit\n";
  commit_all(repo, "Say what it is");

  const json got = page(
      "const lines = [];"
      "const stages = new window.driftworkBridge.Channel((m) => lines.push(m));"
      "const text = await window.driftworkBridge.invoke('measure', { target: " + json(repo.string()).dump() +
      ", stages });"
      "return { doc: JSON.parse(text), lines };");
  // The answer can contain a whole measurement, so the failure message is cut to 2,000 characters.
  ASSERT_TRUE(got.contains("doc")) << got.dump().substr(0, 2000);
  const json& doc = got["doc"];
  EXPECT_EQ(doc["repo"], "tool kit");
  ASSERT_EQ(doc["commits"].size(), 2u);
  EXPECT_EQ(doc["commits"][0]["s"], "Start the tool");
  ASSERT_FALSE(got["lines"].empty());
  for (const auto& line : got["lines"]) {
    const std::string text = line.get<std::string>();
    // The real engine's wording is left open; only the bracketed start that marks a progress line
    // is required.
    EXPECT_TRUE(text.starts_with("[")) << text;
  }
  const fs::path entry = library_folder() / "tool_kit";
  EXPECT_TRUE(fs::exists(entry / "measurement.html"));
  EXPECT_TRUE(fs::exists(entry / "code/0.json"));
  EXPECT_EQ(json::parse(read_text(entry / "meta.json"))["repo"], "tool kit");
  EXPECT_EQ(invoke("last_measurement"), "tool_kit");
  // A string rules out both other outcomes: null for a missing unit and an object for a refusal.
  EXPECT_TRUE(invoke("code_file", "{ unit: 0 }").is_string());
}

// The web content process is started by the program after the DMA-BUF rule applied; it must inherit "1".
TEST(Startup, TheWebProcessSeesTheDmabufRule) {
  std::vector<std::string> seen;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string stat = read_text(entry.path() / "stat");
    // The line reads like "123 (name) S 456 ...". The name may itself contain blanks or brackets,
    // so the fields are counted from the last closing bracket.
    const auto close = stat.rfind(')');
    // Linux cuts process names to 15 characters, hence the missing final s. Entries of /proc that
    // are not processes have no stat file, read as empty text and are skipped here.
    if (close == std::string::npos || stat.find("(WebKitWebProces") == std::string::npos) continue;
    // Two characters on, past the bracket and the blank, come the state and then the parent's
    // number.
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    // Keeps only web processes started by this test program, so a browser running on the same
    // machine does not count.
    if (parent != ::getpid()) continue;
    std::string environ = read_text(entry.path() / "environ");
    // The kernel separates the variables with NUL bytes; as newlines they can be searched and
    // printed.
    std::replace(environ.begin(), environ.end(), '\0', '\n');
    seen.push_back(environ);
  }
  ASSERT_FALSE(seen.empty()) << "no web process of this program found";
  for (const auto& environ : seen) {
    // The newline put in front lets the first variable match like the others. With one on both
    // sides the whole entry must be equal, so a value of 10 or a longer name ending the same way
    // does not pass.
    EXPECT_NE(("\n" + environ).find("\nWEBKIT_DISABLE_DMABUF_RENDERER=1\n"), std::string::npos);
  }
}

TEST(Startup, WithoutADisplayItSaysWhyAndFails) {
  // env -u removes both display variables for the child alone, while this process keeps the
  // display its own window needs.
  const char* argv[] = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", DW_PROGRAM, nullptr};
  gchar* err = nullptr;
  gint status = 0;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                           nullptr, &err, &status, nullptr));
  const std::string text = err ? err : "";
  g_free(err);
  // True only for an exit with status 0, so a failing exit code and a death by signal both count
  // as failure.
  EXPECT_FALSE(g_spawn_check_wait_status(status, nullptr));
  EXPECT_EQ(text.rfind("Driftwork could not start: ", 0), 0u) << text;
  // Exactly one newline means the reason is the whole message, with no toolkit warnings before or
  // after it.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST(Startup, TheCommandLineTakesOnlyHelpVersionAndDisplayOptions) {
  // Only the beginning of the output is given, so the help text can grow without changing the
  // cases; the version line is expected at the top of the help as well.
  struct Case {
    std::vector<std::string> arguments;
    bool succeeds;
    std::string out_begins;  // on standard output when it succeeds, else on standard error
  };
  const std::string version = std::string("Driftwork ") + DW_VERSION + "\n";
  const Case cases[] = {
      {{"--help"}, true, version + "Shows how a software repository was produced"},
      {{"-h"}, true, version + "Shows how a software repository was produced"},
      {{"--version"}, true, version},
      {{"--display=:99", "--version"}, true, version},
      {{"--bogus"}, false, "driftwork: Unknown option --bogus. driftwork --help lists what it takes.\n"},
      {{"--help-gtk"}, false, "driftwork: Unknown option --help-gtk."},
      {{"a-folder"}, false, "driftwork: It takes no arguments, not a-folder. driftwork --help lists what it takes.\n"},
  };
  for (const Case& c : cases) {
    // No display: answering these never needs a window.
    std::vector<const char*> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", DW_PROGRAM};
    for (const auto& a : c.arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv.data()), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                             nullptr, &out, &err, &status, nullptr));
    // Copies the text before both buffers are freed, and sorts the streams: success speaks on
    // standard output and failure on standard error.
    const std::string said = c.succeeds ? out : err;
    const std::string other = c.succeeds ? err : out;
    g_free(out);
    g_free(err);
    EXPECT_EQ(g_spawn_check_wait_status(status, nullptr), c.succeeds) << c.arguments[0];
    EXPECT_EQ(said.rfind(c.out_begins, 0), 0u) << said;
    // The other stream must stay empty, so a refusal prints nothing on standard output and an
    // answer comes without warnings.
    EXPECT_EQ(other, "") << c.arguments[0];
    // Help runs over several lines, so the one-line rule is applied to refusals only.
    if (!c.succeeds) EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

}  // namespace
}  // namespace dw::e2e
