/*
 * Lays text jobs out with the library's text layout and turns each result into an SVG picture, a
 * text report or a JSON object. Each layout hands its polylines to a sink: BoundsSink only grows a
 * box, while SvgSink writes each polyline out at once. renderJobs therefore lays every job out
 * twice: first for the box, the messages and any refusal, then to stream the strokes once the SVG
 * header, which needs the box, has been written. missingItems merges the coder's missing code
 * points with the codes the layout could not draw. guidesOf maps the layout's first-line frame
 * into world x and y through EntityToWorld, and flipY negates y wherever it is applied.
 */
#include "layout_render.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "cli_util.h"
#include "file_io.h"
#include "text_encoding.h"
#include "text_util.h"

namespace qvshx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The entity's coordinate system in world coordinates, by the arbitrary-axis rule of
// drawing files, for the guides (the strokes come in world coordinates from the layout).
class EntityToWorld {
 public:
  // The normal is divided by its largest component before normalizing, so the squares in normalize
  // neither overflow nor underflow; a normal of (0, 0, 1e200) becomes (0, 0, 1) before its length
  // is taken. When both x and y of the normal are under 1/64, the x axis comes from world y × n;
  // otherwise it comes from world z × n. The y axis is n × x, so x, y and n form a right-handed
  // frame.
  explicit EntityToWorld(const QvGeVector& normal) {
    const double big =
        std::fmax(std::fabs(normal.x), std::fmax(std::fabs(normal.y), std::fabs(normal.z)));
    double n[3] = {normal.x / big, normal.y / big, normal.z / big};
    normalize(n);
    double ax[3];
    if (std::fabs(n[0]) < 1.0 / 64.0 && std::fabs(n[1]) < 1.0 / 64.0) {
      cross(kWy, n, ax);
    } else {
      cross(kWz, n, ax);
    }
    normalize(ax);
    double ay[3];
    cross(n, ax, ay);
    normalize(ay);
    for (int i = 0; i < 3; ++i) {
      x_[i] = ax[i];
      y_[i] = ay[i];
      z_[i] = n[i];
    }
  }

  // World x and y of an entity point.
  void apply(double x, double y, double z, double& wx, double& wy) const {
    // Only world x and y are produced, each the entity point's coordinates weighted by the
    // matching component of each axis; the SVG needs no z.
    wx = x * x_[0] + y * y_[0] + z * z_[0];
    wy = x * x_[1] + y * y_[1] + z * z_[1];
  }

 private:
  static constexpr double kWy[3] = {0.0, 1.0, 0.0};
  static constexpr double kWz[3] = {0.0, 0.0, 1.0};

  static void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  }
  static void normalize(double* v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) {
      v[i] /= l;
    }
  }

  double x_[3];
  double y_[3];
  double z_[3];
};

// The extremes of what a layout hands over, nothing kept.
class BoundsSink : public QvGeTextSink {
 public:
  // Under flipY, flip_ is -1, so the box is taken in the same y that SvgSink writes.
  explicit BoundsSink(bool flipY) : flip_(flipY ? -1.0 : 1.0) {}
  SvgBox box;
  void polyline(const QvGePoint* points, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      box.add(points[i].x, flip_ * points[i].y);
    }
  }

 private:
  double flip_;
};

// Each polyline written into the SVG as it comes.
class SvgSink : public QvGeTextSink {
 public:
  SvgSink(OutputStream& out, bool flipY) : out_(out), flip_(flipY ? -1.0 : 1.0) {}
  void polyline(const QvGePoint* points, std::size_t count) override {
    // xy_ is reused from one polyline to the next. It holds x,y pairs, so svgPolyline is given
    // count points, not the vector's doubled size.
    xy_.clear();
    for (std::size_t i = 0; i < count; ++i) {
      xy_.push_back(points[i].x);
      xy_.push_back(flip_ * points[i].y);
    }
    out_.write(svgPolyline(xy_.data(), count));
  }

 private:
  OutputStream& out_;
  double flip_;
  std::vector<double> xy_;
};

