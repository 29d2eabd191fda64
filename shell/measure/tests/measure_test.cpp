/*
 * Runs measure() from the target text to the kept entry, with short Python scripts in the engine's
 * place. A test typically hands a script body to engine(), calls run() and then checks the reply,
 * the relayed messages and the files in the library. The scripts are real processes and git is
 * really run, so the machine needs /usr/bin/python3 and git. The later tests start engines with
 * children of their own, cancel them and look their process ids up in /proc.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "keep_measurement.h"
#include "library_testing.h"
#include "measure.h"
#include "measurements.h"
#include "tool_path.h"
#include "unicode_text.h"
#include "work_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::read_file;
using testing::write_file;

// Every stand-in engine starts with this: its arguments and small helpers.
constexpr const char* kPrelude = R"PY(
import json, os, sys, time
ARGS = sys.argv[1:]
TARGET = ARGS[0]
OUT = ARGS[ARGS.index('--out') + 1]
CODE = ARGS[ARGS.index('--code-dir') + 1]

def keep(document, code=None):
    data = document if isinstance(document, bytes) else document.encode('utf-8')
    with open(OUT[:-len('.html')] + '.json', 'wb') as f:
        f.write(data)
    with open(OUT, 'w') as f:
        f.write('<html>report of ' + TARGET + '</html>')
    os.makedirs(CODE, exist_ok=True)
    for unit, text in (code or {}).items():
        with open(os.path.join(CODE, str(unit) + '.json'), 'w') as f:
            f.write(text)

def say(*lines):
    for line in lines:
        sys.stdout.write(line + '\n')
        sys.stdout.flush()

def complain(text):
    sys.stderr.write(text)
    sys.stderr.flush()
)PY";

// A record of what the engine was given: arguments, environment, folder and standard input.
constexpr const char* kRecord = R"PY(
with open(RECORD, 'w') as f:
    json.dump({'argv': sys.orig_argv, 'env': dict(os.environ), 'cwd': os.getcwd(),
               'stdin_is_null': os.path.samestat(os.fstat(0), os.stat('/dev/null')),
               'stdin': sys.stdin.read()}, f)
)PY";

// Gives a test its own resource folder, repository and library under one temporary folder. The
// calls of run() within a test share last_, run_ and messages_, so a second call starts from what
// the first one left there.
class MeasureTest : public ::testing::Test {
 protected:
  MeasureTest() {
    fs::create_directories(resources() / "python" / "bin");
    // engine_paths looks for python/bin/python3 under the resources, so a link to the system's
    // interpreter stands in that place.
    fs::create_symlink("/usr/bin/python3", resources() / "python" / "bin" / "python3");
    // A real repository, though the stand-in engines never read it.
    std::string init = "git init -q '" + repository().string() + "'";
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // set-up is thrown instead.
    if (std::system(init.c_str()) != 0) throw std::runtime_error("git init failed");
  }

  fs::path resources() const { return temp_.path() / "resources"; }
  fs::path repository() const { return temp_.path() / "repo"; }
  fs::path library() const { return testing::library_under(temp_.path() / "data"); }
  fs::path record_file() const { return temp_.path() / "record.json"; }

  // Writes the script as prelude, RECORD and body, in that order, since the body uses the names
  // defined before it. Dumping the path as JSON gives a quoted literal that Python reads too. A
  // later call puts a new script in place for the next run.
  void engine(const std::string& body) {
    write_file(resources() / "engine" / "driftwork.py",
               std::string(kPrelude) + "RECORD = " + json(record_file().string()).dump() + "\n" + body);
  }

  // Unless a setup is given, PATH and the other variables are those of the test process itself.
  Reply run(const std::string& target, const MeasureSetup& setup = default_measure_setup()) {
    auto locate = [this](std::string&) { return std::optional<fs::path>(resources()); };
    auto send = [this](const std::string& message) {
      std::lock_guard lock(messages_mutex_);
      messages_.push_back(message);
    };
    return measure(target, send, last_, locate, setup, run_);
  }

  // Holds what the latest engine saw, and only if its body began with kRecord; each such run
  // overwrites the file.
  json record() const { return json::parse(read_file(record_file())); }

  // Includes the `last` file and hidden work folders, so comparing the whole set also shows that
  // nothing else was left behind. A library that was never made gives the empty set.
  std::set<std::string> library_names() const {
    std::set<std::string> names;
    if (!fs::exists(library())) return names;
    for (const auto& entry : fs::directory_iterator(library())) names.insert(entry.path().filename().string());
    return names;
  }

  bool has_work_folder() const {
    for (const auto& name : library_names()) {
      if (name.starts_with(".measuring-")) return true;
    }
    return false;
  }

  // Must stay declared before data_, whose value is built from temp_.path(). Members are destroyed
  // in reverse order, so data_ also goes first.
  testing::TempFolder temp_;
  testing::ScopedVariable data_{"XDG_DATA_HOME", (temp_.path() / "data").string()};
  LastState last_;
  MeasureRun run_;
  std::mutex messages_mutex_;
  std::vector<std::string> messages_;
};

TEST_F(MeasureTest, TheEngineGetsExactlyItsArgumentsEnvironmentFolderAndNullInput) {
  engine(std::string(kRecord) + "keep('{\"repo\":\"owner/name\",\"commits\":[]}')\n");
  MeasureSetup setup;
  setup.tool_folders = default_tool_folders();
  // FOO, PYTHONPATH and XDG_DATA_HOME are not among the passed variables, so the engine must not
  // see them, while the empty SSH_AUTH_SOCK must arrive as empty. XDG_DATA_HOME here does not move
  // the library either: library_folder is not given this environment.
  setup.environment = {
      {"PATH", "/usr/bin:/bin/"}, {"HOME", (temp_.path() / "home").string()}, {"LANG", "C.UTF-8"},
      {"TMPDIR", temp_.path().string()}, {"SSH_AUTH_SOCK", ""},  {"APPDATA", "x"},
      {"FOO", "bar"},            {"PYTHONPATH", "/nowhere"},          {"XDG_DATA_HOME", "/elsewhere"},
  };
  Reply reply = run("  " + repository().string() + "\t", setup);
  ASSERT_FALSE(reply.failed()) << reply.error();

  json seen = record();
  fs::path work = fs::path(seen["cwd"].get<std::string>());
  // The engine reports its folder with links resolved, hence the canonical path here. Its
  // arguments hold the path as measure() built it, which is why they are compared with
  // work_in_library below.
  EXPECT_EQ(work.parent_path(), fs::canonical(library()));
  EXPECT_TRUE(work.filename().string().starts_with(".measuring-")) << work;
  // The work folder seen by the engine inside the library, named the same way.
  fs::path work_in_library = library() / work.filename();
  const fs::path base = fs::absolute(resources());
  // The record takes sys.orig_argv because sys.argv would leave out the interpreter and its
  // options.
  EXPECT_EQ(seen["argv"], json::array({(base / "python/bin/python3").string(), "-I", "-B", "-u", "-X", "utf8",
                                       (base / "engine/driftwork.py").string(), repository().string(), "--out",
                                       (work_in_library / "measurement.html").string(), "--keep-json",
                                       "--no-open", "--code-dir", (work_in_library / "code").string()}));
  // The tool path is PATH as given, then those default folders that are not on it yet. /usr/bin
  // and /bin are not added again, even though PATH writes the second one as "/bin/".
  EXPECT_EQ(seen["env"], json({{"PATH", "/usr/bin:/bin/:/opt/homebrew/bin:/usr/local/bin"},
                               {"PYTHONDONTWRITEBYTECODE", "1"},
                               {"PYTHONUTF8", "1"},
                               {"GIT_TERMINAL_PROMPT", "0"},
                               {"HOME", (temp_.path() / "home").string()},
                               {"LANG", "C.UTF-8"},
                               {"TMPDIR", temp_.path().string()},
                               {"SSH_AUTH_SOCK", ""},
                               {"APPDATA", "x"}}));
  EXPECT_TRUE(seen["stdin_is_null"].get<bool>());
  EXPECT_EQ(seen["stdin"], "");
}

TEST_F(MeasureTest, ASuccessIsKeptUnderItsKeyMadeCurrentAndAnsweredAsRead) {
  // The odd spacing and the line end show that the reply is the text as the engine wrote it, not
  // JSON parsed and written again.
  const std::string document = "{ \"repo\" : \"owner/na\xC3\x9F" "e\",\n \"commits\": [1, 2, 3] }\n";
  engine(std::string(kRecord) + "keep(" + json(document).dump() + ", {0: 'zero', 12: 'twelve'})\n");
  // The run's start time is taken inside measure(), so it must lie between these two readings,
  // both included.
  std::uint64_t before = milliseconds_now();
  Reply reply = run(repository().string());
  std::uint64_t after = milliseconds_now();
  ASSERT_FALSE(reply.failed()) << reply.error();
  EXPECT_EQ(reply.value(), document);

  // The slash and the two-byte character each become one underscore.
  fs::path entry = library() / "owner_na_e";
  EXPECT_EQ(library_names(), (std::set<std::string>{"owner_na_e", "last"}));
  json meta = json::parse(read_file(entry / "meta.json"));
  std::uint64_t at = meta["at"];
  EXPECT_GE(at, before);
  EXPECT_LE(at, after);
  // Compared as text because the order of the names matters. No window was asked for, the engine
  // printed no window line and the commits are plain numbers without a "t", so "window", "from",
  // "to" and "whole" are absent. On a first keeping "kept" equals "at".
  EXPECT_EQ(read_file(entry / "meta.json"),
            "{\"at\":" + std::to_string(at) + ",\"commits\":3,\"repo\":\"owner/na\xC3\x9F" "e\",\"target\":" +
                json(fs::canonical(repository()).string()).dump() + ",\"kept\":" + std::to_string(at) + "}");
  EXPECT_EQ(fs::path(record()["cwd"].get<std::string>()).filename(), ".measuring-" + std::to_string(at));
  EXPECT_EQ(read_file(entry / "measurement.json"), document);
  EXPECT_EQ(read_file(entry / "measurement.html"), "<html>report of " + repository().string() + "</html>");
  EXPECT_EQ(read_file(entry / "code" / "12.json"), "twelve");

  EXPECT_EQ(read_file(library() / "last"), "owner_na_e");
  auto current = last_.get();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->folder, entry);
  EXPECT_EQ(current->report, entry / "measurement.html");
  // The save name keeps the letter that the key had to replace.
  EXPECT_EQ(current->save_name, "driftwork-na\xC3\x9F" "e.html");
  Reply listed = measurements(last_);
  ASSERT_EQ(listed.value().size(), 1u);
  EXPECT_EQ(listed.value()[0]["open"], true);
}

TEST_F(MeasureTest, TheKeyComesFromTheRepositoryTextAndNeverNamesAnythingButAnEntry) {
  struct Case {
    std::string document;
    std::string key;
    std::string meta_tail;  // commits and repo as meta.json holds them
  };
  // A document that is not JSON, or lacks usable fields, is still kept, with the defaults of
  // Summary: "repository" and 0 commits. An empty name stays empty in meta.json although its key
  // becomes "repository". Names that start with a dot, and "last", get an underscore in front, so
  // they cannot be taken for a hidden folder, a parent folder or the `last` file.
  const Case cases[] = {
      {R"({"repo":"team/tool kit","commits":[{}]})", "team_tool_kit", R"("commits":1,"repo":"team/tool kit"})"},
      {R"({"commits":[]})", "repository", R"("commits":0,"repo":"repository"})"},
      {R"({"repo":42,"commits":"many"})", "repository", R"("commits":0,"repo":"repository"})"},
      {"not json at all", "repository", R"("commits":0,"repo":"repository"})"},
      {R"({"repo":""})", "repository", R"("commits":0,"repo":""})"},
      {R"({"repo":".dotfiles"})", "_.dotfiles", R"("commits":0,"repo":".dotfiles"})"},
      {R"({"repo":".."})", "_..", R"("commits":0,"repo":".."})"},
      {R"({"repo":"."})", "_.", R"("commits":0,"repo":"."})"},
      {R"({"repo":"last"})", "_last", R"("commits":0,"repo":"last"})"},
  };
  for (const Case& c : cases) {
    // Entries of earlier rows would otherwise stay and spoil the comparison of names below.
    fs::remove_all(library());
    write_file(library() / "neighbour" / "measurement.json", "{}");
    engine("keep(" + json(c.document).dump() + ")\n");
    Reply reply = run(repository().string());
    ASSERT_FALSE(reply.failed()) << reply.error();
    EXPECT_EQ(reply.value(), c.document);
    EXPECT_EQ(library_names(), (std::set<std::string>{c.key, "neighbour", "last"})) << c.document;
    std::string meta = read_file(library() / c.key / "meta.json");
    // The closing brace of meta_tail is cut off because the target follows. For the last row the
    // text looked for is ,"commits":0,"repo":"last","target": and its leading comma belongs after
    // "at".
    EXPECT_NE(meta.find("," + c.meta_tail.substr(0, c.meta_tail.size() - 1) + ",\"target\":"), std::string::npos) << meta;
    EXPECT_EQ(read_file(library() / "last"), c.key);
    EXPECT_EQ(read_file(library() / "neighbour" / "measurement.json"), "{}");
  }
}

TEST_F(MeasureTest, MeasuringTheSameRepositoryTwiceLeavesOneEntryWithTheSecondResult) {
  engine("keep('{\"repo\":\"me/tool\",\"round\":1}', {0: 'first'})\n");
  ASSERT_FALSE(run(repository().string()).failed());
  engine("keep('{\"repo\":\"me/tool\",\"round\":2}')\n");
  ASSERT_FALSE(run(repository().string()).failed());
  EXPECT_EQ(library_names(), (std::set<std::string>{"me_tool", "last"}));
  EXPECT_EQ(read_file(library() / "me_tool" / "measurement.json"), "{\"repo\":\"me/tool\",\"round\":2}");
  // The second engine wrote no code file, so one found here would mean that the old entry was
  // merged into and not replaced.
  EXPECT_FALSE(fs::exists(library() / "me_tool" / "code" / "0.json"));
}

TEST_F(MeasureTest, TargetsAreTrimmedAndFoldersNeedAGitEntry) {
  engine(std::string(kRecord) + "keep('{}')\n");
  fs::create_directories(temp_.path() / "plain");
  // Only the existence of `.git` is tested, so a file does as well as a folder and its text is not
  // read.
  write_file(temp_.path() / "worktree" / ".git", "gitdir: /somewhere/else\n");
  fs::create_directories(temp_.path() / "linked");
  fs::create_directory_symlink(repository() / ".git", temp_.path() / "linked" / ".git");
  fs::create_directories(temp_.path() / "dangling");
  // The test for `.git` follows links, so a link that leads nowhere counts as no `.git` at all.
  fs::create_symlink(temp_.path() / "missing", temp_.path() / "dangling" / ".git");
  const std::string plain = (temp_.path() / "plain").string();
  const std::string dangling = (temp_.path() / "dangling").string();
  struct Case {
    std::string target;
    std::optional<std::string> error;  // nothing: the engine runs with the trimmed target
  };
  const Case cases[] = {
      {"", "Type a clone address, or choose a folder."},
      {"   \t\n ", "Type a clone address, or choose a folder."},
      {"\xE3\x80\x80", "Type a clone address, or choose a folder."},
      {plain, plain + " is not a git repository: it has no .git folder."},
      {"  " + plain + "  ", plain + " is not a git repository: it has no .git folder."},
      {dangling, dangling + " is not a git repository: it has no .git folder."},
      {"HTTPS://host/repo", "HTTPS://host/repo does not exist."},
      {repository().string() + "/.git/HEAD", repository().string() + "/.git/HEAD is not a folder."},
      {(repository() / ".git").string(), std::nullopt},  // a git folder, as a bare repository is
      {"ssh://host/repo.git", std::nullopt},
      {"git://host/repo.git", std::nullopt},
      {"file:///srv/repo.git", std::nullopt},
      {(temp_.path() / "worktree").string(), std::nullopt},
      {(temp_.path() / "linked").string(), std::nullopt},
      {" \t" + repository().string() + "\n", std::nullopt},
      {"https://example.invalid/owner/name", std::nullopt},
      {"http://example.invalid/name", std::nullopt},
      {"git@example.invalid:owner/name.git", std::nullopt},
  };
  for (const Case& c : cases) {
    // Without this, a record from an earlier row would pass for proof that the engine ran for this
    // one.
    fs::remove(record_file());
    Reply reply = run(c.target);
    if (c.error) {
      EXPECT_EQ(reply.error(), *c.error) << c.target;
      EXPECT_FALSE(fs::exists(record_file())) << c.target;
    } else {
      ASSERT_FALSE(reply.failed()) << c.target << ": " << reply.error();
      // Index 7 is the target: the interpreter, five option words and the script come before it.
      EXPECT_EQ(record()["argv"][7], trim_space(c.target)) << c.target;
    }
  }
}

TEST_F(MeasureTest, ARelativeFolderReachesTheEngineAsTheFolderCheckedHere) {
  engine(std::string(kRecord) + "keep('{}')\n");
  fs::path old = fs::current_path();
  fs::current_path(temp_.path());
  Reply reply = run("repo");
  Reply missing = run("no-such-folder");
  // The current folder belongs to the whole process, so it is put back before the first ASSERT,
  // which could leave the test early.
  fs::current_path(old);
  ASSERT_FALSE(reply.failed()) << reply.error();
  EXPECT_EQ(record()["argv"][7], (temp_.path() / "repo").lexically_normal().string());
  EXPECT_EQ(missing.error(), "no-such-folder does not exist.");
}

TEST_F(MeasureTest, GitIsLookedUpOnTheToolPathAndMustRun) {
  engine(std::string(kRecord) + "keep('{}')\n");
  const std::string missing =
      "Measuring needs git, and this computer does not have it. Install it from https://git-scm.com, then "
      "measure again.";
  fs::path empty = temp_.path() / "empty-bin";
  fs::path failing = temp_.path() / "failing-bin";
  fs::path working = temp_.path() / "working-bin";
  fs::create_directories(empty);
  write_file(failing / "git", "#!/bin/sh\nexit 1\n");
  write_file(working / "git", "#!/bin/sh\nexit 0\n");
  // A file without the execute permission could not be run as git at all, and the failing case
  // would then not test the exit status.
  fs::permissions(failing / "git", fs::perms::owner_all);
  fs::permissions(working / "git", fs::perms::owner_all);
  struct Case {
    std::optional<std::string> path;
    std::vector<std::string> fixed;
    bool runs;
  };
  // The third row shows that the search stops at the first git: the working one in the fixed
  // folder is not tried after the failing one on PATH. In the fifth row PATH holds no git, so the
  // fixed folders are reached.
  const Case cases[] = {
      {empty.string(), {empty.string()}, false},
      {std::nullopt, {empty.string()}, false},
      {failing.string(), {working.string()}, false},   // the first git found is the one that runs
      {failing.string(), default_tool_folders(), false},
      {empty.string(), {empty.string(), working.string()}, true},
      {std::nullopt, default_tool_folders(), true},     // no PATH at all: the fixed folders still hold git
  };
  for (const Case& c : cases) {
    MeasureSetup setup{{}, c.fixed};
    if (c.path) setup.environment["PATH"] = *c.path;
    // The library must be gone beforehand, or its absence after a refused run would prove nothing.
    fs::remove_all(library());
    Reply reply = run(repository().string(), setup);
    if (c.runs) {
      EXPECT_FALSE(reply.failed()) << reply.error();
    } else {
      EXPECT_EQ(reply.error(), missing) << c.path.value_or("(unset)");
      EXPECT_FALSE(fs::exists(library())) << "nothing is made before git is known to run";
    }
  }
  // The record is from the last row, which has no PATH, so the tool path is just the default
  // folders in their order.
  EXPECT_EQ(record()["env"]["PATH"], "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");
}

TEST_F(MeasureTest, FailuresBeforeTheEngineRuns) {
  engine("keep('{}')\n");
  auto no_resources = [](std::string& error) {
    error = "The program's resource folder was not found.";
    return std::optional<fs::path>();
  };
  Reply reply = measure(repository().string(), [](const std::string&) {}, last_, no_resources, run_);
  EXPECT_EQ(reply.error(), "The program's resource folder was not found.");

  // A plain file where a folder is needed makes creating anything below it fail. It is used twice:
  // once through measure(), where library_folder reports the error, and once directly on
  // make_work_folder, whose message differs.
  write_file(temp_.path() / "blocker", "");
  {
    testing::ScopedVariable data("XDG_DATA_HOME", (temp_.path() / "blocker").string());
    EXPECT_EQ(run(repository().string()).error(), "No room to keep measurements: Not a directory");
  }
  std::string error;
  EXPECT_FALSE(make_work_folder(temp_.path() / "blocker" / "lib", 5, error));
  EXPECT_EQ(error, "No room to work in: Not a directory");
}

TEST_F(MeasureTest, WorkFoldersStartedInTheSameMillisecondAreApartAndGoWithTheirMeasurement) {
  std::string error;
  std::set<fs::path> folders;
  // Takes the third name, so the four folders must come out as 77, 77-2, 77-4 and 77-5: a name in
  // use by anything is passed over.
  write_file(library() / ".measuring-77-3", "a file in the way");
  {
    std::vector<WorkFolder> held;
    for (int i = 0; i < 4; ++i) {
      auto folder = make_work_folder(library(), 77, error);
      ASSERT_TRUE(folder) << error;
      EXPECT_TRUE(fs::is_directory(folder->path()));
      write_file(folder->path() / "code" / "0.json", "{}");
      folders.insert(folder->path());
      // Keeps the folder alive until the block ends; moving the owner must not delete the folder
      // it owns.
      held.push_back(std::move(*folder));
    }
  }
  EXPECT_EQ(folders, (std::set<fs::path>{library() / ".measuring-77", library() / ".measuring-77-2",
                                         library() / ".measuring-77-4", library() / ".measuring-77-5"}));
  // Leaving the block deleted the four folders with their contents, but not the file, which no
  // WorkFolder owned.
  EXPECT_EQ(library_names(), std::set<std::string>{".measuring-77-3"});
}

TEST_F(MeasureTest, AnEngineThatCannotStartOrFailsLeavesNothingBehind) {
  const std::string said = "The measurement stopped. The last thing it said: ";
  struct Case {
    std::string body;
    std::string message;  // a prefix when it ends with "…"
  };
  // The row that calls keep and then exits with 2 shows that finished files do not count without a
  // clean exit. Its stray byte comes back as U+FFFD. In the last row the engine is killed by a
  // signal, and what it had written to standard error before is still read.
  const Case cases[] = {
      {"complain(\"fatal: repository 'https://x/' not found\\n\"); sys.exit(128)",
       "Git found no repository at that address. Check it."},
      {"sys.exit(1)", "The measurement stopped without saying why."},
      {"complain('x' * 300 + '\\n\\n   \\n'); sys.exit(1)", said + std::string(240, 'x')},
      {"say('[1/5] walk 1/2'); complain('first\\nboom\\n'); sys.exit(3)", said + "boom"},
      {"keep('{}'); sys.stderr.buffer.write(b'bad \\xff end\\n'); sys.exit(2)",
       said + "bad \xEF\xBF\xBD end"},
      {"complain('about to go\\n'); os.kill(os.getpid(), 9)", said + "about to go"},
  };
  for (const Case& c : cases) {
    engine(c.body + "\n");
    Reply reply = run(repository().string());
    EXPECT_EQ(reply.error(), c.message) << c.body;
    EXPECT_FALSE(has_work_folder()) << c.body;
    EXPECT_FALSE(last_.get());
  }

  // Without the script the interpreter still starts and complains itself, so the answer is a
  // failed run. Without the interpreter, below, nothing starts and the answer comes from
  // ChildProcess::start.
  fs::remove(resources() / "engine" / "driftwork.py");
  Reply no_script = run(repository().string());
  EXPECT_TRUE(no_script.error().starts_with(said)) << no_script.error();
  EXPECT_NE(no_script.error().find("can't open file"), std::string::npos) << no_script.error();

  fs::remove(resources() / "python" / "bin" / "python3");
  Reply no_interpreter = run(repository().string());
  EXPECT_TRUE(no_interpreter.error().starts_with("The measuring engine would not start: ")) << no_interpreter.error();
  EXPECT_NE(no_interpreter.error().find("No such file or directory"), std::string::npos);
  EXPECT_FALSE(has_work_folder());
  EXPECT_FALSE(fs::exists(library() / "last"));
}

TEST_F(MeasureTest, ProgressLinesAreNormalisedAndRelayedInOrderUntilALineIsNotUtf8) {
  engine(R"PY(
out = sys.stdout.buffer
out.write(b'[2/5] files 10/40\n')
out.write(b'  [2/5]\t files  10/40 \t\r\n')
out.write(b'Counting objects: 10\n')
out.write(b'cloning 45%\r\n')
out.write('cloning\u3000into\u00a0place\n'.encode())
out.write(b'[' + b'y' * 20000 + b']\n')
out.flush()
complain('x' * 200000 + '\n')
out.write(b'[3/5] \xff bad\n[4/5] never seen\n')
out.flush()
keep('{"repo":"r"}')
)PY");
  Reply reply = run(repository().string());
  ASSERT_FALSE(reply.failed()) << reply.error();
  // The first two lines become equal after normalising and both are sent, since repeats are not
  // merged. "Counting objects" has neither accepted beginning and is dropped. U+3000 and the
  // no-break space turn into plain spaces, and the 20000 characters arrive as one line. The line
  // with the bad byte ends the relay, so the [4/5] line after it is not seen, yet the run
  // succeeds.
  EXPECT_EQ(messages_, (std::vector<std::string>{"[2/5] files 10/40", "[2/5] files 10/40", "cloning 45%",
                                                 "cloning into place", "[" + std::string(20000, 'y') + "]"}));
}

TEST_F(MeasureTest, ALastLineWithoutLineEndIsRelayed) {
  engine("keep('{}'); sys.stdout.write('[5/5] done 1/1'); sys.stdout.flush()\n");
  ASSERT_FALSE(run(repository().string()).failed());
  EXPECT_EQ(messages_, std::vector<std::string>{"[5/5] done 1/1"});
}

TEST_F(MeasureTest, AChattyStandardErrorNeverBlocksTheEngine) {
  engine(R"PY(
for i in range(2000):
    complain('warning %d: %s\n' % (i, 'z' * 200))
    if i % 100 == 0:
        say('[1/1] step %d/20' % (i // 100))
complain('gave up at the end\n')
sys.exit(4)
)PY");
  Reply reply = run(repository().string());
  // The engine writes over 400,000 bytes to standard error, more than a pipe normally holds. If
  // nobody read them while progress is relayed, the engine would block in a write and this line
  // would not be reached.
  EXPECT_EQ(reply.error(), "The measurement stopped. The last thing it said: gave up at the end");
  // One progress line for every hundredth of 2000 rounds makes 20.
  EXPECT_EQ(messages_.size(), 20u);
}

TEST_F(MeasureTest, KeepingFailuresAnswerTheBareErrorAndLeaveTheLibraryAsItWas) {
  struct Case {
    std::string body;
    std::string part_of_error;
  };
  // All three engines exit cleanly, so the failures come from keep_measurement: no document, a
  // document that is not UTF-8, and a folder in the place where meta.json has to be written. The
  // engine runs in its work folder, so the relative name in the third body lands there.
  const Case cases[] = {
      {"pass", "No such file or directory"},
      {"keep(b'{\"repo\": \"\\xff\"}')", "is not UTF-8 text"},
      {"keep('{\"repo\":\"me/tool\"}'); os.mkdir('meta.json')", "meta.json"},
  };
  for (const Case& c : cases) {
    fs::remove_all(library());
    write_file(library() / "me_tool" / "measurement.json", "{}");
    engine(c.body + "\n");
    Reply reply = run(repository().string());
    ASSERT_TRUE(reply.failed()) << c.body;
    EXPECT_NE(reply.error().find(c.part_of_error), std::string::npos) << reply.error();
    // Neither a work folder nor a `last` file may be left, and no second entry beside the old one.
    EXPECT_EQ(library_names(), std::set<std::string>{"me_tool"}) << c.body;
    EXPECT_EQ(read_file(library() / "me_tool" / "measurement.json"), "{}");
    EXPECT_FALSE(last_.get());
  }
}

// Two folders named alike hold different projects: the second is kept beside the first, and each one
// measured again replaces only its own entry, which keeps its place in the list.
TEST_F(MeasureTest, OnlyTheSameTargetReplacesAnEntry) {
  engine("say('[window] the latest 2 of 9 commits')\n"
         "keep(json.dumps({'repo': 'tool', 'commits': [{'t': '2024-01-0%dT10:00:00Z' % len(TARGET)}, {'t': 'late'}]}))\n");
  const fs::path one = temp_.path() / "p1" / "tool", two = temp_.path() / "p2-longer" / "tool";
  for (const fs::path& folder : {one, two}) fs::create_directories(folder / ".git");
  ASSERT_FALSE(run(one.string()).failed());
  ASSERT_FALSE(run(two.string()).failed());
  // Both documents name the repository "tool". The second run finds that key held by another
  // target, so key_for goes on to "tool-2".
  EXPECT_EQ(library_names(), (std::set<std::string>{"tool", "tool-2", "last"}));
  const json first = json::parse(read_file(library() / "tool" / "meta.json"));
  EXPECT_EQ(first["target"], fs::canonical(one).string());
  // The window line reads 2 of 9 commits, and since 2 and 9 differ the history is not whole.
  EXPECT_EQ(first["whole"], false);
  EXPECT_EQ(first["to"], "late");
  EXPECT_EQ(json::parse(read_file(library() / "tool-2" / "meta.json"))["target"], fs::canonical(two).string());

  // The same folder, typed another way, is the same target.
  ASSERT_FALSE(run((one / ".." / "tool" / "").string()).failed());
  EXPECT_EQ(library_names(), (std::set<std::string>{"tool", "tool-2", "last"}));
  const json again = json::parse(read_file(library() / "tool" / "meta.json"));
  EXPECT_EQ(again["target"], first["target"]);
  // Only "at" moves to the new start time; "kept" is carried over from the replaced entry's
  // meta.json.
  EXPECT_EQ(again["kept"], first["kept"]);
  EXPECT_GT(again["at"], first["at"]);
  EXPECT_EQ(read_file(library() / "last"), "tool");
}

TEST_F(MeasureTest, AFailedMoveAnswersItsErrorAndKeepsNothing) {
  fs::path work = library() / ".measuring-9";
  write_file(work / "measurement.json", R"({"repo":"x","commits":[1]})");
  // An entry folder inside the folder being moved cannot be renamed to.
  Reply reply = keep_measurement(FinishedRun{work, work, 9}, KeptTarget{"/x", nullptr, ""}, last_);
  EXPECT_EQ(reply.error(), "The measurement could not be kept: Invalid argument");
  EXPECT_FALSE(last_.get());
  EXPECT_EQ(measurements(last_).value(), json::array());
}

TEST_F(MeasureTest, ARepositoryTextTooLongForAFileNameIsKeptUnderACutKey) {
  // 305 characters, where file names are commonly limited to 255 bytes.
  const std::string repo = "host/" + std::string(300, 'r');
  engine("keep(" + json(json({{"repo", repo}}).dump()).dump() + ")\n");
  Reply reply = run(repository().string());
  ASSERT_FALSE(reply.failed()) << reply.error();
  // The entry and the `last` file, which holds the entry's key and so tells the test what the cut
  // key is.
  ASSERT_EQ(library_names().size(), 2u);
  const std::string key = read_file(library() / "last");
  EXPECT_TRUE(key.starts_with("host_rrr")) << key;
  EXPECT_TRUE(fs::exists(library() / key / "measurement.json"));
  EXPECT_FALSE(has_work_folder());
}

// True once the process has ended (a zombie nobody reaps counts as ended), waiting a while for a
// process that was killed to finish dying.
bool process_gone(int pid) {
  // Waits up to 2000 times 10 ms, about 20 seconds.
  for (int i = 0; i < 2000; ++i) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // The state letter follows the program's name in parentheses. The name may hold parentheses
    // itself, so the last one is searched: in "12 (python3) Z" it is at 11 and the state at 13. An
    // empty text means that the process has no entry any more.
    std::size_t close = stat.rfind(')');
    if (stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A stand-in engine that starts a long-running child holding its output pipes, as the native core
// does, records both process ids, then does `then`.
std::string engine_with_child(const std::string& pids_file, const std::string& then) {
  // The child inherits the engine's output pipes and its process group. The ids go to a ".part"
  // file that is then renamed, so whoever waits for the final name cannot read a half-written
  // file.
  return "import subprocess\n"
         "core = subprocess.Popen([sys.executable, '-c', 'import time; time.sleep(600)'])\n"
         "with open(" + json(pids_file + ".part").dump() + ", 'w') as f:\n"
         "    f.write('%d %d' % (os.getpid(), core.pid))\n"
         "os.rename(" + json(pids_file + ".part").dump() + ", " + json(pids_file).dump() + ")\n"
         "say('[1/5] started 0/1')\n" + then + "\n";
}

// The engine's and its child's process ids; without both the checks that follow would check nothing.
std::vector<int> wait_for_pids(const fs::path& file) {
  // Gives up after 6000 times 10 ms, one minute. The failure added below does not stop the test,
  // so callers go on with the ids found.
  for (int i = 0; i < 6000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::istringstream in(read_file(file));
  std::vector<int> pids;
  for (int pid; in >> pid;) pids.push_back(pid);
  if (pids.size() != 2) ADD_FAILURE() << "the stand-in engine never wrote its own and its child's ids to " << file;
  return pids;
}

TEST_F(MeasureTest, AnEngineThatDiesTakesWhatItStartedWithItAndFailsAtOnce) {
  const fs::path pids = temp_.path() / "pids";
  engine(engine_with_child(pids.string(), "complain('dying\\n'); os.kill(os.getpid(), 9)"));
  // The child would keep the output open for ten minutes; the answer must not wait for it.
  Reply reply = run(repository().string());
  EXPECT_EQ(reply.error(), "The measurement stopped. The last thing it said: dying");
  for (int pid : wait_for_pids(pids)) EXPECT_TRUE(process_gone(pid)) << pid;
  EXPECT_FALSE(has_work_folder());
}

TEST_F(MeasureTest, CancellingEndsTheEnginesWholeGroupAndLeavesTheLibraryAsItWas) {
  write_file(library() / "me_tool" / "measurement.json", "{\"repo\":\"me/tool\"}");
  write_file(library() / "last", "me_tool");
  const fs::path pids = temp_.path() / "pids";
  // The result is complete before the engine goes to sleep, so the test also shows that a
  // cancelled measurement is not kept even when its files are there.
  engine(engine_with_child(pids.string(), "keep('{\"repo\":\"me/tool\"}')\ntime.sleep(600)"));
  // Waits for the ids so that the cancel meets a running engine and child. If the ids never come
  // it cancels all the same after the minute, so that run() below is not left waiting for the
  // engine's long sleep.
  std::thread canceller([&] {
    wait_for_pids(pids);
    run_.cancel();
  });
  Reply reply = run(repository().string());
  canceller.join();
  EXPECT_EQ(reply.error(), "Cancelled.");
  for (int pid : wait_for_pids(pids)) EXPECT_TRUE(process_gone(pid)) << pid;
  EXPECT_EQ(library_names(), (std::set<std::string>{"me_tool", "last"}));
  EXPECT_EQ(read_file(library() / "me_tool" / "measurement.json"), "{\"repo\":\"me/tool\"}");
  EXPECT_EQ(read_file(library() / "last"), "me_tool");
  EXPECT_FALSE(last_.get());

  // Cancelled before it starts, it runs nothing.
  fs::remove(pids);
  // A fresh run cancelled in advance: measure() sees this before it makes a work folder, so no
  // engine writes the ids again.
  MeasureRun cancelled;
  cancelled.cancel();
  auto locate = [this](std::string&) { return std::optional<fs::path>(resources()); };
  EXPECT_EQ(measure(repository().string(), [](const std::string&) {}, last_, locate, cancelled).error(), "Cancelled.");
  EXPECT_FALSE(fs::exists(pids));
  EXPECT_EQ(library_names(), (std::set<std::string>{"me_tool", "last"}));
}

TEST_F(MeasureTest, SeveralMeasurementsAtOnceKeepTheirFoldersAndMessagesApart) {
  engine(R"PY(
name = os.path.basename(TARGET)
for i in range(30):
    say('[1/1] %s %d/30' % (name, i))
keep(json.dumps({'repo': name}))
)PY");
  constexpr int kRuns = 6;
  // Sized before the threads start and never resized, so each thread can write to its own index
  // without a lock. MeasureRun holds a mutex and cannot be moved, so its vector has to be built at
  // full size anyway.
  std::vector<std::vector<std::string>> seen(kRuns);
  std::vector<Reply> replies(kRuns, Reply::ok());
  std::vector<LastState> lasts(kRuns);
  std::vector<MeasureRun> runs(kRuns);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRuns; ++i) {
    fs::path folder = temp_.path() / ("repo" + std::to_string(i));
    fs::create_directories(folder / ".git");
    // i and folder are copied because the loop changes or ends them while the thread is still
    // running. The folders' names differ, so each run has a key of its own.
    threads.emplace_back([&, i, folder] {
      auto locate = [this](std::string&) { return std::optional<fs::path>(resources()); };
      replies[i] = measure(folder.string(), [&seen, i](const std::string& m) { seen[i].push_back(m); },
                           lasts[i], locate, runs[i]);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kRuns; ++i) {
    std::string name = "repo" + std::to_string(i);
    ASSERT_FALSE(replies[i].failed()) << replies[i].error();
    EXPECT_EQ(json::parse(replies[i].value().get<std::string>()), json({{"repo", name}}));
    ASSERT_EQ(seen[i].size(), 30u);
    for (int k = 0; k < 30; ++k) EXPECT_EQ(seen[i][k], "[1/1] " + name + " " + std::to_string(k) + "/30");
    EXPECT_TRUE(fs::exists(library() / name / "measurement.json"));
    // Each run has its own LastState, so each one shows its own entry, whichever finished last.
    EXPECT_EQ(lasts[i].get()->folder, library() / name);
  }
  EXPECT_FALSE(has_work_folder());
}

}  // namespace
}  // namespace dw
