// The survey point: fields and their guards, the marker shapes, the text
// block and its leader, the host edits that move only the texts, listing,
// and DWG / DXF filing with the older versions.
#include <foundation/KxBsNoValue.h>
#include <primitives/KxDbPoint.h>
#include <primitives/KxGiWorldDraw.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/DxfFile.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Circle.h>
#include <dbent/Hatch.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <ed/CommandLine.h>
#include <ed/ViewState.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <gi/TextStyle.h>
#include <mfc/Guid.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {


// Every test starts with an open drawing and ends with none. The point looks up text styles, the
// LUPREC precision and the view height in the working drawing, so most cases below would fail
// without SetUp.
class SurveyPointTest : public prtest::ClassesTest<KxGiWorldDraw, KxDbEntity, KxDbPoint> {
protected:
  void SetUp() override { prtest::OpenDrawing(); }
  void TearDown() override { prtest::CloseDrawings(); }
};

// The index is narrowed to 16 bits, so a negative or larger value would wrap silently. The callers
// here pass 5 to 14.
ZcCmColor SurveypointAci(int index) {
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(index));
  return c;
}

// Each channel keeps only its low eight bits, so 256 would become 0.
ZcCmColor Rgb(int r, int g, int b) {
  ZcCmColor c;
  c.setRGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
  return c;
}

// Every getter of a point as one text: what must survive a round trip.
std::wstring Fingerprint(const KxDbPoint& p) {
  // The buffer bounds only the fixed part. Description, name and codes may be long, so they are
  // appended as strings after it and cannot overflow it.
  wchar_t buf[1024];
  auto pt = [](const ZcGePoint3d& q) {
    wchar_t b[128];
    // Nine significant digits make the comparison readable but blind to smaller differences. The
    // DWG round trip therefore compares the raw bytes as well.
    std::swprintf(b, 128, L"(%.9g,%.9g,%.9g)", q.x, q.y, q.z);
    return std::wstring(b);
  };
  const ZcGeVector3d n = p.GetNormal();
  // The flags are printed as digits without separators. After FillAll the two groups read 001
  // (size, view, turn) and 0110 (circle, square, fill and a constant 0).
  std::swprintf(buf, 1024, L"%ls %d %.9g %d%d%d %d%d%d%d %ls %d%d%d%d%d %.9g %ld %.9g %ls %.9g %ls %u %u %u %u %d",
                pt(p.GetMarkerPosition()).c_str(), p.GetMarkerType(), p.GetMarkerSize(), p.GetMarkerSizeFlag(),
                p.GetMarkerViewFlag(), p.GetMarkerAngleByDesc(), p.GetMarkerCircle(), p.GetMarkerSquare(),
                p.GetMarkerFill(), 0, pt(p.GetDescPosition()).c_str(), p.GetDescVisibleNumber(),
                p.GetDescVisibleElevation(), p.GetDescVisibleText(), p.GetDescVisibleName(), p.GetLeaderVisible(),
                p.GetDescTextRotate(), p.GetDescNumber(), p.GetDescElevation(), p.GetDescStyle().GetString(),
                p.GetDescHeight(), pt(ZcGePoint3d(n.x, n.y, n.z)).c_str(), p.GetDescColorNumber().color(),
                p.GetDescColorElevation().color(), p.GetDescColorText().color(), p.GetDescColorName().color(),
                static_cast<int>(p.localPrecison()));
  return std::wstring(buf) + L"|" + p.GetDescText().GetString() + L"|" + p.GetName().GetString() + L"|" +
         p.GetCode1().GetString() + L"|" + p.GetCode2().GetString() + L"|" + p.GetCode3().GetString();
}

// A point with every field away from its default.
void FillAll(KxDbPoint& p) {
  // The marker must be placed before the texts. The first placement of a new point also moves the
  // text position, so the other order would leave the texts at (10, 20, 3) instead of (15, 25, 3).
  p.SetMarkerPosition(ZcGePoint3d(10, 20, 3));
  p.SetDescPosition(ZcGePoint3d(15, 25, 3));
  p.SetMarkerType(4);
  p.SetMarkerSquare(1);
  p.SetMarkerFill(1);
  p.SetMarkerSize(3.5);
  // These flags are 1 on a new point, so 0 is the value that shows whether they survive filing.
  p.SetMarkerSizeFlag(0);
  p.SetMarkerViewFlag(0);
  p.SetDescTextRotate(0.25);
  p.SetDescNumber(4711);
  p.SetDescElevation(123.456);
  p.SetDescText(CString(L"Репер у моста"));
  p.SetName(CString(L"Rp-7"));
  p.SetCode1(CString(L"A1"));
  p.SetCode2(CString(L"B2"));
  p.SetCode3(CString(L"C3"));
  p.SetDescVisibleName(0);
  p.SetLeaderVisible(0);
  p.SetDescHeight(2.5);
  p.SetNormal(ZcGeVector3d(0, 0, 1));
  // True colours alternate with indexed ones, so both kinds pass through each filing path.
  ZcCmColor c1 = Rgb(10, 20, 30), c2 = SurveypointAci(5), c3 = Rgb(200, 100, 50), c4 = SurveypointAci(7);
  p.SetDescColorNumber(c1);
  p.SetDescColorElevation(c2);
  p.SetDescColorText(c3);
  p.SetDescColorName(c4);
  // The value 3 is carried by the version 4 DWG record but not by the point's own DXF groups, so
  // the DXF test puts it back to -1 before comparing.
  p.setLocalPrecison(3);
}

// Draws the point once and returns the calls of one kind; the other kinds can still be asked of
// rec afterwards. The result holds pointers, so callers finish with them before the next Drawn
// clears the same recorder.
std::vector<const kxp::RecordedCall*> Drawn(kxp::RecordingDraw& rec, KxDbPoint& p, kxp::GiCall kind) {
  rec.clear();
  rec.setRegenType(kZcGiStandardDisplay);
  p.worldDraw(&rec);
  return rec.callsOf(kind);
}

// Copies the strings out because the recorder ends with this function. The order is number,
// elevation, description, name; with the number shown, index 1 is the elevation.
std::vector<std::wstring> DrawnTexts(KxDbPoint& p) {
  kxp::RecordingDraw rec;
  std::vector<std::wstring> out;
  for (const kxp::RecordedCall* c : Drawn(rec, p, kxp::GiCall::StyledText)) out.push_back(c->text);
  return out;
}

// Measures from the first vertex to the last. That is the length of a two-point line, but a closed
// outline such as the marker square would give 0.
double Length(const kxp::RecordedCall* c) { return c->worldPoints.front().distanceTo(c->worldPoints.back()); }

// --- class and fields ---

TEST_F(SurveyPointTest, ClassRegistrationAndIdentity) {
  ZcRxClass* cls = KxDbPoint::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbEntity::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDBPOINT");
  int dwg = 0, maint = 0;
  cls->getClassVersion(dwg, maint);
  EXPECT_EQ(dwg, 33);
  EXPECT_EQ(maint, 4);
  EXPECT_EQ(cls->proxyFlags(), 3071);
  EXPECT_NE(std::wstring(cls->appName()).find(L"Object of KxDbPoint"), std::wstring::npos);
  EXPECT_EQ(KxDbPoint::kCurrentVersionNumber, 4u);
  // create returns a bare object that belongs to no drawing, so the test deletes it itself.
  ZcRxObject* made = cls->create();
  KxDbPoint* p = KxDbPoint::cast(made);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->typeString(), CString(L"Геоточка"));
  EXPECT_EQ(p->entityType(), KxSt::kEntityGeoPoint);
  GUID id{};
  ASSERT_EQ(p->getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x4CE977A3u);
  EXPECT_EQ(id.Data4[7], 0x14);
  delete made;
  KxDbPoint::rxInit();  // idempotent
  EXPECT_EQ(KxDbPoint::desc(), cls);
}