// What a note means for the user, as a warning; null for those told otherwise.
const char* noteWarning(unsigned note) {
  // kTextNoteMissingCharacters has no case here and gets null, because describeMissingOf reports
  // missing characters by name instead.
  switch (note) {
    case kTextNoteAlignmentFallback:
      return "aligned or fit text needs two distinct points and some ink; laid out as left text "
             "at the first point";
    case kTextNoteVerticalRefused:
      return "vertical text needs fonts that can be drawn vertically (modes 2); laid out "
             "horizontally";
    case kTextNoteControlDropped:
      return "a caret control other than ^J was dropped";
    case kTextNoteUnicodeEscapeLiteral:
      return "a \\U+XXXX escape was left as it stands";
    case kTextNoteCodeSkipped:
      return "a code of multi-line text that is not drawn was skipped, or a value clamped";
    default:
      return nullptr;
  }
}

// The order must match kNames in noteNames, which indexes both arrays with the same i.
constexpr unsigned kAllNotes[] = {kTextNoteMissingCharacters,    kTextNoteAlignmentFallback,
                                  kTextNoteVerticalRefused,      kTextNoteControlDropped,
                                  kTextNoteUnicodeEscapeLiteral, kTextNoteCodeSkipped};

// Missing characters in order of appearance: code points, or font codes that are none.
struct MissingItem {
  // False when value is a font code with no code point to show.
  bool codePoint;
  std::uint32_t value;
  // Byte offset of the character's first UTF-8 occurrence in the text, or npos for a font code,
  // which sorts it after every code point.
  std::size_t position;
};

std::vector<MissingItem> missingItems(const TextJob& job, const QvGeTextLayout& laidOut) {
  const std::string& text = job.entity.text;
  // In a text font numbered by Unicode, every code is its code point. The same holds for any code
  // below 0x80, which codeForLayout keeps as ASCII.
  const bool unicodeFont = job.fonts != nullptr && job.fonts->txtIndex != nullptr &&
                           job.fonts->textFontMetrics().unicode;
  std::vector<MissingItem> items;
  // Duplicates of the same kind and value are dropped by a linear search, so each entry keeps the
  // position of its first sighting.
  const auto add = [&](bool codePoint, std::uint32_t value) {
    for (const MissingItem& m : items) {
      if (m.codePoint == codePoint && m.value == value) {
        return;
      }
    }
    const std::size_t at = codePoint ? text.find(utf8(value)) : std::string::npos;
    items.push_back(MissingItem{codePoint, value, at});
  };
  for (const std::uint32_t cp : job.missing) {
    add(true, cp);
  }
  for (const std::uint32_t code : laidOut.missing) {
    add(code < 0x80 || unicodeFont, code);
  }
  // stable_sort keeps the order in which equal positions were added, so font codes, all at npos,
  // stay last in their reported order.
  std::stable_sort(items.begin(), items.end(), [](const MissingItem& a, const MissingItem& b) {
    return a.position < b.position;
  });
  return items;
}

std::string hexCode(std::uint32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(code));
  return buf;
}

// ---- JSON ------------------------------------------------------------------------------

std::string jsonNumber(double v) {
  if (!std::isfinite(v)) {
    return "null";
  }
  char buf[32];
  // %.17g gives enough digits to read the same double back. Infinities and NaN were already turned
  // into null, since JSON has no number for them.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string jsonBox(const QvGeTextBox& b) {
  if (b.empty) {
    return "null";
  }
  return "{\"min_x\":" + jsonNumber(b.minX) + ",\"min_y\":" + jsonNumber(b.minY) +
         ",\"max_x\":" + jsonNumber(b.maxX) + ",\"max_y\":" + jsonNumber(b.maxY) + "}";
}

std::string jsonPoint(const QvGePoint& p) {
  return "[" + jsonNumber(p.x) + "," + jsonNumber(p.y) + "," + jsonNumber(p.z) + "]";
}

}  // namespace

bool layOut(const TextJob& job, const QvGeTextOptions& options, QvGeTextLayout& out) {
  const TextEntity& e = job.entity;
  QvGeTextOptions o = options;
  // The escape option is taken from the entity and overrides whatever the caller's options hold.
  o.drawingEscapes = e.dxfEscapes;
  // job.fonts is dereferenced without a check, so it must be set.
  return e.kind == EntityKind::kMText
             ? out.layoutParagraphCodes(*job.fonts, job.codes.data(), job.codes.size(), e.style,
                                        e.paragraph, o)
             : out.layoutCodes(*job.fonts, job.codes.data(), job.codes.size(), e.style, e.placement,
                               o);
}

