#include "render_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "cli_util.h"
#include "code_strokes.h"
#include "file_io.h"
#include "font_check.h"
#include "font_codes.h"
#include "layout_render.h"
#include "rezarizede/shx.h"
#include "shape_font.h"
#include "shx_layout.h"
#include "stand_in_font.h"
#include "svg.h"
#include "text_encoding.h"
#include "text_input.h"
#include "text_util.h"

namespace qvshx {

namespace {

const char* kindName(FontKind kind) {
  return kind == FontKind::kText ? "a text font" : "an ideograph font";
}

// The library's loader for the kind, given the whole font file in memory.
int loadWithLibrary(QvGeShx& shx, FontKind kind, const std::vector<std::uint8_t>& bytes) {
  return kind == FontKind::kText ? shx.SetTextFontFromBytes(bytes.data(), bytes.size())
                                 : shx.SetIdeographFontFromBytes(bytes.data(), bytes.size());
}

// Loads a font (a file, or standard input for "-") through the library's loader, once it
// passed the check every command makes, so that a missing file, a file that is no font
// or a font of the other kind gets a message of its own; the loader, given the very
// bytes read, has the last word.
bool loadFont(QvGeShx& shx, const std::string& path, FontKind kind, std::string& error) {
  std::vector<std::uint8_t> bytes;
  ShapeFont font;
  if (!readFontFile(path, bytes, font, error)) {
    return false;
  }
  const std::string name = fontName(path);
  if (font.kind != kind) {
    error = name + " is " + kindName(font.kind) + ", not " + kindName(kind) +
            (kind == FontKind::kText ? " (give it with --bigfont)" : "");
    return false;
  }
  if (loadWithLibrary(shx, kind, bytes) == 0) {
    error = "the library's loader refused " + name + " as " + kindName(kind);
    return false;
  }
  return true;
}

// The code members draw only with both fonts loaded: the font the user did not give is
// a stand-in.
bool loadStandIn(QvGeShx& shx, FontKind kind, std::string& error) {
  if (loadWithLibrary(shx, kind, standInFontFile(kind)) == 0) {
    error = "cannot load the stand-in font";
    return false;
  }
  return true;
}

bool readsStandardInput(const TextOptions& o) { return textFromStandardInput(o.text); }

std::vector<std::string> inputsOf(const TextOptions& o) {
  std::vector<std::string> inputs = {o.textFont};
  if (!o.ideographFont.empty()) {
    inputs.push_back(o.ideographFont);
  }
  if (readsStandardInput(o)) {
    inputs.push_back("-");
  }
  return inputs;
}

bool checkOptions(const TextOptions& o, std::string& error) {
  if (!(o.height > 0.0) || !std::isfinite(o.height)) {
    error = "--height must be a positive number";
    return false;
  }
  if (!(o.widthFactor > 0.0) || !std::isfinite(o.widthFactor)) {
    error = "--width-factor must be a positive number";
    return false;
  }
  const EncodingKind text = probeEncoding(o.encoding);
  if (text != EncodingKind::kSingleByte) {
    error = text == EncodingKind::kUnknown
                ? "unknown encoding '" + o.encoding + "'"
                : "--encoding " + o.encoding + " is " + encodingKindName(text) +
                      "; a text font's codes are single bytes (ISO-8859-1, CP1252, KOI8-R, ...)";
    return false;
  }
  if (!o.ideographFont.empty()) {
    const EncodingKind ideograph = probeEncoding(o.ideographEncoding);
    if (ideograph != EncodingKind::kDoubleByte) {
      error = ideograph == EncodingKind::kUnknown
                  ? "unknown encoding '" + o.ideographEncoding + "'"
                  : "--bigfont-encoding " + o.ideographEncoding + " is " +
                        encodingKindName(ideograph) +
                        "; an ideograph font's codes are pairs of bytes 0xA1..0xFE (EUC-JP, "
                        "GB2312, EUC-KR, BIG5)";
      return false;
    }
  }
  return true;
}

// The text layout draws with a text font alone: no stand-in takes the ideograph font's
// place.
bool loadTextFonts(QvGeShx& shx, const TextOptions& o, std::string& error) {
  return loadFont(shx, o.textFont, FontKind::kText, error) &&
         (o.ideographFont.empty() || loadFont(shx, o.ideographFont, FontKind::kIdeograph, error));
}

// Everything render and measure share: the checks, the fonts, and the text as it was
// given and as the codes the layout reads. Characters the fonts cannot draw are reported
// once the text is laid out.
bool prepare(const TextOptions& o, std::FILE* in, QvGeShx& shx, std::string& text,
             CodedText& coded, std::string& error) {
  if (!checkOptions(o, error) || !loadTextFonts(shx, o, error)) {
    return false;
  }
  if (!readText(o.text, in, text, error)) {
    return false;
  }
  FontCoder coder(shx, o.encoding, o.ideographFont.empty() ? std::string() : o.ideographEncoding);
  return coder.codeForLayout(text, o.layout.dxfEscapes, coded, error);
}

// The text of the command line as the layout's job.
TextJob jobOf(const TextOptions& o, const QvGeShx& shx, const std::string& text,
              CodedText& coded) {
  TextJob job;
  job.fonts = &shx;
  job.entity = entityOf(o.layout, o.textFont, o.ideographFont, o.encoding, o.ideographEncoding,
                        o.height, o.widthFactor);
  job.entity.text = text;
  job.codes = std::move(coded.codes);
  job.missing = std::move(coded.missing);
  return job;
}

}  // namespace

bool loadEntityFonts(QvGeShx& shx, const std::string& textFont, const std::string& ideographFont,
                     std::string& error) {
  return (textFont.empty() || loadFont(shx, textFont, FontKind::kText, error)) &&
         (ideographFont.empty() || loadFont(shx, ideographFont, FontKind::kIdeograph, error));
}

int runRender(const TextOptions& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  std::string error;
  QvGeShx shx;
  std::string text;
  CodedText coded;
  if (!checkNotAnInput(o.output, inputsOf(o), error) ||
      !prepare(o, in, shx, text, coded, error)) {
    return fail(err, error);
  }
  RenderSettings settings;
  settings.output = o.output;
  settings.flipY = o.flipY;
  settings.guides = o.layout.guides;
  settings.strict = o.strict;
  settings.comment = "qvshx render: " + baseName(o.textFont) +
                     (o.ideographFont.empty() ? "" : " + " + baseName(o.ideographFont)) +
                     ", height " + floatText(o.height) + ", width factor " +
                     floatText(o.widthFactor) + (o.flipY ? ", flipped y" : "");
  return renderJobs({jobOf(o, shx, text, coded)}, settings, out, err);
}

int runMeasure(const TextOptions& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  std::string error;
  QvGeShx shx;
  std::string text;
  CodedText coded;
  if (!prepare(o, in, shx, text, coded, error)) {
    return fail(err, error);
  }
  return measureJob(jobOf(o, shx, text, coded), o.layout.json, o.flipY, o.strict, out, err);
}

namespace {

std::string hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

}  // namespace

int runSpecimen(const SpecimenOptions& o, std::FILE* out, std::FILE* err) {
  std::string error;
  std::vector<std::uint8_t> bytes;
  ShapeFont font;
  if (!checkNotAnInput(o.output, {o.font}, error) || !readFontFile(o.font, bytes, font, error)) {
    return fail(err, error);
  }
  const std::string name = fontName(o.font);
  if (o.ideograph && font.kind != FontKind::kIdeograph) {
    return fail(err, name + " is a text font, not an ideograph font (leave out --bigfont)");
  }
  const FontKind kind = font.kind;
  const bool ideograph = kind == FontKind::kIdeograph;
  // A font numbered by Unicode is its own encoding: its codes are the code points.
  const bool unicode = font.unicode;
  if (unicode && !o.encoding.empty()) {
    return fail(err, name + " is numbered by Unicode; it takes no --encoding");
  }
  const std::string encoding = !o.encoding.empty()
                                   ? o.encoding
                                   : (ideograph ? kDefaultIdeographEncoding : kDefaultTextEncoding);
  const EncodingKind encodingKind = probeEncoding(encoding);
  if (!unicode &&
      encodingKind != (ideograph ? EncodingKind::kDoubleByte : EncodingKind::kSingleByte)) {
    return fail(err, encodingKind == EncodingKind::kUnknown
                         ? "unknown encoding '" + encoding + "'"
                         : "--encoding " + encoding + " is " + encodingKindName(encodingKind) +
                               ", but " + (ideograph ? "an ideograph" : "a text") +
                               " font's codes are " +
                               (ideograph ? "pairs of bytes 0xA1..0xFE" : "single bytes"));
  }
  // The library loads the very bytes read above.
  QvGeShx shx;
  if (loadWithLibrary(shx, kind, bytes) == 0) {
    return fail(err, "the library's loader refused " + name + " as " + kindName(kind));
  }
  if (!loadStandIn(shx, ideograph ? FontKind::kText : FontKind::kIdeograph, error)) {
    return fail(err, error);
  }

  // Rows: a lead byte of the ideograph font, 94 trail bytes wide; a high nibble of the
  // text font, 16 low nibbles wide. Glyphs at the font's own height: one unit, one shape
  // unit.
  const float height = ideograph ? shx.hzHeight : shx.txtHeight;
  const bool drawable = std::isfinite(height) && height != 0.0f;
  CodeDecoder decoder(encoding);
  std::vector<std::string> columns;
  const unsigned first = ideograph ? kFirstCodeByte : 0;
  const unsigned count = ideograph ? kLastCodeByte - kFirstCodeByte + 1 : 16;
  for (unsigned c = 0; c < count; ++c) {
    columns.push_back(ideograph ? "__" + hex(first + c, 2) : "_" + hex(c, 1));
  }
  std::vector<SpecimenRow> rows;
  std::size_t glyphs = 0;
  std::vector<const Shape*> shapes;
  for (std::size_t i = 1; i < font.shapes.size(); ++i) {
    shapes.push_back(&font.shapes[i]);
  }
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const Shape* a, const Shape* b) { return a->number < b->number; });
  unsigned lastCode = 0x10000;
  for (const Shape* shape : shapes) {
    const unsigned code = shape->number;
    std::string codeBytes;
    unsigned row = 0;
    unsigned column = 0;
    if (ideograph) {
      const unsigned lead = code >> 8;
      const unsigned trail = code & 0xFF;
      if (code > 0xFFFF || lead < kFirstCodeByte || lead > kLastCodeByte ||
          trail < kFirstCodeByte || trail > kLastCodeByte) {
        continue;  // not reachable as an ideograph
      }
      codeBytes = {static_cast<char>(lead), static_cast<char>(trail)};
      row = lead;
      column = trail - kFirstCodeByte;
    } else {
      if (code == 0 || code > (unicode ? kMaxUnicodeShape : 255)) {
        continue;  // not reachable as a text-font code
      }
      codeBytes = {static_cast<char>(code)};
      row = code >> 4;
      column = code & 15;
    }
    if (code == lastCode) {
      continue;  // a code defined twice: the loader keeps the later one, drawn once
    }
    lastCode = code;
    const std::string rowLabel = ideograph ? hex(row, 2) + "__" : hex(row, unicode ? 3 : 1) + "_";
    if (rows.empty() || rows.back().label != rowLabel) {
      rows.push_back(SpecimenRow{rowLabel, {}});
    }
    SpecimenCell cell;
    cell.column = static_cast<int>(column);
    cell.label = hex(code, ideograph || unicode ? 4 : 2);
    std::uint32_t cp = 0;
    if (unicode) {
      cell.label += " " + codePointName(code);
    } else if (decoder.decode(codeBytes, cp)) {
      cell.label += " " + codePointName(cp);
    }
    if (drawable) {
      const std::vector<std::uint32_t> c = {code};
      strokeCodes(shx, c, height, 1.0, false, cell.strokes);
      cell.advance = codesAdvance(shx, c, height, 1.0);
      if (code == 10) {
        // The line feed moves the pen down a line before its shape; the cell shows the
        // shape where it starts.
        for (QvGePoint& p : cell.strokes.points) {
          p.y += static_cast<double>(height) * 5.0 / 3.0;
        }
      }
    }
    rows.back().cells.push_back(std::move(cell));
    ++glyphs;
  }
  const std::string title = baseName(o.font) + ": " +
                            (ideograph ? "ideograph font"
                             : unicode ? "text font numbered by Unicode"
                                       : "text font") +
                            ", " + std::to_string(glyphs) + " glyphs. Code = row + column (hex" +
                            (ideograph ? ", lead byte + trail byte" : "") + ")" +
                            (unicode ? ", the code point." : "; Unicode from " + encoding + ".");
  const std::string svg =
      specimenSvg(title, columns, rows, drawable ? static_cast<double>(std::fabs(height)) : 1.0);
  if (!writeOutput(o.output, svg, error)) {
    return fail(err, error);
  }
  std::fprintf(summaryStream(o.output, out, err), "%s: %zu glyphs\n",
               isStandardStream(o.output) ? "standard output" : o.output.c_str(), glyphs);
  return 0;
}

}  // namespace qvshx