TEST_F(SurveyPointTest, DefaultsAndSetterGuards) {
  KxDbPoint p;
  EXPECT_EQ(p.GetMarkerType(), 5);
  EXPECT_EQ(p.GetMarkerSize(), 5.0);
  // Each flag reads 0 or 1, so a sum of 3 means that all three are on. The next check does the
  // same for the five visibility flags.
  EXPECT_EQ(p.GetMarkerSizeFlag() + p.GetMarkerViewFlag() + p.GetMarkerAngleByDesc(), 3);
  EXPECT_EQ(p.GetDescVisibleNumber() + p.GetDescVisibleElevation() + p.GetDescVisibleText() + p.GetDescVisibleName() +
                p.GetLeaderVisible(),
            5);
  // A new point has no elevation. kNoValue stands for that, and drawing and listing show it as a
  // dot.
  EXPECT_EQ(p.GetDescElevation(), kxbs::kNoValue);
  EXPECT_EQ(p.GetDescText(), CString(L"."));
  EXPECT_EQ(p.GetDescStyle(), CString(L"Standard"));
  EXPECT_EQ(p.GetDescHeight(), 2.0);
  EXPECT_EQ(p.GetDescColorNumber().colorIndex(), 2);
  EXPECT_EQ(p.GetDescColorElevation().colorIndex(), 1);
  EXPECT_EQ(p.GetDescColorText().colorIndex(), 3);
  EXPECT_EQ(p.localPrecison(), -1);

  p.SetMarkerSize(0.005);  // below 0.01: ignored
  EXPECT_EQ(p.GetMarkerSize(), 5.0);
  p.SetMarkerSize(0.01);
  EXPECT_EQ(p.GetMarkerSize(), 0.01);
  // NaN is in the list because it compares false with everything: a guard that only rejected
  // heights of zero or less would let it through.
  for (double bad : {0.0, -1.0, std::nan("")}) {
    p.SetDescHeight(bad);
    EXPECT_EQ(p.GetDescHeight(), 2.0);
  }
  // A long description is cut to 255 characters, not refused.
  p.SetDescText(CString(std::wstring(300, L'ж').c_str()));
  EXPECT_EQ(p.GetDescText().GetLength(), 255);

  // A style must exist in the working drawing.
  p.SetDescStyle(CString(L"NoSuchStyle"));
  // An unknown style name is ignored and the previous style stays.
  EXPECT_EQ(p.GetDescStyle(), CString(L"Standard"));
  ZcGiTextStyle narrow;
  narrow.setXScale(0.8);
  // This stores the style in the working drawing under the name Narrow; only then does the setter
  // accept that name.
  ASSERT_EQ(toZcDbTextStyle(narrow, L"Narrow"), Zcad::eOk);
  p.SetDescStyle(CString(L"Narrow"));
  EXPECT_EQ(p.GetDescStyle(), CString(L"Narrow"));

  // Shape codes map to stored values and back; the extra bits stay.
  p.SetMarkerCircle(1);
  p.SetMarkerSquare(1);
  p.SetMarkerFill(1);
  // The two lists pair up by position. Codes 0 to 5 come back as they went in, while the unknown
  // codes 9 and -1 fall back to 0.
  const int codes[] = {0, 1, 2, 3, 4, 5, 9, -1};
  const int back[] = {0, 1, 2, 3, 4, 5, 0, 0};
  for (int i = 0; i < 8; ++i) {
    p.SetMarkerType(codes[i]);
    EXPECT_EQ(p.GetMarkerType(), back[i]) << codes[i];
    // All three extras were switched on above. A sum that stays at 3 shows that changing the shape
    // leaves the extras' bits alone.
    EXPECT_EQ(p.GetMarkerCircle() + p.GetMarkerSquare() + p.GetMarkerFill(), 3) << codes[i];
  }
  // Clearing one extra must clear its own bit only, so the circle is still on.
  p.SetMarkerSquare(0);
  EXPECT_EQ(p.GetMarkerSquare(), 0);
  EXPECT_EQ(p.GetMarkerCircle(), 1);
}

TEST_F(SurveyPointTest, FirstMarkerPlacementAlsoPlacesTheTexts) {
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(5, 6, 7));
  // The texts follow the first placement only. A flag in the object remembers whether it is still
  // to come.
  EXPECT_EQ(p.GetDescPosition(), ZcGePoint3d(5, 6, 7));
  p.SetMarkerPosition(ZcGePoint3d(1, 1, 1));  // the second one leaves the texts
  EXPECT_EQ(p.GetDescPosition(), ZcGePoint3d(5, 6, 7));

  // A point read back from a file starts with the flag set again.
  KxDbPoint read;
  // The positions travel in the bytes but the used-up flag does not, so the reader's first
  // placement moves the texts again, to (9, 9, 0).
  ASSERT_EQ(kxp::testing::readBytesInto(read, kxp::testing::filedBytes(p)), Zcad::eOk);
  read.SetMarkerPosition(ZcGePoint3d(9, 9, 0));
  EXPECT_EQ(read.GetDescPosition(), ZcGePoint3d(9, 9, 0));

  // clone copies it either way.
  KxDbPoint fresh;
  // The source has not been placed yet, so its clone still moves its texts on the first placement.
  // The clone of p has used that up and keeps its texts at (5, 6, 7).
  ZcRxObject* c1 = fresh.clone();
  ZcRxObject* c2 = p.clone();
  KxDbPoint::cast(c1)->SetMarkerPosition(ZcGePoint3d(3, 3, 0));
  KxDbPoint::cast(c2)->SetMarkerPosition(ZcGePoint3d(3, 3, 0));
  EXPECT_EQ(KxDbPoint::cast(c1)->GetDescPosition(), ZcGePoint3d(3, 3, 0));
  EXPECT_EQ(KxDbPoint::cast(c2)->GetDescPosition(), ZcGePoint3d(5, 6, 7));
  // The clones were not added to a drawing, so they are still owned here.
  delete c1;
  delete c2;
}

// --- drawing ---

