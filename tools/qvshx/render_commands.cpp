#include "render_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "file_io.h"
#include "rezarizede/shx.h"
#include "shape_font.h"
#include "svg.h"
#include "text_encoding.h"

namespace qvshx {

namespace {

int fail(std::FILE* err, const std::string& message) {
  std::fprintf(err, "qvshx: %s\n", message.c_str());
  return 1;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* kindName(FontKind kind) {
  return kind == FontKind::kText ? "a text font" : "an ideograph font";
}

// Loads a font file through the library's loader. The file is read first so that a
// missing file, or a font of the other kind, gets a message of its own; the loader has
// the last word.
bool loadFont(QvGeShx& shx, const std::string& path, FontKind kind, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readFile(path, bytes, error)) {
    return false;
  }
  ShapeFont font;
  std::string layoutError;
  if (readCompiledFont(bytes, font, layoutError) && font.kind != kind) {
    error = "'" + path + "' is " + kindName(font.kind) + ", not " + kindName(kind) +
            (kind == FontKind::kText ? " (give it with --bigfont)" : "");
    return false;
  }
  const int loaded =
      kind == FontKind::kText ? shx.SetTxtFont("", path.c_str()) : shx.SetHzFont("", path.c_str());
  if (loaded == 0) {
    error = "the library's loader refused '" + path + "' as " + kindName(kind);
    return false;
  }
  return true;
}

// getLineStripe and GetHzWidth draw only with both fonts loaded. When the user gives one,
// the other is an empty stand-in: an ideograph font without characters (two-byte codes
// then draw the text font's default shape twice), or a text font whose only character,
// '?', draws nothing.
bool loadStandIn(QvGeShx& shx, FontKind kind, std::string& error) {
  ShapeFont font;
  font.kind = kind;
  if (kind == FontKind::kText) {
    font.shapes.push_back(Shape{0, "STAND-IN", {6, 2, 0, 0}});
    font.shapes.push_back(Shape{63, "q", {2, 0}});
  } else {
    font.leadRanges.push_back({kFirstLeadByte, kLastLeadByte});
    font.shapes.push_back(Shape{0, "STAND-IN", {16, 0, 0, 0}});
  }
  const char* dir = std::getenv("TMPDIR");
  std::string path =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/qvshx-stand-in-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    error = "cannot create a temporary file: " + std::string(std::strerror(errno));
    return false;
  }
  const std::vector<std::uint8_t> bytes = compileFont(font);
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  const int loaded = written ? (kind == FontKind::kText ? shx.SetTxtFont("", path.c_str())
                                                        : shx.SetHzFont("", path.c_str()))
                             : 0;
  ::unlink(path.c_str());
  if (loaded == 0) {
    error = "cannot load the stand-in font";
    return false;
  }
  return true;
}

bool readAll(std::FILE* in, std::string& text) {
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
    text.append(buf, n);
  }
  return std::ferror(in) == 0;
}

// The text's bytes as the library gets them.
bool prepareText(const TextOptions& o, std::FILE* in, std::string& bytes, std::string& error) {
  std::string text = o.text;
  if (text.empty() || text == "-") {
    text.clear();
    if (!readAll(in, text)) {
      error = "cannot read the text from standard input";
      return false;
    }
    if (!text.empty() && text.back() == '\n') {
      text.pop_back();  // the newline that ends the last line is not a line feed to draw
    }
  }
  if (o.encoding.empty()) {
    bytes = text;
  } else if (!convertFromUtf8(text, o.encoding, bytes, error)) {
    return false;
  }
  if (bytes.find('\0') != std::string::npos) {
    error = "the text holds a NUL byte" +
            (o.encoding.empty() ? std::string() : " in " + o.encoding) + ", which would end it";
    return false;
  }
  return true;
}

bool checkScales(const TextOptions& o, std::string& error) {
  if (!(o.height > 0.0) || !std::isfinite(o.height)) {
    error = "--height must be a positive number";
    return false;
  }
  if (!(o.widthFactor > 0.0) || !std::isfinite(o.widthFactor)) {
    error = "--width-factor must be a positive number";
    return false;
  }
  return true;
}

