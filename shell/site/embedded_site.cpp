/*
 * Reads the site out of the GResource linked into the program. Page files sit under "/site/" below
 * the resource prefix, while the script hashes and the icon sit directly below it. The hashes are
 * parsed once at construction; file bytes are looked up on request.
 */
#include "site/embedded_site.h"

#include "settings.h"

extern "C" GResource* dw_site_get_resource(void);

namespace dw {

namespace {

std::string key_of(const std::string& site_path) {
  return std::string(settings::kResourcePrefix) + "/site/" + site_path;
}

BytesPtr lookup(GResource* resource, const std::string& key) {
  // The lookup returns a new reference, which BytesPtr releases, or null when the key is absent.
  return BytesPtr(g_resource_lookup_data(resource, key.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
}

}  // namespace

EmbeddedSite::EmbeddedSite() : resource_(dw_site_get_resource()) {
  // Without csp.json the hash map stays empty, and every page gets an empty list.
  if (auto csp = lookup(resource_, std::string(settings::kResourcePrefix) + "/csp.json")) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(csp.get(), &size));
    hashes_ = parse_script_hashes(std::string_view(data, size));
  }
}

bool EmbeddedSite::has_file(const std::string& site_path) const {
  gsize size = 0;
  guint32 flags = 0;
  return g_resource_get_info(resource_, key_of(site_path).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &size, &flags,
                             nullptr);
}

BytesPtr EmbeddedSite::file(const std::string& site_path) const { return lookup(resource_, key_of(site_path)); }

const std::vector<std::string>& EmbeddedSite::script_hashes(const std::string& site_path) const {
  static const std::vector<std::string> kNone;
  // The map's keys start with a slash and site paths do not: "index.html" is looked up as
  // "/index.html".
  const auto it = hashes_.find("/" + site_path);
  return it == hashes_.end() ? kNone : it->second;
}

BytesPtr EmbeddedSite::icon() const {
  return lookup(resource_, std::string(settings::kResourcePrefix) + "/icon-32.png");
}

}  // namespace dw
