#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace qvshx {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

iconv_t toIconv(void* p) { return static_cast<iconv_t>(p); }

std::string describe(std::uint32_t cp) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  std::string s = buf;
  if (cp >= 0x20 && cp != 0x7F) {
    s += " '" + utf8(cp) + "'";
  }
  return s;
}

}  // namespace

EncodingKind probeEncoding(const std::string& encoding) {
  iconv_t from = iconv_open("UTF-32LE", encoding.c_str());
  if (from == kNoConverter) {
    return EncodingKind::kUnknown;
  }
  EncodingKind kind = EncodingKind::kSingleByte;
  for (unsigned b = 0xA1; b <= 0xFE && kind == EncodingKind::kSingleByte; ++b) {
    iconv(from, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(b)};
    char out[16];
    char* ip = in;
    char* op = out;
    std::size_t il = 1;
    std::size_t ol = sizeof out;
    // A lone lead byte of a multibyte encoding is an incomplete character.
    if (iconv(from, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) && errno == EINVAL) {
      kind = EncodingKind::kMultiByte;
    }
  }
  iconv_close(from);
  return kind;
}

CodePointEncoder::CodePointEncoder(const std::string& encoding) {
  iconv_t cd = iconv_open(encoding.c_str(), "UTF-32LE");
  valid_ = cd != kNoConverter;
  cd_ = valid_ ? static_cast<void*>(cd) : nullptr;
}

CodePointEncoder::~CodePointEncoder() {
  if (valid_) {
    iconv_close(toIconv(cd_));
  }
}

bool CodePointEncoder::encode(std::uint32_t codePoint, std::string& bytes) {
  if (!valid_) {
    return false;
  }
  char in[4];
  for (int i = 0; i < 4; ++i) {
    in[i] = static_cast<char>((codePoint >> (8 * i)) & 0xFFu);
  }
  char out[32];
  char* ip = in;
  char* op = out;
  std::size_t il = sizeof in;
  std::size_t ol = sizeof out;
  iconv(toIconv(cd_), nullptr, nullptr, nullptr, nullptr);
  if (iconv(toIconv(cd_), &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
    return false;
  }
  // Flush a shift state so that stateful encodings report their whole output.
  if (iconv(toIconv(cd_), nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) {
    return false;
  }
  bytes.assign(out, static_cast<std::size_t>(op - out));
  return true;
}

bool nextUtf8(const std::string& text, std::size_t& pos, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if (b0 < 0x80) {
    len = 1;
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1Fu;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0Fu;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07u;
    min = 0x10000;
  } else {
    return false;
  }
  if (pos + len > text.size()) {
    return false;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      return false;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return false;
  }
  pos += len;
  codePoint = cp;
  return true;
}

std::string utf8(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

bool convertFromUtf8(const std::string& text, const std::string& encoding, std::string& out,
                     std::string& error) {
  CodePointEncoder encoder(encoding);
  if (!encoder.valid()) {
    error = "unknown encoding '" + encoding + "'";
    return false;
  }
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    std::uint32_t cp = 0;
    if (!nextUtf8(text, pos, cp)) {
      error = "the text is not valid UTF-8 (byte " + std::to_string(at) + ")";
      return false;
    }
    std::string bytes;
    if (!encoder.encode(cp, bytes)) {
      error = "character " + describe(cp) + " cannot be encoded in " + encoding;
      return false;
    }
    result += bytes;
  }
  out = std::move(result);
  return true;
}

}  // namespace qvshx
