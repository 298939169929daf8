// Dimensions: measurement of each kind against hand geometry, the formatted
// text, the recorded drawing (extension lines, dimension line, filled
// arrowheads, text placed by the metric model), style and overrides,
// transforms, the dimension block, DWG and DXF round trips, damaged input,
// ezdxf's audit of a drawing with a block with attributes and every kind of
// dimension, and a rendered picture of it.
#include <win/testing/ExternalProgram.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DimStyleTable.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Angular3PointDimension.h>
#include <dbent/Attribute.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/RadialDimension.h>
#include <dbent/RotatedDimension.h>
#include <db/testing/BlockContents.h>
#include <gi/RecordingDraw.h>
#include <gi/Renderer.h>
#include <win/testing/ScratchFolder.h>
#include <gi/TextMetrics.h>
#include <rx/ZcRxClass.h>

#include "CurveTestSupport.h"

// Builds dimensions from a few chosen points and compares what they measure, print and draw with
// numbers worked out by hand. The drawing tests let a dimension draw into a recorder and then read
// the recorded calls by kind and position. The filing, ezdxf and picture tests share one sample
// database made by drawing(); dimsOf reduces its dimensions to plain values, and expectSameDims
// compares two such lists index by index. The order in which drawing() adds its dimensions
// therefore matters to several tests. The ezdxf tests write a temporary DXF file, run a Python
// script on it and check the printed lines.
extern char** environ;

using kxtest::Near;

namespace {

namespace fs = std::filesystem;

// Gathers plain and styled text calls alike, in drawing order, so an empty result means that no
// text was drawn by either route.
std::vector<std::wstring> textsOf(const kxp::RecordingDraw& rec) {
  std::vector<std::wstring> out;
  for (const auto& c : rec.calls())
    if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) out.push_back(c.text);
  return out;
}

TEST(DimensionTest, MeasurementOfEachKindMatchesHandGeometry) {
  ZcDbDatabase db;  // "Standard" values
  struct Case {
    const char* what;
    // A factory and not a finished object: each pass of the loop makes its own dimension and hands
    // it to a unique_ptr.
    std::function<ZcDbDimension*()> make;
    double want;
  };
  const double r2 = std::sqrt(2.0);
  // A rotated dimension measures the projection on its direction: (3, 4) along 45 degrees gives (3
  // + 4) / sqrt(2), about 4.95. The aligned case with z = 7 still gives 5 because the height is
  // dropped. For the angular kind the last point picks the side: (1, 1) lies inside the quarter
  // and gives pi/2, while (-1, -1) lies outside and gives the remaining 3 pi/2.
  const std::vector<Case> cases = {
      {"aligned 3-4-5", [] { return new ZcDbAlignedDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), ZcGePoint3d(0, 5, 0)); }, 5.0},
      {"aligned measured in its plane",
       [] { return new ZcDbAlignedDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 7), ZcGePoint3d(0, 5, 0)); }, 5.0},
      {"rotated 0", [] { return new ZcDbRotatedDimension(0.0, ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), ZcGePoint3d(0, 9, 0)); }, 3.0},
      {"rotated 90", [] { return new ZcDbRotatedDimension(std::numbers::pi / 2, ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), ZcGePoint3d(9, 0, 0)); }, 4.0},
      {"rotated 45", [] { return new ZcDbRotatedDimension(std::numbers::pi / 4, ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), ZcGePoint3d(9, 0, 0)); }, 7.0 / r2},
      {"radial", [] { return new ZcDbRadialDimension(ZcGePoint3d(1, 1, 0), ZcGePoint3d(4, 5, 0), 0.0); }, 5.0},
      {"angular quarter",
       [] { return new ZcDb3PointAngularDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 2, 0), ZcGePoint3d(1, 1, 0)); },
       std::numbers::pi / 2},
      {"angular other side",
       [] { return new ZcDb3PointAngularDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 2, 0), ZcGePoint3d(-1, -1, 0)); },
       3 * std::numbers::pi / 2},
      {"angular from 3 to 1 o'clock",
       [] { return new ZcDb3PointAngularDimension(ZcGePoint3d(5, 5, 0), ZcGePoint3d(8, 5, 0), ZcGePoint3d(5 + std::cos(std::numbers::pi / 3), 5 + std::sin(std::numbers::pi / 3), 0), ZcGePoint3d(7, 6, 0)); },
       std::numbers::pi / 3},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZcDbDimension> d(c.make());
    double m = 0;
    ASSERT_EQ(d->measurement(m), Zcad::eOk) << c.what;
    EXPECT_NEAR(m, c.want, 1e-12) << c.what;
  }
}

