// What a command is to the bridge: its wire name, its arguments, the thread it runs on, its code.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reply.h"

namespace dw {

enum class ArgType { Text, Channel, Unit };
enum class RunsOn { Ui, Worker, Blocking };

struct ArgRule {
  std::string name;
  ArgType type;
};

// Sends one message on a channel the page created; safe from any thread, failures ignored.
using ChannelSend = std::function<void(const std::string& message)>;

// A channel as the program knows it: the page that made it (its channel numbers restart with every
// page) and its number there.
struct ChannelId {
  unsigned page = 0;
  std::uint64_t number = 0;
  auto operator<=>(const ChannelId&) const = default;
};

// The checked arguments of one call, made by the page `page`, and the channels they name.
class CallArgs {
 public:
  CallArgs(nlohmann::json args, unsigned page, std::function<ChannelSend(const ChannelId&)> open_channel)
      : args_(std::move(args)), page_(page), open_channel_(std::move(open_channel)) {}
  std::string text(const std::string& name) const { return args_.at(name).get<std::string>(); }
  std::uint32_t unit(const std::string& name) const { return args_.at(name).get<std::uint32_t>(); }
  // An argument the command may go without, unchecked by the bridge; null when the call has none.
  nlohmann::json optional(const std::string& name) const { return args_.value(name, nlohmann::json()); }
  ChannelId channel_id(const std::string& name) const {
    return ChannelId{page_, args_.at(name).at("__channel").get<std::uint64_t>()};
  }
  ChannelSend channel(const std::string& name) const { return open_channel_(channel_id(name)); }

 private:
  nlohmann::json args_;
  unsigned page_;
  std::function<ChannelSend(const ChannelId&)> open_channel_;
};

// The work of one call, ready to run on the command's thread.
using CallWork = std::function<Reply()>;

struct Command {
  std::string name;
  std::vector<ArgRule> args;
  RunsOn runs_on;
  std::function<Reply(const CallArgs&)> run;
  // For a call whose effect the page's next calls must find (a measurement that a cancel may follow):
  // runs on the UI thread as the call arrives, before the call's thread starts, and answers the work
  // that thread runs instead of `run`.
  std::function<CallWork(const CallArgs&)> arrive = nullptr;
};

// Runs the command (or work it started); a fault inside it (an exception) becomes an error text for the
// page and one line on standard error, so it never unwinds into the toolkit's callbacks.
Reply run_command(const Command& command, const CallArgs& args);
Reply run_guarded(const std::string& name, const CallWork& work);

// The bridge's own refusal of a malformed call, before any command code runs; nothing when it is well formed.
std::optional<std::string> check_call(const std::vector<Command>& commands, const nlohmann::json& call,
                                      const Command** found);

}  // namespace dw
