// Texts, polylines, blocks and hatches drawn into the recording draw and into
// the capture; masks and borders around texts and boxes.
#include <appearance/KxStAnnotationDraw.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Extents.h>
#include <dbent/Attribute.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Vertex.h>
#include <dbent/Wipeout.h>
#include <ge/BoundBlock2d.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <rx/testing/AbortCapture.h>

#include "AppearanceTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace drawtest {

using kxp::GiCall;

// What a capture collected, owned.
struct Captured {
  // Each pointer taken from the capture goes into a unique_ptr, so the entities are deleted
  // together with this object.
  std::vector<std::unique_ptr<ZcDbEntity>> entities;
  // The entries arrive as void pointers and are cast without a check, so the list must hold
  // nothing but entities. The order of the capture is kept.
  explicit Captured(KxGiWorldDraw& capture) {
    ZcDbVoidPtrArray list;
    capture.entityArray(list);
    for (void* p : list) entities.emplace_back(static_cast<ZcDbEntity*>(p));
  }
  // Filters by run-time class: T::cast gives null for an entity of another class, and that entity
  // is left out. The result keeps the drawing order and holds borrowed pointers, so it must not
  // outlive this object.
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (const auto& e : entities)
      if (T* t = T::cast(e.get()); t != nullptr) out.push_back(t);
    return out;
  }
};

// Each test gets a newly opened drawing, closed again in TearDown. The shared colours have fixed
// roles in the calls below: red is passed for the border and white for the mask, so a test can
// tell from the green channel which of the two was used.
class AnnotationDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    doc = sttest::OpenDrawing();
    db = doc->database();
    red.setRGB(255, 0, 0);
    white.setRGB(255, 255, 255);
  }
  void TearDown() override { sttest::CloseDrawings(); }

  // Builds a text of height 2.0 that is never added to the database, so the caller owns it. The
  // defaults are applied first, because setting them later could replace the style and height
  // chosen here. Without the last two arguments the text sits at the origin and runs along the X
  // axis.
  std::unique_ptr<ZcDbMText> MText(const wchar_t* contents, ZcDbMText::AttachmentPoint attachment,
                                   const ZcGePoint3d& at = ZcGePoint3d::kOrigin,
                                   const ZcGeVector3d& direction = ZcGeVector3d::kXAxis) {
    auto text = std::make_unique<ZcDbMText>();
    text->setDatabaseDefaults(db);
    text->setTextStyle(db->textstyle());
    text->setTextHeight(2.0);
    text->setAttachment(attachment);
    text->setLocation(at);
    text->setDirection(direction);
    text->setContents(contents);
    return text;
  }

  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
  ZcCmColor red, white;
};

// The box of an MText in its own frame, from its bounding points.
struct Frame {
  // Origin of the local frame, so u and v run from 0 to W and from 0 to H inside the unwidened
  // box.
  ZcGePoint3d bottomLeft;
  // d runs along the text and p across it. They must be unit vectors in the XY plane for u and v
  // to come out as lengths.
  ZcGeVector3d d, p;
  double W, H;
  explicit Frame(const ZcDbMText& text) {
    ZcGePoint3dArray corners;
    EXPECT_EQ(text.getBoundingPoints(corners), Zcad::eOk);
    // The third bounding point is used as the bottom left corner; any other corner would shift or
    // mirror the local coordinates.
    bottomLeft = corners[2];
    d = text.direction();
    // A quarter turn counterclockwise of d: (1, 0, 0) gives (0, 1, 0), so v grows from the bottom
    // of the text to its top.
    p = ZcGeVector3d(-d.y, d.x, 0);
    W = text.actualWidth();
    H = text.actualHeight();
  }
  // Local coordinates of a world point.
  double u(const ZcGePoint3d& q) const { return (q - bottomLeft).dotProduct(d); }
  double v(const ZcGePoint3d& q) const { return (q - bottomLeft).dotProduct(p); }
};

