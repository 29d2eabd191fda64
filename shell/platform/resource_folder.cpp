/*
 * Finds the running program through /proc and tests two folders placed relative to it.
 */
#include "platform/resource_folder.h"

#include <system_error>

namespace dw {

namespace fs = std::filesystem;

std::optional<fs::path> resource_folder_of(const fs::path& program, std::string& error) {
  // For /usr/bin/driftwork this is /usr/bin, so the candidates are /usr/bin/resources, then
  // /usr/lib/driftwork.
  const fs::path dir = program.parent_path();
  for (const fs::path& candidate : {dir / "resources", dir.parent_path() / "lib" / "driftwork"}) {
    // With an error code, a candidate that cannot be examined counts as absent instead of
    // throwing.
    std::error_code ec;
    if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
  }
  error = "The program's resource folder is missing: looked in " + (dir / "resources").string() + " and " +
          (dir.parent_path() / "lib" / "driftwork").string() + ".";
  return std::nullopt;
}

std::optional<fs::path> find_resource_folder(std::string& error) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "The program could not find itself: " + ec.message();
    return std::nullopt;
  }
  return resource_folder_of(program, error);
}

}  // namespace dw
