/*
 * Checks signature verification with keys made on the spot, then against the minisign program
 * itself. A SigningKey signs bytes, key_of parses its public half, and verify_signature answers
 * nullopt for a match or a sentence saying why not. Keys and signatures travel as base64 around
 * minisign's text form, so the tests add or strip that layer when they need the text itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "library_testing.h"
#include "minisign.h"
#include "signing.h"
#include "update/build_settings.h"

namespace dw {
namespace {

using testing::bytes_of;
using testing::encode_base64;
using testing::SignatureKind;
using testing::SigningKey;
using testing::text_of;

// Throws rather than asserts, because gtest's ASSERT macros need a function that returns void; the
// exception still fails the calling test.
PublicKey key_of(const SigningKey& signer) {
  std::string error;
  auto key = parse_public_key(signer.public_key(), error);
  if (!key) throw std::runtime_error(error);
  return *key;
}

TEST(Minisign, BuiltInKeyIsAWellFormedPublicKey) {
  const std::string text = update_build::kPublicKey;
  EXPECT_EQ(text.size(), 152u);
  std::string error;
  EXPECT_TRUE(parse_public_key(text, error)) << error;
}

TEST(Minisign, AcceptsPlainAndPrehashedSignaturesByTheKey) {
  const SigningKey signer;
  const PublicKey key = key_of(signer);
  // The length is passed because a plain C string would end at the zero byte, keeping 9 of the 26
  // bytes and leaving binary content untested.
  const Bytes package = bytes_of(std::string("a package\0with a zero byte", 26));
  for (const auto kind : {SignatureKind::Prehashed, SignatureKind::Plain}) {
    EXPECT_EQ(verify_signature(package, signer.sign(package, kind), key), std::nullopt);
  }
  EXPECT_EQ(verify_signature(Bytes{}, signer.sign(Bytes{}), key), std::nullopt);
}

TEST(Minisign, RefusesWhatTheKeyDidNotSign) {
  const SigningKey signer, stranger;
  const PublicKey key = key_of(signer);
  const Bytes package = bytes_of("the real package");
  const std::string good = signer.sign(package);
  const std::string good_text = text_of(good);

  auto with_trusted_comment = [&](const std::string& comment) {
    std::string text = good_text;
    // The search starts at the first line break because "untrusted comment: " on line one contains
    // the same words. 17 is the length of "trusted comment: ", so `start` lands on the first
    // character of the comment's value.
    const auto start = text.find("trusted comment: ", text.find('\n')) + 17;
    text.replace(start, text.find('\n', start) - start, comment);
    return encode_base64(text);
  };
  const std::vector<std::tuple<std::string, Bytes, std::string, std::string>> cases = {
      {"another package", bytes_of("the real package!"), good, "the signature does not match the package"},
      {"a signature of other bytes", package, signer.sign(bytes_of("other")),
       "the signature does not match the package"},
      {"another key", package, stranger.sign(package),
       "the signature was made with another key (" + key_id_text(stranger.id()) + ", not " +
           key_id_text(signer.id()) + ")"},
      {"changed trusted comment", package, with_trusted_comment("timestamp:1\tfile:evil.deb"),
       "the signature's trusted comment does not match"},
      {"not base64", package, "not base64!", "the signature is not in the minisign format"},
      {"the text itself rather than its base64", package, good_text, "the signature is not in the minisign format"},
      {"three lines", package, encode_base64(good_text.substr(0, good_text.rfind('\n', good_text.size() - 2) + 1)),
       "the signature is not in the minisign format"},
      {"empty", package, "", "the signature is not in the minisign format"},
  };
  for (const auto& [what, message, signature, expected] : cases) {
    // An accepted signature gives nullopt, which equals no string, so a wrong acceptance fails
    // here just as a wrong sentence does.
    EXPECT_EQ(verify_signature(message, signature, key), expected) << what;
  }
}

TEST(Minisign, RefusesMalformedPublicKeys) {
  const SigningKey signer;
  const std::string text = text_of(signer.public_key());
  // Takes the second line without its line break. In a 10-character text whose first break is at
  // index 3, that is 10 - 3 - 2 = 5 characters from index 4, which leaves out the final break at
  // index 9.
  const std::string record_line = text.substr(text.find('\n') + 1, text.size() - text.find('\n') - 2);
  Bytes short_record = *decode_base64(record_line);
  short_record.pop_back();
  // The bare text lacks the outer base64, the lone record lacks the comment line, the short record
  // lacks its last byte, and the last key has the wrong comment prefix.
  for (const std::string key : {std::string(""), std::string("AAAA"), text, encode_base64(record_line),
                                encode_base64("untrusted comment: x\n" + encode_base64(short_record) + "\n"),
                                encode_base64("comment: x\n" + record_line + "\n")}) {
    std::string error;
    EXPECT_FALSE(parse_public_key(key, error)) << key;
    EXPECT_EQ(error, "the update public key is not a minisign public key");
  }
}

// The minisign tool itself, in both directions: what it signs verifies here, what is signed here verifies there.
TEST(Minisign, AgreesWithTheMinisignTool) {
  const std::string tool = DW_MINISIGN;
  // CMake marks a program it did not find with a value ending in NOTFOUND, so that and an empty
  // setting both skip the test.
  if (tool.empty() || tool.ends_with("NOTFOUND")) GTEST_SKIP() << "minisign is not installed";
  testing::TempFolder dir;
  const auto at = [&](const char* name) { return (dir.path() / name).string(); };
  testing::write_file(at("package.deb"), "a package signed by the tool");
  // -W leaves the secret key without a password, so neither this command nor the signing below
  // stops to ask for one.
  ASSERT_EQ(std::system((tool + " -G -W -p " + at("tool.pub") + " -s " + at("tool.key") + " >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((tool + " -S -s " + at("tool.key") + " -m " + at("package.deb") + " -x " + at("hashed.sig") +
                         " -t 'release 0.2.0' >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((tool + " -S -l -s " + at("tool.key") + " -m " + at("package.deb") + " -x " + at("plain.sig") +
                         " >/dev/null").c_str()), 0);
  std::string error;
  const auto tool_key = parse_public_key(encode_base64(testing::read_file(at("tool.pub"))), error);
  ASSERT_TRUE(tool_key) << error;
  const Bytes package = bytes_of(testing::read_file(at("package.deb")));
  for (const char* sig : {"hashed.sig", "plain.sig"}) {
    EXPECT_EQ(verify_signature(package, encode_base64(testing::read_file(at(sig))), *tool_key), std::nullopt) << sig;
  }

  const SigningKey signer;
  // The tool reads plain key and signature files, so the base64 layer comes off here, the reverse
  // of what was done with its own files above.
  testing::write_file(at("ours.pub"), text_of(signer.public_key()));
  for (const auto kind : {SignatureKind::Prehashed, SignatureKind::Plain}) {
    testing::write_file(at("ours.sig"), text_of(signer.sign(package, kind)));
    EXPECT_EQ(std::system((tool + " -V -q -p " + at("ours.pub") + " -m " + at("package.deb") + " -x " + at("ours.sig"))
                              .c_str()),
              0);
  }
}

}  // namespace
}  // namespace dw
