// The qvshx program seen from outside: exit status, messages and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"

using namespace qvshx_test;

TEST(QvshxCli, CompileErrorsAreFileLineMessagesAndLeaveTheOutputAlone) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string src = dir / "bad.shp";
  const std::string shx = dir / "bad.shx";
  spit(src, "*0,4,E\n6,2,0,0\n*65,3,a\n2,010,020,0\n*03F,2,q\n2\n");
  spit(shx, "output of an earlier run");
  const ProgramRun r = qvshx(dir, "compile '" + src + "' -o '" + shx + "'");
  EXPECT_EQ(r.status, 1);
  // Shapes are named as the source writes them.
  EXPECT_NE(r.err.find(src + ":3: defbytes is 3 but shape 65 has 4 bytes"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(src + ":6: shape 03F: missing closing 0"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(shx), "output of an earlier run");
}

TEST(QvshxCli, CompileThenDumpGivesSourceThatCompilesToTheSameBytes) {
  REQUIRE_PROGRAM();
  TempDir dir;
  for (const char* name : {"all_commands.shp", "ideographs.shp"}) {
    SCOPED_TRACE(name);
    const std::string a = dir / "a.shx";
    const std::string b = dir / "b.shx";
    const std::string dumped = dir / "dumped.shp";
    ASSERT_EQ(qvshx(dir, "compile '" + fixture(name) + "' -o '" + a + "'").status, 0);
    const ProgramRun d = qvshx(dir, "dump '" + a + "'");
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.err.find("warning"), std::string::npos) << d.err;
    spit(dumped, d.out);
    ASSERT_EQ(qvshx(dir, "compile '" + dumped + "' -o '" + b + "'").status, 0);
    EXPECT_EQ(slurp(a), slurp(b));
  }
}

TEST(QvshxCli, ImportLffWritesSourceAndASummaryLine) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string lff = dir / "t.lff";
  spit(lff, "# Name: T\n[3042] a\n0,0;5,5,A0.3\n[0041] A\n0,0;1,1\n[4E00] one\n0,5;9,5\n");
  const ProgramRun r =
      qvshx(dir, "import-lff '" + lff + "' --encoding EUC-JP -o '" + (dir / "t.shp") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("imported 2 of 3 glyphs into an ideograph font (EUC-JP); left out 1"),
            std::string::npos)
      << r.out;
  const std::string source = slurp(dir / "t.shp");
  EXPECT_EQ(source.find("*BIGFONT 2,1,0A1,0FE\n"), source.find("*BIGFONT")) << source;
  EXPECT_NE(source.find("*0A4A2,"), std::string::npos);
  EXPECT_EQ(qvshx(dir, "compile '" + (dir / "t.shp") + "' -o '" + (dir / "t.shx") + "'").status, 0);
}

TEST(QvshxCli, ClearOneLineErrors) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string lff = dir / "t.lff";
  spit(lff, "[0041] A\n0,0;1,1\n");
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"compile '" + (dir / "missing.shp") + "' -o '" + (dir / "x.shx") + "'",
       "qvshx: cannot open '" + (dir / "missing.shp") + "': No such file or directory"},
      {"dump '" + (dir / "missing.shx") + "'", "cannot open '" + (dir / "missing.shx") + "'"},
      {"dump '" + lff + "'", "not a compiled shape font in either layout"},
      {"import-lff '" + lff + "' --encoding NO-SUCH -o '" + (dir / "t.shp") + "'",
       "unknown encoding 'NO-SUCH'"},
      {"import-lff '" + lff + "' --encoding ISO-8859-1 --scale 20 -o '" + (dir / "t.shp") + "'",
       "scale 20 is out of range"},

  };
  for (const Case& c : cases) {
    const ProgramRun r = qvshx(dir, c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_FALSE(exists(dir / "t.shp"));
  }
}

TEST(QvshxCli, EverySubcommandHasHelp) {
  REQUIRE_PROGRAM();
  TempDir dir;
  for (const char* sub : {"compile", "dump", "import-lff", "render", "specimen", "measure"}) {
    const ProgramRun r = qvshx(dir, std::string(sub) + " --help");
    EXPECT_EQ(r.status, 0) << sub;
    EXPECT_NE(r.out.find("Usage: qvshx " + std::string(sub) + " [OPTIONS]"), std::string::npos)
        << r.out;
  }
}

