/* Prints, for each source file named on the command line, how many ERROR and MISSING nodes tree-sitter
   finds in it: "<count>\t<path>". The grammar follows the file's extension; other files are skipped. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tree_sitter/api.h>

#include "source_file.h"

const TSLanguage *tree_sitter_python(void);
const TSLanguage *tree_sitter_javascript(void);
const TSLanguage *tree_sitter_go(void);
const TSLanguage *tree_sitter_rust(void);
const TSLanguage *tree_sitter_c(void);
const TSLanguage *tree_sitter_java(void);

/* The suffix runs from the last dot of the whole path and is compared with case, so "a.test.js" is
   JavaScript while "x.PY", "x.h" and "Makefile" get NULL. */
static const TSLanguage *language_of(const char *path) {
  const char *dot = strrchr(path, '.');
  if (!dot) return NULL;
  if (!strcmp(dot, ".py")) return tree_sitter_python();
  if (!strcmp(dot, ".js")) return tree_sitter_javascript();
  if (!strcmp(dot, ".go")) return tree_sitter_go();
  if (!strcmp(dot, ".rs")) return tree_sitter_rust();
  if (!strcmp(dot, ".c")) return tree_sitter_c();
  if (!strcmp(dot, ".java")) return tree_sitter_java();
  return NULL;
}

static long broken_nodes(TSNode node) {
  /* The flag covers the node's whole subtree, so a subtree without errors is not walked. */
  if (!ts_node_has_error(node)) return 0;
  /* A node adds at most 1 for itself: an ERROR node holding two MISSING nodes comes to 3. */
  long n = ts_node_is_error(node) || ts_node_is_missing(node);
  for (uint32_t i = 0; i < ts_node_child_count(node); i++) n += broken_nodes(ts_node_child(node, i));
  return n;
}

int main(int argc, char **argv) {
  TSParser *parser = ts_parser_new();
  for (int i = 1; i < argc; i++) {
    const TSLanguage *lang = language_of(argv[i]);
    long size = 0;
    /* Without a grammar the file is not read. A skipped file gets no output line, rather than a
       count of 0. */
    char *text = lang ? read_source_file(argv[i], &size) : NULL;
    if (!text) continue;
    ts_parser_set_language(parser, lang);
    TSTree *tree = ts_parser_parse_string(parser, NULL, text, (uint32_t)size);
    /* Nodes refer into the tree, so the count must be done before the tree is deleted. */
    printf("%ld\t%s\n", broken_nodes(ts_tree_root_node(tree)), argv[i]);
    ts_tree_delete(tree);
    free(text);
  }
  ts_parser_delete(parser);
  return 0;
}
