// libFuzzer target for qvshx's JSON Lines reader of text entities: any bytes are read as
// JSON Lines; whatever it accepts must be an entity the library's layout takes as it
// stands (finite numbers, positive height and width factor, oblique within 85 degrees,
// line spacing within 0.25..4, a font named), and every error must name its line and stop
// after the stated number.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text_entity.h"

using fuzzsupport::check;

namespace {

bool finite(const QvGePoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  std::vector<qvshx::TextEntity> entities;
  std::vector<std::string> errors;
  const bool ok = qvshx::readTextEntities(content, "/base", entities, errors, 5);
  check(ok == errors.empty());
  check(errors.size() <= 6);
  for (const std::string& e : errors) {
    check(!e.empty() && (std::isdigit(static_cast<unsigned char>(e[0])) != 0 ||
                         e.rfind("too many errors", 0) == 0));
  }
  for (const qvshx::TextEntity& e : entities) {
    check(!e.font.empty() || !e.ideographFont.empty());
    check(std::isfinite(e.style.height) && e.style.height > 0.0);
    check(std::isfinite(e.style.widthFactor) && e.style.widthFactor > 0.0);
    check(std::fabs(e.style.oblique) <= 85.0 * 3.14159265358979323846 / 180.0 * (1.0 + 1e-12));
    check(std::isfinite(e.placement.rotation));
    check(finite(e.placement.firstPoint) && finite(e.placement.secondPoint) &&
          finite(e.paragraph.insertionPoint));
    check(std::isfinite(e.placement.normal.x) && std::isfinite(e.placement.normal.y) &&
          std::isfinite(e.placement.normal.z));
    check(e.paragraph.referenceWidth >= 0.0 && std::isfinite(e.paragraph.referenceWidth));
    check(e.paragraph.lineSpacingFactor >= 0.25 && e.paragraph.lineSpacingFactor <= 4.0);
  }
  return 0;
}
