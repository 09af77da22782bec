// The qvshx program seen from outside: exit status, messages and files.
#include <gtest/gtest.h>

#include <string>

#include "program.h"

using namespace qvshx_test;

TEST(QvshxCli, CompileErrorsAreFileLineMessagesAndLeaveNoOutput) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string src = dir / "bad.shp";
  const std::string shx = dir / "bad.shx";
  spit(src, "*0,4,E\n6,2,0,0\n*65,3,a\n2,010,020,0\n*63,2,q\n2\n");
  spit(shx, "stale output of an earlier run");
  const ProgramRun r = qvshx(dir, "compile '" + src + "' -o '" + shx + "'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find(src + ":3: defbytes is 3 but shape 041 has 4 bytes"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(src + ":6: shape 03F: missing closing 0"), std::string::npos) << r.err;
  EXPECT_FALSE(exists(shx));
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