TEST_F(SurveyPointTest, DefaultPointDrawsPlusInCircleAndFourTexts) {
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
  kxp::RecordingDraw rec;
  rec.setRegenType(kZcGiStandardDisplay);
  ASSERT_TRUE(p.worldDraw(&rec));

  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 2u);  // the plus; no leader (about 3 long, not above 6.5)
  // The marker size of 5 is the full length of each bar of the plus, and the circle around it has
  // half of that, 2.5, as its radius.
  EXPECT_NEAR(Length(lines[0]), 5.0, 1e-12);
  EXPECT_NEAR(Length(lines[1]), 5.0, 1e-12);
  EXPECT_NEAR(lines[0]->worldPoints[0].x, 0.0, 1e-12);  // the vertical bar first
  EXPECT_NEAR(lines[1]->worldPoints[0].y, 0.0, 1e-12);
  for (const auto* l : lines) {
    // The marker shapes carry selection marker 0 and the texts 1, which tells the two parts of the
    // entity apart.
    EXPECT_EQ(l->traits.selectionMarker, 0);
    EXPECT_FALSE(l->hasNormal);
    EXPECT_EQ(l->marker, -1);
  }
  const auto circles = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0]->radius, 2.5, 1e-12);
  // The arrowhead is the polygon that goes with a leader. With no leader drawn there must be none.
  EXPECT_EQ(rec.count(kxp::GiCall::Polygon), 0);

  // Texts "0", ".", "." and the empty name, 1.2 h apart, the first 0.2 h +
  // 1.2 h above the text position, offset by the marker size.
  const auto texts = rec.callsOf(kxp::GiCall::StyledText);
  ASSERT_EQ(texts.size(), 4u);
  const wchar_t* strings[] = {L"0", L".", L".", L""};
  const int colours[] = {2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i]->text, strings[i]);
    EXPECT_TRUE(texts[i]->raw);
    EXPECT_EQ(texts[i]->traits.selectionMarker, 1);
    EXPECT_NEAR(texts[i]->worldPoints[0].x, 5.0, 1e-12);
    // With a height of 2 the first baseline is at 0.4 + 2.4 = 2.8, and each next one is 2.4 lower:
    // 0.4, -2.0, -4.4. The x of 5 is the text position, 0, plus the marker size.
    EXPECT_NEAR(texts[i]->worldPoints[0].y, 2.8 - 2.4 * i, 1e-12) << i;
    if (i < 3) {
      EXPECT_EQ(texts[i]->traits.colorIndex(), colours[i]);
    }
    ASSERT_NE(texts[i]->style, nullptr);
    EXPECT_EQ(texts[i]->style->textSize(), 2.0);
  }

  // Regen types: hide draws nothing but answers true; extents answers false.
  for (ZcGiRegenType type : {kZcGiHideOrShadeCommand, kZcGiForExtents}) {
    rec.clear();
    rec.setRegenType(type);
    // The return value alone separates the two regen types here, since neither records a call.
    EXPECT_EQ(p.worldDraw(&rec), type == kZcGiHideOrShadeCommand);
    EXPECT_TRUE(rec.calls().empty());
  }
}

TEST_F(SurveyPointTest, MarkerShapesAndExtras) {
  // Expected primitives for each shape code at marker size 4. Code 0 is a dot drawn as a line of
  // zero length, code 1 draws nothing, code 2 is a plus and code 3 a cross with diagonals of 4 *
  // sqrt(2), about 5.66. Code 4 is a tick a quarter of the size long, and code 5 a plus inside a
  // circle.
  struct Case {
    int code;
    int lines;
    int circles;
    double firstLength;  // of the first line (marker size 4)
  } cases[] = {{0, 1, 0, 0.0}, {1, 0, 0, 0.0}, {2, 2, 0, 4.0}, {3, 2, 0, 4.0 * std::sqrt(2.0)}, {4, 1, 0, 1.0},
               {5, 2, 1, 4.0}};
  for (const Case& c : cases) {
    KxDbPoint p;
    p.SetMarkerPosition(ZcGePoint3d(1, 2, 0));
    p.SetMarkerSize(4.0);
    p.SetMarkerType(c.code);
    // The leader is a polyline too, so it is switched off to keep it out of the line count.
    p.SetLeaderVisible(0);
    kxp::RecordingDraw rec;
    const auto lines = Drawn(rec, p, kxp::GiCall::Polyline);
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.code;
    EXPECT_EQ(rec.count(kxp::GiCall::Circle), c.circles) << c.code;
    if (c.lines > 0) {
      EXPECT_NEAR(Length(lines[0]), c.firstLength, 1e-12) << c.code;
    }
    if (c.code == 4) {
      // From the marker at (1, 2), a quarter of size 4 upwards ends at (1, 3).
      EXPECT_EQ(lines[0]->worldPoints[1], ZcGePoint3d(1, 3, 0));  // the tick points up
    }
    if (c.code == 0) {
      EXPECT_EQ(lines[0]->worldPoints[0], lines[0]->worldPoints[1]);
    }
  }

  // Square and filled circle after the plus (code 2); none after code 5.
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
  p.SetMarkerSize(4.0);
  p.SetLeaderVisible(0);
  p.SetMarkerSquare(1);
  p.SetMarkerCircle(1);
  p.SetMarkerFill(1);
  kxp::RecordingDraw rec;
  EXPECT_EQ(Drawn(rec, p, kxp::GiCall::Polyline).size(), 2u);  // code 5 ignores the extras
  EXPECT_EQ(rec.count(kxp::GiCall::Circle), 1);
  p.SetMarkerType(2);
  const auto lines = Drawn(rec, p, kxp::GiCall::Polyline);
  // The two bars of the plus come first and the square third, as one closed outline of five
  // vertices whose last repeats the first. Its corners lie a quarter of the marker size from the
  // centre on each axis, so 1 for size 4; the filled circle has the same radius.
  ASSERT_EQ(lines.size(), 3u);
  const auto& square = lines[2]->worldPoints;
  ASSERT_EQ(square.size(), 5u);
  EXPECT_EQ(square[0], ZcGePoint3d(1, 1, 0));
  EXPECT_EQ(square[2], ZcGePoint3d(-1, -1, 0));
  EXPECT_EQ(square[4], square[0]);
  const auto circles = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0]->radius, 1.0, 1e-12);
  EXPECT_EQ(circles[0]->traits.fillType, kZcGiFillAlways);
  const auto texts = rec.callsOf(kxp::GiCall::StyledText);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0]->traits.fillType, kZcGiFillNever);  // fill switched back off

  // The marker turns with the text rotation when asked to.
  KxDbPoint turned;
  // The size stays at its default of 5, so the tick is 1.25 long. A quarter turn of the text
  // swings its tip from (0, 1.25) to (-1.25, 0), and with the turn flag off it points straight up
  // again.
  turned.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
  turned.SetMarkerType(4);
  turned.SetDescTextRotate(std::numbers::pi / 2);
  const auto tick = Drawn(rec, turned, kxp::GiCall::Polyline);
  // Only a minimum is asked for, because this point keeps its leader switched on. The marker is
  // drawn first, so index 0 is the tick either way.
  ASSERT_GE(tick.size(), 1u);
  EXPECT_TRUE(tick[0]->worldPoints[1].isEqualTo(ZcGePoint3d(-1.25, 0, 0)));
  turned.SetMarkerAngleByDesc(0);
  EXPECT_TRUE(Drawn(rec, turned, kxp::GiCall::Polyline)[0]->worldPoints[1].isEqualTo(ZcGePoint3d(0, 1.25, 0)));
}

TEST_F(SurveyPointTest, RelativeMarkerSizeFollowsTheViewHeight) {
  // The current view is read first and only its height replaced, so the other view settings stay
  // as they were.
  kxp::ViewState view = kxp::GetViewState();
  view.height = 200.0;
  ASSERT_TRUE(kxp::SetViewState(zcdbHostApplicationServices()->workingDatabase(), view));
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
  p.SetMarkerType(2);
  kxp::RecordingDraw rec;
  // With the size flag on, the size is in drawing units and the view height of 200 plays no part.
  EXPECT_NEAR(Length(Drawn(rec, p, kxp::GiCall::Polyline)[0]), 5.0, 1e-12);
  p.SetMarkerSizeFlag(0);  // 5 % of 200
  EXPECT_NEAR(Length(Drawn(rec, p, kxp::GiCall::Polyline)[0]), 10.0, 1e-12);
}