// Corners are compared in the text's own frame, so one set of expected numbers serves each
// attachment and both directions. A box with W = 6 and H = 2 and the gap -0.5 must give u from
// -0.5 to 6.5 and v from -0.5 to 2.5.
TEST_F(AnnotationDrawTest, RectangleBorderAndMaskCoverTheTextBoxWidenedByTheGap) {
  // Attachment, direction and a negative gap (taken as its absolute value).
  const ZcGeVector3d dirs[] = {ZcGeVector3d::kXAxis, ZcGeVector3d(1, 1, 0).normal()};
  // The attachment points are walked as plain integers and cast, which relies on the enumerators
  // running from 1 to 9.
  for (int attachment = 1; attachment <= 9; ++attachment) {
    for (const ZcGeVector3d& dir : dirs) {
      SCOPED_TRACE(testing::Message() << "attachment " << attachment << " dir " << dir.x);
      auto text = MText(L"Ab12", static_cast<ZcDbMText::AttachmentPoint>(attachment), ZcGePoint3d(4, -2, 0), dir);
      const Frame f(*text);
      kxp::RecordingDraw rec;
      // After the text come the shape (0 rectangle, 1 rounded), the gap, the border switch and the
      // mask switch. Near the end, the 0 before the mask colour asks for no wipeout.
      kxstDrawMTextBorder(&rec, text.get(), 0, -0.5, 1, 1, red, ZcDbObjectId::kNull, ZcDb::kLnWt050, 0, white);
      const kxp::RecordedCall* mask = rec.first(GiCall::Polygon);
      ASSERT_NE(mask, nullptr);
      ASSERT_EQ(mask->points.size(), 4u);
      EXPECT_EQ(mask->traits.fillType, kZcGiFillAlways);
      // Bottom left, bottom right, top right, top left: the corners are expected counterclockwise
      // from the frame's origin. The same two arrays then serve the border segments.
      const double us[] = {-0.5, f.W + 0.5, f.W + 0.5, -0.5}, vs[] = {-0.5, -0.5, f.H + 0.5, f.H + 0.5};
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(f.u(mask->points[i]), us[i], 1e-9);
        EXPECT_NEAR(f.v(mask->points[i]), vs[i], 1e-9);
      }
      // The border: four straight segments through the same corners.
      const auto lines = rec.callsOf(GiCall::Polyline);
      ASSERT_EQ(lines.size(), 4u);
      // Comparing the start of each segment is enough to fix the order of the four sides, since
      // segment i has to begin at corner i.
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(f.u(lines[i]->worldPoints[0]), us[i], 1e-9);
        EXPECT_NEAR(f.v(lines[i]->worldPoints[0]), vs[i], 1e-9);
        EXPECT_EQ(lines[i]->traits.lineWeight, ZcDb::kLnWt050);
        EXPECT_EQ(lines[i]->traits.color.red(), 255);
      }
    }
  }
}

