// The leader: its fields and tags, the four callout layouts under the world
// and a turned UCS, the end marks, the host edits that go to the leader
// polyline, listing, and DWG / DXF filing with the older version.
#include <foundation/KxBsNoValue.h>
#include <primitives/KxDbLeader.h>
#include <primitives/KxGiWorldDraw.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/DxfFile.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <ed/CommandLine.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <gi/TextStyle.h>
#include <mfc/Guid.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The drawing opened before each test is the working database, which supplies the text style table
// and the model space that some tests fill. It is closed after each test, so a style or a leader
// added by one test is not meant to be there for the next.
class LeaderTest : public prtest::ClassesTest<KxGiWorldDraw, KxDbEntity, KxDbLeader> {
protected:
  void SetUp() override { prtest::OpenDrawing(); }
  void TearDown() override { prtest::CloseDrawings(); }
};

ZcCmColor Aci(int index) {
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(index));
  return c;
}

// Builds a straight path: bulge 0 and widths of -1 at each vertex. The polyline is a local that
// dies on return, so the tests rely on setPolyLine taking over the vertices and not keeping the
// pointer.
void SetPath(KxDbLeader& leader, std::initializer_list<ZcGePoint2d> points) {
  ZcDbPolyline pl;
  unsigned int i = 0;
  for (const ZcGePoint2d& p : points) pl.addVertexAt(i++, p, 0.0, -1.0, -1.0);
  leader.setPolyLine(&pl);
}

// What a leader draws, as captured entities (owned by the caller through
// the returned holder).
struct Captured {
  // In the order the leader draws them. The tests pick entities by index, so this order is part of
  // what they check: the callout or end mark comes first, the leader line last.
  std::vector<ZcDbEntity*> all;
  // Frees the entities, so hand a Captured on by reference: a copy would hold the same pointers
  // and delete them a second time.
  ~Captured() {
    for (ZcDbEntity* e : all) delete e;
  }
  // Keeps the entities that cast to T, in drawing order. The pointers are borrowed and die with
  // this holder.
  template <class T>
  std::vector<T*> of() const {
    std::vector<T*> out;
    for (ZcDbEntity* e : all)
      if (T* t = T::cast(e)) out.push_back(t);
    return out;
  }
};

// Adds the entities from explode, which become the caller's to delete, to the holder. It returns
// nothing because ASSERT_EQ needs a void function; a failure leaves only this helper and the
// calling test goes on. Results are appended, so each drawing wants a fresh Captured.
void Capture(const KxDbLeader& leader, Captured& into) {
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(leader.explode(parts), Zcad::eOk);
  for (void* p : parts) into.all.push_back(static_cast<ZcDbEntity*>(p));
}

ZcGePoint2d Vertex(const ZcDbPolyline* pl, unsigned int i) {
  ZcGePoint2d p;
  pl->getPointAt(i, p);
  return p;
}

// The leader polyline, read back from the leader's record (after the
// entity's fields and the version).
std::unique_ptr<ZcDbPolyline> LeaderPolyline(const KxDbLeader& leader) {
  // The leader is filed to bytes and those bytes are read again in filing order, so this shows the
  // stored vertices and not the drawn, perhaps shortened, line. The result is a separate copy;
  // changing it does not touch the leader.
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(leader);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  // Only there to consume the base entity's fields, so that the filer stands at the version
  // number.
  KxDbLeader scratch;
  EXPECT_EQ(scratch.ZcDbEntity::dwgInFields(&in), Zcad::eOk);
  // Read just to step over it; the polyline starts right behind. Whatever the record holds after
  // the polyline stays unread.
  std::uint16_t version = 0;
  in.readUInt16(&version);
  auto pl = std::make_unique<ZcDbPolyline>();
  EXPECT_EQ(pl->dwgInFields(&in), Zcad::eOk);
  return pl;
}

// The last snap point of the centre mode: the circle centre of a circle
// layout, as last drawn.
ZcGePoint3d SnappedCentre(const KxDbLeader& leader) {
  // Relies on the leader adding the circle centre after the snap points of its own polyline, so
  // the centre is the last one. Use it only after a drawing with a circle layout.
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  leader.getOsnapPoints(ZcDb::kOsModeCen, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids);
  EXPECT_FALSE(snaps.isEmpty());
  // EXPECT_FALSE does not stop the function, so an empty list must not reach last(); the origin is
  // returned instead.
  return snaps.isEmpty() ? ZcGePoint3d() : snaps.last();
}

double ConstantWidth(const ZcDbPolyline* pl) {
  // Starts at a width no test expects, so if the call leaves it untouched the result cannot pass
  // for a width of 0.
  double w = -1.0;
  pl->getConstantWidth(w);
  return w;
}

// The centre of a text's extents (x, y of the box middle).
ZcGePoint3d BoxCentre(const ZcDbEntity* e) {
  // The extents give the place of the visible text whatever its justification or insertion point,
  // which is why the centring checks use them and not position().
  ZcDbExtents ext;
  EXPECT_EQ(e->getGeomExtents(ext), Zcad::eOk);
  return ZcGePoint3d((ext.minPoint().x + ext.maxPoint().x) / 2, (ext.minPoint().y + ext.maxPoint().y) / 2, 0);
}

// --- class, fields and tags ---

TEST_F(LeaderTest, ClassRegistrationAndIdentity) {
  ZcRxClass* cls = KxDbLeader::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbEntity::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDBLEADER");
  int dwg = 0, maint = 0;
  cls->getClassVersion(dwg, maint);
  EXPECT_EQ(dwg, 33);
  EXPECT_EQ(maint, 4);
  EXPECT_EQ(cls->proxyFlags(), 3071);
  EXPECT_NE(std::wstring(cls->appName()).find(L"\t\t\t\t\t\t |Product Desc:     Object of KxDbLeader"),
            std::wstring::npos);
  EXPECT_EQ(KxDbLeader::kCurrentVersionNumber, 2);
  // Made through the class descriptor, as a filer would make it, so it arrives as a plain
  // ZcRxObject that the test owns and deletes at the end.
  ZcRxObject* made = cls->create();
  KxDbLeader* leader = KxDbLeader::cast(made);
  ASSERT_NE(leader, nullptr);
  // The added protocol keeps the entity's answers, also through the base.
  const KxDbEntity* base = leader;
  EXPECT_EQ(base->typeString(), CString(L"KxDbEntity"));
  EXPECT_EQ(base->entityType(), KxSt::kEntityNone);
  EXPECT_TRUE(base->tableDataFieldPosition().isEqualTo(ZcGePoint3d(kxbs::kNoValue, kxbs::kNoValue, kxbs::kNoValue)));
  GUID id{};
  ASSERT_EQ(leader->getClassID(&id), Zcad::eOk);
  // Only the first and the last part of the class id are compared.
  EXPECT_EQ(id.Data1, 0x75D7364Bu);
  EXPECT_EQ(id.Data4[7], 0x32);
  delete made;
}