std::string describeMissingOf(const TextJob& job, const QvGeTextLayout& laidOut) {
  const std::vector<MissingItem> items = missingItems(job, laidOut);
  if (items.empty()) {
    return std::string();
  }
  // Two items read "2 characters have no glyph in the fonts: " followed by both items, with font
  // codes written in hex, as in "font code 0xA1".
  std::string s = std::to_string(items.size()) +
                  (items.size() == 1 ? " character has" : " characters have") +
                  " no glyph in the fonts:";
  for (std::size_t i = 0; i < items.size(); ++i) {
    s += i == 0 ? " " : ", ";
    s += items[i].codePoint ? describeCodePoint(items[i].value)
                            : "font code " + hexCode(items[i].value);
  }
  return s;
}

const char* statusName(QvTextStatus status) {
  switch (status) {
    case QvTextStatus::kOk:
      return "ok";
    case QvTextStatus::kBadHeight:
      return "bad-height";
    case QvTextStatus::kBadWidthFactor:
      return "bad-width-factor";
    case QvTextStatus::kBadOblique:
      return "bad-oblique";
    case QvTextStatus::kBadRotation:
      return "bad-rotation";
    case QvTextStatus::kBadNormal:
      return "bad-normal";
    case QvTextStatus::kBadFirstPoint:
      return "bad-first-point";
    case QvTextStatus::kBadSecondPoint:
      return "bad-second-point";
    case QvTextStatus::kBadParagraph:
      return "bad-paragraph";
    case QvTextStatus::kNoFont:
      return "no-font";
  }
  // Reached only for a value outside the enumerators named above.
  return "unknown";
}

std::vector<std::string> noteNames(unsigned notes) {
  static const char* const kNames[] = {"missing-characters",     "alignment-fallback",
                                       "vertical-refused",       "control-dropped",
                                       "unicode-escape-literal", "code-skipped"};
  std::vector<std::string> names;
  // Each bit set in notes adds the name at the same index in kAllNotes, so the names come out in
  // kAllNotes order, not in bit order.
  for (std::size_t i = 0; i < sizeof kAllNotes / sizeof kAllNotes[0]; ++i) {
    if ((notes & kAllNotes[i]) != 0) {
      names.push_back(kNames[i]);
    }
  }
  return names;
}

std::vector<SvgGuide> guidesOf(const TextJob& job, const QvGeTextLayout& out, bool flipY) {
  const TextEntity& e = job.entity;
  const bool text = e.kind == EntityKind::kText;
  const QvGeVector& normal = text ? e.placement.normal : e.paragraph.normal;
  const EntityToWorld world(normal);
  const double flip = flipY ? -1.0 : 1.0;
  // The first line's frame to world x and y, as the layout places it: about the reference
  // point, mirrored, turned by the rotation used, onto the reference point's place.
  const double mx = text && e.style.backward ? -1.0 : 1.0;
  const double my = text && e.style.upsideDown ? -1.0 : 1.0;
  const double c = std::cos(out.rotation);
  const double s = std::sin(out.rotation);
  const QvGePoint& at = out.referencePoint;
  // Trace: with referenceX 2, a rotation of 90° and the point (5, 0), ox is 3 and oy is 0, so the
  // point lands at the reference point plus (0, 3) before the entity-to-world step.
  const auto frame = [&](double x, double y, std::vector<double>& xy) {
    const double ox = mx * (x - out.referenceX);
    const double oy = my * (y - out.referenceY);
    double wx = 0.0;
    double wy = 0.0;
    world.apply(at.x + (c * ox - s * oy), at.y + (s * ox + c * oy), at.z, wx, wy);
    xy.push_back(wx);
    xy.push_back(flip * wy);
  };
  const auto entityPoint = [&](const QvGePoint& p) {
    double wx = 0.0;
    double wy = 0.0;
    world.apply(p.x, p.y, p.z, wx, wy);
    return std::vector<double>{wx, flip * wy};
  };

  std::vector<SvgGuide> guides;
  const QvGeTextBox& ink = out.inkSheared;
  // The four corners of the sheared ink are taken in the line frame, so under a rotation the box
  // becomes a turned quadrilateral. Empty ink draws no box.
  if (!ink.empty) {
    SvgGuide box{"guide-ink-box", true, false, {}};
    frame(ink.minX, ink.minY, box.xy);
    frame(ink.maxX, ink.minY, box.xy);
    frame(ink.maxX, ink.maxY, box.xy);
    frame(ink.minX, ink.maxY, box.xy);
    guides.push_back(box);
  }
  // The font lines of the first line, as far as the text reaches.
  const double advance = out.lines.empty() ? 0.0 : out.lines.front().advance;
  // The lines run from 0 or the ink's left, whichever is less, to the advance or the ink's right,
  // whichever is more. With no lines and no ink both ends are 0 and no line is drawn.
  const double x0 = std::min(0.0, ink.empty ? 0.0 : ink.minX);
  const double x1 = std::max(advance, ink.empty ? 0.0 : ink.maxX);
  if (x1 > x0) {
    const std::pair<const char*, double> lines[] = {{"guide-baseline", 0.0},
                                                    {"guide-cap-line", out.capLine},
                                                    {"guide-descender-line", out.descenderLine}};
    for (const auto& [kind, y] : lines) {
      SvgGuide line{kind, false, false, {}};
      frame(x0, y, line.xy);
      frame(x1, y, line.xy);
      guides.push_back(line);
    }
  }
  // Where the text starts (the first alignment point as the layout recomputes it), or the
  // insertion point of multi-line text; and the second point where the justification
  // uses it.
  guides.push_back(
      SvgGuide{"guide-first-point", false, true, entityPoint(text ? out.firstPoint : at)});
  // Only left-baseline text ignores the second point; every other justification of single-line
  // text shows it.
  const bool bySecond = text && !(e.placement.horizontal == QvTextHorizontal::kLeft &&
                                  e.placement.vertical == QvTextVertical::kBaseline);
  if (bySecond) {
    // The second point takes the first point's z, so both markers lie in the same plane of the
    // entity.
    const QvGePoint p11(e.placement.secondPoint.x, e.placement.secondPoint.y,
                        e.placement.firstPoint.z);
    guides.push_back(SvgGuide{"guide-second-point", false, true, entityPoint(p11)});
  }
  return guides;
}