TEST(QvshxCli, UsageErrorsAreOneLineWithExitStatus2) {
  REQUIRE_PROGRAM();
  TempDir dir;
  struct Case {
    std::string args;
    std::string command;  // the line starts with it and points to its --help
    std::string mention;  // what the line says
  };
  const Case cases[] = {
      {"", "qvshx", "a command is required"},
      {"frobnicate", "qvshx", "'frobnicate' is not a qvshx command"},
      {"--frobnicate", "qvshx", "'--frobnicate' is not an option of qvshx"},
      {"help frobnicate", "qvshx", "'frobnicate' is not a qvshx command"},
      // The rest in the words of the command-line parser.
      {"compile", "qvshx compile", "source"},
      {"compile a.shp -o b.shx c.shp", "qvshx compile", "c.shp"},
      {"render --font f.shx --height tall -o x.svg A", "qvshx render", "tall"},
      {"import-lff a.lff --encoding EUC-JP --arcs curves -o a.shp", "qvshx import-lff", "curves"},
      // Standard input is read once: it cannot carry a font and the text, or both fonts.
      {"render --font - -o x.svg", "qvshx render",
       "standard input cannot be both the text font (--font -) and the text"},
      {"measure --font f.shx --bigfont - -", "qvshx measure",
       "standard input cannot be both the ideograph font (--bigfont -) and the text"},
      {"measure --font - --bigfont - A", "qvshx measure",
       "standard input cannot be both the text font (--font -) and the ideograph font "
       "(--bigfont -)"},
      // The library takes floats: what no float holds is refused, not made inf or 0.
      {"render --font f.shx --height 1e39 -o x.svg A", "qvshx render",
       "--height: 1e39 is beyond the range of a float"},
      {"measure --font f.shx --width-factor -4e38 A", "qvshx measure",
       "--width-factor: -4e38 is beyond the range of a float"},
      {"measure --font f.shx --height 1e-50 A", "qvshx measure",
       "--height: 1e-50 is too close to zero for a float"},
      {"render --font f.shx --width-factor 1e-40 -o x.svg A", "qvshx render",
       "--width-factor: 1e-40 is too close to zero for a float"},
      {"measure --font f.shx --bigfont-encoding GB2312 A", "qvshx measure",
       "--bigfont-encoding requires --bigfont"},
      // iconv would take "" for the locale's encoding, a name the user never gave.
      {"render --font f.shx --encoding '' -o x.svg A", "qvshx render",
       "--encoding: the name is empty"},
      {"measure --font f.shx --bigfont h.shx --bigfont-encoding '' A", "qvshx measure",
       "--bigfont-encoding: the name is empty"},
      {"specimen f.shx --encoding '' -o x.svg", "qvshx specimen", "--encoding: the name is empty"},
      {"import-lff a.lff --encoding '' -o a.shp", "qvshx import-lff",
       "--encoding: the name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun r = qvshx(dir, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind(c.command + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    const std::string pointer = " (see '" + c.command + " --help')\n";
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), pointer.size())), pointer);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(QvshxCli, VersionAndHelp) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const ProgramRun version = qvshx(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("qvshx ") + QVSHX_EXPECTED_VERSION + "\n");
  struct Case {
    std::string args;
    std::string usage;
  };
  const Case cases[] = {{"help", "Usage: qvshx [OPTIONS] SUBCOMMAND"},
                        {"--help", "Usage: qvshx [OPTIONS] SUBCOMMAND"},
                        {"help render", "Usage: qvshx render [OPTIONS] [text]"},
                        {"render --help", "Usage: qvshx render [OPTIONS] [text]"}};
  for (const Case& c : cases) {
    const ProgramRun r = qvshx(dir, c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.usage), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.err, "") << c.args;
  }
}

// A file name goes into the comment block of the source import-lff writes; a newline in
// it must not start a line of shape source there.
TEST(QvshxCli, FileNamesCannotInjectSourceLines) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string lff = dir / "a\n*0,1,x.lff";
  spit(lff, "[0041] A\n0,0;1,1\n");
  const std::string shp = dir / "out.shp";
  const ProgramRun r = qvshx(dir, "import-lff \"$(printf '" + (dir / "a\\n*0,1,x.lff") +
                                      "')\" --encoding ISO-8859-1 -o '" + shp + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string source = slurp(shp);
  EXPECT_NE(source.find("from a\\n*0,1,x.lff"), std::string::npos) << source;
  EXPECT_EQ(source.find("\n*0,1,"), std::string::npos) << source;
  const ProgramRun c = qvshx(dir, "compile '" + shp + "' -o '" + (dir / "out.shx") + "'");
  EXPECT_EQ(c.status, 0) << c.err;
}

