// Fonts for the text-layout tests, built on shx_fixture.h: descriptions that give below and
// modes (and the Unicode form), fonts whose every character draws one vertical mark of its
// own height so that a test can read back which shapes were drawn, and a font that uses
// every kind of command so that properties see arcs, subshapes and scale changes.
#ifndef REZARIZEDE_TESTS_SUPPORT_TEXT_LAYOUT_FIXTURE_H
#define REZARIZEDE_TESTS_SUPPORT_TEXT_LAYOUT_FIXTURE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rezarizede/text_layout.h"
#include "support/shx_fixture.h"

namespace testsupport {

// A signed shape byte (a displacement or a bulge) as it is stored.
constexpr std::uint8_t sb(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

inline int le16At(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

// Sets the below and modes bytes of a description in the ordinary form (name, NUL, above,
// below, modes, 0) that starts at `at` and is `length` bytes long.
inline void describeAt(Bytes& font, std::size_t at, std::size_t length, int below, int modes) {
  font.at(at + length - 3) = static_cast<std::uint8_t>(below);
  font.at(at + length - 2) = static_cast<std::uint8_t>(modes);
}

// A text font (textFont) whose description says above, below and modes.
inline Bytes describedTextFont(int above, int below, int modes,
                               const std::vector<TextShape>& shapes) {
  Bytes font = textFont(above, shapes);
  const std::size_t n = static_cast<std::size_t>(le16At(font, 28));
  describeAt(font, 30 + 4 * n, static_cast<std::size_t>(le16At(font, 32)), below, modes);
  return font;
}

// Sets the modes byte of a text font file's description in the ordinary form (a compiled
// font, say), leaving the rest as it is.
inline void setTextFontModes(Bytes& font, int modes) {
  const std::size_t n = static_cast<std::size_t>(le16At(font, 28));
  const std::size_t length = static_cast<std::size_t>(le16At(font, 32));
  font.at(30 + 4 * n + length - 2) = static_cast<std::uint8_t>(modes);
}

// A text font numbered by Unicode code point: its description in the Unicode form,
// above, below, modes, encoding 0 (Unicode), type 0, 0.
inline Bytes unicodeTextFont(int above, int below, const std::vector<TextShape>& shapes) {
  Bytes font = textFont(above, shapes);
  const std::size_t n = static_cast<std::size_t>(le16At(font, 28));
  const std::size_t at = 30 + 4 * n;
  const std::size_t length = static_cast<std::size_t>(le16At(font, 32));
  // Shape lengths are relative: replacing the description's four data bytes by six moves
  // every shape, and the index still finds them.
  const Bytes data{static_cast<std::uint8_t>(above), static_cast<std::uint8_t>(below), 0, 0, 0, 0};
  font.erase(font.begin() + static_cast<std::ptrdiff_t>(at + length - 4),
             font.begin() + static_cast<std::ptrdiff_t>(at + length));
  font.insert(font.begin() + static_cast<std::ptrdiff_t>(at + length - 4), data.begin(),
              data.end());
  putLe16(font, 32, static_cast<int>(length + 2));
  return font;
}

// An ideograph font (ideographFont) whose description says above, below and modes.
inline Bytes describedIdeographFont(int above, int below, int modes,
                                    const std::vector<IdeographShape>& shapes) {
  Bytes font = ideographFont(above, shapes);
  // Entry 0 is the description: length at +2, file offset at +4.
  const std::size_t at = static_cast<std::size_t>(font.at(39)) | (font.at(40) << 8) |
                         (font.at(41) << 16) | (static_cast<std::size_t>(font.at(42)) << 24);
  describeAt(font, at, static_cast<std::size_t>(le16At(font, 37)), below, modes);
  return font;
}

// A mark: one vertical stroke `id` units high from the pen start, then on to x = 4 on the
// baseline. Laid out at height = above (one drawing unit per shape unit) without rotation,
// the stroke's height names the shape that drew it.
inline Bytes markCommands(int id) { return Bytes{1, 8, 0, sb(id), 2, 8, 4, sb(-id), 0}; }
inline TextShape mark(int code, int id) {
  return TextShape{code, "m" + std::to_string(id), markCommands(id)};
}
inline IdeographShape ideographMark(int lead, int trail, int id) {
  return IdeographShape{lead, trail, "i" + std::to_string(id), markCommands(id)};
}

// The heights of the glyph polylines of a layout (decorations left out), rounded: which
// marks were drawn, in order. A polyline that is not one vertical stroke gives -1.
inline std::vector<int> markIds(const QvGeTextLayout& out) {
  std::vector<int> ids;
  for (std::size_t k = 0; k < out.decorationStart; ++k) {
    const std::size_t first = static_cast<std::size_t>(out.starts[k]);
    const std::size_t end =
        k + 1 < out.starts.size() ? static_cast<std::size_t>(out.starts[k + 1]) : out.points.size();
    if (end - first != 2 || std::fabs(out.points[first].x - out.points[first + 1].x) > 1e-9) {
      ids.push_back(-1);
      continue;
    }
    ids.push_back(static_cast<int>(std::lround(out.points[first + 1].y - out.points[first].y)));
  }
  return ids;
}

// The dual-orientation D: both guarded moves (code 14) are skipped horizontally and run
// vertically, where the glyph starts at its top centre and ends at the next one.
inline Bytes dualOrientationD() {
  return Bytes{2,  14,   8,      sb(-2), sb(-6),  // vertically: from the top centre to the corner
               1,  0x30, 0x12,   0x44,   0x16,   0x38,  // the bowl
               2,  0x10, 1,      0x6C,                  // the stem
               2,  0x50,                                // on to the next start
               14, 8,    sb(-4), sb(-3),                // vertically: to the next top centre
               0};
}

// A text font with every kind of command, above 10, below 3, modes `modes`:
//   A  straight strokes          o  a full octant circle (code 10)
//   g  a descender by a bulge    f  a fractional arc (code 11)
//   s  scale down and up, position stack (codes 3, 4, 5, 6)
//   x  subshape A then a bar (code 7)    q  vectors by code 9    p  a polyarc (code 13)
//   .  a one-point polyline      D  the dual-orientation D (code 14)
//   ' ' space; ? the default shape; 10 the line feed, 14 units down.
inline Bytes commandsFont(int modes) {
  const std::vector<TextShape> shapes{
      {'?', "q", {1, 0x40, 0x44, 2, 0x20, 0x4C, 0}},
      {'A', "A", {1, 8, 2, 10, 8, 2, sb(-10), 2, 8, sb(-3), 4, 1, 0x20, 2, 8, 3, sb(-4), 0}},
      {'o', "o", {2, 8, 4, 3, 1, 10, 2, 0x00, 2, 8, 2, sb(-3), 0}},
      {'g', "g", {2, 8, 4, 2, 1, 12, 0, sb(-4), 127, 0x1C, 2, 8, 2, 3, 0}},
      {'f', "f", {2, 8, 3, 0, 1, 11, 56, 28, 0, 3, 0x12, 2, 8, 3, 0, 0}},
      {'s', "s", {5, 3, 2, 1, 0x44, 0x30, 4, 2, 6, 2, 0x60, 0}},
      {'x', "x", {7, 'A', 1, 0x1C, 0x20, 2, 0x14, 0}},
      {'q', "v", {1, 9, 1, 2, 2, sb(-2), 1, 5, 0, 0, 2, 8, 2, sb(-5), 0}},
      {'p', "p", {1, 13, 2, 2, 64, 2, sb(-2), sb(-64), 0, 0, 2, 0x20, 0}},
      {'.', "dot", {2, 0x10, 1, 2, 0x20, 0}},
      {'D', "D", dualOrientationD()},
      {' ', "sp", {2, 0x60, 0}},
      {10, "lf", {2, 8, 0, sb(-14), 0}},
  };
  return describedTextFont(10, 3, modes, shapes);
}

// An ideograph font for commandsFont, above 16: three ideographs drawn with lines and arcs.
inline Bytes commandsIdeographFont(int modes) {
  return describedIdeographFont(
      16, 2, modes,
      {{0xB0, 0xA1, "c1", {1, 0xE0, 0xE4, 2, 0xEC, 0x20, 0}},
       {0xB0, 0xA2, "c2", {2, 8, 8, 8, 1, 10, 6, 0x00, 2, 8, 8, sb(-8), 0}},
       {0xBC, 0xFE, "c3", {1, 12, 14, 14, 60, 2, 8, 2, sb(-14), 0}}});
}

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_TEXT_LAYOUT_FIXTURE_H
