// Where qvshx writes, seen from outside: every kind of output path, the refusal to write
// over an input, failed runs, and interrupts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "file_io.h"
#include "program.h"

using namespace qvshx_test;

namespace {

// Runs a shell line in `dir` with $Q naming the program; its standard output and error
// are collected unless the line redirects them itself.
ProgramRun shell(const TempDir& dir, const std::string& line) {
  return runCollected(
      dir, "cd '" + (dir / "") + "' && Q='" + QVSHX_PROGRAM + "' && { " + line + "; } </dev/null");
}

mode_t typeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

mode_t permissionsOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Temporary files a run left behind anywhere under `dir`.
std::vector<std::string> leftovers(const TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "")) {
    const std::string name = e.path().filename().string();
    if (name.find(".tmp") != std::string::npos) {
      found.push_back(e.path().string());
    }
  }
  return found;
}

// A character device of our own, like /dev/null, so that a fault cannot replace the
// system's node; without the privilege to make one, the system's /dev/null, which a
// process without that privilege cannot replace either.
std::string characterDevice(const TempDir& dir) {
  const std::string path = dir / "null";
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    return path;
  }
  return "/dev/null";
}

}  // namespace

TEST(QvshxOutput, EveryKindOfOutputPathIsWrittenAsItShouldBe) {
  REQUIRE_PROGRAM();
  TempDir dir;
  spit(dir / "src.shp", slurp(fixture("render.shp")));
  spit(dir / "bad.shp", "*0,4,E\n6,2,0,0\n*65,3,a\n2,0\n");  // defbytes does not match
  ASSERT_EQ(shell(dir, "$Q compile src.shp -o reference.shx").status, 0);
  const std::string compiled = slurp(dir / "reference.shx");
  ASSERT_FALSE(compiled.empty());
  const std::string device = characterDevice(dir);
  ::mkdir((dir / "elsewhere").c_str(), 0755);

  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string command;
    int status;
    std::function<void(const ProgramRun&)> check;
  };
  const Case cases[] = {
      {"a new path is created", [] {}, "$Q compile src.shp -o new.shx", 0,
       [&](const ProgramRun&) {
         EXPECT_EQ(typeOf(dir / "new.shx"), S_IFREG);
         EXPECT_EQ(slurp(dir / "new.shx"), compiled);
       }},
      {"a regular file is replaced and keeps its permissions",
       [&] {
         spit(dir / "old.shx", "old");
         ::chmod((dir / "old.shx").c_str(), 0640);
       },
       "$Q compile src.shp -o old.shx", 0,
       [&](const ProgramRun&) {
         EXPECT_EQ(slurp(dir / "old.shx"), compiled);
         EXPECT_EQ(permissionsOf(dir / "old.shx"), 0640u);
       }},
      {"a symlink's target is written and the link stays",
       [&] {
         spit(dir / "elsewhere/target.shx", "old");
         ::symlink("elsewhere/target.shx", (dir / "link.shx").c_str());
       },
       "$Q compile src.shp -o link.shx", 0,
       [&](const ProgramRun&) {
         EXPECT_EQ(typeOf(dir / "link.shx"), S_IFLNK);
         EXPECT_EQ(slurp(dir / "elsewhere/target.shx"), compiled);
       }},
      {"a dangling symlink's target is created and the link stays",
       [&] { ::symlink("elsewhere/absent.shx", (dir / "dangling.shx").c_str()); },
       "$Q compile src.shp -o dangling.shx", 0,
       [&](const ProgramRun&) {
         EXPECT_EQ(typeOf(dir / "dangling.shx"), S_IFLNK);
         EXPECT_EQ(slurp(dir / "elsewhere/absent.shx"), compiled);
       }},
      {"a FIFO is written to, not replaced", [&] { ::mkfifo((dir / "fifo").c_str(), 0644); },
       "timeout 10 cat fifo >from-fifo & $Q compile src.shp -o fifo; s=$?; wait; exit $s", 0,
       [&](const ProgramRun&) {
         EXPECT_EQ(typeOf(dir / "fifo"), S_IFIFO);
         EXPECT_EQ(slurp(dir / "from-fifo"), compiled);
       }},
      {"a character device is written to, not replaced", [] {},
       "$Q compile src.shp -o '" + device + "'", 0,
       [&](const ProgramRun&) { EXPECT_EQ(typeOf(device), S_IFCHR); }},
      {"a link to a pipe (/dev/stdout) is written through it", [] {},
       "{ $Q compile src.shp -o /dev/stdout; echo $? >status; } | cat >piped.shx", 0,
       [&](const ProgramRun& r) {
         EXPECT_EQ(slurp(dir / "status"), "0\n") << r.err;
         EXPECT_EQ(slurp(dir / "piped.shx"), compiled);
       }},
      {"/dev/stdout on a file opened with >> is appended to, not replaced",
       [&] { spit(dir / "log", "kept\n"); }, "$Q compile src.shp -o /dev/stdout >>log", 0,
       [&](const ProgramRun&) { EXPECT_EQ(slurp(dir / "log"), "kept\n" + compiled); }},
      {"the file standard output is, by its own name, is written as a stream",
       [&] { spit(dir / "same.svg", "kept\n"); },
       "$Q render --font reference.shx -o same.svg A >>same.svg", 0,
       [&](const ProgramRun& r) {
         const std::string svg = slurp(dir / "same.svg");
         EXPECT_EQ(svg.rfind("kept\n<?xml", 0), 0u) << svg;
         EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n") << svg;  // no summary line after it
         EXPECT_NE(r.err.find("same.svg: 2 polylines"), std::string::npos) << r.err;
       }},
      {"- is standard output", [] {}, "$Q compile src.shp -o -", 0,
       [&](const ProgramRun& r) {
         EXPECT_EQ(r.out, compiled);
         EXPECT_FALSE(exists(dir / "-"));
       }},
      {"- is standard input", [] {}, "$Q compile - -o stdin.shx <src.shp", 0,
       [&](const ProgramRun&) { EXPECT_EQ(slurp(dir / "stdin.shx"), compiled); }},
      {"the input under another name (a hard link) is refused",
       [&] { ::link((dir / "src.shp").c_str(), (dir / "hard.shp").c_str()); },
       "$Q compile src.shp -o hard.shp", 1,
       [&](const ProgramRun& r) {
         EXPECT_NE(r.err.find("refusing to overwrite"), std::string::npos) << r.err;
         EXPECT_EQ(slurp(dir / "hard.shp"), slurp(fixture("render.shp")));
       }},
      {"the input through a symlink is refused",
       [&] { ::symlink("src.shp", (dir / "alias.shx").c_str()); },
       "$Q compile src.shp -o alias.shx", 1,
       [&](const ProgramRun& r) {
         EXPECT_NE(r.err.find("refusing to overwrite"), std::string::npos) << r.err;
         EXPECT_EQ(typeOf(dir / "alias.shx"), S_IFLNK);
         EXPECT_EQ(slurp(dir / "src.shp"), slurp(fixture("render.shp")));
       }},
      {"standard output that is the input file is refused",
       [&] { spit(dir / "both.shp", slurp(fixture("render.shp"))); },
       "$Q compile - -o - <both.shp >>both.shp", 1,
       [&](const ProgramRun& r) {
         EXPECT_NE(r.err.find("refusing to overwrite"), std::string::npos) << r.err;
         EXPECT_EQ(slurp(dir / "both.shp"), slurp(fixture("render.shp")));
       }},
      {"a failed run leaves an existing output alone",
       [&] { spit(dir / "kept.shx", "from an earlier run"); }, "$Q compile bad.shp -o kept.shx", 1,
       [&](const ProgramRun& r) {
         EXPECT_NE(r.err.find("bad.shp:3: defbytes is 3"), std::string::npos) << r.err;
         EXPECT_EQ(slurp(dir / "kept.shx"), "from an earlier run");
       }},
      {"a directory is refused",
       [&] {
         ::mkdir((dir / "folder").c_str(), 0755);
         spit(dir / "folder/inside", "x");
       },
       "$Q compile src.shp -o folder", 1,
       [&](const ProgramRun& r) {
         EXPECT_NE(r.err.find("'folder': it is a directory"), std::string::npos) << r.err;
         EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
         EXPECT_EQ(typeOf(dir / "folder"), S_IFDIR);
         EXPECT_EQ(slurp(dir / "folder/inside"), "x");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    const ProgramRun r = shell(dir, c.command);
    EXPECT_EQ(r.status, c.status) << r.err;
    c.check(r);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
  }
}

TEST(QvshxOutput, EveryCommandRefusesToWriteOverAnInput) {
  REQUIRE_PROGRAM();
  TempDir dir;
  spit(dir / "t.shp", slurp(fixture("render.shp")));
  spit(dir / "h.shp", slurp(fixture("ideographs.shp")));
  spit(dir / "t.lff", "[0041] A\n0,0;1,1\n");
  ASSERT_EQ(shell(dir, "$Q compile t.shp -o t.shx && $Q compile h.shp -o h.shx").status, 0);
  const char* const files[] = {"t.shp", "h.shp", "t.lff", "t.shx", "h.shx"};
  std::vector<std::string> before;
  for (const char* f : files) {
    before.push_back(slurp(dir / f));
  }
  for (const char* command : {
           "$Q compile t.shp -o t.shp",
           "$Q dump t.shx -o t.shx",
           "$Q import-lff t.lff --encoding ISO-8859-1 -o t.lff",
           "$Q render --font t.shx -o t.shx A",
           "$Q render --font t.shx --bigfont h.shx -o h.shx A",
           "$Q render --font t.shx -o - - <t.shp >>t.shp",
           "$Q specimen h.shx -o h.shx",
       }) {
    SCOPED_TRACE(command);
    const ProgramRun r = shell(dir, command);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("refusing to overwrite"), std::string::npos) << r.err;
  }
  for (std::size_t i = 0; i < std::size(files); ++i) {
    EXPECT_EQ(slurp(dir / files[i]), before[i]) << files[i];
  }
}

