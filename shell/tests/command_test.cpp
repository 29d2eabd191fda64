/*
 * Runs check_call against a small command table, passing calls as JSON text. Acceptance shows as
 * no refusal text, and refusals are compared word for word, so a change of wording in the checker
 * must be matched here. All the inputs are valid JSON; what varies is their shape.
 */
#include "bridge/command.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

using nlohmann::json;

// The handlers are null because these tests check calls without running them. Between them the
// commands cover the text, channel and unit arguments, and the case of no arguments.
const std::vector<Command> kCommands = {
    {"measure", {{"target", ArgType::Text}, {"stages", ArgType::Channel}}, RunsOn::Blocking, nullptr},
    {"code_file", {{"unit", ArgType::Unit}}, RunsOn::Ui, nullptr},
    {"measurements", {}, RunsOn::Ui, nullptr},
};

std::optional<std::string> check(const std::string& call_json) {
  const Command* found = nullptr;
  auto refused = check_call(kCommands, json::parse(call_json), &found);
  // An accepted call must also report which command it matched.
  if (!refused) EXPECT_NE(found, nullptr);
  return refused;
}

// Covers the edges of what is allowed: args left out, an unknown extra argument, both ends of the
// unit range, and 7.0, which counts as whole despite its decimal point.
TEST(BridgeCalls, AcceptsWellFormedCalls) {
  for (const char* call : {
           R"({"command":"measurements"})",
           R"({"command":"measurements","args":{"extra":1}})",
           R"({"command":"code_file","args":{"unit":0}})",
           R"({"command":"code_file","args":{"unit":4294967295}})",
           R"({"command":"code_file","args":{"unit":7.0}})",
           R"({"command":"measure","args":{"target":" x ","stages":{"__channel":3}}})",
       }) {
    EXPECT_EQ(check(call), std::nullopt) << call;
  }
}

TEST(BridgeCalls, RefusesMalformedCallsWithTheirOwnTexts) {
  // Shared by the five bad units: negative, fractional, one past the maximum, a string and null.
  const std::string unit = "The argument unit of code_file must be a whole number from 0 to 4294967295.";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"command":"format_disk"})", "There is no command named \"format_disk\"."},
      {R"({"args":{}})", "The page sent a call the program cannot read."},
      {R"([1,2])", "The page sent a call the program cannot read."},
      {R"({"command":"code_file"})", "The command code_file needs the argument unit."},
      {R"({"command":"code_file","args":[]})", "The arguments of code_file must be an object."},
      {R"({"command":"code_file","args":{"unit":-1}})", unit},
      {R"({"command":"code_file","args":{"unit":1.5}})", unit},
      {R"({"command":"code_file","args":{"unit":4294967296}})", unit},
      {R"({"command":"code_file","args":{"unit":"3"}})", unit},
      {R"({"command":"code_file","args":{"unit":null}})", unit},
      {R"({"command":"measure","args":{"target":3,"stages":{"__channel":1}}})",
       "The argument target of measure must be a text."},
      {R"({"command":"measure","args":{"target":"x","stages":"progress"}})",
       "The argument stages of measure must be a channel."},
      {R"({"command":"measure","args":{"stages":{"__channel":1}}})", "The command measure needs the argument target."},
  };
  for (const auto& [call, want] : cases) EXPECT_EQ(check(call), want) << call;
}

}  // namespace
}  // namespace dw