TEST(DimensionTest, TextFollowsStyleOverridesAndUserText) {
  ZcDbDatabase db;
  // Standard: 2 decimals, trailing zeros dropped, decimal comma.
  ZcDbAlignedDimension d(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2.456, 0, 0), ZcGePoint3d(0, 3, 0));
  // Ties the dimension to the database whose standard style supplies the decimals and the
  // separator used below.
  d.setDatabaseDefaults(&db);
  EXPECT_EQ(d.formattedMeasurement(), CString(L"2,46"));
  d.setDimdec(3);
  EXPECT_EQ(d.formattedMeasurement(), CString(L"2,456"));
  d.setDimdsep(L'.');
  // The factor scales the printed number: 2.456 * 100 is 245.6, which one decimal shows in full.
  d.setDimlfac(100.0);
  d.setDimdec(1);
  EXPECT_EQ(d.formattedMeasurement(), CString(L"245.6"));
  // The <> marks where the formatted measurement goes; the words around it are kept.
  d.setDimensionText(L"L=<> cm");
  EXPECT_EQ(d.formattedMeasurement(), CString(L"L=245.6 cm"));
  // A single space suppresses the text altogether. It is not an empty user text, so the recorder
  // below must see no text call either.
  d.setDimensionText(L" ");
  EXPECT_TRUE(d.formattedMeasurement().IsEmpty());
  kxp::RecordingDraw rec;
  d.worldDraw(&rec);
  EXPECT_TRUE(textsOf(rec).empty());

  ZcDbRadialDimension r(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), 0.0);
  r.setDatabaseDefaults(&db);
  // The radial kind puts R before the number, and 5.00 loses its zeros to become 5.
  EXPECT_EQ(r.formattedMeasurement(), CString(L"R5"));
  ZcDb3PointAngularDimension a(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 1, 0), ZcGePoint3d(1, 1, 0));
  a.setDatabaseDefaults(&db);
  // The angle is measured in radians, here pi/2, but printed in degrees with the degree sign.
  EXPECT_EQ(a.formattedMeasurement(), CString(L"90\u00B0"));
}

TEST(DimensionTest, AlignedDrawingHasExtensionLinesDimensionLineArrowsAndText) {
  ZcDbDatabase db;
  ZcDbAlignedDimension d(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0), ZcGePoint3d(5, 5, 0));
  d.setDatabaseDefaults(&db);
  kxp::RecordingDraw rec;
  rec.drawTopLevel(&d);
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  // The checks below go by index: first the two extension lines in the order of the measured
  // points, then the dimension line.
  ASSERT_EQ(lines.size(), 3u);
  // Standard: extension lines start 0.625 off the points and pass the
  // dimension line by 1.25; the dimension line joins (0,5) and (10,5).
  EXPECT_TRUE(Near(lines[0]->worldPoints[0], ZcGePoint3d(0, 0.625, 0)));
  // The dimension line is at y = 5, so the extension line ends at 5 + 1.25 = 6.25.
  EXPECT_TRUE(Near(lines[0]->worldPoints[1], ZcGePoint3d(0, 6.25, 0)));
  EXPECT_TRUE(Near(lines[1]->worldPoints[0], ZcGePoint3d(10, 0.625, 0)));
  EXPECT_TRUE(Near(lines[2]->worldPoints[0], ZcGePoint3d(0, 5, 0)));
  EXPECT_TRUE(Near(lines[2]->worldPoints[1], ZcGePoint3d(10, 5, 0)));
  // Two filled arrowheads, tips on the ends, 2.5 long and 2.5/3 wide.
  const auto arrows = rec.callsOf(kxp::GiCall::Polygon);
  ASSERT_EQ(arrows.size(), 2u);
  for (const auto* a : arrows) {
    EXPECT_EQ(a->traits.fillType, kZcGiFillAlways);
    ASSERT_EQ(a->worldPoints.size(), 3u);
    // Point 0 of an arrowhead is the tip; points 1 and 2 are the corners of its base, so their
    // distance is the width.
    EXPECT_NEAR(a->worldPoints[1].distanceTo(a->worldPoints[2]), 2.5 / 3, 1e-12);
  }
  EXPECT_TRUE(Near(arrows[0]->worldPoints[0], ZcGePoint3d(0, 5, 0)));
  // The base lies inside the dimension line, so the arrow points outwards: 0 + 2.5 here, and 10 -
  // 2.5 = 7.5 for the other one.
  EXPECT_NEAR(arrows[0]->worldPoints[1].x, 2.5, 1e-12);
  EXPECT_TRUE(Near(arrows[1]->worldPoints[0], ZcGePoint3d(10, 5, 0)));
  EXPECT_NEAR(arrows[1]->worldPoints[1].x, 7.5, 1e-12);
  // The text "10", 2.5 high, its box centred 0.625 + 1.25 above the middle.
  const auto texts = rec.callsOf(kxp::GiCall::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, L"10");
  EXPECT_DOUBLE_EQ(texts[0]->height, 2.5);
  // The recorded point is where the text starts, not its centre. Adding the centre of the measured
  // box gives the middle, which is expected at 5 + 0.625 + 1.25 = 6.875: the line, the gap and
  // half the text height.
  const kxp::TextBox box = kxp::TextMetrics::measure(L"10", 2.5);
  const ZcGePoint3d middle = texts[0]->worldPoints[0] + ZcGeVector3d((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, 0);
  EXPECT_TRUE(Near(middle, ZcGePoint3d(5, 6.875, 0)));
  EXPECT_TRUE(Near(d.textPosition(), ZcGePoint3d(5, 6.875, 0)));

  // dimtad 0: the text sits on the line, which is broken around it.
  d.setDimtad(0);
  kxp::RecordingDraw onLine;
  d.worldDraw(&onLine);
  const auto parts = onLine.callsOf(kxp::GiCall::Polyline);
  // Two extension lines as before, and the dimension line now in two parts.
  ASSERT_EQ(parts.size(), 4u);
  // The break reaches half the text width plus the 0.625 gap to each side of x = 5.
  const double half = box.width() / 2 + 0.625;
  EXPECT_TRUE(Near(parts[2]->worldPoints[1], ZcGePoint3d(5 - half, 5, 0)));
  EXPECT_TRUE(Near(parts[3]->worldPoints[0], ZcGePoint3d(5 + half, 5, 0)));
}

