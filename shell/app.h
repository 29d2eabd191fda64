// The running program: shared state, the embedded site, the window and the bridge, built in start-up order.
#pragma once

#include "bridge/bridge.h"
#include "bridge/main_queue.h"
#include "last_state.h"
#include "running_measurements.h"
#include "site/embedded_site.h"
#include "update/update_service.h"
#include "update/update_settings.h"
#include "window/app_window.h"
#include "window/dialogs.h"

namespace dw {

// The built-in update settings, with the privileged installer of this program's resource folder.
UpdateSettings program_update_settings();

class App {
 public:
  // Expects the toolkit initialised. Builds the window and its bridge and starts the update check; the
  // start page is not loaded yet.
  explicit App(UpdateSettings update = program_update_settings());
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  void show_start_page();
  GtkWindow* window() const { return window_.window; }
  WebKitWebView* view() const { return window_.view; }
  LastState& last() { return last_; }

 private:
  static void on_destroy(GtkWidget*, gpointer self);

  LastState last_;
  RunningMeasurements running_;
  MainQueue main_;
  EmbeddedSite site_;
  AppWindow window_;
  Dialogs dialogs_;
  UpdateService update_;
  Bridge bridge_;
};

// The whole program: start-up, the event loop, the exit status.
int run_program(int argc, char** argv);

}  // namespace dw
