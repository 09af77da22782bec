#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace qvshx {

bool readStream(std::FILE* f, const std::string& name, std::string& data, std::string& error) {
  char buf[65536];
  std::size_t n = 0;
  std::size_t total = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    total += n;
    if (total > kMaxInputBytes) {
      error = name + " holds more than " + kMaxInputText + ", the most qvshx reads from an input";
      return false;
    }
    data.append(buf, n);
  }
  if (std::ferror(f) != 0) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool readStream(std::FILE* f, std::string& data) {
  std::string error;
  return readStream(f, "the input", data, error);
}

namespace {

// ---- temporary files that an interrupt must not leave behind ----------------------------

// The paths live in static buffers so that the signal handler can reach them without
// allocating. A slot is filled and emptied with the signals blocked, so the handler
// never sees one half written.
constexpr int kSlots = 4;
constexpr std::size_t kMaxPath = 4096;
char gTemporaryPath[kSlots][kMaxPath];
volatile std::sig_atomic_t gSlotInUse[kSlots];

// Every signal that may be caught and whose default action ends the process (SIGKILL
// cannot be caught; SIGSTOP and SIGTSTP only stop it).
const int kCleanupSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,  SIGABRT, SIGBUS,
                               SIGFPE,  SIGSEGV, SIGPIPE, SIGALRM, SIGTERM,  SIGUSR1, SIGUSR2,
                               SIGXCPU, SIGXFSZ, SIGSYS,  SIGPROF, SIGVTALRM};

// Only async-signal-safe calls: unlink, then the default action by raising the signal
// again once the handler returns (SA_RESETHAND restored the default on entry).
extern "C" void removeTemporaryFiles(int signal) {
  for (int i = 0; i < kSlots; ++i) {
    if (gSlotInUse[i] != 0) {
      ::unlink(gTemporaryPath[i]);
    }
  }
  ::raise(signal);
}

class BlockedSignals {
 public:
  BlockedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kCleanupSignals) {
      sigaddset(&set, s);
    }
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockedSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t old_;
};

// mkstemp on `pattern` (ending in XXXXXX) in a free slot. Returns the descriptor (or -1
// with errno set), the slot and the file's path.
int createTemporary(const std::string& pattern, int& slot, std::string& path) {
  if (pattern.size() >= kMaxPath) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const BlockedSignals blocked;
  for (int i = 0; i < kSlots; ++i) {
    if (gSlotInUse[i] != 0) {
      continue;
    }
    std::memcpy(gTemporaryPath[i], pattern.c_str(), pattern.size() + 1);
    const int fd = mkstemp(gTemporaryPath[i]);
    if (fd >= 0) {
      gSlotInUse[i] = 1;
      slot = i;
      path = gTemporaryPath[i];
    }
    return fd;
  }
  errno = EMFILE;
  return -1;
}

void removeTemporary(int slot) {
  const BlockedSignals blocked;
  ::unlink(gTemporaryPath[slot]);
  gSlotInUse[slot] = 0;
}

// Renames the slot's file to `target`; the slot is free afterwards either way (the file
// removed when the rename failed).
bool renameTemporary(int slot, const std::string& target) {
  const BlockedSignals blocked;
  const bool renamed = std::rename(gTemporaryPath[slot], target.c_str()) == 0;
  const int saved = errno;
  if (!renamed) {
    ::unlink(gTemporaryPath[slot]);
  }
  gSlotInUse[slot] = 0;
  errno = saved;
  return renamed;
}

// ---- reading and writing ---------------------------------------------------------------

