// Running the qvshx program from tests: a scratch directory, the program's exit status,
// its output, small file helpers, and reading back the SVG it draws.
#ifndef QVSHX_TEST_PROGRAM_H
#define QVSHX_TEST_PROGRAM_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvshx_test {

// Builds under AddressSanitizer or ThreadSanitizer, whose shadow memory and quarantine
// make a program's memory use and address space no measure of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QVSHX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QVSHX_SANITIZED 1
#endif
#endif

#ifdef QVSHX_PROGRAM
#define REQUIRE_PROGRAM()
#else
#define QVSHX_PROGRAM ""
#define REQUIRE_PROGRAM() GTEST_SKIP() << "qvshx was not built (CLI11 missing)"
#endif

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/qvshx_cli_XXXXXX";
    const char* d = mkdtemp(tmpl);
    path_ = d != nullptr ? d : "/tmp";
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Runs a shell command line with its standard output and error collected in dir.
inline ProgramRun runCollected(const TempDir& dir, const std::string& commandLine) {
  const std::string out = dir / "stdout.txt";
  const std::string err = dir / "stderr.txt";
  const std::string cmd = commandLine + " >'" + out + "' 2>'" + err + "'";
  ProgramRun r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// Runs qvshx with `args` (already shell-quoted where needed).
inline ProgramRun qvshx(const TempDir& dir, const std::string& args,
                        const std::string& input = "") {
  const std::string in = dir / "stdin.txt";
  spit(in, input);
  return runCollected(dir, std::string("'") + QVSHX_PROGRAM + "' " + args + " <'" + in + "'");
}

inline std::string fixture(const std::string& name) {
  return std::string(QVSHX_TEST_FIXTURES) + "/" + name;
}

struct Pt {
  double x;
  double y;
};
using Polylines = std::vector<std::vector<Pt>>;

// The text of every attribute `name="..."` in an SVG, in file order.
inline std::vector<std::string> attributes(const std::string& svg, const std::string& name) {
  std::vector<std::string> out;
  const std::string key = name + "=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at)) {
    at += key.size();
    const std::size_t end = svg.find('"', at);
    out.push_back(svg.substr(at, end - at));
  }
  return out;
}

// The points of every <polyline> of an SVG, in file order.
inline Polylines readPolylines(const std::string& svg) {
  Polylines out;
  for (std::string list : attributes(svg, "points")) {
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    std::vector<Pt> pts;
    for (Pt p{0, 0}; in >> p.x >> p.y;) {
      pts.push_back(p);
    }
    out.push_back(pts);
  }
  return out;
}

}  // namespace qvshx_test

#endif  // QVSHX_TEST_PROGRAM_H
