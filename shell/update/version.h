// Semantic versions (major.minor.patch, an optional pre-release and build part) and their order.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dw {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
};

// Nothing when the text is not a semantic version. The build part is read and ignored.
std::optional<Version> parse_version(const std::string& text);

// Precedence as semantic versioning defines it: a pre-release sorts before its release.
std::strong_ordering compare_versions(const Version& a, const Version& b);

}  // namespace dw
