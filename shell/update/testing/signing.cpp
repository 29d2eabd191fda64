/*
 * Makes throwaway keys and signature texts in the form that parse_public_key and verify_signature
 * read, so tests can sign their own packages. Each SigningKey draws a random key pair and id, and
 * both go into what it produces: the public key text and its signatures carry the same id, which
 * the verifier compares.
 */
#include "signing.h"

#include <sodium.h>

#include <stdexcept>

namespace dw::testing {

std::string encode_base64(const Bytes& bytes) {
  // The library's length includes a terminating zero: three bytes need 4 characters plus 1, and
  // the result is cut back to 4.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

SigningKey::SigningKey() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
  crypto_sign_keypair(public_.data(), secret_.data());
  randombytes_buf(id_.data(), id_.size());
}

std::string SigningKey::public_key() const {
  Bytes record = {'E', 'd'};
  record.insert(record.end(), id_.begin(), id_.end());
  record.insert(record.end(), public_.begin(), public_.end());
  return encode_base64("untrusted comment: minisign public key " + key_id_text(id_) + "\n" + encode_base64(record) +
                       "\n");
}

std::string SigningKey::sign(const Bytes& message, SignatureKind kind, const std::string& trusted_comment) const {
  std::array<std::uint8_t, 64> digest;
  const std::uint8_t* data = message.data();
  std::size_t size = message.size();
  // The digest replaces the message as the signed data, and the second letter of the record below
  // must agree with this choice, since the verifier picks its path by that letter.
  if (kind == SignatureKind::Prehashed) {
    crypto_generichash(digest.data(), digest.size(), message.data(), message.size(), nullptr, 0);
    data = digest.data();
    size = digest.size();
  }
  std::array<std::uint8_t, 64> signature;
  crypto_sign_detached(signature.data(), nullptr, data, size, secret_.data());

  Bytes record = {'E', kind == SignatureKind::Prehashed ? std::uint8_t('D') : std::uint8_t('d')};
  record.insert(record.end(), id_.begin(), id_.end());
  record.insert(record.end(), signature.begin(), signature.end());

  // Signs the signature and the comment text without its "trusted comment: " prefix, the same
  // bytes the verifier rebuilds.
  Bytes comment_signed(signature.begin(), signature.end());
  comment_signed.insert(comment_signed.end(), trusted_comment.begin(), trusted_comment.end());
  std::array<std::uint8_t, 64> global;
  crypto_sign_detached(global.data(), nullptr, comment_signed.data(), comment_signed.size(), secret_.data());

  // Has to come out as exactly four lines, so trusted_comment must not contain a line break.
  return encode_base64("untrusted comment: signature from a test key\n" + encode_base64(record) +
                       "\ntrusted comment: " + trusted_comment + "\n" + encode_base64(Bytes(global.begin(), global.end())) +
                       "\n");
}

}  // namespace dw::testing
