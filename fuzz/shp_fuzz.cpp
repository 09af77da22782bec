// libFuzzer target for qvshx's shape source compiler: any text is read as shape source;
// whenever it compiles, the compiled font read back and dumped as source must compile
// to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "shape_font.h"
#include "shp_source.h"
#include "shx_layout.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qvshx::ParsedSource parsed = qvshx::parseShapeSource(text);
  if (qvshx::hasErrors(parsed.diagnostics)) {
    return 0;
  }
  const std::vector<std::uint8_t> bytes = qvshx::compileFont(parsed.font);
  qvshx::ShapeFont font;
  std::string error;
  check(qvshx::readCompiledFont(bytes, font, error));
  std::vector<qvshx::Diagnostic> warnings;
  const std::string source = qvshx::writeShapeSource(font, {"dump"}, {}, &warnings);
  check(warnings.empty());
  const qvshx::ParsedSource again = qvshx::parseShapeSource(source);
  check(!qvshx::hasErrors(again.diagnostics));
  check(qvshx::compileFont(again.font) == bytes);
  return 0;
}
