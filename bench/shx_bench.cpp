// SHX text benchmarks: loading the ideograph font against reading the same bytes with
// fread, stroking mixed text against only appending the same output, measuring, and laying
// out a line of text against stroking it and placing each point by a matrix.
//
// The fonts come from the environment (bench/run builds them with qvshx):
//   REZARIZEDE_BENCH_FONT_DIR        directory of the fonts
//   REZARIZEDE_BENCH_TEXT_FONT       text font file name (single-byte, e.g. romans.shx)
//   REZARIZEDE_BENCH_IDEOGRAPH_FONT  ideograph font file name (EUC-JP, e.g. kst32b.shx)
// Without them the SHX cases report an error and the geometry cases run alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_data.h"
#include "rezarizede/matrix.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "support/counting_allocator.h"

namespace {

struct FontFiles {
  std::string dir;
  std::string text;
  std::string ideograph;
  bool present = false;

  std::string ideographPath() const { return dir + "/" + ideograph; }
};

const FontFiles& fontFiles() {
  static const FontFiles files = [] {
    FontFiles f;
    const char* dir = std::getenv("REZARIZEDE_BENCH_FONT_DIR");
    const char* text = std::getenv("REZARIZEDE_BENCH_TEXT_FONT");
    const char* ideograph = std::getenv("REZARIZEDE_BENCH_IDEOGRAPH_FONT");
    if (dir != nullptr && text != nullptr && ideograph != nullptr) {
      f.dir = dir;
      f.text = text;
      f.ideograph = ideograph;
      f.present = true;
    }
    return f;
  }();
  return files;
}

long fileSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return -1;
  }
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Both fonts loaded, or an error reported on the state.
bool loadFonts(benchmark::State& state, QvGeShx& shx) {
  const FontFiles& f = fontFiles();
  if (!f.present) {
    state.SkipWithError(
        "set REZARIZEDE_BENCH_FONT_DIR, _TEXT_FONT and _IDEOGRAPH_FONT (bench/run does)");
    return false;
  }
  if (shx.SetTxtFont(f.dir.c_str(), f.text.c_str()) != 1 ||
      shx.SetHzFont(f.dir.c_str(), f.ideograph.c_str()) != 1) {
    state.SkipWithError("the fonts do not load");
    return false;
  }
  return true;
}

// Text of `bytes` bytes: words of ASCII letters and runs of ideographs that the font
// defines, about half of the bytes each, with a line feed every 60 to 100 bytes.
// `characters` receives the number of characters (an ideograph is one of two bytes).
std::string mixedText(const QvGeShx& shx, std::size_t bytes, std::size_t& characters) {
  std::vector<std::pair<unsigned char, unsigned char>> ideographs;
  for (int row = 0; row < 94; ++row) {
    for (int col = 0; col < 94; ++col) {
      if (shx.hzIndex[row][col] >= 0) {
        // Row from the trail byte, column from the lead byte.
        ideographs.emplace_back(static_cast<unsigned char>(0xA1 + col),
                                static_cast<unsigned char>(0xA1 + row));
      }
    }
  }
  benchdata::Random rnd(40);
  const auto pick = [&](std::size_t n) {
    return static_cast<std::size_t>(rnd.uniform(0.0, static_cast<double>(n))) % n;
  };
  std::string text;
  characters = 0;
  std::size_t nextLine = 80;
  while (text.size() + 2 < bytes) {
    if (text.size() >= nextLine) {
      text += '\n';
      ++characters;
      nextLine = text.size() + 60 + pick(41);
      continue;
    }
    if (pick(2) == 0 || ideographs.empty()) {
      const std::size_t len = 2 + pick(7);
      for (std::size_t k = 0; k < len && text.size() + 1 < bytes; ++k) {
        text += static_cast<char>('a' + pick(26));
        ++characters;
      }
      text += ' ';
      ++characters;
    } else {
      const std::size_t len = 1 + pick(6);
      for (std::size_t k = 0; k < len && text.size() + 2 < bytes; ++k) {
        const auto& c = ideographs[pick(ideographs.size())];
        text += static_cast<char>(c.first);
        text += static_cast<char>(c.second);
        ++characters;
      }
    }
  }
  return text;
}

std::string asciiText(std::size_t bytes) {
  benchdata::Random rnd(41);
  std::string text;
  while (text.size() < bytes) {
    const std::size_t len = 2 + static_cast<std::size_t>(rnd.uniform(0.0, 7.0));
    for (std::size_t k = 0; k < len && text.size() < bytes; ++k) {
      text += static_cast<char>('a' + static_cast<int>(rnd.uniform(0.0, 26.0)) % 26);
    }
    if (text.size() < bytes) {
      text += ' ';
    }
  }
  return text;
}

