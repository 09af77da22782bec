// Running the qvshx program from tests: a scratch directory, the program's exit status,
// its output, and small file helpers.
#ifndef QVSHX_TEST_PROGRAM_H
#define QVSHX_TEST_PROGRAM_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qvshx_test {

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

}  // namespace qvshx_test

#endif  // QVSHX_TEST_PROGRAM_H
