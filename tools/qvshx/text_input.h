// Where render and measure take their text from: the text argument as it is, or standard
// input for "-" (which is also what no argument means). An empty argument is empty text:
// a script's empty variable must not make the program wait for, or eat, its input.
#ifndef QVSHX_TEXT_INPUT_H
#define QVSHX_TEXT_INPUT_H

#include <cstdio>
#include <string>

namespace qvshx {

// True when the text argument stands for standard input.
inline bool textFromStandardInput(const std::string& argument) { return argument == "-"; }

// The text the argument stands for. From `in`, everything up to the end (at most
// kMaxInputBytes), without the newline that ends the last line (a "\r\n" as a whole):
// that newline closes a line, it does not start an empty one. False with a one-line
// reason when the stream cannot be read.
bool readText(const std::string& argument, std::FILE* in, std::string& text, std::string& error);

}  // namespace qvshx

#endif  // QVSHX_TEXT_INPUT_H
