/*
 * Decodes minisign key and signature texts and checks signatures with libsodium. Both kinds of
 * text arrive wrapped in an outer base64, are split into lines, and hold further base64 records
 * with fixed layouts. parse_public_key yields the key that verify_signature needs, and
 * verify_signature makes two Ed25519 checks: one over the message or its digest, one over the
 * signature joined with the trusted comment.
 */
#include "minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace dw {

namespace {

// Two algorithm letters, an 8-byte key id, then the payload: 2 + 8 + 32 = 42 bytes for a key, 2 +
// 8 + 64 = 74 for a signature.
constexpr std::size_t kKeyRecord = 2 + 8 + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureRecord = 2 + 8 + crypto_sign_BYTES;
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

// sodium_init returns 1 when it has already run, so only a negative result is a failure. The
// static makes the call once, even with several threads.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Lines of a key or signature text: "\n" ends a line, a "\r" before it is dropped, a last line end is optional.
std::vector<std::string> text_lines(const Bytes& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::uint8_t c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// compare stops at the end of `s`, so a string shorter than the prefix is simply unequal.
bool starts_with(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::optional<Bytes> decode_base64(std::string_view text) {
  if (!sodium_ready()) return std::nullopt;
  // Room for each group of four characters plus a spare group: 56 characters get 45 bytes and
  // decode to at most 42.
  Bytes out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // With `end` given, libsodium stops at a foreign character without failing, so the comparison
  // with the text's end is what refuses trailing characters, line ends included.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::string key_id_text(const std::array<std::uint8_t, 8>& id) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  // The id is stored lowest byte first, so it is walked backwards: 01 02 03 04 05 06 07 08 prints
  // as 0807060504030201.
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    text.push_back(digits[*it >> 4]);
    text.push_back(digits[*it & 15]);
  }
  return text;
}

std::optional<PublicKey> parse_public_key(const std::string& base64_text, std::string& error) {
  const auto text = decode_base64(base64_text);
  const auto lines = text ? text_lines(*text) : std::vector<std::string>{};
  const auto record = lines.size() == 2 && starts_with(lines[0], kUntrusted) ? decode_base64(lines[1]) : std::nullopt;
  if (!record || record->size() != kKeyRecord || (*record)[0] != 'E' || (*record)[1] != 'd') {
    error = "the update public key is not a minisign public key";
    return std::nullopt;
  }
  PublicKey key;
  std::copy_n(record->begin() + 2, key.id.size(), key.id.begin());
  std::copy_n(record->begin() + 10, key.key.size(), key.key.begin());
  return key;
}

std::optional<std::string> verify_signature(const Bytes& message, const std::string& base64_signature,
                                            const PublicKey& key, std::string* trusted_comment) {
  if (!sodium_ready()) return "the signature library could not start";
  const auto text = decode_base64(base64_signature);
  const auto lines = text ? text_lines(*text) : std::vector<std::string>{};
  if (lines.size() != 4 || !starts_with(lines[0], kUntrusted) || !starts_with(lines[2], kTrusted)) {
    return "the signature is not in the minisign format";
  }
  const auto record = decode_base64(lines[1]);
  const auto global = decode_base64(lines[3]);
  if (!record || record->size() != kSignatureRecord || !global || global->size() != crypto_sign_BYTES) {
    return "the signature is not in the minisign format";
  }
  // "ED" marks a signature over the BLAKE2b digest of the message, "Ed" one over the message
  // itself.
  const bool prehashed = (*record)[0] == 'E' && (*record)[1] == 'D';
  if (!prehashed && !((*record)[0] == 'E' && (*record)[1] == 'd')) return "the signature uses an unknown algorithm";

  std::array<std::uint8_t, 8> id;
  std::copy_n(record->begin() + 2, id.size(), id.begin());
  // The id only tells which key was meant and gives a clearer refusal; the proof is the check
  // against the key below.
  if (id != key.id) {
    return "the signature was made with another key (" + key_id_text(id) + ", not " + key_id_text(key.id) + ")";
  }
  const std::uint8_t* signature = record->data() + 10;

  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest;
  const std::uint8_t* signed_data = message.data();
  std::size_t signed_size = message.size();
  if (prehashed) {
    crypto_generichash(digest.data(), digest.size(), message.data(), message.size(), nullptr, 0);
    signed_data = digest.data();
    signed_size = digest.size();
  }
  if (crypto_sign_verify_detached(signature, signed_data, signed_size, key.key.data()) != 0) {
    return "the signature does not match the package";
  }

  // The trusted comment is signed together with the signature it accompanies.
  Bytes comment_signed(signature, signature + crypto_sign_BYTES);
  // What is signed is the 64 signature bytes followed by the comment without its "trusted comment:
  // " prefix.
  comment_signed.insert(comment_signed.end(), lines[2].begin() + kTrusted.size(), lines[2].end());
  if (crypto_sign_verify_detached(global->data(), comment_signed.data(), comment_signed.size(), key.key.data()) != 0) {
    return "the signature's trusted comment does not match";
  }
  // Stored after both checks, so a refusal leaves the caller's string untouched.
  if (trusted_comment) *trusted_comment = lines[2].substr(kTrusted.size());
  return std::nullopt;
}

}  // namespace dw
