// Loaded SHX fonts as QvGeShx holds them: one allocation per font, the bookkeeping
// followed by the whole font file.
#ifndef REZARIZEDE_SRC_TEXT_SHX_FONT_DATA_H
#define REZARIZEDE_SRC_TEXT_SHX_FONT_DATA_H

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "shx_interpreter.h"

namespace rezarizede {
namespace detail {

// Both bytes of an ideograph code lie in 0xA1..0xFE: a lead byte gives the column of the
// ideograph table, a trail byte its row.
constexpr unsigned kFirstCodeByte = 0xA1;
constexpr unsigned kLastCodeByte = 0xFE;
constexpr int kIdeographSide = 94;

// What a font's description shape says, and the line spacing of a text font.
struct FontMetrics {
  unsigned above = 0;     // capitals' height in shape units, as the byte says (0 included)
  unsigned below = 0;     // descenders' depth in shape units
  unsigned modes = 0;     // 2: the font can also be drawn vertically (code 14 honoured)
  bool unicode = false;   // the font numbers its characters by Unicode code point
  double lineFeed = 0.0;  // downward pen travel of shape 10, in shape units (0 without one)
};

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
  FontMetrics metrics;
  WideShape* wide;  // shapes numbered above 255, by ascending code, each code once
  std::size_t wideCount;

  ShxTextFont() noexcept : wide(nullptr), wideCount(0) {}
  ShxTextFont(const ShxTextFont&) = delete;
  ShxTextFont& operator=(const ShxTextFont&) = delete;
  ~ShxTextFont() { delete[] wide; }
};

// Cached advance widths of ideographs: a width w is kept as the 16-bit q = 4 w when that is
// exact (every width of a font whose moves are whole or quarter units, as imported fonts'
// are), so that the cache costs 2 bytes a cell. kWidthUnknown marks a character not yet
// measured, kWidthNotCached one whose width has no exact 16-bit form: it is interpreted at
// every call.
constexpr std::int16_t kWidthUnknown = INT16_MIN;
constexpr std::int16_t kWidthNotCached = INT16_MIN + 1;

// An ideograph font. QvGeShx::hzIndex points at `rows`, the first member.
struct ShxIdeographFont {
  std::int32_t* rows[kIdeographSide];                   // rows[trail - 0xA1] -> cells + 94 * row
  std::int32_t cells[kIdeographSide * kIdeographSide];  // shape offset, -1 when not defined
  // Filled on first use by whichever thread measures a character first. Every thread
  // that measures it computes the same value, so relaxed atomic loads and stores are all
  // the synchronisation needed: no lock, and a reader sees either kWidthUnknown or the
  // final value.
  mutable std::atomic<std::int16_t> widths[kIdeographSide * kIdeographSide];
  std::atomic<std::int32_t> refs;
  ShxFontView view;
  FontMetrics metrics;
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

// Offset of a text-font shape numbered above 255, or -1 when the font has none.
inline std::int32_t wideShapeOffset(const ShxTextFont& font, std::uint32_t code) noexcept {
  return wideShapeOffset(font.wide, font.wideCount, code);
}

// Sorts a text font's shapes above 255 by code and keeps, of a code given twice, the later
// entry (as the index does for codes up to 255); drops shapes that start outside the block.
// Returns how many are left at the front of the array.
std::size_t sortWideShapes(WideShape* shapes, std::size_t count) noexcept;

// The advance width of the ideograph in cell `cell` (row * 94 + column), whose shape is at
// `offset`: exactly what measureShape gives, interpreted once and then read from the cache.
inline float ideographWidth(const ShxIdeographFont& font, std::size_t cell,
                            std::int32_t offset) noexcept {
  const std::int16_t known = font.widths[cell].load(std::memory_order_relaxed);
  if (known > kWidthNotCached) {
    return static_cast<float>(known) * 0.25f;
  }
  const float width = measureShape(font.view, static_cast<std::size_t>(offset));
  if (known == kWidthUnknown) {
    // Quarter units as a whole number of 16 bits, and back to exactly the same float
    // (a negative zero is not kept: it would come back positive).
    const float quarters = width * 4.0f;
    std::int16_t q = kWidthNotCached;
    if (quarters > static_cast<float>(kWidthNotCached) && quarters <= 32767.0f &&
        quarters == static_cast<float>(static_cast<int>(quarters)) &&
        static_cast<float>(static_cast<int>(quarters)) * 0.25f == width &&
        !(width == 0.0f && std::signbit(width))) {
      q = static_cast<std::int16_t>(quarters);
    }
    font.widths[cell].store(q, std::memory_order_relaxed);
  }
  return width;
}

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_TEXT_SHX_FONT_DATA_H