// The importer's reproducers: numbers a glyph cannot hold are errors on their line,
// reported at once, not hours of work and gigabytes later.
TEST(QvshxCli, ImportRefusesNumbersNoGlyphCanHold) {
  REQUIRE_PROGRAM();
  TempDir dir;
  struct Case {
    std::string lff;
    std::string message;
  };
  const Case cases[] = {
      {"[0041] A\n1,1e25;4,7.5,A-0.09\n", ":2: point 1,1e+25 is out of range"},
      {"[0041] A\n0,0;1e20,0,A1\n", ":2: point 1e+20,0 is out of range"},
      {"# LetterSpacing: 1e308\n[0041] A\n0,0;1,1\n", ":1: LetterSpacing 1e+308 is out of range"},
  };
  for (const Case& c : cases) {
    const std::string lff = dir / "hostile.lff";
    spit(lff, c.lff);
    const ProgramRun r =
        qvshx(dir, "import-lff '" + lff + "' --encoding ISO-8859-1 -o '" + (dir / "out.shp") + "'");
    EXPECT_EQ(r.status, 1) << c.lff;
    EXPECT_EQ(r.err.find(lff + c.message), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(exists(dir / "out.shp"));
  }
}

// An option the command does not know is named alone, without the arguments CLI11 could
// not place around it: the "--" and the text after it are the user's and are fine.
TEST(QvshxCli, AnUnknownOptionIsNamedAlone) {
  REQUIRE_PROGRAM();
  TempDir dir;
  struct Case {
    std::string args;
    std::string line;
  };
  const Case cases[] = {
      {"render --font f.shx -o x.svg --frob -- Hello",
       "qvshx render: unknown option '--frob' (see 'qvshx render --help')\n"},
      {"measure --font f.shx -x -- -y",
       "qvshx measure: unknown option '-x' (see 'qvshx measure --help')\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = qvshx(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, c.line) << c.args;
  }
}

// A binary file given as source has an error on nearly every line: the first 20 are
// shown, then one line counts the rest, then the summary.
TEST(QvshxCli, ManyErrorsStopAfterTwentyLines) {
  REQUIRE_PROGRAM();
  TempDir dir;
  std::mt19937 random(22);
  std::string junk;
  for (int i = 0; i < 100000; ++i) {
    junk += static_cast<char>(random() & 0xFF);
  }
  const std::string src = dir / "junk.shp";
  spit(src, junk);
  const ProgramRun r = qvshx(dir, "compile '" + src + "' -o '" + (dir / "junk.shx") + "'");
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> lines;
  std::istringstream in(r.err);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 22u) << r.err.substr(0, 4000);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(lines[i].rfind(src + ":", 0), 0u) << lines[i];
  }
  const std::string more = src + ": ... and ";
  ASSERT_EQ(lines[20].rfind(more, 0), 0u) << lines[20];
  EXPECT_GT(std::stoul(lines[20].substr(more.size())), 100u) << lines[20];
  EXPECT_NE(lines[20].find(" more messages, not shown"), std::string::npos) << lines[20];
  EXPECT_NE(lines[21].find("errors; nothing written"), std::string::npos) << lines[21];
  EXPECT_FALSE(exists(dir / "junk.shx"));
}

// An endless input stops at the stated limit, and running out of memory is a failure
// with a message, not an abort. Each run is held to 1 GB so that no fault can take the
// machine's memory; the sanitizers need far more address space than a limit leaves.
TEST(QvshxCli, EndlessInputsAndLackOfMemoryAreErrors) {
  REQUIRE_PROGRAM();
#ifdef QVSHX_SANITIZED
  GTEST_SKIP() << "a memory limit leaves the sanitizers no room";
#endif
  TempDir dir;
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"ulimit -v 1000000; $Q compile /dev/zero -o out.shx",
       "qvshx: '/dev/zero' holds more than 64 MiB, the most qvshx reads from an input\n"},
      {"ulimit -v 1000000; $Q dump - -o out.shp </dev/zero",
       "qvshx: standard input holds more than 64 MiB, the most qvshx reads from an input\n"},
      {"$Q compile '" + fixture("render.shp") +
           "' -o f.shx && ulimit -v 1000000 && $Q measure --font f.shx - </dev/zero",
       "qvshx: the text on standard input holds more than 64 MiB, the most qvshx reads from an "
       "input\n"},
      // Too little memory for even the limit's worth of input.
      {"ulimit -v 60000; $Q compile /dev/zero -o out.shx", "qvshx: out of memory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramRun r = runCollected(
        dir, "cd '" + (dir / "") + "' && Q='" + QVSHX_PROGRAM + "' && { " + c.line + "; }");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(exists(dir / "out.shx"));
    EXPECT_FALSE(exists(dir / "out.shp"));
  }
}
