// Key pairs made by the tests, and minisign-format signatures made with them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "minisign.h"

namespace dw::testing {

enum class SignatureKind { Prehashed, Plain };

class SigningKey {
 public:
  SigningKey();  // a fresh key pair with a random key id

  // The public key as the build carries it: base64 of the two-line key text.
  std::string public_key() const;
  // base64 of the four-line signature text, as the manifest carries it.
  std::string sign(const Bytes& message, SignatureKind kind = SignatureKind::Prehashed,
                   const std::string& trusted_comment = "timestamp:1700000000\tfile:driftwork.deb") const;

  const std::array<std::uint8_t, 8>& id() const { return id_; }

 private:
  std::array<std::uint8_t, 8> id_;
  std::array<std::uint8_t, 32> public_;
  std::array<std::uint8_t, 64> secret_;
};

std::string encode_base64(const Bytes& bytes);
inline std::string encode_base64(const std::string& text) { return encode_base64(Bytes(text.begin(), text.end())); }
inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }
// The text that a base64 text encodes (empty when it is not base64).
inline std::string text_of(const std::string& base64) {
  const auto bytes = decode_base64(base64);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace dw::testing
