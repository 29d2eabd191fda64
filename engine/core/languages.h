// The parsed languages: which grammar reads a file, and which of its nodes are functions, decision
// points and nesting blocks. engine/README.md lists what counts, per language.
#pragma once
#include <tree_sitter/api.h>

#include <string>
#include <string_view>
#include <vector>

namespace dw {

struct LanguageRules {
  std::string name;
  const TSLanguage* (*grammar)();
  std::vector<std::string> functions;  // nodes that are functions of their own
  std::vector<std::string> decisions;  // branches, loops, catch clauses, conditional expressions
  std::vector<std::string> arms;       // case arms; an arm that begins with "default" does not count
  std::vector<std::string> logical;    // nodes whose short-circuit operator token counts
  std::vector<std::string> operators;  // the short-circuit operator tokens
  std::vector<std::string> nesting;    // blocks that deepen nesting
};

const std::vector<LanguageRules>& all_language_rules();

// The rules for a file, or nothing when its language is not parsed.
const LanguageRules* rules_for_path(std::string_view path);

}  // namespace dw
