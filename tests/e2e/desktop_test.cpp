// The desktop panel inside the real program: measuring through the form, the kept list, reopening the last
// measurement, saving it, and links that belong in the user's browser.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "program_harness.h"

namespace dw::e2e {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Collects the addresses of the program's pages as they finish loading, from its construction on.
class LoadWatch {
 public:
  // Make the watch before the action that navigates: a load that finished earlier is not in the
  // list, and reached() would then wait out its 90 seconds.
  LoadWatch() {
    id_ = g_signal_connect(harness().app->view(), "load-changed",
                           G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent e, gpointer self) {
                             if (e == WEBKIT_LOAD_FINISHED) {
                               // Entries are never cleared, so a second wait for the same route
                               // would succeed at once on the old entry. Tests that visit a route
                               // twice make a new watch for each visit.
                               static_cast<LoadWatch*>(self)->loaded_.push_back(webkit_web_view_get_uri(view));
                             }
                           }),
                           this);
  }
  // The handler holds a bare pointer to this object, and the view outlives it. Without the
  // disconnect the next page load would write into a destroyed vector.
  ~LoadWatch() { g_signal_handler_disconnect(harness().app->view(), id_); }
  // A copy would share the handler id but not be the object the handler writes to, and both would
  // disconnect it.
  LoadWatch(const LoadWatch&) = delete;
  LoadWatch& operator=(const LoadWatch&) = delete;

  // Waits for the page at `route` to load and its script to set up the scene.
  bool reached(const std::string& route) {
    const std::string uri = "driftwork://app" + route;
    // The address is compared whole, so "/open/" needs its final slash. The long limit is there
    // because a measurement by the real engine may have to end before the page moves.
    if (!wait_until([&] { return std::find(loaded_.begin(), loaded_.end(), uri) != loaded_.end(); }, 90s)) return false;
    // A finished load does not mean the page's script has set up its scene, so this polls up to
    // 200 times 50 ms, about 10 seconds, and answers false instead of hanging.
    return page(R"JS(
      for (let i = 0; i < 200 && !globalThis.driftwork; i++) await new Promise((r) => setTimeout(r, 50));
      return !!globalThis.driftwork;
    )JS") == true;
  }

 private:
  gulong id_ = 0;
  std::vector<std::string> loaded_;
};

// A repository made with git: two commits of a little Rust.
fs::path make_git_repo(const std::string& name) {
  const fs::path repo = harness().home / "repos" / name;
  // A folder left by an earlier use of the name would add its commits to this history, and tests
  // count on exactly two. The name may hold a slash, as in "p1/tool".
  fs::remove_all(repo);
  fs::create_directories(repo / "src");
  git(repo, "init -q -b main");
  std::ofstream(repo / "src/main.rs") << "fn main() {\n    if true { println!(\"hi\"); }\n}\n";
  // The helper puts git in front of the first command, so the second needs its own "git". The
  // identity is given on the command line so that the commit does not depend on the user's git
  // settings.
  git(repo, "add -A && git -c user.name=Ada -c user.email=ada@example.org commit -qm 'Start'");
  std::ofstream(repo / "README.md") << "# " << name << "\n";
  git(repo, "add -A && git -c user.name=Ada -c user.email=ada@example.org commit -qm 'Say what it is'");
  return repo;
}

// Measures through the bridge without the form, so the page stays where it is. The failed
// assertion returns from this helper alone; the calling test goes on.
void measure_directly(const fs::path& repo) {
  // Dumping the path as JSON yields a quoted and escaped JavaScript string literal, so spaces and
  // quotes in a folder name survive being pasted into the script.
  const json text = page("return await window.driftworkBridge.invoke('measure', { target: " + json(repo.string()).dump() +
                         ", stages: new window.driftworkBridge.Channel(() => {}) });");
  ASSERT_TRUE(text.is_string()) << text;
}

// The kept card whose link names `repo`, as the page script finds it.
std::string card(const std::string& repo) {
  // This is the text of an expression, not a result: each use searches the list anew, which
  // matters because the list is rebuilt. It gives undefined while no card matches, so callers poll
  // with !(...).
  return "[...document.querySelectorAll('#kept-list .card')].find((c) => c.querySelector('a').title === " +
         json(repo).dump() + ")";
}

// What the form shows: its controls' state and the log's lines with their classes.
const char* kFormState = R"JS(
  const byId = (id) => document.getElementById(id);
  return {
    shown: !byId('measure').hidden,
    disabled: ['measure-target', 'measure-go', 'measure-folder'].map((id) => byId(id).disabled),
    running: !byId('measure-running').hidden,
    progress: !byId('measure-progress').hidden,
    log: byId('measure-log').hidden ? null : [...byId('measure-log').children].map((li) => [li.textContent, li.className]),
  };
)JS";

