// The qvshx subcommands that load fonts through the library: render, measure, specimen.
#ifndef QVSHX_RENDER_COMMANDS_H
#define QVSHX_RENDER_COMMANDS_H

#include <cstdio>
#include <string>

#include "layout_options.h"
#include "rezarizede/shx.h"

namespace qvshx {

// Encodings the text is converted into when the user names none: Latin text fonts (as
// imported from LFF with ISO-8859-1) and Japanese ideograph fonts (EUC-JP).
constexpr const char* kDefaultTextEncoding = "ISO-8859-1";
constexpr const char* kDefaultIdeographEncoding = "EUC-JP";

struct TextOptions {
  std::string textFont;       // --font, loaded with SetTextFontFromBytes
  std::string ideographFont;  // --bigfont, loaded with SetIdeographFontFromBytes; empty: none
  double height = 10.0;
  double widthFactor = 1.0;
  std::string encoding = kDefaultTextEncoding;                // the text font's codes
  std::string ideographEncoding = kDefaultIdeographEncoding;  // the ideograph font's codes
  bool strict = false;  // characters the fonts cannot draw are an error, not a warning
  bool flipY = false;
  std::string text = "-";  // UTF-8; "-" (also when none is given): standard input
  std::string output;
  LayoutFields layout;  // style and placement beyond the height and width factor
};

// The text laid out by the library's text layout, drawn as an SVG of its stroke polylines.
int runRender(const TextOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);
// The text laid out as render does: its advance, ink box, font lines, points and counts.
int runMeasure(const TextOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

// Loads the fonts of a text entity, each checked as render checks --font and --bigfont;
// an empty path loads nothing for that font (the library lays out text with either font
// alone). False with a one-line reason.
bool loadEntityFonts(QvGeShx& shx, const std::string& textFont, const std::string& ideographFont,
                     std::string& error);

struct SpecimenOptions {
  std::string font;        // "-": standard input
  bool ideograph = false;  // the font is an ideograph font (else the file's layout decides)
  std::string encoding;    // the font's codes, for the Unicode labels; empty: the default
  std::string output;
};

// Every glyph the font defines, in a code chart.
int runSpecimen(const SpecimenOptions& options, std::FILE* out, std::FILE* err);

}  // namespace qvshx

#endif  // QVSHX_RENDER_COMMANDS_H
