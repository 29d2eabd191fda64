/*
 * Maps a file path to the tree-sitter grammar and node-type names that describe its language. A
 * table built once holds one entry per language, and a second, constant table maps file extensions
 * to language names. A lookup goes from path to lower-case extension, from there to a language
 * name, and then to the entry with that name, so the two tables are joined by plain string
 * equality. The result is a pointer into the shared table, or null for a path with no listed
 * extension.
 */
#include "languages.h"

#include <algorithm>
#include <cctype>

extern "C" {
// Defined in C by the grammar libraries, hence the C linkage: with C++ name mangling the linker
// would not find them.
const TSLanguage* tree_sitter_rust(void);
const TSLanguage* tree_sitter_c(void);
const TSLanguage* tree_sitter_cpp(void);
const TSLanguage* tree_sitter_python(void);
const TSLanguage* tree_sitter_javascript(void);
const TSLanguage* tree_sitter_typescript(void);
const TSLanguage* tree_sitter_tsx(void);
const TSLanguage* tree_sitter_go(void);
const TSLanguage* tree_sitter_java(void);
const TSLanguage* tree_sitter_c_sharp(void);
const TSLanguage* tree_sitter_ruby(void);
const TSLanguage* tree_sitter_php(void);
const TSLanguage* tree_sitter_bash(void);
const TSLanguage* tree_sitter_r(void);
}