TEST_F(LeaderTest, DefaultsSetterGuardsAndTags) {
  KxDbLeader leader;
  EXPECT_EQ(leader.type(), KxDbLeader::kCircleOneTxt);
  EXPECT_EQ(leader.typeArrow(), KxDbLeader::kIsNull);
  EXPECT_EQ(leader.isFlip(), 0);
  EXPECT_EQ(leader.isNearToCircle(), 1);
  EXPECT_EQ(leader.txtHeight(), 2.0);
  EXPECT_EQ(leader.txtStyleName(), CString(L"Standard"));
  // The two guards differ: a negative width is stored as 0, while a text height of zero or less is
  // ignored and the former 2.0 stays.
  leader.setWidthLine(-0.5);
  EXPECT_EQ(leader.widthLine(), 0.0);
  leader.setWidthLine(0.7);
  EXPECT_EQ(leader.widthLine(), 0.7);
  leader.setTxtHeight(0.0);
  leader.setTxtHeight(-2.0);
  EXPECT_EQ(leader.txtHeight(), 2.0);
  // An unknown name lasts until the leader is drawn; worldDraw then puts Standard in its place, as
  // TextStyleFallsBackToStandard checks.
  leader.setTxtStyleName(CString(L"Missing"));  // stored unchecked
  EXPECT_EQ(leader.txtStyleName(), CString(L"Missing"));

  EXPECT_EQ(leader.addTag(CString(L"A"), CString(L"1")), 1);
  // Adding a name that is already there returns 0 and keeps the old value, so A still reads 1
  // further down and not 2.
  EXPECT_EQ(leader.addTag(CString(L"A"), CString(L"2")), 0);
  EXPECT_EQ(leader.addTag(CString(L"a"), CString(L"3")), 1);  // case counts
  EXPECT_EQ(leader.numTags(), 2);
  CString value, name;
  ASSERT_EQ(leader.valueTag(CString(L"A"), value), 1);
  EXPECT_EQ(value, CString(L"1"));
  EXPECT_EQ(leader.setValueTag(CString(L"A"), CString(L"9")), 1);
  // setValueTag changes existing tags only; a missing name gives 0 and creates nothing.
  EXPECT_EQ(leader.setValueTag(CString(L"B"), CString(L"9")), 0);
  EXPECT_EQ(leader.removeTag(CString(L"b")), 0);
  EXPECT_EQ(leader.removeTag(CString(L"a")), 1);
  EXPECT_EQ(leader.removeTag(CString(L"a")), 0);
  ASSERT_EQ(leader.tagAt(0, name, value), 1);
  EXPECT_EQ(name, CString(L"A"));
  EXPECT_EQ(value, CString(L"9"));
  // Two tags were added and one removed, so index 0 is the only one left; the index just past it
  // and a negative one both return 0.
  EXPECT_EQ(leader.tagAt(1, name, value), 0);
  EXPECT_EQ(leader.tagAt(-1, name, value), 0);
  // A miss must leave the caller's value alone, hence the preset text.
  value = L"kept";
  EXPECT_EQ(leader.valueTag(CString(L"Z"), value), 0);
  EXPECT_EQ(value, CString(L"kept"));
}

// --- layouts ---

TEST_F(LeaderTest, DefaultCircleContinuesTheLastSegment) {
  KxDbLeader leader;
  // Type, text height and near to circle stay at their defaults here: one text in a circle, height
  // 2, on.
  SetPath(leader, {ZcGePoint2d(0, 0), ZcGePoint2d(10, 10)});
  leader.setUpString(CString(L"12"));
  leader.setColorUpStr(Aci(3));
  leader.setColorIndex(5);
  Captured c;
  Capture(leader, c);

  const auto polylines = c.of<ZcDbPolyline>();
  ASSERT_EQ(polylines.size(), 2u);  // the circle, then the line; no end mark
  const ZcDbPolyline* circle = polylines[0];
  // The last segment runs along (1, 1) / sqrt(2), and the centre lies 1.5 text heights, 3, past
  // its end. That adds 3 / 1.414 = 2.121 to both coordinates and gives 12.121.
  const double k = 10.0 + 3.0 / std::sqrt(2.0);  // 3 beyond (10,10) on the line's extension
  ASSERT_EQ(circle->numVerts(), 2u);
  EXPECT_TRUE(circle->isClosed());
  // The circle is a closed polyline with two vertices, the lowest and the highest point. A bulge
  // is the tangent of a quarter of the arc's angle, so a half circle has tan(45°) = 1, and two of
  // them make the full circle.
  EXPECT_TRUE(Vertex(circle, 0).isEqualTo(ZcGePoint2d(k, k - 3)));
  EXPECT_TRUE(Vertex(circle, 1).isEqualTo(ZcGePoint2d(k, k + 3)));
  double bulge = 0;
  circle->getBulgeAt(0, bulge);
  EXPECT_EQ(bulge, 1.0);
  circle->getBulgeAt(1, bulge);
  EXPECT_EQ(bulge, 1.0);
  EXPECT_EQ(circle->colorIndex(), 5);
  EXPECT_NEAR(k, 12.121, 1e-3);

  const ZcDbPolyline* line = polylines[1];
  ASSERT_EQ(line->numVerts(), 2u);
  // With no end mark the line starts at the first vertex itself; an arrow would shorten it, see
  // EndMarks.
  EXPECT_TRUE(Vertex(line, 0).isEqualTo(ZcGePoint2d(0, 0)));
  EXPECT_EQ(ConstantWidth(line), 0.0);

  // One single-line text, its box centred on the circle's centre and its
  // baseline half a text height below it.
  const auto texts = c.of<ZcDbText>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(std::wstring(texts[0]->textStringConst()), L"12");
  EXPECT_EQ(texts[0]->height(), 2.0);
  EXPECT_NEAR(BoxCentre(texts[0]).x, k, 1e-9);
  // In x the box is centred, in y the baseline is placed: half of the height 2 below the centre,
  // independent of the letters used.
  EXPECT_NEAR(texts[0]->position().y, k - 1.0, 1e-9);
  EXPECT_EQ(texts[0]->colorIndex(), 3);
  EXPECT_TRUE(c.of<ZcDbMText>().empty());

  // In this layout the line width is the circle's thickness, not its width.
  leader.setWidthLine(0.5);
  Captured wide;
  Capture(leader, wide);
  const auto widePolylines = wide.of<ZcDbPolyline>();
  ASSERT_EQ(widePolylines.size(), 2u);
  EXPECT_EQ(widePolylines[0]->thickness(), 0.5);
  EXPECT_EQ(ConstantWidth(widePolylines[0]), 0.0);
  EXPECT_EQ(ConstantWidth(widePolylines[1]), 0.5);

  // Drawing leaves the circle's centre for the snaps of every mode.
  KxGiWorldDraw draw;
  ASSERT_TRUE(leader.worldDraw(&draw));
  ZcDbVoidPtrArray drawn;
  draw.entityArray(drawn);
  // entityArray hands out the drawn entities, and the caller has to delete them, as with explode.
  for (void* p : drawn) delete static_cast<ZcDbEntity*>(p);
  for (ZcDb::OsnapMode mode : {ZcDb::kOsModeEnd, ZcDb::kOsModeNear, ZcDb::kOsModeCen}) {
    ZcGePoint3dArray snaps, own;
    ZcDbIntArray ids;
    const ZcGeMatrix3d eye;
    leader.getOsnapPoints(mode, 0, ZcGePoint3d(1, 1, 0), ZcGePoint3d(), eye, snaps, ids);
    LeaderPolyline(leader)->getOsnapPoints(mode, 0, ZcGePoint3d(1, 1, 0), ZcGePoint3d(), eye, own, ids);
    // The leader offers the polyline's own snaps plus one more, the centre, also in the end and
    // near modes.
    ASSERT_EQ(snaps.length(), own.length() + 1) << mode;
    EXPECT_TRUE(snaps.last().isEqualTo(ZcGePoint3d(k, k, 0)));
  }
  // The leader was drawn as a circle just before, so a centre from that drawing may still be held;
  // the current type decides whether it is offered. What remains are the two ends of the line.
  leader.setType(KxDbLeader::kLineOneTxt);  // shelves offer no centre
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  leader.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids);
  EXPECT_EQ(snaps.length(), 2);
}