TEST_F(SurveyPointTest, ShownStringsAndTheirPlaces) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  // Set explicitly, because a local precision of -1 means that the drawing's LUPREC decides. With
  // 4 the elevation 123.456 is shown as 123.4560.
  ASSERT_EQ(db->setLuprec(4), Zcad::eOk);
  // A precision of 0 or more overrides the drawing's, so 123.456 with 2 is rounded to 123.46. A
  // missing elevation is a dot whatever the precision, and -0.5 with no decimals rounds to zero
  // but keeps its sign.
  struct Case {
    double elevation;
    int precision;
    const wchar_t* shown;
  } cases[] = {{123.456, 2, L"123.46"}, {123.456, -1, L"123.4560"}, {kxbs::kNoValue, 2, L"."}, {-0.5, 0, L"-0"},
               {7.0, 1, L"7.0"}};
  for (const Case& c : cases) {
    KxDbPoint p;
    p.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
    p.SetDescElevation(c.elevation);
    p.setLocalPrecison(static_cast<signed char>(c.precision));
    EXPECT_EQ(DrawnTexts(p)[1], c.shown) << c.elevation << " " << c.precision;
  }
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
  // An empty description is shown as a dot, while an empty name is drawn as an empty string, as in
  // the default point above.
  p.SetDescText(CString(L""));
  p.SetName(CString(L"N1"));
  p.SetDescNumber(-1);  // shown unsigned
  const std::vector<std::wstring> texts = DrawnTexts(p);
  ASSERT_EQ(texts.size(), 4u);
  // The bits of -1 read as an unsigned 32-bit number give 2^32 - 1.
  EXPECT_EQ(texts[0], L"4294967295");
  EXPECT_EQ(texts[2], L".");
  EXPECT_EQ(texts[3], L"N1");

  // Only the elevation: its baseline on the line through the text position
  // offset by the marker size; two texts at 0.2 h above and 1.0 h below.
  KxDbPoint one;
  // This first placement drags the texts along, so the text position has to be set after it.
  one.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
  one.SetDescPosition(ZcGePoint3d(10, 20, 0));
  one.SetDescHeight(3.0);
  one.SetDescVisibleNumber(0);
  one.SetDescVisibleText(0);
  one.SetDescVisibleName(0);
  kxp::RecordingDraw rec;
  auto texts1 = Drawn(rec, one, kxp::GiCall::StyledText);
  ASSERT_EQ(texts1.size(), 1u);
  // x is 10 + 5. A single text is a case of its own: its baseline lies exactly on the line y = 20,
  // with no 0.2 h lift.
  EXPECT_TRUE(texts1[0]->worldPoints[0].isEqualTo(ZcGePoint3d(15, 20, 0)));
  one.SetDescVisibleName(1);
  auto texts2 = Drawn(rec, one, kxp::GiCall::StyledText);
  ASSERT_EQ(texts2.size(), 2u);
  // With a height of 3 the upper baseline is 0.6 above y = 20 and the lower one 3.0 below it,
  // which keeps the line spacing of 1.2 h = 3.6.
  EXPECT_TRUE(texts2[0]->worldPoints[0].isEqualTo(ZcGePoint3d(15, 20.6, 0)));
  EXPECT_TRUE(texts2[1]->worldPoints[0].isEqualTo(ZcGePoint3d(15, 17.0, 0)));

  // Turned by 90 degrees: the block turns about the text position.
  one.SetDescTextRotate(std::numbers::pi / 2);
  auto turned = Drawn(rec, one, kxp::GiCall::StyledText);
  ASSERT_EQ(turned.size(), 2u);
  // Before the turn the first text is (5, 0.6) away from the text position. A quarter turn makes
  // that (-0.6, 5), so it lands at (9.4, 25), and its direction now runs along +y.
  EXPECT_TRUE(turned[0]->worldPoints[0].isEqualTo(ZcGePoint3d(10 - 0.6, 25, 0)));
  EXPECT_TRUE(turned[0]->direction.isEqualTo(ZcGeVector3d(0, 1, 0)));
}

TEST_F(SurveyPointTest, LeaderRunsFromTheMarkerToTheTextFrame) {
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
  p.SetDescPosition(ZcGePoint3d(50, 0, 0));
  p.SetMarkerType(1);  // no marker lines
  p.SetDescVisibleName(0);
  p.SetDescVisibleText(0);  // two texts: "0" and "."
  kxp::RecordingDraw rec;
  const auto lines = Drawn(rec, p, kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  const ZcGePoint3d start = lines[0]->worldPoints[0];
  const ZcGePoint3d end = lines[0]->worldPoints[1];
  EXPECT_TRUE(start.isEqualTo(ZcGePoint3d(0, 0, 0)));
  // The frame's left edge: text position + marker size - text height.
  EXPECT_NEAR(end.x, 53.0, 1e-9);
  // It aims at the block centre: 0.2 h above the text line at x = 55 + W / 2.
  ZcGiTextStyle style;
  fromZcDbTextStyle(style, L"Standard");
  style.setTextSize(2.0);
  // The wider of the two strings sets the width of the block.
  const double w = std::max(style.extents(L"0", true, -1, false).x, style.extents(L".", true, -1, false).x);
  // The leader runs along the ray from the origin to the block centre and is cut at x = 53. If w
  // were 2, the centre would be at (56, 0.4) and the cut at y = 0.4 * 53 / 56, about 0.379.
  EXPECT_NEAR(end.y, 0.4 * 53.0 / (55.0 + w / 2), 1e-9);

  // The arrowhead: a filled five-point outline at the marker.
  const auto heads = rec.callsOf(kxp::GiCall::Polygon);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0]->traits.fillType, kZcGiFillAlways);
  const auto& h = heads[0]->worldPoints;
  ASSERT_EQ(h.size(), 5u);
  // Unit direction of the leader. The arrowhead is checked against it, so the test does not depend
  // on the slope that the font width brings.
  const ZcGeVector3d u = (end - start).normal();
  EXPECT_TRUE(h[0].isEqualTo(start));
  EXPECT_TRUE(h[4].isEqualTo(start));
  EXPECT_TRUE(h[2].isEqualTo(start + u * 3.0));  // 0.6 of the marker size
  for (int i : {1, 3}) {
    // The two barbs are 4 long, 0.8 of the marker size 5, and the angle below is 7 degrees in
    // radians. The point between them is only 3 from the tip, so the back of the head is notched.
    EXPECT_NEAR(h[i].distanceTo(start), 4.0, 1e-9);
    EXPECT_NEAR((h[i] - start).angleTo(u), 0.12217304763960307, 1e-9);
  }
  // angleTo gives the size of the angle but not its side. The sign of the cross product shows on
  // which side of the leader each barb lies.
  EXPECT_GT((u.crossProduct(h[1] - start)).z, 0.0);  // +7 degrees first
  EXPECT_LT((u.crossProduct(h[3] - start)).z, 0.0);  // then -7 degrees

  // Hidden leader: nothing; a short one (text right by the marker): nothing.
  p.SetLeaderVisible(0);
  EXPECT_TRUE(Drawn(rec, p, kxp::GiCall::Polyline).empty());
  p.SetLeaderVisible(1);
  // The texts now start at x = 2 + 5 = 7 and their frame at 7 - 2 = 5, so the leader would be
  // about 5 long. That is not above the limit of 6.5, and neither line nor arrowhead is drawn.
  p.SetDescPosition(ZcGePoint3d(2, 0, 0));
  EXPECT_TRUE(Drawn(rec, p, kxp::GiCall::Polyline).empty());
  EXPECT_EQ(rec.count(kxp::GiCall::Polygon), 0);
  // No text shown: from the marker straight to the text position.
  p.SetDescPosition(ZcGePoint3d(0, 30, 0));
  // With both remaining texts hidden there is no frame to cut the line at, and the offset by the
  // marker size drops out too.
  p.SetDescVisibleNumber(0);
  p.SetDescVisibleElevation(0);
  const auto bare = Drawn(rec, p, kxp::GiCall::Polyline);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_TRUE(bare[0]->worldPoints[1].isEqualTo(ZcGePoint3d(0, 30, 0)));
}