TEST(DimensionTest, PartsTakeTheirColoursAndByBlockKeepsTheDimensionsOwn) {
  ZcDbDatabase db;
  ZcDbAlignedDimension d(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0), ZcGePoint3d(5, 5, 0));
  d.setDatabaseDefaults(&db);
  // The dimension's own colour, which the parts left by block must show when drawn.
  d.setColorIndex(5);
  // The standard style: every part by block.
  for (const ZcCmColor& c : {d.dimclrd(), d.dimclre(), d.dimclrt()}) EXPECT_TRUE(c.isByBlock());
  ZcCmColor red, green;
  red.setColorIndex(1);
  green.setColorIndex(3);
  // Only the dimension line and the extension lines get an override; the text colour stays by
  // block.
  ASSERT_EQ(d.setDimclrd(red), Zcad::eOk);
  ASSERT_EQ(d.setDimclre(green), Zcad::eOk);
  EXPECT_EQ(d.dimclrd().colorIndex(), 1);
  EXPECT_EQ(d.dimclre().colorIndex(), 3);
  EXPECT_TRUE(d.dimclrt().isByBlock());

  kxp::RecordingDraw rec;
  rec.drawTopLevel(&d);
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->traits.colorIndex(), 3);  // extension lines
  EXPECT_EQ(lines[1]->traits.colorIndex(), 3);
  EXPECT_EQ(lines[2]->traits.colorIndex(), 1);  // dimension line
  // The arrowheads have no colour of their own here and follow the dimension line.
  for (const auto* a : rec.callsOf(kxp::GiCall::Polygon)) EXPECT_EQ(a->traits.colorIndex(), 1);
  const auto texts = rec.callsOf(kxp::GiCall::Text);
  ASSERT_EQ(texts.size(), 1u);
  // By block resolves to the dimension's own colour 5.
  EXPECT_EQ(texts[0]->traits.colorIndex(), 5);

  // Exploded pieces carry the same colours; the overrides survive filing.
  ZcDbVoidPtrArray pieces;
  // The array receives new entities that the caller must delete; the unique_ptr in the loop does
  // that.
  ASSERT_EQ(d.explode(pieces), Zcad::eOk);
  std::vector<int> colours;
  for (void* p : pieces) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(p));
    colours.push_back(e->colorIndex());
  }
  // The pieces come in drawing order: two extension lines, the dimension line, two arrowheads and
  // the text.
  EXPECT_EQ(colours, (std::vector<int>{3, 3, 1, 1, 1, 5}));
  std::unique_ptr<ZcDbAlignedDimension> copy(ZcDbAlignedDimension::cast(d.clone()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->dimclrd().colorIndex(), 1);
  EXPECT_EQ(copy->dimclre().colorIndex(), 3);
  EXPECT_TRUE(copy->dimclrt().isByBlock());
}

