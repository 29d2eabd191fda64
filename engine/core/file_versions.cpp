#include "file_versions.h"

#include <memory>

#include "code_files.h"
#include "commit_diffs.h"
#include "git_handles.h"
#include "languages.h"
#include "line_diff.h"
#include "paths.h"
#include "snapshot_text.h"
#include "text.h"
#include "tree_edits.h"

namespace dw {

namespace {

// A shown version with its syntax tree, kept for the next version's incremental parse.
struct Parsed {
  std::string text;
  std::vector<std::string_view> lines;
  git_oid oid{};
  SyntaxTree tree{nullptr, ts_tree_delete};
};

std::vector<Hunk> spots_between(std::string_view from, std::string_view to) {
  std::vector<Hunk> spots;
  line_diff({from.data(), from.size()}, {to.data(), to.size()},
            {[&](const Hunk& spot) { spots.push_back(spot); }, [](bool, std::string_view) {}});
  return spots;
}

OriginBridge origin_bridge(std::string_view from, std::string_view to) {
  OriginBridge b;
  b.binary = is_binary_content(from) || is_binary_content(to);
  if (b.binary) return b;
  b.new_lines = count_lines(to);
  b.spots = spots_between(from, to);
  return b;
}

bool shows_lines(const git_blob* blob) {
  std::string_view text = blob_text(blob);
  FileChange probe;
  probe.has_new = true;
  probe.new_size = text.size();
  probe.new_lines = is_binary_content(text) ? 0 : count_lines(text);
  return shows_lines(probe);
}

class VersionReader {
 public:
  VersionReader(git_repository* repo, FunctionReader& reader, const LanguageRules* rules, bool snapshots)
      : repo_(repo), reader_(reader), rules_(rules), snapshots_(snapshots) {}

  // Reads changes[i]. False once a version is binary: the file is no unit, so the rest need no reading.
  bool read(const std::vector<FileChange*>& changes, size_t i, bool first_of_run) {
    FileChange& f = *changes[i];
    // A run that does not begin the file goes on from the version the change before it left.
    if (first_of_run && i > 0 && changes[i - 1]->has_new) {
      last_ = lookup_blob(repo_, changes[i - 1]->new_oid);
      last_shown_ = shows_lines(last_.get());
    }
    BlobPtr old_blob;
    bool continuous = f.has_old && last_ && git_oid_equal(git_blob_id(last_.get()), &f.old_oid);
    if (continuous) old_blob = std::move(last_);
    else if (f.has_old) old_blob = lookup_blob(repo_, f.old_oid);
    BlobPtr new_blob;
    if (f.has_new) new_blob = lookup_blob(repo_, f.new_oid);
    DiffText text;
    diff_blob_pair(old_blob.get(), new_blob.get(), f, snapshots_ ? &text : nullptr);
    if (f.binary) return false;
    if (!continuous && last_ && needs_origin_bridge(changes, i))
      f.origin_bridge = origin_bridge(blob_text(last_.get()), blob_text(old_blob.get()));
    // The snapshot edits the previous one's version where it has lines; across a branch switch by a
    // diff of that version and this one, since the change's own diff starts elsewhere.
    SnapshotForm form = !last_shown_ ? SnapshotForm::full : continuous ? SnapshotForm::continuous : SnapshotForm::bridged;
    std::vector<Hunk> bridge;
    if (form == SnapshotForm::bridged && shows_lines(f)) bridge = spots_between(blob_text(last_.get()), blob_text(new_blob.get()));
    std::string fns_json;
    if (rules_) fns_json = parse(f, new_blob.get(), form, bridge, i + 1 == changes.size());  // comment lines: the last only
    if (snapshots_)
      write_snapshot(f, {form, text.added, text.deleted, f.has_new ? blob_text(new_blob.get()) : "", &bridge, fns_json});
    last_ = std::move(new_blob);
    last_shown_ = shows_lines(f);
    return true;
  }

  // The run's snapshots, their pieces in order.
  const std::string& snapshot_text() const { return snapshot_text_; }

 private:
  void write_snapshot(FileChange& f, const SnapshotInput& in) {
    std::string head, tail;
    snapshot_pieces(f, in, head, tail);
    f.snapshot_head = static_cast<uint32_t>(head.size());
    f.snapshot_tail = static_cast<uint32_t>(tail.size());
    (snapshot_text_ += head) += tail;
  }

  // The same versions, in the same order and from the same trees, as the code snapshots show them.
  // Returns the entries of the snapshot's functions.
  std::string parse(FileChange& f, const git_blob* blob, SnapshotForm form, const std::vector<Hunk>& bridge,
                    bool last) {
    if (!shows_lines(f)) {
      shown_.reset();
      cache_.clear();
      return {};
    }
    auto now = std::make_unique<Parsed>();
    now->oid = f.new_oid;
    now->text = std::string(blob_text(blob));
    now->lines = split_lines(now->text);
    TSTree* previous = nullptr;
    if (shown_ && shown_->tree) {
      // The one parsed is the previous snapshot's version: across a branch switch the edits are the bridge's.
      edit_tree(shown_->tree.get(), {shown_->text, shown_->lines}, {now->text, now->lines},
                form == SnapshotForm::continuous ? f.spots : bridge);
      previous = shown_->tree.get();
    }
    ParsedFile parsed = reader_.read(*rules_, now->text, static_cast<int>(now->lines.size()), previous, &now->tree,
                                     &cache_, last);
    FunctionsSeen seen = functions_seen(parsed.functions);
    std::string fns_json = std::move(seen.fns_json);
    f.functions = std::move(seen);
    if (last) f.parsed = std::move(parsed);
    shown_ = std::move(now);
    return fns_json;
  }

  git_repository* repo_;
  FunctionReader& reader_;
  const LanguageRules* rules_;
  bool snapshots_;
  BlobPtr last_;             // the newest version read, the next change's old one unless a merge came between
  bool last_shown_ = false;  // and its snapshot shows its lines
  std::unique_ptr<Parsed> shown_;
  FunctionCache cache_;  // what the last walk found
  std::string snapshot_text_;
};

}  // namespace

bool judge_script(git_repository* repo, const std::vector<FileChange*>& changes) {
  const FileChange& first = *changes.front();
  if (!first.script_candidate) return true;
  BlobPtr blob = lookup_blob(repo, first.has_new ? first.new_oid : first.old_oid);
  std::string_view text = blob_text(blob.get());
  std::string ext = script_extension(text.substr(0, text.find('\n')));
  bool no_kind = ext.empty() && !classify_path(first.path);
  for (FileChange* f : changes) {
    f->script_ext = ext;
    f->no_kind = no_kind;
  }
  return !no_kind;
}

void read_versions(git_repository* repo, FunctionReader& reader, const std::vector<FileChange*>& changes,
                   size_t begin, size_t end, SnapshotSpill* spill, const std::function<void()>& after_each) {
  VersionReader versions(repo, reader, rules_for_path(kind_path(*changes[begin])), spill != nullptr);
  bool reading = true;
  for (size_t i = begin; i < end; ++i) {
    reading = reading && versions.read(changes, i, i == begin);
    after_each();
  }
  if (spill && reading) changes[begin]->spilled = spill->put(versions.snapshot_text());
}

}  // namespace dw
