/*
 * Checks engine_failure_message with git and engine output given as plain strings, so no process
 * runs. One test walks through the rules and the fallback, the other through the length limit.
 */
#include <gtest/gtest.h>

#include "engine_failure.h"

namespace dw {
namespace {

// Written out in full, address included, so a change to kGitHubCliSite or to the wording shows up
// here.
const std::string kSignIn =
    "GitHub did not let git in. Either nothing is at that address, or the repository is private and git on "
    "this computer is not signed in to GitHub. To sign it in, run `gh auth login` in a terminal (GitHub's "
    "command, from https://cli.github.com) and answer yes when it asks to sign in git too; then measure "
    "again. Or clone the repository yourself and measure the folder.";
const std::string kNoRepository = "Git found no repository at that address. Check it.";
const std::string kUnreachable = "This computer could not reach that address. Check the address and the connection.";
const std::string kNotRepository = "That folder is not a git repository.";
const std::string kSaid = "The measurement stopped. The last thing it said: ";
const std::string kSilent = "The measurement stopped without saying why.";

TEST(EngineFailureTest, TheFirstMatchingRuleChoosesTheMessage) {
  struct Case {
    std::string diagnostics;
    std::string message;
  };
  // The unreachable host row matches both phrases of its rule. The traceback row ends in blank
  // lines and trailing white space, so its result shows that blank lines are skipped and the
  // chosen one is trimmed. The row before the empty string holds only white space, U+3000
  // included, and counts as silence.
  const Case cases[] = {
      {"fatal: could not read Username for 'https://github.com': terminal prompts disabled\n", kSignIn},
      {"remote: Repository not found.\nfatal: Authentication failed for 'https://x/'\n", kSignIn},
      {"remote: Repository not found.\nfatal: repository 'https://github.com/a/b/' not found\n", kNoRepository},
      {"fatal: unable to access 'https://x/': Could not resolve host: x\n", kUnreachable},
      {"fatal: unable to access 'https://x/': Failed to connect\n", kUnreachable},
      {"fatal: not a git repository (or any of the parent directories): .git\n", kNotRepository},
      {"No commit of the history was committed on 2030-01-01 or later.\n",
       "No commit of the history was committed on 2030-01-01 or later."},
      // Substring tests are case-sensitive.
      {"Repository Not Found\n", kSaid + "Repository Not Found"},
      {"NOT A GIT REPOSITORY\n", kSaid + "NOT A GIT REPOSITORY"},
      {"Traceback (most recent call last):\n  ...\nValueError: bad window  \r\n\n \t\n", kSaid + "ValueError: bad window"},
      {"  \n\r\n\xE3\x80\x80\n", kSilent},
      {"", kSilent},
  };
  for (const Case& c : cases) EXPECT_EQ(engine_failure_message(c.diagnostics), c.message) << c.diagnostics;
}

TEST(EngineFailureTest, TheLastLineIsCutTo240Characters) {
  EXPECT_EQ(engine_failure_message(std::string(300, 'x') + "\n"), kSaid + std::string(240, 'x'));
  std::string wide;
  // This character takes two bytes, so 240 of them are 480 bytes; a limit counted in bytes would
  // leave only 120.
  for (int i = 0; i < 300; ++i) wide += "\xC3\x9F";
  std::string cut;
  for (int i = 0; i < 240; ++i) cut += "\xC3\x9F";
  EXPECT_EQ(engine_failure_message(wide), kSaid + cut);
}

}  // namespace
}  // namespace dw
