// The qvshx program seen from outside: exit status, messages and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
