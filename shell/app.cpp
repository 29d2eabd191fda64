#include "app.h"

#include <cstdio>

#include "commands.h"
#include "platform/startup_env.h"
#include "settings.h"
#include "update/restart.h"
#include "window/downloads.h"

namespace dw {

namespace {

// Restarting runs the program from where this run started, which the update has replaced.
UpdateService::Restart restart_this_program() {
  std::error_code ignored;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  return [program] { restart_program(program, [] { gtk_main_quit(); }); };
}

}  // namespace

App::App(UpdateSettings update)
    : window_(create_app_window(site_)),
      dialogs_(window_.window, main_),
      update_(std::move(update), restart_this_program()),
      bridge_(window_.view, main_) {
  bridge_.install(program_commands(last_, dialogs_, update_));
  update_.start_check();
  save_downloads(window_.view);
}

void App::show_start_page() {
  webkit_web_view_load_uri(window_.view, settings::kStartUri);
  gtk_widget_show_all(GTK_WIDGET(window_.window));
}

int run_program(int argc, char** argv) {
  apply_dmabuf_rule();
  GError* error = nullptr;
  if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "%s could not start: %s\n", settings::kProductName,
                 error ? error->message : "the display could not be opened");
    g_clear_error(&error);
    return 1;
  }
  // Never torn down: a measurement or dialog may still be running on its own thread when the window
  // closes, and the program ends without waiting for it.
  auto* app = new App;
  g_signal_connect(app->window(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  app->show_start_page();
  gtk_main();
  return 0;
}

}  // namespace dw
