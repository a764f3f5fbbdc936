#pragma once
// Small shared routines of the common library: child lookup, colours and colour tags, sorting,
// number parsing. Random choice is in random.h, angles and curves in geometry.h, screen and
// sprite positions in screen.h, pictures and Base64 in image.h, dates in time_util.h.
//
// Failures (a missing child, text that is not a colour or a number) are logged as errors and give
// an empty result; nothing is thrown.
#include <any>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Common::Utils {

// --- scene lookup

/// The descendant of `go` at `path` (child names separated by "/", inactive ones included).
/// A missing child (or a null `go`) is an error: nullptr.
eng::GameObject* Find(const eng::GameObject* go, std::string_view path);
/// The component of kind T on that descendant; nullptr, with an error, when the child or the
/// component is missing.
template <class T>
T* Find(const eng::GameObject* go, std::string_view path);

// --- colours and colour tags

/// The colour of "RRGGBB" or "RRGGBBAA" hex text. Every "0x" and every "#" is removed first;
/// characters 0-1, 2-3 and 4-5 give red, green and blue; alpha comes from 6-7 only when exactly
/// eight characters remain, else it is 255 (so a seventh character is ignored). Text that is
/// too short or not hexadecimal is an error and gives opaque white (eng::Color{}).
eng::Color HexToColor(std::string_view hex);
/// "<color={hex}>{str}</color>", a colour tag of the labels' rich text.
std::string SetTextHexColor(std::string_view str, std::string_view hex);

// --- sorting

/// A sort key carried with any value.
struct SortData {
  std::any obj;   ///< carried along, untouched
  float num = 0;  ///< the key
  SortData() = default;
  SortData(std::any o, float n) : obj(std::move(o)), num(n) {}
};

/// Ascending by `num`, in place; equal keys keep their order. A bubble sort (element j and j+1
/// swap when j's key is strictly greater), which also keeps a NaN key where it is rather than
/// scrambling the list around it; the lists sorted here are short.
void Sort(std::vector<SortData>& list);
/// Ascending, in place; equal values keep their order.
void Sort(std::span<int32_t> values);

// --- numbers

/// Decimal text as a 32-bit integer (surrounding blanks and a leading sign allowed). Anything
/// else, or a value out of range, is an error and gives 0.
int32_t ToInt(std::string_view text);
/// Decimal text as a 32-bit float ("1.5", "-2", "3e2"; blanks and a leading sign allowed).
/// Anything else is an error and gives 0.
float ToFloat(std::string_view text);
/// Decimal text as a 64-bit integer, like ToInt.
int64_t Tolong(std::string_view text);

/// |a - b|.
float GetMathfDis(float a, float b);
/// (f - 1) × width, but 0 when that is positive: how far a bar of `width` filled to `f` (0..1)
/// is pushed left.
float GetFillX(float width, float f);

// --- template definitions

template <class T>
T* Find(const eng::GameObject* go, std::string_view path) {
  eng::GameObject* child = Find(go, path);
  if (!child) return nullptr;
  T* c = child->GetComponent<T>();
  if (!c) eng::LogError("Find: \"" + child->FullPath() + "\" has no component of the kind asked for");
  return c;
}

}  // namespace Common::Utils