// Names everything in the library folder, the `last` file and any work folder included, so
// comparing it before and after a run shows leftovers too. A folder that does not exist yet counts
// as empty.
std::vector<std::string> kept_entries() {
  std::vector<std::string> names;
  if (fs::exists(library_folder())) {
    for (const auto& e : fs::directory_iterator(library_folder())) names.push_back(e.path().filename().string());
  }
  // Directory iteration has no fixed order; sorted, two listings can be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

// Follows one measurement from the form to a saved file: the form's busy state, the move to
// /open/, the scene and kept card there, and then the save dialog answered, cancelled and finally
// refused. Later steps use what the earlier ones left as the current measurement.
TEST(DesktopPanel, MeasuresThroughTheFormPlaysTheResultAndSavesIt) {
  use_real_engine();
  const fs::path repo = make_git_repo("form kit");
  ASSERT_EQ(open_page("/")["ready"], true);
  // It has to exist before the submit below, which is what sets off the navigation.
  LoadWatch watch;
  // Tab storage outlives the navigation to /open/: what the form showed on the way is kept there.
  const json busy = page(std::string(R"JS(
    const seen = [];
    const keep = (line) => { seen.push(line); sessionStorage.setItem('test-seen', JSON.stringify(seen)); };
    const log = document.getElementById('measure-log');
    const bar = document.querySelector('#measure-progress progress');
    const text = document.querySelector('#measure-progress span');
    new MutationObserver(() => keep(['log', log.lastElementChild?.textContent, log.lastElementChild?.className]))
      .observe(log, { childList: true });
    new MutationObserver(() => keep(['progress', text.textContent, bar.value])).observe(text, { childList: true });
    document.getElementById('measure-target').value = )JS") + json(repo.string()).dump() + R"JS(;
    document.getElementById('measure').requestSubmit();
  )JS" + kFormState);
  // The form state is read in the same script run as the submit, with no await between, so this
  // checks what the submit handler does at once, before the engine can have answered.
  EXPECT_EQ(busy["shown"], true) << busy;
  EXPECT_EQ(busy["disabled"], json({true, true, true})) << busy;
  EXPECT_EQ(busy["running"], true) << busy;
  EXPECT_EQ(busy["log"], json::array({json::array({"measuring " + repo.string(), ""})})) << busy;

  ASSERT_TRUE(watch.reached("/open/"));
  // Playback starts at commit 0, so the loop waits for k to leave 0 before anything is read; the
  // later check that k is above 0 is what proves that the scene plays by itself.
  const json seen = page(R"JS(
    const scene = globalThis.driftwork.scene;
    for (let i = 0; i < 200 && scene.core.state.k === 0; i++) await new Promise((r) => setTimeout(r, 50));
    const on = document.querySelector('#kept-list .card.on a');
    return {
      seen: JSON.parse(sessionStorage.getItem('test-seen') ?? '[]'), title: document.title, n: scene.N,
      k: scene.core.state.k, badge: document.getElementById('repo-badge').textContent,
      keep: !document.getElementById('measure-keep').hidden, measured: sessionStorage.getItem('dw-measured'),
      on: on && [on.title, on.closest('.card').querySelector('.card-n').textContent],
    };
  )JS");
  EXPECT_EQ(seen["title"], "form kit · Driftwork") << seen;
  EXPECT_EQ(seen["n"], 2) << seen;
  EXPECT_GT(seen["k"].get<double>(), 0) << "the scene plays it: " << seen;
  EXPECT_EQ(seen["badge"], "your file");
  EXPECT_EQ(seen["keep"], true) << seen;
  EXPECT_EQ(seen["measured"], "1");
  ASSERT_TRUE(seen["on"].is_array()) << seen;
  EXPECT_EQ(seen["on"][0], "form kit");
  // Just the fixed parts of this line are compared. What stands between and after them is left
  // open.
  const std::string covers = seen["on"][1];
  EXPECT_TRUE(covers.starts_with("2 commits, ") && covers.find(", the whole history · ") != std::string::npos) << covers;
  // Counting keeps the loop honest: with no progress event at all its checks would never run, and
  // the test would pass without having seen a stage.
  int progress = 0;
  for (const auto& event : seen["seen"]) {
    if (event[0] != "progress") continue;
    ++progress;
    const std::string text = event[1];
    EXPECT_NE(text.find(": "), std::string::npos) << "it names its stage: " << text;
    EXPECT_NE(text.find(" of "), std::string::npos) << text;
  }
  EXPECT_GT(progress, 0) << "the engine's stages reach the bar: " << seen["seen"];
  // The page that showed this line has gone by now, so it is looked up in what the observers wrote
  // to tab storage.
  EXPECT_NE(std::find(seen["seen"].begin(), seen["seen"].end(), json({"log", "Measured. Opening it…", "good"})),
            seen["seen"].end()) << seen["seen"];

  // Saving it as one file through the save dialog.
  const fs::path saved = harness().home / "saved" / "form kit.html";
  fs::create_directories(saved.parent_path());
  // The answer is arranged before the click, because the script below returns after the note has
  // text, and the note gets none until the dialog is answered.
  answer_next_chooser(saved);
  const json note = page(R"JS(
    document.getElementById('measure-save').click();
    const saved = document.getElementById('measure-saved');
    for (let i = 0; i < 400 && saved.textContent === ''; i++) await new Promise((r) => setTimeout(r, 50));
    return saved.textContent;
  )JS");
  EXPECT_EQ(note, "Saved to " + saved.string() + ".");
  // The library key is the repository's name with the space turned into an underscore: "form kit"
  // is kept as form_kit. The saved file must equal the kept HTML byte for byte.
  EXPECT_EQ(read_text(saved), read_text(library_folder() / "form_kit/measurement.html"));
  // A cancelled dialog leaves the note as it was; with nothing current in the shell, its sentence shows.
  const std::string save_again = R"JS(
    const saved = document.getElementById('measure-saved');
    const before = saved.textContent;
    document.getElementById('measure-save').click();
    for (let i = 0; i < 40 && saved.textContent === before; i++) await new Promise((r) => setTimeout(r, 50));
    return saved.textContent;
  )JS";
  // An empty path makes the chooser cancel. The script then finds no change in 40 rounds of 50 ms
  // and returns the old note after about 2 seconds.
  answer_next_chooser({});
  EXPECT_EQ(page(save_again), "Saved to " + saved.string() + ".");
  // Removing the entry also takes away the shell's current measurement, which brings on the
  // refusal checked next.
  page("await window.driftworkBridge.invoke('remove_measurement', { key: 'form_kit' });");
  EXPECT_EQ(page(save_again), "There is nothing measured in this session to save.");
  // The tests share one view, and so its tab storage; what this one recorded must not stay for the
  // next.
  page("sessionStorage.removeItem('test-seen');");
}

// An entry deleted behind the list's back: the remove button shows the shell's sentence until it disarms.
TEST(DesktopPanel, ARemovalThatFailsShowsWhyInTheButton) {
  const fs::path entry = library_folder() / "vanishing";
  // A folder with a meta.json is enough to be listed; no measurement has to be in it.
  fs::create_directories(entry);
  std::ofstream(entry / "meta.json") << R"({"at":1709634600000,"commits":7,"repo":"vanishing"})";
  ASSERT_EQ(open_page("/")["ready"], true);
  // The card must be on the page before the folder is deleted, or the list would have nothing to
  // click.
  ASSERT_EQ(page("for (let i = 0; i < 200 && !(" + card("vanishing") + "); i++) await new Promise((r) => setTimeout(r, 50));"
                 "return !!(" + card("vanishing") + ");"), true);
  fs::remove_all(entry);
  // The first click arms the button and the second confirms. The first loop ends when the text is
  // no longer "Remove?", which is the refusal; the second waits up to 10 seconds for the button to
  // disarm by itself.
  const json shown = page("const b = " + card("vanishing") + ".querySelector('.kept-drop'); b.click(); b.click();"
                          "for (let i = 0; i < 100 && b.textContent === 'Remove?'; i++) await new Promise((r) => setTimeout(r, 20));"
                          "const refused = b.textContent;"
                          "for (let i = 0; i < 200 && b.classList.contains('armed'); i++) await new Promise((r) => setTimeout(r, 50));"
                          "return { refused, after: b.textContent };");
  ASSERT_TRUE(shown["refused"].is_string()) << shown;
  // Just the start of the sentence is fixed; the reason after the colon is left open.
  EXPECT_TRUE(shown["refused"].get<std::string>().starts_with("It could not be deleted: ")) << shown;
  EXPECT_EQ(shown["after"], "Remove");
}

// A git server on loopback: git's own smart-HTTP backend behind Python's CGI server, serving the
// repositories under `root` while it lives. It ends with its owner, or with the test program.
class GitServer {
 public:
  // Writes a small CGI script that runs git's HTTP backend, starts a Python server over its folder
  // and waits for the port. When the constructor returns without a failure, address() can be
  // cloned from at once.
  explicit GitServer(const fs::path& root) {
    const fs::path served = harness().home / "git-server";
    fs::create_directories(served / "cgi-bin");
    // GIT_HTTP_EXPORT_ALL serves repositories that carry no export marker file. The safe.directory
    // setting, passed through the environment, keeps git from refusing a repository that belongs
    // to another user than the one the script runs as.
    std::ofstream(served / "cgi-bin/git") << "#!/bin/sh\nexport GIT_PROJECT_ROOT=" << root.string()
                                          << " GIT_HTTP_EXPORT_ALL=1 GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory"
                                             " GIT_CONFIG_VALUE_0='*'\nexec git http-backend\n";
    // A file written by ofstream is not executable, and a CGI script has to be. All bits without
    // write for group and others leave 0755.
    fs::permissions(served / "cgi-bin/git", fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    const fs::path port_file = served / "port";
    // A port file left by an earlier server would end the wait below at once, with a port nobody
    // listens on any more.
    fs::remove(port_file);
    // Port 0 lets the system pick a free port, which the server writes to the file named by its
    // second argument. It asks for SIGTERM when its parent dies, so a crashed test program leaves
    // no server behind.
    const std::string server =
        "import ctypes, http.server, os, signal, sys\n"
        "ctypes.CDLL(None).prctl(1, signal.SIGTERM)\n"  // PR_SET_PDEATHSIG
        "os.chdir(sys.argv[1])\n"
        "s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), http.server.CGIHTTPRequestHandler)\n"
        "open(sys.argv[2], 'w').write(str(s.server_address[1]))\ns.serve_forever()\n";
    const char* argv[] = {"/usr/bin/python3", "-c", server.c_str(), served.c_str(), port_file.c_str(), nullptr};
    // DO_NOT_REAP_CHILD keeps the server a direct child of this process, which the waitpid in the
    // destructor needs.
    const auto quiet = GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    // EXPECT and not ASSERT: a fatal assertion returns from the function, which GoogleTest does
    // not allow in a constructor.
    EXPECT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, quiet, nullptr, nullptr, &pid_, nullptr));
    // The server binds its socket before it writes the file, so text in the file means that
    // connections are accepted.
    EXPECT_TRUE(wait_until([&] { return !read_text(port_file).empty(); }));
    // "git" is the script; the server hands it whatever follows as the repository path, such as
    // octo/tool.git below `root`.
    base_ = "http://127.0.0.1:" + read_text(port_file) + "/cgi-bin/git/";
  }
  ~GitServer() {
    // When the spawn failed, pid_ is still 0, and kill(0) would send SIGTERM to the whole process
    // group, the test program included.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
  }
  // A copy would stop the same process a second time, when its number may already belong to
  // another.
  GitServer(const GitServer&) = delete;
  GitServer& operator=(const GitServer&) = delete;

  std::string address(const std::string& name) const { return base_ + name; }

 private:
  GPid pid_ = 0;
  std::string base_;
};

