/*
 * Reads a commit straight from its raw object: header lines up to the first blank line, then the
 * message. read_commit_record walks the header and hands ids and dates to the helpers; the message
 * is converted last, since its encoding is named in the header. An object that is no commit or
 * names no tree raises a Failure, while an unreadable date merely stays zero.
 */
#include "commit_record.h"

#include <iconv.h>
#include <strings.h>

#include <cctype>
#include <limits>
#include <string_view>

#include "git_handles.h"

namespace dw {

namespace {

// The length is checked first because git_oid_fromstrn also accepts shortened ids.
bool read_oid(std::string_view hex, git_oid& out) {
  return hex.size() == GIT_OID_HEXSZ && git_oid_fromstrn(&out, hex.data(), hex.size()) == 0;
}

bool is_utf8_name(const std::string& name) {
  return strcasecmp(name.c_str(), "utf-8") == 0 || strcasecmp(name.c_str(), "utf8") == 0;
}

// The message in UTF-8, as git log re-encodes it; unchanged where iconv does not know the encoding or
// the text is not in it.
std::string to_utf8(const std::string& text, const std::string& encoding) {
  if (encoding.empty() || is_utf8_name(encoding)) return text;
  iconv_t cd = iconv_open("UTF-8", encoding.c_str());
  if (cd == iconv_t(-1)) return text;
  // Four bytes for each input byte, plus 16: a 3-byte text gets 28, and if 4 are written, 24 stay
  // unused and are cut off below. Should the room not suffice, iconv fails and the original text
  // is returned.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  char* to = out.data();
  size_t in_left = text.size(), out_left = out.size();
  size_t rc = iconv(cd, &in, &in_left, &to, &out_left);
  iconv_close(cd);
  if (rc == size_t(-1) || in_left) return text;
  out.resize(out.size() - out_left);
  return out;
}

bool read_digits(std::string_view s, size_t& at, uint64_t& value) {
  size_t begin = at;
  value = 0;
  bool overflow = false;
  for (; at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); ++at) {
    unsigned digit = unsigned(s[at] - '0');
    // Tested before multiplying, so the value never wraps. The remaining digits are still skipped,
    // leaving the position after the number.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) overflow = true;
    else value = value * 10 + digit;
  }
  return at > begin && !overflow;
}

}  // namespace

// Expects "Name <mail> seconds zone" and sets both results only when both numbers can be read;
// otherwise both stay 0. The zone is hours and minutes written together: -0330 reads as 330,
// giving 3 * 60 + 30 = 210, so -210. The limit on the zone keeps the minutes well within an int.
void read_author_date(std::string_view line, int64_t& time, int& offset_minutes) {
  time = 0;
  offset_minutes = 0;
  size_t open = line.find('<');
  size_t close = open == std::string_view::npos ? open : line.find('>', open);
  if (close == std::string_view::npos) return;
  size_t at = line.find_first_not_of(' ', close + 1);
  uint64_t seconds = 0, zone = 0;
  if (at == std::string_view::npos || !read_digits(line, at, seconds) || seconds > uint64_t(INT64_MAX)) return;
  at = line.find_first_not_of(' ', at);
  if (at == std::string_view::npos || (line[at] != '+' && line[at] != '-')) return;
  bool west = line[at++] == '-';
  if (!read_digits(line, at, zone) || zone > 1000000) return;
  time = int64_t(seconds);
  int minutes = int(zone / 100 * 60 + zone % 100);
  offset_minutes = west ? -minutes : minutes;
}

CommitRecord read_commit_record(git_odb* odb, const git_oid& oid) {
  git_odb_object* raw = nullptr;
  git_check(git_odb_read(&raw, odb, &oid), "A commit of the history could not be read");
  GitPtr<git_odb_object, git_odb_object_free> object(raw);
  char hex[GIT_OID_HEXSZ + 1];
  git_oid_tostr(hex, sizeof hex, &oid);
  if (git_odb_object_type(object.get()) != GIT_OBJECT_COMMIT)
    throw Failure(std::string("The history names the object ") + hex + ", which is not a commit.");
  std::string_view data(static_cast<const char*>(git_odb_object_data(object.get())), git_odb_object_size(object.get()));
  CommitRecord record;
  std::string encoding;
  bool has_tree = false, has_author = false, has_committer = false;
  size_t at = 0;
  while (at < data.size() && data[at] != '\n') {  // header lines up to the blank line
    size_t end = data.find('\n', at);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(at, end - at);
    at = end + 1;
    size_t space = line.find(' ');
    // A line without a space is all key. Continuation lines, as in a signature, begin with a
    // space, so their key is empty and matches nothing below.
    std::string_view key = line.substr(0, space), value = space == std::string_view::npos ? "" : line.substr(space + 1);
    git_oid id;
    if (key == "tree" && !has_tree) {
      has_tree = read_oid(value, record.tree);
    } else if (key == "parent" && !has_author && read_oid(value, id)) {  // parents come before the author
      record.parents.push_back(id);
    } else if (key == "author" && !has_author) {
      has_author = true;
      read_author_date(value, record.author_time, record.author_offset_minutes);
    } else if (key == "committer" && !has_committer) {
      has_committer = true;
      int zone = 0;
      read_author_date(value, record.committer_time, zone);
    } else if (key == "encoding") {
      encoding = value;
    }
  }
  if (!has_tree) throw Failure(std::string("The commit ") + hex + " names no tree; `git fsck` in the repository lists what is wrong.");
  // When the last header line has no newline, the position is already one past the end; the limit
  // keeps substr from throwing and leaves an empty message.
  size_t body = std::min(at + 1, data.size());
  while (body < data.size() && data[body] == '\n') ++body;  // as libgit2 and git show it: no leading blank lines
  std::string_view message = data.substr(body);
  message = message.substr(0, message.find('\0'));  // a message is read as text up to its first NUL, as before
  record.message = to_utf8(std::string(message), encoding);
  return record;
}

}  // namespace dw
