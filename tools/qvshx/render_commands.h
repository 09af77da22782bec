// The qvshx subcommands that load fonts through the library: render, measure, specimen.
#ifndef QVSHX_RENDER_COMMANDS_H
#define QVSHX_RENDER_COMMANDS_H

#include <cstdio>
#include <string>

namespace qvshx {

struct TextOptions {
  std::string textFont;  // --font, loaded with SetTxtFont
  std::string bigFont;   // --bigfont, loaded with SetHzFont; empty: none
  double height = 10.0;
  double widthFactor = 1.0;
  std::string encoding;  // UTF-8 text is converted into it; empty: bytes as given
  bool flipY = false;
  std::string text;  // "-" or empty: standard input
  std::string output;
};

// The getLineStripe polylines of the text as an SVG.
int runRender(const TextOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);
// GetTxtWidth, and GetHzWidth when an ideograph font is given, of the text.
int runMeasure(const TextOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

struct SpecimenOptions {
  std::string font;
  bool big = false;  // the font is an ideograph font (else the file's layout decides)
  std::string output;
  int columns = 0;  // 0: 16 for a text font, 32 for an ideograph font
};

// Every glyph the font defines, in a labelled grid.
int runSpecimen(const SpecimenOptions& options, std::FILE* out, std::FILE* err);

}  // namespace qvshx

#endif  // QVSHX_RENDER_COMMANDS_H
