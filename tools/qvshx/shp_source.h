// Shape source (.shp): reading it into a ShapeFont and writing a ShapeFont back as source.
#ifndef QVSHX_SHP_SOURCE_H
#define QVSHX_SHP_SOURCE_H

#include <map>
#include <string>
#include <vector>

#include "shape_font.h"

namespace qvshx {

struct ParsedSource {
  ShapeFont font;
  SourceSpelling spelling;  // lines and spelling of each shape in font.shapes
  std::vector<Diagnostic> diagnostics;
};

// Reads shape source text. Every problem found is reported (not only the first), sorted by
// line; the font is fit to compile only when none of them is an error.
ParsedSource parseShapeSource(const std::string& text);

// Reads a number as shape source writes it: a leading 0 makes it hexadecimal ("010" is
// 16, "0" is 0), otherwise decimal, with an optional sign. False when `token` is not a
// number.
bool parseShapeNumber(const std::string& token, long& value);

// One decoded command as shape source writes it, its groups joined by commas, as in
// "8,(3,-4)", "9,(1,2),(0,0)", "10,(3,-043)" or "040".
std::string commandSource(const ShapeCommand& command);

// Writes `font` as shape source that parses back to the same font: a comment block, the
// *BIGFONT line for big fonts, then every shape in order, one command per group and lines
// shorter than the source limit. `shapeComments` adds a comment line above a shape.
// Shapes whose bytes do not decode are written byte by byte and reported in `warnings`.
std::string writeShapeSource(const ShapeFont& font, const std::vector<std::string>& headerComments,
                             const std::map<unsigned, std::string>& shapeComments,
                             std::vector<Diagnostic>* warnings = nullptr);

}  // namespace qvshx

#endif  // QVSHX_SHP_SOURCE_H
