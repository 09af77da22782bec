// QvGeShx lifetime and the two font loaders.
//
// Each loader reads the font file whole, once, into a single allocation that starts with
// the font's tables; the shape block is the tail of the file image, used in place. Every
// count, length and offset in the file is checked against the file's size: a file too
// short for its header, index and info shape is rejected, and an index entry whose shape
// would start outside the shape block is ignored, so nothing read later can lead the
// interpreter outside the block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/platform.h"
#include "rezarizede/shx.h"
#include "shx_font_data.h"
#include "shx_interpreter.h"

namespace rezarizede {
namespace detail {
namespace {

// directory + separator + fileName, the separator omitted after an empty directory or
// one that already ends with it.
std::string fontPath(const char* directory, const char* fileName) {
  const char separator = platform::pathSeparator();
  std::string path = directory != nullptr ? directory : "";
  if (!path.empty() && path.back() != separator) {
    path += separator;
  }
  path += fileName;
  return path;
}

std::int32_t le16s(const unsigned char* p) noexcept {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

std::int32_t le16u(const unsigned char* p) noexcept {
  return static_cast<std::int32_t>(p[0] | (p[1] << 8));
}

std::int64_t le32s(const unsigned char* p) noexcept {
  const std::uint32_t u =
      static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

float heightFromByte(unsigned char b, float whenZero) noexcept {
  const int h = b < 128 ? b : b - 256;
  return h == 0 ? whenZero : static_cast<float>(h);
}

// One allocation: a font record of `recordSize` bytes, then the whole font file. The
// file is either read from disk or copied from the caller's bytes; the parsers below see
// only the image and cannot tell the two apart, so both paths load and reject alike.
class FontImage {
 public:
  FontImage() noexcept = default;
  FontImage(const FontImage&) = delete;
  FontImage& operator=(const FontImage&) = delete;
  ~FontImage() { ::operator delete(memory_); }

  // Reads the file whole; false (and nothing held) when it cannot be opened, sized,
  // allocated for or read completely.
  bool read(const std::string& path, std::size_t recordSize) noexcept {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      return false;
    }
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
      const long end = std::ftell(file);
      if (end >= 0 && std::fseek(file, 0, SEEK_SET) == 0 &&
          allocate(static_cast<std::size_t>(end), recordSize)) {
        ok = std::fread(bytes_, 1, size_, file) == size_;
      }
    }
    std::fclose(file);
    if (!ok) {
      clear();
    }
    return ok;
  }

  // Copies size bytes from data; false (and nothing held) when memory runs out.
  bool copy(const void* data, std::size_t size, std::size_t recordSize) noexcept {
    if (!allocate(size, recordSize)) {
      return false;
    }
    if (size > 0) {
      std::memcpy(bytes_, data, size);
    }
    return true;
  }

  const unsigned char* bytes() const noexcept { return bytes_; }
  unsigned char* bytes() noexcept { return bytes_; }
  std::size_t size() const noexcept { return size_; }
  void* memory() const noexcept { return memory_; }
  // Hands the allocation over to the font record built in it.
  void release() noexcept { memory_ = nullptr; }

 private:
  bool allocate(std::size_t size, std::size_t recordSize) noexcept {
    if (size > static_cast<std::size_t>(-1) - recordSize) {
      return false;
    }
    memory_ = ::operator new(recordSize + size, std::nothrow);
    if (memory_ == nullptr) {
      return false;
    }
    bytes_ = static_cast<unsigned char*>(memory_) + recordSize;
    size_ = size;
    return true;
  }
  void clear() noexcept {
    ::operator delete(memory_);
    memory_ = nullptr;
    bytes_ = nullptr;
    size_ = 0;
  }

  void* memory_ = nullptr;
  unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

// Offset of a shape within a block of `blockSize` bytes, or -1 when it would start
// outside it.
std::int32_t checkedOffset(std::int64_t offset, std::size_t blockSize) noexcept {
  return offset >= 0 && static_cast<std::uint64_t>(offset) < blockSize
             ? static_cast<std::int32_t>(offset)
             : -1;
}

void retainFonts(std::int32_t* txtIndex, std::int32_t** hzIndex) noexcept {
  if (txtIndex != nullptr) {
    textFontOf(txtIndex)->refs.fetch_add(1, std::memory_order_relaxed);
  }
  if (hzIndex != nullptr) {
    ideographFontOf(hzIndex)->refs.fetch_add(1, std::memory_order_relaxed);
  }
}

template <class Font>
void releaseFont(Font* font) noexcept {
  if (font != nullptr && font->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    font->~Font();
    ::operator delete(static_cast<void*>(font));
  }
}

void releaseFonts(std::int32_t* txtIndex, std::int32_t** hzIndex) noexcept {
  if (txtIndex != nullptr) {
    releaseFont(textFontOf(txtIndex));
  }
  if (hzIndex != nullptr) {
    releaseFont(ideographFontOf(hzIndex));
  }
}

}  // namespace

std::size_t sortWideShapes(WideShape* shapes, std::size_t count) noexcept {
  WideShape* end = std::remove_if(shapes, shapes + count,
                                  [](const WideShape& w) noexcept { return w.offset < 0; });
  std::stable_sort(shapes, end,
                   [](const WideShape& a, const WideShape& b) noexcept { return a.code < b.code; });
  // Of equal codes, in file order after the stable sort, the last one stays.
  std::size_t kept = 0;
  for (WideShape* w = shapes; w != end; ++w) {
    if (w + 1 != end && w[1].code == w->code) {
      continue;
    }
    shapes[kept++] = *w;
  }
  return kept;
}

}  // namespace detail
}  // namespace rezarizede

using rezarizede::detail::ShxIdeographFont;
using rezarizede::detail::ShxTextFont;

QvGeShx::QvGeShx() noexcept
    : txtHeight(0.0f),
      txtIndex(nullptr),
      txtShapes(nullptr),
      txtDefaultOffset(0),
      hzHeight(0.0f),
      hzIndex(nullptr),
      hzShapes(nullptr),
      txtLoaded(false),
      hzLoaded(false) {}

QvGeShx::QvGeShx(const QvGeShx& other) noexcept
    : txtHeight(other.txtHeight),
      txtIndex(other.txtIndex),
      txtShapes(other.txtShapes),
      txtDefaultOffset(other.txtDefaultOffset),
      hzHeight(other.hzHeight),
      hzIndex(other.hzIndex),
      hzShapes(other.hzShapes),
      txtLoaded(other.txtLoaded),
      hzLoaded(other.hzLoaded) {
  rezarizede::detail::retainFonts(txtIndex, hzIndex);
}

QvGeShx::~QvGeShx() { rezarizede::detail::releaseFonts(txtIndex, hzIndex); }

QvGeShx& QvGeShx::operator=(const QvGeShx& other) noexcept {
  // Taking the new share before dropping the old one keeps self-assignment, and
  // assignment between copies of the same fonts, from freeing what is still in use.
  rezarizede::detail::retainFonts(other.txtIndex, other.hzIndex);
  rezarizede::detail::releaseFonts(txtIndex, hzIndex);
  txtHeight = other.txtHeight;
  txtIndex = other.txtIndex;
  txtShapes = other.txtShapes;
  txtDefaultOffset = other.txtDefaultOffset;
  hzHeight = other.hzHeight;
  hzIndex = other.hzIndex;
  hzShapes = other.hzShapes;
  txtLoaded = other.txtLoaded;
  hzLoaded = other.hzLoaded;
  return *this;
}

namespace rezarizede {
namespace detail {
namespace {

// The data bytes of a font's description shape (its name skipped), as a metrics record.
// The ordinary form is above, below, modes, 0; the Unicode form above, below, modes,
// encoding, type, 0, with encoding 0 for a font numbered by Unicode. Any other length is
// read like the ordinary form from its end, where the loaders take the height byte.
FontMetrics describe(const unsigned char* info, std::size_t length) noexcept {
  FontMetrics m;
  std::size_t name = 0;
  while (name < length && info[name] != 0) {
    ++name;
  }
  const unsigned char* data = info + (name < length ? name + 1 : length);
  const std::size_t n = static_cast<std::size_t>(info + length - data);
  if (n == 6) {
    m.above = data[0];
    m.below = data[1];
    m.modes = data[2];
    m.unicode = data[3] == 0;
  } else {
    // The height byte is 4 before the end in every layout the loaders accept.
    const unsigned char* end = info + length;
    m.above = end[-4];
    m.below = end[-3];
    m.modes = end[-2];
  }
  return m;
}

// A text font from its file image. 1 on success, 0 (image untouched) on rejection.
int installTextFont(QvGeShx& shx, FontImage& image) {
  const unsigned char* file = image.bytes();
  const std::size_t fileSize = image.size();
  if (fileSize < 34) {
    return 0;
  }
  const std::int32_t count = le16s(file + 28);
  const std::int32_t infoLength = le16s(file + 32);
  const std::size_t indexEnd = 30 + 4 * static_cast<std::size_t>(count < 0 ? 0 : count);
  // The info shape must hold the height byte, 4 bytes before its end.
  if (count < 1 || indexEnd > fileSize || infoLength < 4 ||
      static_cast<std::size_t>(infoLength) > fileSize - indexEnd) {
    return 0;
  }
  const std::size_t blockStart = indexEnd + static_cast<std::size_t>(infoLength);
  const std::size_t blockSize = fileSize - blockStart;

  // Shapes numbered above 255 live beside the 256-entry index, sorted by code; their
  // table is the one allocation a text font has besides its image.
  std::size_t wideCount = 0;
  for (std::int32_t k = 1; k < count; ++k) {
    wideCount += le16u(file + 30 + 4 * k) > 255 ? 1u : 0u;
  }
  WideShape* wide = nullptr;
  if (wideCount > 0) {
    wide = new (std::nothrow) WideShape[wideCount];
    if (wide == nullptr) {
      return 0;
    }
  }

  ShxTextFont* font = new (image.memory()) ShxTextFont;
  image.release();
  font->refs.store(1, std::memory_order_relaxed);
  font->view.block = image.bytes() + blockStart;
  font->view.size = blockSize;
  font->view.textShapes = font->ownShape;
  font->metrics = describe(file + indexEnd, static_cast<std::size_t>(infoLength));
  for (std::int32_t& offset : font->ownShape) {
    offset = -1;
  }

  std::int32_t defaultOffset = -1;
  std::int32_t running = 0;  // sum of int16 lengths: cannot overflow 32 bits
  std::size_t wideFound = 0;
  for (std::int32_t k = 1; k < count; ++k) {
    const unsigned char* entry = file + 30 + 4 * k;
    const std::int32_t code = le16u(entry);
    const std::int32_t offset = checkedOffset(running, blockSize);
    if (code > 255) {
      wide[wideFound++] = WideShape{static_cast<std::uint32_t>(code), offset};
    } else if (offset >= 0) {
      font->ownShape[code] = offset;
      if (code == 63) {
        defaultOffset = offset;
      }
    }
    running += le16s(entry + 2);
  }
  font->wide = wide;
  font->wideCount = sortWideShapes(wide, wideCount);
  font->view.wideShapes = font->wide;
  font->view.wideCount = font->wideCount;
  font->view.unicode = font->metrics.unicode;
  if (defaultOffset < 0) {
    defaultOffset = 0;
  }
  for (int code = 0; code < 256; ++code) {
    font->index[code] = font->ownShape[code] >= 0 ? font->ownShape[code] : defaultOffset;
  }
  // Widths for measuring: codes without a shape of their own share the default's.
  font->defaultWidth = measureShape(font->view, static_cast<std::size_t>(defaultOffset));
  for (int code = 0; code < 256; ++code) {
    font->width[code] =
        font->ownShape[code] >= 0 && font->ownShape[code] != defaultOffset
            ? measureShape(font->view, static_cast<std::size_t>(font->ownShape[code]))
            : font->defaultWidth;
  }
  // Line spacing is a matter of horizontal text: the line feed is traced as it is drawn.
  if (font->ownShape[10] >= 0) {
    font->metrics.lineFeed =
        -traceAdvance(font->view, static_cast<std::size_t>(font->ownShape[10]), false).y;
  }

  // The ordinary description keeps the height 4 bytes before its end; the Unicode form
  // keeps it first, where that position holds the modes byte.
  const unsigned char heightByte = font->metrics.unicode
                                       ? static_cast<unsigned char>(font->metrics.above)
                                       : file[blockStart - 4];
  shx.txtHeight = heightFromByte(heightByte, 6.0f);
  shx.txtIndex = font->index;
  shx.txtShapes = image.bytes() + blockStart;
  shx.txtDefaultOffset = defaultOffset;
  shx.txtLoaded = true;
  return 1;
}

// An ideograph font from its file image. 1 on success, 0 (image untouched) on rejection.
int installIdeographFont(QvGeShx& shx, FontImage& image) {
  const unsigned char* file = image.bytes();
  const std::size_t fileSize = image.size();
  if (fileSize < 43) {
    return 0;
  }
  const std::int32_t count = le16s(file + 27);
  const std::int32_t infoLength = le16s(file + 37);
  const std::int64_t infoOffset = le32s(file + 39);
  const std::size_t indexEnd = 35 + 8 * static_cast<std::size_t>(count < 0 ? 0 : count);
  if (count < 1 || indexEnd > fileSize || infoLength < 4 ||
      static_cast<std::size_t>(infoLength) > fileSize - indexEnd || infoOffset < 0 ||
      static_cast<std::uint64_t>(infoOffset) + static_cast<std::uint64_t>(infoLength) > fileSize) {
    return 0;
  }
  const std::size_t blockStart = indexEnd + static_cast<std::size_t>(infoLength);

  ShxIdeographFont* font = new (image.memory()) ShxIdeographFont;
  image.release();
  font->refs.store(1, std::memory_order_relaxed);
  font->view.block = image.bytes() + blockStart;
  font->view.size = fileSize - blockStart;
  font->metrics = describe(file + infoOffset, static_cast<std::size_t>(infoLength));
  for (int row = 0; row < kIdeographSide; ++row) {
    font->rows[row] = font->cells + kIdeographSide * row;
  }
  for (std::int32_t& cell : font->cells) {
    cell = -1;
  }
  for (std::atomic<std::int16_t>& width : font->widths) {
    width.store(kWidthUnknown, std::memory_order_relaxed);
  }
  font->view.ideographRows = font->rows;

  for (std::int32_t k = 1; k < count; ++k) {
    const unsigned char* entry = file + 35 + 8 * k;
    const unsigned char trail = entry[0];
    const unsigned char lead = entry[1];
    // Only pairs of bytes 0xA1..0xFE have a cell; entry (0, 0) is a placeholder.
    if (trail < kFirstCodeByte || trail > kLastCodeByte || lead < kFirstCodeByte ||
        lead > kLastCodeByte) {
      continue;
    }
    const std::int32_t offset =
        checkedOffset(le32s(entry + 4) - static_cast<std::int64_t>(blockStart), font->view.size);
    if (offset >= 0) {
      font->rows[trail - kFirstCodeByte][lead - kFirstCodeByte] = offset;
    }
  }

  shx.hzHeight = heightFromByte(
      file[static_cast<std::size_t>(infoOffset) + static_cast<std::size_t>(infoLength) - 4], 16.0f);
  shx.hzIndex = font->rows;
  shx.hzShapes = image.bytes() + blockStart;
  shx.hzLoaded = true;
  return 1;
}

}  // namespace
}  // namespace detail
}  // namespace rezarizede

int QvGeShx::SetTxtFont(const char* directory, const char* fileName) {
  using namespace rezarizede::detail;
  FontImage image;
  if (txtIndex != nullptr || fileName == nullptr ||
      !image.read(fontPath(directory, fileName), sizeof(ShxTextFont))) {
    return 0;
  }
  return installTextFont(*this, image);
}

int QvGeShx::SetHzFont(const char* directory, const char* fileName) {
  using namespace rezarizede::detail;
  FontImage image;
  if (hzIndex != nullptr || fileName == nullptr ||
      !image.read(fontPath(directory, fileName), sizeof(ShxIdeographFont))) {
    return 0;
  }
  return installIdeographFont(*this, image);
}

int QvGeShx::SetTextFontFromBytes(const void* data, std::size_t size) {
  using namespace rezarizede::detail;
  FontImage image;
  if (txtIndex != nullptr || (data == nullptr && size > 0) ||
      !image.copy(data, size, sizeof(ShxTextFont))) {
    return 0;
  }
  return installTextFont(*this, image);
}

int QvGeShx::SetIdeographFontFromBytes(const void* data, std::size_t size) {
  using namespace rezarizede::detail;
  FontImage image;
  if (hzIndex != nullptr || (data == nullptr && size > 0) ||
      !image.copy(data, size, sizeof(ShxIdeographFont))) {
    return 0;
  }
  return installIdeographFont(*this, image);
}

namespace {

QvGeShx::FontMetrics publicMetrics(const rezarizede::detail::FontMetrics& m) noexcept {
  QvGeShx::FontMetrics out{};
  out.loaded = true;
  out.above = static_cast<int>(m.above);
  out.below = static_cast<int>(m.below);
  out.modes = static_cast<int>(m.modes);
  out.unicode = m.unicode;
  out.lineFeed = m.lineFeed > 0.0 ? m.lineFeed : 0.0;
  return out;
}

}  // namespace

QvGeShx::FontMetrics QvGeShx::textFontMetrics() const noexcept {
  if (txtIndex == nullptr) {
    return FontMetrics{};
  }
  return publicMetrics(rezarizede::detail::textFontOf(txtIndex)->metrics);
}

QvGeShx::FontMetrics QvGeShx::ideographFontMetrics() const noexcept {
  if (hzIndex == nullptr) {
    return FontMetrics{};
  }
  FontMetrics m = publicMetrics(rezarizede::detail::ideographFontOf(hzIndex)->metrics);
  m.unicode = false;
  m.lineFeed = 0.0;
  return m;
}

bool QvGeShx::hasTextShape(std::uint32_t code) const noexcept {
  if (txtIndex == nullptr) {
    return false;
  }
  const ShxTextFont& font = *rezarizede::detail::textFontOf(txtIndex);
  return code < 256 ? font.ownShape[code] >= 0
                    : rezarizede::detail::wideShapeOffset(font, code) >= 0;
}
