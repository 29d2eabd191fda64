// What a release's signature vouches for: its package bytes, and in the signed trusted comment the version
// and the file name it was released as. Shared by the update service and the privileged installer.
#pragma once

#include <optional>
#include <string>

#include "bytes.h"
#include "minisign.h"

namespace dw {

struct SignedRelease {
  std::string version;
  std::string file;  // a plain file name ending in .deb
};

// The trusted comment as the signing script writes it: "driftwork {version} {file}".
std::optional<SignedRelease> parse_release_comment(const std::string& comment);
std::string release_comment(const std::string& version, const std::string& file);

// Nothing, with the signed release stored in `release`, when `package` is signed by `key` as version
// `offered` and that version is newer than `installed`; else why not.
std::optional<std::string> check_release(const Bytes& package, const std::string& signature, const PublicKey& key,
                                         const std::string& offered, const std::string& installed,
                                         SignedRelease& release);

}  // namespace dw