// With middle centre attachment at the origin the box is symmetric about it, so the corners can be
// written down without Frame. For W = 6 and H = 2 they are (-3.5, -1.5), (3.5, -1.5), (3.5, 1.5)
// and (-3.5, 1.5). In a capture the border is a single closed polyline, not four segments.
TEST_F(AnnotationDrawTest, WorkedMiddleCentreCorners) {
  auto text = MText(L"X", ZcDbMText::kMiddleCenter);
  const double W = text->actualWidth(), H = text->actualHeight();
  KxGiWorldDraw capture;
  kxstDrawMTextBorder(&capture, text.get(), 0, 0.5, 1, 0, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
  Captured got(capture);
  const auto plines = got.all<ZcDbPolyline>();
  ASSERT_EQ(plines.size(), 1u);
  ASSERT_EQ(plines[0]->numVerts(), 4u);
  EXPECT_TRUE(plines[0]->isClosed());
  const ZcGePoint2d expected[] = {{-W / 2 - 0.5, -H / 2 - 0.5}, {W / 2 + 0.5, -H / 2 - 0.5},
                                  {W / 2 + 0.5, H / 2 + 0.5},  {-W / 2 - 0.5, H / 2 + 0.5}};
  for (unsigned i = 0; i < 4; ++i) {
    ZcGePoint2d v;
    plines[0]->getPointAt(i, v);
    EXPECT_NEAR(v.x, expected[i].x, 1e-9);
    EXPECT_NEAR(v.y, expected[i].y, 1e-9);
  }
}

// The rounded shape replaces the two short sides by half circles of radius R = H/2 + g, centred on
// the X axis at the ends of the widened rectangle. With W = 6, H = 2 and g = 0.5, R is 1.5 and the
// outline reaches from x = -5 to x = 5.
TEST_F(AnnotationDrawTest, RoundedBorderIsACapsule) {
  auto text = MText(L"Label 1", ZcDbMText::kMiddleCenter);
  const double W = text->actualWidth(), H = text->actualHeight(), g = 0.5, R = H / 2 + g;
  {
    KxGiWorldDraw capture;
    kxstDrawMTextBorder(&capture, text.get(), 1, g, 1, 0, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
    Captured got(capture);
    const auto plines = got.all<ZcDbPolyline>();
    ASSERT_EQ(plines.size(), 1u);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle and 0 a
    // straight segment. Each bulge belongs to the segment that starts at its vertex, which makes
    // segments 1 and 3 the round ends.
    const double bulges[] = {0, 1, 0, 1};
    for (unsigned i = 0; i < 4; ++i) {
      double b = 0;
      plines[0]->getBulgeAt(i, b);
      EXPECT_DOUBLE_EQ(b, bulges[i]);
    }
    // The half circles reach R beyond the rectangle's ends.
    ZcDbExtents ext;
    ASSERT_EQ(plines[0]->getGeomExtents(ext), Zcad::eOk);
    EXPECT_NEAR(ext.minPoint().x, -W / 2 - g - R, 1e-6);
    EXPECT_NEAR(ext.maxPoint().x, W / 2 + g + R, 1e-6);
  }
  kxp::RecordingDraw rec;
  // The switches are reversed against the capture above: border off, mask on. The mask must take
  // the rounded shape by itself, without a border being drawn.
  kxstDrawMTextBorder(&rec, text.get(), 1, g, 0, 1, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
  ASSERT_EQ(rec.count(GiCall::Polygon), 1);
  EXPECT_EQ(rec.count(GiCall::Polyline) + rec.count(GiCall::Arc), 0);  // no border without showBorder
  const kxp::RecordedCall* mask = rec.first(GiCall::Polygon);
  // The mask is a polygon of sampled points, so the arcs are approximated by 64 corners in total.
  ASSERT_EQ(mask->points.size(), 64u);
  double lo = 1e9, hi = -1e9;
  for (const ZcGePoint3d& q : mask->points) {
    lo = std::min(lo, q.x);
    hi = std::max(hi, q.x);
    EXPECT_LE(std::fabs(q.y), R + 1e-9);
    // Every point lies on one of the two end circles.
    const double toLeft = q.distanceTo(ZcGePoint3d(-W / 2 - g, 0, 0)), toRight = q.distanceTo(ZcGePoint3d(W / 2 + g, 0, 0));
    // The long sides need no points of their own: the polygon edge between the two half circles
    // forms them. A sample in the middle of a long side would fail here.
    EXPECT_TRUE(std::fabs(toLeft - R) < 1e-9 || std::fabs(toRight - R) < 1e-9);
  }
  // The outermost point of an end circle lies on the X axis, so this tolerance holds only if a
  // sample falls there at each end.
  EXPECT_NEAR(lo, -W / 2 - g - R, 1e-9);
  EXPECT_NEAR(hi, W / 2 + g + R, 1e-9);
}

// The wipeout switch changes the kind of mask only for a capture, which receives a ZcDbWipeout
// entity. For the recording draw the same switch still gives a filled polygon.
TEST_F(AnnotationDrawTest, MaskWipeoutOnlyInTheCaptureAndTraitsRestored) {
  auto text = MText(L"W", ZcDbMText::kTopLeft);
  {
    KxGiWorldDraw capture;
    kxstDrawMTextBorder(&capture, text.get(), 0, 0.2, 0, 1, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 1, white);
    Captured got(capture);
    ASSERT_EQ(got.entities.size(), 1u);
    EXPECT_NE(ZcDbWipeout::cast(got.entities[0].get()), nullptr);
  }
  kxp::RecordingDraw rec;
  // Colour 3 and this line weight differ from the values passed to the border call, so traits left
  // behind by the call would show in the checks below.
  rec.subEntityTraits().setColor(3);
  rec.subEntityTraits().setLineWeight(ZcDb::kLnWt013);
  kxstDrawMTextBorder(&rec, text.get(), 0, 0.2, 1, 1, red, ZcDbObjectId::kNull, ZcDb::kLnWt100, 1, white);
  const kxp::RecordedCall* mask = rec.first(GiCall::Polygon);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->traits.color.red(), 255);
  // Red 255 alone would also fit the border colour; green 255 proves that the mask was drawn in
  // white.
  EXPECT_EQ(mask->traits.color.green(), 255);
  EXPECT_EQ(rec.subEntityTraits().color(), 3);
  EXPECT_EQ(rec.subEntityTraits().lineWeight(), ZcDb::kLnWt013);
  EXPECT_EQ(rec.subEntityTraits().fillType(), kZcGiFillNever);
  // Mask first, then the border.
  ASSERT_FALSE(rec.calls().empty());
  // The order matters because a filled mask drawn after the border would cover the border's inner
  // part.
  EXPECT_EQ(rec.calls().front().kind, GiCall::Polygon);
}

// Two ways to get no output: both switches off, or a shape number that is not known.
TEST_F(AnnotationDrawTest, NothingWithoutBorderOrMask) {
  auto text = MText(L"N", ZcDbMText::kTopLeft);
  kxp::RecordingDraw rec;
  kxstDrawMTextBorder(&rec, text.get(), 0, 0.2, 0, 0, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
  const ZcGeBoundBlock2d box(ZcGePoint2d(0, 0), ZcGeVector2d(4, 0), ZcGeVector2d(0, 2));
  // For a box the corner radius and the shape come before the gap, so the 1 here is the radius and
  // the 0 after it the rectangle.
  kxstDrawBoundBorder(&rec, box, 1, 0, 0.2, 0, 0, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
  // Shape 3 draws neither border nor mask although both switches are on.
  kxstDrawBoundBorder(&rec, box, 1, 3, 0.2, 1, 1, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(AnnotationDrawTest, MTextWholeInTheCaptureAndAsStyledFragmentsElsewhere) {
  // The \P in the contents is the MText paragraph break. It makes two lines, and so two fragments
  // where the text is drawn in pieces.
  auto text = MText(L"One\\PTwo", ZcDbMText::kTopLeft, ZcGePoint3d(1, 2, 0), ZcGeVector3d(0, 1, 0));
  {
    KxGiWorldDraw capture;
    kxstDrawMText(&capture, text.get());
    Captured got(capture);
    ASSERT_EQ(got.entities.size(), 1u);
    EXPECT_NE(ZcDbMText::cast(got.entities[0].get()), nullptr);
  }
  kxp::RecordingDraw rec;
  kxstDrawMText(&rec, text.get());
  const auto texts = rec.callsOf(GiCall::StyledText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, L"One");
  EXPECT_EQ(texts[1]->text, L"Two");
  for (const auto* t : texts) {
    EXPECT_TRUE(t->direction.isEqualTo(ZcGeVector3d(0, 1, 0)));
    // A length of -1 tells the draw to take the string up to its terminating null.
    EXPECT_EQ(t->length, -1);
    EXPECT_FALSE(t->raw);
    ASSERT_TRUE(t->style);
    // The size must come from the text's own height of 2.0, which the MText helper sets apart from
    // the text style.
    EXPECT_DOUBLE_EQ(t->style->textSize(), 2.0);
  }
  // A derived capture is not the capture: pieces are drawn.
  class DerivedCapture : public KxGiWorldDraw {
  public:
    // Reports the plain world draw class at run time, so a test on the exact class does not take
    // it for a KxGiWorldDraw. What is drawn still ends up in the inherited capture, where the two
    // lines arrive as separate entities and not as one MText.
    ZcRxClass* isA() const override { return ZcGiWorldDraw::desc(); }
  };
  DerivedCapture derived;
  kxstDrawMText(&derived, text.get());
  Captured got(derived);
  EXPECT_EQ(got.all<ZcDbMText>().size(), 0u);
  EXPECT_EQ(got.entities.size(), 2u);
}

// The capture receives the polyline as one entity; another draw receives its segments.
TEST_F(AnnotationDrawTest, PolylineWholeInTheCaptureAndExplodedElsewhere) {
  ZcDbPolyline pline;
  pline.addVertexAt(0, ZcGePoint2d(0, 0), 0.0);
  // Bulge 1.0 makes the segment from (10, 0) to (10, 4) a half circle of radius 2 about (10, 2).
  pline.addVertexAt(1, ZcGePoint2d(10, 0), 1.0);
  pline.addVertexAt(2, ZcGePoint2d(10, 4), 0.0);
  {
    KxGiWorldDraw capture;
    kxstDrawPolyline(&capture, &pline);
    Captured got(capture);
    ASSERT_EQ(got.all<ZcDbPolyline>().size(), 1u);
    EXPECT_EQ(got.all<ZcDbPolyline>()[0]->numVerts(), 3u);
  }
  kxp::RecordingDraw rec;
  kxstDrawPolyline(&rec, &pline);
  EXPECT_EQ(rec.count(GiCall::Pline), 0);
  // A lower bound, because the arc may reach the draw as more than one call.
  EXPECT_GE(rec.calls().size(), 2u);  // a line and an arc
  EXPECT_EQ(pline.numVerts(), 3u);    // the caller's polyline is unchanged
}

// Each loop adds its points to those of the loops before it, and the longer list is drawn as the
// next polygon. The outer square gives 4 points; the triangle inside then gives 4 + 3 = 7.
TEST_F(AnnotationDrawTest, SolidHatchPolygonsAccumulateTheLoops) {
  ZcDbHatch hatch;
  hatch.setPattern(ZcDbHatch::kPreDefined, L"solid");
  ZcGePoint2dArray outer, inner;
  // An empty bulge list makes the segments of a loop straight.
  ZcGeDoubleArray none;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) outer.append(ZcGePoint2d(x, y));
  for (auto [x, y] : {std::pair{2.0, 2.0}, {4.0, 2.0}, {4.0, 4.0}}) inner.append(ZcGePoint2d(x, y));
  ASSERT_EQ(hatch.appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, outer, none), Zcad::eOk);
  ASSERT_EQ(hatch.appendLoop(ZcDbHatch::kPolyline, inner, none), Zcad::eOk);
  kxp::RecordingDraw rec;
  kxstDrawHatch(&rec, &hatch);
  const auto polygons = rec.callsOf(GiCall::Polygon);
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0]->points.size(), 4u);
  EXPECT_EQ(polygons[1]->points.size(), 7u);
  // Index 4 is the first point after the square's four, so it must be the triangle's first corner.
  EXPECT_TRUE(polygons[1]->points[4].isEqualTo(ZcGePoint3d(2, 2, 0)));
  EXPECT_EQ(polygons[0]->traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(rec.subEntityTraits().fillType(), kZcGiFillNever);
}

// The expected points lie on the arc itself: a point in the middle of a chord would be nearer to
// the centre than 2.
TEST_F(AnnotationDrawTest, SolidHatchArcsAreSampledOnTheirCircle) {
  ZcDbHatch hatch;
  // The name is in capitals here and in small letters in the test above; both must lead to the
  // solid fill.
  hatch.setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  ZcGePoint2dArray disc;
  ZcGeDoubleArray bulges;
  disc.append(ZcGePoint2d(-2, 0));
  disc.append(ZcGePoint2d(2, 0));
  // The first point is repeated to close the disc, with bulge 0 because no further arc starts
  // there.
  disc.append(ZcGePoint2d(-2, 0));
  bulges.append(1.0);
  bulges.append(1.0);
  bulges.append(0.0);
  ASSERT_EQ(hatch.appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, disc, bulges), Zcad::eOk);
  kxp::RecordingDraw rec;
  // The deviation bounds the distance between chord and arc and has to be set before drawing. For
  // radius 2 and 0.01 a step may span about 0.2 radians, which gives some 32 points for the full
  // circle, well above the 10 asked for below.
  rec.setDeviation(0.01);
  kxstDrawHatch(&rec, &hatch);
  const kxp::RecordedCall* polygon = rec.first(GiCall::Polygon);
  ASSERT_NE(polygon, nullptr);
  EXPECT_GT(polygon->points.size(), 10u);
  for (const ZcGePoint3d& q : polygon->points) EXPECT_NEAR(q.distanceTo(ZcGePoint3d::kOrigin), 2.0, 1e-9);
}

// A hatch that is not solid must not fill its outline, so no polygon may appear.
TEST_F(AnnotationDrawTest, PatternHatchIsDrawnAsItsPieces) {
  ZcDbHatch hatch;
  hatch.setPattern(ZcDbHatch::kUserDefined, L"_USER");
  hatch.setPatternSpace(1.0);
  ZcGePoint2dArray square;
  ZcGeDoubleArray none;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {5.0, 0.0}, {5.0, 5.0}, {0.0, 5.0}}) square.append(ZcGePoint2d(x, y));
  ASSERT_EQ(hatch.appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, square, none), Zcad::eOk);
  kxp::RecordingDraw rec;
  kxstDrawHatch(&rec, &hatch);
  EXPECT_EQ(rec.count(GiCall::Polygon), 0);
  // With lines one unit apart a square of side 5 has at least four of them inside; lines falling
  // on its edges may add to that.
  EXPECT_GE(rec.count(GiCall::Polyline), 4);
}

