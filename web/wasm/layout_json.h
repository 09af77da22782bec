// A text layout's measures and a font's metrics as JSON, written alike by the web module
// and by the native reference its tests compare with. Numbers are written so that they
// read back as the same double; a value that is not finite is null.
#ifndef REZARIZEDE_WEB_LAYOUT_JSON_H
#define REZARIZEDE_WEB_LAYOUT_JSON_H

#include <cmath>
#include <cstddef>
#include <string>

#include "json_text.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"

namespace shxweb {

// Writes "key":value. JSON has no NaN or infinity, so a value that is not finite is written as
// null; e.g. an infinite height gives "height":null. A finite value goes through appendJsonNumber.
inline void jsonNumber(std::string& out, const char* key, double v) {
  out += '"';
  out += key;
  out += "\":";
  if (std::isfinite(v)) {
    appendJsonNumber(out, v);
  } else {
    out += "null";
  }
}

// The four bounds are written whatever "empty" says, so a reader should test "empty" before
// trusting them.
inline void jsonBox(std::string& out, const char* key, const QvGeTextBox& b) {
  out += '"';
  out += key;
  out += "\":{\"empty\":";
  out += b.empty ? "true," : "false,";
  jsonNumber(out, "minX", b.minX);
  out += ',';
  jsonNumber(out, "minY", b.minY);
  out += ',';
  jsonNumber(out, "maxX", b.maxX);
  out += ',';
  jsonNumber(out, "maxY", b.maxY);
  out += '}';
}

// z is written too, and can be null like x and y.
inline void jsonPoint(std::string& out, const char* key, const QvGePoint& p) {
  out += '"';
  out += key;
  out += "\":{";
  jsonNumber(out, "x", p.x);
  out += ',';
  jsonNumber(out, "y", p.y);
  out += ',';
  jsonNumber(out, "z", p.z);
  out += '}';
}

// Replaces the whole of `out` rather than appending to it. `ok` comes from the caller, separate
// from r.status, which is written as its integer value.
inline void writeLayoutJson(const QvGeTextLayout& r, bool ok, std::string& out) {
  out = "{\"ok\":";
  out += ok ? "true" : "false";
  out += ",\"status\":" + std::to_string(static_cast<int>(r.status));
  out += ",\"notes\":" + std::to_string(r.notes);
  out += ",\"missing\":[";
  for (std::size_t i = 0; i < r.missing.size(); ++i) {
    out += (i > 0 ? "," : "") + std::to_string(r.missing[i]);
  }
  // Counts and indices are integers, written with std::to_string, so they are never null.
  out += "],\"decorationStart\":" + std::to_string(r.decorationStart);
  out += ",\"pointCount\":" + std::to_string(r.pointCount);
  out += ",\"polylineCount\":" + std::to_string(r.polylineCount) + ',';
  jsonNumber(out, "height", r.height);
  out += ',';
  jsonNumber(out, "widthFactor", r.widthFactor);
  out += ',';
  jsonNumber(out, "rotation", r.rotation);
  out += ',';
  jsonNumber(out, "capLine", r.capLine);
  out += ',';
  jsonNumber(out, "descenderLine", r.descenderLine);
  out += ',';
  jsonNumber(out, "lineSpacing", r.lineSpacing);
  out += ",\"lines\":[";
  // One object per line of the layout, in the order r.lines holds them, each with its own plain
  // and sheared ink box.
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    const QvGeTextLineMeasures& l = r.lines[i];
    out += i > 0 ? ",{" : "{";
    jsonNumber(out, "advance", l.advance);
    out += ',';
    jsonNumber(out, "span", l.span);
    out += ',';
    jsonBox(out, "ink", l.ink);
    out += ',';
    jsonBox(out, "inkSheared", l.inkSheared);
    out += '}';
  }
  out += "],";
  jsonBox(out, "ink", r.ink);
  out += ',';
  jsonBox(out, "inkSheared", r.inkSheared);
  out += ',';
  jsonNumber(out, "referenceX", r.referenceX);
  out += ',';
  jsonNumber(out, "referenceY", r.referenceY);
  out += ',';
  jsonPoint(out, "firstPoint", r.firstPoint);
  out += ',';
  jsonPoint(out, "referencePoint", r.referencePoint);
  out += '}';
}

// Also replaces `out`. Only lineFeed can come out as null; the other numbers are written as
// integers.
inline void writeFontMetricsJson(const QvGeShx::FontMetrics& m, std::string& out) {
  out = "{\"loaded\":";
  out += m.loaded ? "true" : "false";
  out += ",\"above\":" + std::to_string(m.above);
  out += ",\"below\":" + std::to_string(m.below);
  out += ",\"modes\":" + std::to_string(m.modes);
  out += ",\"unicode\":";
  out += m.unicode ? "true," : "false,";
  jsonNumber(out, "lineFeed", m.lineFeed);
  out += '}';
}

}  // namespace shxweb

#endif  // REZARIZEDE_WEB_LAYOUT_JSON_H
