/*
 * Converts between the process's environment block and a sorted map.
 */
#include "environment.h"

#include <glib.h>

#include <memory>

namespace dw {

Environment current_environment() {
  Environment environment;
  std::unique_ptr<gchar*, decltype(&g_strfreev)> entries(g_get_environ(), &g_strfreev);
  for (gchar** entry = entries.get(); *entry != nullptr; ++entry) {
    std::string text(*entry);
    // Splits at the first equals sign, so "A=b=c" gives A the value "b=c". Entries with no name
    // are skipped, and emplace keeps the first of two equal names.
    std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    environment.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return environment;
}

std::vector<std::string> environment_entries(const Environment& environment) {
  std::vector<std::string> entries;
  entries.reserve(environment.size());
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace dw
