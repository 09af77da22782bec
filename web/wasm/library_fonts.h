// Fonts handed to the library from memory. QvGeShx loads fonts from files only, so the
// bytes go through a scratch file in Emscripten's in-memory file system.
#ifndef REZARIZEDE_WEB_LIBRARY_FONTS_H
#define REZARIZEDE_WEB_LIBRARY_FONTS_H

#include <cstdint>
#include <vector>

#include "rezarizede/shx.h"
#include "shape_font.h"

namespace shxweb {

// QvGeShx with its per-shape stroking opened up: the glyph trace strokes one shape from a
// given pen position and reads where the shape leaves the pen.
class ShapeStroker : public QvGeShx {
 public:
  using QvGeShx::getCharacterLineStripe;

  // Where the library starts drawing `code` of the loaded font of `kind` (a text-font
  // code 0..255, the default shape for a code without one; lead * 256 + trail for the
  // ideograph font), or null when that font is not loaded or cannot draw the code.
  unsigned char* shapeOf(qvshx::FontKind kind, std::uint32_t code) const;

  // Whether the loaded font of `kind` defines `code`, by the rule qvshx render looks
  // characters up with (FontCoder, tools/qvshx/font_codes.h): an ideograph font when the
  // code's cell holds a shape, a text font when the code does not fall back to the default
  // shape, or is '?' (63), which always draws the default.
  bool defines(qvshx::FontKind kind, std::uint32_t code) const;

 private:
  // The ideograph font's offset for code, -1 when it has none.
  std::int32_t ideographCell(std::uint32_t code) const;
};

// Loads a compiled font into shx with SetTxtFont or SetHzFont. False when the library
// refuses it (or a text font / ideograph font is already loaded).
bool loadIntoLibrary(QvGeShx& shx, qvshx::FontKind kind, const std::vector<std::uint8_t>& file);

// The fonts that stand in for a missing one, as qvshx render uses them (the library draws
// only with both fonts loaded): a text font whose only character, '?', draws nothing, and
// an ideograph font without characters.
const std::vector<std::uint8_t>& standInFont(qvshx::FontKind kind);

}  // namespace shxweb

#endif  // REZARIZEDE_WEB_LIBRARY_FONTS_H
