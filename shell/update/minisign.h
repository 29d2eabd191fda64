// minisign-format keys and signatures, checked with libsodium (Ed25519; BLAKE2b-512 for prehashed ones).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bytes.h"

namespace dw {

struct PublicKey {
  std::array<std::uint8_t, 8> id;
  std::array<std::uint8_t, 32> key;
};

// The key as the build carries it: base64 of the two-line key text (an untrusted comment, then the
// base64 of "Ed", the 8-byte key id and the 32-byte Ed25519 key).
std::optional<PublicKey> parse_public_key(const std::string& base64_text, std::string& error);

// Checks a signature given as base64 of the four-line signature text, against `message`.
// Nothing when the signature is by `key`, covers `message` and its trusted comment (then stored in
// `trusted_comment` when given); else why not.
std::optional<std::string> verify_signature(const Bytes& message, const std::string& base64_signature,
                                            const PublicKey& key, std::string* trusted_comment = nullptr);

// The key id as minisign prints it: the little-endian number in upper-case hexadecimal.
std::string key_id_text(const std::array<std::uint8_t, 8>& id);

// Standard base64 with padding; nothing when the text is not that.
std::optional<Bytes> decode_base64(std::string_view text);

}  // namespace dw
