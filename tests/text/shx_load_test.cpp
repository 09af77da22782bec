// Loading SHX fonts: file layouts, default shapes, the ideograph table, path forming,
// malformed files and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "rezarizede/shx.h"
#include "support/shx_fixture.h"
#include "text/shx_probe.h"

using testsupport::Bytes;
using testsupport::LoadedFonts;
using testsupport::TempDir;

namespace {

// A text font whose shapes all end at once; only the layout matters.
Bytes threeShapeFont() {
  // Entry lengths: info 10 ("ABCDE" NUL + 4 bytes), 'A' 6, '?' 4.
  return testsupport::textFont(9,
                               {{'A', "A", {1, 0x10, 2, 0}},  // pen down, 1 east, pen up
                                {'?', "?", {0x20, 0}}},       // 2 east
                               "ABCDE");
}

// Open file descriptors of this process (Linux), -1 where that cannot be seen.
int openFileCount() {
#ifdef __linux__
  std::error_code ec;
  int n = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
       it.increment(ec)) {
    ++n;
  }
  return ec ? -1 : n;
#else
  return -1;
#endif
}

bool sameState(const QvGeShx& a, const QvGeShx& b) {
  return a.txtIndex == b.txtIndex && a.txtShapes == b.txtShapes && a.hzIndex == b.hzIndex &&
         a.hzShapes == b.hzShapes && a.txtLoaded == b.txtLoaded && a.hzLoaded == b.hzLoaded;
}

}  // namespace

TEST(ShxLoad, NewObjectHasNoFonts) {
  const QvGeShx shx;
  EXPECT_EQ(shx.txtIndex, nullptr);
  EXPECT_EQ(shx.txtShapes, nullptr);
  EXPECT_EQ(shx.hzIndex, nullptr);
  EXPECT_EQ(shx.hzShapes, nullptr);
  EXPECT_FALSE(shx.txtLoaded);
  EXPECT_FALSE(shx.hzLoaded);
  EXPECT_EQ(shx.txtHeight, 0.0f);
  EXPECT_EQ(shx.hzHeight, 0.0f);
}

TEST(ShxLoad, TextFontWithThreeEntriesIsIndexedFromTheEndOfTheInfoShape) {
  const Bytes font = threeShapeFont();
  ASSERT_EQ(font.size(), 62u);
  ASSERT_EQ(font[48], 9);  // height byte: definitions start at 42, info is 10 long
  TempDir dir;
  QvGeShx shx;
  ASSERT_EQ(shx.SetTxtFont(dir.path().c_str(), dir.write("f.shx", font).c_str()), 1);
  EXPECT_TRUE(shx.txtLoaded);
  EXPECT_FALSE(shx.hzLoaded);
  EXPECT_EQ(shx.txtHeight, 9.0f);
  EXPECT_EQ(0, std::memcmp(shx.txtShapes, font.data() + 52, 10));  // block from 52
  EXPECT_EQ(shx.txtIndex[int{'A'}], 0);
  EXPECT_EQ(shx.txtIndex[int{'?'}], 6);
  EXPECT_EQ(shx.txtDefaultOffset, 6);
  for (int code = 0; code < 256; ++code) {
    if (code != 'A') {
      EXPECT_EQ(shx.txtIndex[code], 6) << "code " << code;
    }
  }
}

TEST(ShxLoad, DefaultShapeIsTheLastQuestionMarkOrTheFirstCharacter) {
  struct Case {
    const char* what;
    std::vector<testsupport::TextShape> shapes;
    int expectedDefault;
  };
  const Case cases[] = {
      {"no code 63: offset 0", {{'B', "b", {0x10, 0}}, {'C', "c", {0x20, 0}}}, 0},
      {"code 63 twice: the later one",
       {{'?', "q1", {0x10, 0}}, {'B', "b", {0x10, 0}}, {'?', "q2", {0x30, 0}}},
       9},  // q1's definition is 5 bytes long, b's 4
  };
  for (const Case& c : cases) {
    LoadedFonts fonts(testsupport::textFont(6, c.shapes));
    QvGeShx& shx = fonts.shx();
    EXPECT_EQ(shx.txtDefaultOffset, c.expectedDefault) << c.what;
    EXPECT_EQ(shx.txtIndex[int{'Z'}], c.expectedDefault) << c.what;
    EXPECT_EQ(shx.txtIndex[0], c.expectedDefault) << c.what;
    EXPECT_EQ(shx.txtIndex[255], c.expectedDefault) << c.what;
  }
}