// Without any drawing there is no LUPREC to read: the shown elevation and the
// listing fall back to the host's default precision, 4, where reading the
// missing drawing's value would dereference a null drawing.
TEST_F(SurveyPointTest, WithoutAnyDrawingTheElevationHasFourDecimals) {
  prtest::CloseDrawings();
  ASSERT_EQ(zcdbHostApplicationServices()->workingDatabase(), nullptr);
  KxDbPoint p;
  p.SetDescElevation(123.456);
  const std::vector<std::wstring> texts = DrawnTexts(p);
  // Stops the test before index 1 is read if fewer texts were drawn.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[1], L"123.4560");
  std::wstring listed;
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { listed += t; });
  p.list();
  // The previous sink has to come back before the test ends, because the lambda refers to the
  // local string.
  kxp::SetCommandLineSink(previous);
  EXPECT_NE(listed.find(L"123.4560"), std::wstring::npos);
  // Opens a drawing again so that TearDown finds the state it finds after every other test.
  prtest::OpenDrawing();
}

// --- edits ---

TEST_F(SurveyPointTest, HostEditsMoveAndTurnOnlyTheTexts) {
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(1, 1, 0));
  p.SetDescPosition(ZcGePoint3d(10, 0, 0));
  p.SetDescTextRotate(std::numbers::pi / 6);

  // The host's transformBy acts on the text position alone; the marker stays on its surveyed
  // place.
  ASSERT_EQ(p.transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(5, 5, 0))), Zcad::eOk);
  EXPECT_EQ(p.GetDescPosition(), ZcGePoint3d(15, 5, 0));
  EXPECT_EQ(p.GetMarkerPosition(), ZcGePoint3d(1, 1, 0));
  EXPECT_DOUBLE_EQ(p.GetDescTextRotate(), std::numbers::pi / 6);

  // A rotation about the text position sets (not adds) the rotation angle,
  // for every quadrant.
  for (double angle : {std::numbers::pi / 4, 3 * std::numbers::pi / 4, -std::numbers::pi / 3, -3 * std::numbers::pi / 4}) {
    // The angles start from 30 degrees and follow one another on the same point, so a result that
    // added up would show at once.
    ASSERT_EQ(p.transformBy(ZcGeMatrix3d::rotation(angle, ZcGeVector3d::kZAxis, p.GetDescPosition())), Zcad::eOk);
    // The stored angle is brought into the range from 0 to 2 pi: -60 degrees becomes 300 and -135
    // becomes 225. With 45 and 135 that covers all four quadrants.
    const double expected = angle < 0 ? angle + 2 * std::numbers::pi : angle;
    EXPECT_NEAR(p.GetDescTextRotate(), expected, 1e-12) << angle;
  }
  // A uniform scaling about the text position changes nothing.
  p.SetDescTextRotate(0.3);
  // A scaling matrix holds no turn. If the rule that sets the angle were applied to it, 0.3 would
  // become 0, so this case has to be told apart from a rotation.
  p.transformBy(ZcGeMatrix3d::scaling(2.0, p.GetDescPosition()));
  EXPECT_EQ(p.GetDescTextRotate(), 0.3);
  EXPECT_EQ(p.GetDescPosition(), ZcGePoint3d(15, 5, 0));

  // rotateBy: about the text position 30 + 30; elsewhere the old angle + 30.
  double thirty = std::numbers::pi / 6;
  p.SetDescTextRotate(1.0);
  // The transform first sets the angle to 30 degrees, since the text position is the centre, and
  // rotateBy then adds its own 30. The earlier 1.0 is lost and 60 remains.
  p.rotateBy(thirty, p.GetDescPosition(), ZcGeVector3d::kZAxis);
  EXPECT_NEAR(p.GetDescTextRotate(), std::numbers::pi / 3, 1e-12);
  p.SetDescTextRotate(1.0);
  // About another centre the text position moves, so the transform leaves the angle alone and only
  // the 30 degrees of rotateBy are added to 1.0.
  p.rotateBy(thirty, ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis);
  EXPECT_NEAR(p.GetDescTextRotate(), 1.0 + std::numbers::pi / 6, 1e-12);
  EXPECT_EQ(p.GetMarkerPosition(), ZcGePoint3d(1, 1, 0));

  // One grip: the text position; two indices move nothing.
  ZcGePoint3dArray grips;
  ZcDbIntArray modes, ids;
  ASSERT_EQ(p.getGripPoints(grips, modes, ids), Zcad::eOk);
  ASSERT_EQ(grips.length(), 1);
  EXPECT_EQ(grips[0], p.GetDescPosition());
  const ZcGePoint3d before = p.GetDescPosition();
  ZcDbIntArray two;
  // Index 0 is given twice on purpose: the move depends on getting exactly one index, not on which
  // indices they are.
  two.append(0);
  two.append(0);
  p.moveGripPointsAt(two, ZcGeVector3d(1, 1, 0));
  EXPECT_EQ(p.GetDescPosition(), before);
  ZcDbIntArray one;
  one.append(0);
  p.moveGripPointsAt(one, ZcGeVector3d(1, 2, 3));
  EXPECT_EQ(p.GetDescPosition(), before + ZcGeVector3d(1, 2, 3));
  EXPECT_EQ(p.GetMarkerPosition(), ZcGePoint3d(1, 1, 0));
}

