/*
 * Turns a JSON window request into command-line arguments for the engine, or into a sentence
 * saying why it is refused. read_window checks which keys are present, then hands counts to
 * count_window and dates to date_window, which check the values. The result is a variant: a
 * MeasureWindow with the request and its arguments, or the refusal as a string.
 */
#include "window.h"

#include <glib.h>

#include <regex>

namespace dw {
namespace {

const char* kShapes =
    "The argument window of measure must be {\"last\": N}, {\"first\": N}, {\"all\": true}, or {\"since\": DATE, "
    "\"until\": DATE} with at least one of the two dates.";

// The unsigned test comes first, so negatives, fractions and strings are refused before get could
// convert them.
bool is_count(const nlohmann::json& v) {
  return v.is_number_unsigned() && v.get<std::uint64_t>() >= 1 && v.get<std::uint64_t>() <= kMaxWindowCount;
}

// YYYY-MM-DD naming a day of the calendar.
bool is_date(const nlohmann::json& v) {
  // The fixed pattern means stoi below gets only digits and the year has at most four of them, so
  // it fits GDateYear.
  static const std::regex shape("[0-9]{4}-[0-9]{2}-[0-9]{2}");
  if (!v.is_string() || !std::regex_match(v.get<std::string>(), shape)) return false;
  const std::string text = v.get<std::string>();
  const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
  return year >= 1 && g_date_valid_dmy(static_cast<GDateDay>(day), static_cast<GDateMonth>(month),
                                       static_cast<GDateYear>(year));
}

std::variant<MeasureWindow, std::string> count_window(const std::string& kind, const nlohmann::json& n) {
  if (!is_count(n)) {
    return "The argument window of measure must give " + kind + " as a whole number from 1 to " +
           std::to_string(kMaxWindowCount) + ".";
  }
  const std::string count = std::to_string(n.get<std::uint64_t>());
  return MeasureWindow{{{kind, n}}, {"--" + kind, count}};
}

std::variant<MeasureWindow, std::string> date_window(const nlohmann::json& value) {
  MeasureWindow window{nlohmann::json::object(), {}};
  for (const char* end : {"since", "until"}) {
    // Indexing a const json object with an absent key is undefined, so contains must come first.
    if (!value.contains(end)) continue;
    if (!is_date(value[end])) return "The argument window of measure must give " + std::string(end) + " as a calendar date written YYYY-MM-DD.";
    window.asked[end] = value[end];
    window.engine_arguments.insert(window.engine_arguments.end(), {"--" + std::string(end), value[end].get<std::string>()});
  }
  // The same digits compare as the days they name.
  if (value.contains("since") && value.contains("until") && value["since"].get<std::string>() > value["until"].get<std::string>()) {
    return std::string("The argument window of measure must not have its since date after its until date.");
  }
  return window;
}

}  // namespace

std::variant<MeasureWindow, std::string> read_window(const nlohmann::json& value) {
  if (!value.is_object() || value.empty()) return std::string(kShapes);
  const bool dated = value.contains("since") || value.contains("until");
  // Two keys pass only as the since and until pair: {"since", "last"} has size 2 but no until, so
  // it is refused. Past this check an undated request has exactly one key.
  if (value.size() != 1 && !(dated && value.size() == 2 && value.contains("since") && value.contains("until"))) {
    return std::string(kShapes);
  }
  if (dated) return date_window(value);
  if (value.contains("last")) return count_window("last", value["last"]);
  if (value.contains("first")) return count_window("first", value["first"]);
  // Only the boolean true matches; false, 1 and "true" fall through to the general refusal.
  if (value.contains("all") && value["all"] == true) return MeasureWindow{{{"all", true}}, {"--all"}};
  return std::string(kShapes);
}

}  // namespace dw
