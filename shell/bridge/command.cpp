/*
 * Decides whether a call is well formed and runs command code behind a guard. check_call finds the
 * command by name and tests its declared arguments, so that CallArgs can later read them without
 * its accessors throwing; run_guarded turns an exception into a failed Reply.
 */
#include "bridge/command.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace dw {

namespace {

// Accepts {"__channel": 3}, the form the page's Channel.toJSON gives; a second key, -1 or 3.0 is
// refused.
bool is_channel(const nlohmann::json& v) {
  return v.is_object() && v.size() == 1 && v.contains("__channel") && v["__channel"].is_number_unsigned();
}

// A whole number from 0 to 2^32 - 1; 7.0 is whole, 7.5 and -1 are not.
bool is_unit(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= UINT32_MAX;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  // The range tests come first because converting a negative or too large double to an integer is
  // undefined; 7.5 becomes 7 and no longer compares equal.
  return d >= 0 && d <= UINT32_MAX && d == static_cast<double>(static_cast<std::uint64_t>(d));
}

std::string type_words(ArgType type) {
  switch (type) {
    case ArgType::Text: return "a text";
    case ArgType::Channel: return "a channel";
    case ArgType::Unit: return "a whole number from 0 to 4294967295";
  }
  // Reached only by a value outside the enum.
  return "";
}

}  // namespace

Reply run_command(const Command& command, const CallArgs& args) {
  return run_guarded(command.name, [&] { return command.run(args); });
}

Reply run_guarded(const std::string& name, const CallWork& work) {
  // Copied out of the handler, since the exception and its text may end with it.
  std::string what;
  try {
    return work();
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an unknown fault";
  }
  std::fprintf(stderr, "bridge: %s failed: %s\n", name.c_str(), what.c_str());
  return Reply::fail("Something went wrong inside the program while it ran " + name + ": " + what);
}

std::optional<std::string> check_call(const std::vector<Command>& commands, const nlohmann::json& call,
                                      const Command** found) {
  if (!call.is_object() || !call.contains("command") || !call["command"].is_string()) {
    return "The page sent a call the program cannot read.";
  }
  const std::string name = call["command"].get<std::string>();
  const auto it = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.name == name; });
  if (it == commands.end()) return "There is no command named \"" + name + "\".";
  const nlohmann::json& args = call.contains("args") ? call["args"] : nlohmann::json::object();
  if (!args.is_object()) return "The arguments of " + name + " must be an object.";
  // Only declared arguments are tested, and the first misfit gives the error; extra ones, such as
  // the optional "window" of measure, pass unchecked.
  for (const ArgRule& rule : it->args) {
    if (!args.contains(rule.name)) return "The command " + name + " needs the argument " + rule.name + ".";
    const nlohmann::json& v = args[rule.name];
    const bool fits = rule.type == ArgType::Text      ? v.is_string()
                      : rule.type == ArgType::Channel ? is_channel(v)
                                                      : is_unit(v);
    if (!fits) return "The argument " + rule.name + " of " + name + " must be " + type_words(rule.type) + ".";
  }
  *found = &*it;
  return std::nullopt;
}

}  // namespace dw
