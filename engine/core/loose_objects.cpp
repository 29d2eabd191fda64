/*
 * Puts an extra backend in front of a repository's object database; it hands out no object itself,
 * but either passes a read on or fails it with a message naming the object. guard_loose_objects
 * lists the loose object files, shares that set between handles on the same objects folder and
 * registers a Guard, whose two read callbacks both lead to Guard::check. There, an id in the set
 * has its file inflated by damage_of until it has passed once, while other ids go straight
 * through. The set is a snapshot: an object that becomes loose later is not checked.
 */
#include "loose_objects.h"

#include <dirent.h>
#include <git2/sys/odb_backend.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "git_handles.h"
#include "repository_files.h"

namespace dw {

namespace {

using OidSet = std::unordered_set<git_oid, OidHash, OidEq>;

OidSet list_loose_objects(const std::string& objects) {
  OidSet out;
  static const char* hex = "0123456789abcdef";
  for (int i = 0; i < 256; ++i) {
    // The high and low four bits of i each pick a digit: 167 gives "a7".
    char folder[3] = {hex[i >> 4], hex[i & 15], 0};
    DIR* dir = opendir((objects + "/" + folder).c_str());
    if (!dir) continue;
    while (dirent* e = readdir(dir)) {
      git_oid oid;
      std::string id = std::string(folder) + e->d_name;
      // Folder and file name must together make a full hex id, so "." and "..", and names of
      // another length, drop out here.
      if (id.size() == GIT_OID_HEXSZ && git_oid_fromstrn(&oid, id.data(), id.size()) == 0) out.insert(oid);
    }
    closedir(dir);
  }
  return out;
}

// What is wrong with a loose object file, or "" when it inflates whole to the size its header names or
// is gone: git packs and prunes loose objects while it runs, and then the packs hold them.
std::string damage_of(const std::string& path) {
  std::optional<RegularFile> file;
  try {
    file = RegularFile::open(path, std::numeric_limits<size_t>::max());
  } catch (const FileRefused& refused) {
    return "its file " + refused.why;
  }
  if (!file) return "";
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "it cannot be inflated";
  std::vector<unsigned char> in(1 << 16), chunk(1 << 16);
  std::string header;
  size_t inflated = 0;
  int rc = Z_OK;
  bool ended = false;
  while (rc == Z_OK) {
    // Input is refilled only once zlib has used up the last block; a read of 0 bytes marks the end
    // of the file, after which nothing more is read.
    if (z.avail_in == 0 && !ended) {
      size_t got = 0;
      try {
        got = file->read_some(reinterpret_cast<char*>(in.data()), in.size());
      } catch (const FileRefused& refused) {
        inflateEnd(&z);
        return "its file " + refused.why;
      }
      ended = got == 0;
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(got);
    }
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&z, Z_NO_FLUSH);
    size_t got = chunk.size() - z.avail_out;
    if (header.find('\0') == std::string::npos)
      header.append(reinterpret_cast<const char*>(chunk.data()), std::min<size_t>(got, 64));
    inflated += got;
    // Once the file has ended, a call that yields no output leaves Z_BUF_ERROR standing; that ends
    // the loop and is told apart below as data cut short.
    if (rc == Z_BUF_ERROR && (got > 0 || !ended)) rc = Z_OK;  // room or input ran out: go on
  }
  inflateEnd(&z);
  if (rc == Z_BUF_ERROR) return "its compressed data ends early";
  if (rc != Z_STREAM_END) return "its compressed data is invalid";
  size_t nul = header.find('\0'), space = header.find(' ');
  if (nul == std::string::npos || space == std::string::npos || space > nul) return "its header is invalid";
  unsigned long long size = std::strtoull(header.c_str() + space + 1, nullptr, 10);
  // The size counts only what follows the NUL: "blob 5", NUL, "hello" inflates to 12 bytes with
  // the NUL at 6, and 12 - 6 - 1 = 5.
  if (size != inflated - nul - 1) return "its content is shorter or longer than its header says";
  return "";
}

// Sits in front of libgit2's own backends: checks a loose object with zlib before the loose backend
// inflates it, then passes the read on. Objects in packs pass at the cost of a set lookup.
struct Guard {
  git_odb_backend backend;  // first, so that the backend pointer is the guard's
  std::string objects;
  std::shared_ptr<const OidSet> loose;
  std::mutex mutex;
  OidSet checked;

  int check(const git_oid* oid) {
    if (!loose->count(*oid)) return GIT_PASSTHROUGH;
    {
      // The lock covers only the lookup, not the inflating, so reads of other objects need not
      // wait. Two threads may then check the same object at once, which costs time but changes
      // nothing. Only sound objects enter `checked`; a damaged one is inflated again and fails
      // again at each read.
      std::lock_guard<std::mutex> lock(mutex);
      if (checked.count(*oid)) return GIT_PASSTHROUGH;
    }
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, oid);
    std::string damage = damage_of(objects + "/" + std::string(hex, 2) + "/" + std::string(hex + 2));
    if (!damage.empty()) {
      std::string text = "the object " + std::string(hex) + " is damaged (" + damage +
                         "); `git fsck` in the repository lists every damaged object";
      git_error_set_str(GIT_ERROR_ODB, text.c_str());
      return GIT_ERROR;
    }
    std::lock_guard<std::mutex> lock(mutex);
    checked.insert(*oid);
    return GIT_PASSTHROUGH;
  }
};

Guard* guard_of(git_odb_backend* b) { return reinterpret_cast<Guard*>(b); }

// The output parameters can stay unset because check returns either GIT_PASSTHROUGH, which sends
// libgit2 on to the next backend, or an error.
int guard_read(void**, size_t*, git_object_t*, git_odb_backend* b, const git_oid* oid) {
  return guard_of(b)->check(oid);
}

int guard_read_header(size_t*, git_object_t*, git_odb_backend* b, const git_oid* oid) {
  return guard_of(b)->check(oid);
}

void guard_free(git_odb_backend* b) { delete guard_of(b); }

// Every handle of one repository shares one listing.
std::shared_ptr<const OidSet> loose_objects_of(const std::string& objects) {
  static std::mutex mutex;
  static std::string listed;
  static std::shared_ptr<const OidSet> set;
  std::lock_guard<std::mutex> lock(mutex);
  // Only the latest folder's listing is kept here; guards made for an earlier folder hold on to
  // theirs through their own shared_ptr.
  if (!set || listed != objects) {
    set = std::make_shared<const OidSet>(list_loose_objects(objects));
    listed = objects;
  }
  return set;
}

}  // namespace

void guard_loose_objects(git_repository* repo) {
  std::string objects = std::string(git_repository_commondir(repo)) + "objects";
  auto loose = loose_objects_of(objects);
  if (loose->empty()) return;
  git_odb* raw = nullptr;
  git_check(git_repository_odb(&raw, repo), "The repository's objects could not be opened");
  GitPtr<git_odb, git_odb_free> odb(raw);
  auto* guard = new Guard{};
  git_odb_init_backend(&guard->backend, GIT_ODB_BACKEND_VERSION);
  guard->backend.read = guard_read;
  guard->backend.read_header = guard_read_header;
  guard->backend.free = guard_free;
  guard->objects = objects;
  guard->loose = std::move(loose);
  // Backends with a higher priority are asked first, which puts the guard ahead of libgit2's own.
  // On success the database owns the guard and releases it through guard_free; on failure it is
  // still ours to delete.
  if (git_odb_add_backend(odb.get(), &guard->backend, 1000) < 0) {
    delete guard;
    git_check(-1, "The repository's objects could not be opened");
  }
}

}  // namespace dw
