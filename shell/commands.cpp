/*
 * Builds the table of commands that check_call searches by name, binding each wire name to its
 * argument rules, its thread and its code. The lambdas hold references to last, dialogs, running
 * and update, so these must outlive the table and the work started from it. Measuring is marked
 * Blocking, calls that use dialogs or the update service are Worker, and the rest are Ui, where
 * slow code would hold up the window.
 */
#include "commands.h"

#include "library/code_file.h"
#include "library/measurements.h"
#include "library/open_measurement.h"
#include "library/remove_measurement.h"
#include "library/save_measurement.h"
#include "measure/measure.h"
#include "platform/resource_folder.h"
#include "unicode_text.h"
#include "window/open_link.h"

namespace dw {

std::vector<Command> program_commands(LastState& last, const Dialogs& dialogs, RunningMeasurements& running,
                                      UpdateService& update) {
  // Wraps a function without parameters; the pointer is captured by value because the wrapper
  // outlives this call.
  const auto no_args = [](Reply (*fn)()) { return [fn](const CallArgs&) { return fn(); }; };
  return {
      {"measure", {{"target", ArgType::Text}, {"stages", ArgType::Channel}}, RunsOn::Blocking, nullptr,
       // Listed as running before the call returns to the page, so a cancel that follows always finds it.
       [&last, &running](const CallArgs& a) -> CallWork {
         std::optional<MeasureWindow> window;
         // check_call does not look at this argument, so read_window has to check it; a missing or
         // null one leaves `window` empty.
         if (const nlohmann::json asked = a.optional("window"); !asked.is_null()) {
           auto read = read_window(asked);
           // Returns before an Entry is made, so a refused window is never listed as running. The
           // text is copied because `read` ends with this block.
           if (auto* refused = std::get_if<std::string>(&read)) return [refused = *refused] { return Reply::fail(refused); };
           window = std::get<MeasureWindow>(std::move(read));
         }
         // Shared because std::function copies its callable: every copy of the work refers to the
         // same Entry, which lives until the last one goes.
         auto entry = std::make_shared<RunningMeasurements::Entry>(running, a.channel_id("stages"), a.channel("stages"),
                                                                   trim_space(a.text("target")));
         // The target is read now, while `a` is still alive; the work may run after it is gone.
         return [&last, entry, ask = MeasureAsk(a.text("target"), std::move(window))] {
           ProgressRoute& route = entry->route();
           Reply reply = measure(ask, [&route](const std::string& line) { route.send(line); }, last, find_resource_folder,
                                 entry->run());
           // The page that asked has gone; the one following it learns the end on its channel.
           if (route.followed()) route.send(reply.failed() ? std::string(kFollowedFailed) + reply.error() : kFollowedDone);
           return reply;
         };
       }},
      {"follow_measurement", {{"stages", ArgType::Channel}}, RunsOn::Ui,
       [&running](const CallArgs& a) {
         auto target = running.follow(a.channel_id("stages"), a.channel("stages"));
         return target ? Reply::ok(*target) : Reply::ok();
       }},
      {"cancel_measurement", {{"stages", ArgType::Channel}}, RunsOn::Ui,
       [&running](const CallArgs& a) {
         // The id pairs the page generation with the channel number, so channel 1 of a new page is
         // not channel 1 of the page before it.
         running.cancel(a.channel_id("stages"));
         return Reply::ok();
       }},
      {"pick_folder", {}, RunsOn::Worker,
       [&dialogs](const CallArgs&) {
         // Returns only once there is a choice or none, which is why it runs on a worker; no
         // choice answers with an empty ok.
         auto chosen = dialogs.pick_folder();
         return chosen ? Reply::ok(*chosen) : Reply::ok();
       }},
      {"measurements", {}, RunsOn::Ui, [&last](const CallArgs&) { return measurements(last); }},
      {"open_measurement", {{"key", ArgType::Text}}, RunsOn::Ui,
       [&last](const CallArgs& a) { return open_measurement(a.text("key"), last); }},
      {"last_measurement", {}, RunsOn::Ui, no_args(last_measurement)},
      {"remove_measurement", {{"key", ArgType::Text}}, RunsOn::Ui,
       [&last](const CallArgs& a) { return remove_measurement(a.text("key"), last); }},
      {"save_measurement", {}, RunsOn::Worker,
       [&last, &dialogs](const CallArgs&) {
         return save_measurement(last, [&dialogs](const std::string& name) { return dialogs.ask_save_path(name); });
       }},
      {"code_file", {{"unit", ArgType::Unit}}, RunsOn::Ui,
       [&last](const CallArgs& a) { return code_file(a.unit("unit"), last); }},
      {"update_state", {}, RunsOn::Worker, [&update](const CallArgs&) { return Reply::ok(update.state()); }},
      {"update_recheck", {}, RunsOn::Worker,
       [&update](const CallArgs&) {
         update.recheck();
         // Carries no state; the page gets that from update_state.
         return Reply::ok();
       }},
      {"update_install", {}, RunsOn::Worker, [&update](const CallArgs&) { return update.install(); }},
      {"open_link", {{"url", ArgType::Text}}, RunsOn::Ui, [](const CallArgs& a) { return open_link(a.text("url")); }},
  };
}

}  // namespace dw
