// LFF stroke fonts (the text format of LibreCAD's font files) and their conversion into
// shape fonts.
//
// LFF as the files show it: '#' lines are comments, "# Key: value" among them the header
// (Name, LetterSpacing, WordSpacing); "[XXXX] c" (or "[#XXXX]") starts the glyph of code
// point XXXX; every following line is one polyline "x,y;x,y;..." in units where capitals
// are 9 high, a point "x,y,A<b>" being reached from the previous one by an arc of bulge b
// (tan of a quarter of the included angle, positive counter-clockwise); a line "C<XXXX>"
// draws the polylines of glyph XXXX as well.
#ifndef QVSHX_LFF_IMPORT_H
#define QVSHX_LFF_IMPORT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shape_font.h"

namespace qvshx {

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

enum class ArcMode { kBulge, kLines };

// LFF capitals are 9 units high; that height becomes the font's "above" value.
constexpr double kLffCapHeight = 9.0;

// The farthest from its start, in shape units along x or y, that a glyph can move the
// pen: its 2000 shape bytes hold at most 1000 moves of 127 units (code 9 pairs). Every
// number the importer reads is checked against it before any conversion.
constexpr double kMaxGlyphReach = static_cast<double>(kMaxDefBytes / 2) * 127.0;

struct ImportOptions {
  std::string encoding;  // iconv name; single-byte: text font, multibyte: big font
  double scale = 10.0;   // shape units per LFF unit
  ArcMode arcs = ArcMode::kBulge;
  std::string sourceName;  // for the comment block
};

struct ImportResult {
  ShapeFont font;
  std::vector<std::string> headerComments;
  std::map<unsigned, std::string> shapeComments;
  std::vector<Diagnostic> diagnostics;
  std::size_t glyphs = 0;        // glyphs in the LFF file
  std::size_t imported = 0;      // glyphs that became shapes
  std::size_t notEncodable = 0;  // no code of the right form in the encoding
  std::size_t taken = 0;         // code already used by an earlier glyph
  std::size_t tooLong = 0;       // more than the shape byte limit
  std::string summary;           // one line with the counts
};

// Converts a parsed LFF font. False with an error diagnostic for an unknown encoding, one
// that is neither single-byte (a text font) nor double-byte (an ideograph font), a scale
// outside what the font description can express, a coordinate, arc or spacing beyond
// kMaxGlyphReach at that scale (the diagnostic names its line), and when no glyph has a
// code in the encoding.
bool importLff(const LffFont& lff, const ImportOptions& options, ImportResult& result);

}  // namespace qvshx

#endif  // QVSHX_LFF_IMPORT_H
