/*
 * Measures how deeply a JSON text nests by scanning its characters, so that ParseJsonWithin can
 * refuse the text before parsing it.
 */
#include "engine/core/json_depth.h"

#include <algorithm>

namespace eng {

int JsonNestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string and expose its brackets.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

std::string JsonDepthFault(std::string_view text, int maxDepth) {
  if (JsonNestingDepth(text) <= maxDepth) return "";
  return "nested deeper than " + std::to_string(maxDepth) + " levels";
}

}  // namespace eng
