// Multiline text: the format codes (table of contents and the text they
// show, and the sizes they give), the box of every attachment against hand
// computed corners, word wrapping, line spacing, explode fragments whose
// extents unite to the MText's, background fill, DWG/DXF filing with
// damaged input, ezdxf reading our DXF, and a rendered picture.
#include <win/testing/ExternalProgram.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <tuple>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DxfFile.h>
#include <db/SymbolTable.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Text.h>
#include <db/testing/BlockContents.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <gi/TextMetrics.h>
#include <gi/Renderer.h>
#include <win/testing/ScratchFolder.h>
#include <mfc/Utf16.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxp::GiCall;
namespace fs = std::filesystem;

namespace {

// A step of 5/3 text heights separates neighbouring base lines at factor 1. A box of n equal lines
// without descenders is therefore 1 + (n - 1) * 5/3 heights tall: the first line's capitals plus
// the steps. Two lines at height 1 give 2.667.
constexpr double kSpacing = 5.0 / 3.0;  // base line to base line, in heights

// Text as a reader sees it, with the format codes resolved. text() returns a new array that the
// caller owns, so it is copied into a string and freed here with delete[].
std::wstring plain(const ZcDbMText& m) {
  wchar_t* t = m.text();
  std::wstring s(t);
  delete[] t;
  return s;
}

// Builds an MText that belongs to no database; the caller owns it. The setters' results are
// dropped, so the height passed in has to be positive: setTextHeight(0) is refused, as the
// bad-argument test shows.
ZcDbMText* mtext(const wchar_t* contents, double h, const ZcGePoint3d& at = ZcGePoint3d(0, 0, 0)) {
  auto* m = new ZcDbMText();
  m->setContents(contents);
  m->setTextHeight(h);
  m->setLocation(at);
  return m;
}

TEST(MTextCodes, ContentsShowTheirText) {
  // Each row pairs raw contents with the string text() must return. A paragraph break comes back
  // as "\r\n" whether it was written as \P or as a newline, and both stacks of 1 over 2 come back
  // as "1/2" whichever separator was used.
  struct Case {
    const wchar_t* contents;
    const wchar_t* shown;
  } cases[] = {
      {L"A\\PB", L"A\r\nB"},
      {L"A\nB", L"A\r\nB"},
      {L"{\\fArial|b1|i0|c204|p34;Текст}", L"Текст"},
      {L"{\\FromanS.shx;x}", L"x"},
      {L"\\H2.5;X\\H0.5x;Y", L"XY"},
      {L"\\C1;red\\c16711680;blue", L"redblue"},
      {L"\\S1/2;", L"1/2"},
      {L"\\S1^2;", L"1/2"},
      {L"x\\S2^;", L"x2"},
      {L"\\S3#4;", L"3/4"},
      {L"a\\~b", L"a b"},
      {L"\\\\ \\{ \\}", L"\\ { }"},
      {L"\\Lunder\\l \\Oover\\o \\Kx\\k", L"under over x"},
      {L"\\W0.8;\\Q15;\\T1.2;\\A1;\\pxi-3,l3;w", L"w"},
      {L"50%%%, 45%%d, %%c8, %%p1", L"50%, 45\u00B0, \u23008, \u00B11"},
      // Malformed: read as far as it makes sense, nothing lost or invented.
      {L"\\H", L""},
      {L"{{{a", L"a"},
      {L"}}b{", L"b"},
      {L"c\\", L"c\\"},
      {L"\\Zq", L"\\Zq"},
      {L"\\H-3;\\Habc;\\C999;d", L"d"},
  };
  // The contents go into the failure message as UTF-8, because some rows hold Cyrillic text and
  // wide strings do not print readably by themselves.
  for (const Case& c : cases) {
    std::unique_ptr<ZcDbMText> m(mtext(c.contents, 1.0));
    EXPECT_EQ(plain(*m), c.shown) << kxp::WideToUtf8(c.contents);
  }
}

// The sizes the codes give, from the advances by hand: A, B, C are 0.70 of
// the height each.
TEST(MTextCodes, HeightWidthAndTrackingCodesSizeTheText) {
  // Expected sizes in units of the text height, which is 1 here. For "{\H2x;AB}C" the group
  // doubles two advances and its closing brace restores the height: 2 * 0.7 * 2 + 0.7 = 3.5 wide
  // and 2 high. In the two-line row with a tall first line, the step to the second line follows
  // that line's own height of 1, hence 2 + 5/3.
  struct Case {
    const wchar_t* contents;
    double width;   // in text heights (text height 1)
    double height;
  } cases[] = {
      {L"ABC", 2.1, 1.0},
      {L"{\\H2x;AB}C", 0.7 * 2 * 2 + 0.7, 2.0},   // relative height in a group
      {L"\\H3;A", 0.7 * 3, 3.0},                 // absolute height
      {L"\\W0.5;AB", 0.7, 1.0},                  // width factor
      {L"\\T2;AB", 2.8, 1.0},                    // tracking widens every advance
      {L"A\\PBC", 1.4, 1.0 + kSpacing},          // two lines
      {L"{\\H2x;A}\\PB", 1.4, 2.0 + kSpacing},  // first line as high as its tallest run
      {L"Ag", 1.3, 1.0 + 1.0 / 3},               // descender
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZcDbMText> m(mtext(c.contents, 1.0));
    EXPECT_NEAR(m->actualWidth(), c.width, 1e-12) << kxp::WideToUtf8(c.contents);
    EXPECT_NEAR(m->actualHeight(), c.height, 1e-12) << kxp::WideToUtf8(c.contents);
  }
}

// Two lines "AB" and "ABCD" at height 2: W = 4 * 0.7 * 2 = 5.6, H = 2 (caps
// of the first line) + 5/3 * 2 (to the second base line) = 16/3. Each
// attachment puts its point of that box on the location.
TEST(MTextLayout, BoundingPointsOfEveryAttachment) {
  const double W = 5.6, H = 16.0 / 3.0;
  const ZcGePoint3d loc(10, 20, 0);
  // Attachments 1 to 9 run row by row from the top left, so column and row follow from a - 1. For
  // a = 6 the column is 2 and the row 1, which puts the left edge at 10 - 5.6 = 4.4 and the top at
  // 20 + 8/3 = 22.667.
  for (int a = 1; a <= 9; ++a) {
    std::unique_ptr<ZcDbMText> m(mtext(L"AB\\PABCD", 2.0, loc));
    ASSERT_EQ(m->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(a)), Zcad::eOk);
    const int col = (a - 1) % 3, row = (a - 1) / 3;
    const double left = loc.x - col * W / 2, top = loc.y + row * H / 2;
    ZcGePoint3dArray p;
    ASSERT_EQ(m->getBoundingPoints(p), Zcad::eOk);
    ASSERT_EQ(p.length(), 4);
    // The corners come as top left, top right, bottom left, bottom right. That is reading order
    // and not a walk round the box, so joining them in sequence would draw crossed lines.
    EXPECT_TRUE(Near(p[0], ZcGePoint3d(left, top, 0))) << a;
    EXPECT_TRUE(Near(p[1], ZcGePoint3d(left + W, top, 0))) << a;
    EXPECT_TRUE(Near(p[2], ZcGePoint3d(left, top - H, 0))) << a;
    EXPECT_TRUE(Near(p[3], ZcGePoint3d(left + W, top - H, 0))) << a;
    EXPECT_NEAR(m->actualWidth(), W, 1e-12);
    EXPECT_NEAR(m->actualHeight(), H, 1e-12);
    // Lines align by the column: the short line's fragment starts at the
    // left edge, the middle or the right edge less its width.
    ZcDbVoidPtrArray parts;
    ASSERT_EQ(m->explode(parts), Zcad::eOk);
    // The exploded pieces belong to the caller. They are handed over before the length check,
    // since a failing ASSERT leaves the test at once.
    kxtest::Owned owned{parts};
    ASSERT_EQ(parts.length(), 2);
    auto* first = static_cast<ZcDbText*>(parts[0]);
    EXPECT_STREQ(first->textStringConst(), L"AB");
    // "AB" is 2 * 0.7 * 2 = 2.8 wide. It starts at the left edge, at 2.8 - 1.4 = 1.4 from it when
    // centred, or at 5.6 - 2.8 = 2.8 from it when right-aligned. Its base line lies one text
    // height, 2, below the top of the box.
    const double x = col == 0 ? left : (col == 1 ? left + W / 2 - 1.4 : left + W - 2.8);
    EXPECT_TRUE(Near(first->position(), ZcGePoint3d(x, top - 2, 0))) << a;
  }
  // Turned a quarter turn: the corners turn about the location.
  std::unique_ptr<ZcDbMText> m(mtext(L"AB\\PABCD", 2.0, loc));
  m->setAttachment(ZcDbMText::kMiddleCenter);
  // The vector has length 3 on purpose of checking the angle alone: whatever its length, pointing
  // along +Y must give a rotation of pi/2.
  m->setDirection(ZcGeVector3d(0, 3, 0));
  EXPECT_NEAR(m->rotation(), std::numbers::pi / 2, 1e-12);
  ZcGePoint3dArray p;
  m->getBoundingPoints(p);
  // A quarter turn maps an offset (x, y) to (-y, x). The top left corner, (-W/2, H/2) from the
  // centre, therefore lands at (-H/2, -W/2), and the bottom right one at (H/2, W/2).
  EXPECT_TRUE(Near(p[0], ZcGePoint3d(loc.x - H / 2, loc.y - W / 2, 0)));
  EXPECT_TRUE(Near(p[3], ZcGePoint3d(loc.x + H / 2, loc.y + W / 2, 0)));
  // Moving the attachment keeps the box in place.
  ASSERT_EQ(m->setAttachmentMovingLocation(ZcDbMText::kBottomRight), Zcad::eOk);
  // The box stays put, so the location has to move to the corner the new attachment names. That is
  // the old p[3], the bottom right corner in the text's own turned frame.
  EXPECT_TRUE(Near(m->location(), ZcGePoint3d(loc.x + H / 2, loc.y + W / 2, 0)));
  ZcGePoint3dArray q;
  m->getBoundingPoints(q);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(p[i], q[i])) << i;
}

