// The compiled layouts (docs/file-layouts.md): what `qvshx compile` writes and `qvshx dump`
// reads back. The signatures and the *BIGFONT values in the header bytes the loaders do not
// read are ours; they are kept so that a dump gives back the source line.
#include "shx_layout.h"

#include <cstring>

namespace qvshx {

namespace {

// Written into the first header bytes; the writer and the reader both use sizeof minus 1, so the
// string's terminating NUL is never part of the file.
constexpr char kTextSignature[] = "QvGeShx text font 1.0\r\n\x1a";
constexpr char kIdeographSignature[] = "QvGeShx bigfont\r\n\x1a";
// Lead ranges after the first are stored right after these bytes, two bytes per range, so range 1
// sits at bytes 18 and 19 and range 2 at 20 and 21.
constexpr std::size_t kIdeographSignatureSize =
    sizeof kIdeographSignature - 1;  // 18; ranges 2..5 follow
// The text index starts at byte 30 with 4-byte entries (number, definition length), and the
// definitions follow the last entry back to back, so with 2 entries they begin at byte 38.
constexpr std::size_t kTextIndex = 30;
// The ideograph index starts at byte 35 with 8-byte entries: number, definition length, then a
// 32-bit offset from the start of the file.
constexpr std::size_t kIdeographIndex = 35;

// Little-endian; `out` must already hold at + 2 bytes, and only the low 16 bits of v are kept.
void put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned v) {
  out[at] = static_cast<std::uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) {
    out[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
  }
}

unsigned get16(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<unsigned>(in[at]) | (static_cast<unsigned>(in[at + 1]) << 8);
}

// Two's complement: 0xFFFF gives -1 and 0x8000 gives -32768, so counts and lengths of 0x8000 or
// more fail the readers' n < 1 and len < 1 checks.
int getS16(const std::vector<std::uint8_t>& in, std::size_t at) {
  const unsigned u = get16(in, at);
  return u >= 0x8000 ? static_cast<int>(u) - 0x10000 : static_cast<int>(u);
}

// Example: bytes FF FF FF FF give u = 0xFFFFFFFF and -(0) - 1 = -1, and 00 00 00 80 give
// -2147483648.
long getS32(const std::vector<std::uint8_t>& in, std::size_t at) {
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    u |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
  }
  // Negative values are formed from their distance below 2^32, so that no step needs a
  // long wider than 32 bits (WebAssembly's long is 32 bits wide).
  return u >= 0x80000000u ? -static_cast<long>(0xFFFFFFFFu - u) - 1 : static_cast<long>(u);
}

// The name, its NUL terminator, then the shape bytes: name "q" with bytes {2, 0} takes 4 bytes.
std::size_t definitionSize(const Shape& s) { return s.name.size() + 1 + s.bytes.size(); }

void appendDefinition(std::vector<std::uint8_t>& out, const Shape& s) {
  out.insert(out.end(), s.name.begin(), s.name.end());
  out.push_back(0);
  out.insert(out.end(), s.bytes.begin(), s.bytes.end());
}

// False for files shorter than the signature, so memcmp never reads past the data.
bool hasSignature(const std::vector<std::uint8_t>& file, const char* sig, std::size_t size) {
  return file.size() >= size && std::memcmp(file.data(), sig, size) == 0;
}

// Splits one definition into name and bytes; false when it holds no NUL.
bool splitDefinition(const std::vector<std::uint8_t>& file, std::size_t at, std::size_t len,
                     Shape& s) {
  const auto* begin = file.data() + at;
  // The first NUL ends the name, so a name never holds one while the bytes after it may; a NUL as
  // the last byte gives a shape with no bytes.
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(begin, 0, len));
  if (nul == nullptr) {
    return false;
  }
  s.name.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(nul - begin));
  s.bytes.assign(nul + 1, begin + len);
  return true;
}