TEST(DimensionTest, RadialAndAngularDrawings) {
  ZcDbDatabase db;
  ZcDbRadialDimension r(ZcGePoint3d(1, 1, 0), ZcGePoint3d(4, 5, 0), 0.0);
  r.setDatabaseDefaults(&db);
  kxp::RecordingDraw rr;
  r.worldDraw(&rr);
  const auto rArrows = rr.callsOf(kxp::GiCall::Polygon);
  // A radius has one arrowhead, with its tip on the chord point (4, 5).
  ASSERT_EQ(rArrows.size(), 1u);
  EXPECT_TRUE(Near(rArrows[0]->worldPoints[0], ZcGePoint3d(4, 5, 0)));
  // The arrow's base lies 2.5 back towards the centre.
  const ZcGePoint3d base = rArrows[0]->worldPoints[1] + (rArrows[0]->worldPoints[2] - rArrows[0]->worldPoints[1]) * 0.5;
  // The direction from the centre (1, 1) to (4, 5) is (3, 4) / 5 = (0.6, 0.8), so the base centre
  // is (2.5, 3).
  EXPECT_TRUE(Near(base, ZcGePoint3d(4 - 0.6 * 2.5, 5 - 0.8 * 2.5, 0)));
  EXPECT_EQ(rr.callsOf(kxp::GiCall::Polyline).size(), 3u);  // radius line and the centre mark
  EXPECT_EQ(textsOf(rr), std::vector<std::wstring>{L"R5"});

  ZcDb3PointAngularDimension a(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 0), ZcGePoint3d(0, 2, 0), ZcGePoint3d(7, 7, 0));
  a.setDatabaseDefaults(&db);
  kxp::RecordingDraw ar;
  a.worldDraw(&ar);
  const auto arcs = ar.callsOf(kxp::GiCall::Arc);
  ASSERT_EQ(arcs.size(), 1u);
  // The arc passes through the given point (7, 7), so its radius is that point's distance from the
  // origin, about 9.9. The measured points at distance 2 set only the angle.
  EXPECT_NEAR(arcs[0]->radius, std::hypot(7, 7), 1e-12);
  EXPECT_NEAR(arcs[0]->sweep, std::numbers::pi / 2, 1e-12);
  const auto aArrows = ar.callsOf(kxp::GiCall::Polygon);
  ASSERT_EQ(aArrows.size(), 2u);
  EXPECT_TRUE(Near(aArrows[0]->worldPoints[0], ZcGePoint3d(std::hypot(7, 7), 0, 0)));
  EXPECT_TRUE(Near(aArrows[1]->worldPoints[0], ZcGePoint3d(0, std::hypot(7, 7), 0)));
  // Extension lines from 0.625 beyond the points to 1.25 beyond the arc.
  const auto ext = ar.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(ext.size(), 2u);
  // The measured point is at 2, so the line starts at 2 + 0.625 and ends 1.25 past the radius.
  EXPECT_TRUE(Near(ext[0]->worldPoints[0], ZcGePoint3d(2.625, 0, 0)));
  EXPECT_TRUE(Near(ext[0]->worldPoints[1], ZcGePoint3d(std::hypot(7, 7) + 1.25, 0, 0)));
  EXPECT_EQ(textsOf(ar), std::vector<std::wstring>{L"90\u00B0"});
}

TEST(DimensionTest, StyleFromTheDatabaseAndTransforms) {
  ZcDbDatabase db;
  ZcDbDimStyleTable* table = nullptr;
  // Opened for write because a record is added. Record and table are both closed before the style
  // is made current and read.
  ASSERT_EQ(zcdbOpenObject(table, db.dimStyleTableId(), ZcDb::kForWrite), Zcad::eOk);
  auto* big = new ZcDbDimStyleTableRecord();
  big->setName(L"Big");
  big->setDimtxt(5.0);
  big->setDimasz(4.0);
  ZcDbObjectId bigId;
  ASSERT_EQ(table->add(bigId, big), Zcad::eOk);
  big->close();
  table->close();
  ASSERT_EQ(db.setDimstyle(bigId), Zcad::eOk);

  auto* d = new ZcDbAlignedDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0), ZcGePoint3d(5, 5, 0));
  d->setDatabaseDefaults(&db);
  // setDatabaseDefaults takes over the database's current style, so setDimstyle has to come before
  // it.
  EXPECT_EQ(d->dimensionStyle(), bigId);
  EXPECT_DOUBLE_EQ(d->dimtxt(), 5.0);
  d->setDimasz(1.0);  // an override wins over the style
  EXPECT_DOUBLE_EQ(d->dimasz(), 1.0);
  EXPECT_EQ(d->dimdec(), 2);  // from the style's default
  kxp::RecordingDraw rec;
  d->worldDraw(&rec);
  ASSERT_EQ(rec.callsOf(kxp::GiCall::Text).size(), 1u);
  EXPECT_DOUBLE_EQ(rec.callsOf(kxp::GiCall::Text)[0]->height, 5.0);

  // A rotation and move keep the measurement and carry the points.
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(3, 1, 0)) * ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis);
  // The right-hand matrix works first: the points are turned a quarter about z and then moved by
  // (3, 1). So (10, 0) goes to (0, 10) and on to (3, 11), and (5, 5) goes to (-5, 5) and on to
  // (-2, 6).
  ASSERT_EQ(d->transformBy(m), Zcad::eOk);
  EXPECT_NEAR(d->measurement(), 10.0, 1e-12);
  EXPECT_TRUE(Near(d->xLine2Point(), ZcGePoint3d(3, 11, 0)));
  EXPECT_TRUE(Near(d->dimLinePoint(), ZcGePoint3d(-2, 6, 0)));
  // Stretching x alone is refused with a status of its own.
  EXPECT_EQ(d->transformBy(ZcGeMatrix3d::scaling(ZcGeScale3d(2, 1, 1))), Zcad::eCannotScaleNonUniformly);
  // Extents hold the drawing: lines, arrows and the text box.
  ZcDbExtents ext;
  ASSERT_EQ(d->getGeomExtents(ext), Zcad::eOk);
  // After the turn the measured points are at y = 1 and y = 11 and the dimension line stands at x
  // = -2, so the extents must reach at least about that far.
  EXPECT_LE(ext.minPoint().y, 1.0 + 0.625);
  EXPECT_GE(ext.maxPoint().y, 11.0);
  EXPECT_LE(ext.minPoint().x, -2.0 - 1.0);  // the text lies outside the dimension line
  // This dimension was never added to the database, so the test deletes it itself.
  delete d;
}

