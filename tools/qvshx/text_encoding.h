// Character encodings through iconv: what kind of font codes an encoding gives, encoding
// code points into codes (LFF import, render, measure) and decoding codes (specimen).
#ifndef QVSHX_TEXT_ENCODING_H
#define QVSHX_TEXT_ENCODING_H

#include <cstdint>
#include <string>

namespace qvshx {

enum class EncodingKind {
  kUnknown,     // iconv does not know the name
  kSingleByte,  // every byte is a character of its own: a text font's codes
  kDoubleByte,  // ASCII as single bytes, and characters of two bytes 0xA1..0xFE (EUC-JP,
                // GB2312, EUC-KR, Big5): an ideograph font's codes
  kOther        // neither (UTF-8, UTF-16, Shift_JIS, ...): no font's codes
};

// What kind of codes an encoding gives, found by decoding single bytes and every pair
// of bytes 0xA1..0xFE. Remembered per name for the life of the process.
EncodingKind probeEncoding(const std::string& encoding);
// "single-byte", "double-byte", ... for messages.
const char* encodingKindName(EncodingKind kind);

// Encodes one code point at a time into `encoding`.
class CodePointEncoder {
 public:
  explicit CodePointEncoder(const std::string& encoding);
  ~CodePointEncoder();
  CodePointEncoder(const CodePointEncoder&) = delete;
  CodePointEncoder& operator=(const CodePointEncoder&) = delete;

  bool valid() const { return valid_; }
  // The bytes of `codePoint`; false when the encoding cannot represent it.
  bool encode(std::uint32_t codePoint, std::string& bytes);

 private:
  void* cd_ = nullptr;
  bool valid_ = false;
};

// Decodes the bytes of one code of `encoding` into a code point.
class CodeDecoder {
 public:
  explicit CodeDecoder(const std::string& encoding);
  ~CodeDecoder();
  CodeDecoder(const CodeDecoder&) = delete;
  CodeDecoder& operator=(const CodeDecoder&) = delete;

  bool valid() const { return valid_; }
  // False unless `bytes` are exactly one character.
  bool decode(const std::string& bytes, std::uint32_t& codePoint);

 private:
  void* cd_ = nullptr;
  bool valid_ = false;
};

// "U+00E9": a code point as Unicode writes it.
std::string codePointName(std::uint32_t codePoint);
// "U+00E9 'é'": a code point for messages, its character left out for controls.
std::string describeCodePoint(std::uint32_t codePoint);

// `text` fit for one line of a comment or a label in a generated file: control
// characters and bytes that are not UTF-8 become escapes (\n, \t, \r, \\, \xNN),
// so that a file name cannot start a line of its own there.
std::string printable(const std::string& text);

// Decodes one UTF-8 sequence at text[pos]; advances pos. False on malformed input.
bool nextUtf8(const std::string& text, std::size_t& pos, std::uint32_t& codePoint);
// The UTF-8 bytes of a code point.
std::string utf8(std::uint32_t codePoint);

}  // namespace qvshx

#endif  // QVSHX_TEXT_ENCODING_H
