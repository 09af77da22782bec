// Test access to QvGeShx: its protected members, fonts loaded from fixture bytes, and
// a one-call stroke of a single shape.
#ifndef REZARIZEDE_TESTS_TEXT_SHX_PROBE_H
#define REZARIZEDE_TESTS_TEXT_SHX_PROBE_H

#include <stdexcept>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "support/shx_fixture.h"

namespace testsupport {

class ShxProbe : public QvGeShx {
 public:
  using QvGeShx::getCharacterLineStripe;
  using QvGeShx::GetWidth;
  using QvGeShx::GetXY;

  unsigned char* txtShape(int code) const { return txtShapes + txtIndex[code]; }
  // Null when the ideograph font does not define the pair.
  unsigned char* hzShape(int lead, int trail) const {
    const int offset = hzIndex[trail - 0xA1][lead - 0xA1];
    return offset < 0 ? nullptr : hzShapes + offset;
  }
};

struct StrokeResult {
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  float x = 0.0f;  // pen position after the shape
  float y = 0.0f;
};

// An ideograph font with one character (lead 0xB0, trail 0xA1) drawing a unit step up.
inline Bytes smallIdeographFont() {
  return ideographFont(16, {{0xB0, 0xA1, "c1", {1, 0x14, 2, 0}}});
}

// A probe with the given fonts loaded (throws when a load fails).
class LoadedFonts {
 public:
  explicit LoadedFonts(const Bytes& text, const Bytes& ideograph = smallIdeographFont()) {
    if (shx_.SetTextFontFromBytes(text.data(), text.size()) != 1 ||
        shx_.SetIdeographFontFromBytes(ideograph.data(), ideograph.size()) != 1) {
      throw std::runtime_error("fixture fonts did not load");
    }
  }

  ShxProbe& shx() { return shx_; }

  // Strokes the text font's shape for code from (0, 0) with the given scales.
  StrokeResult strokeText(int code, float xScale = 1.0f, float yScale = 1.0f) {
    return stroke(shx_.txtShape(code), xScale, yScale);
  }

  StrokeResult stroke(unsigned char* shape, float xScale = 1.0f, float yScale = 1.0f) {
    StrokeResult r;
    shx_.getCharacterLineStripe(shape, r.x, r.y, xScale, yScale, r.starts, r.points);
    return r;
  }

  StrokeResult line(const std::string& text, float height = 1.0f, float widthFactor = 1.0f,
                    bool flipY = false) {
    StrokeResult r;
    shx_.getLineStripe(text.c_str(), height, widthFactor, r.starts, r.points, flipY);
    return r;
  }

 private:
  ShxProbe shx_;
};

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_TEXT_SHX_PROBE_H