constexpr std::size_t kTextBytes = 100 * 1024;
constexpr float kHeight = 2.5f;

// --- 12. Loading the ideograph font, per MB -----------------------------------------------------

void case12_font_load_ours(benchmark::State& state) {
  const FontFiles& f = fontFiles();
  if (!f.present) {
    state.SkipWithError(
        "set REZARIZEDE_BENCH_FONT_DIR, _TEXT_FONT and _IDEOGRAPH_FONT (bench/run does)");
    return;
  }
  const long size = fileSize(f.ideographPath());
  // What one loaded font keeps beyond its file: counted on one load outside the timing.
  {
    const testsupport::AllocationCounter counter;
    QvGeShx shx;
    if (shx.SetHzFont(f.dir.c_str(), f.ideograph.c_str()) != 1) {
      state.SkipWithError("the ideograph font does not load");
      return;
    }
    state.counters["bytes_over_file"] =
        static_cast<double>(counter.bytes()) - static_cast<double>(size);
  }
  for (auto _ : state) {
    QvGeShx shx;
    const int loaded = shx.SetHzFont(f.dir.c_str(), f.ideograph.c_str());
    benchmark::DoNotOptimize(loaded);
    benchmark::DoNotOptimize(shx.hzShapes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
  state.counters["file_bytes"] = static_cast<double>(size);
}

// The same file read whole into memory: open, size, allocate, fread, close, release.
void case12_font_load_fread(benchmark::State& state) {
  const FontFiles& f = fontFiles();
  if (!f.present) {
    state.SkipWithError(
        "set REZARIZEDE_BENCH_FONT_DIR, _TEXT_FONT and _IDEOGRAPH_FONT (bench/run does)");
    return;
  }
  const std::string path = f.ideographPath();
  const long size = fileSize(path);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const long n = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    void* data = std::malloc(static_cast<std::size_t>(n));
    const std::size_t got = std::fread(data, 1, static_cast<std::size_t>(n), file);
    std::fclose(file);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

// --- 13. getLineStripe, points per second --------------------------------------------------------

void strokeOurs(benchmark::State& state, std::size_t bytes) {
  QvGeShx shx;
  if (!loadFonts(state, shx)) {
    return;
  }
  std::size_t characters = 0;
  const std::string text = mixedText(shx, bytes, characters);
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  // A first run sizes the vectors: the timed runs append into kept capacity.
  shx.getLineStripe(text.c_str(), kHeight, 1.0f, starts, points, false);
  const std::size_t pointCount = points.size();
  for (auto _ : state) {
    starts.clear();
    points.clear();
    shx.getLineStripe(text.c_str(), kHeight, 1.0f, starts, points, false);
    benchmark::DoNotOptimize(points.data());
    benchmark::DoNotOptimize(starts.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(pointCount));
  state.counters["points"] = static_cast<double>(pointCount);
  state.counters["polylines"] = static_cast<double>(starts.size());
  state.counters["characters"] = static_cast<double>(characters);
}

// Only the output: the same polylines' start indices and the same number of points
// appended to kept capacity, with no font work.
void strokeAppendOnly(benchmark::State& state, std::size_t bytes) {
  QvGeShx shx;
  if (!loadFonts(state, shx)) {
    return;
  }
  std::size_t characters = 0;
  const std::string text = mixedText(shx, bytes, characters);
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  shx.getLineStripe(text.c_str(), kHeight, 1.0f, starts, points, false);
  const std::vector<int> lengthsFrom = starts;
  const std::size_t pointCount = points.size();
  std::vector<std::size_t> lengths;
  for (std::size_t k = 0; k < lengthsFrom.size(); ++k) {
    const std::size_t end =
        k + 1 < lengthsFrom.size() ? static_cast<std::size_t>(lengthsFrom[k + 1]) : pointCount;
    lengths.push_back(end - static_cast<std::size_t>(lengthsFrom[k]));
  }
  for (auto _ : state) {
    starts.clear();
    points.clear();
    float x = 0.0f;
    for (const std::size_t len : lengths) {
      starts.push_back(static_cast<int>(points.size()));
      for (std::size_t i = 0; i < len; ++i) {
        points.push_back(QvGePoint(x, 1.0f, 0.0));
        x += 0.5f;
      }
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::DoNotOptimize(starts.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(pointCount));
  state.counters["points"] = static_cast<double>(pointCount);
}

void case13_line_stripe_100k_ours(benchmark::State& state) { strokeOurs(state, kTextBytes); }
void case13_line_stripe_100k_append(benchmark::State& state) {
  strokeAppendOnly(state, kTextBytes);
}
void case13_line_stripe_200k_ours(benchmark::State& state) { strokeOurs(state, 2 * kTextBytes); }
void case13_line_stripe_200k_append(benchmark::State& state) {
  strokeAppendOnly(state, 2 * kTextBytes);
}

// --- 14. GetHzWidth, characters per second -------------------------------------------------------

void case14_hz_width_mixed_ours(benchmark::State& state) {
  QvGeShx shx;
  if (!loadFonts(state, shx)) {
    return;
  }
  std::size_t characters = 0;
  const std::string text = mixedText(shx, kTextBytes, characters);
  for (auto _ : state) {
    const float w = shx.GetHzWidth(text.c_str(), kHeight, 1.0f);
    benchmark::DoNotOptimize(w);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(characters));
}

void case14_hz_width_ascii_ours(benchmark::State& state) {
  QvGeShx shx;
  if (!loadFonts(state, shx)) {
    return;
  }
  const std::string text = asciiText(kTextBytes);
  for (auto _ : state) {
    const float w = shx.GetHzWidth(text.c_str(), kHeight, 1.0f);
    benchmark::DoNotOptimize(w);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

// --- 15. Laying out a line of text, points per second -------------------------------------------

// Case 13's 100 KB mixed text as font codes, split as the byte members split it, its line
// feeds taken as spaces: one line of about 60 000 characters.
std::vector<std::uint32_t> oneLineCodes(const QvGeShx& shx) {
  std::size_t characters = 0;
  const std::string text = mixedText(shx, kTextBytes, characters);
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned lead = static_cast<unsigned char>(text[i]);
    if (lead < 0xA1 || i + 1 == text.size()) {
      codes.push_back(lead == '\n' ? ' ' : lead);
      i += 1;
    } else {
      codes.push_back(lead * 256 + static_cast<unsigned char>(text[i + 1]));
      i += 2;
    }
  }
  return codes;
}

// Left-justified at a point off the origin, rotated by 0.3 rad, slanted by 12 degrees.
constexpr double kLayoutRotation = 0.3;
const QvGePoint kLayoutAt(10.5, -3.25, 0.0);

void case15_layout_100k_ours(benchmark::State& state) {
  QvGeShx shx;
  if (!loadFonts(state, shx)) {
    return;
  }
  const std::vector<std::uint32_t> codes = oneLineCodes(shx);
  QvGeTextStyle style;
  style.height = kHeight;
  style.oblique = 12.0 * 3.14159265358979323846 / 180.0;
  QvGeTextPlacement placement;
  placement.firstPoint = kLayoutAt;
  placement.rotation = kLayoutRotation;
  // A first run sizes the vectors: the timed runs lay out into kept capacity.
  QvGeTextLayout layout;
  layout.layoutCodes(shx, codes.data(), codes.size(), style, placement);
  for (auto _ : state) {
    layout.layoutCodes(shx, codes.data(), codes.size(), style, placement);
    benchmark::DoNotOptimize(layout.points.data());
    benchmark::DoNotOptimize(layout.starts.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(layout.points.size()));
  state.counters["points"] = static_cast<double>(layout.points.size());
  state.counters["characters"] = static_cast<double>(codes.size());
}

// The same codes stroked by getCodeLineStripe, each point then placed by one matrix
// product (the rotation and the move; the shear has no counterpart).
void case15_layout_100k_stripe(benchmark::State& state) {
  QvGeShx shx;
  if (!loadFonts(state, shx)) {
    return;
  }
  const std::vector<std::uint32_t> codes = oneLineCodes(shx);
  QvGeMatrix place = QvGeMatrix::rotation(kLayoutRotation, QvGeVector::kZAxis, QvGePoint::kOrigin);
  place.setTranslation(QvGeVector(kLayoutAt.x, kLayoutAt.y, kLayoutAt.z));
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  shx.getCodeLineStripe(codes.data(), codes.size(), kHeight, 1.0f, starts, points, false);
  for (auto _ : state) {
    starts.clear();
    points.clear();
    shx.getCodeLineStripe(codes.data(), codes.size(), kHeight, 1.0f, starts, points, false);
    for (QvGePoint& p : points) {
      p.transformBy(place);
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::DoNotOptimize(starts.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(points.size()));
  state.counters["points"] = static_cast<double>(points.size());
}

}  // namespace

BENCHMARK(case12_font_load_ours);
BENCHMARK(case12_font_load_fread);
BENCHMARK(case13_line_stripe_100k_ours);
BENCHMARK(case13_line_stripe_100k_append);
BENCHMARK(case13_line_stripe_200k_ours);
BENCHMARK(case13_line_stripe_200k_append);
BENCHMARK(case14_hz_width_mixed_ours);
BENCHMARK(case14_hz_width_ascii_ours);
BENCHMARK(case15_layout_100k_ours);
BENCHMARK(case15_layout_100k_stripe);
