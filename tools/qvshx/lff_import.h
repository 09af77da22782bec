// Conversion of LFF stroke fonts (lff_parse.h) into shape fonts: a text font for a
// single-byte encoding, an ideograph font for a double-byte one.
#ifndef QVSHX_LFF_IMPORT_H
#define QVSHX_LFF_IMPORT_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "lff_parse.h"
#include "shape_font.h"
#include "shape_writer.h"

namespace qvshx {

// The farthest from its start, in shape units along x or y, that a glyph can move the
// pen: its 2000 shape bytes hold at most 1000 moves of 127 units (code 9 pairs). Every
// number the importer reads is checked against it before any conversion.
constexpr double kMaxGlyphReach = static_cast<double>(kMaxDefBytes / 2) * 127.0;

struct ImportOptions {
  std::string encoding;  // iconv name; single-byte: text font, multibyte: ideograph font
  // A text font numbered by Unicode code point (*UNIFONT) instead of an encoding: every
  // glyph of the basic multilingual plane is kept. `encoding` is then left empty.
  bool unicode = false;
  // Modes byte 2: each glyph also serves vertical text. Its first move, guarded by code
  // 14, goes from the top centre (above the centre of its ink, at the capital height) to
  // its horizontal start; its last, also guarded, from its horizontal end down to the
  // next glyph's top centre, one vertical pitch lower (above + below + letter spacing).
  bool dualOrientation = false;
  double scale = 10.0;  // shape units per LFF unit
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

// Converts a parsed LFF font. A text font for a single-byte encoding also gets shapes 256,
// 257 and 258, which `%%d`, `%%p` and `%%c` draw, from the glyphs U+00B0, U+00B1 and the
// first of U+2205, U+2300, U+00D8 the file has (whether or not the encoding gives that
// glyph a byte of its own); `imported` counts a glyph once however many shapes it makes.
// False with an error diagnostic for an unknown encoding, one
// that is neither single-byte (a text font) nor double-byte (an ideograph font), no
// encoding without `unicode` or one with it, a scale
// outside what the font description can express, a coordinate, arc or spacing beyond
// kMaxGlyphReach at that scale (the diagnostic names its line), and when no glyph has a
// code in the encoding.
bool importLff(const LffFont& lff, const ImportOptions& options, ImportResult& result);

}  // namespace qvshx

#endif  // QVSHX_LFF_IMPORT_H
