#include "file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qvshx {

namespace {

bool readBytes(const std::string& path, std::string& contents, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    error = "cannot read '" + path + "': it is a directory";
    return false;
  }
  std::string data;
  char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    data.append(buf, n);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = "cannot read '" + path + "'";
    return false;
  }
  contents = std::move(data);
  return true;
}

bool writeBytes(const std::string& path, const char* data, std::size_t size, std::string& error) {
  std::string tmp = path + ".tmpXXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = "cannot write '" + path + "': " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private; an output file gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  if (::close(fd) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool readFile(const std::string& path, std::string& contents, std::string& error) {
  return readBytes(path, contents, error);
}

bool readFile(const std::string& path, std::vector<std::uint8_t>& contents, std::string& error) {
  std::string data;
  if (!readBytes(path, data, error)) {
    return false;
  }
  contents.assign(data.begin(), data.end());
  return true;
}

bool writeFile(const std::string& path, const std::string& contents, std::string& error) {
  return writeBytes(path, contents.data(), contents.size(), error);
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& contents,
               std::string& error) {
  return writeBytes(path, reinterpret_cast<const char*>(contents.data()), contents.size(), error);
}

void removeStaleOutput(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::unlink(path.c_str());
  }
}

}  // namespace qvshx
