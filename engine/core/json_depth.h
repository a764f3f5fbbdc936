#pragma once
// JSON from outside the program (content, a resource update, a download, a stored record) with a
// bound on its nesting. nlohmann's parser keeps its own stack, but copying, comparing, writing
// and destroying a value recurse once per level, as do our readers of scenes and templates: a
// text nested a few thousand deep would overflow the stack of whoever touched it next.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

/// The nesting that outside JSON may have. The shipped content reaches 16.
inline constexpr int kMaxJsonDepth = 256;

/// The deepest nesting of arrays and objects in a JSON text, brackets inside strings skipped
/// (0 for a bare value). Reads the text once and allocates nothing.
int JsonNestingDepth(std::string_view text);

/// The reason for refusing `text` for its nesting, or "" when it nests at most `maxDepth` deep.
std::string JsonDepthFault(std::string_view text, int maxDepth = kMaxJsonDepth);

/// `J::parse(text)` without exceptions, refusing a text nested deeper than `maxDepth` before it
/// is parsed: a discarded value then, and the reason in `error` when given (for a text that is
/// not JSON too).
template <class J>
J ParseJsonWithin(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxJsonDepth) {
  std::string fault = JsonDepthFault(text, maxDepth);
  J value = fault.empty() ? J::parse(text, nullptr, /*allow_exceptions=*/false) : J(J::value_t::discarded);
  if (fault.empty() && value.is_discarded()) fault = "not valid JSON";
  if (error) *error = std::move(fault);
  return value;
}

}  // namespace eng
