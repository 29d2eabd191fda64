// The window a page asks for: what reaches the engine, and every shape that is refused.
#include "window.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

using nlohmann::json;

// Rows sit on the edges of what passes: 1 and 100000000 are both ends of the count range,
// 2024-02-29 exists only in a leap year, and equal since and until dates pass because only a later
// since is refused.
TEST(Window, AcceptedShapesBecomeTheEnginesArguments) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {R"({"last":5000})", {"--last", "5000"}},
      {R"({"first":1})", {"--first", "1"}},
      {R"({"first":100000000})", {"--first", "100000000"}},
      {R"({"all":true})", {"--all"}},
      {R"({"since":"2024-02-29","until":"2024-03-01"})", {"--since", "2024-02-29", "--until", "2024-03-01"}},
      {R"({"since":"2024-03-01","until":"2024-03-01"})", {"--since", "2024-03-01", "--until", "2024-03-01"}},
      {R"({"until":"1999-12-31"})", {"--until", "1999-12-31"}},
  };
  for (const auto& [text, arguments] : cases) {
    // Parsing stores a non-negative integer as unsigned, the one number kind is_count accepts; a
    // json built from a plain int would be refused.
    auto read = read_window(json::parse(text));
    // The streamed std::get runs only when the assertion fails, so the variant then holds the
    // sentence; on an accepted window it would throw.
    ASSERT_TRUE(std::holds_alternative<MeasureWindow>(read)) << text << ": " << std::get<std::string>(read);
    EXPECT_EQ(std::get<MeasureWindow>(read).engine_arguments, arguments) << text;
    EXPECT_EQ(std::get<MeasureWindow>(read).asked, json::parse(text)) << text;
  }
}

TEST(Window, HostileShapesAreRefusedWithASentence) {
  const std::string shapes =
      "The argument window of measure must be {\"last\": N}, {\"first\": N}, {\"all\": true}, or {\"since\": DATE, "
      "\"until\": DATE} with at least one of the two dates.";
  const std::string last_count = "The argument window of measure must give last as a whole number from 1 to 100000000.";
  // The refused counts fail for different reasons: 0 and 1000000000000 are out of range, -1 parses
  // as signed, 2.5 as floating point, "5000" as a string. Among the dates, 2024-02-30 has the
  // right pattern but names no day, while 24-01-01 already fails the pattern.
  const std::pair<const char*, std::string> cases[] = {
      {R"({"last":0})", last_count},
      {R"({"last":-1})", last_count},
      {R"({"last":1000000000000})", last_count},
      {R"({"last":2.5})", last_count},
      {R"({"last":"5000"})", last_count},
      {R"({"first":100000001})", "The argument window of measure must give first as a whole number from 1 to 100000000."},
      {R"({"first":2,"last":2})", shapes},
      {R"({"all":false})", shapes},
      {R"({"all":true,"since":"2024-01-01"})", shapes},
      {R"({})", shapes},
      {R"("last 5000")", shapes},
      {R"([5000])", shapes},
      {R"(5000)", shapes},
      {R"({"since":"2024-02-30"})", "The argument window of measure must give since as a calendar date written YYYY-MM-DD."},
      {R"({"until":"24-01-01"})", "The argument window of measure must give until as a calendar date written YYYY-MM-DD."},
      {R"({"since":"0000-01-01"})", "The argument window of measure must give since as a calendar date written YYYY-MM-DD."},
      {R"({"since":"2024-03-02","until":"2024-03-01"})",
       "The argument window of measure must not have its since date after its until date."},
  };
  for (const auto& [text, said] : cases) {
    auto read = read_window(json::parse(text));
    // ASSERT ends the whole test at the first accepted row, since the std::get below would throw
    // on a MeasureWindow.
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << text;
    EXPECT_EQ(std::get<std::string>(read), said) << text;
  }
}

}  // namespace
}  // namespace dw