TEST_F(SurveyPointTest, OwnEditsMoveTheMarker) {
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(1, 2, 3));
  p.SetDescPosition(ZcGePoint3d(4, 6, 3));
  p.SetDescElevation(10.0);
  // Unlike the host's transformBy, this move carries the marker and the texts together. The
  // elevation is a value of its own and does not follow z.
  p.move(ZcGeVector3d(1, 1, 1));
  EXPECT_EQ(p.GetMarkerPosition(), ZcGePoint3d(2, 3, 4));
  EXPECT_EQ(p.GetDescPosition(), ZcGePoint3d(5, 7, 4));
  EXPECT_EQ(p.GetDescElevation(), 10.0);
  // Given a point, move puts the marker there and shifts the texts by the same step, here (-2, -3,
  // -4), which takes them from (5, 7, 4) to (3, 4, 0).
  p.move(ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(p.GetMarkerPosition(), ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(p.GetDescPosition(), ZcGePoint3d(3, 4, 0));
  // Each axis is scaled about the base by its own factor. For the marker at the origin that is 1 -
  // 1 * 2 = -1, 1 - 1 * 3 = -2 and 2 - 2 * 4 = -6.
  p.scale(ZcGePoint3d(1, 1, 2), ZcGeScale3d(2, 3, 4));
  EXPECT_EQ(p.GetMarkerPosition(), ZcGePoint3d(-1, -2, -6));
  EXPECT_EQ(p.GetDescPosition(), ZcGePoint3d(5, 10, -6));
  EXPECT_EQ(p.GetDescElevation(), 34.0);  // 2 + (10 - 2) * 4
  // kNoValue is a marker and not a height. Scaling it like a number would turn it into an
  // elevation that nobody entered.
  p.SetDescElevation(kxbs::kNoValue);
  p.scale(ZcGePoint3d(0, 0, 0), ZcGeScale3d(2, 2, 2));
  EXPECT_EQ(p.GetDescElevation(), kxbs::kNoValue);  // no elevation stays none
}

TEST_F(SurveyPointTest, SnapsModelsAndTablePosition) {
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(3, 4, 5));
  p.setColorIndex(6);
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  const ZcGeMatrix3d eye;
  // An end point snap offers nothing, because the point has no ends.
  p.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), eye, snaps, ids);
  EXPECT_EQ(snaps.length(), 0);
  p.getOsnapPoints(ZcDb::kOsModeIns, 0, ZcGePoint3d(), ZcGePoint3d(), eye, snaps, ids);
  ASSERT_EQ(snaps.length(), 1);
  // The insertion snap gives the marker with its own z of 5, while the node snap below replaces z
  // by the elevation of 100.
  EXPECT_EQ(snaps[0], ZcGePoint3d(3, 4, 5));
  p.SetDescElevation(100.0);
  // Emptied so that the count of 1 below can only come from the node snap.
  snaps.removeAll();
  p.getOsnapPoints(ZcDb::kOsModeNode, 0, ZcGePoint3d(), ZcGePoint3d(), eye, snaps, ids);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_EQ(snaps[0], ZcGePoint3d(3, 4, 100));
  EXPECT_EQ(p.tableDataFieldPosition(), ZcGePoint3d(3, 4, 100));

  ZcDbVoidPtrArray flat, spatial;
  ASSERT_TRUE(p.model2d(flat));
  ASSERT_TRUE(p.model3d(spatial));
  ASSERT_EQ(flat.length(), 1);
  ASSERT_EQ(spatial.length(), 1);
  auto* f = ZcDbPoint::cast(static_cast<ZcDbEntity*>(flat[0]));
  auto* s = ZcDbPoint::cast(static_cast<ZcDbEntity*>(spatial[0]));
  ASSERT_NE(f, nullptr);
  ASSERT_NE(s, nullptr);
  // The flat model drops z to 0 and the spatial one takes the elevation. The flat one is also
  // checked for the survey point's colour.
  EXPECT_EQ(f->position(), ZcGePoint3d(3, 4, 0));
  EXPECT_EQ(s->position(), ZcGePoint3d(3, 4, 100));
  EXPECT_EQ(f->colorIndex(), 6);
  // The models are new entities outside any drawing, and whoever asked for them deletes them.
  delete f;
  delete s;
  p.SetDescElevation(kxbs::kNoValue);
  // The two differ when there is no elevation: the table position passes kNoValue on as z, while
  // the spatial model falls back to the marker's z of 5. Callers of tableDataFieldPosition must be
  // ready for that value.
  EXPECT_EQ(p.tableDataFieldPosition().z, kxbs::kNoValue);
  ZcDbVoidPtrArray again;
  p.model3d(again);
  EXPECT_EQ(ZcDbPoint::cast(static_cast<ZcDbEntity*>(again[0]))->position().z, 5.0);
  delete static_cast<ZcDbEntity*>(again[0]);
}

TEST_F(SurveyPointTest, ExplodeGivesTheDrawnEntities) {
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(0, 0, 0));
  p.SetDescNumber(12);
  p.setColorIndex(4);
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(p.explode(parts), Zcad::eOk);
  int lines = 0, circles = 0;
  std::vector<std::wstring> texts;
  // explode hands over new entities, so each one is deleted at the end of its turn, after the
  // casts have sorted it by type.
  for (void* raw : parts) {
    auto* e = static_cast<ZcDbEntity*>(raw);
    if (ZcDbPolyline::cast(e) != nullptr) {
      ++lines;
      EXPECT_EQ(e->colorIndex(), 4);
    }
    if (ZcDbCircle::cast(e) != nullptr) ++circles;
    if (auto* t = ZcDbText::cast(e)) {
      texts.push_back(t->textStringConst());
      EXPECT_EQ(t->height(), 2.0);
    }
    delete e;
  }
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(circles, 1);
  // Only three texts are required, because the name of this point is empty. The number comes
  // first, as in drawing.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], L"12");
}

TEST_F(SurveyPointTest, ListingPrintsTheFields) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  // LUPREC sets the decimals of the coordinates and of the elevation alike, so 12.3456 is listed
  // as 12.35.
  ASSERT_EQ(db->setLuprec(2), Zcad::eOk);
  KxDbPoint p;
  p.SetMarkerPosition(ZcGePoint3d(1.5, 2.25, 0));
  p.SetDescNumber(7);
  p.SetDescElevation(12.3456);
  p.SetName(CString(L"Rp"));
  p.SetCode2(CString(L"K2"));
  std::wstring text;
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { text += t; });
  p.list();
  // With the turn flag off the rotation line must vanish altogether, while the empty description
  // and the missing elevation keep their lines and show a dot.
  p.SetMarkerAngleByDesc(0);
  p.SetDescText(CString(L""));
  p.SetDescElevation(kxbs::kNoValue);
  std::wstring second;
  // The returned sink is ignored here, since it is the lambda set above. previous still holds the
  // one to restore.
  kxp::SetCommandLineSink([&](const std::wstring& t) { second += t; });
  p.list();
  kxp::SetCommandLineSink(previous);
  for (const wchar_t* part : {L"\n\t Marker location: (1.50, 2.25, 0.00)", L"\n\t Marker rotate:    ",
                              L"\n\t Normal:          (0.00, 0.00, 1.00)", L"\n\t Point number:     7",
                              L"\n\t Point elevation:  12.35", L"\n\t Description:      .", L"\n\t Name:             Rp",
                              L"\n\t Text location:   (1.50, 2.25, 0.00)", L"\n\t Code 2:           K2"})
    EXPECT_NE(text.find(part), std::wstring::npos) << std::string(part, part + std::wcslen(part));
  EXPECT_LT(text.find(L"Marker location"), text.find(L"Point number"));
  EXPECT_EQ(second.find(L"Marker rotate"), std::wstring::npos);
  EXPECT_NE(second.find(L"\n\t Point elevation:  ."), std::wstring::npos);
  EXPECT_NE(second.find(L"\n\t Description:      ."), std::wstring::npos);
}

// --- filing ---

TEST_F(SurveyPointTest, DwgRecordLayoutAndRoundTrip) {
  KxDbPoint p;
  FillAll(p);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(p);

  // Field by field, by hand.
  kxp::MemoryDwgFiler expected;
  // The qualified call writes only the entity part that precedes the point's own fields, so the
  // two buffers can be compared from the first byte.
  p.ZcDbEntity::dwgOutFields(&expected);
  expected.writeUInt32(4);
  expected.writePoint3d(ZcGePoint3d(10, 20, 3));
  // Bits 17 and 18 are the square and the fill; the circle was not switched on, so its bit is
  // missing. The whole word is 8 + 131072 + 262144 = 393224.
  expected.writeUInt32(8u | (1u << 17) | (1u << 18));  // the tick is stored as 8
  expected.writeDouble(3.5);
  expected.writeUInt32(4);  // size and view flags cleared, turn flag kept
  expected.writePoint3d(ZcGePoint3d(15, 25, 3));
  // The three low bits are number, elevation and description. FillAll switched the name and the
  // leader off.
  expected.writeUInt32(0x7);
  expected.writeDouble(0.25);
  expected.writeInt32(4711);
  Rgb(10, 20, 30).dwgOut(&expected);
  expected.writeDouble(123.456);
  SurveypointAci(5).dwgOut(&expected);
  expected.writeString(L"Репер у моста");
  Rgb(200, 100, 50).dwgOut(&expected);
  expected.writeString(L"Rp-7");
  SurveypointAci(7).dwgOut(&expected);
  expected.writeString(L"Standard");
  expected.writeDouble(2.5);
  expected.writeVector3d(ZcGeVector3d(0, 0, 1));
  expected.writeString(L"A1");
  expected.writeString(L"B2");
  expected.writeString(L"C3");
  // The local precision is the last byte of the record, a fact that the cut-record test relies on.
  expected.writeInt8(3);
  EXPECT_EQ(bytes, expected.buffer());

  KxDbPoint back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(Fingerprint(back), Fingerprint(p));
  // Writing the copy again must give the same bytes, which also covers the digits that Fingerprint
  // rounds away.
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
}