TEST(ShxLoad, CodesAbove255AreNotIndexedButStillAdvanceTheOffsets) {
  LoadedFonts fonts(testsupport::textFont(6, {{'A', "a", {0x10, 0}},     // offset 0, 4 long
                                              {256, "deg", {0x20, 0}},   // 4, 6 long
                                              {0x141, "a2", {0x30, 0}},  // 10, 5 long
                                              {'B', "b", {0x40, 0}}}));  // 15
  QvGeShx& shx = fonts.shx();
  EXPECT_EQ(shx.txtIndex[int{'A'}], 0);
  EXPECT_EQ(shx.txtIndex[int{'B'}], 15);
  EXPECT_EQ(shx.txtIndex[0], 0);  // the default (no code 63): 256 did not wrap to 0
}

TEST(ShxLoad, HeightBytes) {
  struct Case {
    int byte;
    float txtHeight;
    float hzHeight;
  };
  const Case cases[] = {{0, 6.0f, 16.0f}, {10, 10.0f, 10.0f}, {0xFB, -5.0f, -5.0f}};
  for (const Case& c : cases) {
    TempDir dir;
    QvGeShx shx;
    ASSERT_EQ(shx.SetTxtFont(dir.path().c_str(),
                             dir.write("t.shx", testsupport::textFont(c.byte, {})).c_str()),
              1);
    ASSERT_EQ(shx.SetHzFont(dir.path().c_str(),
                            dir.write("h.shx", testsupport::ideographFont(c.byte, {})).c_str()),
              1);
    EXPECT_EQ(shx.txtHeight, c.txtHeight) << c.byte;
    EXPECT_EQ(shx.hzHeight, c.hzHeight) << c.byte;
  }
}

TEST(ShxLoad, IdeographFontWithTwoEntriesPlacesTheCharacterByTrailRowAndLeadColumn) {
  const Bytes font = testsupport::ideographFont(
      16, {{0xB0, 0xA1, "c1", {1, 0xF0, 2, 0x10, 0}}});  // pen down, 15 east, up, 1 east
  // Entry 0: length 7 at 51; entry 1: code bytes A1, B0 at 58; height byte at 54.
  ASSERT_EQ(font[37], 7);
  ASSERT_EQ(font[39], 51);
  ASSERT_EQ(font[43], 0xA1);
  ASSERT_EQ(font[44], 0xB0);
  ASSERT_EQ(font[47], 58);
  ASSERT_EQ(font[54], 16);
  TempDir dir;
  QvGeShx shx;
  ASSERT_EQ(shx.SetHzFont(dir.path().c_str(), dir.write("h.shx", font).c_str()), 1);
  EXPECT_TRUE(shx.hzLoaded);
  EXPECT_FALSE(shx.txtLoaded);
  EXPECT_EQ(shx.hzHeight, 16.0f);
  EXPECT_EQ(0, std::memcmp(shx.hzShapes, font.data() + 58, font.size() - 58));
  for (int row = 0; row < 94; ++row) {
    for (int col = 0; col < 94; ++col) {
      EXPECT_EQ(shx.hzIndex[row][col], row == 0 && col == 15 ? 0 : -1) << row << "," << col;
    }
  }
}