// Wrapping happens at blanks, and the blank at a break counts for nothing: at width 5 the first
// line measures 4.7, not 5.2, and its fragment has no trailing blank.
TEST(MTextLayout, WrapsWordsAtTheWidth) {
  // "AAA" is 2.1 wide, a blank 0.5: "AAA BBB" = 4.7, "AAA BBB CCC" = 7.3.
  struct Case {
    double width;
    int lines;
    double actualWidth;
    std::vector<std::wstring> fragments;
  } cases[] = {
      {0.0, 1, 7.3, {L"AAA BBB CCC"}},
      {8.0, 1, 7.3, {L"AAA BBB CCC"}},
      {5.0, 2, 4.7, {L"AAA BBB", L"CCC"}},
      {4.7, 2, 4.7, {L"AAA BBB", L"CCC"}},
      {4.6, 3, 2.1, {L"AAA", L"BBB", L"CCC"}},
      {0.5, 3, 2.1, {L"AAA", L"BBB", L"CCC"}},  // a word wider than the width keeps a line
  };
  // Width 0 means no wrapping. The rows 4.7 and 4.6 lie on either side of the length of "AAA BBB":
  // a line that fills the width exactly still fits, one slightly too long loses its last word.
  for (const Case& c : cases) {
    std::unique_ptr<ZcDbMText> m(mtext(L"AAA BBB CCC", 1.0));
    m->setWidth(c.width);
    EXPECT_EQ(m->numLines(), c.lines) << c.width;
    EXPECT_NEAR(m->actualWidth(), c.actualWidth, 1e-12) << c.width;
    // All runs have height 1, so the box depends on the line count alone: three lines give 1 + 2 *
    // 5/3 = 4.333.
    EXPECT_NEAR(m->actualHeight(), 1.0 + (c.lines - 1) * kSpacing, 1e-12) << c.width;
    ZcDbVoidPtrArray parts;
    m->explode(parts);
    kxtest::Owned owned{parts};
    ASSERT_EQ(parts.length(), static_cast<int>(c.fragments.size())) << c.width;
    for (int i = 0; i < parts.length(); ++i)
      EXPECT_EQ(std::wstring(static_cast<ZcDbText*>(parts[i])->textStringConst()), c.fragments[i]);
  }
  // A non-breaking space joins words; a paragraph break always breaks.
  std::unique_ptr<ZcDbMText> m(mtext(L"AAA\\~BBB CCC\\PD", 1.0));
  // The joined "AAA BBB" measures 4.7 and stays whole within 5. CCC would bring the line to 7.3,
  // so it moves to the second line, and the paragraph break puts D on the third.
  m->setWidth(5.0);
  EXPECT_EQ(m->numLines(), 3);
}

// The default style lets a tall run push its own line down: 1 + 5 + 5/3 = 7.667 for heights 1, 3
// and 1. The exact style ignores the run and steps by the text height.
TEST(MTextLayout, LineSpacingStyleAndFactor) {
  std::unique_ptr<ZcDbMText> m(mtext(L"A\\P{\\H3x;B}\\PC", 1.0));
  // At least: the tall middle line pushes its base line down 5/3 * 3.
  EXPECT_NEAR(m->actualHeight(), 1 + kSpacing * 3 + kSpacing * 1, 1e-12);
  // The factor scales the steps between base lines, not the capitals of the first line: 1 + 10 +
  // 10/3 = 14.333.
  ASSERT_EQ(m->setLineSpacingFactor(2.0), Zcad::eOk);
  EXPECT_NEAR(m->actualHeight(), 1 + 2 * kSpacing * 3 + 2 * kSpacing * 1, 1e-12);
  ASSERT_EQ(m->setLineSpacingStyle(ZcDb::kExactly), Zcad::eOk);
  // With exact spacing the middle line's triple height no longer matters, so both steps are 2 *
  // 5/3: 1 + 20/3 = 7.667. This happens to equal the "at least" result at factor 1, so the two
  // checks differ by style and factor together.
  EXPECT_NEAR(m->actualHeight(), 1 + 2 * kSpacing + 2 * kSpacing, 1e-12);
  // Factors too small or too large are refused with a status instead of being clamped.
  EXPECT_EQ(m->setLineSpacingFactor(0.2), Zcad::eInvalidInput);
  EXPECT_EQ(m->setLineSpacingFactor(4.5), Zcad::eInvalidInput);
}

