// A profile turned into temporary sub-entities for one view: the list
// against the plain pieces, the piece at a station and nearest a point, the
// host intersection protocol against the crossings found in
// station-elevation space, a PVI's snaps and crossings, and that nothing
// built on the way is left allocated.
#include "KxDbProfile.h"
#include "KxDbProfileViewPrivate.h"
#include "KxDbProfileEntity.h"
#include "KxDbProfileViewStyle.h"
#include "KxRsProfilePVI.h"
#include "SubEntityTesting.h"

#include <dbent/Line.h>
#include <dbent/Xline.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// Net count of live allocations of the whole program: a call that leaves
// nothing behind leaves it where it was. Under the address sanitizer its own
// allocator must stay in place (and its leak checker does this job), so the
// count is not kept there.
#if defined(__SANITIZE_ADDRESS__)
#define KX_PAE_COUNTS_ALLOCATIONS 0
#else
#define KX_PAE_COUNTS_ALLOCATIONS 1
#endif
namespace {
std::atomic<long> gPaeLive{0};
}
#if KX_PAE_COUNTS_ALLOCATIONS
void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  ++gPaeLive;
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  --gPaeLive;
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#endif

namespace {

class ProfilePiecesTest : public SubEntityTest {
protected:
  // Stations 150 to 950 inside the view: (150, 100) - (350, 104) circular -
  // (550, 100) parabolic - (750, 106) asymmetric - (950, 101).
  void SetUp() override {
    SubEntityTest::SetUp();
    auto* p = new KxDbProfile();
    p->pviAppend(150.0, 100.0);
    p->pviAppend(350.0, 104.0);
    p->pviAppend(550.0, 100.0);
    p->pviAppend(750.0, 106.0);
    p->pviAppend(950.0, 101.0);
    ASSERT_EQ(p->pviAt(1)->setCurve(1, 0, 100.0, 0, 0), 1);
    ASSERT_EQ(p->pviAt(2)->setCurve(2, 0, 80.0, 0, 0), 1);
    ASSERT_EQ(p->pviAt(3)->setCurve(3, 0, 60.0, 100.0, 0), 1);
    p->viewAppend(viewId);
    profileId = appendEntity(p);
    p->close();
  }

  // Appends the entity to model space; it stays open for write.
  ZcDbObjectId appendEntity(ZcDbEntity* entity) { return kxp::testing::AppendToModelSpace(&db, entity, false); }

  KxDbProfile* open() {
    KxDbProfile* p = nullptr;
    EXPECT_EQ(zcdbOpenObject(p, profileId, ZcDb::kForRead), Zcad::eOk);
    return p;
  }

