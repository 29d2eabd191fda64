#include "file_versions.h"

#include <memory>

#include "code_files.h"
#include "commit_diffs.h"
#include "git_handles.h"
#include "languages.h"
#include "line_diff.h"
#include "paths.h"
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

class VersionReader {
 public:
  VersionReader(git_repository* repo, FunctionReader& reader, const LanguageRules* rules)
      : repo_(repo), reader_(reader), rules_(rules) {}

  // Reads changes[i]. False once a version is binary: the file is no unit, so the rest need no reading.
  bool read(const std::vector<FileChange*>& changes, size_t i, bool first_of_run) {
    FileChange& f = *changes[i];
    // A run that does not begin the file goes on from the version the change before it left.
    if (first_of_run && needs_origin_bridge(changes, i)) last_ = lookup_blob(repo_, changes[i - 1]->new_oid);
    BlobPtr old_blob;
    bool continuous = f.has_old && last_ && git_oid_equal(git_blob_id(last_.get()), &f.old_oid);
    if (continuous) old_blob = std::move(last_);
    else if (f.has_old) old_blob = lookup_blob(repo_, f.old_oid);
    BlobPtr new_blob;
    if (f.has_new) new_blob = lookup_blob(repo_, f.new_oid);
    diff_blob_pair(old_blob.get(), new_blob.get(), f);
    if (f.binary) return false;
    if (!continuous && needs_origin_bridge(changes, i)) f.origin_bridge = origin_bridge(last_.get(), old_blob.get());
    if (rules_) parse(f, new_blob.get(), i + 1 == changes.size());  // comment lines: the last only
    last_ = std::move(new_blob);
    return true;
  }

 private:
  static OriginBridge origin_bridge(const git_blob* from, const git_blob* to) {
    OriginBridge b;
    std::string_view a = blob_text(from), z = blob_text(to);
    b.binary = is_binary_content(a) || is_binary_content(z);
    if (b.binary) return b;
    b.new_lines = count_lines(z);
    line_diff({a.data(), a.size()}, {z.data(), z.size()},
              {[&](const Hunk& spot) { b.spots.push_back(spot); }, [](bool, std::string_view) {}});
    return b;
  }

  // The same versions, in the same order and from the same trees, as the code snapshots show them.
  void parse(FileChange& f, const git_blob* blob, bool last) {
    if (!f.has_new || f.new_lines == 0 || too_large_to_show(f)) {
      shown_.reset();
      cache_.clear();
      return;
    }
    auto now = std::make_unique<Parsed>();
    now->oid = f.new_oid;
    now->text = std::string(blob_text(blob));
    now->lines = split_lines(now->text);
    TSTree* previous = nullptr;
    if (shown_ && shown_->tree) {
      // Across a branch switch the change's own diff starts from another version: diff the one parsed.
      std::vector<Hunk> bridge;
      bool continuous = f.has_old && git_oid_equal(&shown_->oid, &f.old_oid);
      if (!continuous)
        line_diff({shown_->text.data(), shown_->text.size()}, {now->text.data(), now->text.size()},
                  {[&](const Hunk& spot) { bridge.push_back(spot); }, [](bool, std::string_view) {}});
      edit_tree(shown_->tree.get(), {shown_->text, shown_->lines}, {now->text, now->lines},
                continuous ? f.spots : bridge);
      previous = shown_->tree.get();
    }
    ParsedFile parsed = reader_.read(*rules_, now->text, static_cast<int>(now->lines.size()), previous, &now->tree,
                                     &cache_, last);
    f.functions = functions_seen(parsed.functions);
    if (last) f.parsed = std::move(parsed);
    shown_ = std::move(now);
  }

  git_repository* repo_;
  FunctionReader& reader_;
  const LanguageRules* rules_;
  BlobPtr last_;  // the newest version read, the next change's old one unless a merge came between
  std::unique_ptr<Parsed> shown_;
  FunctionCache cache_;  // what the last walk found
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
                   size_t begin, size_t end, const std::function<void()>& after_each) {
  VersionReader versions(repo, reader, rules_for_path(kind_path(*changes[begin])));
  bool reading = true;
  for (size_t i = begin; i < end; ++i) {
    reading = reading && versions.read(changes, i, i == begin);
    after_each();
  }
}

}  // namespace dw
