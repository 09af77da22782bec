// Writes the seed corpus of the SHX fuzz target: small valid fonts built from readable
// shape lists, each with a text that uses them. Usage: shx_fuzz_seeds <directory>.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/shx_fixture.h"

using testsupport::Bytes;

namespace {

// The fuzz input layout: two uint16 lengths, the text font, the ideograph font, the text.
Bytes seed(const Bytes& textFont, const Bytes& ideographFont, const std::string& text) {
  Bytes b(4, 0);
  testsupport::putLe16(b, 0, static_cast<int>(textFont.size()));
  testsupport::putLe16(b, 2, static_cast<int>(ideographFont.size()));
  b.insert(b.end(), textFont.begin(), textFont.end());
  b.insert(b.end(), ideographFont.begin(), ideographFont.end());
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

// The demo font of the format description: a line feed and one letter.
Bytes demoText() {
  return testsupport::textFont(
      6, {{10, "lf", {2, 8, 0, 0xF8, 0}}, {'A', "uca", {1, 0x30, 0x23, 0x49, 2, 0x60, 0}}}, "DEMO");
}

// One shape per command family.
Bytes commandsText() {
  return testsupport::textFont(
      8, {{'?', "q", {1, 0x20, 2, 0x10, 0}},
          {'a', "arc10", {1, 10, 3, 0xBD, 10, 1, 0x40, 2, 0x60, 0}},
          {'b', "arc11", {1, 11, 0x38, 0x1C, 0, 3, 0x12, 11, 0x40, 0x40, 0, 2, 0xBE, 2, 0}},
          {'c', "bulge", {1, 12, 4, 0, 0x7F, 12, 0, 4, 0xC0, 13, 3, 0, 0x7F, 0, 3, 0, 0, 0, 0}},
          {'d', "stack", {5, 1, 0x44, 6, 5, 0x40, 6, 2, 0x60, 0}},
          {'e', "scale", {3, 2, 1, 0x40, 4, 2, 0x14, 2, 8, 6, 0xFE, 0}},
          {'f', "sub", {1, 7, 'a', 7, 'd', 2, 0x20, 0}},
          {'g', "vertical", {14, 8, 0xFE, 0xFA, 1, 9, 2, 3, 0xFE, 1, 0, 0, 14, 9, 1, 1, 0, 0, 0}},
          {'h', "self", {1, 0x10, 7, 'h', 0}},
          {256, "deg", {1, 0x14, 0}}});
}

Bytes smallIdeographs() {
  return testsupport::ideographFont(
      16, {{0xB0, 0xA1, "c1", {1, 0xF0, 0xF4, 2, 0x10, 0}},
           {0xB1, 0xA1, "c2", {1, 7, 0xB0, 0xA1, 0x8C, 0}},
           {0xB2, 0xA2, "c3", {7, 0, 0, 1, 0, 0, 8, 8, 1, 10, 4, 0x02, 0}}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  const std::vector<std::pair<const char*, Bytes>> seeds = {
      {"demo", seed(demoText(), smallIdeographs(), "A\nA\xB0\xA1")},
      {"commands", seed(commandsText(), smallIdeographs(), "abcdefgh?")},
      {"mixed", seed(commandsText(), smallIdeographs(),
                     "a\xB1\xA1"
                     "b\xB2\xA2\xC0\xC0\xB0")},
      {"splitting", seed(demoText(), smallIdeographs(),
                         "\xB0"
                         "A\xFF\xA1\xB0\xFF\xA1")},
  };
  for (const auto& s : seeds) {
    const std::string path = std::string(argv[1]) + "/" + s.first;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(s.second.data(), 1, s.second.size(), f) != s.second.size()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::fclose(f);
  }
  return 0;
}
