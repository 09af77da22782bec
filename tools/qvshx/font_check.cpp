/*
 * Reads a font file whole and checks that it parses as a compiled shape font, putting the file's
 * name, as messages show it, before any parse reason.
 */
#include "font_check.h"

#include "file_io.h"
#include "shx_layout.h"

namespace qvshx {

std::string fontName(const std::string& path) {
  return isStandardStream(path) ? "standard input" : "'" + path + "'";
}

bool readFontFile(const std::string& path, std::vector<std::uint8_t>& bytes, ShapeFont& font,
                  std::string& error) {
  if (!readInput(path, bytes, error)) {
    return false;
  }
  std::string reason;
  if (!readCompiledFont(bytes, font, reason)) {
    error = fontName(path) + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace qvshx
