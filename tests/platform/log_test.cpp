// The diagnostic log as a host sees it: each test starts the log_probe program as a child
// process with a temporary directory of its own and reads what the library left there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "rezarizede/diagnostics.h"

extern char** environ;

namespace {

const char kLogName[] = "ReZarizedeLog.txt";

bool readFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") +
                          "/rezarizede-logtest-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(::mkdtemp(buffer.data()), nullptr) << std::strerror(errno);
    dir_ = buffer.data();
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);  // removes links, never their targets
  }

  std::string inDir(const std::string& name) const { return dir_ + "/" + name; }
  std::string logPath() const { return inDir(kLogName); }

  // Runs log_probe with the arguments and TMPDIR = tmpdir, with the descriptors in
  // `closed` closed in the child; returns its exit status, or -1 when it could not be
  // started, did not exit normally or had to be stopped.
  static int runProbe(const std::vector<std::string>& arguments, const std::string& tmpdir,
                      const std::vector<int>& closed = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "TMPDIR=", 7) != 0) {
        env.emplace_back(*e);
      }
    }
    env.push_back("TMPDIR=" + tmpdir);
    std::vector<char*> envp;
    for (std::string& s : env) {
      envp.push_back(&s[0]);
    }
    envp.push_back(nullptr);
    std::string program = REZARIZEDE_LOG_PROBE;
    std::vector<std::string> args = arguments;
    std::vector<char*> argv{&program[0]};
    for (std::string& a : args) {
      argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
      return -1;
    }
    bool prepared = true;
    for (const int fd : closed) {
      prepared = prepared && ::posix_spawn_file_actions_addclose(&actions, fd) == 0;
    }
    pid_t pid = 0;
    const bool started = prepared && ::posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                                   argv.data(), envp.data()) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    if (!started) {
      return -1;
    }
    // A child blocked on something planted at the log path must fail the test, not hang it.
    int status = 0;
    for (int waited = 0;; ++waited) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        break;
      }
      if (done == -1 || waited == 6000) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
      }
      ::usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static int runProbe(const std::string& scenario, const std::string& tmpdir) {
    return runProbe(std::vector<std::string>{scenario}, tmpdir);
  }

  int runProbe(const std::string& scenario) const { return runProbe(scenario, dir_); }

  std::string dir_;
};