bool loadTextFonts(QvGeShx& shx, const TextOptions& o, std::string& error) {
  if (!loadFont(shx, o.textFont, FontKind::kText, error)) {
    return false;
  }
  return o.bigFont.empty() ? loadStandIn(shx, FontKind::kBig, error)
                           : loadFont(shx, o.bigFont, FontKind::kBig, error);
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

int runRender(const TextOptions& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  std::string error;
  std::string text;
  QvGeShx shx;
  if (!checkScales(o, error) || !prepareText(o, in, text, error) || !loadTextFonts(shx, o, error)) {
    removeStaleOutput(o.output);
    return fail(err, error);
  }
  Strokes s;
  shx.getLineStripe(text.c_str(), static_cast<float>(o.height), static_cast<float>(o.widthFactor),
                    s.starts, s.points, o.flipY);
  const std::string comment = "qvshx render: " + baseName(o.textFont) +
                              (o.bigFont.empty() ? "" : " + " + baseName(o.bigFont)) + ", height " +
                              num(o.height) + ", width factor " + num(o.widthFactor) +
                              (o.flipY ? ", flipped y" : "") + "; " +
                              std::to_string(s.starts.size()) + " polylines";
  if (!writeFile(o.output, renderSvg(s, o.height, !o.flipY, comment), error)) {
    return fail(err, error);
  }
  std::fprintf(out, "%s: %zu polylines, %zu points\n", o.output.c_str(), s.starts.size(),
               s.points.size());
  return 0;
}

int runMeasure(const TextOptions& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  std::string error;
  std::string text;
  QvGeShx shx;
  if (!checkScales(o, error) || !prepareText(o, in, text, error) || !loadTextFonts(shx, o, error)) {
    return fail(err, error);
  }
  const float h = static_cast<float>(o.height);
  const float w = static_cast<float>(o.widthFactor);
  std::fprintf(out, "GetTxtWidth: %s\n", num(shx.GetTxtWidth(text.c_str(), h, w)).c_str());
  if (!o.bigFont.empty()) {
    std::fprintf(out, "GetHzWidth: %s\n", num(shx.GetHzWidth(text.c_str(), h, w)).c_str());
  }
  Strokes s;
  shx.getLineStripe(text.c_str(), h, w, s.starts, s.points, o.flipY);
  if (s.points.empty()) {
    std::fprintf(out, "strokes: none\n");
    return 0;
  }
  double x0 = s.points[0].x;
  double y0 = s.points[0].y;
  double x1 = x0;
  double y1 = y0;
  for (const QvGePoint& p : s.points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  std::fprintf(out, "strokes: %zu polylines, %zu points, box (%s, %s) to (%s, %s)\n",
               s.starts.size(), s.points.size(), num(x0).c_str(), num(y0).c_str(), num(x1).c_str(),
               num(y1).c_str());
  return 0;
}

int runSpecimen(const SpecimenOptions& o, std::FILE* out, std::FILE* err) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readFile(o.font, bytes, error)) {
    removeStaleOutput(o.output);
    return fail(err, error);
  }
  ShapeFont font;
  if (!readCompiledFont(bytes, font, error)) {
    removeStaleOutput(o.output);
    return fail(err, "'" + o.font + "': " + error);
  }
  if (o.big && font.kind != FontKind::kBig) {
    removeStaleOutput(o.output);
    return fail(err,
                "'" + o.font + "' is a text font, not an ideograph font (leave out --bigfont)");
  }
  const FontKind kind = font.kind;
  QvGeShx shx;
  if (!loadFont(shx, o.font, kind, error) ||
      !loadStandIn(shx, kind == FontKind::kText ? FontKind::kBig : FontKind::kText, error)) {
    removeStaleOutput(o.output);
    return fail(err, error);
  }
  constexpr float kHeight = 10.0f;
  std::vector<SpecimenCell> cells;
  for (std::size_t i = 1; i < font.shapes.size(); ++i) {
    const unsigned code = font.shapes[i].number;
    std::string text;
    char label[16];
    if (kind == FontKind::kText) {
      if (code == 0 || code > 255) {
        continue;  // not reachable through a text byte
      }
      text.push_back(static_cast<char>(code));
      std::snprintf(label, sizeof label, "%02X", code);
    } else {
      const unsigned lead = code >> 8;
      const unsigned trail = code & 0xFF;
      if (lead < kFirstLeadByte || lead > kLastLeadByte || trail < kFirstLeadByte ||
          trail > kLastLeadByte) {
        continue;
      }
      text.push_back(static_cast<char>(lead));
      text.push_back(static_cast<char>(trail));
      std::snprintf(label, sizeof label, "%04X", code);
    }
    SpecimenCell cell;
    cell.label = label;
    shx.getLineStripe(text.c_str(), kHeight, 1.0f, cell.strokes.starts, cell.strokes.points, false);
    cell.advance = kind == FontKind::kText ? shx.GetTxtWidth(text.c_str(), kHeight, 1.0f)
                                           : shx.GetHzWidth(text.c_str(), kHeight, 1.0f);
    cells.push_back(std::move(cell));
  }
  const int columns = o.columns > 0 ? o.columns : (kind == FontKind::kText ? 16 : 32);
  const std::string title = baseName(o.font) + ": " +
                            (kind == FontKind::kText ? "text font" : "ideograph font") + ", " +
                            std::to_string(cells.size()) + " glyphs (codes in hex)";
  if (!writeFile(o.output, specimenSvg(title, cells, columns, kHeight), error)) {
    return fail(err, error);
  }
  std::fprintf(out, "%s: %zu glyphs\n", o.output.c_str(), cells.size());
  return 0;
}

}  // namespace qvshx
