/// @file
/// Diagnostic log and printf-style formatting.
///
/// The log is the file "ReZarizedeLog.txt" in the user's temporary directory (TMPDIR or
/// /tmp on POSIX systems, GetTempPathA on Windows). It is created or emptied when the
/// library is loaded and closed when it is unloaded; only the functions below write to it,
/// and each call flushes the file. When the log could not be opened (no usable temporary
/// directory, or something other than our own plain file at that path), the library works
/// as usual and the logging functions do nothing. On POSIX systems the log never takes
/// descriptor 0, 1 or 2, so a host started with a standard stream closed keeps it closed.
///
/// Threads: the functions may be called from any thread. format_string uses only its
/// arguments; each qvge_print_message call writes its text in one piece, while the
/// lines of two qvge_print_matrix calls made at the same time may interleave.
#ifndef REZARIZEDE_DIAGNOSTICS_H
#define REZARIZEDE_DIAGNOSTICS_H

#include <string>

#include "rezarizede/export.h"

class QvGeMatrix;

/// @def REZARIZEDE_PRINTF_FORMAT(formatIndex, firstArgIndex)
/// Lets the compiler check the arguments of the printf-style functions against their
/// format (GCC and Clang; empty elsewhere).
#if defined(__GNUC__) || defined(__clang__)
#define REZARIZEDE_PRINTF_FORMAT(formatIndex, firstArgIndex) \
  __attribute__((format(printf, formatIndex, firstArgIndex)))
#else
#define REZARIZEDE_PRINTF_FORMAT(formatIndex, firstArgIndex)
#endif

/// Formats like sprintf and replaces the contents of out with the result. Formatting goes
/// through a working buffer of 3000 characters, terminating zero included: longer text is
/// cut to its first 2999 characters. A format the runtime cannot apply leaves out empty.
/// Does not touch the log.
/// @param out Receives the formatted text (its previous contents are replaced).
/// @param fmt printf-style format, followed by its arguments.
REZARIZEDE_API void format_string(std::string& out, const char* fmt, ...)
    REZARIZEDE_PRINTF_FORMAT(2, 3);

/// Formats like format_string (the same 2999-character limit) and appends the text to the
/// log exactly as formatted, without adding a newline; percent signs produced by the
/// formatting are written as they are.
REZARIZEDE_API void qvge_print_message(const char* fmt, ...) REZARIZEDE_PRINTF_FORMAT(1, 2);

/// Appends a table of doubles to the log: the title and a newline unless the title is empty
/// (or null), then rows lines of cols fields. Element (r, k) is data[r * stride + k]
/// (stride counted in doubles, so a block of a larger row-major array can be printed); each
/// field is " %12.7f", and magnitudes below 1e-10 print as 0.0000000 (no minus sign).
/// rows < 1 writes no lines; cols < 1 writes empty lines.
/// @param title First line of the table; null or "" for none.
/// @param rows Number of lines.
/// @param cols Number of fields per line.
/// @param data Element (r, k) is data[r * stride + k].
/// @param stride Distance between the starts of two lines, in doubles.
REZARIZEDE_API void qvge_print_matrix(const char* title, int rows, int cols, const double* data,
                                      int stride);

/// qvge_print_matrix("", 4, 4, storage of m, 4): the sixteen elements as stored, row by row,
/// whatever QvGeContext::gMatrixForm says; no title line.
REZARIZEDE_API void qvge_print_matrix(const QvGeMatrix& m);

#endif  // REZARIZEDE_DIAGNOSTICS_H
