/*
 * Pins down how repository texts become folder names and file names. key_form does the plain
 * character replacement, is_valid_key says which names may stand for an entry, and entry_key
 * builds on the same form but adjusts results that would be empty, hidden, reserved or too long.
 * save_name is separate and keeps characters that a key would replace.
 */
#include <gtest/gtest.h>

#include "key.h"
#include "make_current.h"

namespace dw {
namespace {

// ASCII letters, digits, dot, underscore and hyphen stay; any other character becomes one "_",
// however many bytes it takes. Empty text and ".." pass through unchanged, so the result alone is
// not yet a usable key.
TEST(KeyTest, KeyFormKeepsSafeAsciiAndReplacesEachOtherCharacterOnce) {
  struct Case {
    const char* repository;
    const char* key;
  };
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\x9Fe" would be read as one escape.
  const Case cases[] = {
      {"owner/name", "owner_name"},
      {"team/tool kit", "team_tool_kit"},
      {"Stra\xC3\x9F" "e", "Stra_e"},                  // ß: two bytes, one "_"
      {"\xF0\x9F\x8C\x8A-wave", "_-wave"},              // a four-byte character
      {"a.b_c-D9", "a.b_c-D9"},
      {"", ""},
      {"..", ".."},
      {"x\xFFy", "x_y"},                                // a stray byte still gives one "_"
      {"\x80" "a", "_a"},                               // a lone continuation byte too
      {"tab\there", "tab_here"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_form(c.repository), c.key) << c.repository;
}

// "last" is refused because a file of that name in the library holds the remembered key.
TEST(KeyTest, ValidKeysAreTheirOwnKeyFormAndNameNoHiddenOrReservedEntry) {
  struct Case {
    const char* key;
    bool valid;
  };
  const Case cases[] = {
      {"owner_name", true}, {"a.b-c", true},      {"", false},
      {".", false},         {"..", false},        {".measuring-1700000000000", false},
      {"owner/name", false}, {"tool kit", false}, {"../escape", false},
      {"last", false},      {"_last", true},      {"Stra\xC3\x9F" "e", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_key(c.key), c.valid) << c.key;
}

// A leading "_" rescues names that start with a dot or equal "last", and empty text becomes
// "repository". Only the exact name is reserved, so "last-one" stays as it is.
TEST(KeyTest, EntryKeyIsAlwaysValid) {
  struct Case {
    const char* repository;
    const char* key;
  };
  const Case cases[] = {
      {"owner/name", "owner_name"}, {"", "repository"},   {".dotfiles", "_.dotfiles"},
      {".", "_."},                  {"..", "_.."},        {"last", "_last"},
      {"/abs/path", "_abs_path"},   {"last-one", "last-one"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entry_key(c.repository), c.key) << c.repository;
    EXPECT_TRUE(is_valid_key(entry_key(c.repository))) << c.repository;
  }
}

TEST(KeyTest, LongRepositoryTextsGiveKeysThatFitAFileNameAndStayApart) {
  const std::string long_text = "host/" + std::string(400, 'a');
  const std::string key = entry_key(long_text + "/one");
  // Common file systems allow 255 bytes for a name, and the key must still fit after the ten
  // characters of ".replaced-" are put in front.
  EXPECT_LE(key.size() + std::string(".replaced-").size(), 255u);
  EXPECT_TRUE(key.starts_with("host_aaaa")) << key;
  EXPECT_TRUE(is_valid_key(key)) << key;
  // The two texts differ only after more than 400 characters, so merely cutting them off would
  // give both the same key.
  EXPECT_NE(key, entry_key(long_text + "/two"));
  EXPECT_EQ(key, entry_key(long_text + "/one"));
  EXPECT_EQ(entry_key("." + long_text).front(), '_');
  const std::string fits(200, 'b');
  EXPECT_EQ(entry_key(fits), fits);
}

// Only the last slash counts, and a text that ends in one leaves an empty tail, hence
// "driftwork-.html".
TEST(KeyTest, SaveNameTakesTheTailAfterTheLastSlashUnchanged) {
  EXPECT_EQ(save_name("team/tool kit"), "driftwork-tool kit.html");
  EXPECT_EQ(save_name("plain"), "driftwork-plain.html");
  EXPECT_EQ(save_name("a/b/c"), "driftwork-c.html");
  EXPECT_EQ(save_name("trailing/"), "driftwork-.html");
}

}  // namespace
}  // namespace dw