// Measures over HTTP from a server of its own, so the clone is a real one and needs no network
// beyond this computer.
TEST(DesktopPanel, MeasuresAClonedAddressThroughTheForm) {
  use_real_engine();
  const fs::path served = harness().home / "served";
  fs::create_directories(served / "octo");
  // The helper runs git inside the new repository, so "." is that repository. The bare copy lies
  // two levels down to give the address an owner and a name.
  git(make_git_repo("cloned-source"), "clone -q --bare . '" + (served / "octo/tool.git").string() + "'");
  const GitServer server(served);
  const std::string address = server.address("octo/tool.git");
  ASSERT_EQ(open_page("/")["ready"], true);
  LoadWatch watch;
  page("document.getElementById('measure-target').value = " + json(address).dump() + ";"
       "document.getElementById('measure').requestSubmit();");
  // On failure the message holds the form's state with its log lines, where the reason stands.
  ASSERT_TRUE(watch.reached("/open/")) << page(kFormState);
  // The name comes from the last two pieces of the address without ".git": .../octo/tool.git
  // becomes octo/tool, kept under the key octo_tool.
  EXPECT_EQ(page("return document.title;"), "octo/tool · Driftwork");
  EXPECT_EQ(page("for (let i = 0; i < 200 && !(" + card("octo/tool") + "); i++) await new Promise((r) => setTimeout(r, 50));"
                 "return " + card("octo/tool") + "?.classList.contains('on') ?? null;"), true);
  page("await window.driftworkBridge.invoke('remove_measurement', { key: 'octo_tool' });");
}

TEST(DesktopPanel, ChooseAFolderFillsTheFieldAndAFileItSavedOpens) {
  const fs::path folder = harness().home / "repos" / "chosen one";
  fs::create_directories(folder);
  ASSERT_EQ(open_page("/")["ready"], true);
  const std::string field = "document.getElementById('measure-target')";
  // A known text in the field gives the script below something to wait on: the loop ends when
  // "typed" has been replaced.
  page(field + ".value = 'typed';");
  answer_next_chooser(folder);
  EXPECT_EQ(page("document.getElementById('measure-folder').click();"
                 "for (let i = 0; i < 400 && " + field + ".value === 'typed'; i++) await new Promise((r) => setTimeout(r, 25));"
                 "return " + field + ".value;"), folder.string());
  // Cancelled, the dialog leaves the field as it was.
  answer_next_chooser({});
  page("document.getElementById('measure-folder').click();");
  // First the dialog must be seen open, then gone. Waiting just for "not showing" would succeed
  // before it had opened, and the field would be checked too early.
  ASSERT_TRUE(wait_until(file_chooser_showing));
  ASSERT_TRUE(wait_until([] { return !file_chooser_showing(); }));
  // The pause gives a late write to the field time to arrive, so an unchanged value means that the
  // cancel was respected.
  EXPECT_EQ(page("await new Promise((r) => setTimeout(r, 300)); return " + field + ".value;"), folder.string());

  // A report file chosen in "Open a file it saved" opens on /open/, and is not the shell's measurement.
  json doc = json::parse(read_text(fs::path(DW_SOURCE_DIR) / "tests/fixtures/corpus/quill.json"));
  // A name found nowhere else makes the title checked below prove that this document was opened.
  doc["repo"] = "someone/saved";
  LoadWatch watch;
  // The mark is set beforehand so that finding it gone shows that opening a file clears it. The
  // document is dumped twice, once to its text and once to a script literal. Assigning `files`
  // fires no event, so the change event is sent by hand.
  page("sessionStorage.setItem('dw-measured', '1');"
       "const input = document.getElementById('measure-file'); const files = new DataTransfer();"
       "files.items.add(new File([" + json(doc.dump()).dump() + "], 'driftwork-saved.json'));"
       "input.files = files.files; input.dispatchEvent(new Event('change'));");
  ASSERT_TRUE(watch.reached("/open/"));
  EXPECT_EQ(page("return [document.title, sessionStorage.getItem('dw-measured'), document.getElementById('measure-keep').hidden];"),
            json({"someone/saved · Driftwork", nullptr, true}));
}

TEST(DesktopPanel, AFailedMeasurementIsOneLineInTheLogAndLosesNothing) {
  use_real_engine();
  const fs::path plain = harness().home / "repos" / "no repository";
  fs::create_directories(plain);
  const fs::path empty_git = harness().home / "repos" / "empty git";
  fs::create_directories(empty_git / ".git");
  // The cases fail at different points: no .git at all, nothing typed, and a .git folder that is
  // there but empty, which gets past the first case's check and is refused with another sentence.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {plain.string(), plain.string() + " is not a git repository: it has no .git folder."},
      {"   ", "Type a clone address, or choose a folder."},
      {empty_git.string(), "That folder is not a git repository."},
  };
  ASSERT_EQ(open_page("/")["ready"], true);
  // Taken after the page is up, so that the comparison at the end covers the failed runs and
  // nothing earlier.
  const auto before = kept_entries();
  for (const auto& [target, error] : cases) {
    // The Measure button is disabled while a run lasts, so its return marks the end; the loop
    // allows 600 times 50 ms, 30 seconds.
    const json shown = page("document.getElementById('measure-target').value = " + json(target).dump() + R"JS(;
      document.getElementById('measure').requestSubmit();
      const go = document.getElementById('measure-go');
      for (let i = 0; i < 600 && go.disabled; i++) await new Promise((r) => setTimeout(r, 50));
    )JS" + kFormState);
    EXPECT_EQ(shown["disabled"], json({false, false, false})) << target << shown;
    EXPECT_EQ(shown["running"], false) << target << shown;
    EXPECT_EQ(shown["progress"], false) << target << shown;
    // The form trims what was typed, so the blank target is logged as "measuring " with nothing
    // after it.
    const std::string trimmed = target.find_first_not_of(' ') == std::string::npos ? "" : target;
    // The whole log is compared, so the lines of the case before must be gone and the error must
    // be one single line.
    EXPECT_EQ(shown["log"], json::array({json::array({"measuring " + trimmed, ""}), json::array({error, "bad"})})) << target;
    EXPECT_EQ(page("return location.pathname;"), "/");
  }
  EXPECT_EQ(kept_entries(), before) << "a failed measurement leaves the library as it was";
}