  ZcDbObjectId profileId;
};

void PaeFree(ZcArray<KxDbProfileEntity*>& list) {
  for (KxDbProfileEntity* e : list) delete e;
  list.setLogicalLength(0);
}

// Each sub-entity stands for the plain pieces of the same stations and kind
// (an asymmetric curve for two parabolas) and carries its tags.
void PaeExpectSameAsPlain(const KxDbProfile* p, const ZcDbObjectId& viewId, double from, double to) {
  ZcArray<KxDbProfileEntity*> list;
  ZcArray<void*> pieces;
  ZcArray<int> kinds;
  p->getProfileDbEntities(list, viewId, from, to);
  p->getProfileGeEntities(pieces, kinds, from, to);
  int g = 0;
  for (int i = 0; i < list.length(); ++i) {
    const KxDbProfileEntity* e = list[i];
    const int type = e->profileEntityType();
    ASSERT_LT(g, kinds.length());
    EXPECT_EQ(kinds[g], type == 3 ? 2 : type) << i;
    ZcGePoint2d start, end;
    switch (kinds[g]) {
      case 0:
        start = static_cast<ZcGeLineSeg2d*>(pieces[g])->startPoint();
        end = static_cast<ZcGeLineSeg2d*>(pieces[g])->endPoint();
        break;
      case 1: {
        const auto* arc = static_cast<ZcGeCircArc2d*>(pieces[g]);
        start = arc->startPoint();
        end = arc->endPoint();
        if (start.x > end.x) std::swap(start, end);
        break;
      }
      default: start = static_cast<KxGeParabola*>(pieces[g])->basePoint(); break;
    }
    if (type == 3) ++g;
    ASSERT_LT(g, kinds.length());
    if (kinds[g] == 2) end = static_cast<KxGeParabola*>(pieces[g])->endPoint();
    ++g;
    ExpectNear(e->startStationElevation(), start, 1e-9);
    ExpectNear(e->endStationElevation(), end, 1e-9);
    EXPECT_EQ(e->indexSegment(), i);
    EXPECT_EQ(e->ownerView(), viewId);
    EXPECT_EQ(e->idProfile(), p->objectId());
    // A curve belongs to the PVI it rounds, a grade line to the PVI whose
    // curve it leaves.
    const KxRsProfilePVI* pvi = p->pviAt(e->indexPVI());
    ExpectNear(type == 0 ? pvi->curveEndPoint() : pvi->curveStartPoint(), start, 1e-9);
  }
  EXPECT_EQ(g, kinds.length());
  PaeFree(list);
  // The caller frees the pieces by their kinds.
  for (int i = 0; i < pieces.length(); ++i) {
    if (kinds[i] == 0) delete static_cast<ZcGeLineSeg2d*>(pieces[i]);
    else if (kinds[i] == 1) delete static_cast<ZcGeCircArc2d*>(pieces[i]);
    else delete static_cast<KxGeParabola*>(pieces[i]);
  }
}

TEST_F(ProfilePiecesTest, SubEntitiesAreThePlainPiecesWithTheirTags) {
  KxDbProfile* p = open();
  ZcArray<KxDbProfileEntity*> list;
  p->getProfileDbEntities(list, viewId);
  // grade, circle, grade, parabola, grade, asymmetric, grade.
  ASSERT_EQ(list.length(), 7);
  const int types[] = {0, 1, 0, 2, 0, 3, 0};
  const int pvis[] = {0, 1, 1, 2, 2, 3, 3};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(list[i]->profileEntityType(), types[i]) << i;
    EXPECT_EQ(list[i]->indexPVI(), pvis[i]) << i;
  }
  PaeFree(list);
  const double ranges[][2] = {{150, 950}, {0, 2000}, {420, 560}, {300, 300}, {960, 2000}, {0, 140}};
  for (const auto& r : ranges) PaeExpectSameAsPlain(p, viewId, r[0], r[1]);
  p->close();

  // Touching curves leave no grade line between them.
  KxDbProfile touch;
  for (double s : {0.0, 100.0, 200.0, 300.0}) touch.pviAppend(s, s == 100.0 ? 2.0 : 0.0);
  ASSERT_EQ(touch.pviAt(1)->setCurve(2, 0, 100.0, 0, 0), 1);
  ASSERT_EQ(touch.pviAt(2)->setCurve(2, 0, 100.0, 0, 0), 1);
  touch.getProfileDbEntities(list, ZcDbObjectId::kNull);
  ASSERT_EQ(list.length(), 4);
  EXPECT_EQ(list[1]->profileEntityType(), 2);
  EXPECT_EQ(list[2]->profileEntityType(), 2);
  PaeFree(list);
  KxDbProfile empty;
  empty.getProfileDbEntities(list, viewId);
  EXPECT_EQ(list.length(), 0);
}

