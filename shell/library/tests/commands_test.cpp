/*
 * Runs the library commands against real files in a temporary folder that the fixture sets as
 * XDG_DATA_HOME. Tests write entries straight to disk, call the commands with the fixture's
 * LastState, and check both the reply and what is left in the record and the `last` file. Saving a
 * report and reading a code file work from the current record, so their tests open an entry first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "code_file.h"
#include "library_testing.h"
#include "make_current.h"
#include "measurements.h"
#include "open_measurement.h"
#include "remove_measurement.h"
#include "save_measurement.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::read_file;
using testing::write_file;

class LibraryCommandsTest : public ::testing::Test {
 protected:
  fs::path library() const { return testing::library_under(temp_.path() / "data"); }

  // One kept measurement, as the runner leaves it.
  fs::path add_entry(const std::string& key, const std::string& meta, const std::string& document = "{}") {
    fs::path entry = library() / key;
    // An empty meta leaves meta.json out altogether, which is a different case from one that does
    // not parse.
    if (!meta.empty()) write_file(entry / "meta.json", meta);
    write_file(entry / "measurement.json", document);
    write_file(entry / "measurement.html", "<html>" + key + "</html>");
    return entry;
  }

  std::vector<std::string> listed_keys() {
    Reply reply = measurements(last_);
    // EXPECT rather than ASSERT, because a fatal gtest assertion can be used only in a function
    // returning void.
    EXPECT_FALSE(reply.failed()) << reply.error();
    std::vector<std::string> keys;
    for (const json& item : reply.value()) keys.push_back(item["key"]);
    return keys;
  }

  // Goes by the `open` flag, which the listing sets by comparing the record's folder with the path
  // it builds for an entry.
  std::vector<std::string> open_keys() {
    std::vector<std::string> keys;
    Reply reply = measurements(last_);
    for (const json& item : reply.value()) {
      if (item["open"] == true) keys.push_back(item["key"]);
    }
    return keys;
  }

  // The order of these members matters: data_ is built from temp_'s path, and destruction runs
  // backwards, so the variable is restored before the folder is deleted.
  testing::TempFolder temp_;
  testing::ScopedVariable data_{"XDG_DATA_HOME", (temp_.path() / "data").string()};
  LastState last_;
};

TEST_F(LibraryCommandsTest, MeasurementsMakesTheFolderAndListsNothingAtFirst) {
  Reply reply = measurements(last_);
  ASSERT_FALSE(reply.failed()) << reply.error();
  EXPECT_EQ(reply.value(), json::array());
  // Nothing in the test made this folder; the listing command did, through library_folder.
  EXPECT_TRUE(fs::is_directory(library()));
}

// The sort takes `kept`, then `at`, then 0: seven counts as 7, again as 6, five as 5. Of the ten
// folders written, nometa and broken have no readable listing data and two are dot-names, which
// leaves six. The `last` file drops out too, as no meta.json can be read beneath it.
TEST_F(LibraryCommandsTest, MeasurementsSortsNewestFirstAndKeepsMetaMembers) {
  add_entry("five", R"({"at":5,"commits":3,"repo":"me/five"})");
  add_entry("none", R"({"commits":1,"repo":"none"})");
  add_entry("seven", R"({"at":7,"commits":2,"repo":"me/seven","extra":[1]})");
  // Measured again at 9, it keeps the place it was first kept at.
  add_entry("again", R"({"at":9,"commits":2,"repo":"me/again","kept":6})");
  add_entry("negative", R"({"at":-4})");
  // 9.5 is neither kind of integer, so it counts as 0 and not as 9, which would have put it first.
  add_entry("fraction", R"({"at":9.5})");
  add_entry("nometa", "");
  add_entry("broken", "{not json");
  // Work in progress is never an entry, even with listing data in it.
  add_entry(".measuring-3", R"({"at":3,"commits":0,"repo":"left behind"})");
  add_entry(".replaced-five", R"({"at":4,"commits":0,"repo":"me/five"})");
  write_file(library() / "last", "five");

  Reply reply = measurements(last_);
  ASSERT_FALSE(reply.failed()) << reply.error();
  json items = reply.value();
  ASSERT_EQ(items.size(), 6u) << items.dump();
  // Each entry's size on disk is its files' bytes.
  for (json& item : items) {
    const fs::path entry = library() / item["key"].get<std::string>();
    EXPECT_EQ(item["size"], fs::file_size(entry / "meta.json") + fs::file_size(entry / "measurement.json") +
                                fs::file_size(entry / "measurement.html")) << item;
    // Dropped after its own check, so that the comparison below can be made on the whole object
    // and would show a stray member.
    item.erase("size");
  }
  EXPECT_EQ(items[0], json::parse(R"({"at":7,"commits":2,"repo":"me/seven","extra":[1],"key":"seven","open":false})"));
  EXPECT_EQ(items[1]["key"], "again");
  EXPECT_EQ(items[2]["key"], "five");
  // The rest count as at 0 and keep the listing order among themselves.
  std::vector<std::string> rest;
  for (std::size_t i = 3; i < items.size(); ++i) rest.push_back(items[i]["key"]);
  // The order in which a directory is iterated is unspecified and the stable sort keeps it for
  // equal times, so the names are sorted before they are compared.
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"fraction", "negative", "none"}));
}

// These metas are valid JSON without members, so listing_of swaps in an empty object and the entry
// still appears. Compare a meta that does not parse, which hides its entry.
TEST_F(LibraryCommandsTest, MeasurementsListsNonObjectMetaAsTheBareEntry) {
  for (const char* meta : {"null", "[1,2]", "42", "\"text\""}) {
    fs::remove_all(library());
    add_entry("odd", meta);
    Reply reply = measurements(last_);
    ASSERT_FALSE(reply.failed()) << reply.error();
    // The size is the meta's bytes plus 2 for "{}" and 16 for "<html>odd</html>"; for null that is
    // 4 + 2 + 16 = 22.
    EXPECT_EQ(reply.value(), json::parse(R"([{"key":"odd","open":false,"size":)" +
                                         std::to_string(std::string_view(meta).size() + 2 + 16) + "}]")) << meta;
  }
}

TEST_F(LibraryCommandsTest, MeasurementsReplacesBadBytesInEntryNames) {
  add_entry("bad\xFFname", R"({"at":1})");
  // The byte FF cannot occur in UTF-8 and comes back as U+FFFD, the three bytes EF BF BD. Left in,
  // it would make nlohmann's dump throw by default.
  EXPECT_EQ(listed_keys(), std::vector<std::string>{"bad\xEF\xBF\xBDname"});
}

TEST_F(LibraryCommandsTest, OpenMeasurementAnswersTheDocumentAndMakesItCurrent) {
  // The odd spacing and the final newline show that the document is answered as the text on disk,
  // not parsed and written out again.
  const std::string document = "{ \"repo\": \"owner/name\",\n  \"commits\": [] }\n";
  add_entry("owner_name", R"({"at":1,"commits":0,"repo":"owner/name"})", document);
  add_entry("other", R"({"at":2,"commits":0,"repo":"other"})");

  Reply reply = open_measurement("owner_name", last_);
  ASSERT_FALSE(reply.failed()) << reply.error();
  EXPECT_EQ(reply.value(), document);
  auto record = last_.get();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->folder, library() / "owner_name");
  EXPECT_EQ(record->report, library() / "owner_name" / "measurement.html");
  EXPECT_EQ(record->save_name, "driftwork-name.html");
  EXPECT_EQ(read_file(library() / "last"), "owner_name");
  // Shows that the record's folder and the path built by the listing compare equal, which the
  // `open` flag depends on.
  EXPECT_EQ(open_keys(), std::vector<std::string>{"owner_name"});
}

TEST_F(LibraryCommandsTest, OpenMeasurementTakesTheRepositoryTextFromMetaOrElseTheKey) {
  struct Case {
    const char* meta;
    const char* save_name;
  };
  // The tail of "team/tool kit" keeps its space. A repo that is not a string, or a meta that does
  // not parse, falls back to the key, "entry".
  const Case cases[] = {
      {R"({"repo":"team/tool kit"})", "driftwork-tool kit.html"},
      {R"({"repo":7})", "driftwork-entry.html"},
      {"not json", "driftwork-entry.html"},
      {"", "driftwork-entry.html"},
  };
  for (const Case& c : cases) {
    // add_entry writes no meta.json for an empty meta, so without this removal the one from the
    // case before would stay and be read.
    fs::remove_all(library() / "entry");
    add_entry("entry", c.meta);
    ASSERT_FALSE(open_measurement("entry", last_).failed());
    EXPECT_EQ(last_.get()->save_name, c.save_name) << c.meta;
  }
}

TEST_F(LibraryCommandsTest, OpenMeasurementRefusesKeysThatNameNoEntry) {
  // This folder and the `last` file really exist, so their refusal below comes from the key check
  // and not from a missing path.
  add_entry(".measuring-5", R"({"at":5})");
  write_file(library() / "last", "owner_name");
  for (const char* key : {"", "owner/name", "tool kit", ".measuring-5", ".", "..", "last", "../data"}) {
    Reply reply = open_measurement(key, last_);
    EXPECT_TRUE(reply.failed()) << key;
    EXPECT_EQ(reply.error(), "There is no such measurement.") << key;
  }
  // A refused key must not become current.
  EXPECT_FALSE(last_.get());
}

TEST_F(LibraryCommandsTest, OpenMeasurementOfAnEntryWithoutItsDocumentSaysItIsGone) {
  fs::path entry = add_entry("gone", R"({"at":1,"commits":0,"repo":"gone"})");
  fs::remove(entry / "measurement.json");
  // The file is there but is not valid UTF-8, so read_text gives nothing and the answer is the
  // same as for a missing document.
  add_entry("notutf8", R"({"at":1})", "\"\xFF\"");
  for (const char* key : {"gone", "notutf8", "never_there"}) {
    Reply reply = open_measurement(key, last_);
    EXPECT_EQ(reply.error(), "This measurement is no longer on this computer.") << key;
  }
  // Listing reads meta.json and not the document, so entries that can no longer be opened still
  // show up, and the removal below shows that they can be deleted.
  std::vector<std::string> listed = listed_keys();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"gone", "notutf8"}));
  EXPECT_FALSE(remove_measurement("gone", last_).failed());
}

TEST_F(LibraryCommandsTest, LibraryCommandsPassOnLibraryFolderErrors) {
  // A plain file in place of the data folder makes create_directories fail for any user, even one
  // whom permissions would not stop.
  write_file(temp_.path() / "blocker", "");
  // Overrides the fixture's variable for this test. It is destroyed first and puts the fixture's
  // value back, before the fixture restores the one from outside.
  testing::ScopedVariable data("XDG_DATA_HOME", (temp_.path() / "blocker").string());
  const std::string no_room = "No room to keep measurements: Not a directory";
  EXPECT_EQ(measurements(last_).error(), no_room);
  // The library folder is looked up before the key or the entry, so its error is the one reported.
  EXPECT_EQ(open_measurement("owner_name", last_).error(), no_room);
  EXPECT_EQ(remove_measurement("owner_name", last_).error(), no_room);
  // The exception: it drops the folder error and answers null, as if nothing were remembered.
  Reply remembered = last_measurement();
  EXPECT_FALSE(remembered.failed());
  EXPECT_TRUE(remembered.value().is_null());
}

TEST_F(LibraryCommandsTest, LastMeasurementAnswersTheRememberedKeyOnlyWhenItsDocumentIsThere) {
  add_entry("owner_name", R"({"at":1})");
  fs::path gone = add_entry("gone", R"({"at":1})");
  // The key is valid and its folder exists; the missing document alone makes the answer null.
  fs::remove(gone / "measurement.json");
  struct Case {
    std::optional<std::string> last_file;
    json answer;
  };
  // White space around the key is trimmed, so a file ending in a line break still counts. Text
  // that names no entry with a document gives null, not a failure.
  const Case cases[] = {
      {std::nullopt, nullptr},
      {"owner_name", "owner_name"},
      {"owner_name\n", "owner_name"},
      {"  owner_name \r\n", "owner_name"},
      {"gone", nullptr},
      {"missing", nullptr},
      {"owner/name", nullptr},
      {"", nullptr},
      {"..", nullptr},
  };
  for (const Case& c : cases) {
    // Clears the case before. Removing a file that is not there is no error, and the nullopt case
    // then runs without one.
    fs::remove(library() / "last");
    if (c.last_file) write_file(library() / "last", *c.last_file);
    Reply reply = last_measurement();
    EXPECT_FALSE(reply.failed());
    EXPECT_EQ(reply.value(), c.answer) << c.last_file.value_or("(no file)");
  }
}

TEST_F(LibraryCommandsTest, RemoveMeasurementDeletesTheEntryAndForgetsItIfCurrent) {
  add_entry("owner_name", R"({"at":1})");
  add_entry("keep", R"({"at":2})");
  // Opening leaves two traces, the record in last_ and the key in the `last` file; the removal has
  // to clear both.
  ASSERT_FALSE(open_measurement("owner_name", last_).failed());

  Reply reply = remove_measurement("owner_name", last_);
  ASSERT_FALSE(reply.failed()) << reply.error();
  EXPECT_TRUE(reply.value().is_null());
  EXPECT_FALSE(fs::exists(library() / "owner_name"));
  EXPECT_FALSE(fs::exists(library() / "last"));
  EXPECT_FALSE(last_.get());
  EXPECT_TRUE(open_keys().empty());
  EXPECT_EQ(listed_keys(), std::vector<std::string>{"keep"});
  // With the record gone the save is refused, so the path offered here is not used.
  EXPECT_EQ(save_measurement(last_, [](const std::string&) { return fs::path("/unused"); }).error(),
            "There is nothing measured in this session to save.");
}

// Removal clears the record if its folder is the entry's, and the `last` file if it names the key.
// Here neither matches, so both must survive.
TEST_F(LibraryCommandsTest, RemoveMeasurementOfAnotherEntryLeavesTheCurrentOneAlone) {
  add_entry("current", R"({"at":1})");
  add_entry("other", R"({"at":2})");
  ASSERT_FALSE(open_measurement("current", last_).failed());
  ASSERT_FALSE(remove_measurement("other", last_).failed());
  EXPECT_EQ(last_.get()->folder, library() / "current");
  EXPECT_EQ(read_file(library() / "last"), "current");
}

TEST_F(LibraryCommandsTest, RemoveMeasurementFailures) {
  write_file(library() / "last", "keep");
  add_entry("keep", R"({"at":1})");
  // "last" is a file that is really there, so letting it through as a key would delete the
  // library's own memory.
  for (const char* key : {"", ".measuring-1", "a/b", "last"}) {
    EXPECT_EQ(remove_measurement(key, last_).error(), "There is no such measurement.") << key;
  }
  // A valid key gets as far as delete_entry. remove_all treats a missing path as success, so this
  // error comes from the look at the entry beforehand.
  EXPECT_EQ(remove_measurement("missing", last_).error(), "It could not be deleted: No such file or directory");
  EXPECT_EQ(read_file(library() / "last"), "keep");
}

// remove_all deletes a symbolic link itself and does not follow it, and delete_entry examines the
// link in the same way, through symlink_status.
TEST_F(LibraryCommandsTest, RemoveMeasurementDeletesALinkedEntryButNotWhatItPointsTo) {
  fs::path outside = temp_.path() / "outside";
  write_file(outside / "measurement.json", "{}");
  fs::create_directories(library());
  fs::create_directory_symlink(outside, library() / "linked");
  ASSERT_FALSE(remove_measurement("linked", last_).failed());
  // Asks about the link itself; fs::exists on the path would follow it and answer false for a link
  // left dangling.
  EXPECT_FALSE(fs::exists(fs::symlink_status(library() / "linked")));
  EXPECT_TRUE(fs::exists(outside / "measurement.json"));
}

TEST_F(LibraryCommandsTest, SaveMeasurementCopiesTheReportWhereTheUserChooses) {
  add_entry("team_tool_kit", R"({"repo":"team/tool kit"})");
  fs::path report = library() / "team_tool_kit" / "measurement.html";
  // The report gets mode 0640 and the older target 0777, so the last check passes only if saving
  // carries over the permissions along with the content.
  fs::permissions(report, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  ASSERT_FALSE(open_measurement("team_tool_kit", last_).failed());
  fs::path target = temp_.path() / "out" / "saved.html";
  write_file(target, "an older file, to be replaced");
  fs::permissions(target, fs::perms::all, fs::perm_options::replace);

  std::vector<std::string> proposed;
  Reply reply = save_measurement(last_, [&](const std::string& name) {
    proposed.push_back(name);
    return std::optional<fs::path>(target);
  });
  ASSERT_FALSE(reply.failed()) << reply.error();
  EXPECT_EQ(reply.value(), target.string());
  // The proposed name comes from the repository text, not from the key: "team/tool kit" gives
  // "tool kit", while the key is team_tool_kit.
  EXPECT_EQ(proposed, std::vector<std::string>{"driftwork-tool kit.html"});
  EXPECT_EQ(read_file(target), "<html>team_tool_kit</html>");
  EXPECT_EQ(fs::status(target).permissions(), fs::status(report).permissions());
}

TEST_F(LibraryCommandsTest, SaveMeasurementCancelledAnswersNullAndFailuresAreReported) {
  add_entry("entry", R"({"repo":"entry"})");
  ASSERT_FALSE(open_measurement("entry", last_).failed());
  // Cancelling is an answer and not a failure, so the caller can tell it from the errors below.
  Reply cancelled = save_measurement(last_, [](const std::string&) { return std::optional<fs::path>(); });
  ASSERT_FALSE(cancelled.failed());
  EXPECT_TRUE(cancelled.value().is_null());

  // Saving does not make the folders above the chosen path; a missing one is reported.
  Reply no_folder = save_measurement(last_, [&](const std::string&) {
    return std::optional<fs::path>(temp_.path() / "no" / "such" / "folder" / "x.html");
  });
  EXPECT_EQ(no_folder.error(), "It could not be saved there: No such file or directory");

  // The record stays set when the report vanishes from disk, so the save is not refused as having
  // nothing measured and fails on the missing file instead.
  fs::remove(library() / "entry" / "measurement.html");
  Reply report_gone = save_measurement(last_, [&](const std::string&) {
    return std::optional<fs::path>(temp_.path() / "x.html");
  });
  EXPECT_EQ(report_gone.error(), "It could not be saved there: No such file or directory");
}

TEST_F(LibraryCommandsTest, SaveMeasurementBeforeAnythingIsCurrentAsksNoOne) {
  // The flag is needed because the error text alone would not show whether the dialog had been
  // opened first.
  bool asked = false;
  Reply reply = save_measurement(last_, [&](const std::string&) {
    asked = true;
    return std::optional<fs::path>();
  });
  EXPECT_EQ(reply.error(), "There is nothing measured in this session to save.");
  EXPECT_FALSE(asked);
}

TEST_F(LibraryCommandsTest, CodeFileAnswersTheCurrentEntrysSnapshotOrNull) {
  EXPECT_TRUE(code_file(0, last_).value().is_null());
  fs::path entry = add_entry("entry", R"({"repo":"entry"})");
  write_file(entry / "code" / "0.json", R"({"path":"a.c","snaps":[]})");
  // 4294967295 is the largest 32-bit unsigned value; an index passed through a signed int would
  // look for -1 instead. The content is not JSON, which shows that the text is answered as it
  // stands.
  write_file(entry / "code" / "4294967295.json", "max");
  write_file(entry / "code" / "3.json", "\"\xFF\"");
  // 0.json is on disk by now, so null here can only come from having no current entry.
  EXPECT_TRUE(code_file(0, last_).value().is_null()) << "nothing is current yet";
  ASSERT_FALSE(open_measurement("entry", last_).failed());
  EXPECT_EQ(code_file(0, last_).value(), R"({"path":"a.c","snaps":[]})");
  EXPECT_EQ(code_file(4294967295u, last_).value(), "max");
  // Index 1 has no file and index 3 holds a byte that is not UTF-8; both give null and not a
  // failure.
  EXPECT_TRUE(code_file(1, last_).value().is_null());
  EXPECT_TRUE(code_file(3, last_).value().is_null());
}

// The text as gzip writes it.
std::string gzipped(const std::string& text) {
  // Zeroing the stream sets its allocator members to Z_NULL, which makes zlib use its default
  // ones.
  z_stream z{};
  // 15 is the largest window, 32 KiB, and the added 16 asks for a gzip header and trailer in place
  // of zlib's.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // Called after deflateInit2, deflateBound allows for the gzip wrapper too, so the single deflate
  // call with Z_FINISH has room to complete.
  std::string out(deflateBound(&z, text.size()), '\0');
  // next_in points to non-const bytes unless ZLIB_CONST is defined; deflate does not write through
  // it, so the cast is harmless.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // The buffer was sized for the worst case; cut to the bytes written, as leftover zeros would
  // otherwise follow the trailer.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST_F(LibraryCommandsTest, CodeFileAnswersACompressedSnapshotAsItsText) {
  fs::path entry = add_entry("entry", R"({"repo":"entry"})");
  std::string big = R"({"path":"a.c","snaps":[{"k":0,"lines":[)";
  // Makes about 149,000 bytes of text, with a comma before each number but the first, so that the
  // list stays valid JSON.
  for (int i = 0; i < 20000; ++i) big += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  big += "]}]}";
  // Gzip members placed end to end decode to their texts joined. A reader stopping at the end of
  // the first member would give just 1000 bytes.
  write_file(entry / "code" / "0.json.gz", gzipped(big.substr(0, 1000)) + gzipped(big.substr(1000)));  // two members
  write_file(entry / "code" / "1.json.gz", gzipped("{}"));
  write_file(entry / "code" / "1.json", "plain");  // the compressed file is the engine's newer one
  std::string cut = gzipped("[1,2,3]");
  // A gzip trailer has 8 bytes, so cutting 6 leaves the compressed data whole and damages the
  // trailer alone. Even so the answer must be null, not the text decoded so far.
  write_file(entry / "code" / "2.json.gz", cut.substr(0, cut.size() - 6));
  write_file(entry / "code" / "3.json.gz", "not gzip");
  // This one unpacks without trouble, but its text is not UTF-8, so it is turned down like the
  // plain file in the test above.
  write_file(entry / "code" / "4.json.gz", gzipped("\"\xFF\""));
  ASSERT_FALSE(open_measurement("entry", last_).failed());
  EXPECT_EQ(code_file(0, last_).value(), big);
  EXPECT_EQ(code_file(1, last_).value(), "{}");
  for (std::uint32_t broken : {2u, 3u, 4u}) EXPECT_TRUE(code_file(broken, last_).value().is_null()) << broken;
}

TEST_F(LibraryCommandsTest, MakeCurrentIgnoresAnUnwritableLastFile) {
  // write_text renames a finished file into place, and a file cannot be renamed over a folder, so
  // the write fails.
  fs::create_directories(library() / "last");  // a folder where the file belongs
  // The entry's folder does not exist either: current_record just builds paths and does not look
  // at the disk.
  make_current(library(), "entry", "owner/entry", last_);
  ASSERT_TRUE(last_.get());
  EXPECT_EQ(last_.get()->folder, library() / "entry");
}

}  // namespace
}  // namespace dw
