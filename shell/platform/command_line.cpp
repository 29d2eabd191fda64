/*
 * Parses the arguments with GLib's option parser, GTK's option group included, and turns the
 * result into either an exit status or nothing. Parsing consumes the options it knows from the
 * caller's argc and argv, so whatever remains beyond the program name is refused. Errors go to
 * stderr, requested text to stdout.
 */
#include "platform/command_line.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>

#include "settings.h"

namespace dw {
namespace {

// Sets misuse apart from --help and --version, which end with 0.
constexpr int kUsageError = 2;

void print_help() {
  std::printf(
      "%s %s\n"
      "Shows how a software repository was produced: its git history, measured and played as a scene.\n"
      "\n"
      "Usage: driftwork [--help | --version] [--display=DISPLAY]\n"
      "\n"
      "It takes no arguments: repositories are measured and opened from its window.\n"
      "  -h, --help     show this text\n"
      "  --version      show the program's name and version\n"
      "The toolkit's own display options, such as --display, are accepted too.\n",
      settings::kProductName, DW_VERSION);
}

}  // namespace

std::optional<int> answer_command_line(int& argc, char**& argv) {
  gboolean help = FALSE;
  gboolean version = FALSE;
  // Parsing writes through these pointers, so both flags must outlive the parse call.
  GOptionEntry entries[] = {
      {"help", 'h', 0, G_OPTION_ARG_NONE, &help, "Show this text", nullptr},
      {"version", 0, 0, G_OPTION_ARG_NONE, &version, "Show the name and version", nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  std::unique_ptr<GOptionContext, decltype(&g_option_context_free)> context(g_option_context_new(nullptr),
                                                                            &g_option_context_free);
  // GLib's built-in help would print its own text and exit the process; with it off, the "help"
  // entry above takes effect.
  g_option_context_set_help_enabled(context.get(), FALSE);
  g_option_context_add_main_entries(context.get(), entries, nullptr);
  // The display is opened later, so --help and --version work without one.
  g_option_context_add_group(context.get(), gtk_get_option_group(FALSE));
  GError* error = nullptr;
  if (!g_option_context_parse(context.get(), &argc, &argv, &error)) {
    std::fprintf(stderr, "driftwork: %s. driftwork --help lists what it takes.\n", error->message);
    g_clear_error(&error);
    return kUsageError;
  }
  // Tested before version, so giving both flags shows the help.
  if (help) {
    print_help();
    return 0;
  }
  if (version) {
    std::printf("%s %s\n", settings::kProductName, DW_VERSION);
    return 0;
  }
  // argv[0] stays in place: "driftwork foo" leaves argc at 2 and argv[1] as "foo".
  if (argc > 1) {
    std::fprintf(stderr, "driftwork: It takes no arguments, not %s. driftwork --help lists what it takes.\n", argv[1]);
    return kUsageError;
  }
  return std::nullopt;
}

}  // namespace dw