// The fragments' extents unite to the MText's, for mixed formatting,
// several lines, a rotation, obliquing and every column.
TEST(MTextExplode, FragmentsUniteToTheExtents) {
  const wchar_t* contents =
      L"{\\H1.5x;Ка}тет \\C1;gy\\C256; %%d\\P\\Q15;obl {\\W0.7;narrow} {\\T1.5;wide}\\P\\Lline\\l end 1/2";
  // Attachments 1, 5 and 9 lie on the diagonal of the three by three grid, so three runs cover
  // every column and every row once.
  for (int a : {1, 5, 9}) {
    std::unique_ptr<ZcDbMText> m(mtext(contents, 2.5, ZcGePoint3d(3, -7, 1)));
    m->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(a));
    m->setRotation(0.6);
    m->setWidth(14.0);
    ZcDbExtents ext;
    ASSERT_EQ(m->getGeomExtents(ext), Zcad::eOk);
    ZcDbVoidPtrArray parts;
    ASSERT_EQ(m->explode(parts), Zcad::eOk);
    kxtest::Owned owned{parts};
    // A lower bound is enough here, as the exact number of pieces depends on where the width of 14
    // breaks the lines.
    ASSERT_GE(parts.length(), 6);
    ZcDbExtents uni;
    double maxHeight = 0;
    for (int i = 0; i < parts.length(); ++i) {
      auto* t = static_cast<ZcDbText*>(parts[i]);
      // Each piece carries the MText's whole rotation and default alignment, so its position is
      // its base-line start and needs no alignment point to be read correctly.
      EXPECT_NEAR(t->rotation(), 0.6, 1e-12);
      EXPECT_TRUE(t->isDefaultAlignment());
      maxHeight = std::max(maxHeight, t->height());
      ZcDbExtents e;
      ASSERT_EQ(t->getGeomExtents(e), Zcad::eOk);
      uni.addExt(e);
    }
    // The tallest run is the \H1.5x group: 2.5 * 1.5 = 3.75. The relative factor has to reach the
    // pieces as a plain height, because a single-line text has no height codes.
    EXPECT_NEAR(maxHeight, 2.5 * 1.5, 1e-12);
    // Both boxes are parallel to the world axes although the text is turned by 0.6. They agree
    // only if the MText's extents are taken from its pieces or something equally tight; the turned
    // layout rectangle could be larger.
    EXPECT_TRUE(Near(uni.minPoint(), ext.minPoint(), 1e-9)) << a;
    EXPECT_TRUE(Near(uni.maxPoint(), ext.maxPoint(), 1e-9)) << a;
  }
  // Run by run: heights, colours and the base-line start of each piece.
  // \c takes a Windows colour value (red in the low byte).
  std::unique_ptr<ZcDbMText> m(mtext(L"\\pi0,l0;A{\\H2x;\\C3;B}C{\\c255;D}", 1.0, ZcGePoint3d(1, 1, 0)));
  // With the bottom left attachment and no descender, the base line passes through the location.
  // Every piece then starts at y = 1, and x alone shows the advances.
  m->setAttachment(ZcDbMText::kBottomLeft);
  ZcDbVoidPtrArray parts;
  m->explode(parts);
  kxtest::Owned owned{parts};
  ASSERT_EQ(parts.length(), 4);
  // 255 is 0x0000FF. With red in the low byte that is pure red; read with blue in the low byte it
  // would be pure blue, which the two checks below tell apart.
  const ZcCmColor red = static_cast<ZcDbText*>(parts[3])->color();
  EXPECT_TRUE(red.isByColor());
  EXPECT_EQ(red.red(), 255);
  EXPECT_EQ(red.blue(), 0);
  // A stands outside both groups and has no colour code, so it keeps the entity's own colour.
  EXPECT_TRUE(static_cast<ZcDbText*>(parts[0])->color().isByLayer());
  // Underlined and overlined runs keep their lines in the fragment's string;
  // percent signs next to each other are escaped so they show as typed.
  std::unique_ptr<ZcDbMText> u(mtext(L"\\Lu\\l\\Oo\\o%%%%%%", 1.0));
  ZcDbVoidPtrArray up;
  u->explode(up);
  kxtest::Owned ownedU{up};
  // The change from underline to overline starts a new piece, and so does the return to plain
  // text.
  ASSERT_EQ(up.length(), 3);
  // A single-line text has no \L or \O, so the line is switched on by %%u or %%o at the head of
  // the string. Each shown percent sign is written as %%%, so the two of them need six characters.
  EXPECT_STREQ(static_cast<ZcDbText*>(up[0])->textStringConst(), L"%%uu");
  EXPECT_STREQ(static_cast<ZcDbText*>(up[1])->textStringConst(), L"%%oo");
  EXPECT_STREQ(static_cast<ZcDbText*>(up[2])->textStringConst(), L"%%%%%%");
  EXPECT_EQ(plain(*u), L"uo%%");
  // Nothing to show: the box is the location.
  std::unique_ptr<ZcDbMText> empty(mtext(L"{}", 1.0, ZcGePoint3d(4, 5, 0)));
  ZcDbVoidPtrArray none;
  // Having nothing to show is a success with no pieces, not an error, and the extents below still
  // hold a valid box that has shrunk to the location.
  EXPECT_EQ(empty->explode(none), Zcad::eOk);
  EXPECT_EQ(none.length(), 0);
  EXPECT_EQ(empty->actualWidth(), 0.0);
  ZcDbExtents ext;
  empty->getGeomExtents(ext);
  EXPECT_TRUE(Near(ext.minPoint(), ZcGePoint3d(4, 5, 0)));
  EXPECT_TRUE(Near(ext.maxPoint(), ZcGePoint3d(4, 5, 0)));
  // Nothing is compared here: list() has to get through an empty text and one with lines and
  // percent signs.
  empty->list();
  u->list();
  auto* b = static_cast<ZcDbText*>(parts[1]);
  EXPECT_STREQ(b->textStringConst(), L"B");
  EXPECT_DOUBLE_EQ(b->height(), 2.0);
  EXPECT_EQ(b->colorIndex(), 3);
  // A is 0.7 wide from x = 1, so B starts at 1.7. B has twice the height and advances 1.4, so C
  // starts at 3.1; had the height not been restored after the group, this start would not show it,
  // but the piece after C would.
  EXPECT_TRUE(Near(b->position(), ZcGePoint3d(1.7, 1, 0)));
  EXPECT_TRUE(Near(static_cast<ZcDbText*>(parts[2])->position(), ZcGePoint3d(1.7 + 1.4, 1, 0)));
}

