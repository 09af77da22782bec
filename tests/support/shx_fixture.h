// Tiny SHX font builder for tests and fuzz seeds: lays out text-font and ideograph-font
// files from readable shape lists, and writes them into a temporary directory.
//
// A shape is its number, its name and its shape bytes, closing 0 included,
// written as in a shape source file (vectors as 0xLD, special codes as small numbers):
//
//   {'A', "uca", {1, 0x30, 0x23, 0x49, 2, 0x60, 0}}
//
// The files are laid out as docs/file-layouts.md describes; the header bytes the loaders
// do not read hold a tag naming the fixture, then zeros.
#ifndef REZARIZEDE_TESTS_SUPPORT_SHX_FIXTURE_H
#define REZARIZEDE_TESTS_SUPPORT_SHX_FIXTURE_H

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

inline void putLe16(Bytes& b, std::size_t at, int v) {
  b.at(at) = static_cast<std::uint8_t>(v & 0xFF);
  b.at(at + 1) = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

inline void putLe32(Bytes& b, std::size_t at, long long v) {
  for (int i = 0; i < 4; ++i) {
    b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
  }
}

// A text-font shape (number = character code, 0..65535).
struct TextShape {
  int number;
  std::string name;
  Bytes commands;
};

// The definition bytes of a shape: name, NUL, shape bytes.
inline Bytes definition(const std::string& name, const Bytes& commands) {
  Bytes d(name.begin(), name.end());
  d.push_back(0);
  d.insert(d.end(), commands.begin(), commands.end());
  return d;
}

// Info shape definition: name, NUL, above, below, modes, 0 (above is the height byte,
// 4 bytes before the end).
inline Bytes infoDefinition(const std::string& name, int above) {
  return definition(name, Bytes{static_cast<std::uint8_t>(above), 2, 0, 0});
}

// A text font file with the given height byte (above) and characters, in this order.
inline Bytes textFont(int above, const std::vector<TextShape>& shapes,
                      const std::string& infoName = "TEST") {
  std::vector<Bytes> defs{infoDefinition(infoName, above)};
  std::vector<int> numbers{0};
  for (const TextShape& s : shapes) {
    defs.push_back(definition(s.name, s.commands));
    numbers.push_back(s.number);
  }
  const std::size_t n = defs.size();
  Bytes file(30 + 4 * n, 0);
  const std::string tag = "ReZarizede test text font";
  std::copy(tag.begin(), tag.end(), file.begin());
  putLe16(file, 28, static_cast<int>(n));
  for (std::size_t k = 0; k < n; ++k) {
    putLe16(file, 30 + 4 * k, numbers[k]);
    putLe16(file, 32 + 4 * k, static_cast<int>(defs[k].size()));
    file.insert(file.end(), defs[k].begin(), defs[k].end());
  }
  return file;
}

// File offset where the text font's shape block starts (after index and info shape).
inline std::size_t textBlockStart(const Bytes& font) {
  const std::size_t n = static_cast<std::size_t>(font.at(28) | (font.at(29) << 8));
  const std::size_t infoLength = static_cast<std::size_t>(font.at(32) | (font.at(33) << 8));
  return 30 + 4 * n + infoLength;
}

// An ideograph-font character: lead byte, trail byte.
struct IdeographShape {
  int lead;
  int trail;
  std::string name;
  Bytes commands;
};

// An ideograph font file with the given height byte and characters, in this order.
inline Bytes ideographFont(int height, const std::vector<IdeographShape>& shapes,
                           const std::string& infoName = "HZ") {
  std::vector<Bytes> defs{infoDefinition(infoName, height)};
  std::vector<int> leads{0};
  std::vector<int> trails{0};
  for (const IdeographShape& s : shapes) {
    defs.push_back(definition(s.name, s.commands));
    leads.push_back(s.lead);
    trails.push_back(s.trail);
  }
  const std::size_t n = defs.size();
  Bytes file(35 + 8 * n, 0);
  const std::string tag = "ReZarizede test big font";
  std::copy(tag.begin(), tag.end(), file.begin());
  putLe16(file, 27, static_cast<int>(n));
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t entry = 35 + 8 * k;
    file.at(entry) = static_cast<std::uint8_t>(trails[k]);
    file.at(entry + 1) = static_cast<std::uint8_t>(leads[k]);
    putLe16(file, entry + 2, static_cast<int>(defs[k].size()));
    putLe32(file, entry + 4, static_cast<long long>(file.size()));
    file.insert(file.end(), defs[k].begin(), defs[k].end());
  }
  return file;
}

// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::mt19937_64 rng(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          base / ("rezarizede-shx-" + std::to_string(rng() % 1000000000ULL));
      if (std::filesystem::create_directory(candidate)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot create a temporary directory");
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::string path() const { return path_.string(); }
  std::filesystem::path fsPath() const { return path_; }

  // Writes bytes to path()/name and returns name.
  std::string write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      throw std::runtime_error("cannot write " + name);
    }
    return name;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_SHX_FIXTURE_H
