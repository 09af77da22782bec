/*
 * Returns the argument itself unless it is "-". Otherwise it reads the whole stream through
 * readStream and drops the one newline that ends it.
 */
#include "text_input.h"

#include "file_io.h"

namespace qvshx {

bool readText(const std::string& argument, std::FILE* in, std::string& text, std::string& error) {
  if (!textFromStandardInput(argument)) {
    text = argument;
    return true;
  }
  text.clear();
  if (!readStream(in, "the text on standard input", text, error)) {
    return false;
  }
  // Only one newline goes: "a\n\n" gives "a\n", and "a\r\n" gives "a".
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
  }
  return true;
}

}  // namespace qvshx