int renderJobs(const std::vector<TextJob>& jobs, const RenderSettings& settings,
               const std::vector<std::string>& prefixes, std::FILE* out, std::FILE* err) {
  const auto prefix = [&](std::size_t k) {
    return k < prefixes.size() ? prefixes[k] : std::string();
  };
  // First pass: the picture's box, what is missing, what the layout refuses.
  SvgBox box;
  double height = 0.0;
  std::size_t polylines = 0;
  std::size_t points = 0;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<SvgGuide> guides;
  // First pass: layouts go only to a BoundsSink, and nothing is written yet.
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const TextJob& job = jobs[k];
    BoundsSink bounds(settings.flipY);
    QvGeTextOptions options;
    options.sink = &bounds;
    QvGeTextLayout laidOut;
    if (!layOut(job, options, laidOut)) {
      errors.push_back(prefix(k) + "the text layout refused the text (" +
                       statusName(laidOut.status) + ")");
      // A refused job records an error and skips its remaining checks, but the loop goes on, so
      // every job's problems are reported together.
      continue;
    }
    const std::string missing = describeMissingOf(job, laidOut);
    if (!missing.empty()) {
      if (settings.strict) {
        errors.push_back(prefix(k) + missing);
      } else {
        warnings.push_back(prefix(k) + missing + "; drawn as the default shape");
      }
    }
    for (const unsigned note : kAllNotes) {
      if ((laidOut.notes & note) != 0 && noteWarning(note) != nullptr) {
        warnings.push_back(prefix(k) + noteWarning(note));
      }
    }
    if (!bounds.box.empty) {
      // Each job's box is merged into the picture's box through its two corners.
      box.add(bounds.box.x0, bounds.box.y0);
      box.add(bounds.box.x1, bounds.box.y1);
    }
    if (settings.guides) {
      for (SvgGuide& g : guidesOf(job, laidOut, settings.flipY)) {
        // Guide points also grow the picture's box, so guides that lie beyond the ink are not cut
        // off.
        for (std::size_t i = 0; i + 1 < g.xy.size(); i += 2) {
          box.add(g.xy[i], g.xy[i + 1]);
        }
        guides.push_back(std::move(g));
      }
    }
    // The largest height is passed to the SVG writers and sets the margin checked below.
    height = std::max(height, job.entity.style.height);
    polylines += laidOut.polylineCount;
    points += laidOut.pointCount;
  }
  for (const std::string& w : warnings) {
    std::fprintf(err, "qvshx: warning: %s\n", w.c_str());
  }
  if (!errors.empty()) {
    // Every error but the last is printed here; the last goes through fail, whose result is
    // returned.
    for (std::size_t i = 0; i + 1 < errors.size(); ++i) {
      std::fprintf(err, "qvshx: %s\n", errors[i].c_str());
    }
    return fail(err, errors.back());
  }
  if (!(height > 0.0)) {
    height = 1.0;  // no text at all
  }
  // SVG readers take numbers as single-precision floats: a picture, with its margin of a
  // quarter of the height, that reaches beyond their range would be drawn as infinities or
  // not at all, so it is refused before anything is written.
  const double largest = std::numeric_limits<float>::max();
  const double margin = height * 0.25;
  // Each test is negated as a whole, so a NaN coordinate, which makes every comparison false, also
  // refuses the picture.
  if (!box.empty &&
      !(std::fabs(box.x0) + margin <= largest && std::fabs(box.x1) + margin <= largest &&
        std::fabs(box.y0) + margin <= largest && std::fabs(box.y1) + margin <= largest &&
        (box.x1 - box.x0) + 2.0 * margin <= largest &&
        (box.y1 - box.y0) + 2.0 * margin <= largest)) {
    return fail(err,
                "the picture reaches beyond 3.4e38, the largest number SVG readers take: "
                "make the text smaller");
  }

  // Second pass: the same layouts, written as they come.
  std::string error;
  OutputStream stream;
  if (!stream.open(settings.output, error)) {
    return fail(err, error);
  }
  const bool yUp = !settings.flipY;
  const std::string comment = settings.comment + "; " + std::to_string(polylines) + " polylines";
  stream.write(
      svgStart(box, height, yUp, comment, settings.guides ? svgGuideStyle(height) : std::string()));
  // Without groupPerJob, all strokes share one group sized by the largest height. With it, each
  // job opens its own group sized by its own height.
  if (!settings.groupPerJob) {
    stream.write(svgStrokesStart(height, yUp));
  }
  for (const TextJob& job : jobs) {
    if (settings.groupPerJob) {
      stream.write(svgStrokesStart(job.entity.style.height, yUp, " class=\"text\""));
    }
    SvgSink sink(stream, settings.flipY);
    QvGeTextOptions options;
    options.sink = &sink;
    QvGeTextLayout laidOut;
    // The result is not checked here, because the first pass has already returned on any refusal.
    layOut(job, options, laidOut);
    if (settings.groupPerJob) {
      stream.write(svgStrokesEnd());
    }
  }
  if (!settings.groupPerJob) {
    stream.write(svgStrokesEnd());
  }
  if (settings.guides) {
    stream.write(svgGuides(guides, height, yUp));
  }
  stream.write(svgEnd());
  if (!stream.finish(error)) {
    return fail(err, error);
  }
  // Polyline and point counts come from the first pass.
  std::fprintf(summaryStream(settings.output, out, err), "%s: %zu polylines, %zu points\n",
               isStandardStream(settings.output) ? "standard output" : settings.output.c_str(),
               polylines, points);
  return 0;
}