// A null polyline handed to setPolyLine would be dereferenced: it is taken
// as no call, and the leader keeps its vertices.
TEST_F(LeaderTest, NullPolylineLeavesTheLeaderAsItWas) {
  KxDbLeader leader;
  SetPath(leader, {ZcGePoint2d(0, 0), ZcGePoint2d(10, 10)});
  leader.setPolyLine(nullptr);
  const std::unique_ptr<ZcDbPolyline> pl = LeaderPolyline(leader);
  ASSERT_EQ(pl->numVerts(), 2u);
  EXPECT_TRUE(Vertex(pl.get(), 1).isEqualTo(ZcGePoint2d(10, 10)));
}

// Two equal last vertices give no direction to continue: the circle's
// centre is the last vertex itself (the zero direction stays zero).
TEST_F(LeaderTest, RepeatedLastVertexCentresTheCircleOnIt) {
  KxDbLeader leader;
  SetPath(leader, {ZcGePoint2d(0, 0), ZcGePoint2d(10, 10), ZcGePoint2d(10, 10)});
  KxGiWorldDraw draw;
  ASSERT_TRUE(leader.worldDraw(&draw));
  ZcDbVoidPtrArray drawn;
  draw.entityArray(drawn);
  for (void* p : drawn) delete static_cast<ZcDbEntity*>(p);
  // With the first two vertices alone the centre would be at 12.121 in x and y; here no offset is
  // added.
  EXPECT_TRUE(SnappedCentre(leader).isEqualTo(ZcGePoint3d(10, 10, 0)));
}

TEST_F(LeaderTest, NearToCircleIgnoresTheRotation) {
  for (double rotation : {0.0, std::numbers::pi / 3, -2.0}) {
    KxDbLeader leader;
    // The last segment goes from (0, 0) to (3, 4), length 5, so its direction is (0.6, 0.8) and
    // the centre is (3 + 1.8, 4 + 2.4) = (4.8, 6.4). The first segment points elsewhere and must
    // have no influence.
    SetPath(leader, {ZcGePoint2d(-5, 1), ZcGePoint2d(0, 0), ZcGePoint2d(3, 4)});
    leader.setRotate(rotation);
    leader.setType(KxDbLeader::kCircleTwoTxt);
    leader.setWidthLine(0.25);
    Captured c;
    Capture(leader, c);
    const auto polylines = c.of<ZcDbPolyline>();
    ASSERT_GE(polylines.size(), 2u);
    // 1.5 text heights beyond (3,4) along the last segment (0.6, 0.8).
    EXPECT_TRUE(Vertex(polylines[0], 0).isEqualTo(ZcGePoint2d(4.8, 6.4 - 3))) << rotation;
    // With two texts the line width is the circle's polyline width; with one text it becomes the
    // thickness, as the default circle test shows.
    EXPECT_EQ(ConstantWidth(polylines[0]), 0.25);
    // The diameter keeps the rotated callout direction.
    const ZcDbPolyline* diameter = polylines[1];
    const ZcGePoint2d a = Vertex(diameter, 0), b = Vertex(diameter, 1);
    EXPECT_NEAR(a.distanceTo(b), 6.0, 1e-9);
    // The diameter runs from b to a along the callout direction. atan2 answers within -pi to pi,
    // and remainder folds the rotation into the same range before they are compared.
    EXPECT_NEAR(std::atan2(a.y - b.y, a.x - b.x), std::remainder(rotation, 2 * std::numbers::pi), 1e-9);
    EXPECT_TRUE(ZcGePoint2d((a.x + b.x) / 2, (a.y + b.y) / 2).isEqualTo(ZcGePoint2d(4.8, 6.4)));
    EXPECT_EQ(ConstantWidth(diameter), 0.25);
    // The layout with two texts draws MTexts, and draws both although no string was set here.
    EXPECT_EQ(c.of<ZcDbMText>().size(), 2u);
    EXPECT_TRUE(c.of<ZcDbText>().empty());
  }
  // Off: the circle lies along the callout direction instead.
  KxDbLeader off;
  SetPath(off, {ZcGePoint2d(0, 0), ZcGePoint2d(3, 4)});
  off.setNearToCircle(0);
  Captured c;
  Capture(off, c);
  // With rotation 0 the callout direction is +X, so the centre is (3 + 3, 4) = (6, 4) and the
  // circle's lowest vertex is 3 below it.
  EXPECT_TRUE(Vertex(c.of<ZcDbPolyline>()[0], 0).isEqualTo(ZcGePoint2d(6, 1)));
}

