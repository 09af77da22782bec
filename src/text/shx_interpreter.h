// The one SHX shape-byte interpreter, with its measuring and stroking entry points.
#ifndef REZARIZEDE_SRC_TEXT_SHX_INTERPRETER_H
#define REZARIZEDE_SRC_TEXT_SHX_INTERPRETER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rezarizede/point.h"

namespace rezarizede {
namespace detail {

// What the interpreter needs of one loaded font: its shape block (the only bytes it
// reads) and the table that resolves subshape numbers (code 7) within the same font.
struct ShxFontView {
  const unsigned char* block = nullptr;
  std::size_t size = 0;
  // Text font: shape offset of each one-byte shape number, -1 when the font has no such
  // shape. Null for an ideograph font.
  const std::int32_t* textShapes = nullptr;
  // Ideograph font: 94 rows (trail byte - 0xA1) of 94 offsets (lead byte - 0xA1), -1 when
  // not defined. Null for a text font.
  const std::int32_t* const* ideographRows = nullptr;
};

// Net horizontal pen travel, in shape units, of the shape starting at block offset
// `start` (its name first). start == font.size measures an empty shape.
float measureShape(const ShxFontView& font, std::size_t start) noexcept;

// Strokes the shape at block offset `start` from (x, y) with the given scales, appending
// to the two output vectors, and leaves (x, y) where the shape ends.
void strokeShape(const ShxFontView& font, std::size_t start, float& x, float& y, float xScale,
                 float yScale, std::vector<int>& stripeStarts,
                 std::vector<QvGePoint>& stripePoints);

// Offset of a vector byte: length code >> 4 along direction code & 15.
void decodeVector(unsigned char code, float& dx, float& dy) noexcept;

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_TEXT_SHX_INTERPRETER_H