TEST(DimensionTest, ExplodeAndDimensionBlockHoldTheGraphics) {
  ZcDbDatabase db;
  auto* d = new ZcDbRotatedDimension(0.0, ZcGePoint3d(0, 0, 0), ZcGePoint3d(8, 3, 0), ZcGePoint3d(0, -4, 0));
  d->setDatabaseDefaults(&db);
  kxtest::Owned pieces;
  ASSERT_EQ(d->explode(pieces.items), Zcad::eOk);
  int lines = 0, solids = 0, texts = 0;
  for (int i = 0; i < pieces.items.length(); ++i) {
    const auto* e = static_cast<ZcDbEntity*>(pieces.items[i]);
    const std::wstring name = e->isA()->name();
    lines += name == L"AcDbLine";
    // A filled arrowhead may come out as either class, so both count as one kind.
    solids += name == L"AcDbTrace" || name == L"AcDbSolid";
    texts += name == L"AcDbText";
  }
  // Three lines, two arrowheads and one text make six pieces, the same number the dimension block
  // must hold below.
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(solids, 2);
  EXPECT_EQ(texts, 1);

  // From here the database owns the dimension. It stays open for the two recomputes and is closed
  // at the end, not deleted.
  kxp::testing::AppendToModelSpace(&db, d, false);
  ASSERT_EQ(d->recomputeDimensionBlock(), Zcad::eOk);
  const ZcDbObjectId block = d->dimBlockId();
  ZcDbBlockTableRecord* btr = nullptr;
  ASSERT_EQ(zcdbOpenObject(btr, block, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(btr->isAnonymous());
  const wchar_t* name = nullptr;
  btr->getName(name);
  // rfind with position 0 tests the prefix: the name of the anonymous block must begin with *D.
  EXPECT_EQ(std::wstring(name).rfind(L"*D", 0), 0u);
  EXPECT_EQ(btr->entityIds().length(), 6);
  btr->close();
  // Refilled in place, not duplicated.
  ASSERT_EQ(d->recomputeDimensionBlock(), Zcad::eOk);
  EXPECT_EQ(d->dimBlockId(), block);
  ASSERT_EQ(zcdbOpenObject(btr, block, ZcDb::kForRead), Zcad::eOk);
  // Appending the graphics a second time without clearing the block would give 12.
  EXPECT_EQ(btr->entityIds().length(), 6);
  btr->close();
  d->close();
}

// --- a drawing with every kind ---

struct DimPrint {
  // Copied values, not pointers into the entity, so a print stays valid after the dimension is
  // closed and its database is gone.
  std::wstring cls;
  double measurement;
  std::wstring text;
  ZcGePoint3d textPos;
  bool defaultPos;
};

// Walks model space in the order of its entities, so two databases with the same contents give
// lists that can be compared by index.
std::vector<DimPrint> dimsOf(ZcDbDatabase& db) {
  std::vector<DimPrint> out;
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  for (const ZcDbObjectId& id : ms->entityIds()) {
    ZcDbDimension* d = nullptr;
    // Opening as a dimension fails for other entities, such as the block reference in drawing(),
    // and these are passed over.
    if (zcdbOpenObject(d, id, ZcDb::kForRead) != Zcad::eOk) continue;
    out.push_back({d->isA()->name(), d->measurement(), d->formattedMeasurement().GetString(), d->textPosition(),
                   d->isUsingDefaultTextPosition()});
    d->close();
  }
  ms->close();
  return out;
}

// The caller owns the database. Its model space holds the block reference first and then aligned,
// rotated, radial and angular dimensions; the tests rely on that order.
std::unique_ptr<ZcDbDatabase> drawing() {
  auto db = std::make_unique<ZcDbDatabase>();
  // A pump symbol block: a circle and a line, with a tag definition.
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db->getBlockTable(bt, ZcDb::kForWrite), Zcad::eOk);
  auto* btr = new ZcDbBlockTableRecord();
  btr->setName(L"PUMP");
  ZcDbObjectId pump;
  EXPECT_EQ(bt->add(pump, btr), Zcad::eOk);
  bt->close();
  // The new entities are given to the block record and closed one by one; the record itself is
  // closed only after the last.
  for (ZcDbEntity* e : std::initializer_list<ZcDbEntity*>{
           new ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 5.0),
           new ZcDbLine(ZcGePoint3d(-5, 0, 0), ZcGePoint3d(0, 5, 0)),
           new ZcDbLine(ZcGePoint3d(0, 5, 0), ZcGePoint3d(5, 0, 0)),
           new ZcDbAttributeDefinition(ZcGePoint3d(-5, -9, 0), L"P-?", L"TAG", L"Tag")}) {
    btr->appendZcDbEntity(e);
    e->close();
  }
  btr->close();
  auto* ref = new ZcDbBlockReference(ZcGePoint3d(60, 20, 0), pump);
  ref->setRotation(0.2);
  kxp::testing::AppendToModelSpace(db.get(), ref, false);
  auto* tag = new ZcDbAttribute(ZcGePoint3d(54, 10, 0), L"P-101", L"TAG");
  tag->setHeight(2.5);
  ZcDbObjectId tagId;
  // The attribute is attached once the reference is in model space; both are then closed
  // separately.
  ref->appendAttribute(tagId, tag);
  tag->close();
  ref->close();

  // The defaults are set before the dimension goes into model space, and closing it comes last.
  // The ezdxf test further down relies on a closed dimension having its block.
  auto add = [&](ZcDbDimension* d) {
    d->setDatabaseDefaults(db.get());
    kxp::testing::AppendToModelSpace(db.get(), d, false);
    d->close();
  };
  add(new ZcDbAlignedDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(30, 10, 0), ZcGePoint3d(-3, 9, 0)));
  auto* rot = new ZcDbRotatedDimension(0.0, ZcGePoint3d(0, 0, 0), ZcGePoint3d(30, 10, 0), ZcGePoint3d(15, -8, 0));
  // The points are 30 apart in x and 10 in y. At rotation 0 only the x distance counts, so the
  // text becomes L=30.
  rot->setDimensionText(L"L=<>");
  add(rot);
  // The second point lies on the pump's circle of radius 5 at angle 0.9, so the dimension measures
  // that circle and must give 5.
  auto* rad = new ZcDbRadialDimension(ZcGePoint3d(60, 20, 0), ZcGePoint3d(60 + 5 * std::cos(0.9), 20 + 5 * std::sin(0.9), 0), 6.0);
  // A text position set by hand, so that the round trips also carry one that is not worked out
  // from the geometry.
  rad->setTextPosition(ZcGePoint3d(70, 32, 0));
  add(rad);
  // Centre (0, 40) with one side along x and the other at angle 0.7, which is the measured angle.
  // The arc point (14, 45) lies at an angle of about 0.34, between the two sides, so the smaller
  // angle is meant.
  add(new ZcDb3PointAngularDimension(ZcGePoint3d(0, 40, 0), ZcGePoint3d(20, 40, 0),
                                     ZcGePoint3d(20 * std::cos(0.7), 40 + 20 * std::sin(0.7), 0), ZcGePoint3d(14, 45, 0)));
  return db;
}

