// Text entities from JSON Lines, read with nlohmann/json. Apart from the rest of qvshx_core
// so that the WebAssembly build, which has no JSON library, does without it.
#include <cmath>
#include <cstddef>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "text_entity.h"

namespace qvshx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One line's object, read field by field; the first problem is kept.
class Fields {
 public:
  // object_ is a reference, so a Fields must not outlive the JSON object it reads.
  Fields(const nlohmann::json& object, std::size_t line) : object_(object), line_(line) {}

  std::string error;

  bool has(const char* name) const { return object_.contains(name); }

  void string(const char* name, std::string& out) {
    if (!has(name) || !error.empty()) {
      return;
    }
    const nlohmann::json& v = object_.at(name);
    if (!v.is_string()) {
      fail(name, "must be a string");
      return;
    }
    out = v.get<std::string>();
  }

  // Only JSON true and false are taken; 0 and 1 fail.
  void boolean(const char* name, bool& out) {
    if (!has(name) || !error.empty()) {
      return;
    }
    const nlohmann::json& v = object_.at(name);
    if (!v.is_boolean()) {
      fail(name, "must be true or false");
      return;
    }
    out = v.get<bool>();
  }

  // A finite number; `positive`: also > 0.
  void number(const char* name, double& out, bool positive = false) {
    if (!has(name) || !error.empty()) {
      return;
    }
    const nlohmann::json& v = object_.at(name);
    if (!v.is_number()) {
      fail(name, "must be a number");
      return;
    }
    const double d = v.get<double>();
    // The !(d > 0.0) form also rejects NaN. Integer JSON values are read as doubles.
    if (!std::isfinite(d) || (positive && !(d > 0.0))) {
      fail(name, positive ? "must be a number greater than 0" : "must be a finite number");
      return;
    }
    out = d;
  }

  // [x, y] or [x, y, z] of finite numbers.
  void triple(const char* name, double& x, double& y, double& z) {
    if (!has(name) || !error.empty()) {
      return;
    }
    const nlohmann::json& v = object_.at(name);
    // With two numbers z stays 0. Nothing is written until every element has passed, so a bad
    // element leaves x, y and z as they were.
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) {
      fail(name, "must be [x, y] or [x, y, z]");
      return;
    }
    double c[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) {
        fail(name, "must hold finite numbers");
        return;
      }
      c[i] = v[i].get<double>();
    }
    x = c[0];
    y = c[1];
    z = c[2];
  }

  void fail(const char* name, const std::string& what) {
    if (error.empty()) {
      // Only the first failure is kept, as "LINE: FIELD: what".
      error = std::to_string(line_) + ": " + name + ": " + what;
    }
  }

 private:
  const nlohmann::json& object_;
  std::size_t line_;
};

// Every field that entityOf reads. A field missing from this list is reported as unknown before
// its reader runs.
const char* const kKnownFields[] = {"type",       "text",         "font",
                                    "bigfont",    "encoding",     "bigfont_encoding",
                                    "height",     "width_factor", "oblique",
                                    "rotation",   "backward",     "upside_down",
                                    "vertical",   "justify",      "first",
                                    "second",     "insert",       "normal",
                                    "width",      "line_spacing", "line_spacing_style",
                                    "dxf_escapes"};

bool known(const std::string& name) {
  for (const char* k : kKnownFields) {
    if (name == k) {
      return true;
    }
  }
  return false;
}

std::string resolved(const std::string& path, const std::string& baseDirectory) {
  // An empty path stays empty so that "no font" survives. A path is absolute only when it starts
  // with '/': "a.shx" with base "dir" or "dir/" gives "dir/a.shx".
  if (path.empty() || path[0] == '/' || baseDirectory.empty()) {
    return path;
  }
  return baseDirectory.back() == '/' ? baseDirectory + path : baseDirectory + "/" + path;
}