TEST_F(LeaderTest, ShelfWithTwoTexts) {
  KxDbLeader leader;
  SetPath(leader, {ZcGePoint2d(0, 0), ZcGePoint2d(10, 10)});
  leader.setType(KxDbLeader::kLineTwoTxt);
  leader.setUpString(CString(L"верх"));
  leader.setDownString(CString(L"низ"));
  leader.setColorUpStr(Aci(1));
  leader.setColorDownStr(Aci(2));
  leader.setWidthLine(0.4);
  Captured c;
  Capture(leader, c);
  const auto polylines = c.of<ZcDbPolyline>();
  ASSERT_EQ(polylines.size(), 2u);
  const ZcDbPolyline* shelf = polylines[0];
  // The far end of the shelf is vertex 0, and vertex 1 is the end that touches the leader line.
  EXPECT_TRUE(Vertex(shelf, 0).isEqualTo(ZcGePoint2d(16, 10)));  // 6 along X from the last vertex
  EXPECT_TRUE(Vertex(shelf, 1).isEqualTo(ZcGePoint2d(10, 10)));
  EXPECT_EQ(ConstantWidth(shelf), 0.4);
  EXPECT_EQ(ConstantWidth(polylines[1]), 0.4);

  const auto mtexts = c.of<ZcDbMText>();
  ASSERT_EQ(mtexts.size(), 2u);
  EXPECT_EQ(std::wstring(mtexts[0]->contentsConst()), L"верх");
  // Each text is anchored at the edge facing the shelf, bottom centre above it and top centre
  // below, so more lines grow away from the shelf and not across it.
  EXPECT_EQ(mtexts[0]->attachment(), ZcDbMText::kBottomCenter);
  // 13 is the middle of the shelf from 10 to 16. The gap of 0.4 only happens to equal the line
  // width set above: CalloutFollowsTheUcs sets no width and gets the same gap.
  EXPECT_TRUE(mtexts[0]->location().isEqualTo(ZcGePoint3d(13, 10.4, 0)));
  EXPECT_EQ(mtexts[0]->colorIndex(), 1);
  EXPECT_EQ(std::wstring(mtexts[1]->contentsConst()), L"низ");
  EXPECT_EQ(mtexts[1]->attachment(), ZcDbMText::kTopCenter);
  EXPECT_TRUE(mtexts[1]->location().isEqualTo(ZcGePoint3d(13, 9.6, 0)));
  EXPECT_EQ(mtexts[1]->colorIndex(), 2);
  for (const ZcDbMText* m : mtexts) {
    EXPECT_EQ(m->textHeight(), 2.0);
    EXPECT_NEAR(m->lineSpacingFactor(), 0.9, 1e-12);
  }

  // Rotated by 30 degrees: the shelf turns, the texts stay 0.4 off its middle
  // across it, and the MTexts take the rotation.
  leader.setRotate(std::numbers::pi / 6);
  Captured r;
  Capture(leader, r);
  // In numbers d is (0.866, 0.5), which puts the middle at (12.598, 11.5) and the far end at
  // (15.196, 13). perpVector turns d by 90 degrees to the left, the upper side, so the upper text
  // sits at (12.398, 11.846).
  const ZcGeVector2d d(std::cos(std::numbers::pi / 6), std::sin(std::numbers::pi / 6));
  const ZcGePoint2d middle = ZcGePoint2d(10, 10) + d * 3.0;
  EXPECT_TRUE(Vertex(r.of<ZcDbPolyline>()[0], 0).isEqualTo(middle + d * 3.0));
  const auto turned = r.of<ZcDbMText>();
  ASSERT_EQ(turned.size(), 2u);
  const ZcGePoint3d up = turned[0]->location();
  EXPECT_TRUE(ZcGePoint2d(up.x, up.y).isEqualTo(middle + d.perpVector() * 0.4));
  EXPECT_NEAR(turned[0]->rotation(), std::numbers::pi / 6, 1e-12);
}

TEST_F(LeaderTest, ShelfWithOneTextAndTheAutomaticSide) {
  KxDbLeader leader;
  // The last segment runs towards -X, yet the shelf goes to +X at first, because the automatic
  // side needs flip on and near to circle off.
  SetPath(leader, {ZcGePoint2d(20, 5), ZcGePoint2d(10, 0)});
  leader.setType(KxDbLeader::kLineOneTxt);
  leader.setUpString(CString(L"K-12"));
  // A layout with one text uses the upper string only; the lower one is kept in the leader but not
  // drawn.
  leader.setDownString(CString(L"never drawn"));
  Captured c;
  Capture(leader, c);
  ASSERT_EQ(c.of<ZcDbText>().size(), 1u);
  EXPECT_TRUE(c.of<ZcDbMText>().empty());
  const ZcDbText* text = c.of<ZcDbText>()[0];
  EXPECT_EQ(std::wstring(text->textStringConst()), L"K-12");
  EXPECT_NEAR(BoxCentre(text).x, 13.0, 1e-9);  // centred on the shelf's middle
  EXPECT_NEAR(text->position().y, 0.68, 1e-9);  // its baseline 0.68 above the shelf
  EXPECT_TRUE(Vertex(c.of<ZcDbPolyline>()[0], 0).isEqualTo(ZcGePoint2d(16, 0)));

  // Flip on, near to circle off, last segment running to -X: the shelf goes
  // to the negative side; the text stays readable and centred.
  leader.setFlip(1);
  leader.setNearToCircle(0);
  Captured f;
  Capture(leader, f);
  const ZcDbPolyline* shelf = f.of<ZcDbPolyline>()[0];
  // The same shelf length of 6, now counted down from the last vertex: 10 - 6 = 4, with its middle
  // at 7.
  EXPECT_TRUE(Vertex(shelf, 0).isEqualTo(ZcGePoint2d(4, 0)));
  EXPECT_TRUE(Vertex(shelf, 1).isEqualTo(ZcGePoint2d(10, 0)));
  const ZcDbText* flipped = f.of<ZcDbText>()[0];
  EXPECT_NEAR(BoxCentre(flipped).x, 7.0, 1e-9);
  EXPECT_NEAR(flipped->position().y, 0.68, 1e-9);
  // The side changes but the direction of the text does not: a rotation of pi would put it upside
  // down.
  EXPECT_NEAR(flipped->rotation(), 0.0, 1e-12);
  // Near to circle on switches the automatic side off.
  leader.setNearToCircle(1);
  Captured n;
  Capture(leader, n);
  EXPECT_TRUE(Vertex(n.of<ZcDbPolyline>()[0], 0).isEqualTo(ZcGePoint2d(16, 0)));
}

