#include "commands.h"

#include "window/open_link.h"

namespace dw {

std::vector<Command> program_commands(LastState& last, const Dialogs& dialogs) {
  (void)last;
  return {
      {"pick_folder", {}, RunsOn::Worker,
       [&dialogs](const CallArgs&) {
         auto chosen = dialogs.pick_folder();
         return chosen ? Reply::ok(*chosen) : Reply::ok();
       }},
      {"open_link", {{"url", ArgType::Text}}, RunsOn::Ui,
       [](const CallArgs& a) { return open_link(a.text("url")); }},
  };
}

}  // namespace dw