TEST(MTextLayout, StacksSitAboveEachOtherAtSmallerHeight) {
  // Fragments of a text in order, with their base-line starts relative to
  // the first one's.
  auto pieces = [](const wchar_t* contents) {
    // The lambda returns a value, so it can use EXPECT but not ASSERT, which needs a void
    // function. Callers therefore check the number of pieces before they index the result.
    std::unique_ptr<ZcDbMText> m(mtext(contents, 2.0, ZcGePoint3d(5, 5, 0)));
    m->setRotation(0.3);
    ZcDbExtents ext;
    EXPECT_EQ(m->getGeomExtents(ext), Zcad::eOk);
    ZcDbVoidPtrArray parts;
    EXPECT_EQ(m->explode(parts), Zcad::eOk);
    std::vector<std::tuple<std::wstring, double, ZcGePoint3d>> out;
    ZcDbExtents uni;
    // Turning by -0.3 about the location undoes the text's rotation. Positions can then be
    // compared as plain offsets along and across the base line, while the extents are still
    // checked on the turned text.
    const ZcGeMatrix3d back = ZcGeMatrix3d::rotation(-0.3, ZcGeVector3d::kZAxis, ZcGePoint3d(5, 5, 0));
    for (int i = 0; i < parts.length(); ++i) {
      // The pointer takes over each piece and frees it at the end of its round, so the array must
      // not be handed to a second owner.
      std::unique_ptr<ZcDbText> t(static_cast<ZcDbText*>(parts[i]));
      ZcDbExtents e;
      EXPECT_EQ(t->getGeomExtents(e), Zcad::eOk);
      uni.addExt(e);
      ZcGePoint3d at = t->position();
      at.transformBy(back);
      out.emplace_back(t->textStringConst(), t->height(), at);
    }
    // The extents are the union of the fragments', stacks included.
    EXPECT_TRUE(Near(uni.minPoint(), ext.minPoint(), 1e-9)) << contents;
    EXPECT_TRUE(Near(uni.maxPoint(), ext.maxPoint(), 1e-9)) << contents;
    return out;
  };
  // Width of a string as the sum of its characters' advances times the height. It knows nothing of
  // width factors or tracking, which these contents do not use.
  auto adv = [](const wchar_t* text, double h) {
    double a = 0;
    for (const wchar_t* c = text; *c != 0; ++c) a += kxp::TextMetrics::advance(*c) * h;
    return a;
  };
  // A fraction: both parts at 0.7 of the height, the upper part's base line
  // 0.3 h up, the lower one's 0.5 h down, centred on each other; the text
  // after it starts after the wider part.
  const auto f = pieces(L"A\\S12/3;B");
  // The order is A, the upper part, the lower part, then B. Everything below is measured from A's
  // start, so the check does not depend on where the layout puts the main base line.
  ASSERT_EQ(f.size(), 4u);
  const ZcGePoint3d a = std::get<2>(f[0]);
  EXPECT_EQ(std::get<0>(f[1]), L"12");
  EXPECT_EQ(std::get<0>(f[2]), L"3");
  EXPECT_DOUBLE_EQ(std::get<1>(f[1]), 1.4);
  EXPECT_DOUBLE_EQ(std::get<1>(f[2]), 1.4);
  const double upperX = a.x + adv(L"A", 2.0);
  const double upperW = adv(L"12", 1.4), lowerW = adv(L"3", 1.4);
  // At height 2 the upper base line is 0.3 * 2 = 0.6 above the main one and the lower one 0.5 * 2
  // = 1.0 below. The narrower "3" is moved right by half the difference in width.
  EXPECT_TRUE(Near(std::get<2>(f[1]), ZcGePoint3d(upperX, a.y + 0.6, 0), 1e-9));
  EXPECT_TRUE(Near(std::get<2>(f[2]), ZcGePoint3d(upperX + (upperW - lowerW) / 2, a.y - 1.0, 0), 1e-9));
  EXPECT_TRUE(Near(std::get<2>(f[3]), ZcGePoint3d(upperX + upperW, a.y, 0), 1e-9));

  // One part empty: a superscript (0.3 h up) or a subscript (0.2 h down);
  // a tolerance "^" keeps its parts left-aligned.
  const std::pair<const wchar_t*, double> scripts[] = {{L"x\\S2^;", 0.6}, {L"x\\S^2;", -0.4}};
  // An empty part yields no piece, so x and one digit are all that is left. The rise is 0.3 * 2 =
  // 0.6 for the superscript and -0.2 * 2 = -0.4 for the subscript.
  for (const auto& [contents, rise] : scripts) {
    const auto s = pieces(contents);
    ASSERT_EQ(s.size(), 2u) << contents;
    EXPECT_DOUBLE_EQ(std::get<1>(s[1]), 1.4);
    const ZcGePoint3d x = std::get<2>(s[0]);
    EXPECT_TRUE(Near(std::get<2>(s[1]), ZcGePoint3d(x.x + adv(L"x", 2.0), x.y + rise, 0), 1e-9)) << contents;
  }
  const auto t = pieces(L"\\S+0.1^-0.25;");
  ASSERT_EQ(t.size(), 2u);
  // The two parts differ in length, so centring them as in a fraction would give different starts.
  EXPECT_NEAR(std::get<2>(t[1]).x, std::get<2>(t[0]).x, 1e-9);
  // The caps of the upper part touch the top of a text of one stack.
  std::unique_ptr<ZcDbMText> top(mtext(L"\\S1/2;", 2.0, ZcGePoint3d(0, 0, 0)));
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(top->explode(parts), Zcad::eOk);
  kxtest::Owned owned{parts};
  ASSERT_EQ(parts.length(), 2);
  // The main base line is at -2 and the upper part's 0.6 above it, at -1.4. Its capitals are 0.7 *
  // 2 = 1.4 high and so reach exactly y = 0, the top of the box.
  EXPECT_NEAR(static_cast<ZcDbText*>(parts[0])->position().y, -2.0 + 0.6, 1e-9);
}

TEST(MTextDraw, TextsAndBackgroundFill) {
  std::unique_ptr<ZcDbMText> m(mtext(L"AB\\PCD", 2.0, ZcGePoint3d(0, 0, 0)));
  m->setAttachment(ZcDbMText::kMiddleCenter);
  ASSERT_EQ(m->setBackgroundFill(true), Zcad::eOk);
  ASSERT_EQ(m->setBackgroundScaleFactor(1.5), Zcad::eOk);
  ZcCmColor c;
  c.setColorIndex(2);
  m->setBackgroundFillColor(c);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(m->worldDraw(&rec));
  // One text call per line, as each line here is a single run, and one polygon for the fill behind
  // them.
  ASSERT_EQ(rec.count(GiCall::StyledText), 2);
  ASSERT_EQ(rec.count(GiCall::Polygon), 1);
  const auto* poly = rec.first(GiCall::Polygon);
  EXPECT_EQ(poly->traits.fillType, kZcGiFillAlways);
  // Box 2.8 x (2 + 10/3) centred, grown by 0.5 * text height = 1.
  const double hw = 1.4 + 1, hh = (2 + 10.0 / 3) / 2 + 1;
  ASSERT_EQ(poly->points.size(), 4u);
  // Points 0 and 2 are opposite corners, bottom left and top right, so the two of them fix the
  // rectangle.
  EXPECT_TRUE(Near(poly->points[0], ZcGePoint3d(-hw, -hh, 0)));
  EXPECT_TRUE(Near(poly->points[2], ZcGePoint3d(hw, hh, 0)));
  const auto texts = rec.callsOf(GiCall::StyledText);
  EXPECT_EQ(texts[0]->text, L"AB");
  // Taking the margin off hh gives the top of the text box, 2.667. One text height lower is the
  // first base line, at 0.667.
  EXPECT_TRUE(Near(texts[0]->points[0], ZcGePoint3d(-1.4, hh - 1 - 2, 0)));
  // A factor below 1 would make the fill smaller than the text's box, and it is refused.
  EXPECT_EQ(m->setBackgroundScaleFactor(0.5), Zcad::eInvalidInput);
}

