// Reading the inputs and writing the output of the qvshx commands, so that no run can
// destroy a file: outputs are produced in memory and written only once a run has
// succeeded, never over one of the run's inputs, and in a way that suits what the output
// path names.
#ifndef QVSHX_FILE_IO_H
#define QVSHX_FILE_IO_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvshx {

// "-" stands for standard input where a file is read and standard output where one is
// written.
inline bool isStandardStream(const std::string& path) { return path == "-"; }

// True for "-" and for any name of the file standard output already is (/dev/stdout,
// /dev/fd/1, or the file's own name when the shell opened it), compared by device and
// inode. Such an output is written to standard output as a stream.
bool isStandardOutput(const std::string& path);

// The most bytes qvshx reads from one input (a font, a source, an LFF font, the text):
// far above any real font or text, so that /dev/zero or a runaway pipe ends in an error
// instead of taking all memory.
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
constexpr const char* kMaxInputText = "64 MiB";

// The whole file, or standard input for "-". False with a one-line reason (the system's
// message) when it cannot be read or holds more than kMaxInputBytes.
bool readInput(const std::string& path, std::string& contents, std::string& error);
bool readInput(const std::string& path, std::vector<std::uint8_t>& contents, std::string& error);

// Appends everything left in an open stream to `data`, up to kMaxInputBytes. False with
// a one-line reason naming the input as `name` on a read error or a larger input.
bool readStream(std::FILE* f, const std::string& name, std::string& data, std::string& error);
// The same without the reason.
bool readStream(std::FILE* f, std::string& data);

// What every writing command checks before it starts: false with a one-line reason when
// `output` is empty (no file has that name) or is the same file as one of `inputs`
// (device and inode compared, after following symbolic links, so that another name or a
// hard link is caught too). "-" stands for the standard stream on either side. Only
// regular files are compared: a terminal may well be both input and output.
bool checkNotAnInput(const std::string& output, const std::vector<std::string>& inputs,
                     std::string& error);

// Writes `contents` to `output`, by what the path names:
//   "-", or a name of the file that standard output is (isStandardOutput): standard
//     output, as a stream (appended where the shell opened it with >>);
//   a regular file, or nothing yet: a temporary file in the same directory, renamed over
//     the path once it is complete (an existing file keeps its permissions);
//   a symbolic link (possibly dangling) to a file: the file it finally points to, in the
//     same way in that file's directory; the link itself stays;
//   a directory: refused;
//   anything else (a character device such as /dev/null, a FIFO, a socket, or a link to
//     one, such as /dev/stdout on a pipe): written directly, since renaming a file over
//     it would replace the node.
// False with a one-line reason; a failed write leaves an existing file as it was.
bool writeOutput(const std::string& output, const std::string& contents, std::string& error);
bool writeOutput(const std::string& output, const std::vector<std::uint8_t>& contents,
                 std::string& error);

// Where a command's summary line goes: standard output, unless that carries the output.
inline std::FILE* summaryStream(const std::string& output, std::FILE* out, std::FILE* err) {
  return isStandardOutput(output) ? err : out;
}

// On any signal whose default action ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGALRM, ...), removes the temporary files of the writes in progress, then dies
// of the signal as it would have. A signal the process was started with ignored stays
// ignored (nohup). For the program's main; without it temporary files are still removed
// on every other path.
void removeTemporaryFilesOnInterrupt();

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed, so that no file the
// program opens later takes a standard stream's place. It is opened in the direction
// that stream is not used (write-only for 0, read-only for 1 and 2), so that reading or
// writing a stream the caller closed still fails as it would have. For the start of main.
void openStandardDescriptors();

// Flushes standard output and reports whether everything written to it arrived: false
// with a one-line reason after a write error (a full disk, /dev/full, a closed stream).
bool finishStandardOutput(std::string& error);

// How an output replaces a file: the new contents go to a private temporary file in the
// target's directory, which commit() renames over the target. Until then the destructor
// removes the temporary file, and so does an interrupt (above). Each member returns false
// with errno set when it fails.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the temporary file for `target`, named after it.
  bool create(const std::string& target);
  // Appends to the open file.
  bool append(const char* data, std::size_t size);
  // Gives the file `mode` (mkstemp makes it private: the output gets the old file's
  // permissions, or the usual ones for a new file) and closes it.
  bool close(mode_t mode);
  // Renames the file over the target; a failed rename removes it.
  bool commit();

  // The temporary file's path while it exists.
  const std::string& path() const { return path_; }

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
  int slot_ = -1;
};

// An output, written piece by piece (for outputs too large to build in memory) or whole
// (writeOutput uses it): standard output under any name as a stream; a device, FIFO or
// socket directly; a file through a temporary file renamed over it by finish(). Nothing
// replaces a file unless finish() succeeds. Small writes are buffered; the first failure
// is kept and reported by finish().
class OutputStream {
 public:
  OutputStream() = default;
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // False with a one-line reason when the output cannot be opened.
  bool open(const std::string& output, std::string& error);
  void write(const char* data, std::size_t size);
  void write(const std::string& text) { write(text.data(), text.size()); }
  // Writes what is buffered and completes the output; false with a one-line reason.
  bool finish(std::string& error);

 private:
  void flush();
  void put(const char* data, std::size_t size);

  enum class Kind { kClosed, kStandardOutput, kDirect, kReplace };
  Kind kind_ = Kind::kClosed;
  std::string output_;
  std::string buffer_;
  int fd_ = -1;
  mode_t mode_ = 0;
  PendingFile file_;
  int errno_ = 0;  // of the first failed write
};

}  // namespace qvshx

#endif  // QVSHX_FILE_IO_H