TEST_F(LeaderTest, CalloutFollowsTheUcs) {
  // A UCS turned by 90 degrees: its X axis is the world Y axis.
  ZcGeMatrix3d ucs = ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis, ZcGePoint3d(1, 2, 0));
  ASSERT_EQ(zcedSetCurrentUCS(ucs), Zcad::eOk);
  KxDbLeader leader;
  SetPath(leader, {ZcGePoint2d(0, 0), ZcGePoint2d(10, 10)});
  leader.setType(KxDbLeader::kLineTwoTxt);
  Captured c;
  Capture(leader, c);
  const ZcDbPolyline* shelf = c.of<ZcDbPolyline>()[0];
  EXPECT_TRUE(Vertex(shelf, 0).isEqualTo(ZcGePoint2d(10, 16)));
  EXPECT_TRUE(Vertex(shelf, 1).isEqualTo(ZcGePoint2d(10, 10)));
  // The upper text 0.4 to the UCS's +Y side (world -X) of the middle.
  const auto mtexts = c.of<ZcDbMText>();
  ASSERT_EQ(mtexts.size(), 2u);
  EXPECT_TRUE(mtexts[0]->location().isEqualTo(ZcGePoint3d(9.6, 13, 0)));

  leader.setType(KxDbLeader::kLineOneTxt);
  leader.setUpString(CString(L"A"));
  Captured one;
  Capture(leader, one);
  ASSERT_EQ(one.of<ZcDbText>().size(), 1u);
  // The rotation of the leader itself is 0, so this angle comes from the UCS alone.
  EXPECT_NEAR(one.of<ZcDbText>()[0]->rotation(), std::numbers::pi / 2, 1e-12);  // the UCS angle
}

TEST_F(LeaderTest, EndMarks) {
  KxDbLeader leader;
  SetPath(leader, {ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), ZcGePoint2d(10, 10)});
  // A value outside the four layouts draws no circle or shelf, which leaves just the end mark and
  // the line to count.
  leader.setType(static_cast<KxDbLeader::Type>(7));  // no callout
  leader.setTypeArrow(KxDbLeader::kIsArrow);
  Captured c;
  Capture(leader, c);
  const auto polylines = c.of<ZcDbPolyline>();
  ASSERT_EQ(polylines.size(), 2u);
  const ZcDbPolyline* head = polylines[0];
  ASSERT_EQ(head->numVerts(), 2u);
  // The arrow head is one polyline segment whose width grows from 0 at the tip to 0.2 at its base.
  // The tip is the leader's first vertex and the base lies 0.5 along the first segment.
  EXPECT_TRUE(Vertex(head, 0).isEqualTo(ZcGePoint2d(0, 0)));
  EXPECT_TRUE(Vertex(head, 1).isEqualTo(ZcGePoint2d(0.5, 0)));
  double s = -1, e = -1;
  head->getWidthsAt(0, s, e);
  EXPECT_EQ(s, 0.0);
  EXPECT_NEAR(e, 0.2, 1e-12);  // twice the 0.1 used for a zero width
  const ZcDbPolyline* line = polylines[1];
  ASSERT_EQ(line->numVerts(), 3u);
  // The drawn line starts at the base of the head, so it does not run through the narrow tip.
  EXPECT_TRUE(Vertex(line, 0).isEqualTo(ZcGePoint2d(0.5, 0)));
  EXPECT_TRUE(Vertex(line, 2).isEqualTo(ZcGePoint2d(10, 10)));
  // The shortening is done for the drawing only and must not be written back, or each redraw would
  // eat another 0.5 of the path.
  EXPECT_EQ(LeaderPolyline(leader)->numVerts(), 3u);  // the leader itself unchanged

  leader.setTypeArrow(KxDbLeader::kIsCircle);
  leader.setWidthLine(0.3);
  leader.setElevation(4.0);
  Captured d;
  Capture(leader, d);
  const auto withDot = d.of<ZcDbPolyline>();
  ASSERT_EQ(withDot.size(), 2u);
  const ZcDbPolyline* dot = withDot[0];
  ASSERT_EQ(dot->numVerts(), 3u);
  // The dot goes from its top through the bottom and back to the top, two half circles around the
  // first vertex. The third vertex repeats the first one.
  EXPECT_TRUE(Vertex(dot, 0).isEqualTo(ZcGePoint2d(0, 0.15)));
  EXPECT_TRUE(Vertex(dot, 1).isEqualTo(ZcGePoint2d(0, -0.15)));
  EXPECT_TRUE(Vertex(dot, 2).isEqualTo(ZcGePoint2d(0, 0.15)));
  for (unsigned int i = 0; i < 3; ++i) {
    double b = 0;
    dot->getBulgeAt(i, b);
    dot->getWidthsAt(i, s, e);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(s, 0.3);
    EXPECT_EQ(e, 0.3);
  }
  // Radius of the centre line 0.15 plus half the width 0.15: a disc of 0.3.
  EXPECT_EQ(dot->elevation(), 4.0);
  EXPECT_EQ(withDot[1]->elevation(), 4.0);
  EXPECT_EQ(ConstantWidth(withDot[1]), 0.3);
  EXPECT_EQ(withDot[1]->numVerts(), 3u);
}

