// libFuzzer target for qvshx's LFF importer. The first byte chooses the options (the
// encoding, arcs or lines, the scale); the rest is the LFF text. Whatever the input, the
// import ends quickly; when it succeeds, the shape source it writes compiles without an
// error into a font that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "lff_import.h"
#include "shape_font.h"
#include "shp_source.h"
#include "shx_layout.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  static const char* const kEncodings[] = {"ISO-8859-1", "EUC-JP", "GB2312", "UTF-16"};
  static const double kScales[] = {10.0, 1.0, 14.0, 0.5};
  qvshx::ImportOptions options;
  options.encoding = kEncodings[data[0] & 3];
  options.arcs = (data[0] & 4) != 0 ? qvshx::ArcMode::kLines : qvshx::ArcMode::kBulge;
  options.scale = kScales[(data[0] >> 3) & 3];
  options.sourceName = "fuzz\nname.lff";
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  qvshx::LffFont lff;
  std::vector<qvshx::Diagnostic> diagnostics;
  if (!qvshx::parseLff(text, lff, diagnostics)) {
    return 0;
  }
  qvshx::ImportResult result;
  if (!qvshx::importLff(lff, options, result)) {
    return 0;
  }
  const std::string source =
      qvshx::writeShapeSource(result.font, result.headerComments, result.shapeComments);
  const qvshx::ParsedSource parsed = qvshx::parseShapeSource(source);
  check(!qvshx::hasErrors(parsed.diagnostics));
  const std::vector<std::uint8_t> bytes = qvshx::compileFont(parsed.font);
  check(bytes == qvshx::compileFont(result.font));
  qvshx::ShapeFont font;
  std::string error;
  check(qvshx::readCompiledFont(bytes, font, error));
  return 0;
}