// Adds a block with a visible line, an invisible circle and an attribute definition, and a
// reference to it at (5, 5) that carries one attribute. Each piece produces a different kind of
// call, so counting calls by kind shows which pieces were drawn.
class BlockDrawTest : public AnnotationDrawTest {
protected:
  void SetUp() override {
    // The base must run first, since it opens the drawing whose database is used below.
    AnnotationDrawTest::SetUp();
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* block = new ZcDbBlockTableRecord();
    block->setName(L"MARK");
    // From here the database owns the record, so it is closed and not deleted. The id filled in
    // here is what the reference needs later.
    ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
    auto* hidden = new ZcDbCircle(ZcGePoint3d::kOrigin, ZcGeVector3d::kZAxis, 1.0);
    // Invisible on purpose: a circle call in a test means that the visibility was ignored.
    hidden->setVisibility(ZcDb::kInvisible);
    // The definition is only the template for attributes, so its text must not appear when a
    // reference is drawn.
    auto* def = new ZcDbAttributeDefinition(ZcGePoint3d(0, 1, 0), L"DEF", L"TAG", L"Tag?", db->textstyle());
    for (ZcDbEntity* e : std::initializer_list<ZcDbEntity*>{line, hidden, def}) {
      ASSERT_EQ(block->appendZcDbEntity(e), Zcad::eOk);
      e->close();
    }
    block->close();
    ZcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite), Zcad::eOk);
    table->close();
    auto* ref = new ZcDbBlockReference(ZcGePoint3d(5, 5, 0), blockId);
    ref->setDatabaseDefaults(db);
    // The reference enters the model space before the attribute is appended, so the attribute gets
    // an id of its own and can be opened through it.
    space->appendZcDbEntity(refId, ref);
    space->close();
    auto* attribute = new ZcDbAttribute(ZcGePoint3d(5, 6, 0), L"VALUE", L"TAG", db->textstyle());
    attribute->setDatabaseDefaults(db);
    ref->appendAttribute(attribute);
    attribute->close();
    ref->close();
  }
  // Ids and not pointers are kept, because SetUp closes the objects and each test opens them again
  // in the mode it needs.
  ZcDbObjectId blockId, refId;
};

