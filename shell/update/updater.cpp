/*
 * Turns the update settings into an updater, asks the endpoint's manifest for a newer version and
 * fetches that version's package. `build` comes first and refuses unusable settings, so the later
 * steps can rely on a parsed key and version. The `Update` that `check` returns is what `download`
 * takes, and bytes come back only after the signature check and the file name comparison have both
 * passed.
 */
#include "updater.h"

#include "release_check.h"
#include "version.h"

namespace dw {

namespace {

bool is_web_address(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

// "https://host/a/driftwork_1.0.0_amd64.deb?x=1" → "driftwork_1.0.0_amd64.deb".
std::string last_path_piece(const std::string& url) {
  // The query goes first, since a slash inside it would otherwise count as the last one.
  const std::string path = url.substr(0, url.find_first_of("?#"));
  // Without a slash, `rfind` gives `npos`, and adding 1 wraps to 0, so the whole text is kept.
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::optional<Updater> Updater::build(const UpdateSettings& settings, std::string& error) {
  if (!is_web_address(settings.endpoint)) {
    error = "the update endpoint " + settings.endpoint + " is not a web address";
    return std::nullopt;
  }
  // `check` dereferences the parse of this same text without testing it, and relies on this
  // refusal.
  if (!parse_version(settings.current_version)) {
    error = "this program's version " + settings.current_version + " is not a semantic version";
    return std::nullopt;
  }
  auto key = parse_public_key(settings.public_key, error);
  if (!key) return std::nullopt;
  return Updater(settings, *key);
}

CheckResult Updater::check() const {
  std::string error;
  // A copy, so the manifest's size and deadline don't replace the package's, which `download`
  // still reads from `settings_`.
  FetchLimits limits = settings_.limits;
  limits.max_bytes = settings_.manifest_max_bytes;
  limits.deadline_seconds = settings_.manifest_deadline_seconds;
  const auto body = http_fetch(settings_.endpoint, limits, error);
  if (!body) return CheckError{error};
  const auto manifest = parse_manifest(std::string(body->begin(), body->end()), error);
  if (!manifest) return CheckError{settings_.endpoint + ": " + error};
  const auto offered = parse_version(manifest->version);
  if (!offered) return CheckError{"the manifest's version " + manifest->version + " is not a semantic version"};
  // An equal or older offer ends here, before the platform lookup: running 1.2.0, an offered
  // 1.2.0-beta sorts lower and gives `NoUpdate`, even if the manifest lacks this target.
  if (compare_versions(*offered, *parse_version(settings_.current_version)) <= 0) return NoUpdate{};

  const auto entry = manifest->platforms.find(settings_.target);
  if (entry == manifest->platforms.end()) {
    return CheckError{"the manifest offers " + manifest->version + " with no package for " + settings_.target};
  }
  if (!entry->second) return CheckError{"the manifest's entry for " + settings_.target + " needs a url and a signature"};
  if (!is_web_address(entry->second->url)) {
    return CheckError{"the package address " + entry->second->url + " is not a web address"};
  }
  return Update{manifest->version, manifest->notes, *entry->second};
}

std::optional<Bytes> Updater::download(const Update& update, std::string& error) const {
  auto bytes = http_fetch(update.package.url, settings_.limits, error);
  if (!bytes) return std::nullopt;
  SignedRelease release;
  // `refused` holds the reason, or nothing on acceptance; `release.file` is compared only in the
  // latter case.
  auto refused =
      check_release(*bytes, update.package.signature, key_, update.version, settings_.current_version, release);
  // The signature names the file it was made for: a package signed for another address is not this one.
  if (!refused && release.file != last_path_piece(update.package.url)) {
    refused = "the package is signed as " + release.file + ", not as the file at this address";
  }
  if (refused) {
    error = update.package.url + ": " + *refused;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace dw