// Entries and definitions are read in step: pos walks the definitions from the end of the index,
// each taking exactly the length its entry gives, and the file must end where the last one does.
bool readTextFont(const std::vector<std::uint8_t>& file, ShapeFont& font, std::string& error) {
  if (file.size() < kTextIndex) {
    error = "too short for a text font";
    return false;
  }
  // The entry count sits at byte 28.
  const int n = getS16(file, 28);
  if (n < 1) {
    error = "the text-font index holds no entries";
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(n);
  // Checked before the loop so that every index entry read inside it lies within the file.
  std::size_t pos = kTextIndex + 4 * count;
  if (pos > file.size()) {
    error = "the text-font index runs past the end of the file";
    return false;
  }
  ShapeFont f;
  f.kind = FontKind::kText;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kTextIndex + 4 * i;
    const int len = getS16(file, entry + 2);
    Shape s;
    s.number = get16(file, entry);
    if (len < 1 || pos + static_cast<std::size_t>(len) > file.size()) {
      error = "the definition of entry " + std::to_string(i) + " does not fit the file";
      return false;
    }
    if (!splitDefinition(file, pos, static_cast<std::size_t>(len), s)) {
      error = "the definition of entry " + std::to_string(i) + " has no name terminator";
      return false;
    }
    pos += static_cast<std::size_t>(len);
    f.shapes.push_back(std::move(s));
  }
  // Leftover bytes are rejected, which lets readCompiledFont tell the layouts apart when no
  // signature matches.
  if (pos != file.size()) {
    error = std::to_string(file.size() - pos) + " bytes follow the last text-font definition";
    return false;
  }
  // A description of six data bytes (above, below, modes, encoding, type, 0) is the
  // *UNIFONT form; the ordinary one holds four.
  f.unicode = f.shapes.front().number == 0 && f.shapes.front().bytes.size() == 6;
  font = std::move(f);
  return true;
}

bool readIdeographFont(const std::vector<std::uint8_t>& file, ShapeFont& font, std::string& error) {
  if (file.size() < kIdeographIndex) {
    error = "too short for an ideograph font";
    return false;
  }
  // The count sits at byte 27, the approximate character count at 29, the number of lead ranges at
  // 31 and the first range at 33 and 34, as compileFont writes them.
  const int n = getS16(file, 27);
  if (n < 1) {
    error = "the ideograph-font index holds no entries";
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(n);
  const std::size_t defs = kIdeographIndex + 8 * count;
  if (defs > file.size()) {
    error = "the ideograph-font index runs past the end of the file";
    return false;
  }
  ShapeFont f;
  f.kind = FontKind::kIdeograph;
  std::size_t expected = defs;  // our layout: definitions back to back in index order
  // An entry that does not start where the previous one ended clears this, but the error is raised
  // only after every entry has passed its own fit and terminator checks.
  bool backToBack = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kIdeographIndex + 8 * i;
    const int len = getS16(file, entry + 2);
    const long offset = getS32(file, entry + 4);
    Shape s;
    s.number = get16(file, entry);
    // Requiring offset at or above defs keeps definitions out of the index and makes the cast to
    // size_t non-negative.
    if (len < 1 || offset < static_cast<long>(defs) ||
        static_cast<std::size_t>(offset) + static_cast<std::size_t>(len) > file.size()) {
      error = "the definition of entry " + std::to_string(i) + " does not fit the file";
      return false;
    }
    const std::size_t at = static_cast<std::size_t>(offset);
    if (at != expected) {
      backToBack = false;
    }
    expected = at + static_cast<std::size_t>(len);
    if (!splitDefinition(file, at, static_cast<std::size_t>(len), s)) {
      error = "the definition of entry " + std::to_string(i) + " has no name terminator";
      return false;
    }
    f.shapes.push_back(std::move(s));
  }
  // Only definitions laid out as compileFont lays them out (in index order, without gaps, filling
  // the file to its end) are accepted.
  if (!backToBack || expected != file.size()) {
    error = "the ideograph-font definitions do not follow the index back to back";
    return false;
  }
  // Only files with this signature store the approximate count and the ranges; at most
  // kMaxLeadRanges ranges are read even when byte 31 counts more.
  if (hasSignature(file, kIdeographSignature, kIdeographSignatureSize)) {
    f.approxChars = get16(file, 29);
    const unsigned nranges = get16(file, 31);
    for (unsigned r = 0; r < nranges && r < kMaxLeadRanges; ++r) {
      const std::size_t at = r == 0 ? 33 : kIdeographSignatureSize + 2 * (r - 1);
      f.leadRanges.push_back({file[at], file[at + 1]});
    }
  } else {
    // Not written by us: describe the lead bytes that occur.
    unsigned lo = 0xFF;
    unsigned hi = 0;
    // Starts at 1 to skip shape 0, the description; with no other shape lo stays above hi and no
    // range is recorded. Example: numbers 0x8140 and 0x9FFC give the range 0x81..0x9F.
    for (std::size_t i = 1; i < f.shapes.size(); ++i) {
      const unsigned lead = f.shapes[i].number >> 8;
      lo = lead < lo ? lead : lo;
      hi = lead > hi ? lead : hi;
    }
    // Counts every shape except the description.
    f.approxChars = static_cast<unsigned>(f.shapes.size() - 1);
    if (lo <= hi) {
      f.leadRanges.push_back({lo, hi});
    }
  }
  font = std::move(f);
  return true;
}

}  // namespace