TEST(MTextGeometry, TransformAndBadArguments) {
  std::unique_ptr<ZcDbMText> m(mtext(L"ABC\\PDE", 1.0, ZcGePoint3d(2, 3, 0)));
  m->setAttachment(ZcDbMText::kTopRight);
  ZcGePoint3dArray before;
  m->getBoundingPoints(before);
  // The right-hand factor acts first: points are scaled by 3 about the origin, then turned by 0.8
  // about (1, 1). Using two different centres shows whether the location goes through the full
  // matrix.
  const ZcGeMatrix3d x = ZcGeMatrix3d::rotation(0.8, ZcGeVector3d::kZAxis, ZcGePoint3d(1, 1, 0)) *
                         ZcGeMatrix3d::scaling(3.0, ZcGePoint3d(0, 0, 0));
  ASSERT_EQ(m->transformBy(x), Zcad::eOk);
  EXPECT_NEAR(m->textHeight(), 3.0, 1e-12);
  ZcGePoint3dArray after;
  m->getBoundingPoints(after);
  for (int i = 0; i < 4; ++i) {
    // Mapping the old corners by hand has to give the new ones. That covers location, direction,
    // height and layout together, since the box is worked out afresh from them.
    ZcGePoint3d p = before[i];
    p.transformBy(x);
    EXPECT_TRUE(Near(after[i], p, 1e-9)) << i;
  }
  ZcGeMatrix3d squash;
  squash.setToScaling(1.0);
  // Starting from the identity, doubling one diagonal entry stretches Y alone. A text has a single
  // height and cannot take that on, so the matrix is refused.
  squash.entry[1][1] = 2.0;
  EXPECT_EQ(m->transformBy(squash), Zcad::eCannotScaleNonUniformly);
  // 0 and 10 are the values just outside the valid 1 to 9.
  EXPECT_EQ(m->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(0)), Zcad::eInvalidInput);
  EXPECT_EQ(m->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(10)), Zcad::eInvalidInput);
  EXPECT_EQ(m->setTextHeight(0), Zcad::eInvalidInput);
  // The normal is still Z, so this vector has no part in the text's plane and gives no base-line
  // direction.
  EXPECT_EQ(m->setDirection(ZcGeVector3d(0, 0, 5)), Zcad::eInvalidInput);
  EXPECT_EQ(m->setContents(nullptr), 0);
  // The refused null must leave the earlier contents standing.
  EXPECT_EQ(plain(*m), L"ABC\r\nDE");
}

// --- filing ---

ZcDbMText* sample(ZcDbDatabase& db, int repeat = 1) {
  // One repeat adds 61 characters, codes included. Twelve repeats and "end" make 735, enough for
  // several DXF chunks, while the default of one keeps the byte-by-byte tests short.
  std::wstring contents;
  for (int i = 0; i < repeat; ++i) contents += L"{\\fArial|b0|i0|c204|p34;\\H1.2x;Проектная} отметка \\C1;12.50\\P";
  contents += L"end";
  auto* m = new ZcDbMText();
  m->setDatabaseDefaults(&db);
  m->setContents(contents.c_str());
  m->setLocation(ZcGePoint3d(5, 6, 7));
  // A unit vector tilted away from Z, so that a filer which dropped or assumed the normal would be
  // noticed. The DXF test below uses the same vector as a direction that must be refused, so the
  // two have to change together.
  m->setNormal(ZcGeVector3d(0, 0.6, 0.8));
  m->setRotation(0.4);
  m->setTextHeight(2.5);
  m->setWidth(30);
  m->setHeight(12);
  m->setAttachment(ZcDbMText::kBottomCenter);
  m->setLineSpacingStyle(ZcDb::kExactly);
  m->setLineSpacingFactor(1.25);
  m->setBackgroundFill(true);
  ZcCmColor c;
  c.setRGB(10, 200, 30);
  m->setBackgroundFillColor(c);
  m->setBackgroundScaleFactor(1.25);
  return m;
}

// Compares the stored properties and not the layout. All checks are EXPECTs, so one run reports
// every property that differs. The refusal tests use it too, to show that a failed read changed
// nothing.
void expectSameMText(const ZcDbMText& a, const ZcDbMText& b) {
  EXPECT_TRUE(Near(a.location(), b.location(), 1e-9));
  EXPECT_TRUE(Near(a.normal(), b.normal(), 1e-12));
  EXPECT_TRUE(Near(a.direction(), b.direction(), 1e-12));
  EXPECT_NEAR(a.textHeight(), b.textHeight(), 1e-12);
  EXPECT_NEAR(a.width(), b.width(), 1e-12);
  EXPECT_NEAR(a.height(), b.height(), 1e-12);
  EXPECT_EQ(a.attachment(), b.attachment());
  EXPECT_EQ(a.flowDirection(), b.flowDirection());
  EXPECT_STREQ(a.contentsConst(), b.contentsConst());
  EXPECT_EQ(a.textStyle(), b.textStyle());
  EXPECT_EQ(a.lineSpacingStyle(), b.lineSpacingStyle());
  EXPECT_NEAR(a.lineSpacingFactor(), b.lineSpacingFactor(), 1e-12);
  EXPECT_EQ(a.backgroundFillOn(), b.backgroundFillOn());
  EXPECT_EQ(a.useBackgroundColorOn(), b.useBackgroundColorOn());
  ZcCmColor ca, cb;
  a.getBackgroundFillColor(ca);
  b.getBackgroundFillColor(cb);
  EXPECT_EQ(ca.red(), cb.red());
  EXPECT_EQ(ca.green(), cb.green());
  EXPECT_EQ(ca.isByColor(), cb.isByColor());
  double sa = 0, sb = 0;
  a.getBackgroundScaleFactor(sa);
  b.getBackgroundScaleFactor(sb);
  EXPECT_NEAR(sa, sb, 1e-12);
}

TEST(MTextFiling, DwgRoundTripAndDamagedData) {
  ZcDbDatabase db;
  // Twelve repeats make the contents long, so the round trip also covers a large string.
  std::unique_ptr<ZcDbMText> src(sample(db, 12));
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  ZcDbMText dst;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(dst.dwgInFields(&in), Zcad::eOk);
  expectSameMText(*src, dst);

  std::unique_ptr<ZcDbMText> small(sample(db));
  kxp::MemoryDwgFiler o2(ZcDb::kFileFiler, &db);
  ASSERT_EQ(small->dwgOutFields(&o2), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = o2.buffer();
  std::unique_ptr<ZcDbMText> keep(sample(db));
  // Every length short of the full record must be refused, the empty one included. The same object
  // takes all the failed reads, so the comparison after the loop would show a change made by any
  // of them.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    kxp::MemoryDwgFiler cut(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(keep->dwgInFields(&cut), Zcad::eOk) << len;
  }
  expectSameMText(*small, *keep);
  // A fixed seed makes every run flip the same bits, so a failing round can be repeated.
  std::uint32_t seed = 4242;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    seed = seed * 1103515245u + 12345u;
    // Flips one bit: the low part of the seed picks the byte, and bits 16 and up pick the bit
    // within it.
    bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
    ZcDbMText m;
    kxp::MemoryDwgFiler f(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    // A changed bit may still leave a valid record, for instance another character or coordinate,
    // so either status is accepted. What does read must still lay out to finite sizes.
    if (m.dwgInFields(&f) == Zcad::eOk) {
      EXPECT_TRUE(std::isfinite(m.actualWidth()) && std::isfinite(m.actualHeight()));
    }
  }
}

