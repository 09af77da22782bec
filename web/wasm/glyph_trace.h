// The command view of one glyph: its shape bytes split into commands by qvshx's decoder,
// and for each command what the library has drawn once it has carried out that command.
#ifndef REZARIZEDE_WEB_GLYPH_TRACE_H
#define REZARIZEDE_WEB_GLYPH_TRACE_H

#include <cstdint>
#include <string>

#include "library_fonts.h"
#include "qvshx/shape_font.h"

namespace shxweb {

// The trace of shape `code` of `model`, a font that `loaded` holds as its text font or
// ideograph font (model.kind says which), as JSON:
//   {"code", "name", "bytes": [shape bytes],
//    "commands": [{"first", "end" (byte range), "op", "params", "guarded",
//                  "source" (the command as qvshx dump writes it),
//                  "points", "polylines" (how many of the glyph's points and polylines
//                  exist after the command), "x", "y" (the pen after it)}],
//    "issues": [{"at" (byte index), "message"}],
//    "starts", "points" (x, y pairs), "x", "y": the glyph as the library draws it}
// in shape units, y up, from a pen at (0, 0). The library carries the shape out past any
// issue; the commands stop at the first one, and where the trace font below has no more
// room. Empty when the font has no shape `code`.
//
// The library draws a shape in one call, so the state after command k is found by
// stroking a copy of the shape that ends right after command k: the pen and the points
// then come from the library's own interpreter, and those of each copy are a prefix of
// the next. All the copies go into one trace font, loaded once from memory, each copy a
// shape of its own: the cells of an ideograph font for a shape without subshapes, the
// codes a copy of the text font leaves free for one that draws subshapes (see
// glyph_trace.cpp).
std::string traceGlyph(const ShapeStroker& loaded, const qvshx::ShapeFont& model,
                       std::uint32_t code);

}  // namespace shxweb

#endif  // REZARIZEDE_WEB_GLYPH_TRACE_H
