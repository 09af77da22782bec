// The little JSON the module hands to JavaScript where a result has more structure than a
// typed array: diagnostics and glyph traces.
#ifndef REZARIZEDE_WEB_JSON_TEXT_H
#define REZARIZEDE_WEB_JSON_TEXT_H

#include <cstdio>
#include <string>

namespace shxweb {

// A JSON string. Bytes outside printable ASCII are written as \u00XX: names and messages
// come from font files and are bytes, not UTF-8.
inline void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(b));
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

// A number that reads back as the same double.
inline void appendJsonNumber(std::string& out, double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  out += buf;
}

}  // namespace shxweb

#endif  // REZARIZEDE_WEB_JSON_TEXT_H
