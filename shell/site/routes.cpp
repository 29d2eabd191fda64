/*
 * Turns a request path into the name of an embedded file and works out the content type and policy
 * for it. A path is cut at its query, decoded, split into clean segments, and then looked up
 * through has_file, first as a file and then as a folder's index. Refusals at any stage come back
 * as nullopt.
 */
#include "site/routes.h"

#include <nlohmann/json.hpp>

#include "site/responses.h"

namespace dw {

namespace {

// Decodes %XX escapes; a malformed escape or an encoded NUL or slash makes the path unusable.
std::optional<std::string> percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // Both hex digits must lie inside the text: in "/trunc%4" the percent sign is at 6 and the
    // size is 8, so 6 + 2 is refused.
    if (i + 2 >= in.size()) return std::nullopt;
    const int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0' || c == '/') return std::nullopt;
    out += c;
    // Skips the two digits, so decoding happens once: "%252e" becomes the text "%2e", not a dot.
    i += 2;
  }
  return out;
}

// Splits into segments, refusing any that could climb out of the site.
std::optional<std::string> clean_path(std::string_view decoded, bool& trailing_slash) {
  std::string out;
  size_t start = 0;
  trailing_slash = !decoded.empty() && decoded.back() == '/';
  while (start <= decoded.size()) {
    size_t end = decoded.find('/', start);
    if (end == std::string_view::npos) end = decoded.size();
    const std::string_view seg = decoded.substr(start, end - start);
    if (seg == "." || seg == ".." || seg.find('\\') != std::string_view::npos) return std::nullopt;
    // Empty segments are dropped, so "//r///maw/" gives "r/maw" with no leading slash, the form
    // has_file expects.
    if (!seg.empty()) {
      if (!out.empty()) out += '/';
      out += seg;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::optional<std::string> resolve_route(std::string_view request_path, const SiteHasFile& has_file) {
  const auto query = request_path.find_first_of("?#");
  if (query != std::string_view::npos) request_path = request_path.substr(0, query);
  // The query is cut first, so an encoded "%3F" stays part of the path. Decoding comes before the
  // segment check, so "%2e%2e" is refused just as ".." is.
  const auto decoded = percent_decode(request_path);
  if (!decoded) return std::nullopt;
  bool trailing_slash = false;
  const auto path = clean_path(*decoded, trailing_slash);
  if (!path) return std::nullopt;
  // A closing slash asks for a folder: "/app.js/" skips the file and tries "app.js/index.html".
  if (!path->empty() && !trailing_slash && has_file(*path)) return path;
  const std::string index = path->empty() ? "index.html" : *path + "/index.html";
  if (has_file(index)) return index;
  return std::nullopt;
}

std::string content_type_for(std::string_view site_path) {
  // The extension as the test server's path.extname finds it: from the file name's last dot, not its first.
  const std::string_view name = site_path.substr(site_path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  // A name whose only dot comes first, such as ".json", counts as having no extension and gets the
  // fallback type.
  const std::string_view extension = dot == std::string_view::npos || dot == 0 ? "" : name.substr(dot);
  for (const auto& [ending, type] : responses::kTypes) {
    if (extension == ending) return std::string(type);
  }
  return std::string(responses::kOtherType);
}

ScriptHashes parse_script_hashes(std::string_view json_text) {
  ScriptHashes hashes;
  // Malformed text gives a discarded value instead of an exception; that is no object, so the
  // result is empty.
  const auto json = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return hashes;
  for (const auto& [page, list] : json.items()) {
    if (!list.is_array()) continue;
    auto& out = hashes[page];
    for (const auto& token : list) {
      if (token.is_string()) out.push_back(token.get<std::string>());
    }
  }
  return hashes;
}

std::string content_security_policy(const std::vector<std::string>& inline_script_hashes) {
  std::string policy;
  for (const std::string_view directive : responses::kPolicy) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
    // The space in the prefix keeps longer names such as "script-src-elem" from matching. Hashes
    // are appended as they stand, so they must already carry their quotes.
    if (directive.starts_with("script-src ")) {
      for (const auto& hash : inline_script_hashes) policy += " " + hash;
    }
  }
  return policy;
}

}  // namespace dw