std::string measuresJson(const TextJob& job, const QvGeTextLayout& m) {
  std::string j = "{\"status\":" + jsonString(statusName(m.status)) + ",\"notes\":[";
  const std::vector<std::string> notes = noteNames(m.notes);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    j += (i > 0 ? "," : "") + jsonString(notes[i]);
  }
  // With no lines, the first line's measures are default-constructed.
  const QvGeTextLineMeasures first = m.lines.empty() ? QvGeTextLineMeasures() : m.lines.front();
  j += "],\"advance\":" + jsonNumber(first.advance) + ",\"span\":" + jsonNumber(first.span);
  j += ",\"height\":" + jsonNumber(m.height) + ",\"width_factor\":" + jsonNumber(m.widthFactor) +
       ",\"rotation\":" + jsonNumber(m.rotation * (180.0 / kPi));
  j += ",\"ink\":" + jsonBox(m.inkSheared) + ",\"ink_unsheared\":" + jsonBox(m.ink);
  j += ",\"font_lines\":{\"baseline\":0,\"cap\":" + jsonNumber(m.capLine) +
       ",\"descender\":" + jsonNumber(m.descenderLine) +
       ",\"line_spacing\":" + jsonNumber(m.lineSpacing) + "}";
  j += ",\"reference\":[" + jsonNumber(m.referenceX) + "," + jsonNumber(m.referenceY) + "]";
  j += ",\"reference_point\":" + jsonPoint(m.referencePoint);
  j += ",\"first_point\":" + jsonPoint(m.firstPoint);
  j += ",\"lines\":[";
  for (std::size_t k = 0; k < m.lines.size(); ++k) {
    const QvGeTextLineMeasures& l = m.lines[k];
    j += std::string(k > 0 ? "," : "") + "{\"advance\":" + jsonNumber(l.advance) +
         ",\"span\":" + jsonNumber(l.span) + ",\"ink\":" + jsonBox(l.inkSheared) + "}";
  }
  j += "],\"polylines\":" + std::to_string(m.polylineCount) +
       ",\"points\":" + std::to_string(m.pointCount) + ",\"missing\":[";
  const std::vector<MissingItem> missing = missingItems(job, m);
  for (std::size_t i = 0; i < missing.size(); ++i) {
    const MissingItem& item = missing[i];
    j += i > 0 ? "," : "";
    // Code points and font codes are written in decimal, unlike the hex font codes in the
    // messages.
    j += item.codePoint ? "{\"code_point\":" + std::to_string(item.value) +
                              ",\"name\":" + jsonString(codePointName(item.value)) + "}"
                        : "{\"font_code\":" + std::to_string(item.value) + "}";
  }
  return j + "]}";
}

