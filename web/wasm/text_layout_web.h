// The text-layout layer in the web module: a second library object that holds only the
// fonts the caller loaded (the layer draws with a text font alone, an ideograph font
// alone or both, where the stroking members need both and get stand-ins), and the last
// layout of a session, which JavaScript copies out of.
#ifndef REZARIZEDE_WEB_TEXT_LAYOUT_WEB_H
#define REZARIZEDE_WEB_TEXT_LAYOUT_WEB_H

#include <cstdint>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"

namespace shxweb {

struct LayoutSession {
  QvGeShx fonts;
  QvGeTextLayout result;
  std::vector<std::int32_t> ints;
  std::vector<double> doubles;
  std::string text;
};

// Replaces the session's fonts by these files (null: no font of that kind). False, with
// the session unchanged, when the library refuses one of them.
bool reloadLayoutFonts(LayoutSession& s, const std::vector<std::uint8_t>* textFile,
                       const std::vector<std::uint8_t>* ideographFile);

}  // namespace shxweb

#endif  // REZARIZEDE_WEB_TEXT_LAYOUT_WEB_H