TEST(MTextFiling, DxfChunksRoundTripAndBadValues) {
  ZcDbDatabase db;
  std::unique_ptr<ZcDbMText> src(sample(db, 12));
  const std::wstring all(src->contentsConst());
  // Makes sure there is more than one full chunk to look at; with short contents the order checks
  // below would pass without testing anything.
  ASSERT_GT(all.size(), 600u);
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&out), Zcad::eOk);
  // Full 250-character chunks in 3, the rest in 1, in order.
  std::wstring joined;
  int chunks = 0;
  bool sawOne = false;
  for (const auto& it : out.items()) {
    if (it.code == 3) {
      // A group 1 ends the contents, so no group 3 may follow it. A reader that joins the chunks
      // as they come depends on this order.
      EXPECT_FALSE(sawOne);
      EXPECT_EQ(it.s.size(), 250u);
      ++chunks;
      joined += it.s;
    }
    if (it.code == 1) {
      sawOne = true;
      joined += it.s;
      EXPECT_LE(it.s.size(), 250u);
    }
    if (it.code == 71) {
      // Bottom centre is row 2, column 1 of the grid: 2 * 3 + 1 + 1 = 8.
      EXPECT_EQ(it.i, 8);
    }
    if (it.code == 90) {
      EXPECT_EQ(it.i, 1);
    }
    if (it.code == 421) {
      // The fill colour of sample() packed with red on top: 10 * 65536 + 200 * 256 + 30 = 706590.
      EXPECT_EQ(it.i, (10 << 16) | (200 << 8) | 30);
    }
  }
  // For 735 characters (735 - 1) / 250 = 2 full chunks, with 235 characters left for group 1.
  // Taking off one matters at exact multiples: 500 characters give one chunk in 3 and a full 250
  // in 1, so the last group is not empty.
  EXPECT_EQ(chunks, static_cast<int>((all.size() - 1) / 250));
  EXPECT_EQ(joined, all);
  ZcDbMText dst;
  kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
  in.setItems(out.items());
  ASSERT_EQ(dst.dxfInFields(&in), Zcad::eOk) << std::wstring(in.errorMessage());
  expectSameMText(*src, dst);

  struct Mutation {
    int code;
    double value;
  } mutations[] = {{40, 0}, {40, -1}, {71, 0}, {71, 10}, {72, 9}, {44, 9}, {45, 0.5}, {73, 3}, {10, NAN}};
  // Each round spoils one group in an otherwise good record, so a refusal can be put down to that
  // value.
  for (const Mutation& mu : mutations) {
    auto items = out.items();
    for (auto& it : items) {
      if (it.code != mu.code) continue;
      // Items keep integers and reals in separate fields. Codes 60 to 79 are read from the integer
      // one, so writing the real field there would leave the record as it was.
      if (mu.code >= 60 && mu.code < 80) it.i = static_cast<int>(mu.value);
      else it.d[0] = mu.value;
    }
    std::unique_ptr<ZcDbMText> keep(sample(db));
    kxp::ResbufDxfFiler bad(ZcDb::kFileFiler, &db);
    bad.setItems(items);
    EXPECT_NE(keep->dxfInFields(&bad), Zcad::eOk) << mu.code;
    std::unique_ptr<ZcDbMText> fresh(sample(db));
    // The target held valid data before the read and must hold the same afterwards, so a reader
    // has to check its values before it stores them.
    expectSameMText(*fresh, *keep);
  }
  // A direction along the normal, and no insertion point.
  auto items = out.items();
  // This is the normal set in sample(). With the direction parallel to it there is no base line
  // left in the text's plane.
  for (auto& it : items)
    if (it.code == 11) it.d[0] = 0, it.d[1] = 0.6, it.d[2] = 0.8;
  kxp::ResbufDxfFiler bad(ZcDb::kFileFiler, &db);
  bad.setItems(items);
  ZcDbMText m;
  EXPECT_NE(m.dxfInFields(&bad), Zcad::eOk);
  // Taken afresh from the filer, so the bad direction from the step before is gone and the missing
  // point is the one fault.
  items = out.items();
  std::erase_if(items, [](const kxp::DxfItem& i) { return i.code == 10; });
  kxp::ResbufDxfFiler bad2(ZcDb::kFileFiler, &db);
  bad2.setItems(items);
  EXPECT_NE(m.dxfInFields(&bad2), Zcad::eOk);
}

// --- a drawing: ezdxf and a picture ---

ZcDbMText* makeM1(ZcDbDatabase* db) {
  // The caller owns the result: the drawing appends it to model space, while the picture test
  // keeps its own copy to count fragments. Its height, width, attachment and fill are matched
  // literally in the ezdxf test, and its top left corner in the pixel check.
  auto* m1 = new ZcDbMText();
  m1->setDatabaseDefaults(db);
  m1->setLocation(ZcGePoint3d(10, -20, 0));
  m1->setTextHeight(2.0);
  m1->setWidth(24);
  m1->setAttachment(ZcDbMText::kTopLeft);
  m1->setContents(L"{\\H1.5x;Заголовок}\\PThe quick brown fox jumps over the lazy dog \\C1;red\\C256; and %%c100");
  m1->setBackgroundFill(true);
  ZcCmColor yellow;
  yellow.setColorIndex(2);
  m1->setBackgroundFillColor(yellow);
  return m1;
}

// Turned by a quarter, centred and without a width, so its two lines come from the paragraph break
// alone. It has no background fill, and the ezdxf test expects 0 there.
ZcDbMText* makeM2(ZcDbDatabase* db) {
  auto* m2 = new ZcDbMText();
  m2->setDatabaseDefaults(db);
  m2->setLocation(ZcGePoint3d(50, -30, 0));
  m2->setTextHeight(1.8);
  m2->setAttachment(ZcDbMText::kMiddleCenter);
  m2->setRotation(std::numbers::pi / 2);
  m2->setContents(L"Rotated\\Pcentre");
  return m2;
}

