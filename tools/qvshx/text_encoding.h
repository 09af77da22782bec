// Character encodings through iconv: probing an encoding, encoding single code points
// (LFF import) and converting UTF-8 text (render, measure).
#ifndef QVSHX_TEXT_ENCODING_H
#define QVSHX_TEXT_ENCODING_H

#include <cstdint>
#include <string>

namespace qvshx {

enum class EncodingKind {
  kUnknown,     // iconv does not know the name
  kSingleByte,  // every byte is a character of its own
  kMultiByte    // some byte in 0xA1..0xFE starts a longer character (EUC-JP, GB2312)
};

EncodingKind probeEncoding(const std::string& encoding);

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

// Decodes one UTF-8 sequence at text[pos]; advances pos. False on malformed input.
bool nextUtf8(const std::string& text, std::size_t& pos, std::uint32_t& codePoint);
// The UTF-8 bytes of a code point.
std::string utf8(std::uint32_t codePoint);

// Converts UTF-8 text into `encoding`. On failure returns false with a one-line reason
// naming the first character that could not be converted.
bool convertFromUtf8(const std::string& text, const std::string& encoding, std::string& out,
                     std::string& error);

}  // namespace qvshx

#endif  // QVSHX_TEXT_ENCODING_H