// Older records written field by field.
std::vector<std::uint8_t> OldRecord(std::uint32_t version) {
  // A default point supplies the entity part; the fields that follow are written by hand, so later
  // changes to the current writer do not alter these records.
  KxDbPoint base;
  kxp::MemoryDwgFiler out;
  base.ZcDbEntity::dwgOutFields(&out);
  out.writeUInt32(version);
  if (version == 0) return out.buffer();
  // Version 1 held a colour as one packed integer, later versions as a full colour record.
  auto colour = [&](int index) {
    if (version == 1)
      out.writeInt32(static_cast<std::int32_t>(SurveypointAci(index).color()));
    else
      SurveypointAci(index).dwgOut(&out);
  };
  out.writePoint3d(ZcGePoint3d(1, 2, 3));
  out.writeUInt32(2);
  out.writeDouble(6.0);
  out.writeUInt32(1);
  out.writePoint3d(ZcGePoint3d(4, 5, 6));
  out.writeUInt32(0x10003);
  out.writeDouble(0.5);
  out.writeInt32(99);
  colour(11);
  out.writeDouble(50.5);
  colour(12);
  out.writeString(L"old");
  colour(13);
  // The name and its colour came with version 3 and sit between the description colour and the
  // style, so a reader has to know the version before it gets this far.
  if (version >= 3) {
    out.writeString(L"nm");
    colour(14);
  }
  out.writeString(L"Standard");
  out.writeDouble(1.5);
  out.writeVector3d(ZcGeVector3d(0, 0, 1));
  // The three codes also begin with version 3. No local precision follows them, as that belongs to
  // version 4.
  if (version >= 3) {
    out.writeString(L"c1");
    out.writeString(L"c2");
    out.writeString(L"c3");
  }
  return out.buffer();
}

TEST_F(SurveyPointTest, OlderDwgVersionsRead) {
  for (std::uint32_t version : {1u, 2u, 3u}) {
    KxDbPoint p;
    ASSERT_EQ(kxp::testing::readBytesInto(p, OldRecord(version)), Zcad::eOk) << version;
    EXPECT_EQ(p.GetMarkerPosition(), ZcGePoint3d(1, 2, 3));
    EXPECT_EQ(p.GetMarkerType(), 2);
    EXPECT_EQ(p.GetDescNumber(), 99);
    EXPECT_EQ(p.GetDescElevation(), 50.5);
    EXPECT_EQ(p.GetDescText(), CString(L"old"));
    EXPECT_EQ(p.GetDescColorNumber().colorIndex(), 11) << version;
    EXPECT_EQ(p.GetDescColorText().colorIndex(), 13) << version;
    EXPECT_EQ(p.GetDescHeight(), 1.5);
    EXPECT_EQ(p.localPrecison(), -1);  // only version 4 holds it
    if (version == 3) {
      EXPECT_EQ(p.GetName(), CString(L"nm"));
      EXPECT_EQ(p.GetDescColorName().colorIndex(), 14);
      EXPECT_EQ(p.GetCode3(), CString(L"c3"));
    } else {
      // Versions 1 and 2 have no such fields, so the reader keeps the defaults of the new point.
      EXPECT_TRUE(p.GetName().IsEmpty()) << version;
      EXPECT_TRUE(p.GetCode1().IsEmpty());
      EXPECT_EQ(p.GetDescColorName(), ZcCmColor());
    }
  }
  // Version 0: nothing more; a newer version: 301 and nothing changed.
  KxDbPoint keep;
  FillAll(keep);
  const std::wstring before = Fingerprint(keep);
  // A version 0 record ends after its version number. The read succeeds and must leave every field
  // of the filled point alone.
  ASSERT_EQ(kxp::testing::readBytesInto(keep, OldRecord(0)), Zcad::eOk);
  EXPECT_EQ(Fingerprint(keep), before);
  std::vector<std::uint8_t> newer = OldRecord(3);
  kxp::MemoryDwgFiler head;
  KxDbPoint().ZcDbEntity::dwgOutFields(&head);
  // The length of the entity part is the offset of the version number. Overwriting its lowest byte
  // turns 3 into 5, one above the current version 4.
  newer[head.buffer().size()] = 5;
  EXPECT_EQ(kxp::testing::readBytesInto(keep, newer), Zcad::eMakeMeProxy);
  // The version is checked before any field is assigned, so a refused record leaves the object as
  // it was.
  EXPECT_EQ(Fingerprint(keep), before);
}

TEST_F(SurveyPointTest, CorruptedDwgRecordsFailCleanly) {
  KxDbPoint p;
  FillAll(p);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(p);
  // A cut record fails with a status; what was read before the cut stays.
  for (std::size_t len = 0; len < good.size(); ++len) {
    KxDbPoint reader;
    // Every shorter length is tried, from nothing at all up to one byte short.
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, len), Zcad::eOk) << len;
  }
  {
    KxDbPoint reader;
    // One byte short means that only the local precision is missing, so everything before it, up
    // to the third code, has already been read.
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, good.size() - 1), Zcad::eOk);
    EXPECT_EQ(reader.GetDescNumber(), 4711);
    EXPECT_EQ(CString(reader.GetName()), CString(L"Rp-7"));
    EXPECT_EQ(CString(reader.GetCode3()), CString(L"C3"));
  }
  // A fixed seed and unsigned arithmetic that wraps at 2^32 give the same damage in every run, so
  // a failure can be repeated.
  std::uint32_t seed = 777;
  int read = 0, refused = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> bad = good;
    // One to four changes for each record, depending on the round.
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      // The mask lies between 1 and 255. A mask of 0 would leave the byte as it is.
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbPoint reader;
    if (kxp::testing::readBytesInto(reader, bad) == Zcad::eOk) {
      ++read;
      kxp::RecordingDraw rec;  // whatever was read draws
      rec.setRegenType(kZcGiStandardDisplay);
      reader.worldDraw(&rec);
    } else {
      ++refused;
    }
  }
  // Both outcomes have to occur. If every record were refused, the drawing of damaged values would
  // not be tried at all.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

std::vector<kxp::DxfItem> DxfOf(const KxDbPoint& p) {
  kxp::ResbufDxfFiler out;
  // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
  EXPECT_EQ(p.dxfOutFields(&out), Zcad::eOk);
  return out.items();
}