// The order of appending is part of the contract: fingerprint() lists texts in model space order,
// and a test looks for the narrow MText at index 6. A new text placed before it would shift that
// index and the count of 8.
std::unique_ptr<ZcDbDatabase> mtextDrawing() {
  auto db = std::make_unique<ZcDbDatabase>();
  auto* t1 = new ZcDbText(ZcGePoint3d(0, 0, 0), L"ПК 12+50.00", ZcDbObjectId::kNull, 2.5);
  t1->setDatabaseDefaults(db.get());
  kxp::testing::AppendToModelSpace(db.get(), t1);
  auto* t2 = new ZcDbText(ZcGePoint3d(0, 0, 0), L"Right 45%%d", ZcDbObjectId::kNull, 1.5, std::numbers::pi / 6);
  t2->setDatabaseDefaults(db.get());
  t2->setHeight(1.5);
  t2->setHorizontalMode(ZcDb::kTextRight);
  t2->setVerticalMode(ZcDb::kTextTop);
  t2->setAlignmentPoint(ZcGePoint3d(40, 0, 0));
  // Has to come after the modes and the alignment point, from which the position of an aligned
  // text is worked out.
  t2->adjustAlignment();
  kxp::testing::AppendToModelSpace(db.get(), t2);
  auto* t3 = new ZcDbText(ZcGePoint3d(0, -10, 0), L"Fit between", ZcDbObjectId::kNull, 2.0);
  t3->setDatabaseDefaults(db.get());
  t3->setHeight(2.0);
  // A fitted text runs between two points, so its position (0, -10) and its alignment point (30,
  // -10) both carry meaning.
  t3->setHorizontalMode(ZcDb::kTextFit);
  t3->setAlignmentPoint(ZcGePoint3d(30, -10, 0));
  t3->adjustAlignment();
  kxp::testing::AppendToModelSpace(db.get(), t3);
  kxp::testing::AppendToModelSpace(db.get(), makeM1(db.get()));
  kxp::testing::AppendToModelSpace(db.get(), makeM2(db.get()));
  // A narrow style: its width factor applies to the MText, not to the TEXT
  // (a text has its own).
  ZcDbTextStyleTable* table = nullptr;
  EXPECT_EQ(db->getTextStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* rec = new ZcDbTextStyleTableRecord();
  rec->setName(L"Narrow");
  rec->setFileName(L"isocp.shx");
  rec->setXScale(0.8);
  ZcDbObjectId narrow;
  EXPECT_EQ(table->add(narrow, rec), Zcad::eOk);
  // The record and the table were open for writing and are closed before the entities below refer
  // to the new style.
  rec->close();
  table->close();
  auto* t4 = new ZcDbText(ZcGePoint3d(0, -40, 0), L"narrow style text", narrow, 2.0);
  t4->setDatabaseDefaults(db.get());
  kxp::testing::AppendToModelSpace(db.get(), t4);
  auto* m3 = new ZcDbMText();
  m3->setDatabaseDefaults(db.get());
  m3->setTextStyle(narrow);
  m3->setLocation(ZcGePoint3d(0, -45, 0));
  m3->setTextHeight(2.0);
  m3->setContents(L"narrow style mtext");
  kxp::testing::AppendToModelSpace(db.get(), m3);
  // A cross on each MText's location.
  for (const ZcGePoint3d& p : {ZcGePoint3d(10, -20, 0), ZcGePoint3d(50, -30, 0), ZcGePoint3d(40, 0, 0)}) {
    // The third cross marks the alignment point of the right-aligned text. The lines do not show
    // up in the fingerprint, which skips everything but texts and MTexts.
    kxp::testing::AppendToModelSpace(db.get(), new ZcDbLine(p - ZcGeVector3d(1, 0, 0), p + ZcGeVector3d(1, 0, 0)));
    kxp::testing::AppendToModelSpace(db.get(), new ZcDbLine(p - ZcGeVector3d(0, 1, 0), p + ZcGeVector3d(0, 1, 0)));
  }
  // A text in a tilted plane: its DXF points are in its own coordinate
  // system.
  auto* tilted = new ZcDbText(ZcGePoint3d(60, -45, 3), L"tilted", ZcDbObjectId::kNull, 2.0, 0.3);
  tilted->setDatabaseDefaults(db.get());
  // Not of unit length, and tilted in both X and Y. The ezdxf test turns the filed point back to
  // world coordinates and expects (60, -45, 3).
  tilted->setNormal(ZcGeVector3d(0.3, -0.2, 0.9));
  kxp::testing::AppendToModelSpace(db.get(), tilted);
  return db;
}

using kxp::testing::runProgram;

// What a text or MText of model space holds, as numbers and strings.
std::vector<std::wstring> fingerprint(ZcDbDatabase& db) {
  std::vector<std::wstring> out;
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  // The ids are copied so that the block can be closed before the entities are opened one after
  // the other.
  const ZcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  auto num = [](double v) {
    // Room for any double in fixed notation (a damaged file may hold 1e308).
    wchar_t buf[400];
    // Values that would round to zero are printed as 0.0, because a tiny negative number would
    // otherwise give "-0.000000000" and differ from its counterpart. 1e308 needs 309 digits, a
    // point, nine decimals and perhaps a sign, 320 characters in all, which fits in 400.
    std::swprintf(buf, 400, L"%.9f", std::fabs(v) < 5e-10 ? 0.0 : v);
    return std::wstring(buf);
  };
  auto pt = [&](const ZcGePoint3d& p) { return num(p.x) + L"," + num(p.y) + L"," + num(p.z); };
  for (int i = 0; i < ids.length(); ++i) {
    ZcDbEntity* e = nullptr;
    EXPECT_EQ(zcdbOpenObject(e, ids[i], ZcDb::kForRead), Zcad::eOk);
    if (auto* t = ZcDbText::cast(e)) {
      // The style goes in by name, since object ids belong to one database and could not be
      // compared with those of a drawing that was read back.
      out.push_back(L"T " + pt(t->position()) + L" " + pt(t->alignmentPoint()) + L" " + num(t->height()) + L" " +
                    num(t->widthFactor()) + L" " + num(t->rotation()) + L" " + std::to_wstring(t->horizontalMode()) +
                    std::to_wstring(t->verticalMode()) + L" " + t->textStringConst() + L" " +
                    kxp::SymbolRecordName(t->textStyle()).GetString());
    } else if (auto* m = ZcDbMText::cast(e)) {
      // The measured width and height are included as well, so a lost style or width factor shows
      // even when the contents are equal.
      out.push_back(L"M " + pt(m->location()) + L" " + pt(ZcGePoint3d::kOrigin + m->direction()) + L" " +
                    num(m->textHeight()) + L" " + num(m->width()) + L" " + std::to_wstring(m->attachment()) + L" " +
                    m->contentsConst() + L" " + kxp::SymbolRecordName(m->textStyle()).GetString() + L" " +
                    num(m->actualWidth()) + L" " + num(m->actualHeight()) + L" " +
                    std::to_wstring(m->backgroundFillOn()));
    }
    e->close();
  }
  return out;
}

TEST(TextDrawing, DrawingFilesKeepTextsAndMTexts) {
  std::unique_ptr<ZcDbDatabase> db = mtextDrawing();
  const std::vector<std::wstring> before = fingerprint(*db);
  // An ASSERT, because the lines below index the vector.
  ASSERT_EQ(before.size(), 8u);
  // The style's width factor narrows the MText by 0.8, not the TEXT.
  EXPECT_NE(before[6].find(L" Narrow "), std::wstring::npos);
  // By hand: "narrow" 3.4, "style" 2.3, "mtext" 2.75, two blanks 1.0 =
  // 9.45 heights, times 2 (height) and 0.8.
  EXPECT_NE(before[6].find(L" 15.120000000 "), std::wstring::npos) << kxp::WideToUtf8(before[6]);
  std::string dxf;
  ASSERT_EQ(kxp::WriteDxfText(*db, dxf), Zcad::eOk);
  ZcDbDatabase fromDxf(false, true);
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, dxf), Zcad::eOk);
  // Whole strings are compared, so coordinates must survive the text format to nine decimals, and
  // the order of the entities must survive too.
  EXPECT_EQ(fingerprint(fromDxf), before);

  // The process id keeps test runs going on at the same time from writing to one another's file.
  const fs::path path = fs::temp_directory_path() / ("kxmtext-" + std::to_string(getpid()) + ".dwg");
  ASSERT_EQ(db->saveAs(path.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase fromDwg(false, true);
  ASSERT_EQ(fromDwg.readDwgFile(path.wstring().c_str()), Zcad::eOk);
  fs::remove(path);
  EXPECT_EQ(fingerprint(fromDwg), before);
}

// Damaged DXF text: lines replaced, removed or cut off; every read ends
// with a status, and what reads writes again.
TEST(TextDrawing, DamagedDxfTextIsReadOrRefusedCleanly) {
  std::unique_ptr<ZcDbDatabase> db = mtextDrawing();
  std::string good;
  ASSERT_EQ(kxp::WriteDxfText(*db, good), Zcad::eOk);
  // Work on the entities section only, where our groups are.
  const std::size_t from = good.find("ENTITIES");
  ASSERT_NE(from, std::string::npos);
  std::uint64_t seed = 0x2545F4914F6CDD1Dull;
  // A xorshift generator with a fixed seed, so that every run makes the same edits. The state must
  // not be zero, as zero would yield zero for ever.
  auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  const char* values[] = {"TEXT", "MTEXT", "AcDbText", "AcDbMText", "1", "3", "-1", "0", "1e308", "nan", "x", "",
                          "\\P\\H", "{\\S1^", "72", "73", "9", "100", "250"};
  int ok = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(next() % 3);
    for (int k = 0; k < edits; ++k) {
      // Line starts are collected again for every edit, because the edit before may have moved or
      // removed them.
      std::vector<std::size_t> starts;
      for (std::size_t i = from; i < text.size(); ++i)
        if (text[i - 1] == '\n') starts.push_back(i);
      if (starts.empty()) break;
      const std::size_t a = starts[next() % starts.size()];
      // The last line may have no newline, in which case it ends with the text.
      std::size_t b = text.find('\n', a);
      if (b == std::string::npos) b = text.size();
      switch (next() % 3) {
        // The first case changes a line but keeps its newline. The second removes the line with
        // its newline, which shifts the pairing of codes and values for all that follows. The
        // third cuts the file off at the start of the line.
        case 0: text.replace(a, b - a, values[next() % std::size(values)]); break;
        case 1: text.erase(a, std::min(text.size(), b + 1) - a); break;
        default: text.resize(a); break;
      }
    }
    ZcDbDatabase back(false, true);
    if (kxp::ReadDxfText(back, text) == Zcad::eOk) {
      ++ok;
      // The result is dropped: the call matters because it opens each entity and asks for its
      // layout, which has to work on whatever values got through.
      fingerprint(back);  // every text read answers its queries
      std::string again;
      EXPECT_EQ(kxp::WriteDxfText(back, again), Zcad::eOk) << round;
    }
  }
  // If every round were refused, the queries and the second writing would never have run.
  EXPECT_GT(ok, 0);
}