TEST(QvshxOutput, AnInterruptedRunLeavesTheOldOutputAndNoTemporaryFile) {
  REQUIRE_PROGRAM();
  TempDir dir;
  spit(dir / "out.shx", "from an earlier run");
  const std::string fifo = dir / "input";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir((dir / "").c_str()) == 0) {
      execl(QVSHX_PROGRAM, "qvshx", "compile", "input", "-o", "out.shx",
            static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  // The source comes through a FIFO that this test holds open after writing the first
  // part of it, so the run cannot finish; SIGINT arrives meanwhile.
  int writer = -1;
  for (int tries = 0; tries < 1000 && writer < 0; ++tries) {
    writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_GE(writer, 0) << "qvshx never opened its input";
  const std::string part = "*0,4,E\n6,2,0,0\n";
  EXPECT_EQ(::write(writer, part.data(), part.size()), static_cast<ssize_t>(part.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(writer);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(slurp(dir / "out.shx"), "from an earlier run");
  EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// The interrupt handler itself, in a child process that holds the temporary file of an
// output when the signal comes: the file is removed, the output is not made, and the child
// dies of the signal, as it would have. That holds for every signal that ends a process:
// a reader that stops early (SIGPIPE), ^\\ (SIGQUIT), a timer, a file size limit.
TEST(QvshxOutput, TemporaryFilesAreRemovedOnEveryTerminatingSignal) {
  TempDir dir;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGABRT, SIGSEGV}) {
    SCOPED_TRACE(strsignal(signal));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      const struct rlimit noCore = {0, 0};  // SIGQUIT, SIGABRT, ... would dump core
      ::setrlimit(RLIMIT_CORE, &noCore);
      qvshx::removeTemporaryFilesOnInterrupt();
      qvshx::PendingFile pending;
      if (!pending.create(dir / "out.shx") || !pending.append("abc", 3) || !pending.close(0644)) {
        _exit(3);
      }
      const std::string path = pending.path() + "\n";
      if (::write(ready[1], path.data(), path.size()) != static_cast<ssize_t>(path.size())) {
        _exit(4);
      }
      for (;;) {
        ::pause();
      }
    }
    ::close(ready[1]);
    std::string path;
    char c = 0;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') {
      path += c;
    }
    ::close(ready[0]);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(exists(path));
    ASSERT_EQ(::kill(pid, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_FALSE(exists(path)) << path;
    EXPECT_FALSE(exists(dir / "out.shx"));
  }
}

// A signal that the process was started with ignored (nohup, trap '' PIPE) stays
// ignored: the handler must not turn it back into a way to die.
TEST(QvshxOutput, SignalsIgnoredAtStartStayIgnored) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ready[0]);
    std::signal(SIGHUP, SIG_IGN);
    qvshx::removeTemporaryFilesOnInterrupt();
    ::raise(SIGHUP);
    const char done = 'x';
    _exit(::write(ready[1], &done, 1) == 1 ? 0 : 4);
  }
  ::close(ready[1]);
  char c = 0;
  EXPECT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// What goes to standard output must arrive: a full disk or a closed stream is a failure
// with a message, for the summary of measure as for --help. A closed standard stream is
// never taken over by a file the program opens (the library's log among them).
TEST(QvshxOutput, FailedWritesToStandardOutputAreErrors) {
  REQUIRE_PROGRAM();
  TempDir dir;
  spit(dir / "src.shp", slurp(fixture("render.shp")));
  ASSERT_EQ(shell(dir, "$Q compile src.shp -o f.shx").status, 0);
  ::mkdir((dir / "tmp").c_str(), 0700);
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"$Q measure --font f.shx A >/dev/full",
       "qvshx: cannot write to standard output: No space left on device\n"},
      {"$Q --help >/dev/full", "qvshx: cannot write to standard output"},
      {"$Q --version >/dev/full", "qvshx: cannot write to standard output"},
      {"$Q help render >/dev/full", "qvshx: cannot write to standard output"},
      {"$Q measure --font f.shx A >&-",
       "qvshx: cannot write to standard output: Bad file descriptor\n"},
      {"TMPDIR='" + (dir / "tmp/") + "' $Q render --font f.shx -o - A >&-",
       "qvshx: cannot write to standard output"},
      {"$Q measure --font f.shx - <&-",
       "qvshx: cannot read the text on standard input: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramRun r = shell(dir, c.line);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  ASSERT_TRUE(exists(dir / "tmp/ReZarizedeLog.txt"));
  EXPECT_EQ(slurp(dir / "tmp/ReZarizedeLog.txt").find("<svg"), std::string::npos);
}

// An empty output name names no file: every command that writes refuses it before it
// starts, as it refuses any other name it cannot write.
TEST(QvshxOutput, AnEmptyOutputNameIsAnError) {
  REQUIRE_PROGRAM();
  TempDir dir;
  spit(dir / "src.shp", slurp(fixture("render.shp")));
  spit(dir / "t.lff", "[0041] A\n0,0;1,1\n");
  ASSERT_EQ(shell(dir, "$Q compile src.shp -o f.shx").status, 0);
  for (const char* command : {
           "$Q compile src.shp -o ''",
           "$Q dump f.shx -o ''",
           "$Q import-lff t.lff --encoding ISO-8859-1 -o ''",
           "$Q render --font f.shx -o '' A",
           "$Q specimen f.shx -o ''",
       }) {
    SCOPED_TRACE(command);
    const ProgramRun r = shell(dir, command);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qvshx: the output file name is empty\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
  }
}
