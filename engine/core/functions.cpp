#include "functions.h"

#include <algorithm>
#include <cstring>

namespace dw {

namespace {

enum Flag : uint8_t { kFunction = 1, kDecision = 2, kArm = 4, kLogical = 8, kNesting = 16, kComment = 32 };

std::string_view node_text(TSNode node, std::string_view text) {
  uint32_t b = ts_node_start_byte(node), e = ts_node_end_byte(node);
  if (b > text.size() || e > text.size() || b > e) return {};
  return text.substr(b, e - b);
}

TSNode field(TSNode node, const char* name) { return ts_node_child_by_field_name(node, name, std::strlen(name)); }

// C and C++ put the name deep in the declarator: `int *(*name)(...)`, `Type::name(...)`.
TSNode declarator_name(TSNode node) {
  for (TSNode d = field(node, "declarator"); !ts_node_is_null(d); d = field(node, "declarator")) node = d;
  for (TSNode n = field(node, "name"); !ts_node_is_null(n); n = field(node, "name")) node = n;
  return node;
}

// Functions without a name of their own take the name they are bound to.
TSNode bound_name(TSNode node) {
  TSNode parent = ts_node_parent(node);
  if (ts_node_is_null(parent)) return parent;
  std::string_view type = ts_node_type(parent);
  if (type == "variable_declarator" || type == "public_field_definition" || type == "field_definition")
    return ts_node_is_null(field(parent, "name")) ? field(parent, "property") : field(parent, "name");
  if (type == "pair") return field(parent, "key");
  if (type == "assignment_expression") {
    TSNode left = field(parent, "left");
    TSNode prop = field(left, "property");
    return ts_node_is_null(prop) ? left : prop;
  }
  if (type == "binary_operator") return field(parent, "lhs");  // R: name <- function(...)
  return TSNode{};
}

std::string function_name(TSNode node, std::string_view text) {
  TSNode name = field(node, "name");
  if (!ts_node_is_null(name) && !ts_node_is_named(name)) name = TSNode{};  // R's `function` keyword
  if (ts_node_is_null(name) && !ts_node_is_null(field(node, "declarator"))) name = declarator_name(node);
  if (ts_node_is_null(name)) name = bound_name(node);
  std::string_view s = ts_node_is_null(name) ? std::string_view{} : node_text(name, text);
  return s.empty() ? "(anonymous)" : std::string(s);
}

int last_line(const DwSyntaxNode& n) {
  int row = static_cast<int>(n.end.row);
  if (n.end.column == 0 && n.end.row > n.start.row) --row;  // the node ends with its line break
  return row + 1;
}

bool begins_with_default(TSNode node) {
  if (ts_node_child_count(node) == 0) return false;
  return std::string_view(ts_node_type(ts_node_child(node, 0))) == "default";
}

}  // namespace

struct FunctionSymbols {
  std::vector<uint8_t> named;     // flags of named symbols
  std::vector<uint8_t> operator_; // 1 for short-circuit operator tokens
};

namespace {

// One walk over one parsed version: the functions it finds with their figures, which lines hold comment
// and which code, and what the next version's walk may reuse.
class FunctionWalk {
 public:
  // `cache`, when given, holds what the previous walk found and receives what this one finds.
  FunctionWalk(const FunctionSymbols& symbols, std::string_view text, int line_count, FunctionCache* cache)
      : symbols_(symbols), text_(text), line_count_(line_count), cache_(cache), comment_(line_count, false),
        code_(line_count, false) {}

  // Takes the walk's next node; answers whether its children are to be walked.
  bool visit(const DwSyntaxNode& n);
  ParsedFile finish(bool line_kinds);

 private:
  struct Frame {
    int fn;         // innermost function, -1 outside any
    int nest;       // nesting depth inside it
    uint8_t flags;  // the node's flags
  };
  struct Level {
    Frame inner;   // what the node's children see
    int opened;    // the function the node opened, or -1
    uint64_t key;  // its cache key
  };

