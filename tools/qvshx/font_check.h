// The one check every qvshx command makes of a font file before it uses it: the bytes
// must be a compiled shape font, whole, in one of the two layouts (see shx_layout.h).
// render and measure would otherwise hand the library's loader a file it half reads: a
// source file, or a font cut short whose last shapes point past its end.
#ifndef QVSHX_FONT_CHECK_H
#define QVSHX_FONT_CHECK_H

#include <cstdint>
#include <string>
#include <vector>

#include "shape_font.h"

namespace qvshx {

// How messages name a font file: 'path', or standard input for "-".
std::string fontName(const std::string& path);

// Reads the font file at `path` ("-": standard input) and checks it. The bytes and the
// font they hold are returned; false with a one-line reason, naming the file, when it
// cannot be read or is not a whole compiled font.
bool readFontFile(const std::string& path, std::vector<std::uint8_t>& bytes, ShapeFont& font,
                  std::string& error);

}  // namespace qvshx

#endif  // QVSHX_FONT_CHECK_H
