// The site carried in the program: every route's bytes and each page's inline-script hashes.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "site/routes.h"

namespace dw {

struct BytesDeleter {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesDeleter>;

class EmbeddedSite {
 public:
  EmbeddedSite();  // reads the resource compiled into the program

  bool has_file(const std::string& site_path) const;
  BytesPtr file(const std::string& site_path) const;  // null when absent
  const std::vector<std::string>& script_hashes(const std::string& site_path) const;
  BytesPtr icon() const;

 private:
  GResource* resource_;  // owned by the generated registration code
  ScriptHashes hashes_;
};

}  // namespace dw