TEST_F(BlockDrawTest, VisiblePiecesOnlyAndAttributesOnRequest) {
  ZcDbBlockReference* ref = nullptr;
  ASSERT_EQ(zcdbOpenObject(ref, refId, ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw rec;
  // With the last argument 0 the attributes are left out. The zero count of texts also shows that
  // the block's definition is not drawn.
  kxstDrawBlock(&rec, ref, 0);
  EXPECT_EQ(rec.count(GiCall::Circle), 0);
  EXPECT_EQ(rec.count(GiCall::Text) + rec.count(GiCall::StyledText), 0);
  EXPECT_EQ(rec.count(GiCall::Polyline), 1);
  const kxp::RecordedCall* line = rec.first(GiCall::Polyline);
  // The line starts at the block's origin, so the reference's insertion point moves that end to
  // (5, 5).
  EXPECT_TRUE(line->worldPoints[0].isEqualTo(ZcGePoint3d(5, 5, 0)));
  // Clears the first drawing's calls, which would otherwise be counted again.
  rec.clear();
  kxstDrawBlock(&rec, ref, 1);
  EXPECT_EQ(rec.count(GiCall::Polyline), 1);
  const int texts = rec.count(GiCall::Text) + rec.count(GiCall::StyledText);
  // Exactly one text: the attribute's. Drawing the definition too would make it two.
  EXPECT_EQ(texts, 1);
  // The capture takes a clone of the reference, attributes or not.
  KxGiWorldDraw capture;
  kxstDrawBlock(&capture, ref, 1);
  Captured got(capture);
  ASSERT_EQ(got.entities.size(), 1u);
  EXPECT_NE(ZcDbBlockReference::cast(got.entities[0].get()), nullptr);
  ref->close();
}

TEST_F(BlockDrawTest, AnAttributeThatDoesNotOpenIsPassedOver) {
  ZcDbBlockReference* ref = nullptr;
  ASSERT_EQ(zcdbOpenObject(ref, refId, ZcDb::kForRead), Zcad::eOk);
  // The iterator is handed over to the caller, hence the unique_ptr.
  std::unique_ptr<ZcDbObjectIterator> it(ref->attributeIterator());
  ASSERT_FALSE(it->done());
  ZcDbAttribute* attribute = nullptr;
  // An object open for write cannot be opened a second time for reading, so keeping it open makes
  // the block drawing's own attempt fail.
  ASSERT_EQ(zcdbOpenObject(attribute, it->objectId(), ZcDb::kForWrite), Zcad::eOk);
  // The block is drawn without the attribute, and the host goes on.
  kxp::RecordingDraw rec;
  // An empty result means that the call returned without an abort.
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { kxstDrawBlock(&rec, ref, 1); }).has_value());
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { kxstDrawBlock(&rec, ref, 0); }).has_value());
  attribute->close();
  ref->close();
}

