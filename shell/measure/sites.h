// Web sites named in the runner's messages.
#pragma once

namespace dw {

inline constexpr const char* kGitSite = "https://git-scm.com";
inline constexpr const char* kGitHubCliSite = "https://cli.github.com";

}  // namespace dw