TEST_F(LogFile, LoadCreatesAnEmptyFileOnlyTheOwnerCanRead) {
  ASSERT_EQ(runProbe("load"), 0);
  struct stat info;
  ASSERT_EQ(::lstat(logPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_size, 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(LogFile, ExistingLogOthersCouldReadIsMadePrivate) {
  ASSERT_EQ(runProbe("messages"), 0);
  ASSERT_EQ(::chmod(logPath().c_str(), 0644), 0);
  ASSERT_EQ(runProbe("load"), 0);
  struct stat info;
  ASSERT_EQ(::lstat(logPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
}

TEST_F(LogFile, EachLoadStartsAnEmptyLog) {
  ASSERT_EQ(runProbe("messages"), 0);
  std::string log;
  ASSERT_TRUE(readFile(logPath(), log));
  ASSERT_FALSE(log.empty());
  ASSERT_EQ(runProbe("load"), 0);
  ASSERT_TRUE(readFile(logPath(), log));
  EXPECT_EQ(log, "");
}

TEST_F(LogFile, MessagesAndMatricesAreWrittenExactlyAsFormatted) {
  struct Case {
    const char* scenario;
    std::string expected;
  };
  const Case cases[] = {
      // No newline added; percent signs in the formatted text are written unchanged.
      {"messages", "value 3|50%|7%|"},
      // Text beyond the working buffer is cut: 2999 characters, the final '|' lost.
      {"long-message", std::string(2999, 'x')},
      {"matrices",
       // title M, rows 2, cols 3, stride 4 over 0..7: the stride skips one value per row
       "M\n"
       "    0.0000000    1.0000000    2.0000000\n"
       "    4.0000000    5.0000000    6.0000000\n"
       // empty title: no title line; -1e-12 prints as zero
       "    0.0000000    2.5000000\n"
       // null title as empty; -0.0 prints as zero, -1e-10 (not below 1e-10) as printf has it
       "    0.0000000   -0.0000000 -123.2500000\n"
       // rows = 0: only the title
       "no rows\n"
       // cols = 0: one empty line per row
       "no columns\n\n\n"},
      // Storage order, row by row, under either form; no title line.
      {"matrix-object",
       "    1.0000000    0.0000000    0.0000000    5.0000000\n"
       "    0.0000000    1.0000000    0.0000000    0.0000000\n"
       "    0.0000000    0.0000000    1.0000000    0.0000000\n"
       "   -2.5000000    0.0000000    0.0000000    1.0000000\n"
       "    1.0000000    0.0000000    0.0000000    5.0000000\n"
       "    0.0000000    1.0000000    0.0000000    0.0000000\n"
       "    0.0000000    0.0000000    1.0000000    0.0000000\n"
       "   -2.5000000    0.0000000    0.0000000    1.0000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    ASSERT_EQ(runProbe(c.scenario), 0);
    std::string log;
    ASSERT_TRUE(readFile(logPath(), log));
    EXPECT_EQ(log, c.expected);
  }
}

// A host started with standard streams closed: the log must not take their descriptors,
// or the host's own output (printf to a closed stdout) would be written into the log, and
// a later open of the host's would not get the descriptor it expects.
TEST_F(LogFile, LogNeverTakesAStandardStreamDescriptor) {
  const std::vector<int> cases[] = {{1}, {1, 2}, {0, 1, 2}, {0}};
  for (const std::vector<int>& closed : cases) {
    std::string digits;
    for (const int fd : closed) {
      digits += static_cast<char>('0' + fd);
    }
    SCOPED_TRACE("closed: " + digits);
    std::filesystem::remove(logPath());
    // 3: a descriptor the test closed was open in the child after load.
    EXPECT_EQ(runProbe({"closed-streams", digits}, dir_, closed), 0);
    std::string log;
    ASSERT_TRUE(readFile(logPath(), log));
    EXPECT_EQ(log, "value 3|50%|7%|");
  }
}

TEST_F(LogFile, UnusableTemporaryDirectoryMeansNoLogAndNoError) {
  writeFile(inDir("plain-file"), "keep");
  const std::string cases[] = {
      inDir("missing"), inDir("plain-file"),
      "/" + std::string(5000, 'a'),  // longer than any path buffer
  };
  for (const std::string& tmpdir : cases) {
    SCOPED_TRACE(tmpdir.substr(0, 80));
    EXPECT_EQ(runProbe("messages", tmpdir), 0);
  }
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"plain-file"});
  std::string contents;
  ASSERT_TRUE(readFile(inDir("plain-file"), contents));
  EXPECT_EQ(contents, "keep");
}

// Something planted at the log path by another user: the library must neither write
// through it nor hang on it, and must run on without a log.
TEST_F(LogFile, ObjectPlantedAtTheLogPathIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string& log, const std::string& target)> plant;
    bool targetExists;
  };
  const Case cases[] = {
      {"symbolic link to a file",
       [](const std::string& log, const std::string& target) {
         ASSERT_EQ(::symlink(target.c_str(), log.c_str()), 0);
       },
       true},
      {"dangling symbolic link",
       [](const std::string& log, const std::string& target) {
         ASSERT_EQ(::unlink(target.c_str()), 0);
         ASSERT_EQ(::symlink(target.c_str(), log.c_str()), 0);
       },
       false},
      {"hard link to a file",
       [](const std::string& log, const std::string& target) {
         ASSERT_EQ(::link(target.c_str(), log.c_str()), 0);
       },
       true},
      {"FIFO",
       [](const std::string& log, const std::string&) {
         ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
       },
       true},
      {"directory",
       [](const std::string& log, const std::string&) { ASSERT_EQ(::mkdir(log.c_str(), 0777), 0); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(logPath());
    const std::string target = inDir("target");
    writeFile(target, "keep");
    c.plant(logPath(), target);
    struct stat before;
    ASSERT_EQ(::lstat(logPath().c_str(), &before), 0);

    EXPECT_EQ(runProbe("messages"), 0);

    struct stat after;
    ASSERT_EQ(::lstat(logPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    std::string contents;
    if (c.targetExists) {
      ASSERT_TRUE(readFile(target, contents));
      EXPECT_EQ(contents, "keep");
    } else {
      EXPECT_FALSE(std::filesystem::exists(target));
    }
  }
}

TEST_F(LogFile, FileOwnedBySomeoneElseIsLeftAlone) {
  writeFile(logPath(), "keep");
  if (::chown(logPath().c_str(), 65534, 65534) != 0) {
    GTEST_SKIP() << "giving a file away needs privileges";
  }
  EXPECT_EQ(runProbe("messages"), 0);
  std::string contents;
  ASSERT_TRUE(readFile(logPath(), contents));
  EXPECT_EQ(contents, "keep");
}

TEST(FormatString, ReplacesTheStringWithTheFormattedText) {
  std::string out = "previous contents";
  format_string(out, "%s-%d", "a", 7);
  EXPECT_EQ(out, "a-7");
  format_string(out, "%s", "50%");
  EXPECT_EQ(out, "50%");
  format_string(out, "%s", "");
  EXPECT_EQ(out, "");
}

TEST(FormatString, CutsTextToTheWorkingBuffer) {
  const std::string text(2999, 'y');
  std::string out;
  format_string(out, "%s", text.c_str());
  EXPECT_EQ(out, text);
  format_string(out, "%sz", text.c_str());
  EXPECT_EQ(out, text);
}

}  // namespace