TEST_F(LeaderTest, TextStyleFallsBackToStandard) {
  // A shape-file style is no text style for the callout.
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(db->getTextStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* shapes = new ZcDbTextStyleTableRecord();
  shapes->setName(L"Shapes");
  shapes->setIsShapeFile(true);
  ASSERT_EQ(table->add(shapes), Zcad::eOk);
  shapes->close();
  auto* slanted = new ZcDbTextStyleTableRecord();
  slanted->setName(L"Slanted");
  slanted->setObliquingAngle(0.25);
  ZcDbObjectId slantedId;
  // The id is kept to check later that the drawn text refers to this very record.
  ASSERT_EQ(table->add(slantedId, slanted), Zcad::eOk);
  slanted->close();
  // Closed before the leaders are drawn, because they look their style up by name in this table
  // while drawing.
  table->close();

  for (const wchar_t* name : {L"Missing", L"Shapes", L"Slanted"}) {
    KxDbLeader leader;
    SetPath(leader, {ZcGePoint2d(0, 0), ZcGePoint2d(5, 0)});
    leader.setUpString(CString(L"A"));
    leader.setTxtStyleName(CString(name));
    KxGiWorldDraw draw;
    ASSERT_TRUE(leader.worldDraw(&draw));
    ZcDbVoidPtrArray drawn;
    draw.entityArray(drawn);
    const bool kept = std::wstring(name) == L"Slanted";
    // Drawing changes the leader: the fallback name is stored in the field and not just used once.
    // A usable style keeps its name.
    EXPECT_EQ(leader.txtStyleName(), CString(kept ? name : L"Standard")) << name;
    int texts = 0;
    for (void* p : drawn) {
      if (auto* t = ZcDbText::cast(static_cast<ZcDbEntity*>(p))) {
        ++texts;
        // The slant comes from the style record, so 0.25 shows that the style was applied to the
        // text and not merely linked.
        EXPECT_EQ(t->oblique(), kept ? 0.25 : 0.0) << name;
        if (kept) {
          EXPECT_EQ(t->textStyle(), slantedId);
        }
      }
      delete static_cast<ZcDbEntity*>(p);
    }
    EXPECT_EQ(texts, 1);
  }
}

// --- edits ---

TEST_F(LeaderTest, HostEditsGoToTheLeaderPolyline) {
  KxDbLeader leader;
  SetPath(leader, {ZcGePoint2d(0, 0), ZcGePoint2d(10, 0)});
  leader.setElevation(7.0);
  leader.setRotate(0.5);
  leader.setTxtHeight(3.0);
  ZcGePoint3dArray grips;
  ZcDbIntArray modes, ids;
  ASSERT_EQ(leader.getGripPoints(grips, modes, ids), Zcad::eOk);
  ZcGePoint3dArray own;
  LeaderPolyline(leader)->getGripPoints(own, modes, ids);
  ASSERT_EQ(grips.length(), own.length());
  ASSERT_GE(grips.length(), 2);
  for (int i = 0; i < grips.length(); ++i) {
    // The leader polyline holds no elevation of its own: its grips have z 0, and the leader lifts
    // them to its elevation field.
    EXPECT_EQ(grips[i].z, 7.0);
    EXPECT_EQ(grips[i].x, own[i].x);
  }
  ZcDbIntArray last;  // the grip on the last vertex
  // The grip is found by its position because the polyline may offer more grips than vertices;
  // exactly one has to match.
  for (int i = 0; i < own.length(); ++i)
    if (own[i].isEqualTo(ZcGePoint3d(10, 0, 0))) last.append(i);
  ASSERT_EQ(last.length(), 1);
  ASSERT_EQ(leader.moveGripPointsAt(last, ZcGeVector3d(0, 5, 0)), Zcad::eOk);
  ZcGePoint2d moved;
  LeaderPolyline(leader)->getPointAt(1, moved);
  EXPECT_TRUE(moved.isEqualTo(ZcGePoint2d(10, 5)));

  ASSERT_EQ(leader.transformBy(ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis)), Zcad::eOk);
  LeaderPolyline(leader)->getPointAt(1, moved);
  // A quarter turn about the origin takes (x, y) to (-y, x), so (10, 5) becomes (-5, 10).
  EXPECT_TRUE(moved.isEqualTo(ZcGePoint2d(-5, 10)));
  // transformBy moves the vertices only. The callout angle, the elevation and the text height stay
  // as set, although the whole leader was rotated.
  EXPECT_EQ(leader.rotate(), 0.5);
  EXPECT_EQ(leader.elevation(), 7.0);
  EXPECT_EQ(leader.txtHeight(), 3.0);
}

TEST_F(LeaderTest, ListingPrintsTheFields) {
  KxDbLeader leader;
  leader.setType(KxDbLeader::kLineTwoTxt);
  leader.setTypeArrow(KxDbLeader::kIsArrow);
  leader.setUpString(CString(L"U1"));
  leader.setDownString(CString(L"D1"));
  leader.setColorUpStr(Aci(1));
  leader.setRotate(1.234);
  leader.setWidthLine(0.5);
  std::wstring text;
  // The sink writes into the local text, so the previous one has to be put back before this test
  // ends. Otherwise later output would go to a string that no longer exists.
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { text += t; });
  leader.list();
  kxp::SetCommandLineSink(previous);
  const wchar_t* lines[] = {L"\n                  Тип выноски:         kLineTwoTxt",
                            L"\n                  Тип маркера:         kIsArrow",
                            L"\n                  Верхний текст:       U1",
                            L"\n                  Нижний текст:        D1",
                            L"\n                  Угол поворота:       1.23",
                            L"\n                  Высота текста:       2.00",
                            L"\n                  Стиль текста:        Standard",
                            L"\n                  Ширина линии:        0.50"};
  std::size_t last = 0;
  for (const wchar_t* line : lines) {
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::wstring::npos) << std::string(line, line + std::wcslen(line));
    // The positions must rise, which fixes the order of the lines. As last starts at 0, something
    // has to be printed ahead of the first one as well.
    EXPECT_GT(at, last);
    last = at;
  }
  EXPECT_NE(text.find(L"\n                  Цвет:                red"), std::wstring::npos);
}

// --- filing ---

void FillAll(KxDbLeader& leader) {
  // Without this style the name Narrow would turn into Standard at the first drawing. Some tests
  // call FillAll twice in the same drawing, so storing a style that is already there has to
  // succeed too.
  ZcGiTextStyle narrow;  // a style the working drawing holds
  narrow.setXScale(0.8);
  EXPECT_EQ(toZcDbTextStyle(narrow, L"Narrow"), Zcad::eOk);
  SetPath(leader, {ZcGePoint2d(1, 2), ZcGePoint2d(3, 5), ZcGePoint2d(8, 5)});
  // From here on the values differ from the defaults, so a field that gets lost in filing shows up
  // in the fingerprint.
  leader.setType(KxDbLeader::kCircleTwoTxt);
  leader.setTypeArrow(KxDbLeader::kIsCircle);
  leader.setFlip(1);
  leader.setNearToCircle(0);
  leader.setWidthLine(0.35);
  leader.setTxtHeight(2.5);
  leader.setRotate(0.75);
  leader.setElevation(-3.0);
  leader.setUpString(CString(L"Уп"));
  leader.setDownString(CString(L"Down"));
  leader.setTxtStyleName(CString(L"Narrow"));
  leader.setColorUpStr(Aci(4));
  leader.setColorDownStr(Aci(6));
  leader.addTag(CString(L"Pk"), CString(L"12+50"));
  leader.addTag(CString(L"Side"), CString(L"L"));
}

// Every field as text.
std::wstring Fingerprint(const KxDbLeader& l) {
  // Nine significant digits hide rounding in the last places. The circle centre of the last
  // drawing is not part of the text, so tests that care about it compare SnappedCentre as well.
  wchar_t buf[512];
  std::swprintf(buf, 512, L"%d %d %d %d %.9g %.9g %.9g %.9g %ls %ls %ls %u %u %u", static_cast<int>(l.type()),
                static_cast<int>(l.typeArrow()), l.isFlip(), l.isNearToCircle(), l.widthLine(), l.txtHeight(),
                l.rotate(), l.elevation(), l.upString().GetString(), l.downString().GetString(),
                l.txtStyleName().GetString(), l.colorUpStr().color(), l.colorDownStr().color(),
                LeaderPolyline(l)->numVerts());
  std::wstring out = buf;
  const std::unique_ptr<ZcDbPolyline> pl = LeaderPolyline(l);
  for (unsigned int i = 0; i < pl->numVerts(); ++i) {
    const ZcGePoint2d p = Vertex(pl.get(), i);
    std::swprintf(buf, 512, L" (%.9g,%.9g)", p.x, p.y);
    out += buf;
  }
  CString name, value;
  // tagAt answers something other than 1 past the last tag, which ends the loop; the order of the
  // tags counts in the comparison.
  for (int i = 0; l.tagAt(i, name, value) == 1; ++i)
    out += std::wstring(L" ") + name.GetString() + L"=" + value.GetString();
  return out;
}

