// Loaded SHX fonts as QvGeShx holds them: one allocation per font, the bookkeeping
// followed by the whole font file.
#ifndef REZARIZEDE_SRC_TEXT_SHX_FONT_DATA_H
#define REZARIZEDE_SRC_TEXT_SHX_FONT_DATA_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "shx_interpreter.h"

namespace rezarizede {
namespace detail {

constexpr int kHzSide = 94;  // 0xA1..0xFE

// A text font. QvGeShx::txtIndex points at `index`, the first member, which is how the
// object finds the font again without a field of its own: the record layout of QvGeShx
// stays exactly the documented one.
struct ShxTextFont {
  std::int32_t index[256];     // every code -> shape offset, the default filled in
  std::int32_t ownShape[256];  // code -> its own shape offset, -1 when it has none
  float width[256];            // measured width of index[code], computed at load
  float defaultWidth;          // measured width of the default shape
  std::atomic<std::int32_t> refs;
  ShxFontView view;
};

// An ideograph font. QvGeShx::hzIndex points at `rows`, the first member.
struct ShxIdeographFont {
  std::int32_t* rows[kHzSide];            // rows[trail - 0xA1] -> cells + 94 * row
  std::int32_t cells[kHzSide * kHzSide];  // shape offset, -1 when not defined
  std::atomic<std::int32_t> refs;
  ShxFontView view;
};

static_assert(std::is_standard_layout<ShxTextFont>::value, "found from its first member");
static_assert(std::is_standard_layout<ShxIdeographFont>::value, "found from its first member");
static_assert(offsetof(ShxTextFont, index) == 0, "txtIndex addresses the font record");
static_assert(offsetof(ShxIdeographFont, rows) == 0, "hzIndex addresses the font record");

inline ShxTextFont* textFontOf(std::int32_t* txtIndex) noexcept {
  return reinterpret_cast<ShxTextFont*>(txtIndex);
}

inline ShxIdeographFont* ideographFontOf(std::int32_t** hzIndex) noexcept {
  return reinterpret_cast<ShxIdeographFont*>(hzIndex);
}

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_TEXT_SHX_FONT_DATA_H
