#include "app.h"

#include <cstdio>
#include <thread>

#include "commands.h"
#include "library/tidy_library.h"
#include "platform/command_line.h"
#include "platform/resource_folder.h"
#include "platform/startup_env.h"
#include "settings.h"
#include "update/restart.h"
#include "window/downloads.h"

namespace dw {

namespace {

// Restarting runs the program from where this run started, which the update has replaced.
UpdateService::Restart restart_this_program(RunningMeasurements& running) {
  std::error_code ignored;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  return [program, &running] {
    // No engine outlives this run, and none leaves its work behind.
    running.end_all(std::chrono::seconds(3));
    restart_program(program, [] { gtk_main_quit(); });
  };
}

}  // namespace

UpdateSettings program_update_settings() {
  std::string ignored;
  const auto resources = find_resource_folder(ignored);
  // Without a resource folder there is no installer to run: installing then fails and says so.
  return default_update_settings(resources ? (*resources / "driftwork-install-update").string()
                                           : std::string("driftwork-install-update"));
}

App::App(UpdateSettings update)
    : window_(create_app_window(site_)),
      dialogs_(window_.window, main_),
      update_(std::move(update), restart_this_program(running_)),
      bridge_(window_.view, main_) {
  // What an earlier run left half done is put right without holding up the window.
  std::thread(tidy_user_library).detach();
  bridge_.install(program_commands(last_, dialogs_, running_, update_));
  g_signal_connect(window_.window, "destroy", G_CALLBACK(on_destroy), this);
  update_.start_check();
  save_downloads(window_.view);
}

void App::on_destroy(GtkWidget*, gpointer self) {
  // No engine outlives the window, and none leaves its work behind.
  static_cast<App*>(self)->running_.end_all(std::chrono::seconds(3));
}

void App::show_start_page() {
  webkit_web_view_load_uri(window_.view, settings::kStartUri);
  gtk_widget_show_all(GTK_WIDGET(window_.window));
}

int run_program(int argc, char** argv) {
  if (auto status = answer_command_line(argc, argv)) return *status;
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