TEST_F(LeaderTest, DwgRecordLayoutAndRoundTrip) {
  KxDbLeader leader;
  FillAll(leader);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(leader);
  // The expected record is written by hand, field by field, and so fixes the file format. Changing
  // the order or a type here means that existing drawings can no longer be read without a new
  // version number.
  kxp::MemoryDwgFiler expected;
  leader.ZcDbEntity::dwgOutFields(&expected);
  expected.writeUInt16(2);
  LeaderPolyline(leader)->dwgOutFields(&expected);
  // The record has two flags: this first one is near to circle, 0 in FillAll, and the one after
  // the strings is flip, 1.
  expected.writeBoolean(0);
  expected.writeInt32(2);
  expected.writeDouble(0.35);
  expected.writeDouble(2.5);
  expected.writeInt32(0);
  expected.writeDouble(0.75);
  expected.writeString(L"Уп");
  expected.writeString(L"Down");
  expected.writeBoolean(1);
  expected.writeString(L"Narrow");
  expected.writeDouble(-3.0);
  // In version 2 a colour files itself in full; version 1 held a plain index, see
  // OlderAndNewerDwgVersions.
  Aci(4).dwgOut(&expected);
  Aci(6).dwgOut(&expected);
  // The number of tags, then name and value for each. Nothing follows, so the tags end the record.
  expected.writeInt32(2);
  for (const wchar_t* s : {L"Pk", L"12+50", L"Side", L"L"}) expected.writeString(s);
  EXPECT_EQ(bytes, expected.buffer());

  // Reading replaces the tags with exactly the filed ones.
  KxDbLeader back;
  back.addTag(CString(L"Old"), CString(L"x"));
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(Fingerprint(back), Fingerprint(leader));
  EXPECT_EQ(back.numTags(), 2);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // clone keeps everything, the circle centre of the last drawing too.
  KxGiWorldDraw draw;
  // The centre is set by drawing, so the leader is drawn before it is cloned. The leader's part of
  // the record has no field for it, which means clone has to carry it over in addition to the
  // filed data.
  leader.worldDraw(&draw);
  ZcDbVoidPtrArray drawn;
  draw.entityArray(drawn);
  for (void* p : drawn) delete static_cast<ZcDbEntity*>(p);
  ZcRxObject* copy = leader.clone();
  ASSERT_NE(KxDbLeader::cast(copy), nullptr);
  EXPECT_EQ(Fingerprint(*KxDbLeader::cast(copy)), Fingerprint(leader));
  EXPECT_TRUE(SnappedCentre(*KxDbLeader::cast(copy)).isEqualTo(SnappedCentre(leader)));
  // Makes sure the comparison above was not between two centres that were never set.
  EXPECT_FALSE(SnappedCentre(leader).isEqualTo(ZcGePoint3d(0, 0, 0)));
  delete copy;
}

