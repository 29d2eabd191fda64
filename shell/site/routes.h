// How a request path maps onto the embedded site, and what each answer carries.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

// True when the embedded site holds a file at this site path ("r/x/index.html", no leading slash).
using SiteHasFile = std::function<bool(const std::string& site_path)>;

// The site path that answers a request path: the file itself, or a folder's index.html with or
// without the closing slash. Nothing for paths that leave the site or name no content.
std::optional<std::string> resolve_route(std::string_view request_path, const SiteHasFile& has_file);

// Content types and the policy come from site/responses.json, which the loopback test server reads too.
std::string content_type_for(std::string_view site_path);

// Inline-script hashes per HTML page, as the site build wrote them ({"/index.html": ["'sha256-…'"]}).
using ScriptHashes = std::map<std::string, std::vector<std::string>>;
ScriptHashes parse_script_hashes(std::string_view json_text);

// The pages have no frames; the policy forbids them, which keeps the bridge out of any frame but the top one.
std::string content_security_policy(const std::vector<std::string>& inline_script_hashes);

}  // namespace dw
