// The native dialogs, shown modal to the window. Commands call these from worker threads: the
// dialog itself runs on the main thread and the caller waits for the user's answer.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bridge/main_queue.h"

namespace dw {

class Dialogs {
 public:
  Dialogs(GtkWindow* parent, MainQueue& main) : parent_(parent), main_(main) {}

  std::optional<std::string> pick_folder() const;
  std::optional<std::filesystem::path> ask_save_path(const std::string& proposed_name) const;

 private:
  GtkWindow* parent_;
  MainQueue& main_;
};

}  // namespace dw
