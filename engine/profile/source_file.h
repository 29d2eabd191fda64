// A file read whole, for the small tools that hand files from disk to tree-sitter.
#pragma once
#include <stdio.h>
#include <stdlib.h>

// The file's bytes (NUL-terminated) and their count; NULL when it cannot be read.
static char *read_source_file(const char *path, long *size) {
  FILE *f = fopen(path, "rb");
  if (!f) return NULL;
  fseek(f, 0, SEEK_END);
  *size = ftell(f);
  rewind(f);
  char *text = *size >= 0 ? malloc(*size + 1) : NULL;
  if (text && fread(text, 1, *size, f) != (size_t)*size) {
    free(text);
    text = NULL;
  }
  if (text) text[*size] = '\0';
  fclose(f);
  return text;
}