  uint8_t flags_of(const DwSyntaxNode& n) const {
    return n.named && n.symbol < symbols_.named.size() ? symbols_.named[n.symbol] : 0;
  }
  bool is_operator(TSSymbol s) const { return s < symbols_.operator_.size() && symbols_.operator_[s]; }
  uint64_t key_of(TSNode n) const;
  void mark(std::vector<bool>& rows, const DwSyntaxNode& n);
  bool enter_function(const DwSyntaxNode& n, Level& level);
  void take_cached(Function fn, const CachedFunction& cached);
  void count(const DwSyntaxNode& n, uint8_t parent_flags, Frame& frame);
  void leave_to(size_t depth);
  void close(const Level& level);

  const FunctionSymbols& symbols_;
  std::string_view text_;
  int line_count_;
  FunctionCache* cache_;
  FunctionCache fresh_;
  ParsedFile out_;
  std::vector<bool> comment_, code_;  // per line
  std::vector<Level> stack_;          // one level per node from the root to the current one
};

bool FunctionWalk::visit(const DwSyntaxNode& n) {
  leave_to(n.depth);
  Level level{stack_.empty() ? Frame{-1, 0, 0} : stack_.back().inner, -1, 0};
  const uint8_t parent_flags = level.inner.flags;
  const uint8_t f = level.inner.flags = flags_of(n);
  // A comment's own children (Rust's `//` and doc markers) are comment text, not code.
  bool descend = !(f & kComment);
  if (f & kComment) mark(comment_, n);
  else if (n.leaf) mark(code_, n);
  if (f & kFunction) descend = enter_function(n, level) && descend;
  else if (level.inner.fn >= 0) count(n, parent_flags, level.inner);
  stack_.push_back(level);
  return descend;
}

// A function whose text and syntax tree shape are those of one the previous walk saw has the same
// figures and the same comment and code lines. (Node ids would say so only where the parser reused
// the very subtree, which grammars with an external scanner, such as Python's indentation, mostly
// prevent.)
uint64_t FunctionWalk::key_of(TSNode n) const {
  uint64_t h = std::hash<std::string_view>{}(node_text(n, text_));
  return h ^ (uint64_t(ts_node_symbol(n)) << 48) ^ (uint64_t(ts_node_descendant_count(n)) * 0x9E3779B97F4A7C15ull);
}

void FunctionWalk::mark(std::vector<bool>& rows, const DwSyntaxNode& n) {
  uint32_t b = n.start.row, e = static_cast<uint32_t>(last_line(n));  // e: one past the last row
  for (uint32_t r = b; r < e && r < rows.size(); ++r) rows[r] = true;
}

// Starts a function: taken whole from the previous walk when it saw the same one (false: its subtree
// needs no walk), else opened as the innermost function of the nodes below it.
bool FunctionWalk::enter_function(const DwSyntaxNode& n, Level& level) {
  Function fn{function_name(n.node, text_), static_cast<int>(n.start.row) + 1, last_line(n), 1, 0};
  const bool cacheable = cache_ && !ts_node_has_error(n.node);
  level.key = cacheable ? key_of(n.node) : 0;
  if (cacheable) {
    if (const auto hit = cache_->find(level.key); hit != cache_->end()) {
      take_cached(std::move(fn), hit->second);
      fresh_[level.key] = hit->second;
      return false;
    }
  }
  out_.functions.push_back(std::move(fn));
  const int index = static_cast<int>(out_.functions.size()) - 1;
  level.opened = cacheable ? index : -1;
  level.inner.fn = index;
  level.inner.nest = 0;
  return true;
}

// The cached function, its nested functions and its lines' kinds, moved to where it now starts.
void FunctionWalk::take_cached(Function fn, const CachedFunction& cached) {
  fn.complexity = cached.complexity;
  fn.depth = cached.depth;
  int base = fn.first;
  const std::vector<uint8_t>& rows = cached.rows;
  for (size_t i = 0; i < rows.size() && base - 1 + i < comment_.size(); ++i) {
    if (rows[i] & 1) comment_[base - 1 + i] = true;
    if (rows[i] & 2) code_[base - 1 + i] = true;
  }
  out_.functions.push_back(std::move(fn));
  for (Function inner : cached.nested) {
    inner.first += base;
    inner.last += base;
    out_.functions.push_back(std::move(inner));
  }
}

// A node inside a function: decisions, case arms and short-circuit operators add to its complexity,
// blocks to its nesting depth.
void FunctionWalk::count(const DwSyntaxNode& n, uint8_t parent_flags, Frame& frame) {
  Function& fn = out_.functions[frame.fn];
  const uint8_t f = frame.flags;
  if (f & kDecision) ++fn.complexity;
  if ((f & kArm) && !begins_with_default(n.node)) ++fn.complexity;
  if (!n.named && (parent_flags & kLogical) && is_operator(n.symbol)) ++fn.complexity;
  if (f & kNesting) fn.depth = std::max(fn.depth, ++frame.nest);
}

void FunctionWalk::leave_to(size_t depth) {
  for (; stack_.size() > depth; stack_.pop_back()) close(stack_.back());
}

// Once a function's subtree is walked, everything found inside it is final: remember it by its key.
void FunctionWalk::close(const Level& level) {
  if (level.opened < 0 || !cache_) return;
  const Function& fn = out_.functions[level.opened];
  CachedFunction c{fn.complexity, fn.depth, {}, {}};
  // Its lines' kinds: inner lines hold only its own nodes; its first and last hold its code.
  for (int r = fn.first - 1; r < fn.last && r < line_count_; ++r)
    c.rows.push_back(static_cast<uint8_t>((comment_[r] ? 1 : 0) | (code_[r] ? 2 : 0)));
  for (size_t i = level.opened + 1; i < out_.functions.size(); ++i) {
    Function inner = out_.functions[i];
    inner.first -= fn.first;
    inner.last -= fn.first;
    c.nested.push_back(std::move(inner));
  }
  fresh_[level.key] = std::move(c);
}

ParsedFile FunctionWalk::finish(bool line_kinds) {
  leave_to(0);
  if (cache_) *cache_ = std::move(fresh_);
  if (line_kinds) {
    out_.comment_only.resize(line_count_);
    for (int r = 0; r < line_count_; ++r) out_.comment_only[r] = comment_[r] && !code_[r];
  }
  return std::move(out_);
}

}  // namespace

FunctionReader::FunctionReader() : parser_(ts_parser_new()), walk_(dw_syntax_walk_new()) {}
FunctionReader::~FunctionReader() {
  dw_syntax_walk_delete(walk_);
  ts_parser_delete(parser_);
}

const FunctionSymbols& FunctionReader::symbols_for(const LanguageRules& rules) {
  auto& slot = symbols_[&rules];
  if (slot) return *slot;
  slot = std::make_unique<FunctionSymbols>();
  const TSLanguage* lang = rules.grammar();
  uint32_t count = ts_language_symbol_count(lang);
  slot->named.assign(count, 0);
  slot->operator_.assign(count, 0);
  auto has = [](const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  for (uint32_t s = 0; s < count; ++s) {
    std::string_view name = ts_language_symbol_name(lang, static_cast<TSSymbol>(s));
    if (ts_language_symbol_type(lang, static_cast<TSSymbol>(s)) != TSSymbolTypeRegular) {
      slot->operator_[s] = has(rules.operators, name);
      continue;
    }
    uint8_t f = 0;
    if (has(rules.functions, name)) f |= kFunction;
    if (has(rules.decisions, name)) f |= kDecision;
    if (has(rules.arms, name)) f |= kArm;
    if (has(rules.logical, name)) f |= kLogical;
    if (has(rules.nesting, name)) f |= kNesting;
    if (name.find("comment") != std::string_view::npos) f |= kComment;
    slot->named[s] = f;
  }
  return *slot;
}

ParsedFile FunctionReader::read(const LanguageRules& rules, std::string_view text, int line_count, TSTree* previous,
                                SyntaxTree* keep, FunctionCache* cache, bool line_kinds) {
  const FunctionSymbols& symbols = symbols_for(rules);
  ts_parser_set_language(parser_, rules.grammar());
  SyntaxTree tree(ts_parser_parse_string(parser_, previous, text.data(), static_cast<uint32_t>(text.size())),
                  ts_tree_delete);
  if (!tree) return {};
  FunctionWalk walk(symbols, text, line_count, cache);
  dw_syntax_walk_reset(walk_, tree.get());
  DwSyntaxNode n;
  for (bool descend = false; dw_syntax_walk_next(walk_, descend, &n);) descend = walk.visit(n);
  if (keep) *keep = std::move(tree);
  return walk.finish(line_kinds);
}

}  // namespace dw
