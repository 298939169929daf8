// The font-metric model, control codes, ZcGiTextStyle measurement and its
// copies to and from text style records.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <gi/ExtentsDraw.h>
#include <gi/TextMetrics.h>
#include <gi/TextStyle.h>

#include "GiTestSupport.h"

using kxp::TextBox;
using kxp::TextMetrics;

namespace {
}

// Each text is measured at two heights and two width factors, so a factor applied twice or left
// out shows up. "12.5" is 2.40 text heights wide; at height 2.5 and width factor 0.8 that gives
// 2.40 * 2.5 * 0.8 = 4.8. With no obliquing, the advance and the box width must agree, and both
// are zero for the empty text.
TEST(TextMetrics, WidthIsTheSumOfTableAdvancesTimesHeightAndWidthFactor) {
  struct Case {
    const wchar_t* text;
    double units;  // sum of advances in text heights, from the documented table
  } cases[] = {
      {L"ABC", 0.70 + 0.70 + 0.70},
      {L"Ill", 0.30 + 0.25 + 0.25},
      {L"12.5", 0.70 + 0.70 + 0.30 + 0.70},
      {L"M W", 0.85 + 0.50 + 0.95},
      {L"Пикет", 0.72 + 0.60 + 0.60 + 0.60 + 0.60},
      {L"Ж", 0.95},
      {L"中", 1.0},
      {L"", 0.0},
  };
  for (const Case& k : cases) {
    for (double h : {1.0, 2.5}) {
      for (double wf : {1.0, 0.8}) {
        const TextBox b = TextMetrics::measure(k.text, h, wf);
        EXPECT_NEAR(b.advance, k.units * h * wf, 1e-12) << k.text;
        EXPECT_NEAR(b.width(), k.units * h * wf, 1e-12) << k.text;
      }
    }
  }
}

TEST(TextMetrics, BoxHeightDescendersObliquingAndPenUps) {
  // Capitals only: the box runs from the base line to the height.
  TextBox b = TextMetrics::measure(L"HELLO", 2.0);
  EXPECT_DOUBLE_EQ(b.min.y, 0.0);
  EXPECT_DOUBLE_EQ(b.max.y, 2.0);
  // A descender lowers the bottom by a third of the height.
  b = TextMetrics::measure(L"Hg", 3.0);
  EXPECT_DOUBLE_EQ(b.min.y, -1.0);
  // Obliquing shears the box: top right moves by height * tan, bottom left by -descent * tan.
  const double a = 15 * std::numbers::pi / 180;
  b = TextMetrics::measure(L"py", 1.5, 1.0, a);
  // The advances of p and y: 1.15 * 1.5 = 1.725. The descent used below is a third of the height,
  // 0.5.
  const double w = (0.60 + 0.55) * 1.5;
  EXPECT_NEAR(b.max.x, w + 1.5 * std::tan(a), 1e-12);
  EXPECT_NEAR(b.min.x, -0.5 * std::tan(a), 1e-12);
  // Shearing widens the box but must not move the pen, so the advance stays the plain sum.
  EXPECT_NEAR(b.advance, w, 1e-12);
  // Pen-ups: leading and trailing blanks count only with penups.
  kxp::TextLayoutOptions o;
  o.penups = false;
  // The two leading blanks take 0.50 each, so the ink starts at 1.0 and the 0.70 wide A ends it at
  // 1.7. The advance still counts all three blanks: 1.5 + 0.7 = 2.2.
  b = TextMetrics::measure(L"  A ", 1.0, 1.0, 0.0, o);
  EXPECT_NEAR(b.min.x, 1.0, 1e-12);
  EXPECT_NEAR(b.max.x, 1.7, 1e-12);
  EXPECT_NEAR(b.advance, 2.2, 1e-12);
  // Hostile sizes give an empty box, never NaN.
  for (double h : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    b = TextMetrics::measure(L"A", h);
    EXPECT_EQ(b.width(), 0.0);
    EXPECT_EQ(b.height(), 0.0);
  }
  // A width factor that is not a number acts as 1 and keeps the text measurable, unlike a bad
  // height, which empties the box.
  EXPECT_NEAR(TextMetrics::measure(L"A", 1.0, NAN).width(), 0.7, 1e-12);
}