// Puts two damaged entries into the library by hand: one whose document lacks all but its name,
// and one with no document at all. Both must still be listed, and opening either must leave the
// page where it is.
TEST(DesktopPanel, AKeptMeasurementThatCannotBeReadSaysSoInTheLog) {
  const std::string at = "1709634600000";  // 2024-03-05T10:30:00Z
  fs::create_directories(library_folder() / "broken");
  std::ofstream(library_folder() / "broken/meta.json") << R"({"at":)" << at << R"(,"commits":1234,"repo":"team/broken"})";
  std::ofstream(library_folder() / "broken/measurement.json") << R"({"repo":"team/broken"})";
  fs::create_directories(library_folder() / "gone");
  std::ofstream(library_folder() / "gone/meta.json") << R"({"at":)" << at << R"(,"commits":3,"repo":"gone"})";
  ASSERT_EQ(open_page("/")["ready"], true);
  // The sizes are the bytes of the files written above: for team/broken 56 in meta.json and 22 in
  // measurement.json make 78, and for gone the 46 of its meta.json alone. Changing those texts
  // changes these numbers.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"team/broken", "1,234 commits · 78 B | measured Mar 5, 2024", "This measurement is in a shape this page cannot read."},
      {"gone", "3 commits · 46 B | measured Mar 5, 2024", "This measurement is no longer on this computer."},
  };
  for (const auto& [repo, line, error] : cases) {
    // The log is emptied before the click, so the first line to appear belongs to this entry and
    // not to the one before.
    const json shown = page("for (let i = 0; i < 200 && !(" + card(repo) + "); i++) await new Promise((r) => setTimeout(r, 50));"
                            "const card = " + card(repo) + "; if (!card) return null;"
                            "document.getElementById('measure-log').replaceChildren();"
                            "card.querySelector('a').click();"
                            "const log = document.getElementById('measure-log');"
                            "for (let i = 0; i < 200 && !log.lastElementChild; i++) await new Promise((r) => setTimeout(r, 50));"
                            "return { name: card.querySelector('b').textContent, badge: card.querySelector('.badge').textContent,"
                            "  line: card.querySelector('.card-n').textContent + ' | ' + card.querySelector('.card-from').textContent, shown: !log.hidden,"
                            "  last: [log.lastElementChild?.textContent, log.lastElementChild?.className], path: location.pathname,"
                            "  measured: sessionStorage.getItem('dw-measured') };");
    ASSERT_TRUE(shown.is_object()) << repo << " is listed";
    // The card's heading drops the owner: "team/broken" shows as "broken", while the link's title
    // keeps the full name.
    EXPECT_EQ(shown["name"], repo == "gone" ? "gone" : "broken");
    EXPECT_EQ(shown["badge"], "measured");
    EXPECT_EQ(shown["line"], line);
    EXPECT_EQ(shown["shown"], true);
    EXPECT_EQ(shown["last"], json({error, "bad"})) << repo;
    EXPECT_EQ(shown["path"], "/");
    // An entry that failed to open must not mark the tab as showing the shell's measurement.
    EXPECT_EQ(shown["measured"], nullptr);
  }
  fs::remove_all(library_folder() / "broken");
  fs::remove_all(library_folder() / "gone");
}

// Runs the program itself a second time on the same library, with web storage of its own, until `done`.
bool second_start_until(const std::function<bool()>& done) {
  // The second program gets a data folder of its own, and the last two pieces of the library's
  // path are rebuilt inside it as a link to the real library. So both share the measurements but
  // not the web storage, where the first one's marks would keep the second from reopening.
  const fs::path data = harness().home / "second-run";
  const fs::path shared = data / library_folder().parent_path().filename() / library_folder().filename();
  if (!fs::exists(shared)) {
    fs::create_directories(shared.parent_path());
    fs::create_directory_symlink(library_folder(), shared);
  }
  // This works on a copy of the environment, so the test program's own XDG_DATA_HOME stays as it
  // is. g_environ_setenv may move the list, hence the assignment back.
  gchar** env = g_get_environ();
  env = g_environ_setenv(env, "XDG_DATA_HOME", data.c_str(), TRUE);
  const char* argv[] = {DW_LOOPBACK_PROGRAM, nullptr};
  GPid pid = 0;
  const bool started = g_spawn_async(nullptr, const_cast<gchar**>(argv), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                     nullptr, &pid, nullptr);
  g_strfreev(env);
  if (!started) return false;
  // The answer is kept until the program has been stopped and reaped, so it ends whether or not
  // `done` came true in time.
  const bool seen = wait_until(done, 90s);
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  g_spawn_close_pid(pid);
  return seen;
}