// The items are taken by value, so a test can reuse its list for the next variant. message is
// optional and receives the filer's error text.
Zcad::ErrorStatus DxfInto(KxDbPoint& p, std::vector<kxp::DxfItem> items, std::wstring* message = nullptr) {
  kxp::ResbufDxfFiler in;
  in.setItems(std::move(items));
  const Zcad::ErrorStatus es = p.dxfInFields(&in);
  if (message != nullptr) *message = in.errorMessage();
  return es;
}

TEST_F(SurveyPointTest, DxfGroupsRoundTripAndErrors) {
  KxDbPoint p;
  FillAll(p);
  const std::vector<kxp::DxfItem> items = DxfOf(p);
  // at finds the subclass marker that opens the point's own groups. The offsets below count from
  // it, whatever the entity part before it holds.
  std::size_t at = 0;
  while (at < items.size() && !(items[at].code == 100 && items[at].s == L"KxDbPoint")) ++at;
  ASSERT_LT(at, items.size());
  // The order matches the DWG record with one exception: the name and its colour (the 1 and 94
  // after 210) follow the normal, not the description. Codes 1, 40 and 94 repeat, so the reader
  // can only tell the fields apart by their order.
  const int codes[] = {100, 70, 10, 90, 40, 91, 11, 92, 50, 93, 94, 40, 94, 1, 94, 7, 40, 210, 1, 94, 1, 1, 1};
  ASSERT_EQ(items.size() - at, std::size(codes));
  for (std::size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(items[at + i].code, codes[i]) << i;
  EXPECT_EQ(items[at + 1].i, 4);
  EXPECT_EQ(items[at + 13].s, L"Репер у моста");
  EXPECT_EQ(items[at + 18].s, L"Rp-7");

  // Back with all four colours (the local precision is not in DXF).
  KxDbPoint back;
  ASSERT_EQ(DxfInto(back, items), Zcad::eOk);
  KxDbPoint expected;
  FillAll(expected);
  // The reader was a new point and finds no precision in the groups, so it keeps the default of
  // -1.
  expected.setLocalPrecison(-1);
  EXPECT_EQ(Fingerprint(back), Fingerprint(expected));

  // Version 1 takes colour indexes in group 63.
  std::vector<kxp::DxfItem> old = items;
  // Offset 1 is group 70, the version.
  old[at + 1].i = 1;
  for (std::size_t i = at; i < old.size(); ++i)
    if (old[i].code == 94) {
      old[i].code = 63;
      old[i].i = 9;
    }
  KxDbPoint fromOld;
  ASSERT_EQ(DxfInto(fromOld, old), Zcad::eOk);
  // Here even a version 1 list fills the name colour, whereas the DWG record of that version has
  // none.
  EXPECT_EQ(fromOld.GetDescColorName().colorIndex(), 9);
  EXPECT_EQ(fromOld.GetDescColorNumber().colorIndex(), 9);

  std::wstring message;
  std::vector<kxp::DxfItem> newer = items;
  newer[at + 1].i = 5;
  EXPECT_EQ(DxfInto(back, newer), Zcad::eMakeMeProxy);
  std::vector<kxp::DxfItem> noVersion = items;
  // Without group 70 the reader meets the position, group 10, where it expects the version.
  noVersion.erase(noVersion.begin() + static_cast<std::ptrdiff_t>(at + 1));
  EXPECT_EQ(DxfInto(back, noVersion, &message), Zcad::eInvalidDxfCode);
  EXPECT_EQ(message, L"nError: expected object version group code 70");

  // A wrong group part way: the fields before it are kept, the rest not.
  std::vector<kxp::DxfItem> wrong = items;
  // Offset 7 follows the text position at offset 6, which is therefore kept. The number, at offset
  // 9, is not reached and stays 0.
  wrong[at + 7].code = 95;  // text flags
  KxDbPoint partial;
  EXPECT_EQ(DxfInto(partial, wrong, &message), Zcad::eInvalidDxfCode);
  EXPECT_EQ(message, L"nError: expected group code 92");
  EXPECT_EQ(partial.GetDescPosition(), ZcGePoint3d(15, 25, 3));
  EXPECT_EQ(partial.GetDescNumber(), 0);

  // Damaged group lists: a status every time, never a crash.
  std::uint32_t seed = 99;
  for (int round = 0; round < 500; ++round) {
    std::vector<kxp::DxfItem> bad = items;
    seed = seed * 1664525u + 1013904223u;
    // k starts at the subclass marker, so the damage hits the point's own groups and leaves the
    // entity part whole.
    const std::size_t k = at + seed % (bad.size() - at);
    // The three kinds of damage take turns: a missing group, a group with another code from 0 to
    // 399, and a list cut off before group k.
    switch (round % 3) {
      case 0: bad.erase(bad.begin() + static_cast<std::ptrdiff_t>(k)); break;
      case 1: bad[k].code = static_cast<int>((seed >> 8) % 400); break;
      default: bad.resize(k); break;
    }
    KxDbPoint reader;
    (void)DxfInto(reader, bad);
  }
}

std::vector<std::wstring> PointsOf(ZcDbDatabase& db) {
  std::vector<std::wstring> out;
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  // The ids are copied out so that the record can be closed before the entities are opened one by
  // one.
  const ZcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  for (int i = 0; i < ids.length(); ++i) {
    ZcDbEntity* e = nullptr;
    if (zcdbOpenObject(e, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // Entities of other classes give a null cast and are skipped, but every opened one still has
    // to be closed below.
    if (auto* p = KxDbPoint::cast(e)) out.push_back(Fingerprint(*p));
    e->close();
  }
  return out;
}

TEST_F(SurveyPointTest, DrawingFilesKeepThePoints) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db->getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  // Opened for writing, because entities are appended to it.
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite), Zcad::eOk);
  bt->close();
  for (int k = 0; k < 2; ++k) {
    auto* p = new KxDbPoint();
    if (k == 0) FillAll(*p);
    // For the first point this is a second placement, so its texts stay at (15, 25, 3). For the
    // other it is the first, and its texts move to (10, 1, 2) with the marker.
    p->SetMarkerPosition(ZcGePoint3d(k * 10.0, 1, 2));
    // From here on the drawing owns the point, so it is closed and not deleted.
    ASSERT_EQ(ms->appendZcDbEntity(p), Zcad::eOk);
    p->close();
  }
  // The record must be closed before PointsOf opens it again for reading.
  ms->close();
  const std::vector<std::wstring> before = PointsOf(*db);
  ASSERT_EQ(before.size(), 2u);

  // The process id in the name keeps test runs that happen at the same time from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kxsurveypoint-" + std::to_string(getpid()) + ".dwg");
  ASSERT_EQ(db->saveAs(path.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase fromDwg(false, true);
  ASSERT_EQ(fromDwg.readDwgFile(path.wstring().c_str()), Zcad::eOk);
  // Removed before the comparison, so that a mismatch leaves no file behind.
  std::filesystem::remove(path);
  EXPECT_EQ(PointsOf(fromDwg), before);

  std::string dxf;
  // The whole drawing goes through text in memory. Unlike the point's own DXF groups, this path
  // also has to bring back the local precision of 3, which is part of the fingerprint.
  ASSERT_EQ(kxp::WriteDxfText(*db, dxf), Zcad::eOk);
  EXPECT_NE(dxf.find("KXDBPOINT"), std::string::npos);
  ZcDbDatabase fromDxf(false, true);
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, dxf), Zcad::eOk);
  // The drawing's DXF carries each object's filed state: nothing is lost.
  EXPECT_EQ(PointsOf(fromDxf), before);
}

}  // namespace
