// The library object the web module draws with, and the fonts it hands the library from
// memory.
#ifndef REZARIZEDE_WEB_LIBRARY_FONTS_H
#define REZARIZEDE_WEB_LIBRARY_FONTS_H

#include <cstdint>
#include <vector>

#include "qvshx/shape_font.h"
#include "rezarizede/shx.h"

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
  // shape, or is '?' (63), which always draws the default; a text font numbered by Unicode
  // when it has a shape of its own numbered `code` (0..65535).
  bool defines(qvshx::FontKind kind, std::uint32_t code) const;

 private:
  // The offset into the ideograph font's shape block that the cell of `code` holds (row
  // trail byte - 0xA1, column lead byte - 0xA1); -1 when the font is not loaded, the code
  // has no cell or its cell holds no shape.
  std::int32_t ideographOffset(std::uint32_t code) const;
};

// Loads the bytes of a compiled font into shx as its text font or ideograph font, from
// memory: no file is written or read. False when the library refuses them (or a font of
// that kind is already loaded).
bool loadIntoLibrary(QvGeShx& shx, qvshx::FontKind kind, const std::vector<std::uint8_t>& file);

// The compiled stand-in of `kind` (qvshx::standInFontFile), built once.
const std::vector<std::uint8_t>& standInFont(qvshx::FontKind kind);

}  // namespace shxweb

#endif  // REZARIZEDE_WEB_LIBRARY_FONTS_H