// Covers a kept measurement's life across starts: two are measured, the later one is reopened by a
// second program and then by this window, and both are removed. The order of the steps matters, as
// the last ones need the page to be showing kept-a.
TEST(DesktopPanel, TheLastMeasurementReopensAtTheNextStartAndIsRemovedWithTwoClicks) {
  use_real_engine();
  // kept-a is measured second, so it is the one the `last` file names.
  measure_directly(make_git_repo("kept-b"));
  measure_directly(make_git_repo("kept-a"));
  const fs::path last = library_folder() / "last";
  ASSERT_EQ(read_text(last), "kept-a");

  // The program started again opens the kept measurement it names, which makes it current once more.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  // With the time set back a year, a rewrite of the file shows as a changed time even if it comes
  // right after the measurement above and holds the same text.
  fs::last_write_time(last, long_ago);
  EXPECT_TRUE(second_start_until([&] {
    std::error_code ec;
    return fs::last_write_time(last, ec) != long_ago;
  })) << "the second program start did not reopen kept-a";

  // The same in this window: a fresh tab's first page moves on to the last measurement, once.
  ASSERT_EQ(open_page("/")["ready"], true);
  // Without these keys the tab counts as fresh. The move writes dw-reopened again, which is read
  // back below and which holds later pages in place.
  page("for (const key of ['dw-reopened', 'dw-local-doc', 'dw-measured']) sessionStorage.removeItem(key);");
  {
    LoadWatch watch;
    load("driftwork://app/");
    ASSERT_TRUE(watch.reached("/open/"));
  }
  // All highlighted cards are collected, not just the first, so a second one would fail the
  // comparison too.
  const json reopened = page("for (let i = 0; i < 200 && !document.querySelector('#kept-list .card.on'); i++)"
                             "  await new Promise((r) => setTimeout(r, 50));"
                             "return { title: document.title, on: [...document.querySelectorAll('#kept-list .card.on a')].map((a) => a.title),"
                             "  reopened: sessionStorage.getItem('dw-reopened') };");
  EXPECT_EQ(reopened, json({{"title", "kept-a · Driftwork"}, {"on", {"kept-a"}}, {"reopened", "1"}}));
  load("driftwork://app/");
  // Once the card is listed, another half second is allowed for an unwanted move to begin before
  // the path is read.
  const json stays = page("for (let i = 0; i < 200 && !(" + card("kept-a") + "); i++) await new Promise((r) => setTimeout(r, 50));"
                          "await new Promise((r) => setTimeout(r, 500)); return location.pathname;");
  EXPECT_EQ(stays, "/") << "later pages of the run do not move on again";
  {
    LoadWatch watch;
    // Goes back to /open/ on purpose: the removals below depend on this page showing kept-a and
    // not kept-b.
    page(card("kept-a") + ".querySelector('a').click();");
    ASSERT_TRUE(watch.reached("/open/"));
  }

  // Removing another measurement rebuilds the list; a single click only arms, and disarms after 4 s.
  const std::string drop_b = card("kept-b") + ".querySelector('.kept-drop')";
  // The loop allows 10 seconds, well over the 4 the button stays armed, so it ends by the class
  // going away. Text and class are read right after the click and again after that.
  const json armed = page("for (let i = 0; i < 200 && !(" + card("kept-b") + "); i++) await new Promise((r) => setTimeout(r, 50));"
                          "const b = " + drop_b + "; b.click(); const armed = [b.textContent, b.className];"
                          "for (let i = 0; i < 200 && b.classList.contains('armed'); i++) await new Promise((r) => setTimeout(r, 50));"
                          "return { armed, after: [b.textContent, b.className] };");
  EXPECT_EQ(armed, json({{"armed", {"Remove?", "kept-drop armed"}}, {"after", {"Remove", "kept-drop"}}}));
  EXPECT_TRUE(fs::exists(library_folder() / "kept-b"));
  // The button is looked up anew and clicked twice in a row, within the armed time. As kept-b is
  // not the one shown, the page must stay on /open/ and still list kept-a.
  const json rebuilt = page("const b = " + drop_b + "; b.click(); b.click();"
                            "for (let i = 0; i < 200 && (" + card("kept-b") + "); i++) await new Promise((r) => setTimeout(r, 50));"
                            "return { b: !!(" + card("kept-b") + "), a: !!(" + card("kept-a") + "), path: location.pathname };");
  EXPECT_EQ(rebuilt, json({{"b", false}, {"a", true}, {"path", "/open/"}}));
  EXPECT_FALSE(fs::exists(library_folder() / "kept-b"));

  // Removing the measurement this page shows returns to the corpus.
  {
    LoadWatch watch;
    page("const a = " + card("kept-a") + ".querySelector('.kept-drop'); a.click(); a.click();");
    ASSERT_TRUE(watch.reached("/"));
  }
  EXPECT_FALSE(fs::exists(library_folder() / "kept-a"));
  // The `last` file must go with the entry it names, or the next start would look for a
  // measurement that no longer exists.
  EXPECT_FALSE(fs::exists(last));
}

// Writes its entry into the library by hand from a test document, so no engine runs. The
// owner/name form of the repository is what gives the page a link to the code host.
TEST(DesktopPanel, LinksToTheCodeHostOpenInTheBrowserAndTheWindowStays) {
  // A kept measurement of an owner/name repository, so that its page links to the code host.
  json doc = json::parse(read_text(fs::path(DW_SOURCE_DIR) / "tests/fixtures/corpus/quill.json"));
  doc["repo"] = "octo/kit";
  fs::create_directories(library_folder() / "octo_kit");
  std::ofstream(library_folder() / "octo_kit/measurement.json") << doc.dump();
  std::ofstream(library_folder() / "octo_kit/meta.json") << R"({"at":1709634600000,"commits":1,"repo":"octo/kit"})";
  ASSERT_EQ(open_page("/")["ready"], true);
  {
    LoadWatch watch;
    page("for (let i = 0; i < 200 && !(" + card("octo/kit") + "); i++) await new Promise((r) => setTimeout(r, 50));" +
         card("octo/kit") + ".querySelector('a').click();");
    ASSERT_TRUE(watch.reached("/open/"));
  }
  // The page itself keeps the webview from following the link (the window's own navigation rule is a second guard).
  const json link = page("const a = document.getElementById('repo-link');"
                         "const followed = a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));"
                         "return { href: a.href, followed };");
  EXPECT_EQ(link, json({{"href", "https://github.com/octo/kit"}, {"followed", false}}));
  // The address reaches the record some time after the click, so it is polled for. The line break
  // in the search makes sure that the address ends there and has nothing added.
  EXPECT_TRUE(wait_until([&] { return read_text(harness().opened).find("https://github.com/octo/kit\n") != std::string::npos; }))
      << read_text(harness().opened);
  // A navigation started by mistake would need a moment to show, so the address is read after a
  // pause.
  EXPECT_EQ(page("await new Promise((r) => setTimeout(r, 300)); return location.href;"), "driftwork://app/open/");

  // A link to the program's own pages still navigates in the window.
  LoadWatch watch;
  page("document.querySelector('header a.mark').click();");
  EXPECT_TRUE(watch.reached("/"));
  page("await window.driftworkBridge.invoke('remove_measurement', { key: 'octo_kit' });");
}

// Cancel has to stop more than the engine itself: the script starts a child that would sleep for
// ten minutes, and both must end. The two process numbers pass to the test through a file.
TEST(DesktopPanel, CancelEndsTheRunningMeasurementAndKeepsNothing) {
  // A stand-in engine that reports one stage, then works on in a child of its own until it is stopped.
  const fs::path pids = harness().home / "cancel-pids";
  // Numbers from an earlier run would be read as this engine's.
  fs::remove(pids);
  // The path is written as a JSON string, which Python reads as the same text. The stage line is
  // flushed because Python holds back output that goes to a pipe, and the page would see no
  // progress until the script ended.
  use_engine(R"PY(
import os, subprocess, sys, time
child = subprocess.Popen(['sleep', '600'])
open()PY" + json(pids.string()).dump() + R"PY(, 'w').write('%d %d\n' % (os.getpid(), child.pid))
print('[1/4] walking 3/172', flush=True)
time.sleep(600)
)PY");
  const fs::path repo = harness().home / "repos" / "long one";
  // An empty .git folder is enough to get the engine started, and this one never looks inside it.
  fs::create_directories(repo / ".git");
  ASSERT_EQ(open_page("/")["ready"], true);
  const auto before = kept_entries();
  const json running = page("document.getElementById('measure-target').value = " + json(repo.string()).dump() + R"JS(;
    document.getElementById('measure').requestSubmit();
    const progress = document.getElementById('measure-progress');
    for (let i = 0; i < 400 && progress.hidden; i++) await new Promise((r) => setTimeout(r, 50));
    return { progress: !progress.hidden, text: progress.querySelector('span').textContent,
             cancel: !document.getElementById('measure-running').hidden };
  )JS");
  // The engine's line "[1/4] walking 3/172" is shown as "Walking: 3 of 172".
  EXPECT_EQ(running, json({{"progress", true}, {"text", "Walking: 3 of 172"}, {"cancel", true}}));
  int engine = 0, child = 0;
  // The file may be seen before it is written, so both numbers must parse and the second must be
  // above zero before they are used.
  ASSERT_TRUE(wait_until([&] { return (std::ifstream(pids) >> engine >> child) && child > 0; }));

  const json cancelled = page(R"JS(
    document.getElementById('measure-cancel').click();
    const go = document.getElementById('measure-go');
    for (let i = 0; i < 600 && go.disabled; i++) await new Promise((r) => setTimeout(r, 50));
  )JS" + std::string(kFormState));
  EXPECT_EQ(cancelled["disabled"], json({false, false, false})) << cancelled;
  EXPECT_EQ(cancelled["running"], false) << cancelled;
  // The last line is compared, whatever other lines the log holds by then.
  EXPECT_EQ(cancelled["log"].back(), json::array({"Cancelled.", "bad"})) << cancelled;
  EXPECT_EQ(page("return location.pathname;"), "/");
  EXPECT_EQ(kept_entries(), before) << "the library is as it was, with no work folder left";
  // A process that has ended stays in /proc as a zombie until its parent collects it. Its stat
  // line then reads like "812 (sleep) Z ...", and that counts as gone.
  const auto gone = [](int pid) { return !fs::exists("/proc/" + std::to_string(pid)) ||
                                         read_text("/proc/" + std::to_string(pid) + "/stat").find(") Z ") != std::string::npos; };
  EXPECT_TRUE(wait_until([&] { return gone(engine) && gone(child); })) << "the engine and its child end";
}


