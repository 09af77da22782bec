/*
 * Builds the smallest font of each kind, a description shape 0 plus shape 63 for text fonts, and
 * returns it compiled by compileFont.
 */
#include "stand_in_font.h"

#include "shx_layout.h"

namespace qvshx {

std::vector<std::uint8_t> standInFontFile(FontKind kind) {
  ShapeFont font;
  font.kind = kind;
  if (kind == FontKind::kText) {
    font.shapes.push_back(Shape{0, "STAND-IN", {6, 2, 0, 0}});
    font.shapes.push_back(Shape{63, "q", {2, 0}});
  } else {
    font.leadRanges.push_back({kFirstCodeByte, kLastCodeByte});
    font.shapes.push_back(Shape{0, "STAND-IN", {16, 0, 0, 0}});
  }
  return compileFont(font);
}

}  // namespace qvshx
