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

struct ArgSpec {
  std::string name;
  ArgType type;
};

// Sends one message on a channel the page created; safe from any thread, failures ignored.
using ChannelSend = std::function<void(const std::string& message)>;

// The checked arguments of one call, and the channels they name.
class CallArgs {
 public:
  CallArgs(nlohmann::json args, std::function<ChannelSend(const nlohmann::json&)> open_channel)
      : args_(std::move(args)), open_channel_(std::move(open_channel)) {}
  std::string text(const std::string& name) const { return args_.at(name).get<std::string>(); }
  std::uint32_t unit(const std::string& name) const { return args_.at(name).get<std::uint32_t>(); }
  ChannelSend channel(const std::string& name) const { return open_channel_(args_.at(name)); }

 private:
  nlohmann::json args_;
  std::function<ChannelSend(const nlohmann::json&)> open_channel_;
};

struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  RunsOn runs_on;
  std::function<Reply(const CallArgs&)> run;
};

// The bridge's own refusal of a malformed call, before any command code runs; nothing when it is well formed.
std::optional<std::string> check_call(const std::vector<Command>& commands, const nlohmann::json& call,
                                      const Command** found);

}  // namespace dw
