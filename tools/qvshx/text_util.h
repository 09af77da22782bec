// Small string helpers shared by the source readers and writers of qvshx.
#ifndef REZARIZEDE_TOOLS_QVSHX_TEXT_UTIL_H
#define REZARIZEDE_TOOLS_QVSHX_TEXT_UTIL_H

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace qvshx {

// s without leading and trailing white space.
inline std::string trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])) != 0) {
    ++b;
  }
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])) != 0) {
    --e;
  }
  return s.substr(b, e - b);
}

// The lines of `text` without their '\n' (a '\r' before it stays). A '\n' at the very end
// closes the last line rather than opening an empty one.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The parts of s between the separators, each trimmed; empty parts are kept, so "a,,b,"
// gives four.
inline std::vector<std::string> splitTrimmed(const std::string& s, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sep = s.find(separator, start);
    parts.push_back(
        trim(s.substr(start, sep == std::string::npos ? std::string::npos : sep - start)));
    if (sep == std::string::npos) {
      return parts;
    }
    start = sep + 1;
  }
}

// Nine significant digits: every float reads back from them exactly, so points that come
// from float positions are written without loss.
inline std::string floatText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Six significant digits (printf's %g): numbers in messages, and sizes where a short text
// matters more than the last digits.
inline std::string shortNumberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace qvshx

#endif  // REZARIZEDE_TOOLS_QVSHX_TEXT_UTIL_H