TEST_F(ProfilePiecesTest, PieceAtAStationAndNearestAPoint) {
  KxDbProfile* p = open();
  const double startCircle = p->pviAt(1)->curveStartStation();
  const struct {
    double station;
    int type;
    int pvi;
  } cases[] = {{200, 0, 0}, {startCircle, 0, 0}, {350, 1, 1}, {550, 2, 2}, {735, 3, 3}, {900, 0, 3}, {950, 0, 3}};
  for (const auto& c : cases) {
    KxDbProfileEntity* e = nullptr;
    p->getEntityOnStation(c.station, e);
    ASSERT_NE(e, nullptr) << c.station;
    EXPECT_EQ(e->profileEntityType(), c.type) << c.station;
    EXPECT_EQ(e->indexPVI(), c.pvi) << c.station;
    EXPECT_TRUE(e->objectId().isNull());
    delete e;
  }
  KxDbProfileEntity* none = nullptr;
  p->getEntityOnStation(1000.0, none);
  EXPECT_EQ(none, nullptr);

  // Nearest: a point just above the line at the station gives that piece,
  // owned by the view.
  for (const auto& c : cases) {
    if (c.station == startCircle || c.station == 950) continue;
    KxDbProfileEntity* e = nullptr;
    p->getClosestEntityTo(acad(ZcGePoint2d(c.station, p->elevationAt(c.station) + 0.01)), e);
    ASSERT_NE(e, nullptr) << c.station;
    EXPECT_EQ(e->profileEntityType(), c.type) << c.station;
    EXPECT_EQ(e->ownerView(), viewId);
    delete e;
  }
  p->close();

  // Pieces but no view: nothing.
  KxDbProfile unseen;
  unseen.pviAppend(0, 0);
  unseen.pviAppend(10, 1);
  KxDbProfileEntity* e = nullptr;
  unseen.getClosestEntityTo(ZcGePoint3d(5, 0.5, 0), e);
  EXPECT_EQ(e, nullptr);
}

// The fixture view's mapping back into stations and elevations.
ZcGePoint2d PaeStEl(const ZcGePoint3d& p) { return ZcGePoint2d(100 + (p.x - 10) / 2, 50 + (p.y - 20) / 4); }

// The crossings in the drawing, mapped back, are those found between the
// plain pieces, and no other.
void PaeExpectSameCrossings(const ZcGePoint3dArray& drawn, const ZcGePoint2dArray& plain) {
  ASSERT_FALSE(plain.isEmpty());
  for (const ZcGePoint3d& q : drawn) {
    bool found = false;
    for (const ZcGePoint2d& s : plain) found = found || PaeStEl(q).distanceTo(s) < 1e-6;
    EXPECT_TRUE(found) << q.x << " " << q.y;
  }
  for (const ZcGePoint2d& s : plain) {
    bool found = false;
    for (const ZcGePoint3d& q : drawn) found = found || PaeStEl(q).distanceTo(s) < 1e-6;
    EXPECT_TRUE(found) << s.x << " " << s.y;
  }
}

