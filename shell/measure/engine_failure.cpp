/*
 * Chooses a message for a failed run by looking for known phrases of git in its standard error, in
 * a fixed order where the first match decides. Text that matches no rule is answered with its last
 * line that is not blank, and silence has a message of its own.
 */
#include "engine_failure.h"

#include "sites.h"
#include "text_lines.h"
#include "unicode_text.h"

namespace dw {
namespace {

// Must match the start of the engine's own sentence, or that sentence would be shown behind the
// "stopped" wording.
constexpr std::string_view kEmptyWindowLead = "No commit of the history was committed ";

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The last line that is not empty once trimmed, cut to the excerpt limit.
std::string last_said(std::string_view text) {
  std::vector<std::string> lines = split_lines(text);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::string trimmed = trim_space(*line);
    // The cut counts characters, not bytes, so it cannot split one; the text must be valid UTF-8,
    // which run_engine sees to.
    if (!trimmed.empty()) return first_chars(trimmed, kErrorExcerptLimit);
  }
  return {};
}

}  // namespace

std::string engine_failure_message(std::string_view standard_error) {
  // Tested before "not found", since one output can hold both phrases and the sign-in advice also
  // covers a wrong address.
  if (has(standard_error, "could not read Username") || has(standard_error, "Authentication failed")) {
    return std::string(
               "GitHub did not let git in. Either nothing is at that address, or the repository is private "
               "and git on this computer is not signed in to GitHub. To sign it in, run `gh auth login` in a "
               "terminal (GitHub's command, from ") +
           kGitHubCliSite +
           ") and answer yes when it asks to sign in git too; then measure again. Or clone the repository "
           "yourself and measure the folder.";
  }
  if (has(standard_error, "not found") && has(standard_error, "repository")) {
    return "Git found no repository at that address. Check it.";
  }
  if (has(standard_error, "Could not resolve host") || has(standard_error, "unable to access")) {
    return "This computer could not reach that address. Check the address and the connection.";
  }
  if (has(standard_error, "not a git repository")) return "That folder is not a git repository.";
  std::string line = last_said(standard_error);
  if (line.empty()) return "The measurement stopped without saying why.";
  // A date window that holds no commit is the user's choice, not a fault: the engine's sentence says it whole.
  if (line.starts_with(kEmptyWindowLead)) return line;
  return "The measurement stopped. The last thing it said: " + line;
}

}  // namespace dw
