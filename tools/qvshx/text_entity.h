// Text entities as drawings hold them, for qvshx: a single-line TEXT or a multi-line MTEXT
// with its style, placement and fonts, read from the command line or from JSON Lines.
#ifndef QVSHX_TEXT_ENTITY_H
#define QVSHX_TEXT_ENTITY_H

#include <cstddef>
#include <string>
#include <vector>

#include "rezarizede/text_layout.h"

namespace qvshx {

enum class EntityKind { kText, kMText };

struct TextEntity {
  EntityKind kind = EntityKind::kText;
  std::string text;  // UTF-8
  std::string font;  // text font file; empty: none (a stand-in)
  std::string ideographFont;
  std::string encoding;           // of the text font's codes; empty: the default
  std::string ideographEncoding;  // of the ideograph font's codes; empty: the default
  QvGeTextStyle style;            // angles in radians, as the library takes them
  QvGeTextPlacement placement;
  QvGeParagraphPlacement paragraph;
  bool dxfEscapes = false;  // \U+XXXX, \M+nXXXX and caret controls
  std::size_t line = 0;     // the line of JSON Lines it was read from; 0: not from a file
};

// The short justification names of drawing programs: L C R A M F (on the baseline: left,
// center, right, aligned, middle, fit) and TL TC TR ML MC MR BL BC BR (top, middle,
// bottom row). Case does not matter. False for any other name.
bool parseJustification(const std::string& name, QvTextHorizontal& h, QvTextVertical& v);
// TL TC TR ML MC MR BL BC BR, as multi-line text's attachment point.
bool parseAttachment(const std::string& name, QvTextAttachment& a);
// "at-least" or "exact".
bool parseLineSpacingStyle(const std::string& name, QvTextLineSpacing& s);

// Reads JSON Lines: one object per non-blank line, the fields of a text entity:
//   type "text" | "mtext"; text; font, bigfont (paths relative to baseDirectory unless
//   absolute); encoding, bigfont_encoding; height, width_factor, oblique and rotation (in
//   degrees); backward, upside_down, vertical; justify (text: the short names above;
//   mtext: an attachment name); first, second (default: the first), insert, normal
//   ([x, y] or [x, y, z]);
//   width (mtext reference width), line_spacing (factor), line_spacing_style;
//   dxf_escapes.
// Unknown fields are errors, as are values of the wrong type or outside what the library
// takes. Each error is "LINE: FIELD: what is wrong" (or "LINE: what is wrong"); reading
// stops after maxErrors of them. True when there were none.
bool readTextEntities(const std::string& content, const std::string& baseDirectory,
                      std::vector<TextEntity>& entities, std::vector<std::string>& errors,
                      std::size_t maxErrors = 20);

}  // namespace qvshx

#endif  // QVSHX_TEXT_ENTITY_H