int measureJob(const TextJob& job, bool json, bool flipY, bool strict, std::FILE* out,
               std::FILE* err) {
  QvGeTextOptions options;
  // Measures need no points, so none are kept.
  options.keepPoints = false;
  QvGeTextLayout m;
  const bool laidOut = layOut(job, options, m);
  // Missing characters are looked for only when the layout succeeded.
  const std::string missing = laidOut ? describeMissingOf(job, m) : std::string();
  if (!missing.empty()) {
    if (strict) {
      return fail(err, missing);
    }
    std::fprintf(err, "qvshx: warning: %s; drawn as the default shape\n", missing.c_str());
  }
  for (const unsigned note : kAllNotes) {
    if ((m.notes & note) != 0 && noteWarning(note) != nullptr) {
      std::fprintf(err, "qvshx: warning: %s\n", noteWarning(note));
    }
  }
  if (json) {
    // The JSON is printed before the refusal check, so a refused layout still prints its object
    // with its status name.
    std::fprintf(out, "%s\n", measuresJson(job, m).c_str());
  }
  if (!laidOut) {
    return fail(err,
                std::string("the text layout refused the text (") + statusName(m.status) + ")");
  }
  if (json) {
    return 0;
  }
  double width = 0.0;
  // The reported width is the widest line's advance.
  for (const QvGeTextLineMeasures& l : m.lines) {
    width = std::max(width, l.advance);
  }
  std::fprintf(out, "width: %s\n", floatText(width).c_str());
  const QvGeTextBox& b = m.inkSheared;
  if (b.empty) {
    std::fprintf(out, "strokes: none\n");
  } else {
    // In the first line's frame: x along the baseline from where the text starts.
    const double y0 = flipY ? -b.maxY : b.minY;
    const double y1 = flipY ? -b.minY : b.maxY;
    std::fprintf(out, "strokes: %zu polylines, %zu points, box (%s, %s) to (%s, %s)\n",
                 m.polylineCount, m.pointCount, floatText(b.minX).c_str(), floatText(y0).c_str(),
                 floatText(b.maxX).c_str(), floatText(y1).c_str());
  }
  // Cap and descender are positions and flip with y; line spacing is a distance and does not.
  const double f = flipY ? -1.0 : 1.0;
  std::fprintf(out, "font lines: cap %s, descender %s, line spacing %s\n",
               floatText(f * m.capLine).c_str(), floatText(f * m.descenderLine).c_str(),
               floatText(m.lineSpacing).c_str());
  std::fprintf(out, "first point: %s, %s, %s\n", floatText(m.firstPoint.x).c_str(),
               floatText(m.firstPoint.y).c_str(), floatText(m.firstPoint.z).c_str());
  if (m.lines.size() > 1) {
    std::fprintf(out, "lines: %zu\n", m.lines.size());
  }
  return 0;
}

}  // namespace qvshx