void expectSameDims(const std::vector<DimPrint>& a, const std::vector<DimPrint>& b) {
  // An ASSERT in a helper leaves only the helper, but that is enough to keep the loop from
  // indexing past the shorter list.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].cls, b[i].cls);
    EXPECT_NEAR(a[i].measurement, b[i].measurement, 1e-12) << i;
    EXPECT_EQ(a[i].text, b[i].text);
    EXPECT_TRUE(Near(a[i].textPos, b[i].textPos, 1e-9)) << i;
    EXPECT_EQ(a[i].defaultPos, b[i].defaultPos);
  }
}

TEST(DimensionFilingTest, DrawingAndDxfRoundTripsKeepEveryKind) {
  auto db = drawing();
  const std::vector<DimPrint> before = dimsOf(*db);
  // Four dimensions out of five entities in model space; the index used next depends on it.
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[1].text, L"L=30");

  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, bytes), Zcad::eOk);
  ZcDbDatabase fromDwg;
  ASSERT_EQ(kxp::ReadDrawingBytes(fromDwg, bytes.data(), bytes.size()), Zcad::eOk);
  // The DWG result is compared with the prints taken before writing, and the DXF result below with
  // the same ones, so neither trip can hide a loss in the other.
  expectSameDims(dimsOf(fromDwg), before);

  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(*db, text), Zcad::eOk);
  // The class markers are looked for in the text itself, so a kind written as another one is
  // noticed even before it is read back.
  for (const char* marker : {"AcDbAlignedDimension", "AcDbRotatedDimension", "AcDbRadialDimension",
                             "AcDb3PointAngularDimension"})
    EXPECT_NE(text.find(marker), std::string::npos) << marker;
  ZcDbDatabase fromDxf;
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, text), Zcad::eOk) << kxp::LastDxfInMessage();
  expectSameDims(dimsOf(fromDxf), before);
}

