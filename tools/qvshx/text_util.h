// Small string helpers shared by the source readers of qvshx.
#ifndef REZARIZEDE_TOOLS_QVSHX_TEXT_UTIL_H
#define REZARIZEDE_TOOLS_QVSHX_TEXT_UTIL_H

#include <cctype>
#include <cstddef>
#include <string>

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

}  // namespace qvshx

#endif  // REZARIZEDE_TOOLS_QVSHX_TEXT_UTIL_H
