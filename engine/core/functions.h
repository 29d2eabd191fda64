// Functions of a source file with their cyclomatic complexity, length and nesting depth.
#pragma once
#include <tree_sitter/api.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "languages.h"
#include "syntax_walk.h"

namespace dw {

struct Function {
  std::string name;
  int first = 0, last = 0;  // lines, from 1
  int complexity = 1;       // 1 + decision points
  int depth = 0;            // deepest nesting of blocks inside it
};

struct ParsedFile {
  std::vector<Function> functions;
  std::vector<bool> comment_only;  // per line: holds comment text and no code
};

using SyntaxTree = std::unique_ptr<TSTree, decltype(&ts_tree_delete)>;

// A function's figures, kept from one version's walk for the next: the functions nested in it have
// their lines counted from the function's first line.
struct CachedFunction {
  int complexity = 1, depth = 0;
  std::vector<Function> nested;
  std::vector<uint8_t> rows;  // per line of the function, from its first: 1 holds comment, 2 holds code
};
using FunctionCache = std::unordered_map<uint64_t, CachedFunction>;  // by the function's text and tree shape

// What each symbol of one grammar counts as, filled once per language.
struct FunctionSymbols;

// One per thread: owns a parser, a walk and the per-language symbol tables.
class FunctionReader {
 public:
  FunctionReader();
  ~FunctionReader();
  FunctionReader(const FunctionReader&) = delete;
  FunctionReader& operator=(const FunctionReader&) = delete;

  // `previous`, when given, is the tree of the text before the edits already applied to it with
  // ts_tree_edit; the parser then reuses what did not change. `keep` receives the new tree. `cache`, when
  // given, holds what the previous walk found (functions seen there unchanged are not walked again) and
  // receives what this walk found. comment_only is filled only when `line_kinds` is set.
  ParsedFile read(const LanguageRules& rules, std::string_view text, int line_count, TSTree* previous = nullptr,
                  SyntaxTree* keep = nullptr, FunctionCache* cache = nullptr, bool line_kinds = true);

 private:
  const FunctionSymbols& symbols_for(const LanguageRules& rules);
  TSParser* parser_;
  DwSyntaxWalk* walk_;
  std::map<const LanguageRules*, std::unique_ptr<FunctionSymbols>> symbols_;
};

}  // namespace dw
