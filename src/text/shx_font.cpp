// QvGeShx lifetime and the two font loaders.
//
// Each loader reads the font file whole, once, into a single allocation that starts with
// the font's tables; the shape block is the tail of the file image, used in place. Every
// count, length and offset in the file is checked against the file's size: a file too
// short for its header, index and info shape is rejected, and an index entry whose shape
// would start outside the shape block is ignored, so nothing read later can lead the
// interpreter outside the block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "rezarizede/shx.h"
#include "shx_font_data.h"
#include "shx_interpreter.h"

namespace rezarizede {
namespace detail {
namespace {

// directory + separator + fileName, the separator omitted after an empty directory or
// one that already ends with it.
std::string fontPath(const char* directory, const char* fileName) {
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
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

// One allocation: a font record of `recordSize` bytes, then the whole file.
class FontImage {
 public:
  FontImage() noexcept = default;
  FontImage(const FontImage&) = delete;
  FontImage& operator=(const FontImage&) = delete;
  ~FontImage() { ::operator delete(memory_); }

  // Reads the file whole; false (and nothing held) when it cannot be opened, sized,
  // allocated for or read completely.
  bool load(const std::string& path, std::size_t recordSize) noexcept {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      return false;
    }
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
      const long end = std::ftell(file);
      if (end >= 0 &&
          static_cast<unsigned long>(end) <= static_cast<std::size_t>(-1) - recordSize &&
          std::fseek(file, 0, SEEK_SET) == 0) {
        size_ = static_cast<std::size_t>(end);
        memory_ = ::operator new(recordSize + size_, std::nothrow);
        if (memory_ != nullptr) {
          bytes_ = static_cast<unsigned char*>(memory_) + recordSize;
          ok = std::fread(bytes_, 1, size_, file) == size_;
        }
      }
    }
    std::fclose(file);
    if (!ok) {
      ::operator delete(memory_);
      memory_ = nullptr;
    }
    return ok;
  }

  const unsigned char* bytes() const noexcept { return bytes_; }
  unsigned char* bytes() noexcept { return bytes_; }
  std::size_t size() const noexcept { return size_; }
  void* memory() const noexcept { return memory_; }
  // Hands the allocation over to the font record built in it.
  void release() noexcept { memory_ = nullptr; }

 private:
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

// Text font file, laid out as docs/file-layouts.md describes.
int QvGeShx::SetTxtFont(const char* directory, const char* fileName) {
  using namespace rezarizede::detail;
  if (txtIndex != nullptr || fileName == nullptr) {
    return 0;
  }
  FontImage image;
  if (!image.load(fontPath(directory, fileName), sizeof(ShxTextFont))) {
    return 0;
  }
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

  ShxTextFont* font = new (image.memory()) ShxTextFont;
  image.release();
  font->refs.store(1, std::memory_order_relaxed);
  font->view.block = image.bytes() + blockStart;
  font->view.size = fileSize - blockStart;
  font->view.textShapes = font->ownShape;
  for (std::int32_t& offset : font->ownShape) {
    offset = -1;
  }

  std::int32_t defaultOffset = -1;
  std::int32_t running = 0;  // sum of int16 lengths: cannot overflow 32 bits
  for (std::int32_t k = 1; k < count; ++k) {
    const unsigned char* entry = file + 30 + 4 * k;
    const std::int32_t code = le16u(entry);
    const std::int32_t offset = checkedOffset(running, font->view.size);
    if (offset >= 0 && code <= 255) {
      font->ownShape[code] = offset;
      if (code == 63) {
        defaultOffset = offset;
      }
    }
    running += le16s(entry + 2);
  }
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

  txtHeight = heightFromByte(file[blockStart - 4], 6.0f);
  txtIndex = font->index;
  txtShapes = image.bytes() + blockStart;
  txtDefaultOffset = defaultOffset;
  txtLoaded = true;
  return 1;
}

// Ideograph font file, laid out as docs/file-layouts.md describes.
int QvGeShx::SetHzFont(const char* directory, const char* fileName) {
  using namespace rezarizede::detail;
  if (hzIndex != nullptr || fileName == nullptr) {
    return 0;
  }
  FontImage image;
  if (!image.load(fontPath(directory, fileName), sizeof(ShxIdeographFont))) {
    return 0;
  }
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
  for (int row = 0; row < kHzSide; ++row) {
    font->rows[row] = font->cells + kHzSide * row;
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
    if (trail < 0xA1 || trail > 0xFE || lead < 0xA1 || lead > 0xFE) {
      continue;
    }
    const std::int32_t offset =
        checkedOffset(le32s(entry + 4) - static_cast<std::int64_t>(blockStart), font->view.size);
    if (offset >= 0) {
      font->rows[trail - 0xA1][lead - 0xA1] = offset;
    }
  }

  hzHeight = heightFromByte(
      file[static_cast<std::size_t>(infoOffset) + static_cast<std::size_t>(infoLength) - 4], 16.0f);
  hzIndex = font->rows;
  hzShapes = image.bytes() + blockStart;
  hzLoaded = true;
  return 1;
}
