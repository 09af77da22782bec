// Reading LFF stroke fonts (the text format of LibreCAD's font files).
// The format as qvshx reads it is described in docs/file-layouts.md.
#ifndef QVSHX_LFF_PARSE_H
#define QVSHX_LFF_PARSE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shape_font.h"

namespace qvshx {

// LFF capitals are 9 units high; that height becomes the font's "above" value.
constexpr double kLffCapHeight = 9.0;

struct LffVertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;  // arc from the previous vertex when non-zero
};
using LffPolyline = std::vector<LffVertex>;

struct LffGlyph {
  std::uint32_t code = 0;
  int line = 0;
  // In file order: a polyline, or an include (polyline empty, include set).
  struct Item {
    LffPolyline polyline;
    std::uint32_t include = 0;
    bool isInclude = false;
    int line = 0;
  };
  std::vector<Item> items;
};

struct LffFont {
  std::string name;
  double letterSpacing = 3.0;
  double wordSpacing = 6.75;
  int letterSpacingLine = 0;  // header lines that set them; 0: the default
  int wordSpacingLine = 0;
  std::vector<LffGlyph> glyphs;                // file order
  std::map<std::uint32_t, std::size_t> index;  // code point -> position in glyphs
};

// Reads LFF text. Unreadable points, and glyphs whose header is unreadable, are left out
// with a warning; strokes outside any glyph and lines that fit no form are errors.
bool parseLff(const std::string& text, LffFont& font, std::vector<Diagnostic>& diagnostics);

// The glyph's polylines with its includes expanded in place. Missing and circular
// includes are left out with a warning.
std::vector<LffPolyline> resolveGlyph(const LffFont& font, std::size_t glyph,
                                      std::vector<Diagnostic>& diagnostics);

}  // namespace qvshx

#endif  // QVSHX_LFF_PARSE_H
