#include "library_fonts.h"

#include <cstdio>

#include "font_codes.h"
#include "shx_layout.h"

namespace shxweb {

namespace {

constexpr unsigned kFirstIdeographByte = 0xA1;
constexpr unsigned kLastIdeographByte = 0xFE;

constexpr char kScratchDirectory[] = "/tmp";
constexpr char kScratchName[] = "shx-web-font.shx";
constexpr char kScratchPath[] = "/tmp/shx-web-font.shx";

std::vector<std::uint8_t> makeStandIn(qvshx::FontKind kind) {
  qvshx::ShapeFont font;
  font.kind = kind;
  if (kind == qvshx::FontKind::kText) {
    font.shapes.push_back(qvshx::Shape{0, "STAND-IN", {6, 2, 0, 0}});
    font.shapes.push_back(qvshx::Shape{63, "q", {2, 0}});
  } else {
    font.leadRanges.push_back({qvshx::kFirstLeadByte, qvshx::kLastLeadByte});
    font.shapes.push_back(qvshx::Shape{0, "STAND-IN", {16, 0, 0, 0}});
  }
  return qvshx::compileFont(font);
}

}  // namespace

unsigned char* ShapeStroker::shapeOf(qvshx::FontKind kind, std::uint32_t code) const {
  if (kind == qvshx::FontKind::kText) {
    return txtLoaded && code < 256 ? txtShapes + txtIndex[code] : nullptr;
  }
  const std::int32_t cell = ideographCell(code);
  return cell < 0 ? nullptr : hzShapes + cell;
}

bool ShapeStroker::defines(qvshx::FontKind kind, std::uint32_t code) const {
  if (kind == qvshx::FontKind::kBig) {
    return ideographCell(code) >= 0;
  }
  return txtLoaded && code < 256 &&
         (txtIndex[code] != txtDefaultOffset || code == qvshx::kDefaultShapeCode);
}

std::int32_t ShapeStroker::ideographCell(std::uint32_t code) const {
  const std::uint32_t lead = code >> 8;
  const std::uint32_t trail = code & 0xFF;
  if (!hzLoaded || lead < kFirstIdeographByte || lead > kLastIdeographByte ||
      trail < kFirstIdeographByte || trail > kLastIdeographByte) {
    return -1;
  }
  return hzIndex[trail - kFirstIdeographByte][lead - kFirstIdeographByte];
}

bool loadIntoLibrary(QvGeShx& shx, qvshx::FontKind kind, const std::vector<std::uint8_t>& file) {
  std::FILE* out = std::fopen(kScratchPath, "wb");
  if (out == nullptr) {
    return false;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  const bool closed = std::fclose(out) == 0;
  const int loaded = written && closed ? (kind == qvshx::FontKind::kText
                                              ? shx.SetTxtFont(kScratchDirectory, kScratchName)
                                              : shx.SetHzFont(kScratchDirectory, kScratchName))
                                       : 0;
  std::remove(kScratchPath);
  return loaded == 1;
}

const std::vector<std::uint8_t>& standInFont(qvshx::FontKind kind) {
  static const std::vector<std::uint8_t> text = makeStandIn(qvshx::FontKind::kText);
  static const std::vector<std::uint8_t> ideograph = makeStandIn(qvshx::FontKind::kBig);
  return kind == qvshx::FontKind::kText ? text : ideograph;
}

}  // namespace shxweb
