// Platform layer for POSIX systems: the temporary directory from TMPDIR, and a log file
// opened so that nobody else can make us write through a link or into a file they own.
#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// The lowest descriptor that is not a standard stream (stdin 0, stdout 1, stderr 2).
constexpr int kFirstFreeDescriptor = 3;

}  // namespace

namespace rezarizede {
namespace detail {
namespace platform {

char pathSeparator() noexcept { return '/'; }

bool tempDirectory(char* buffer, std::size_t size) noexcept {
  const char* dir = std::getenv("TMPDIR");
  // A relative TMPDIR would put the log wherever the host's working directory happens to be.
  if (dir == nullptr || dir[0] != '/') {
    dir = "/tmp";
  }
  std::size_t length = std::strlen(dir);
  while (length > 0 && dir[length - 1] == '/') {
    --length;
  }
  // The directory, one separator and the terminating zero.
  if (size < 2 || length > size - 2) {
    return false;
  }
  std::memcpy(buffer, dir, length);
  buffer[length] = '/';
  buffer[length + 1] = '\0';
  return true;
}

std::FILE* openLogFile(const char* path) noexcept {
  // The log has a fixed name in a directory that every user may write to, so whatever is
  // found there is checked before a byte of it changes: no symbolic link is followed, a
  // FIFO or a terminal cannot block or adopt us (O_NONBLOCK, O_NOCTTY), and only a regular
  // file that we own and that has no other name is accepted. A new file is ours alone.
  int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  S_IRUSR | S_IWUSR);
  if (fd < 0) {
    return nullptr;
  }
  // A host started with a standard stream closed would get the log at that descriptor: its
  // own output to a closed stdout would then land in the log. The log moves above the
  // standard streams, and the host's descriptor is left closed.
  if (fd < kFirstFreeDescriptor) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
    ::close(fd);
    if (moved < 0) {
      return nullptr;
    }
    fd = moved;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      info.st_nlink != 1) {
    ::close(fd);
    return nullptr;
  }
  // Only now, with the file known to be ours, is it made private (a file left from before
  // may have been readable by others), then emptied; from here on writes may block as they
  // usually do.
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || flags == -1 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* stream = ::fdopen(fd, "w");
  if (stream == nullptr) {
    ::close(fd);
  }
  return stream;
}

}  // namespace platform
}  // namespace detail
}  // namespace rezarizede

#endif  // !defined(_WIN32)
