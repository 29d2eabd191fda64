// driftwork-core: measures a git repository and writes the measurement document and code snapshots.
// driftwork.py checks the user's arguments; this takes them already checked.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "failure.h"
#include "git_handles.h"
#include "measure.h"

namespace {

size_t count_argument(const char* text) {
  char* end = nullptr;
  unsigned long long n = std::strtoull(text, &end, 10);
  if (!*text || *end || n == 0) throw dw::Failure(std::string("Not a positive count: ") + text + ".");
  return static_cast<size_t>(n);
}

int64_t seconds_argument(const char* text) {
  char* end = nullptr;
  long long n = std::strtoll(text, &end, 10);
  if (!*text || *end) throw dw::Failure(std::string("Not a time in seconds: ") + text + ".");
  return static_cast<int64_t>(n);
}

dw::MeasureOptions parse(int argc, char** argv) {
  dw::MeasureOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) throw dw::Failure("The option " + arg + " needs a value.");
    const char* value = argv[++i];
    if (arg == "--repo") o.repo_path = value;
    else if (arg == "--name") o.repo_name = value;
    else if (arg == "--json") o.json_out = value;
    else if (arg == "--code-dir") o.code_dir = value;
    else if (arg == "--first") o.window.first = count_argument(value);
    else if (arg == "--last") o.window.last = count_argument(value);
    else if (arg == "--all") o.window.all = true;
    else if (arg == "--since-time") o.window.since = seconds_argument(value);
    else if (arg == "--until-time") o.window.until = seconds_argument(value);
    else throw dw::Failure("Unknown option " + arg + ".");
  }
  if (o.repo_path.empty() || o.json_out.empty()) throw dw::Failure("Usage: driftwork-core --repo PATH --json OUT [--name NAME] [--code-dir DIR] [--first N | --last N | --all 1 | --since-time S --until-time S].");
  if (o.repo_name.empty()) o.repo_name = o.repo_path;
  return o;
}

// The core works only for the engine that started it: when that engine dies, the core ends too
// instead of holding the engine's output open to the end of a long history.
bool end_with_parent() {
  const pid_t parent = getppid();
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return true;
  return getppid() == parent;  // it may have died before the line above took effect
}

}  // namespace

int main(int argc, char** argv) {
  if (!end_with_parent()) return 1;
  dw::GitLibrary git;
  try {
    dw::measure(parse(argc, argv));
    return 0;
  } catch (const dw::Failure& f) {
    std::fprintf(stderr, "%s\n", f.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "The measurement failed: %s.\n", e.what());
  }
  return 1;
}
