/*
 * Turns manifest text into a Manifest, strict about the frame and lenient about the rest. A
 * missing version or platforms object fails the whole parse, while unusable notes, dates or single
 * platform entries do not.
 */
#include "manifest.h"

#include <nlohmann/json.hpp>

namespace dw {

namespace {

std::string optional_text(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<PlatformPackage> package_of(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto url = entry.find("url");
  const auto signature = entry.find("signature");
  if (url == entry.end() || !url->is_string() || signature == entry.end() || !signature->is_string()) {
    return std::nullopt;
  }
  return PlatformPackage{url->get<std::string>(), signature->get<std::string>()};
}

}  // namespace

std::optional<Manifest> parse_manifest(const std::string& text, std::string& error) {
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "the manifest is not a JSON object";
    return std::nullopt;
  }
  const auto version = json.find("version");
  if (version == json.end() || !version->is_string()) {
    error = "the manifest names no version";
    return std::nullopt;
  }
  const auto platforms = json.find("platforms");
  if (platforms == json.end() || !platforms->is_object()) {
    error = "the manifest has no platforms";
    return std::nullopt;
  }
  Manifest manifest{version->get<std::string>(), optional_text(json, "notes"), optional_text(json, "pub_date"), {}};
  // A malformed entry keeps its key with an empty value, so a target that is listed badly can be
  // told from one that is not listed at all.
  for (const auto& [target, entry] : platforms->items()) manifest.platforms[target] = package_of(entry);
  return manifest;
}

}  // namespace dw