TEST_F(AnnotationDrawTest, BoundBorderShapes) {
  // A corner and two side vectors: the box covers (1, 1) to (5, 3) with its centre at (3, 2).
  const ZcGeBoundBlock2d box(ZcGePoint2d(1, 1), ZcGeVector2d(4, 0), ZcGeVector2d(0, 2));
  const double g = 0.5, r = 1.0;
  // Rectangle: the box widened by the gap.
  {
    KxGiWorldDraw capture;
    // The gap is negative and counts by its absolute value: 0.5 on each side turns (1, 1)-(5, 3)
    // into (0.5, 0.5)-(5.5, 3.5).
    kxstDrawBoundBorder(&capture, box, r, 0, -g, 1, 1, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
    Captured got(capture);
    const auto plines = got.all<ZcDbPolyline>();
    ASSERT_EQ(plines.size(), 1u);
    ZcDbExtents ext;
    plines[0]->getGeomExtents(ext);
    EXPECT_TRUE(ext.minPoint().isEqualTo(ZcGePoint3d(0.5, 0.5, 0)));
    EXPECT_TRUE(ext.maxPoint().isEqualTo(ZcGePoint3d(5.5, 3.5, 0)));
  }
  // Rounded: 8 vertices, quarter bulges at the corners, r beyond the ends.
  {
    KxGiWorldDraw capture;
    kxstDrawBoundBorder(&capture, box, r, 1, g, 1, 0, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
    Captured got(capture);
    const auto plines = got.all<ZcDbPolyline>();
    ASSERT_EQ(plines.size(), 1u);
    ASSERT_EQ(plines[0]->numVerts(), 8u);
    for (unsigned i = 0; i < 8; ++i) {
      double b = 0;
      plines[0]->getBulgeAt(i, b);
      // Odd vertices start a corner arc, even ones a straight side. An exact quarter circle would
      // have the bulge tan(22.5 degrees), about 0.4142; the shape uses 0.42, and the comparison is
      // strict.
      EXPECT_DOUBLE_EQ(b, i % 2 == 1 ? 0.42 : 0.0);
    }
    ZcGePoint2d v;
    plines[0]->getPointAt(2, v);
    // The widened right side is at x = 5.5 and the bottom at y = 0.5; adding r = 1 to each gives
    // (6.5, 1.5), where the first corner arc ends.
    EXPECT_TRUE(v.isEqualTo(ZcGePoint2d(6.5, 1.5)));
  }
  // Circle through the widened corners, the mask on the same circle.
  {
    kxp::RecordingDraw rec;
    kxstDrawBoundBorder(&rec, box, r, 2, g, 1, 1, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
    const kxp::RecordedCall* circle = rec.first(GiCall::Circle);
    ASSERT_NE(circle, nullptr);
    // Half the widened sides of 5 and 3, so the circle passes through the corners with a radius of
    // about 2.92. The corner radius r plays no part.
    const double radius = std::hypot(2.5, 1.5);
    EXPECT_NEAR(circle->radius, radius, 1e-12);
    EXPECT_TRUE(circle->points[0].isEqualTo(ZcGePoint3d(3, 2, 0)));
    const kxp::RecordedCall* mask = rec.first(GiCall::Polygon);
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->points.size(), 64u);
    for (const ZcGePoint3d& q : mask->points) EXPECT_NEAR(q.distanceTo(ZcGePoint3d(3, 2, 0)), radius, 1e-12);
  }
}

// A reference outside the database holds its attribute with a null id: the
// attribute does not open, so it is passed over like any other that does not
// open, and the block's pieces are still drawn.
TEST_F(BlockDrawTest, AnAttributeWithoutIdIsPassedOver) {
  // Lives on the stack and is never added to a block, unlike the reference made in SetUp.
  ZcDbBlockReference ref(ZcGePoint3d(5, 5, 0), blockId);
  ref.setDatabaseDefaults(db);
  auto* attribute = new ZcDbAttribute(ZcGePoint3d(5, 6, 0), L"VALUE", L"TAG", db->textstyle());
  attribute->setDatabaseDefaults(db);
  ref.appendAttribute(attribute);
  kxp::RecordingDraw rec;
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { kxstDrawBlock(&rec, &ref, 1); }).has_value());
  EXPECT_EQ(rec.count(GiCall::Text) + rec.count(GiCall::StyledText), 0);
  // The block's line is still drawn, so the missing attribute does not end the drawing early.
  EXPECT_EQ(rec.count(GiCall::Polyline), 1);
}

}  // namespace drawtest