// Recognised codes are replaced or, for underline and overline, removed and reported through the
// flags. A flag means the code occurred somewhere: "%%uKM%%u 5" reports underline although the
// second code ends it. Three digits give a character number, so 065 becomes A, while incomplete or
// unknown codes pass through unchanged.
TEST(TextMetrics, ControlCodes) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
    bool underline;
    bool overline;
  } cases[] = {
      {L"45%%d", L"45\u00B0", false, false},
      {L"%%p0.5", L"\u00B10.5", false, false},
      {L"%%c100", L"\u2300100", false, false},
      {L"100%%%", L"100%", false, false},
      {L"%%uKM%%u 5", L"KM 5", true, false},
      {L"%%oTop", L"Top", false, true},
      {L"%%065B", L"AB", false, false},
      {L"%%", L"%%", false, false},
      {L"%%x", L"%%x", false, false},
      {L"50%", L"50%", false, false},
  };
  for (const Case& k : cases) {
    bool u = false, o = false;
    EXPECT_EQ(TextMetrics::expandControlCodes(k.in, -1, &u, &o), k.out) << k.in;
    EXPECT_EQ(u, k.underline) << k.in;
    EXPECT_EQ(o, k.overline) << k.in;
  }
  // Five characters hold one whole code and a bare "%%", which stays as text.
  EXPECT_EQ(TextMetrics::expandControlCodes(L"%%d%%d", 5), L"\u00B0%%");  // length cuts the second code
  EXPECT_EQ(TextMetrics::expandControlCodes(nullptr, -1), L"");
}

TEST(TextMetrics, ControlCodeScannerSurvivesMutatedInput) {
  // Deterministic mutations of a code-rich text: no crash, output never
  // longer than the input.
  const std::wstring seed = L"%%u%%d%%p%%c%%123%%%%%o12.5%%";
  // The fixed start value makes every run produce the same 2000 texts, so a failure can be
  // repeated.
  std::uint32_t state = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::wstring s = seed;
    for (int k = 0; k < 4; ++k) {
      state = state * 1664525u + 1013904223u;
      const std::size_t pos = state % s.size();
      state = state * 1664525u + 1013904223u;
      // Percent signs, digits and code letters make new or broken codes likely; the Cyrillic
      // letter and the blank interrupt them. No entry is a terminator, so the text keeps its full
      // length.
      const wchar_t pool[] = {L'%', L'0', L'9', L'd', L'u', 0x0416, L' '};
      s[pos] = pool[state % 7];
    }
    // The length runs from -1, meaning up to the terminator, to s.size(), so codes are also cut
    // off in the middle.
    const int len = static_cast<int>(state % (s.size() + 2)) - 1;
    const std::wstring out = TextMetrics::expandControlCodes(s.c_str(), len);
    EXPECT_LE(out.size(), s.size());
  }
}

TEST(TextStyle, ExtentsFollowStyleSizeScaleAndMirroring) {
  ZcGiTextStyle style(L"simplex", nullptr, 2.0, 0.5, 0.0, 1.0, false, false, false, false, false);
  ZcGePoint2d lo, hi;
  ASSERT_EQ(style.extentsBox(L"AB", true, -1, false, lo, hi), Zcad::eOk);
  EXPECT_NEAR(hi.x - lo.x, 1.4 * 2.0 * 0.5, 1e-12);
  EXPECT_NEAR(hi.y, 2.0, 1e-12);
  const ZcGePoint2d size = style.extents(L"AB", true, -1, false);
  // extents() returns the size as one point, where extentsBox() gives two corners. Size 2.0 times
  // width factor 0.5 is 1, so the widths expected in this test equal the plain advance sums.
  EXPECT_NEAR(size.x, 1.4, 1e-12);
  EXPECT_NEAR(size.y, 2.0, 1e-12);
  // Length and raw: "%%d" counts as one degree sign unless raw.
  EXPECT_NEAR(style.extents(L"1%%d", true, -1, false).x, (0.7 + 0.4), 1e-12);
  EXPECT_NEAR(style.extents(L"1%%d", true, -1, true).x, (0.7 + 0.85 + 0.85 + 0.6), 1e-12);
  EXPECT_NEAR(style.extents(L"ABCD", true, 2, true).x, 1.4, 1e-12);
  style.setBackward(true);
  ASSERT_EQ(style.extentsBox(L"AB", true, -1, false, lo, hi), Zcad::eOk);
  // Backward text is mirrored about the insertion point: the box from 0 to 1.4 becomes -1.4 to 0.
  EXPECT_NEAR(lo.x, -1.4, 1e-12);
  EXPECT_NEAR(hi.x, 0.0, 1e-12);
  EXPECT_EQ(style.extentsBox(nullptr, true, -1, false, lo, hi), Zcad::eInvalidInput);
}

TEST(TextStyle, FontRoundTripAndCharacterSetCheck) {
  ZcGiTextStyle style;
  EXPECT_EQ(style.setFont(L"Arial", true, false, 204, 34), Zcad::eOk);
  wchar_t* face = nullptr;
  // Both flags start opposite to the expected results, so an output left unwritten fails the test.
  bool bold = false, italic = true;
  int charset = 0, pitch = 0;
  ASSERT_EQ(style.font(face, bold, italic, charset, pitch), Zcad::eOk);
  EXPECT_STREQ(face, L"Arial");
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(charset, 204);
  EXPECT_EQ(pitch, 34);
  // The caller owns the face name returned by font() and must free it.
  zcutDelString(face);
  EXPECT_EQ(style.setFont(L"Arial", false, false, 300, 0), Zcad::eInvalidInput);
  EXPECT_EQ(style.loadStyleRec() & 1, 1);
}