// One entity from one line's object; false with the line's first problem in `error`.
bool entityOf(const nlohmann::json& object, std::size_t line, const std::string& baseDirectory,
              TextEntity& e, std::string& error) {
  // An array, a number or a string on a line is refused before any field is looked at.
  if (!object.is_object()) {
    error = std::to_string(line) + ": each line must be one JSON object";
    return false;
  }
  Fields f(object, line);
  // Unknown fields are checked first, so one of them is what gets reported, the first in the
  // object's key order.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!known(it.key())) {
      f.fail(it.key().c_str(), "is not a field of a text entity");
    }
  }
  std::string type = "text";
  f.string("type", type);
  if (f.error.empty() && type != "text" && type != "mtext") {
    f.fail("type", "must be \"text\" or \"mtext\"");
  }
  // The kind is set even after an error, but the entity is then dropped by the caller.
  e.kind = type == "mtext" ? EntityKind::kMText : EntityKind::kText;
  // The text field is required, though an empty string passes.
  if (f.error.empty() && !f.has("text")) {
    f.fail("text", "is missing");
  }
  f.string("text", e.text);
  f.string("font", e.font);
  f.string("bigfont", e.ideographFont);
  // The check uses the paths as given, before resolving, which keeps empty paths empty.
  if (f.error.empty() && e.font.empty() && e.ideographFont.empty()) {
    f.fail("font", "a text entity needs a font or a bigfont");
  }
  e.font = resolved(e.font, baseDirectory);
  e.ideographFont = resolved(e.ideographFont, baseDirectory);
  f.string("encoding", e.encoding);
  f.string("bigfont_encoding", e.ideographEncoding);
  f.number("height", e.style.height, true);
  f.number("width_factor", e.style.widthFactor, true);
  double oblique = 0.0;
  f.number("oblique", oblique);
  // The limit is checked in degrees before the conversion to radians: 85 degrees is about 1.4835
  // radians.
  if (f.error.empty() && std::fabs(oblique) > 85.0) {
    f.fail("oblique", "must be within -85..85 degrees");
  }
  e.style.oblique = oblique * (kPi / 180.0);
  double rotation = 0.0;
  f.number("rotation", rotation);
  // Rotation has no limit and is shared with the paragraph, so it applies to either kind of
  // entity.
  e.placement.rotation = rotation * (kPi / 180.0);
  e.paragraph.rotation = e.placement.rotation;
  f.boolean("backward", e.style.backward);
  f.boolean("upside_down", e.style.upsideDown);
  f.boolean("vertical", e.style.vertical);
  std::string justify;
  f.string("justify", justify);
  if (f.error.empty() && !justify.empty()) {
    // Single-line text takes all fifteen names, multi-line text only the nine attachment names, so
    // "L" fails for mtext.
    const bool ok = e.kind == EntityKind::kText
                        ? parseJustification(justify, e.placement.horizontal, e.placement.vertical)
                        : parseAttachment(justify, e.paragraph.attachment);
    if (!ok) {
      f.fail("justify", e.kind == EntityKind::kText
                            ? "must be one of L C R A M F TL TC TR ML MC MR BL BC BR"
                            : "must be one of TL TC TR ML MC MR BL BC BR");
    }
  }
  QvGePoint& p10 = e.placement.firstPoint;
  QvGePoint& p11 = e.placement.secondPoint;
  f.triple("first", p10.x, p10.y, p10.z);
  f.triple("second", p11.x, p11.y, p11.z);
  if (!f.has("second")) {
    p11 = p10;  // text placed by its second point sits at the first unless told otherwise
  }
  QvGePoint& insert = e.paragraph.insertionPoint;
  f.triple("insert", insert.x, insert.y, insert.z);
  QvGeVector& n = e.placement.normal;
  f.triple("normal", n.x, n.y, n.z);
  // The normal is shared with the paragraph, as the rotation is.
  e.paragraph.normal = n;
  f.number("width", e.paragraph.referenceWidth);
  // The check also runs when width is absent, on the value the paragraph already holds. 0 means no
  // wrapping.
  if (f.error.empty() && e.paragraph.referenceWidth < 0.0) {
    f.fail("width", "must be 0 (no wrapping) or more");
  }
  f.number("line_spacing", e.paragraph.lineSpacingFactor);
  // This range check likewise runs whether or not the field was given.
  if (f.error.empty() &&
      !(e.paragraph.lineSpacingFactor >= 0.25 && e.paragraph.lineSpacingFactor <= 4.0)) {
    f.fail("line_spacing", "must be within 0.25..4");
  }
  std::string spacingStyle;
  f.string("line_spacing_style", spacingStyle);
  if (f.error.empty() && !spacingStyle.empty() &&
      !parseLineSpacingStyle(spacingStyle, e.paragraph.lineSpacingStyle)) {
    f.fail("line_spacing_style", "must be \"at-least\" or \"exact\"");
  }
  f.boolean("dxf_escapes", e.dxfEscapes);
  error = f.error;
  return error.empty();
}

}  // namespace

bool readTextEntities(const std::string& content, const std::string& baseDirectory,
                      std::vector<TextEntity>& entities, std::vector<std::string>& errors,
                      std::size_t maxErrors) {
  // Blank lines are counted too, so the line numbers in errors and in TextEntity::line match the
  // file.
  std::size_t line = 0;
  std::size_t pos = 0;
  // Errors are appended to what the caller already holds, and only the new ones count toward
  // maxErrors and the result.
  const std::size_t before = errors.size();
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) {
      end = content.size();
    }
    ++line;
    const std::string text = content.substr(pos, end - pos);
    // After a last line with no '\n', pos goes past the end and the loop stops.
    pos = end + 1;
    // Lines of only spaces, tabs or '\r' are skipped without a message.
    if (text.find_first_not_of(" \t\r") == std::string::npos) {
      continue;
    }
    // The limit is checked before the next non-blank line, so maxErrors 20 gives up to 21
    // messages, the last being this one.
    if (errors.size() - before >= maxErrors) {
      errors.push_back("too many errors; stopped at line " + std::to_string(line));
      return false;
    }
    // A line that is not JSON is reported with the parser's own words.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (object.is_discarded()) {
      errors.push_back(std::to_string(line) + ": not valid JSON");
      continue;
    }
    TextEntity e;
    e.line = line;
    std::string error;
    // A line with a problem adds its message and no entity, and reading goes on to the next line.
    if (entityOf(object, line, baseDirectory, e, error)) {
      entities.push_back(std::move(e));
    } else {
      errors.push_back(error);
    }
  }
  return errors.size() == before;
}

}  // namespace qvshx