TEST(DimensionFilingTest, OverridesAndDynamicFlagSurviveCopies) {
  ZcDbDatabase db;
  // Leader length 1.5 and a user text outside ASCII with the <> mark inside it; both must come
  // through the copy.
  ZcDbRadialDimension d(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), 1.5, L"Радиус: <>м.");
  d.setDatabaseDefaults(&db);
  d.setDynamicDimension(true);
  d.setDimdec(3);
  d.setDimtxt(1.25);
  d.setDimsah(true);
  std::unique_ptr<ZcDbRadialDimension> copy(ZcDbRadialDimension::cast(d.clone()));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isDynamicDimension());
  EXPECT_EQ(copy->dimdec(), 3);
  EXPECT_DOUBLE_EQ(copy->dimtxt(), 1.25);
  EXPECT_TRUE(copy->dimsah());
  EXPECT_DOUBLE_EQ(copy->leaderLength(), 1.5);
  // Three decimals would print 5.000; the zeros are dropped, leaving R5 inside the user text.
  EXPECT_EQ(copy->formattedMeasurement(), CString(L"Радиус: R5м."));
}

TEST(DimensionFilingTest, DamagedFieldsFailCleanly) {
  ZcDbDatabase db;
  ZcDb3PointAngularDimension d(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 1, 0), ZcGePoint3d(1, 1, 0));
  d.setDimdec(1);
  d.setDimse1(true);
  // Writes the fields to memory to get a good byte sequence, which the two loops below cut short
  // or alter.
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(d.dwgOutFields(&out), Zcad::eOk);
  const std::vector<std::uint8_t> good = out.buffer();
  int failures = 0;
  // Tries each length from 0 up to one byte less than the whole. A shortened record must fail at
  // every length, which is why the failures must equal the size.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    // The centre (9, 9, 9) differs from the written one, so it shows whether a failed read has
    // changed the target.
    ZcDb3PointAngularDimension target(ZcGePoint3d(9, 9, 9), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 1, 0), ZcGePoint3d(1, 1, 0));
    kxp::MemoryDwgFiler in(good.data(), cut, ZcDb::kFileFiler, &db);
    if (target.dwgInFields(&in) != Zcad::eOk) {
      ++failures;
      EXPECT_TRUE(Near(target.centerPoint(), ZcGePoint3d(9, 9, 9)));
    }
  }
  EXPECT_EQ(failures, static_cast<int>(good.size()));
  // A fixed seed gives the same damage in each run, so a failing round can be repeated.
  std::uint32_t seed = 777;
  for (int round = 0; round < 500; ++round) {
    std::vector<std::uint8_t> bad = good;
    for (int k = 0; k < 3; ++k) {
      // The unsigned arithmetic wraps at 32 bits, which gives a simple repeatable sequence.
      seed = seed * 1103515245u + 12345u;
      // Flips one bit: the higher part of seed chooses the byte and (seed >> 4) % 8 the bit within
      // it. The modulo keeps the index inside the buffer.
      bad[(seed >> 8) % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 4) % 8));
    }
    ZcDb3PointAngularDimension target;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    // Altered bytes may still form a readable record, so both outcomes are accepted. What was read
    // must then survive measuring and drawing.
    if (target.dwgInFields(&in) == Zcad::eOk) {
      double m = 0;
      target.measurement(m);  // whatever was read, it measures without trouble
      kxp::RecordingDraw rec;
      target.worldDraw(&rec);
    }
  }
  // Damaged DIMENSION records in DXF text: a status or a drawing, no crash.
  auto full = drawing();
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(*full, text), Zcad::eOk);
  // The line breaks on both sides make the search match a whole line and not part of a class name.
  std::size_t pos = text.find("\nDIMENSION\n");
  ASSERT_NE(pos, std::string::npos);
  int failed = 0;
  for (int n = 0; n < 80 && pos != std::string::npos; ++n) {
    const std::size_t codeEnd = text.find('\n', pos + 1);
    const std::size_t valueEnd = text.find('\n', codeEnd + 1);
    if (codeEnd == std::string::npos || valueEnd == std::string::npos) break;
    for (const char* junk : {"nan", "1e999", "x"}) {
      ZcDbDatabase target;
      // Two lines are taken per step and the second is replaced by the junk, with its line break
      // kept. Each trial starts from the undamaged text and an empty database, so the damage does
      // not add up.
      if (kxp::ReadDxfText(target, text.substr(0, codeEnd + 1) + junk + text.substr(valueEnd)) != Zcad::eOk) ++failed;
    }
    pos = valueEnd;
  }
  // Some junk may be read without an error, so at least one refusal is asked for and no fixed
  // number.
  EXPECT_GT(failed, 0);
}

// --- ezdxf and the picture ---

using kxp::testing::runProgram;

using kxp::testing::ezdxfAvailable;

