// Coded text (font_codes.h) drawn and measured from the pen start (0, 0) on its baseline,
// for render, measure and specimen.
#ifndef QVSHX_CODE_STROKES_H
#define QVSHX_CODE_STROKES_H

#include <cstdint>
#include <vector>

#include "rezarizede/shx.h"
#include "svg.h"

namespace qvshx {

// Appends the strokes of `codes` as QvGeShx::getCodeLineStripe draws them. A text font
// numbered by Unicode is drawn through the text layout instead, the part of the library
// that reaches its shapes above 255 (a line feed starts the next line 5/3 of the height
// lower, as in getCodeLineStripe, unless the font's own line feed says otherwise); a '%'
// stays a percent sign there too.
void strokeCodes(const QvGeShx& shx, const std::vector<std::uint32_t>& codes, double height,
                 double widthFactor, bool flipY, Strokes& out);

// The advance of `codes`, every line's added up, as QvGeShx::GetCodeWidth gives it; for a
// text font numbered by Unicode from the text layout.
double codesAdvance(const QvGeShx& shx, const std::vector<std::uint32_t>& codes, double height,
                    double widthFactor);

}  // namespace qvshx

#endif  // QVSHX_CODE_STROKES_H