TEST(TextStyle, CopiesToAndFromTextStyleRecords) {
  GiDatabase d;
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* previous = services->workingDatabase();
  // The copy functions take no database argument, so the test drawing is made the working database
  // while they run.
  services->setWorkingDatabase(&d.db);

  ZcGiTextStyle style(L"romans.shx", L"bigfont.shx", 3.5, 0.8, 0.2, 1.0, true, false, false, false, false, false,
                      L"Labels");
  style.setFont(L"", false, false, 0, 0);
  ZcDbObjectId id;
  ASSERT_EQ(toZcDbTextStyle(style, L"Labels", id), Zcad::eOk);
  ASSERT_FALSE(id.isNull());

  ZcGiTextStyle back;
  ASSERT_EQ(fromZcDbTextStyle(back, id), Zcad::eOk);
  EXPECT_STREQ(back.fileName(), L"romans.shx");
  EXPECT_STREQ(back.bigFontFileName(), L"bigfont.shx");
  EXPECT_DOUBLE_EQ(back.textSize(), 3.5);
  EXPECT_DOUBLE_EQ(back.xScale(), 0.8);
  EXPECT_DOUBLE_EQ(back.obliquingAngle(), 0.2);
  EXPECT_TRUE(back.isBackward());
  EXPECT_FALSE(back.isUpsideDown());
  EXPECT_STREQ(back.styleName(), L"Labels");

  // By name, and an update of the existing record.
  back.setTextSize(5.0);
  // Without a name argument the style's own name is used, here the "Labels" read back from the
  // record.
  ASSERT_EQ(toZcDbTextStyle(back), Zcad::eOk);
  ZcGiTextStyle again;
  // The lower-case name finds "Labels", so the lookup ignores case, and the new size shows that
  // the existing record was updated.
  ASSERT_EQ(fromZcDbTextStyle(again, L"labels"), Zcad::eOk);
  EXPECT_DOUBLE_EQ(again.textSize(), 5.0);

  EXPECT_EQ(fromZcDbTextStyle(again, L"Missing"), Zcad::eKeyNotFound);
  EXPECT_EQ(fromZcDbTextStyle(again, ZcDbObjectId::kNull), Zcad::eNullObjectId);
  ZcGiTextStyle unnamed;
  EXPECT_EQ(toZcDbTextStyle(unnamed), Zcad::eInvalidInput);
  // Put back before d is destroyed, since the services would otherwise hold a dangling pointer.
  services->setWorkingDatabase(previous);
}

TEST(TextExtents, RotatedObliqueTextEqualsTheAnalyticRectangle) {
  // Text "Kx-7" of height 2.5, width factor 0.8, oblique 10 degrees, rotated
  // 30 degrees about (10, 20): the extents are those of the four corners of
  // the sheared box turned by 30 degrees.
  const double h = 2.5, wf = 0.8, obl = 10 * std::numbers::pi / 180, rot = 30 * std::numbers::pi / 180;
  // 2.45 text heights * 2.5 * 0.8 = 4.9. None of the characters has a descender, so the box starts
  // at the base line.
  const double w = (0.70 + 0.55 + 0.50 + 0.70) * h * wf;
  const double t = std::tan(obl);
  // Corners in the text's own axes, counter-clockwise from the insertion point; obliquing moves
  // the top two right by 2.5 * tan(10 degrees), about 0.44. Shearing comes before rotation, as
  // swapping them would give other extents.
  const double box[4][2] = {{0, 0}, {w, 0}, {w + h * t, h}, {h * t, h}};
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (const auto& c : box) {
    const double x = 10 + c[0] * std::cos(rot) - c[1] * std::sin(rot);
    const double y = 20 + c[0] * std::sin(rot) + c[1] * std::cos(rot);
    xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
  GiTestDrawable text([&](ZcGiWorldDraw* wd) {
    // The rotation reaches text() only through the direction vector; the obliquing angle is passed
    // separately.
    wd->geometry().text(ZcGePoint3d(10, 20, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(std::cos(rot), std::sin(rot), 0),
                        h, wf, obl, L"Kx-7");
    return true;
  });
  const ZcDbExtents e = kxp::ExtentsDraw::of(&text);
  ASSERT_FALSE(e.isEmpty());
  EXPECT_NEAR(e.minPoint().x, xmin, 1e-9);
  EXPECT_NEAR(e.maxPoint().x, xmax, 1e-9);
  EXPECT_NEAR(e.minPoint().y, ymin, 1e-9);
  EXPECT_NEAR(e.maxPoint().y, ymax, 1e-9);
}