TEST(DimensionEzdxfTest, EzdxfReadsBlockAttributesAndDimensionsAndAuditsClean) {
  if (!ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  auto db = drawing();
  // The dimension blocks other programs draw from.
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db->getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  for (const ZcDbObjectId& id : ms->entityIds()) {
    ZcDbDimension* d = nullptr;
    if (zcdbOpenObject(d, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    // The block is brought up to date before writing, because the script counts the entities in
    // the block each dimension names.
    EXPECT_EQ(d->recomputeDimensionBlock(), Zcad::eOk);
    d->close();
  }
  ms->close();
  // The process id keeps test programs running at the same time from writing to one file.
  const fs::path path = fs::temp_directory_path() / ("kxdim-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(db->dxfOut(path.wstring().c_str()), Zcad::eOk);
  const char* script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors), 'fixes', len(a.fixes))\n"
      "for e in a.errors + a.fixes: print('E', e.message)\n"
      "msp = doc.modelspace()\n"
      "for i in msp.query('INSERT'):\n"
      "  print('I', i.dxf.name, len(i.attribs), ' '.join(x.dxf.tag + '=' + x.dxf.text for x in i.attribs))\n"
      "for d in msp.query('DIMENSION'):\n"
      "  print('D', d.dimtype & 7, d.dxf.geometry, len(list(doc.blocks.get(d.dxf.geometry))))\n";
  std::string out;
  const int rc = runProgram({"/usr/bin/python3", "-c", script, path.string()}, out);
  // Removed before the checks, so a failing one leaves no file behind.
  fs::remove(path);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("errors 0 fixes 0"), std::string::npos) << out;
  EXPECT_NE(out.find("I PUMP 1 TAG=P-101"), std::string::npos) << out;
  int dims = 0;
  std::istringstream in(out);
  std::string line;
  std::vector<int> types;
  while (std::getline(in, line)) {
    // Picks out the dimension lines, which read as kind, block name and number of entities after
    // the leading D.
    if (line.rfind("D ", 0) != 0) continue;
    ++dims;
    std::istringstream ls(line.substr(2));
    int type = -1, count = 0;
    std::string block;
    ls >> type >> block >> count;
    types.push_back(type);
    EXPECT_EQ(block.rfind("*D", 0), 0u) << line;
    EXPECT_GT(count, 3) << line;
  }
  EXPECT_EQ(dims, 4) << out;
  // The kinds in the order of drawing(): 1 is aligned, 0 rotated, 4 radius and 5 the three-point
  // angle.
  EXPECT_EQ(types, (std::vector<int>{1, 0, 4, 5})) << out;
}

// Dimensions closed in a database make their block themselves (readers drop
// a dimension without one).
TEST(DimensionEzdxfTest, DimensionsClosedInADatabaseHaveTheirBlock) {
  if (!ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  // The dimensions are written just as drawing() closed them; unlike the test above, nothing
  // recomputes their blocks here.
  auto db = drawing();
  const fs::path path = fs::temp_directory_path() / ("kxdim-nb-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(db->dxfOut(path.wstring().c_str()), Zcad::eOk);
  // Counts a dimension only when its block has more than three entities, so an empty or missing
  // drawing lowers the number below 4.
  const char* script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors), 'fixes', len(a.fixes))\n"
      "for e in a.errors + a.fixes: print('E', e.message)\n"
      "print('dims', len([d for d in doc.modelspace().query('DIMENSION') if len(list(doc.blocks.get(d.dxf.geometry))) > 3]))\n";
  std::string out;
  const int rc = runProgram({"/usr/bin/python3", "-c", script, path.string()}, out);
  fs::remove(path);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("errors 0 fixes 0"), std::string::npos) << out;
  EXPECT_NE(out.find("dims 4"), std::string::npos) << out;
}

TEST(DimensionPictureTest, RendersABlockWithAttributesAndEveryDimension) {
  auto db = drawing();
  kxp::Renderer renderer;
  ASSERT_EQ(renderer.addModelSpace(db.get()), Zcad::eOk);
  // Beside the test program, in the build tree.
  const kxp::testing::ScratchFolder scratch("kx-dimension");
  const fs::path png = scratch / "dimension_block_picture.png";
  ASSERT_EQ(renderer.writePng(png.wstring().c_str()), Zcad::eOk);
  // A rough lower limit that rules out an empty file; the contents of the picture are not
  // compared.
  EXPECT_GT(fs::file_size(png), 1000u);
  // The scene spans the drawing: the pump at (60, 20) and the angular
  // dimension's arc up at y 40 + 20.
  const ZcDbExtents ext = renderer.extents();
  // The aligned dimension's line passes through (-3, 9), which sets the left limit. On the right
  // the pump's circle reaches 60 + 5 = 65.
  EXPECT_LE(ext.minPoint().x, -3.0);
  EXPECT_GE(ext.maxPoint().x, 65.0);
  EXPECT_GE(ext.maxPoint().y, 50.0);
}

}  // namespace
