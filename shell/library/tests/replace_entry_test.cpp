/*
 * Tests that replacing an entry is all or nothing, even when the process dies halfway.
 * replace_entry reports its steps through a callback, which the tests use to kill the process or
 * to make the next step fail. tidy_library then plays the part of the next program start.
 * Comparing the full contents of folders before and after shows whether the old or the new entry
 * is there whole, and a search for names with a leading dot shows whether anything was left
 * behind.
 */
#include "replace_entry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "folder_lock.h"
#include "library_testing.h"
#include "open_measurement.h"
#include "tidy_library.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Every file of a folder with its content, by relative path.
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Only regular files are recorded, so two folders that differ just in empty subfolders compare
  // as equal.
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) files[fs::relative(item.path(), folder).string()] = read_file(item.path());
  }
  return files;
}

class ReplaceEntryTest : public ::testing::Test {
 protected:
  fs::path library() const { return testing::library_under(temp_.path() / "data"); }

  // An entry's worth of files whose every text names `round`, with many code files.
  std::map<std::string, std::string> fill(const fs::path& folder, const std::string& round) {
    write_file(folder / "measurement.json", "{\"repo\":\"me/tool\",\"round\":\"" + round + "\"}");
    write_file(folder / "meta.json", "{\"at\":1,\"commits\":0,\"repo\":\"me/tool\"}");
    // With the round's name in each of the many files, an entry mixed from old and new files can't
    // pass for either.
    for (int unit = 0; unit < 50; ++unit) {
      write_file(folder / "code" / (std::to_string(unit) + ".json"), round + " code " + std::to_string(unit));
    }
    return contents(folder);
  }

  // Finds both kinds of leftovers, work folders and old entries set aside, since their names begin
  // with a dot.
  std::vector<std::string> dot_names() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(library())) {
      if (item.path().filename().string().starts_with(".")) names.push_back(item.path().filename().string());
    }
    return names;
  }

  testing::TempFolder temp_;
  testing::ScopedVariable data_{"XDG_DATA_HOME", (temp_.path() / "data").string()};
};

// Dying before or right after step 1 must bring the old entry back; from step 2 on the new one
// counts. In the first two cases the work folder is still there as well, and the tidying has to
// remove it.
TEST_F(ReplaceEntryTest, AProcessKilledAtAnyStepLeavesTheOldOrTheNewEntryWholeAfterStartUp) {
  struct Case {
    int killed_after;  // 0: before the first step; 3: never killed
    bool new_is_in;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
    fs::remove_all(library());
    const auto old_files = fill(library() / "me_tool", "old");
    const fs::path work = library() / ".measuring-1";
    const auto new_files = fill(work, "new");
    write_file(library() / "last", "me_tool");

    // A real process doing the replacement, killed outright at the chosen moment.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.killed_after == 0) kill(getpid(), SIGKILL);
      auto failure = replace_entry(library(), "me_tool", work, [&](int step) {
        if (step == c.killed_after) kill(getpid(), SIGKILL);
      });
      // _exit ends the child at once, so it neither goes on with the rest of the test nor writes
      // out buffered output copied from the parent.
      _exit(failure ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only the case that is never killed may end normally with status 0. This also catches a
    // callback that was not called with the expected step.
    EXPECT_EQ(c.killed_after == 3, WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.killed_after;

    tidy_library(library());
    EXPECT_EQ(contents(library() / "me_tool"), c.new_is_in ? new_files : old_files) << c.killed_after;
    EXPECT_EQ(dot_names(), std::vector<std::string>{}) << c.killed_after;
    LastState last;
    EXPECT_EQ(last_measurement().value(), "me_tool");
    Reply opened = open_measurement("me_tool", last);
    EXPECT_EQ(opened.value(), c.new_is_in ? new_files.at("measurement.json") : old_files.at("measurement.json"));
  }
}

// The old copy lacks 30 of its 50 code files and its document. As the new entry is already in
// place, the remains must be deleted, not moved back over it.
TEST_F(ReplaceEntryTest, AnAsideCopyHalfDeletedWhenTheProgramDiedGoesOnceTheNewEntryIsIn) {
  const auto new_files = fill(library() / "me_tool", "new");
  fill(aside_folder(library(), "me_tool"), "old");
  for (int unit = 0; unit < 30; ++unit) fs::remove(aside_folder(library(), "me_tool") / "code" / (std::to_string(unit) + ".json"));
  fs::remove(aside_folder(library(), "me_tool") / "measurement.json");
  tidy_library(library());
  EXPECT_EQ(contents(library() / "me_tool"), new_files);
  EXPECT_EQ(dot_names(), std::vector<std::string>{});
}

TEST_F(ReplaceEntryTest, WhenTheNewEntryCannotMoveInTheOldOneGoesBack) {
  const auto old_files = fill(library() / "me_tool", "old");
  const fs::path work = library() / ".measuring-2";
  fill(work, "new");
  // The work folder vanishing between the steps makes the move fail for real.
  auto failure = replace_entry(library(), "me_tool", work, [&](int step) {
    if (step == 1) fs::remove_all(work);
  });
  // The caller gets the error of the failed move, although putting the old entry back worked.
  EXPECT_EQ(failure, std::errc::no_such_file_or_directory);
  EXPECT_EQ(contents(library() / "me_tool"), old_files);
  EXPECT_EQ(dot_names(), std::vector<std::string>{});
}

TEST_F(ReplaceEntryTest, StartUpRemovesOnlyWorkFoldersThatNoRunningMeasurementHolds) {
  fill(library() / ".measuring-5", "abandoned");
  fill(library() / ".measuring-6", "running");
  const auto kept = fill(library() / "kept", "kept");
  // `held` keeps the lock until the test ends, standing in for a running measurement. Were it
  // released before the tidying, ".measuring-6" would go too.
  auto held = FolderLock::try_take(library() / ".measuring-6");
  ASSERT_TRUE(held);
  tidy_library(library());
  EXPECT_EQ(dot_names(), std::vector<std::string>{".measuring-6"});
  EXPECT_EQ(contents(library() / "kept"), kept);
}

}  // namespace
}  // namespace dw