std::string systemError(const std::string& what, const std::string& path) {
  return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

bool writeAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool readBytes(const std::string& path, std::string& contents, std::string& error) {
  std::string data;
  if (isStandardStream(path)) {
    if (!readStream(stdin, "standard input", data, error)) {
      return false;
    }
    contents = std::move(data);
    return true;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = systemError("open", path);
    return false;
  }
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    error = "cannot read '" + path + "': it is a directory";
    return false;
  }
  const bool ok = readStream(f, "'" + path + "'", data, error);
  std::fclose(f);
  if (!ok) {
    return false;
  }
  contents = std::move(data);
  return true;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links from `path` to the file a write lands on, which need not exist
// yet (a dangling link names the file to create). `st` describes it when `exists`.
bool finalTarget(const std::string& path, std::string& target, bool& exists, struct stat& st,
                 std::string& error) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        error = systemError("write", path);
        return false;
      }
      exists = false;
      target = p;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      target = p;
      return true;
    }
    char link[kMaxPath];
    const ssize_t n = ::readlink(p.c_str(), link, sizeof link - 1);
    if (n < 0) {
      error = systemError("write", path);
      return false;
    }
    link[n] = '\0';
    p = link[0] == '/' ? std::string(link) : directoryOf(p) + "/" + link;
  }
  error = "cannot write '" + path + "': too many levels of symbolic links";
  return false;
}

// The temporary file's name: next to the target, or a short name in its directory when
// the target's own name leaves no room for the suffix.
std::string temporaryPattern(const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  const std::size_t nameLength =
      slash == std::string::npos ? target.size() : target.size() - slash - 1;
  constexpr std::size_t kMaxName = 255;
  constexpr std::size_t kSuffix = 10;  // ".tmpXXXXXX"
  if (nameLength + kSuffix <= kMaxName) {
    return target + ".tmpXXXXXX";
  }
  return directoryOf(target) + "/.qvshx.tmpXXXXXX";
}

// Every output, whole or piece by piece, goes through OutputStream, which decides how its
// path is written.
bool writeBytes(const std::string& output, const char* data, std::size_t size, std::string& error) {
  OutputStream stream;
  if (!stream.open(output, error)) {
    return false;
  }
  stream.write(data, size);
  return stream.finish(error);
}
}  // namespace

bool isStandardOutput(const std::string& path) {
  if (isStandardStream(path)) {
    return true;
  }
  struct stat named {};
  struct stat out {};
  return !path.empty() && ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

namespace {

// The file behind a name, or behind standard input or output for "-".
bool identify(const std::string& path, int standardFd, struct stat& st) {
  return isStandardStream(path) ? ::fstat(standardFd, &st) == 0 : ::stat(path.c_str(), &st) == 0;
}

std::string describe(const std::string& path, bool output) {
  if (isStandardStream(path)) {
    return output ? "standard output" : "standard input";
  }
  return "'" + path + "'";
}

}  // namespace

bool readInput(const std::string& path, std::string& contents, std::string& error) {
  return readBytes(path, contents, error);
}

bool readInput(const std::string& path, std::vector<std::uint8_t>& contents, std::string& error) {
  std::string data;
  if (!readBytes(path, data, error)) {
    return false;
  }
  contents.assign(data.begin(), data.end());
  return true;
}

bool checkNotAnInput(const std::string& output, const std::vector<std::string>& inputs,
                     std::string& error) {
  if (output.empty()) {
    error = "the output file name is empty";
    return false;
  }
  struct stat out {};
  if (!identify(output, STDOUT_FILENO, out) || !S_ISREG(out.st_mode)) {
    return true;
  }
  for (const std::string& input : inputs) {
    struct stat in {};
    if (identify(input, STDIN_FILENO, in) && S_ISREG(in.st_mode) && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
      error = "the output " + describe(output, true) + " is the input " + describe(input, false) +
              "; refusing to overwrite it";
      return false;
    }
  }
  return true;
}

bool writeOutput(const std::string& output, const std::string& contents, std::string& error) {
  return writeBytes(output, contents.data(), contents.size(), error);
}

bool writeOutput(const std::string& output, const std::vector<std::uint8_t>& contents,
                 std::string& error) {
  return writeBytes(output, reinterpret_cast<const char*>(contents.data()), contents.size(), error);
}

void removeTemporaryFilesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = removeTemporaryFiles;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int s : kCleanupSignals) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
      continue;  // whoever started us wants it ignored (nohup, a shell's trap '' PIPE)
    }
    ::sigaction(s, &action, nullptr);
  }
}

void openStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // The descriptors below fd are open by now, so open gives fd itself.
    ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  }
}

bool finishStandardOutput(std::string& error) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int saved = errno;
  if (flushed && std::ferror(stdout) == 0) {
    return true;
  }
  error = "cannot write to standard output";
  if (saved != 0) {
    error += std::string(": ") + std::strerror(saved);
  }
  return false;
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  if (slot_ >= 0) {
    removeTemporary(slot_);
  }
}