TEST_F(LeaderTest, OlderAndNewerDwgVersions) {
  KxDbLeader source;
  FillAll(source);
  // Version 1: the colours as Int32 colour indexes.
  kxp::MemoryDwgFiler v1;
  source.ZcDbEntity::dwgOutFields(&v1);
  v1.writeUInt16(1);
  LeaderPolyline(source)->dwgOutFields(&v1);
  v1.writeBoolean(1);
  v1.writeInt32(1);
  v1.writeDouble(0.1);
  v1.writeDouble(3.0);
  v1.writeInt32(3);
  v1.writeDouble(0.2);
  v1.writeString(L"up");
  v1.writeString(L"dn");
  v1.writeBoolean(0);
  v1.writeString(L"Standard");
  v1.writeDouble(1.0);
  v1.writeInt32(30);
  // Colour index 256 stands for ByLayer and has to come back as that and not as an ordinary index.
  v1.writeInt32(256);
  v1.writeInt32(1);
  v1.writeString(L"T");
  v1.writeString(L"V");
  KxDbLeader old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(old.type(), KxDbLeader::kLineOneTxt);
  EXPECT_EQ(old.typeArrow(), KxDbLeader::kIsArrow);
  EXPECT_EQ(old.colorUpStr().colorIndex(), 30);
  EXPECT_TRUE(old.colorDownStr().isByLayer());
  EXPECT_EQ(old.upString(), CString(L"up"));
  EXPECT_EQ(old.numTags(), 1);
  EXPECT_EQ(LeaderPolyline(old)->numVerts(), 3u);

  // Newer: 301, nothing changed; version 0: nothing more read.
  std::vector<std::uint8_t> newer = kxp::testing::filedBytes(source);
  kxp::MemoryDwgFiler head;
  KxDbLeader().ZcDbEntity::dwgOutFields(&head);
  // The base entity's fields come first, and a fresh leader files as many bytes for them as the
  // source does, so their length is the offset of the version. Its low byte comes first, so
  // writing 3 turns version 2 into 3.
  newer[head.buffer().size()] = 3;
  KxDbLeader keep;
  FillAll(keep);
  const std::wstring before = Fingerprint(keep);
  // The version is judged before any leader field is set, so a refused record leaves the reader as
  // it was.
  EXPECT_EQ(kxp::testing::readBytesInto(keep, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(Fingerprint(keep), before);
  newer[head.buffer().size()] = 0;
  EXPECT_EQ(kxp::testing::readBytesInto(keep, newer), Zcad::eOk);
  EXPECT_EQ(Fingerprint(keep), before);
}

TEST_F(LeaderTest, CorruptedDwgRecordsFailCleanly) {
  KxDbLeader leader;
  FillAll(leader);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(leader);
  // A cut record fails with a status; what was read before the cut stays.
  for (std::size_t len = 0; len < good.size(); ++len) {
    KxDbLeader reader;
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, len), Zcad::eOk) << len;
  }
  {
    KxDbLeader reader;
    // The missing byte belongs to the last tag's value. The strings were read long before it, and
    // a tag is added only once both its name and its value have been read.
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, good.size() - 1), Zcad::eOk);
    EXPECT_EQ(reader.upString(), leader.upString());
    EXPECT_EQ(reader.numTags(), 1);  // the second tag was cut
  }
  // A tag count that the data does not hold: negative, and huge.
  kxp::MemoryDwgFiler probe;
  leader.ZcDbEntity::dwgOutFields(&probe);
  std::vector<std::uint8_t> bad = good;
  // Walks back from the end of the record: minus the filed length of the four tag strings, then
  // minus the 4 bytes of the count. The check that the byte there is 2 guards against a changed
  // layout.
  std::size_t countAt = good.size();
  for (const wchar_t* s : {L"Pk", L"12+50", L"Side", L"L"}) {
    kxp::MemoryDwgFiler one;
    one.writeString(s);
    countAt -= one.buffer().size();
  }
  countAt -= 4;
  ASSERT_EQ(good[countAt], 2);
  // A negative count reads no tag; a huge one reads the tags that are there
  // and ends with the stream.
  for (std::uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
    std::vector<std::uint8_t> forged = good;
    // Writes the count with the lowest byte first, the order the filer uses.
    for (int b = 0; b < 4; ++b) forged[countAt + b] = static_cast<std::uint8_t>(count >> (8 * b));
    KxDbLeader reader;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(reader, forged);
    if (count == 0x7FFFFFFFu) {
      EXPECT_NE(es, Zcad::eOk);
      EXPECT_EQ(reader.numTags(), 2);
    } else {
      EXPECT_EQ(reader.numTags(), 0);
    }
  }
  // A fixed seed makes each run damage the same bytes, so a failing round can be repeated.
  std::uint32_t seed = 4242;
  int read = 0, refused = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> mutated = good;
    // One to four bytes are changed, depending on the round.
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      // The mask is between 1 and 255 and never 0, so each step really changes its byte; a top
      // byte of 255, for example, gives 255 % 255 + 1 = 1.
      mutated[seed % mutated.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbLeader reader;
    if (kxp::testing::readBytesInto(reader, mutated) == Zcad::eOk) {
      ++read;
      // A damaged record may still read well, with odd values in its fields. Such a leader has to
      // survive being drawn; the status of explode does not matter here.
      ZcDbVoidPtrArray parts;  // whatever was read draws
      reader.explode(parts);
      for (void* p : parts) delete static_cast<ZcDbEntity*>(p);
    } else {
      ++refused;
    }
  }
  // Both outcomes have to occur, otherwise the rounds would exercise only one of the two branches.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(LeaderTest, DxfHoldsOnlyTheMarkerAndVersion) {
  KxDbLeader leader;
  FillAll(leader);
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(leader.dxfOutFields(&out), Zcad::eOk);
  const std::vector<kxp::DxfItem> items = out.items();
  ASSERT_GE(items.size(), 2u);
  // The leader's own part is the last two groups: the subclass marker, then the version. Whatever
  // the base entity writes stands before them.
  EXPECT_EQ(items[items.size() - 2].code, 100);
  EXPECT_EQ(items[items.size() - 2].s, L"KxDbLeader");
  EXPECT_EQ(items.back().code, 70);
  EXPECT_EQ(items.back().i, 2);

  // Takes the groups by value, so each case can damage its own list while items stays intact.
  auto readBack = [](std::vector<kxp::DxfItem> groups, KxDbLeader& reader, std::wstring& message) {
    kxp::ResbufDxfFiler in;
    in.setItems(std::move(groups));
    const Zcad::ErrorStatus es = reader.dxfInFields(&in);
    message = in.errorMessage();
    return es;
  };
  std::wstring message;
  KxDbLeader back;
  ASSERT_EQ(readBack(items, back, message), Zcad::eOk);
  // The source was filled by FillAll, yet the reader equals a new leader, since these groups carry
  // no leader field.
  EXPECT_EQ(Fingerprint(back), Fingerprint(KxDbLeader()));  // only the base entity's data
  std::vector<kxp::DxfItem> newer = items;
  newer.back().i = 3;
  EXPECT_EQ(readBack(newer, back, message), Zcad::eMakeMeProxy);
  // Version group missing altogether; the case with code 71 below has a group in its place but the
  // wrong one. Both end with the same status.
  std::vector<kxp::DxfItem> noVersion(items.begin(), items.end() - 1);
  EXPECT_EQ(readBack(noVersion, back, message), Zcad::eInvalidDxfCode);
  EXPECT_EQ(message, L"nError: expected object version group code 70");
  std::vector<kxp::DxfItem> other = items;
  other.back().code = 71;
  EXPECT_EQ(readBack(other, back, message), Zcad::eInvalidDxfCode);
}

TEST_F(LeaderTest, DrawingFilesKeepTheLeaders) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db->getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite), Zcad::eOk);
  bt->close();
  auto* leader = new KxDbLeader();
  FillAll(*leader);
  ASSERT_EQ(ms->appendZcDbEntity(leader), Zcad::eOk);
  // After the append the drawing owns the leader, so it is closed and not deleted.
  leader->close();
  ms->close();

  // Returns the leaders of a drawing's model space as text, so that the lists can be compared
  // after their objects are closed and across databases.
  auto leadersOf = [](ZcDbDatabase& from) {
    std::vector<std::wstring> out;
    ZcDbBlockTable* table = nullptr;
    EXPECT_EQ(from.getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead), Zcad::eOk);
    table->close();
    const ZcDbObjectIdArray ids = space->entityIds();
    space->close();
    for (int i = 0; i < ids.length(); ++i) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
      // The fingerprint has to be taken while the entity is still open.
      if (auto* l = KxDbLeader::cast(e)) out.push_back(Fingerprint(*l));
      e->close();
    }
    return out;
  };
  const std::vector<std::wstring> before = leadersOf(*db);
  ASSERT_EQ(before.size(), 1u);
  // The process id in the name keeps test runs going on at the same time from sharing one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kxleader-" + std::to_string(getpid()) + ".dwg");
  ASSERT_EQ(db->saveAs(path.wstring().c_str()), Zcad::eOk);
  // Built without the default drawing, because readDwgFile fills the database from the file.
  ZcDbDatabase fromDwg(false, true);
  ASSERT_EQ(fromDwg.readDwgFile(path.wstring().c_str()), Zcad::eOk);
  // Nothing below may need the file by its path any more.
  std::filesystem::remove(path);
  EXPECT_EQ(leadersOf(fromDwg), before);

  std::string dxf;
  ASSERT_EQ(kxp::WriteDxfText(*db, dxf), Zcad::eOk);
  EXPECT_NE(dxf.find("KXDBLEADER"), std::string::npos);
  ZcDbDatabase fromDxf(false, true);
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, dxf), Zcad::eOk);
  // On its own dxfOutFields gives no leader field, yet a whole drawing written as DXF text has to
  // bring all of them back. WriteDxfText and ReadDxfText therefore carry the leader's data by
  // another way than those two groups.
  EXPECT_EQ(leadersOf(fromDxf), before);
}

}  // namespace
