// The compiled font files: what `qvshx compile` writes and `qvshx dump` reads back, in the
// layouts of docs/file-layouts.md.
#ifndef QVSHX_SHX_LAYOUT_H
#define QVSHX_SHX_LAYOUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "shape_font.h"

namespace qvshx {

// The compiled file in the layout the library's loaders read.
std::vector<std::uint8_t> compileFont(const ShapeFont& font);

// Reads a compiled font in either layout. On failure returns false with a one-line reason.
bool readCompiledFont(const std::vector<std::uint8_t>& file, ShapeFont& font, std::string& error);

}  // namespace qvshx

#endif  // QVSHX_SHX_LAYOUT_H
