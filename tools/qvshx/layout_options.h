// The style and placement fields of `qvshx render` and `qvshx measure`, as the command
// line gives them, and the text entity they make.
#ifndef QVSHX_LAYOUT_OPTIONS_H
#define QVSHX_LAYOUT_OPTIONS_H

#include <string>

#include "rezarizede/point.h"
#include "text_entity.h"

namespace qvshx {

// The fields beyond the fonts, the height and the width factor; angles in degrees.
struct LayoutFields {
  double oblique = 0.0;   // --oblique
  double rotation = 0.0;  // --rotation
  bool backward = false;
  bool upsideDown = false;
  bool vertical = false;
  std::string justify;  // --justify: L C R A M F TL TC TR ML MC MR BL BC BR; empty: L
  std::string first;    // --first X,Y[,Z]; empty: the origin
  std::string second;   // --second X,Y[,Z]; empty: the first point
  std::string normal;   // --normal X,Y,Z; empty: +z
  // Multi-line text (an MTEXT entity): --mtext, or any of the fields below it.
  bool multiLine = false;
  double width = 0.0;             // --width, the reference width; 0: no wrapping
  std::string attachment;         // --attachment TL .. BR; empty: TL
  double lineSpacing = 1.0;       // --line-spacing, the factor
  std::string lineSpacingStyle;   // --line-spacing-style at-least | exact; empty: at-least
  bool dxfEscapes = false;        // --dxf-escapes
  bool guides = false;            // render --guides
  bool json = false;              // measure --json
  std::string entities;           // render --entities FILE
};

// Checks of single values, for the command line's validators: "" when the value is
// good, else what is wrong with it (without the option's name).
std::string checkJustification(const std::string& value);
std::string checkAttachment(const std::string& value);
std::string checkLineSpacingStyle(const std::string& value);
// "X,Y" or "X,Y,Z" of finite numbers; `nonZero`: not all 0 (a direction).
std::string checkPointText(const std::string& value, bool nonZero);
// A finite number within [low, high].
std::string checkNumberText(const std::string& value, double low, double high);

// "X,Y[,Z]" as a point; false when it is not one.
bool parsePointText(const std::string& value, double& x, double& y, double& z);

// The entity the fields describe (checked by the validators above): fonts and encodings
// as given, the height and width factor, the style and placement (angles in radians, as
// the library takes them, converted as the JSON Lines reader converts them), single- or
// multi-line. The text itself is left to the caller.
TextEntity entityOf(const LayoutFields& fields, const std::string& textFont,
                    const std::string& ideographFont, const std::string& encoding,
                    const std::string& ideographEncoding, double height, double widthFactor);

}  // namespace qvshx

#endif  // QVSHX_LAYOUT_OPTIONS_H
