/*
 * Decides whether a signed package may replace the installed version. check_release verifies the
 * signature first, then reads version and file name from the trusted comment it covers, and last
 * compares that version with the offered and the installed one. release_comment and
 * parse_release_comment share one lead, so what the first writes the second can read.
 */
#include "release_check.h"

#include <algorithm>

#include "version.h"

namespace dw {

namespace {

constexpr std::string_view kLead = "driftwork ";

// A name apt-get takes as a package file and that stays one file inside a folder.
bool is_package_file_name(const std::string& name) {
  // Neither '/' nor a space is allowed, so the name can't lead into another folder or split in
  // two.
  const bool plain = std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '+' || c == '~';
  });
  return plain && name.size() > 4 && name.size() <= 200 && name.front() != '.' && name.ends_with(".deb");
}

}  // namespace

std::string release_comment(const std::string& version, const std::string& file) {
  return std::string(kLead) + version + " " + file;
}

std::optional<SignedRelease> parse_release_comment(const std::string& comment) {
  if (!comment.starts_with(kLead)) return std::nullopt;
  const std::string rest = comment.substr(kLead.size());
  const std::size_t space = rest.find(' ');
  if (space == std::string::npos) return std::nullopt;
  // "driftwork 1.2.0 app_1.2.0.deb" gives version "1.2.0" and file "app_1.2.0.deb". A further
  // space would land in the file name and be refused there.
  SignedRelease release{rest.substr(0, space), rest.substr(space + 1)};
  if (!parse_version(release.version) || !is_package_file_name(release.file)) return std::nullopt;
  return release;
}

std::optional<std::string> check_release(const Bytes& package, const std::string& signature, const PublicKey& key,
                                         const std::string& offered, const std::string& installed,
                                         SignedRelease& release) {
  std::string comment;
  if (auto refused = verify_signature(package, signature, key, &comment)) return refused;
  const auto signed_release = parse_release_comment(comment);
  if (!signed_release) return "the signature's trusted comment names no version and package file: " + comment;
  // Compared as text, so even two spellings of equal precedence don't match.
  if (signed_release->version != offered) {
    return "the package is signed as version " + signed_release->version + ", not " + offered;
  }
  const auto newer = parse_version(offered);
  const auto current = parse_version(installed);
  // An equal version is refused like an older one, and so is an installed version that can't be
  // parsed.
  if (!newer || !current || compare_versions(*newer, *current) <= 0) {
    return "version " + offered + " is not newer than the installed " + installed;
  }
  release = *signed_release;
  return std::nullopt;
}

}  // namespace dw
