// libFuzzer target for qvshx dump: any bytes are read as a compiled font. When they are
// one, the dump is checked against its own claim (no warning: it compiles back to the
// same bytes), and a font qvshx compiles from the dump must dump back without a warning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "fuzz_check.h"
#include "shape_font.h"
#include "shp_source.h"
#include "shx_layout.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::string source;
  std::vector<qvshx::Diagnostic> warnings;
  std::string error;
  if (!qvshx::dumpFont(bytes, "fuzz\nname.shx", source, warnings, error)) {
    return 0;
  }
  const qvshx::ParsedSource parsed = qvshx::parseShapeSource(source);
  if (warnings.empty()) {
    check(!qvshx::hasErrors(parsed.diagnostics));
    check(qvshx::compileFont(parsed.font) == bytes);
  }
  if (qvshx::hasErrors(parsed.diagnostics)) {
    return 0;
  }
  // A file qvshx wrote is in its own layout: its dump is exact.
  const std::vector<std::uint8_t> written = qvshx::compileFont(parsed.font);
  std::string again;
  std::vector<qvshx::Diagnostic> againWarnings;
  check(qvshx::dumpFont(written, "again", again, againWarnings, error));
  check(againWarnings.empty());
  return 0;
}
