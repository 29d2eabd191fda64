// Parses the files it is given as the engine parses a history: each whole, then again after edits
// told to the previous tree, so that a profile of this run covers fresh and incremental parsing.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tree_sitter/api.h>

#include "source_file.h"

const TSLanguage *tree_sitter_c(void), *tree_sitter_cpp(void), *tree_sitter_javascript(void),
    *tree_sitter_typescript(void);

static const TSLanguage *language_for(const char *path) {
  const char *dot = strrchr(path, '.');
  if (!dot) return NULL;
  if (strcmp(dot, ".c") == 0) return tree_sitter_c();
  if (strcmp(dot, ".h") == 0 || strcmp(dot, ".cc") == 0 || strcmp(dot, ".cpp") == 0) return tree_sitter_cpp();
  if (strcmp(dot, ".js") == 0) return tree_sitter_javascript();
  if (strcmp(dot, ".ts") == 0) return tree_sitter_typescript();
  return NULL;
}

static TSPoint point_at(const char *text, long at) {
  TSPoint p = {0, 0};
  for (long i = 0; i < at; i++) {
    if (text[i] == '\n') p.row++, p.column = 0;
    else p.column++;
  }
  return p;
}

// Tells the tree that before's bytes start..old_end became after's start..new_end, and parses again.
static TSTree *reparse(TSParser *parser, TSTree *tree, const char *before, const char *after, long after_size,
                       long start, long old_end, long new_end) {
  TSInputEdit edit = {(uint32_t)start, (uint32_t)old_end, (uint32_t)new_end, point_at(before, start),
                      point_at(before, old_end), point_at(after, new_end)};
  ts_tree_edit(tree, &edit);
  TSTree *next = ts_parser_parse_string(parser, tree, after, (uint32_t)after_size);
  ts_tree_delete(tree);
  return next;
}

int main(int argc, char **argv) {
  TSParser *parser = ts_parser_new();
  unsigned long seed = 1;
  for (int i = 1; i < argc; i++) {
    const TSLanguage *language = language_for(argv[i]);
    long size = 0;
    char *text = language ? read_source_file(argv[i], &size) : NULL;
    if (!text) continue;
    ts_parser_set_language(parser, language);
    TSTree *tree = ts_parser_parse_string(parser, NULL, text, (uint32_t)size);
    // Eight times, a line taken out at a random place and put back.
    char *without = malloc(size + 1);
    for (int e = 0; e < 8 && tree && size > 0; e++) {
      seed = seed * 6364136223846793005ul + 1442695040888963407ul;
      long start = (long)((seed >> 33) % (unsigned long)size);
      while (start > 0 && text[start - 1] != '\n') start--;
      long end = start;
      while (end < size && text[end] != '\n') end++;
      if (end < size) end++;
      long len = end - start;
      memcpy(without, text, start);
      memcpy(without + start, text + end, size - end);
      tree = reparse(parser, tree, text, without, size - len, start, end, start);
      if (tree) tree = reparse(parser, tree, without, text, size, start, start, end);
    }
    if (tree) ts_tree_delete(tree);
    free(without);
    free(text);
  }
  ts_parser_delete(parser);
  return 0;
}