// What a command prints, run in the repository; fails the test when it fails.
std::string output_of(const fs::path& repo, const std::string& command) {
  std::string text;
  FILE* pipe = popen(("cd '" + repo.string() + "' && " + command).c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  char buffer[4096];
  // EXPECT does not stop the function, so the loop checks `pipe` itself. fread answers 0 at the
  // end of the output.
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  // pclose answers the command's exit status, so anything but 0 fails the test with the command in
  // the message.
  EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << command;
  return text;
}

// A history of `count` commits, one an hour from Jan 1, 2024, made at once through git fast-import.
fs::path make_long_repo(const std::string& name, int count) {
  // Builds the stream in memory and lets git read it in one go, which avoids starting git once per
  // commit. Nothing is checked out: the folder holds the history but no source files.
  const fs::path repo = harness().home / "repos" / name;
  fs::remove_all(repo);
  fs::create_directories(repo);
  git(repo, "init -q -b main");
  std::ostringstream stream;
  for (int i = 1; i <= count; ++i) {
    const std::string body = "v = " + std::to_string(i) + "\n", message = "step " + std::to_string(i) + "\n";
    // Each commit continues the branch from the one before, as none names a parent. The file
    // number is i % 40, so 6,000 commits change 40 files 150 times each, with a new value each
    // time. The data lengths must be exact byte counts: "step 1" with its line break is 7.
    stream << "commit refs/heads/main\ncommitter Ada <ada@example.org> " << 1704067200 + i * 3600 << " +0000\n"
           << "data " << message.size() << "\n" << message << "M 100644 inline src/f" << i % 40 << ".py\n"
           << "data " << body.size() << "\n" << body << "\n";
  }
  // The temporary stream closes at the end of this statement, so the file is complete when git
  // reads it.
  std::ofstream(harness().home / "history.stream") << stream.str();
  // Run through output_of so that a failed import fails the test.
  output_of(repo, "git fast-import --quiet < '" + (harness().home / "history.stream").string() + "'");
  return repo;
}

// Measures through the form with the window chosen in its controls; answers the kept document or, when
// `fails`, the line the log shows in red.
json measure_through_form(const std::string& target, const std::string& kind, const std::string& count = "",
                          const std::string& since = "", const std::string& until = "", bool fails = false) {
  // An empty `count` leaves the number the form came with, while empty dates are written into
  // their fields. For a run that fails, the result is the red line, or null when none shows within
  // 30 seconds.
  EXPECT_EQ(open_page("/")["ready"], true);
  LoadWatch watch;
  // Setting a value from a script fires no event, so the change event is sent by hand for the form
  // to notice the kind of window. The note about the window goes to tab storage, because the page
  // that shows it is left when the measurement ends.
  const json failed = page(
      "const byId = (id) => document.getElementById(id);"
      "byId('measure-target').value = " + json(target).dump() + ";"
      "byId('measure-window').value = " + json(kind).dump() + "; byId('measure-window').dispatchEvent(new Event('change'));"
      "if (" + json(count).dump() + ") byId('measure-count').value = " + json(count).dump() + ";"
      "byId('measure-since').value = " + json(since).dump() + "; byId('measure-until').value = " + json(until).dump() + ";"
      "const note = byId('measure-window-note'); window.seenWindow = null;"
      "new MutationObserver(() => sessionStorage.setItem('test-window', note.textContent)).observe(note, { childList: true });"
      "byId('measure').requestSubmit();"
      "if (!" + json(fails).dump() + ") return null;"  // the page leaves for /open/
      "const log = byId('measure-log');"
      "for (let i = 0; i < 600 && !log.querySelector('.bad'); i++) await new Promise((r) => setTimeout(r, 50));"
      "return log.querySelector('.bad')?.textContent ?? null;");
  if (fails) return failed;
  EXPECT_TRUE(watch.reached("/open/"));
  // The `last` file names the entry just made, so the caller need not know the key, which may
  // carry a number such as "-2".
  const std::string key = read_text(library_folder() / "last");
  json doc = json::parse(read_text(library_folder() / key / "measurement.json"));
  // These two fields are added for the checks and are not in the kept file.
  doc["kept-as"] = key;
  doc["window-note"] = page("return sessionStorage.getItem('test-window');");
  return doc;
}

std::vector<std::string> hashes(const json& doc) {
  std::vector<std::string> out;
  for (const auto& c : doc["commits"]) out.push_back(c["h"]);
  return out;
}

// Compares each window's commits with git's own listing of the same history, so a window off by
// one commit fails. The history has 6,000 commits to go past the form's default of 5,000.
TEST(DesktopPanel, TheWindowChosenInTheFormIsTheWindowMeasured) {
  use_real_engine();
  const fs::path repo = make_long_repo("six thousand", 6000);
  // Listed oldest first, the order in which the measured document has its commits.
  std::istringstream listed(output_of(repo, "git rev-list --reverse HEAD"));
  std::vector<std::string> all;
  for (std::string h; listed >> h;) all.push_back(h);
  ASSERT_EQ(all.size(), 6000u);
  // The document has shortened hashes, so each full hash must begin with the one at the same
  // place. The lengths are compared first, which also keeps the index within both lists.
  const auto same = [](const std::vector<std::string>& short_hashes, const std::vector<std::string>& full) {
    if (short_hashes.size() != full.size()) return false;
    for (size_t i = 0; i < full.size(); ++i) if (!full[i].starts_with(short_hashes[i])) return false;
    return true;
  };

  json doc = measure_through_form(repo.string(), "last");  // the form's own default: the latest 5,000
  ASSERT_TRUE(doc.is_object()) << doc;
  // The latest 5,000 of 6,000 leave out the first 1,000, so the window starts at index 1000 and
  // runs to the end.
  EXPECT_TRUE(same(hashes(doc), {all.begin() + 1000, all.end()}));
  EXPECT_EQ(doc["window-note"], "Measuring the latest 5,000 of 6,000 commits.");
  const json meta = json::parse(read_text(library_folder() / doc["kept-as"].get<std::string>() / "meta.json"));
  EXPECT_EQ(meta["window"], json({{"last", 5000}}));
  EXPECT_EQ(meta["whole"], false);

  doc = measure_through_form(repo.string(), "first", "100");
  EXPECT_TRUE(same(hashes(doc), {all.begin(), all.begin() + 100}));
  EXPECT_EQ(doc["window-note"], "Measuring the first 100 of 6,000 commits.");

  std::istringstream dated(output_of(repo, "git log --reverse --format=%H --since='2024-02-01 00:00:00' --until='2024-02-03 23:59:59'"));
  std::vector<std::string> in_dates;
  for (std::string h; dated >> h;) in_dates.push_back(h);
  // Three whole days with a commit an hour make 3 times 24, 72. Checking git's answer first tells
  // a wrong expectation from a wrong measurement.
  ASSERT_EQ(in_dates.size(), 72u);
  // Both days count in full: the end date reaches to its last second, as in the git command above.
  doc = measure_through_form(repo.string(), "dates", "", "2024-02-01", "2024-02-03");
  EXPECT_TRUE(same(hashes(doc), in_dates));
  EXPECT_EQ(doc["window-note"], "Measuring 72 of 6,000 commits, committed from 2024-02-01 to 2024-02-03.");

  doc = measure_through_form(repo.string(), "all");
  EXPECT_TRUE(same(hashes(doc), all));
  EXPECT_EQ(doc["window-note"], "Measuring all 6,000 commits: the whole history.");
  // Each window measured the same folder, so each replaced the one before.
  std::vector<std::string> mine;
  // Matches by prefix, so a second entry such as six_thousand-2 would be caught as well.
  for (const auto& name : kept_entries()) if (name.starts_with("six_thousand")) mine.push_back(name);
  EXPECT_EQ(mine, std::vector<std::string>{"six_thousand"});

  // An open end is allowed, so this window is valid and fails because no commit lies in it.
  EXPECT_EQ(measure_through_form(repo.string(), "dates", "", "2030-01-01", "", true),
            "No commit of the history was committed on 2030-01-01 or later.");
  EXPECT_EQ(measure_through_form(repo.string(), "first", "0", "", "", true), "Give the number of commits as a whole number from 1 to 100,000,000.");
  fs::remove_all(library_folder() / "six_thousand");
}

// Calls the bridge directly, past the form, so these windows meet the command's own check of its
// arguments.
TEST(DesktopPanel, HostileWindowsAreRefusedByTheBridgeAndKeepNothing) {
  use_real_engine();
  const fs::path repo = make_git_repo("hostile windows");
  load("driftwork://app/");
  const auto before = kept_entries();
  const std::string count = "The argument window of measure must give last as a whole number from 1 to 100000000.";
  const std::string shapes = "The argument window of measure must be {\"last\": N}, {\"first\": N}, {\"all\": true}, or "
                             "{\"since\": DATE, \"until\": DATE} with at least one of the two dates.";
  // They cover a number under and over the range, a value that is no object, two shapes mixed, and
  // a date that fits the pattern but not the calendar, as February has at most 29 days.
  const std::pair<std::string, std::string> cases[] = {
      {"{ last: 0 }", count}, {"{ last: -1 }", count}, {"{ last: 1e12 }", count}, {"'the latest'", shapes},
      {"{ first: 2, last: 2 }", shapes},
      {"{ since: '2024-02-30' }", "The argument window of measure must give since as a calendar date written YYYY-MM-DD."},
  };
  for (const auto& [window, said] : cases) {
    // The window is pasted as script source, not as a JSON string. A call that is accepted returns
    // 'kept', which no expected sentence equals, so it fails the comparison.
    EXPECT_EQ(page("try { await window.driftworkBridge.invoke('measure', { target: " + json(repo.string()).dump() +
                   ", stages: new window.driftworkBridge.Channel(() => {}), window: " + window + " }); return 'kept'; }"
                   " catch (e) { return e; }"),
              said) << window;
  }
  EXPECT_EQ(kept_entries(), before);
}

// The list runs from newest to oldest. The test puts one entry on each side of the measured one,
// so that a jump to the top after measuring again would show in the order.
TEST(DesktopPanel, MeasureAgainBringsAnEntryUpToDateInItsPlace) {
  use_real_engine();
  const fs::path repo = make_git_repo("again kit");
  fs::create_directories(library_folder() / "older");
  // A time of 1 millisecond after the epoch puts this entry at the bottom of the list.
  std::ofstream(library_folder() / "older" / "meta.json") << R"({"at":1,"commits":1,"repo":"older"})";
  ASSERT_TRUE(measure_through_form(repo.string(), "all").is_object());
  // Kept after it, and so listed above it; measured again, it must not jump above this one.
  fs::create_directories(library_folder() / "middle");
  std::ofstream(library_folder() / "middle" / "meta.json")
      << R"({"at":)" << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count()
      << R"(,"commits":1,"repo":"middle"})";
  // Two more commits on top of the first two make the 4 expected after measuring again.
  std::ofstream(repo / "src/more.rs") << "fn more() {}\n";
  commit_all(repo, "More");
  std::ofstream(repo / "src/most.rs") << "fn most() {}\n";
  commit_all(repo, "Most");
  const std::string cards = "[...document.querySelectorAll('#kept-list .card')].map((c) => c.querySelector('a').title)"
                            ".filter((t) => ['again kit', 'middle', 'older'].includes(t))";
  ASSERT_EQ(open_page("/")["ready"], true);
  // A condition that never holds turns wait_until into a 50 ms pause between looks at the list.
  // The loop waits for all three cards, as the order means little before.
  for (int i = 0; i < 100 && page("return " + cards + ".length;") != 3; ++i) wait_until([] { return false; }, 50ms);
  EXPECT_EQ(page("return " + cards + ";"), json({"middle", "again kit", "older"}));
  const json shown = page(card("again kit") + ".querySelector('.kept-again').click();"
                          "return document.getElementById('measure-running').hidden;");
  EXPECT_EQ(shown, false) << "the same progress and Cancel show";
  // Made after the click, it is still in time: the check above found the measurement running, and
  // the page moves on when that is done.
  LoadWatch watch;
  ASSERT_TRUE(watch.reached("/open/"));
  const json doc = json::parse(read_text(library_folder() / "again_kit" / "measurement.json"));
  EXPECT_EQ(doc["commits"].size(), 4u);
  EXPECT_EQ(doc["commits"].back()["s"], "Most");
  for (int i = 0; i < 100 && page("return " + cards + ".length;") != 3; ++i) wait_until([] { return false; }, 50ms);
  EXPECT_EQ(page("return " + cards + ";"), json({"middle", "again kit", "older"})) << "in its place";
  EXPECT_TRUE(page("return " + card("again kit") + ".querySelector('.card-n').textContent;").get<std::string>().starts_with("4 commits"));

  // Its folder gone, measuring it again says so in one sentence and leaves the entry as it was.
  const std::string kept = read_text(library_folder() / "again_kit" / "measurement.json");
  fs::remove_all(repo);
  // Every red line is collected, so a second one would fail the comparison.
  const json gone = page(card("again kit") + ".querySelector('.kept-again').click();"
                         "const log = document.getElementById('measure-log');"
                         "for (let i = 0; i < 200 && !log.querySelector('.bad'); i++) await new Promise((r) => setTimeout(r, 50));"
                         "return [...log.querySelectorAll('.bad')].map((li) => li.textContent);");
  // The message holds the resolved path. fs::canonical fails on a path that does not exist, so the
  // parent is resolved and the deleted folder's name added by hand.
  EXPECT_EQ(gone, json({fs::canonical(fs::path(repo).parent_path()).string() + "/again kit does not exist."}));
  EXPECT_EQ(read_text(library_folder() / "again_kit" / "measurement.json"), kept);
  // The entries are removed because later tests look at the same library.
  for (const char* key : {"again_kit", "middle", "older"}) fs::remove_all(library_folder() / key);
}

TEST(DesktopPanel, TwoFoldersOfOneNameAreKeptSideBySideAndSayWhereTheyCameFrom) {
  use_real_engine();
  // Both folders end in "tool", the part the key is made from, so the second has to get another
  // key: tool-2.
  const fs::path one = make_git_repo("p1/tool"), two = make_git_repo("p2/tool");
  ASSERT_EQ(measure_through_form(one.string(), "all")["kept-as"], "tool");
  ASSERT_EQ(measure_through_form(two.string(), "all")["kept-as"], "tool-2");
  // The pattern cuts everything up to the last " · " and leaves "from" and the folder. The filter
  // then keeps these two folders, whatever else the library lists.
  const json from = page("for (let i = 0; i < 100 && document.querySelectorAll('#kept-list .card-from').length < 2; i++)"
                         "  await new Promise((r) => setTimeout(r, 50));"
                         "return [...document.querySelectorAll('#kept-list .card-from')].map((e) => e.textContent.replace(/^.* · /, ''))"
                         "  .filter((t) => /\\/p[12]\\/tool$/.test(t));");
  // The newest entry stands first, so the second folder comes before the first.
  EXPECT_EQ(from, json({"from " + fs::canonical(two).string(), "from " + fs::canonical(one).string()}));
  fs::remove_all(library_folder() / "tool");
  fs::remove_all(library_folder() / "tool-2");
}

TEST(DesktopPanel, ABareRepositoryAndAFileAddressAreMeasuredThroughTheForm) {
  use_real_engine();
  const fs::path bare = harness().home / "repos" / "plain.git";
  // git clone refuses a target folder that exists and has something in it.
  fs::remove_all(bare);
  git(make_git_repo("bare source"), "clone -q --bare . '" + bare.string() + "'");
  json doc = measure_through_form(bare.string(), "all");
  ASSERT_TRUE(doc.is_object()) << doc;
  EXPECT_EQ(doc["commits"].size(), 2u);
  // The path is absolute, so the address gets its third slash from it. Both the folder and the
  // address lose ".git" in the key: plain, then plain-2.
  doc = measure_through_form("file://" + bare.string(), "all");
  ASSERT_TRUE(doc.is_object()) << doc;
  EXPECT_EQ(doc["commits"].size(), 2u);
  EXPECT_EQ(doc["kept-as"], "plain-2") << "an address is another target than the folder";
  fs::remove_all(library_folder() / "plain");
  fs::remove_all(library_folder() / "plain-2");
}

// Clicking a corpus card mid-measurement loads another page: the measurement goes on, and its progress,
// Cancel and opening move to the new page.
TEST(DesktopPanel, FollowingACorpusCardMidMeasurementKeepsTheProgressAndCancel) {
  // The engine below reports progress until this file exists, so the test decides when the
  // measurement ends, and the page can change while it surely runs.
  const fs::path release = harness().home / "release-followed";
  fs::remove(release);
  json doc = json::parse(read_text(fs::path(DW_SOURCE_DIR) / "tests/fixtures/corpus/quill.json"));
  doc["repo"] = "someone/followed";
  // Once released, the script writes what the shell expects of an engine: the document beside the
  // page named by --out, with .json for .html, then the page itself, and the folder named by
  // --code-dir.
  use_engine(R"PY(
import os, sys, time
out = sys.argv[sys.argv.index('--out') + 1]
i = 0
while not os.path.exists()PY" + json(release.string()).dump() + R"PY():
    i += 1
    print('[2/5] diffs %d/100000' % i, flush=True)
    time.sleep(0.1)
open(out[:-len('.html')] + '.json', 'w').write()PY" + json(doc.dump()).dump() + R"PY()
open(out, 'w').write('<html></html>')
os.makedirs(sys.argv[sys.argv.index('--code-dir') + 1], exist_ok=True)
)PY");
  const fs::path repo = harness().home / "repos" / "followed";
  fs::create_directories(repo / ".git");
  ASSERT_EQ(open_page("/")["ready"], true);
  // Returns when progress shows, so the card is followed in the middle of a run and not before it
  // began.
  page("document.getElementById('measure-target').value = " + json(repo.string()).dump() + ";"
       "document.getElementById('measure').requestSubmit();"
       "const progress = document.getElementById('measure-progress');"
       "for (let i = 0; i < 200 && progress.hidden; i++) await new Promise((r) => setTimeout(r, 50));");
  LoadWatch watch;
  // Picks the first card whose link is a path starting with a lower-case letter, so the route is a
  // page other than the start page. It is returned because the wait below needs the same route.
  const json route = page("const a = [...document.querySelectorAll('#t-corpus a.card, #t-corpus .card a')]"
                          "  .find((a) => /^\\/[a-z]/.test(a.getAttribute('href') ?? ''));"
                          "a.click(); return a.getAttribute('href');");
  ASSERT_TRUE(route.is_string()) << route;
  ASSERT_TRUE(watch.reached(route.get<std::string>()));
  const json followed = page("const progress = document.getElementById('measure-progress');"
                             "for (let i = 0; i < 200 && progress.hidden; i++) await new Promise((r) => setTimeout(r, 50));"
                             "return { text: progress.querySelector('span').textContent,"
                             "  cancel: !document.getElementById('measure-running').hidden,"
                             "  busy: document.getElementById('measure-go').disabled,"
                             "  log: [...document.getElementById('measure-log').children].map((li) => li.textContent) };");
  // The engine's "diffs" stage appears under these words. The count after them keeps rising, so
  // just the start is compared.
  EXPECT_TRUE(followed["text"].get<std::string>().starts_with("Comparing versions: ")) << followed;
  EXPECT_EQ(followed["cancel"], true) << followed;
  EXPECT_EQ(followed["busy"], true) << followed;
  // The new page must show the line the old one had, and show it once.
  EXPECT_EQ(followed["log"], json({"measuring " + repo.string()})) << followed;
  std::ofstream(release) << "go";
  // The same watch serves again, because no page at /open/ has loaded since it was made.
  ASSERT_TRUE(watch.reached("/open/"));
  // The title follows the name inside the document, not the folder, which is called "followed".
  EXPECT_EQ(page("return document.title;"), "someone/followed · Driftwork");
  fs::remove_all(library_folder() / "someone_followed");
}

}  // namespace
}  // namespace dw::e2e