TEST_F(ProfilePiecesTest, HostIntersectionsAgreeWithThePlainCrossings) {
  // A second profile in the same view, a straight grade across the first.
  auto* q = new KxDbProfile();
  q->pviAppend(150.0, 101.0);
  q->pviAppend(950.0, 103.5);
  q->viewAppend(viewId);
  const ZcDbObjectId otherId = appendEntity(q);
  q->close();
  KxDbProfile* p = open();
  KxDbProfile* other = nullptr;
  ASSERT_EQ(zcdbOpenObject(other, otherId, ZcDb::kForRead), Zcad::eOk);
  ZcGePoint2dArray plain;
  ASSERT_EQ(p->intersectWithOtherProfile(other, plain), 1);
  ASSERT_GE(plain.length(), 4);

  // The same grade as a drawn line: the generic path.
  ZcDbLine line(acad(ZcGePoint2d(150.0, 101.0)), acad(ZcGePoint2d(950.0, 103.5)));
  for (const Adesk::GsMarker marker : {0, 1}) {
    ZcGePoint3dArray drawn;
    EXPECT_EQ(p->intersectWith(&line, ZcDb::kOnBothOperands, drawn, marker, 0), Zcad::eOk);
    { SCOPED_TRACE(1); PaeExpectSameCrossings(drawn, plain); }
  }
  {
    // An infinite line has no extents: the whole profile is tried.
    ZcDbXline xline;
    xline.setBasePoint(acad(ZcGePoint2d(150.0, 101.0)));
    xline.setSecondPoint(acad(ZcGePoint2d(950.0, 103.5)));
    ZcGePoint3dArray crossed;
    EXPECT_EQ(p->intersectWith(&xline, ZcDb::kOnBothOperands, crossed, 0, 0), Zcad::eOk);
    SCOPED_TRACE(5);
    PaeExpectSameCrossings(crossed, plain);
  }
  ZcGePoint3dArray drawn;
  EXPECT_EQ(p->intersectWith(other, ZcDb::kOnBothOperands, drawn), Zcad::eOk);
  { SCOPED_TRACE(2); PaeExpectSameCrossings(drawn, plain); }
  // Seen from the other profile.
  drawn.setLogicalLength(0);
  EXPECT_EQ(other->intersectWith(p, ZcDb::kOnBothOperands, drawn), Zcad::eOk);
  { SCOPED_TRACE(3); PaeExpectSameCrossings(drawn, plain); }

  // Each PVI's piece adds its own part: together, the same crossings.
  drawn.setLogicalLength(0);
  for (int i = 0; i < p->pviCount(); ++i)
    EXPECT_EQ(p->pviAt(i)->intersectWith(&line, ZcDb::kOnBothOperands, drawn, 0, 0, viewId), Zcad::eOk);
  { SCOPED_TRACE(4); PaeExpectSameCrossings(drawn, plain); }

  // A marker past the views, a view without a marked line, a null entity.
  drawn.setLogicalLength(0);
  EXPECT_EQ(p->intersectWith(&line, ZcDb::kOnBothOperands, drawn, 2, 0), Zcad::eOk);
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(p->intersectWith(view, ZcDb::kOnBothOperands, drawn, 0, 0), Zcad::eOk);
  view->close();
  EXPECT_TRUE(drawn.isEmpty());
  EXPECT_EQ(p->intersectWith(nullptr, ZcDb::kOnBothOperands, drawn), Zcad::eNullEntityPointer);
  other->close();
  p->close();
}

TEST_F(ProfilePiecesTest, AMarkedLineOfTheViewCutsTheProfile) {
  // The view's frame raised to elevation 102, so that its bottom line
  // crosses the profile; a drag draws the frame's lines with markers 1..4.
  auto* style = new KxDbProfileViewStyle();
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->setStyleId(styleId);
  view->setStationElevation(100, 102, 1100, 150);
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  view->worldDraw(&drag);
  // Read only from here: the pieces open the view for read themselves.
  view->close();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  const int lines = kxpvMarkerSegmentStarts(*view).length();
  ASSERT_GE(lines, 4);
  KxDbProfile* p = open();
  int crossed = 0;
  for (int m = 1; m <= lines; ++m) {
    const ZcGePoint2d a = kxpvMarkerSegmentStarts(*view)[m - 1], b = kxpvMarkerSegmentEnds(*view)[m - 1];
    const ZcGePoint2d sa = view->transToStEl(ZcGePoint3d(a.x, a.y, 0), 0);
    const ZcGePoint2d sb = view->transToStEl(ZcGePoint3d(b.x, b.y, 0), 0);
    ZcGePoint2dArray plain;
    if (std::fabs(sa.x - sb.x) > 1e-9) {
      KxDbProfile cut;
      cut.pviAppend(std::min(sa.x, sb.x), sa.x < sb.x ? sa.y : sb.y);
      cut.pviAppend(std::max(sa.x, sb.x), sa.x < sb.x ? sb.y : sa.y);
      p->intersectWithOtherProfile(&cut, plain);
    }
    ZcGePoint3dArray drawn;
    EXPECT_EQ(p->intersectWith(view, ZcDb::kOnBothOperands, drawn, 0, m), Zcad::eOk);
    EXPECT_EQ(drawn.length(), plain.length()) << m;
    for (const ZcGePoint3d& q : drawn) {
      const ZcGePoint2d s = view->transToStEl(q, 0);
      bool found = false;
      for (const ZcGePoint2d& x : plain) found = found || x.distanceTo(s) < 1e-6;
      EXPECT_TRUE(found) << m;
    }
    crossed += plain.length();
  }
  EXPECT_GE(crossed, 2);
  p->close();
  view->close();
}

