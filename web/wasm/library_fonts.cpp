/*
 * Finds where the library starts drawing a code in the fonts it has loaded, and hands it compiled
 * fonts from memory. For the ideograph font, shapeOf and defines both go through ideographOffset,
 * which splits a code into lead and trail bytes and reads the library's cell table; a text code up
 * to 255 indexes txtIndex directly. loadIntoLibrary and standInFont give the byte images a
 * ShapeStroker loads.
 */
#include "library_fonts.h"

#include "qvshx/font_codes.h"
#include "qvshx/stand_in_font.h"

namespace shxweb {

unsigned char* ShapeStroker::shapeOf(qvshx::FontKind kind, std::uint32_t code) const {
  if (kind == qvshx::FontKind::kText) {
    // A code of 256 or more gives null here, even in a text font numbered by Unicode.
    return txtLoaded && code < 256 ? txtShapes + txtIndex[code] : nullptr;
  }
  const std::int32_t offset = ideographOffset(code);
  return offset < 0 ? nullptr : hzShapes + offset;
}

bool ShapeStroker::defines(qvshx::FontKind kind, std::uint32_t code) const {
  if (kind == qvshx::FontKind::kIdeograph) {
    return ideographOffset(code) >= 0;
  }
  if (txtLoaded && textFontMetrics().unicode) {
    return hasTextShape(code);  // as FontCoder looks code points up in such a font
  }
  // In an 8-bit text font, a code without a shape of its own holds the default shape's offset, so
  // it counts only when its offset differs, or when it is the default shape's own code.
  return txtLoaded && code < 256 &&
         (txtIndex[code] != txtDefaultOffset || code == qvshx::kDefaultShapeCode);
}

std::int32_t ShapeStroker::ideographOffset(std::uint32_t code) const {
  // Example: 0xB0A1 has lead 0xB0 and trail 0xA1, which reads hzIndex[0][15].
  const std::uint32_t lead = code >> 8;
  const std::uint32_t trail = code & 0xFF;
  if (!hzLoaded || lead < qvshx::kFirstCodeByte || lead > qvshx::kLastCodeByte ||
      trail < qvshx::kFirstCodeByte || trail > qvshx::kLastCodeByte) {
    return -1;
  }
  // The table is indexed trail first, then lead.
  return hzIndex[trail - qvshx::kFirstCodeByte][lead - qvshx::kFirstCodeByte];
}

bool loadIntoLibrary(QvGeShx& shx, qvshx::FontKind kind, const std::vector<std::uint8_t>& file) {
  const int loaded = kind == qvshx::FontKind::kText
                         ? shx.SetTextFontFromBytes(file.data(), file.size())
                         : shx.SetIdeographFontFromBytes(file.data(), file.size());
  // The library answers 1 for a loaded font; any other value counts as refused.
  return loaded == 1;
}

const std::vector<std::uint8_t>& standInFont(qvshx::FontKind kind) {
  // Each image is built on the first call and kept for the rest of the run; the language makes
  // that first build happen once.
  static const std::vector<std::uint8_t> text = qvshx::standInFontFile(qvshx::FontKind::kText);
  static const std::vector<std::uint8_t> ideograph = qvshx::standInFontFile(qvshx::FontKind::kIdeograph);
  return kind == qvshx::FontKind::kText ? text : ideograph;
}

}  // namespace shxweb
