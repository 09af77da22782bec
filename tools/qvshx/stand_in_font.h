// The stand-in fonts: what takes the place of a font the user did not give, since the
// library draws only with both fonts loaded. qvshx render and the web module load the
// same files.
#ifndef QVSHX_STAND_IN_FONT_H
#define QVSHX_STAND_IN_FONT_H

#include <cstdint>
#include <vector>

#include "shape_font.h"

namespace qvshx {

// The compiled stand-in of `kind`: a text font whose only character, '?', draws nothing
// (so every code the font lacks draws nothing and advances 0), or an ideograph font
// without characters.
std::vector<std::uint8_t> standInFontFile(FontKind kind);

}  // namespace qvshx

#endif  // QVSHX_STAND_IN_FONT_H