TEST(ShxLoad, IdeographEntriesOutsideA1ToFEAreIgnored) {
  struct Case {
    int lead;
    int trail;
    bool indexed;
  };
  const Case cases[] = {{0xA1, 0xA1, true},  {0xFE, 0xFE, true},  {0xFE, 0xA1, true},
                        {0x00, 0x00, false}, {0xFF, 0xA1, false}, {0xA1, 0xFF, false},
                        {0xA0, 0xB0, false}, {0xB0, 0xA0, false}, {0x41, 0x42, false}};
  for (const Case& c : cases) {
    // The probed pair comes second so that an entry placed wrongly would show up as a
    // cell that is not -1 anywhere else.
    LoadedFonts fonts(testsupport::textFont(6, {}),
                      testsupport::ideographFont(
                          16, {{0xC0, 0xC0, "ref", {0x10, 0}}, {c.lead, c.trail, "x", {0x10, 0}}}));
    QvGeShx& shx = fonts.shx();
    int defined = 0;
    for (int row = 0; row < 94; ++row) {
      for (int col = 0; col < 94; ++col) {
        defined += shx.hzIndex[row][col] >= 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(defined, c.indexed ? 2 : 1) << std::hex << c.lead << " " << c.trail;
    if (c.indexed) {
      EXPECT_EQ(shx.hzIndex[c.trail - 0xA1][c.lead - 0xA1], 6);  // after "ref" NUL 10 0
    }
  }
}

TEST(ShxLoad, ASecondLoadReturnsZeroAndKeepsTheFirstFont) {
  TempDir dir;
  dir.write("t1.shx", testsupport::textFont(5, {{'A', "a", {0x10, 0}}}));
  dir.write("t2.shx", testsupport::textFont(7, {{'B', "b", {0x20, 0}}}));
  dir.write("h1.shx", testsupport::ideographFont(5, {}));
  dir.write("h2.shx", testsupport::ideographFont(7, {{0xB0, 0xA1, "c", {0x10, 0}}}));
  QvGeShx shx;
  ASSERT_EQ(shx.SetTxtFont(dir.path().c_str(), "t1.shx"), 1);
  ASSERT_EQ(shx.SetHzFont(dir.path().c_str(), "h1.shx"), 1);
  const std::int32_t* txtIndex = shx.txtIndex;
  std::int32_t** hzIndex = shx.hzIndex;
  EXPECT_EQ(shx.SetTxtFont(dir.path().c_str(), "t2.shx"), 0);
  EXPECT_EQ(shx.SetHzFont(dir.path().c_str(), "h2.shx"), 0);
  EXPECT_EQ(shx.txtIndex, txtIndex);
  EXPECT_EQ(shx.hzIndex, hzIndex);
  EXPECT_EQ(shx.txtHeight, 5.0f);
  EXPECT_EQ(shx.hzHeight, 5.0f);
  EXPECT_EQ(shx.hzIndex[0][15], -1);
}

TEST(ShxLoad, AFileThatCannotBeOpenedLeavesTheObjectEmpty) {
  TempDir dir;
  QvGeShx shx;
  EXPECT_EQ(shx.SetTxtFont(dir.path().c_str(), "missing.shx"), 0);
  EXPECT_EQ(shx.SetHzFont(dir.path().c_str(), "missing.shx"), 0);
  EXPECT_EQ(shx.SetTxtFont(dir.path().c_str(), nullptr), 0);
  EXPECT_TRUE(sameState(shx, QvGeShx()));
  // And a later load still works.
  EXPECT_EQ(shx.SetTxtFont(dir.path().c_str(), dir.write("t.shx", threeShapeFont()).c_str()), 1);
}

TEST(ShxLoad, PathIsDirectorySlashFileNameUnlessTheDirectoryIsEmptyOrEndsInSlash) {
  TempDir dir;
  // "pre" + "fix.shx" and "pre/fix.shx" are different files with different heights, so
  // the loaded height tells which one was opened.
  std::filesystem::create_directory(dir.fsPath() / "pre");
  dir.write("prefix.shx", testsupport::textFont(3, {}));
  dir.write("pre/fix.shx", testsupport::textFont(4, {}));
  const std::string pre = dir.path() + "/pre";
  struct Case {
    std::string directory;
    std::string fileName;
    float height;
  };
  const Case cases[] = {
      {pre, "fix.shx", 4.0f},                              // separator added
      {pre + "/", "fix.shx", 4.0f},                        // no second one
      {"", (dir.fsPath() / "prefix.shx").string(), 3.0f},  // file name alone
  };
  for (const Case& c : cases) {
    QvGeShx shx;
    EXPECT_EQ(shx.SetTxtFont(c.directory.c_str(), c.fileName.c_str()), 1) << c.directory;
    EXPECT_EQ(shx.txtHeight, c.height) << c.directory;
  }
}

#ifndef _WIN32
TEST(ShxLoad, OnPosixABackslashIsAnOrdinaryCharacterOfTheDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.fsPath() / "a\\");
  dir.write("a\\/f.shx", testsupport::textFont(8, {}));
  QvGeShx shx;
  EXPECT_EQ(shx.SetTxtFont((dir.path() + "/a\\").c_str(), "f.shx"), 1);
  EXPECT_EQ(shx.txtHeight, 8.0f);
}
#endif

// --- Malformed files --------------------------------------------------------------

namespace {

struct Malformed {
  const char* what;
  Bytes bytes;
};

Bytes truncated(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

Bytes patched16(Bytes b, std::size_t at, int v) {
  testsupport::putLe16(b, at, v);
  return b;
}

Bytes patched32(Bytes b, std::size_t at, long long v) {
  testsupport::putLe32(b, at, v);
  return b;
}

}  // namespace

TEST(ShxLoad, MalformedTextFontsAreRejectedWithoutChangingTheObject) {
  const Bytes good = threeShapeFont();  // N = 3, info length 10, 62 bytes
  const Malformed cases[] = {
      {"empty file", {}},
      {"shorter than N", truncated(good, 29)},
      {"shorter than entry 0", truncated(good, 33)},
      {"N = 0", patched16(good, 28, 0)},
      {"N negative", patched16(good, 28, -3)},
      {"N larger than the file", patched16(good, 28, 20)},
      {"N at the limit", patched16(good, 28, 0x7FFF)},
      {"info shape past the end", patched16(good, 32, 40)},
      {"info length negative", patched16(good, 32, -20)},
      {"info shape without room for the height byte", patched16(good, 32, 3)},
      {"cut inside the info shape", truncated(good, 45)},
  };
  const int filesBefore = openFileCount();
  for (const Malformed& c : cases) {
    TempDir dir;
    QvGeShx shx;
    EXPECT_EQ(shx.SetTxtFont(dir.path().c_str(), dir.write("t.shx", c.bytes).c_str()), 0) << c.what;
    EXPECT_EQ(shx.SetTextFontFromBytes(c.bytes.data(), c.bytes.size()), 0) << c.what;
    EXPECT_TRUE(sameState(shx, QvGeShx())) << c.what;
    EXPECT_EQ(shx.txtHeight, 0.0f) << c.what;
    // Nothing half-set: a good font still loads afterwards.
    EXPECT_EQ(shx.SetTxtFont(dir.path().c_str(), dir.write("g.shx", good).c_str()), 1) << c.what;
  }
  EXPECT_EQ(openFileCount(), filesBefore) << "every rejected file is closed";
}

TEST(ShxLoad, MalformedIdeographFontsAreRejectedWithoutChangingTheObject) {
  const Bytes good = testsupport::ideographFont(16, {{0xB0, 0xA1, "c1", {0x10, 0}}});
  // N at 27, entry 0 length at 37, offset at 39; 51 + 7 + 5 = 63 bytes.
  const Malformed cases[] = {
      {"empty file", {}},
      {"shorter than entry 0", truncated(good, 42)},
      {"N = 0", patched16(good, 27, 0)},
      {"N negative", patched16(good, 27, -1)},
      {"N larger than the file", patched16(good, 27, 9)},
      {"info length negative", patched16(good, 37, -7)},
      {"info length past the end", patched16(good, 37, 100)},
      {"info shape without room for the height byte", patched16(good, 37, 2)},
      {"info offset negative", patched32(good, 39, -51)},
      {"info offset past the end", patched32(good, 39, 60)},
      {"info offset huge", patched32(good, 39, 0x7FFFFFFF)},
  };
  const int filesBefore = openFileCount();
  for (const Malformed& c : cases) {
    TempDir dir;
    QvGeShx shx;
    EXPECT_EQ(shx.SetHzFont(dir.path().c_str(), dir.write("h.shx", c.bytes).c_str()), 0) << c.what;
    EXPECT_EQ(shx.SetIdeographFontFromBytes(c.bytes.data(), c.bytes.size()), 0) << c.what;
    EXPECT_TRUE(sameState(shx, QvGeShx())) << c.what;
    EXPECT_EQ(shx.SetHzFont(dir.path().c_str(), dir.write("g.shx", good).c_str()), 1) << c.what;
  }
  EXPECT_EQ(openFileCount(), filesBefore) << "every rejected file is closed";
}

TEST(ShxLoad, TextEntriesStartingOutsideTheBlockFallBackToTheDefault) {
  const Bytes font = testsupport::textFont(6, {{'?', "q", {0x10, 0}},    // 0, 4 long
                                               {'A', "a", {0x20, 0}},    // 4, 4 long
                                               {'B', "b", {0x30, 0}},    // 8, 4 long
                                               {'C', "c", {0x40, 0}},    // 12, 4 long
                                               {'D', "d", {0x50, 0}}});  // 16, 4 long: 20 bytes
  const std::size_t entry = 30;                                          // entry k at 30 + 4k
  struct Case {
    const char* what;
    Bytes bytes;
    std::int32_t a, b, c, d;
  };
  const Case cases[] = {
      // 'A' 1000 long: B, C and D would start past the end of the block.
      {"long length", patched16(font, entry + 4 * 2 + 2, 1000), 4, 0, 0, 0},
      // 'A' -4 long: B starts at 4 - 4 = 0 again, C at 4, D at 8.
      {"negative length", patched16(font, entry + 4 * 2 + 2, -4), 4, 0, 4, 8},
      // 'A' -100 long: B, C, D would start before the block.
      {"very negative length", patched16(font, entry + 4 * 2 + 2, -100), 4, 0, 0, 0},
      // 'C' 4 + 4 long: D starts exactly at the end of the block.
      {"starts at the end", patched16(font, entry + 4 * 4 + 2, 8), 4, 8, 12, 0},
      // The file ends inside D: D still starts inside the block and keeps its offset.
      {"cut inside the last shape", truncated(font, font.size() - 2), 4, 8, 12, 16},
      // The file ends before D: D falls back to the default.
      {"cut before the last shape", truncated(font, font.size() - 4), 4, 8, 12, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    QvGeShx shx;
    ASSERT_EQ(shx.SetTxtFont(dir.path().c_str(), dir.write("t.shx", c.bytes).c_str()), 1) << c.what;
    EXPECT_EQ(shx.txtDefaultOffset, 0) << c.what;
    EXPECT_EQ(shx.txtIndex[int{'A'}], c.a) << c.what;
    EXPECT_EQ(shx.txtIndex[int{'B'}], c.b) << c.what;
    EXPECT_EQ(shx.txtIndex[int{'C'}], c.c) << c.what;
    EXPECT_EQ(shx.txtIndex[int{'D'}], c.d) << c.what;
  }
}

TEST(ShxLoad, AnInvalidLaterEntryDoesNotReplaceAValidDefinition) {
  // '?' defined twice, the second time at an offset past the end: the first one stays.
  Bytes font = testsupport::textFont(
      6, {{'?', "q", {0x10, 0}}, {'A', "a", {0x20, 0}}, {'?', "q2", {0x30, 0}}});
  testsupport::putLe16(font, 30 + 4 * 2 + 2, 500);  // 'A' claims 500 bytes
  TempDir dir;
  QvGeShx shx;
  ASSERT_EQ(shx.SetTxtFont(dir.path().c_str(), dir.write("t.shx", font).c_str()), 1);
  EXPECT_EQ(shx.txtIndex[int{'?'}], 0);
  EXPECT_EQ(shx.txtDefaultOffset, 0);
  EXPECT_EQ(shx.txtIndex[int{'A'}], 4);
}

TEST(ShxLoad, IdeographEntriesOutsideTheBlockAreUndefined) {
  const Bytes font = testsupport::ideographFont(
      16, {{0xB0, 0xA1, "c1", {0x10, 0}}, {0xB1, 0xA1, "c2", {0x20, 0}}});
  // Block starts at 35 + 8 * 3 + 7 = 66; c1 at 66 (5 bytes), c2 at 71 (5 bytes): 76 bytes.
  const std::size_t c2Offset = 35 + 8 * 2 + 4;
  struct Case {
    const char* what;
    long long fileOffset;
    std::int32_t cell;
  };
  const Case cases[] = {
      {"inside", 71, 5},
      {"first byte of the block", 66, 0},
      {"last byte of the block", 75, 9},
      {"at the end", 76, -1},
      {"inside the info shape", 60, -1},
      {"negative", -5, -1},
      {"huge", 0x7FFFFFFF, -1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    QvGeShx shx;
    ASSERT_EQ(shx.SetHzFont(dir.path().c_str(),
                            dir.write("h.shx", patched32(font, c2Offset, c.fileOffset)).c_str()),
              1)
        << c.what;
    EXPECT_EQ(shx.hzIndex[0][15], 0) << c.what;
    EXPECT_EQ(shx.hzIndex[0][16], c.cell) << c.what;
  }
}

// --- Copies ---------------------------------------------------------------------

TEST(ShxCopy, CopiesShareTheFontsAndOutliveTheOriginal) {
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  QvGeShx* original = new QvGeShx;
  {
    LoadedFonts fonts(threeShapeFont());
    *original = fonts.shx();
  }  // the loading object is gone; `original` keeps the fonts alive
  const QvGeShx copy(*original);
  EXPECT_TRUE(sameState(copy, *original));
  EXPECT_EQ(copy.txtHeight, 9.0f);
  delete original;
  // Reading the fonts through the copy after the original is destroyed (ASan would
  // report a use after free).
  EXPECT_EQ(copy.GetTxtWidth("A?", 9.0f, 1.0f), 3.0f);
  copy.getLineStripe("A", 9.0f, 1.0f, starts, points, false);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, 1.0);
}

TEST(ShxCopy, AssignmentReleasesWhatWasHeldAndSelfAssignmentKeepsTheFonts) {
  LoadedFonts a(threeShapeFont());
  LoadedFonts b(testsupport::textFont(4, {{'A', "a", {0x40, 0}}}));
  QvGeShx target(b.shx());
  target = a.shx();  // b's fonts are now held by b alone
  EXPECT_TRUE(sameState(target, a.shx()));
  EXPECT_EQ(target.GetTxtWidth("A", 9.0f, 1.0f), 1.0f);
  QvGeShx& alias = target;
  target = alias;
  EXPECT_TRUE(sameState(target, a.shx()));
  EXPECT_EQ(target.GetTxtWidth("A", 9.0f, 1.0f), 1.0f);
  target = QvGeShx();  // drops both fonts
  EXPECT_TRUE(sameState(target, QvGeShx()));
  EXPECT_EQ(b.shx().GetTxtWidth("A", 4.0f, 1.0f), 4.0f);
}

TEST(ShxCopy, LoadingIntoACopyDoesNotTouchTheOriginal) {
  TempDir dir;
  QvGeShx original;
  ASSERT_EQ(original.SetTxtFont(dir.path().c_str(), dir.write("t.shx", threeShapeFont()).c_str()),
            1);
  QvGeShx copy(original);
  ASSERT_EQ(copy.SetHzFont(dir.path().c_str(),
                           dir.write("h.shx", testsupport::smallIdeographFont()).c_str()),
            1);
  EXPECT_EQ(original.hzIndex, nullptr);
  EXPECT_FALSE(original.hzLoaded);
  EXPECT_EQ(copy.txtIndex, original.txtIndex);
  EXPECT_EQ(copy.SetTxtFont(dir.path().c_str(), "t.shx"), 0);  // the shared font counts
}

// Fonts from bytes: the same parse as from a file, on a private copy of the bytes.
TEST(ShxLoad, FontsFromBytesEqualFontsFromTheirFilesAndOwnACopy) {
  const Bytes text = testsupport::textFont(
      7,
      {{'A', "A", {1, 0x34, 0x1C, 2, 0x50, 0}}, {'?', "?", {2, 0x20, 0}}, {300, "w", {0x10, 0}}});
  const Bytes ideographs = testsupport::ideographFont(
      12, {{0xB0, 0xA1, "c1", {1, 0x4F, 0x2A, 2, 0xC0, 0}}, {0xA3, 0xC4, "c2", {1, 0x40, 0}}});
  TempDir dir;
  QvGeShx fromFiles;
  ASSERT_EQ(fromFiles.SetTxtFont(dir.path().c_str(), dir.write("t.shx", text).c_str()), 1);
  ASSERT_EQ(fromFiles.SetHzFont(dir.path().c_str(), dir.write("h.shx", ideographs).c_str()), 1);

  QvGeShx fromBytes;
  {
    Bytes t = text;
    Bytes h = ideographs;
    ASSERT_EQ(fromBytes.SetTextFontFromBytes(t.data(), t.size()), 1);
    ASSERT_EQ(fromBytes.SetIdeographFontFromBytes(h.data(), h.size()), 1);
    // The loader kept a copy: scribbling over and freeing the caller's bytes changes nothing.
    std::fill(t.begin(), t.end(), std::uint8_t{0xFF});
    std::fill(h.begin(), h.end(), std::uint8_t{0xFF});
  }
  EXPECT_EQ(fromBytes.txtHeight, fromFiles.txtHeight);
  EXPECT_EQ(fromBytes.hzHeight, fromFiles.hzHeight);
  EXPECT_EQ(fromBytes.txtDefaultOffset, fromFiles.txtDefaultOffset);
  EXPECT_TRUE(fromBytes.txtLoaded && fromBytes.hzLoaded);
  EXPECT_EQ(0, std::memcmp(fromBytes.txtIndex, fromFiles.txtIndex, 256 * sizeof(std::int32_t)));
  for (int row = 0; row < 94; ++row) {
    EXPECT_EQ(
        0, std::memcmp(fromBytes.hzIndex[row], fromFiles.hzIndex[row], 94 * sizeof(std::int32_t)));
  }
  const std::uint32_t codes[] = {'A', 0xB0A1, '?', 0xC4A3, 'A', 0xB1A1};
  std::vector<int> s1, s2;
  std::vector<QvGePoint> p1, p2;
  fromFiles.getCodeLineStripe(codes, 6, 2.7f, 0.9f, s1, p1, false);
  fromBytes.getCodeLineStripe(codes, 6, 2.7f, 0.9f, s2, p2, false);
  ASSERT_EQ(s1, s2);
  ASSERT_EQ(p1.size(), p2.size());
  for (std::size_t i = 0; i < p1.size(); ++i) {
    EXPECT_TRUE(p1[i].x == p2[i].x && p1[i].y == p2[i].y) << i;
  }
  EXPECT_EQ(fromFiles.GetCodeWidth(codes, 6, 2.7f, 0.9f),
            fromBytes.GetCodeWidth(codes, 6, 2.7f, 0.9f));
  EXPECT_TRUE(fromBytes.hasTextShape(300));

  // A second font of a kind is refused as from a file; null bytes are refused.
  EXPECT_EQ(fromBytes.SetTextFontFromBytes(text.data(), text.size()), 0);
  EXPECT_EQ(fromBytes.SetIdeographFontFromBytes(ideographs.data(), ideographs.size()), 0);
  QvGeShx empty;
  EXPECT_EQ(empty.SetTextFontFromBytes(nullptr, 40), 0);
  EXPECT_EQ(empty.SetIdeographFontFromBytes(nullptr, 0), 0);
  EXPECT_TRUE(sameState(empty, QvGeShx()));
}

// A text font whose description shape holds `description` (its data bytes).
Bytes describedTextFont(const Bytes& description,
                        const std::vector<testsupport::TextShape>& shapes) {
  Bytes font = testsupport::textFont(0, shapes);
  const Bytes info = testsupport::definition("TEST", description);
  const std::size_t at = 30 + 4 * (shapes.size() + 1);
  const std::size_t oldLength = testsupport::definition("TEST", {0, 2, 0, 0}).size();
  font.erase(font.begin() + static_cast<std::ptrdiff_t>(at),
             font.begin() + static_cast<std::ptrdiff_t>(at + oldLength));
  font.insert(font.begin() + static_cast<std::ptrdiff_t>(at), info.begin(), info.end());
  testsupport::putLe16(font, 32, static_cast<int>(info.size()));
  return font;
}

// Font metrics: the description shape's bytes in either form, the line-feed shape's move,
// and the shapes numbered above 255.
TEST(ShxLoad, MetricsComeFromTheDescriptionShapeAndTheLineFeedShape) {
  struct Case {
    const char* what;
    Bytes description;  // data bytes of shape 0
    Bytes lineFeed;     // shape 10's bytes, empty for none
    int above, below, modes;
    bool unicode;
    double lineFeedDown;
  };
  const Case cases[] = {
      {"ordinary, line feed 8 down",
       {6, 2, 0, 0},
       {2, 8, 0, static_cast<std::uint8_t>(-8), 0},
       6,
       2,
       0,
       false,
       8.0},
      {"dual orientation, bytes above 127 unsigned",
       {200, 130, 2, 0},
       {2, 0x8C, 0},
       200,
       130,
       2,
       false,
       8.0},
      {"Unicode form", {9, 3, 0, 0, 0, 0}, {}, 9, 3, 0, true, 0.0},
      {"Unicode form of a packed encoding", {9, 3, 2, 1, 0, 0}, {}, 9, 3, 2, false, 0.0},
      {"line feed that moves up does not count", {6, 2, 0, 0}, {2, 0x24, 0}, 6, 2, 0, false, 0.0},
      {"line feed scaled and with a guarded move",
       {6, 2, 2, 0},
       {2, 4, 2, 0x8C, 14, 0x8C, 3, 2, 0},
       6,
       2,
       2,
       false,
       16.0},
  };
  for (const Case& c : cases) {
    std::vector<testsupport::TextShape> shapes{{'A', "A", {1, 0x10, 0}}};
    if (!c.lineFeed.empty()) {
      shapes.push_back({10, "lf", c.lineFeed});
    }
    const Bytes font = describedTextFont(c.description, shapes);
    QvGeShx shx;
    EXPECT_FALSE(shx.textFontMetrics().loaded);
    ASSERT_EQ(shx.SetTextFontFromBytes(font.data(), font.size()), 1) << c.what;
    const QvGeShx::FontMetrics m = shx.textFontMetrics();
    EXPECT_TRUE(m.loaded) << c.what;
    EXPECT_EQ(m.above, c.above) << c.what;
    EXPECT_EQ(m.below, c.below) << c.what;
    EXPECT_EQ(m.modes, c.modes) << c.what;
    EXPECT_EQ(m.unicode, c.unicode) << c.what;
    EXPECT_EQ(m.lineFeed, c.lineFeedDown) << c.what;
  }

  const Bytes hz = testsupport::ideographFont(24, {{0xB0, 0xA1, "c1", {0x10, 0}}});
  QvGeShx shx;
  ASSERT_EQ(shx.SetIdeographFontFromBytes(hz.data(), hz.size()), 1);
  const QvGeShx::FontMetrics m = shx.ideographFontMetrics();
  EXPECT_TRUE(m.loaded);
  EXPECT_EQ(m.above, 24);
  EXPECT_EQ(m.below, 2);  // the fixture's description is above, 2, 0, 0
  EXPECT_FALSE(shx.textFontMetrics().loaded);
}

TEST(ShxLoad, ShapesAbove255AreFoundByCodeAndTheLaterOfTwoWins) {
  const Bytes font = testsupport::textFont(6, {{256, "deg", {0x10, 0}},
                                               {0x20AC, "euro", {0x20, 0}},
                                               {258, "dia", {0x30, 0}},
                                               {256, "deg2", {1, 0x40, 0}},
                                               {'A', "A", {0x50, 0}}});
  QvGeShx shx;
  ASSERT_EQ(shx.SetTextFontFromBytes(font.data(), font.size()), 1);
  for (std::uint32_t code : {256u, 258u, 0x20ACu, 65u}) {
    EXPECT_TRUE(shx.hasTextShape(code)) << code;
  }
  for (std::uint32_t code : {257u, 259u, 0x20ABu, 66u, 0x10000u}) {
    EXPECT_FALSE(shx.hasTextShape(code)) << code;
  }
  // The 256-entry index still finds 'A' after three shapes above 255.
  EXPECT_NE(shx.txtIndex[65], shx.txtDefaultOffset);
}

// A font numbered by Unicode: its height is the description's first byte (the ordinary
// place, 4 bytes before the end, holds the modes byte there), and code 7 names subshapes
// by two bytes, high byte first, reaching shapes above 255.
TEST(ShxLoad, AUnicodeFontTakesItsHeightFirstAndNamesSubshapesByTwoBytes) {
  const Bytes font = describedTextFont(
      {8, 2, 0, 0, 0, 0},
      {{0x20AC, "euro", {1, 0x30, 2, 0}},                     // a 3-unit stroke, pen up
       {'A', "A", {7, 0x20, 0xAC, 0x10, 0}},                  // the euro sign, then 1 east
       {'B', "B", {7, 0x00, 'A', 7, 0x20, 0xAB, 0x10, 0}}});  // 'A' by two bytes, 0x20AB is none
  testsupport::ShxProbe probe;
  ASSERT_EQ(probe.SetTextFontFromBytes(font.data(), font.size()), 1);
  EXPECT_TRUE(probe.textFontMetrics().unicode);
  EXPECT_EQ(probe.txtHeight, 8.0f);
  EXPECT_EQ(probe.GetWidth(probe.txtShape('A')), 4.0f);
  EXPECT_EQ(probe.GetWidth(probe.txtShape('B')), 5.0f);
}