// Entries and definitions follow font.shapes order; counts and lengths go into 16-bit fields that
// readCompiledFont reads signed, accepting only 1 to 32767.
std::vector<std::uint8_t> compileFont(const ShapeFont& font) {
  std::vector<std::uint8_t> out;
  const std::size_t count = font.shapes.size();
  if (font.kind == FontKind::kText) {
    // Zero-filled first, so header bytes that no field writes stay 0.
    out.assign(kTextIndex + 4 * count, 0);
    std::memcpy(out.data(), kTextSignature, sizeof kTextSignature - 1);
    put16(out, 28, static_cast<unsigned>(count));
    for (std::size_t i = 0; i < count; ++i) {
      const Shape& s = font.shapes[i];
      put16(out, kTextIndex + 4 * i, s.number);
      put16(out, kTextIndex + 4 * i + 2, static_cast<unsigned>(definitionSize(s)));
    }
    // Appended after the whole index in index order, which is the back-to-back placement
    // readTextFont requires.
    for (const Shape& s : font.shapes) {
      appendDefinition(out, s);
    }
    return out;
  }
  out.assign(kIdeographIndex + 8 * count, 0);
  std::memcpy(out.data(), kIdeographSignature, kIdeographSignatureSize);
  put16(out, 27, static_cast<unsigned>(count));
  put16(out, 29, font.approxChars);
  // The full range count is stored although only kMaxLeadRanges ranges get bytes;
  // readIdeographFont caps its loop the same way.
  put16(out, 31, static_cast<unsigned>(font.leadRanges.size()));
  for (std::size_t r = 0; r < font.leadRanges.size() && r < kMaxLeadRanges; ++r) {
    const std::size_t at = r == 0 ? 33 : kIdeographSignatureSize + 2 * (r - 1);
    out[at] = static_cast<std::uint8_t>(font.leadRanges[r].first);
    out[at + 1] = static_cast<std::uint8_t>(font.leadRanges[r].last);
  }
  std::size_t offset = out.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Shape& s = font.shapes[i];
    const std::size_t entry = kIdeographIndex + 8 * i;
    out[entry] = static_cast<std::uint8_t>(s.number & 0xFF);
    out[entry + 1] = static_cast<std::uint8_t>((s.number >> 8) & 0xFF);
    put16(out, entry + 2, static_cast<unsigned>(definitionSize(s)));
    put32(out, entry + 4, static_cast<std::uint32_t>(offset));
    offset += definitionSize(s);
  }
  for (const Shape& s : font.shapes) {
    appendDefinition(out, s);
  }
  return out;
}

bool readCompiledFont(const std::vector<std::uint8_t>& file, ShapeFont& font, std::string& error) {
  // A matching signature commits to that layout with no fallback, so that reader's error is
  // returned as it stands.
  if (hasSignature(file, kTextSignature, sizeof kTextSignature - 1)) {
    return readTextFont(file, font, error);
  }
  if (hasSignature(file, kIdeographSignature, kIdeographSignatureSize)) {
    return readIdeographFont(file, font, error);
  }
  // No signature of ours: accept whichever layout accounts for every byte of the file.
  std::string textError;
  std::string ideographError;
  // Text is tried first, so a file that both readers accept is read as text; only a reader that
  // succeeds assigns `font`.
  if (readTextFont(file, font, textError)) {
    return true;
  }
  if (readIdeographFont(file, font, ideographError)) {
    return true;
  }
  error = "not a compiled shape font in either layout (as a text font: " + textError +
          "; as an ideograph font: " + ideographError + ")";
  return false;
}

}  // namespace qvshx