TEST_F(ProfilePiecesTest, PVISnapsGoToTheNearerOfCurveAndGrade) {
  KxDbProfile* p = open();
  // Endpoint snaps near a part of each PVI's piece hold that part's ends.
  const struct {
    int pvi;
    double station;
    ZcGePoint2d a, b;
  } cases[] = {
      {1, 350.0, p->pviAt(1)->curveStartPoint(), p->pviAt(1)->curveEndPoint()},
      {1, 450.0, p->pviAt(1)->curveEndPoint(), p->pviAt(2)->curveStartPoint()},
      {2, 550.0, p->pviAt(2)->curveStartPoint(), p->pviAt(2)->curveEndPoint()},
      {3, 730.0, p->pviAt(3)->curveAsymmetric1().basePoint(), p->pviAt(3)->curveAsymmetric1().endPoint()},
      {3, 780.0, p->pviAt(3)->curveAsymmetric2().basePoint(), p->pviAt(3)->curveAsymmetric2().endPoint()},
      {3, 900.0, p->pviAt(3)->curveEndPoint(), p->pviAt(4)->curveStartPoint()},
  };
  for (const auto& c : cases) {
    const ZcGePoint3d pick = acad(ZcGePoint2d(c.station, p->elevationAt(c.station) + 0.01));
    ZcGePoint3dArray snaps;
    ZcArray<int> ids;
    EXPECT_EQ(p->pviAt(c.pvi)->getOsnapPoints(ZcDb::kOsModeEnd, 0, pick, pick, ZcGeMatrix3d::kIdentity, viewId,
                                              snaps, ids),
              Zcad::eOk);
    for (const ZcGePoint2d& end : {c.a, c.b}) {
      bool found = false;
      for (const ZcGePoint3d& s : snaps) found = found || s.distanceTo(acad(end)) < 1e-6;
      EXPECT_TRUE(found) << c.station;
    }
  }
  p->close();
}

TEST_F(ProfilePiecesTest, NothingBuiltOnTheWayIsLeftAllocated) {
  KxDbProfile* p = open();
  ZcDbLine line(acad(ZcGePoint2d(150.0, 101.0)), acad(ZcGePoint2d(950.0, 103.5)));
  const ZcGePoint3d near = acad(ZcGePoint2d(550.0, p->elevationAt(550.0) + 0.01));
  ZcGePoint3dArray points;
  points.setPhysicalLength(64);
  ZcArray<KxDbProfileEntity*> list;
  list.setPhysicalLength(16);
  auto round = [&] {
    KxDbProfileEntity* e = nullptr;
    p->getEntityOnStation(550.0, e);
    delete e;
    e = nullptr;
    p->getClosestEntityTo(near, e);
    delete e;
    points.setLogicalLength(0);
    p->intersectWith(&line, ZcDb::kOnBothOperands, points);
    points.setLogicalLength(0);
    p->pviAt(3)->intersectWith(&line, ZcDb::kOnBothOperands, points, 0, 0, viewId);
    p->getProfileDbEntities(list, viewId);
    PaeFree(list);
  };
  round();  // warms whatever the platform keeps between calls
  const long before = gPaeLive.load();
  round();
  if (KX_PAE_COUNTS_ALLOCATIONS) {
    EXPECT_EQ(gPaeLive.load(), before);
  }
  // The clone is the caller's: it outlives the call and its temporaries.
  KxDbProfileEntity* e = nullptr;
  const long beforeClone = gPaeLive.load();
  p->getEntityOnStation(550.0, e);
  if (KX_PAE_COUNTS_ALLOCATIONS) {
    EXPECT_GT(gPaeLive.load(), beforeClone);
  }
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(e->startStation(), p->pviAt(2)->curveStartStation(), 1e-9);
  delete e;
  if (KX_PAE_COUNTS_ALLOCATIONS) {
    EXPECT_EQ(gPaeLive.load(), beforeClone);
  }
  p->close();
}

}  // namespace