TEST(TextDrawing, EzdxfReadsTextsAndMTextsClean) {
  std::string probe;
  if (!fs::exists("/usr/bin/python3") || runProgram({"/usr/bin/python3", "-c", "import ezdxf"}, probe) != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  std::unique_ptr<ZcDbDatabase> db = mtextDrawing();
  const fs::path path = fs::temp_directory_path() / ("kxmtext-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(db->dxfOut(path.wstring().c_str()), Zcad::eOk);
  // Prints one line per fact, which the checks below search for as text. -1 stands for a missing
  // alignment point, and line breaks of an MText become "/" so that each entity stays on one line.
  const char* script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors))\n"
      "for e in a.errors: print('E', e.message)\n"
      "msp = doc.modelspace()\n"
      "for t in msp.query('TEXT'):\n"
      "  print('T|%s|%.6f|%d|%d|%.6f|%.6f' % (t.dxf.text, t.dxf.height, t.dxf.halign, t.dxf.valign,\n"
      "        t.dxf.align_point[0] if t.dxf.hasattr('align_point') else -1, t.dxf.insert[0]))\n"
      "  if t.dxf.text == 'tilted': print('W %.9f %.9f %.9f' % tuple(t.ocs().to_wcs(t.dxf.insert)))\n"
      "for m in msp.query('MTEXT'):\n"
      "  print('M|%s|%.6f|%d|%.6f|%d' % (m.plain_text().replace('\\n', '/'), m.dxf.char_height,\n"
      "        m.dxf.attachment_point, m.dxf.width, m.dxf.get('bg_fill', 0)))\n";
  std::string out;
  const int rc = runProgram({"/usr/bin/python3", "-c", script, path.string()}, out);
  // Removed before the exit code is checked, so a failing script leaves no file behind.
  fs::remove(path);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("errors 0\n"), std::string::npos) << out;
  // A text with default alignment is filed without a second point, hence the -1.
  EXPECT_NE(out.find("T|ПК 12+50.00|2.500000|0|0|-1.000000|0.000000"), std::string::npos) << out;
  // The %%d is still there, as the script prints the raw string of a TEXT; plain_text() resolves
  // the codes for MTexts alone.
  EXPECT_NE(out.find("T|Right 45%%d|1.500000|2|3|40.000000|"), std::string::npos) << out;
  EXPECT_NE(out.find("T|Fit between|2.000000|5|0|30.000000|0.000000"), std::string::npos) << out;
  EXPECT_NE(out.find("M|Заголовок/The quick brown fox jumps over the lazy dog red and"), std::string::npos) << out;
  // Height 2, attachment 1 (top left), width 24 and the fill switched on, all as set in makeM1().
  EXPECT_NE(out.find("|2.000000|1|24.000000|1"), std::string::npos) << out;
  EXPECT_NE(out.find("M|Rotated/centre|1.800000|5|0.000000|0"), std::string::npos) << out;
  EXPECT_NE(out.find("W 60.000000000 -45.000000000 3.000000000"), std::string::npos) << out;
}

TEST(TextDrawing, RendersAPicture) {
  std::unique_ptr<ZcDbDatabase> db = mtextDrawing();
  kxp::RenderOptions opt;
  opt.widthPx = 1000;
  opt.heightPx = 700;
  kxp::Renderer r(opt);
  ASSERT_EQ(r.addModelSpace(db.get()), Zcad::eOk);
  // One text per single-line text and per MText fragment.
  int fragments = 0;
  // Builds the two MTexts once more, outside model space, to count their pieces. This way the
  // expected number follows the wrapping and need not be written down.
  for (ZcDbMText* m : {makeM1(db.get()), makeM2(db.get())}) {
    std::unique_ptr<ZcDbMText> own(m);
    ZcDbVoidPtrArray parts;
    m->explode(parts);
    kxtest::Owned owned{parts};
    fragments += parts.length();
  }
  // Five single-line texts (three at the start, the narrow one and the tilted one), the pieces of
  // the first two MTexts, and 1 for the narrow MText, which is a single run on a single line.
  EXPECT_EQ(r.stats().texts, 5 + fragments + 1);
  const kxp::testing::ScratchFolder scratch("kx-mtext");
  const fs::path png = scratch / "text_mtext_drawing.png";
  ASSERT_EQ(r.writePng(png.wstring().c_str()), Zcad::eOk);
  EXPECT_GT(fs::file_size(png), 1000u);
  // The yellow background fill shows in the picture.
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_EQ(r.raster(px, w, h), Zcad::eOk);
  // Just outside the text's box, inside the fill's margin (one height).
  const ZcGePoint2d at = r.worldToPixel(ZcGePoint3d(9.5, -19.5, 0));
  // Pixels are stored row by row, so the index is y * w + x. The point is half a unit left of and
  // above the MText's top left corner, where no letter can cover the fill; colour index 2 is pure
  // yellow.
  EXPECT_EQ(px[static_cast<std::size_t>(at.y) * w + static_cast<std::size_t>(at.x)], 0xFFFF00u);
}

}  // namespace