bool PendingFile::create(const std::string& target) {
  target_ = target;
  fd_ = createTemporary(temporaryPattern(target), slot_, path_);
  return fd_ >= 0;
}

bool PendingFile::append(const char* data, std::size_t size) { return writeAll(fd_, data, size); }

bool PendingFile::close(mode_t mode) {
  const bool changed = ::fchmod(fd_, mode) == 0;
  const int saved = errno;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!changed) {
    errno = saved;
  }
  return changed && closed;
}

bool PendingFile::commit() {
  const int slot = slot_;
  slot_ = -1;
  path_.clear();
  return renameTemporary(slot, target_);
}

OutputStream::~OutputStream() {
  if (kind_ == Kind::kDirect && fd_ >= 0) {
    ::close(fd_);
  }
}

bool OutputStream::open(const std::string& output, std::string& error) {
  output_ = output;
  if (output.empty()) {
    error = "the output file name is empty";
    return false;
  }
  // Standard output under any name is written where the shell opened it: replacing the
  // file behind /dev/stdout would wipe what `>> log` meant to keep.
  if (isStandardOutput(output)) {
    kind_ = Kind::kStandardOutput;
    return true;
  }
  // What the path finally names decides how it is written. A device, FIFO or socket is
  // written where it is, since renaming a file over it would replace the node; a link to
  // one (/dev/stdout on a pipe) is opened through the link, whose target's name need not
  // be a path at all ("pipe:[1234]").
  struct stat st {};
  if (::stat(output.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      error = "cannot write '" + output + "': it is a directory";
      return false;
    }
    fd_ = ::open(output.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      error = systemError("write", output);
      return false;
    }
    kind_ = Kind::kDirect;
    return true;
  }
  std::string target;
  bool exists = false;
  if (!finalTarget(output, target, exists, st, error)) {
    return false;
  }
  if (exists) {
    mode_ = static_cast<mode_t>(st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = static_cast<mode_t>(0666 & ~mask);
  }
  if (!file_.create(target)) {
    error = systemError("write", output);
    return false;
  }
  kind_ = Kind::kReplace;
  return true;
}

void OutputStream::write(const char* data, std::size_t size) {
  constexpr std::size_t kBuffered = 65536;
  if (buffer_.size() + size < kBuffered) {
    buffer_.append(data, size);
    return;
  }
  // A large piece (a whole output, say) goes out as it is, not through a copy.
  flush();
  put(data, size);
}

void OutputStream::flush() {
  put(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void OutputStream::put(const char* data, std::size_t size) {
  if (size == 0 || errno_ != 0) {
    return;
  }
  bool written = true;
  switch (kind_) {
    case Kind::kStandardOutput:
      written = std::fwrite(data, 1, size, stdout) == size;
      break;
    case Kind::kDirect:
      written = writeAll(fd_, data, size);
      break;
    case Kind::kReplace:
      written = file_.append(data, size);
      break;
    case Kind::kClosed:
      break;
  }
  if (!written) {
    errno_ = errno != 0 ? errno : EIO;
  }
}

bool OutputStream::finish(std::string& error) {
  flush();
  bool done = errno_ == 0;
  switch (kind_) {
    case Kind::kStandardOutput:
      if (done && std::fflush(stdout) != 0) {
        errno_ = errno;
        done = false;
      }
      if (!done) {
        error = "cannot write to standard output: " + std::string(std::strerror(errno_));
      }
      break;
    case Kind::kDirect:
      if (::close(fd_) != 0 && done) {
        errno_ = errno;
        done = false;
      }
      fd_ = -1;
      if (!done) {
        errno = errno_;
        error = systemError("write", output_);
      }
      break;
    case Kind::kReplace:
      if (done && (!file_.close(mode_) || !file_.commit())) {
        errno_ = errno;
        done = false;
      }
      if (!done) {
        errno = errno_;
        error = systemError("write", output_);
      }
      break;
    case Kind::kClosed:
      error = "no output is open";
      done = false;
      break;
  }
  kind_ = Kind::kClosed;
  return done;
}

}  // namespace qvshx
