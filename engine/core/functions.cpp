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

struct FunctionReader::Symbols {
  std::vector<uint8_t> named;     // flags of named symbols
  std::vector<uint8_t> operator_; // 1 for short-circuit operator tokens
};

FunctionReader::FunctionReader() : parser_(ts_parser_new()), walk_(dw_syntax_walk_new()) {}
FunctionReader::~FunctionReader() {
  dw_syntax_walk_delete(walk_);
  ts_parser_delete(parser_);
}

const FunctionReader::Symbols& FunctionReader::symbols_for(const LanguageRules& rules) {
  auto& slot = symbols_[&rules];
  if (slot) return *slot;
  slot = std::make_unique<Symbols>();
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
  const Symbols& sym = symbols_for(rules);
  ts_parser_set_language(parser_, rules.grammar());
  SyntaxTree tree(ts_parser_parse_string(parser_, previous, text.data(), static_cast<uint32_t>(text.size())),
                  ts_tree_delete);
  ParsedFile out;
  if (!tree) return out;
  // A function whose text and syntax tree shape are those of one the previous walk saw has the same
  // figures and the same comment and code lines. (Node ids would say so only where the parser reused
  // the very subtree, which grammars with an external scanner, such as Python's indentation, mostly
  // prevent.)
  FunctionCache fresh;
  const FunctionCache* reuse = cache;
  auto key_of = [&](TSNode n) {
    uint64_t h = std::hash<std::string_view>{}(node_text(n, text));
    return h ^ (uint64_t(ts_node_symbol(n)) << 48) ^ (uint64_t(ts_node_descendant_count(n)) * 0x9E3779B97F4A7C15ull);
  };
  std::vector<bool> comment(line_count, false), code(line_count, false);
  auto mark = [&](std::vector<bool>& rows, const DwSyntaxNode& n) {
    uint32_t b = n.start.row, e = static_cast<uint32_t>(last_line(n));  // e: one past the last row
    for (uint32_t r = b; r < e && r < rows.size(); ++r) rows[r] = true;
  };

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
  // Once a function's subtree is walked, everything found inside it is final: remember it by its key.
  auto close = [&](int opened, uint64_t key) {
    if (opened < 0 || !cache) return;
    const Function& fn = out.functions[opened];
    CachedFunction c{fn.complexity, fn.depth, {}, {}};
    // Its lines' kinds: inner lines hold only its own nodes; its first and last hold its code.
    for (int r = fn.first - 1; r < fn.last && r < line_count; ++r)
      c.rows.push_back(static_cast<uint8_t>((comment[r] ? 1 : 0) | (code[r] ? 2 : 0)));
    for (size_t i = opened + 1; i < out.functions.size(); ++i) {
      Function inner = out.functions[i];
      inner.first -= fn.first;
      inner.last -= fn.first;
      c.nested.push_back(std::move(inner));
    }
    fresh[key] = std::move(c);
  };

  // One level per node from the root to the current one.
  std::vector<Level> stack;
  dw_syntax_walk_reset(walk_, tree.get());
  DwSyntaxNode n;
  for (bool descend = false; dw_syntax_walk_next(walk_, descend, &n);) {
    while (stack.size() > n.depth) {
      close(stack.back().opened, stack.back().key);
      stack.pop_back();
    }
    TSNode node = n.node;
    Frame frame = stack.empty() ? Frame{-1, 0, 0} : stack.back().inner;
    uint8_t parent_flags = frame.flags;
    TSSymbol s = n.symbol;
    uint8_t f = n.named && s < sym.named.size() ? sym.named[s] : 0;
    frame.flags = f;
    // A comment's own children (Rust's `//` and doc markers) are comment text, not code.
    descend = !(f & kComment);
    if (f & kComment) mark(comment, n);
    else if (n.leaf) mark(code, n);
    int opened = -1;
    uint64_t key = 0;
    if (f & kFunction) {
      Function fn{function_name(node, text), static_cast<int>(n.start.row) + 1, last_line(n), 1, 0};
      bool cacheable = cache && !ts_node_has_error(node);
      key = cacheable ? key_of(node) : 0;
      auto hit = cacheable && reuse ? reuse->find(key) : FunctionCache::const_iterator{};
      if (cacheable && reuse && hit != reuse->end()) {
        fn.complexity = hit->second.complexity;
        fn.depth = hit->second.depth;
        int base = fn.first;
        const std::vector<uint8_t>& rows = hit->second.rows;
        for (size_t i = 0; i < rows.size() && base - 1 + i < comment.size(); ++i) {
          if (rows[i] & 1) comment[base - 1 + i] = true;
          if (rows[i] & 2) code[base - 1 + i] = true;
        }
        out.functions.push_back(std::move(fn));
        for (Function inner : hit->second.nested) {
          inner.first += base;
          inner.last += base;
          out.functions.push_back(std::move(inner));
        }
        fresh[key] = hit->second;
        descend = false;
      } else {
        out.functions.push_back(std::move(fn));
        opened = cacheable ? static_cast<int>(out.functions.size()) - 1 : -1;
        frame.fn = static_cast<int>(out.functions.size()) - 1;
        frame.nest = 0;
      }
    } else if (frame.fn >= 0) {
      Function& fn = out.functions[frame.fn];
      if (f & kDecision) ++fn.complexity;
      if ((f & kArm) && !begins_with_default(node)) ++fn.complexity;
      if (!n.named && (parent_flags & kLogical) && s < sym.operator_.size() && sym.operator_[s]) ++fn.complexity;
      if (f & kNesting) fn.depth = std::max(fn.depth, ++frame.nest);
    }
    stack.push_back({frame, opened, key});
  }
  for (; !stack.empty(); stack.pop_back()) close(stack.back().opened, stack.back().key);
  if (keep) *keep = std::move(tree);
  if (cache) *cache = std::move(fresh);
  if (line_kinds) {
    out.comment_only.resize(line_count);
    for (int r = 0; r < line_count; ++r) out.comment_only[r] = comment[r] && !code[r];
  }
  return out;
}

}  // namespace dw
