/*
 * Parses version text into numbers and pre-release identifiers, and orders two such results.
 * `parse_version` cuts from the right, first the build part, then the pre-release, then the three
 * core numbers, and one malformed piece refuses the whole text. The ordering leans on that
 * strictness, so compare only versions that came from the parser.
 */
#include "version.h"

#include <algorithm>
#include <charconv>

namespace dw {

namespace {

bool is_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Keeps empty pieces: "1..2" gives "1", "" and "2", and an empty text gives one empty piece. The
// callers' checks then refuse stray dots.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1) {
    parts.push_back(s.substr(start, at - start));
  }
  parts.push_back(s.substr(start));
  return parts;
}

// A number without leading zeros that fits 64 bits.
std::optional<std::uint64_t> parse_number(const std::string& s) {
  if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // The text is all digits by now, so only the range can fail: a value above 18446744073709551615
  // is refused, not wrapped.
  const auto [end, failure] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (failure != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_number = is_digits(a), b_number = is_digits(b);
  // Text order alone would put "10" before "9"; comparing lengths first puts "9" before "10".
  if (a_number && b_number) {
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    return a.compare(b) <=> 0;
  }
  // A number ranks below a word, so 1.0.0-1 sorts before 1.0.0-alpha.
  if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<Version> parse_version(const std::string& text) {
  std::string rest = text;
  // The build part has to go first because it may hold a dash itself: in "1.2.0+a-b" that dash
  // must not start a pre-release.
  if (const auto plus = rest.find('+'); plus != std::string::npos) {
    for (const auto& id : split(rest.substr(plus + 1), '.')) {
      if (!is_identifier(id)) return std::nullopt;
    }
    rest.resize(plus);
  }
  Version version;
  // The first dash is the separator and later ones stay in the identifiers: "1.0.0-rc-1.2" gives
  // "rc-1" and "2".
  if (const auto dash = rest.find('-'); dash != std::string::npos) {
    version.pre_release = split(rest.substr(dash + 1), '.');
    for (const auto& id : version.pre_release) {
      // An identifier made of digits must also pass as a number, so "01" is refused while "0a" is
      // accepted.
      if (!is_identifier(id) || (is_digits(id) && !parse_number(id))) return std::nullopt;
    }
    rest.resize(dash);
  }
  const auto core = split(rest, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = parse_number(core[0]), minor = parse_number(core[1]), patch = parse_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering compare_versions(const Version& a, const Version& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // With both lists empty the versions are equal; otherwise the side without identifiers is the
  // release and wins, so 2.0.0 sorts after 2.0.0-rc.1.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    return b.pre_release.size() == a.pre_release.size() ? std::strong_ordering::equal
           : a.pre_release.empty()                      ? std::strong_ordering::greater
                                                        : std::strong_ordering::less;
  }
  const std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifiers(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // The shared identifiers are all equal here, so the longer list ranks higher: "alpha" sorts
  // before "alpha.1".
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace dw
