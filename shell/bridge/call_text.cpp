#include "bridge/call_text.h"

namespace dw {

namespace {

// The deepest nesting of arrays and objects, counting brackets outside strings only. Stops counting once
// past `limit`; a malformed text is left to the parser to refuse.
int nesting_depth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<std::string> refuse_call_text(std::string_view text) {
  if (text.size() > kMaxCallBytes) {
    return "The page sent a call of more than " + std::to_string(kMaxCallBytes) + " bytes, which the program does not read.";
  }
  if (nesting_depth(text, kMaxCallDepth) > kMaxCallDepth) {
    return "The page sent a call nested more than " + std::to_string(kMaxCallDepth) +
           " levels deep, which the program does not read.";
  }
  return std::nullopt;
}

}  // namespace dw
