// A commit object read as git reads it. libgit2 1.5 refuses a whole commit over an author line git
// accepts (no e-mail brackets, a time too large to hold), so the engine reads the record itself.
#pragma once
#include <git2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

struct CommitRecord {
  git_oid tree{};
  std::vector<git_oid> parents;
  int64_t author_time = 0;        // seconds since the epoch; 0 where git reads no date
  int author_offset_minutes = 0;  // as git reads the zone: +0199 is 159 minutes
  int64_t committer_time = 0;     // read as the author's is; what git log --since and --until compare
  std::string message;            // UTF-8 where the commit names another encoding that iconv knows
};

// Throws a Failure naming the commit when it cannot be read or its tree line is not one.
CommitRecord read_commit_record(git_odb* odb, const git_oid& oid);

// Author time and zone of an author line's value ("Ada <ada@example.org> 1704110400 +0100"), as git log
// reads them: where the e-mail brackets, the time or the zone are missing or the time overflows, the
// date is the epoch at +0000.
void read_author_date(std::string_view line, int64_t& time, int& offset_minutes);

}  // namespace dw
