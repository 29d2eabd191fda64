// The release manifest at the update endpoint: {"version", "notes", "pub_date",
// "platforms": {target: {"url", "signature"}}}, the shape desktop-webview updaters share.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace dw {

struct PlatformPackage {
  std::string url;
  std::string signature;  // base64 of the minisign signature text
};

struct Manifest {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::map<std::string, std::optional<PlatformPackage>> platforms;  // nothing for an entry of the wrong shape
};

// Nothing, with `error` set, when the text is not a manifest.
std::optional<Manifest> parse_manifest(const std::string& text, std::string& error);

}  // namespace dw