namespace dw {

namespace {

using Names = std::vector<std::string>;

// Holds branches as well as loops. The switch itself is absent because C and C++ list its
// case_statement nodes as arms; adding it here would list the construct twice.
const Names kCLoops = {"if_statement", "for_statement", "while_statement", "do_statement", "conditional_expression"};
// Differs from kCLoops in its last entry: a switch deepens nesting, while a conditional expression
// is a decision that does not.
const Names kCNesting = {"if_statement", "for_statement", "while_statement", "do_statement", "switch_statement"};
const Names kAndOr = {"&&", "||"};

// Rules shared by the JavaScript, TypeScript and TSX entries, which differ only in name and
// grammar. An edit to a list here therefore changes all three. A try_statement nests without being
// a decision; its catch_clause is the decision.
LanguageRules script_rules(std::string name, const TSLanguage* (*grammar)()) {
  return {std::move(name), grammar,
          {"function_declaration", "function_expression", "generator_function_declaration", "generator_function",
           "arrow_function", "method_definition"},
          {"if_statement", "for_statement", "for_in_statement", "while_statement", "do_statement", "catch_clause",
           "ternary_expression"},
          {"switch_case"},
          {"binary_expression"},
          {"&&", "||", "??"},
          {"if_statement", "for_statement", "for_in_statement", "while_statement", "do_statement",
           "switch_statement", "try_statement"}};
}

// The initialisers are positional and follow the field order of LanguageRules: name, grammar,
// functions, decisions, arms, logical, operators, nesting. The last six have the same type, so
// swapping two of them still compiles. A language without arms needs an explicit empty list, as R
// has, to keep the later lists in place.
std::vector<LanguageRules> make_rules() {
  // Extends a copy, so that the C entry keeps the shorter list.
  Names cpp_decisions = kCLoops;
  cpp_decisions.insert(cpp_decisions.end(), {"for_range_loop", "catch_clause"});
  Names cpp_nesting = kCNesting;
  cpp_nesting.insert(cpp_nesting.end(), {"for_range_loop", "try_statement"});
  return {
      {"rust", tree_sitter_rust, {"function_item"},
       {"if_expression", "while_expression", "for_expression"}, {"match_arm"}, {"binary_expression"}, kAndOr,
       {"if_expression", "while_expression", "for_expression", "loop_expression", "match_expression"}},
      {"c", tree_sitter_c, {"function_definition"}, kCLoops, {"case_statement"}, {"binary_expression"}, kAndOr,
       kCNesting},
      {"cpp", tree_sitter_cpp, {"function_definition"}, cpp_decisions, {"case_statement"}, {"binary_expression"},
       kAndOr, cpp_nesting},
      {"python", tree_sitter_python, {"function_definition"},
       {"if_statement", "elif_clause", "for_statement", "while_statement", "except_clause", "conditional_expression",
        "if_clause", "for_in_clause"},
       {"case_clause"}, {"boolean_operator"}, {"and", "or"},
       {"if_statement", "for_statement", "while_statement", "try_statement", "with_statement", "match_statement"}},
      script_rules("javascript", tree_sitter_javascript),
      script_rules("typescript", tree_sitter_typescript),
      script_rules("tsx", tree_sitter_tsx),
      {"go", tree_sitter_go, {"function_declaration", "method_declaration"}, {"if_statement", "for_statement"},
       {"expression_case", "type_case", "communication_case"}, {"binary_expression"}, kAndOr,
       {"if_statement", "for_statement", "expression_switch_statement", "type_switch_statement",
        "select_statement"}},
      {"java", tree_sitter_java, {"method_declaration", "constructor_declaration", "compact_constructor_declaration"},
       {"if_statement", "for_statement", "enhanced_for_statement", "while_statement", "do_statement", "catch_clause",
        "ternary_expression"},
       {"switch_label"}, {"binary_expression"}, kAndOr,
       {"if_statement", "for_statement", "enhanced_for_statement", "while_statement", "do_statement",
        "switch_expression", "try_statement", "try_with_resources_statement"}},
      {"csharp", tree_sitter_c_sharp,
       {"method_declaration", "constructor_declaration", "destructor_declaration", "operator_declaration",
        "local_function_statement"},
       {"if_statement", "for_statement", "foreach_statement", "while_statement", "do_statement", "catch_clause",
        "conditional_expression"},
       {"switch_section", "switch_expression_arm"}, {"binary_expression"}, {"&&", "||", "??"},
       {"if_statement", "for_statement", "foreach_statement", "while_statement", "do_statement", "switch_statement",
        "try_statement"}},
      {"ruby", tree_sitter_ruby, {"method", "singleton_method"},
       {"if", "elsif", "unless", "while", "until", "for", "rescue", "conditional", "if_modifier", "unless_modifier",
        "while_modifier", "until_modifier", "rescue_modifier"},
       {"when", "in_clause"}, {"binary"}, {"and", "or", "&&", "||"},
       {"if", "unless", "while", "until", "for", "case", "begin"}},
      {"php", tree_sitter_php, {"function_definition", "method_declaration"},
       {"if_statement", "else_if_clause", "for_statement", "foreach_statement", "while_statement", "do_statement",
        "catch_clause", "conditional_expression"},
       {"case_statement", "match_conditional_expression"}, {"binary_expression"}, {"&&", "||", "and", "or", "??"},
       {"if_statement", "for_statement", "foreach_statement", "while_statement", "do_statement", "switch_statement",
        "try_statement", "match_expression"}},
      {"shell", tree_sitter_bash, {"function_definition"},
       {"if_statement", "elif_clause", "for_statement", "c_style_for_statement", "while_statement",
        "ternary_expression"},
       {"case_item"}, {"list", "binary_expression"}, kAndOr,
       {"if_statement", "for_statement", "c_style_for_statement", "while_statement", "case_statement"}},
      {"r", tree_sitter_r, {"function_definition"}, {"if_statement", "for_statement", "while_statement"}, {},
       {"binary_operator"}, kAndOr, {"if_statement", "for_statement", "while_statement", "repeat_statement"}},
  };
}

// The views point at string literals, which live as long as the program, so the table can be
// constexpr.
struct Extension {
  std::string_view ext, language;
};
// Extensions are written in lower case without the dot, because the lookup lowers the path's
// extension before comparing. The language must equal a name in make_rules exactly; a misspelt one
// compiles, but its files then count as not parsed. A header ending in "h" is read with the C
// grammar, even in a C++ project.
constexpr Extension kParsed[] = {
    {"rs", "rust"},  {"c", "c"},           {"h", "c"},           {"cc", "cpp"},       {"cpp", "cpp"},
    {"cxx", "cpp"},  {"c++", "cpp"},       {"hpp", "cpp"},       {"hh", "cpp"},       {"hxx", "cpp"},
    {"ipp", "cpp"},  {"inl", "cpp"},       {"py", "python"},     {"pyi", "python"},   {"js", "javascript"},
    {"mjs", "javascript"}, {"cjs", "javascript"}, {"jsx", "javascript"}, {"ts", "typescript"},
    {"mts", "typescript"}, {"cts", "typescript"}, {"tsx", "tsx"}, {"go", "go"},        {"java", "java"},
    {"cs", "csharp"}, {"rb", "ruby"},      {"rake", "ruby"},     {"php", "php"},      {"sh", "shell"},
    {"bash", "shell"}, {"r", "r"}};

}  // namespace

// Built on the first call, which C++ makes safe when several threads arrive together. The vector
// is const and never rebuilt, so pointers to its entries hold until static destruction at exit.
// Don't make the first call from another file's static initialiser: the shared lists above may not
// be constructed yet.
const std::vector<LanguageRules>& all_language_rules() {
  static const std::vector<LanguageRules> rules = make_rules();
  return rules;
}

const LanguageRules* rules_for_path(std::string_view path) {
  // Cutting off the directories first keeps a dot in one of them from passing for an extension:
  // "v1.c/Makefile" yields "Makefile", which has none.
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // A name whose only dot comes first, such as ".bash", is a hidden file without an extension, so
  // it gets no rules. With several dots the last one decides: "types.d.ts" gives "ts".
  if (dot == std::string_view::npos || dot == 0) return nullptr;
  std::string ext(name.substr(dot + 1));
  // The cast is needed because std::tolower is undefined for negative values, which a plain char
  // can hold for non-ASCII bytes. Lowering also means that "main.C" is read as C, not C++.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Extension& e : kParsed) {
    if (ext != e.ext) continue;
    for (const LanguageRules& r : all_language_rules())
      if (r.name == e.language) return &r;
  }
  // Reached for an unlisted extension, including the empty one of a name that ends in a dot.
  return nullptr;
}

}  // namespace dw
