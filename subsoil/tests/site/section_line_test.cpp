// Section source data and geology section lines: the line through the
// listed boreholes, stations along it, borehole elevations on the ground
// line, the line's drawing and names, filing of every version, and the
// reactor keeping lines in step with their boreholes.
#include "EmbeddedPolylineTesting.h"
#include "GeologyTestSupport.h"

#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxGoHooks.h"

#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbProfile.h>
#include <KxDbSampleLine.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>
#include <mfc/Variant.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/DwgFiler.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/RecordingDraw.h>

#include <cstring>
#include <memory>

namespace sltest {

// An alignment of a class of its own.
class SlDerivedAlignment : public KxDbAlignment {
public:
  ZCRX_DECLARE_MEMBERS(SlDerivedAlignment);
};
ZCRX_DXF_DEFINE_MEMBERS(SlDerivedAlignment, L"KxDbAlignment", 33, 4, 0, L"TESTSLDERIVEDALIGNMENT",
                        L"test derived alignment")

}  // namespace sltest

namespace {

// The number of vertices the line gives for a section (none below two).
inline int SlVertexCount(const KxDbGeologySampleLine& line) {
  ZcArray<ZcGePoint2d> points;
  line.getSampleLineForSection(points);
  return points.length();
}

using sltest::SlDerivedAlignment;

using gotest::Drawing;

// The ground line the tests' provider answers: PVIs (0, 10), (100, 20),
// (200, 10).
int SlTestProfile(const KxDbGeologyExtendedData*, ZcArray<ZcGePoint2d>& points) {
  points.append(ZcGePoint2d(0, 10));
  points.append(ZcGePoint2d(100, 20));
  points.append(ZcGePoint2d(200, 10));
  return 1;
}

class GeologySectionLines : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    site = MakeSite();
    element = MakeElement(site, L"1");
    style = Add(new KxDbGeologySampleLineStyle());
  }
  void TearDown() override {
    kxgo::callbacks().sampleLineProfile = nullptr;
    Drawing::TearDown();
  }
  // A section line with its source data listing `boreholes` in order.
  ZcDbObjectId MakeLine(const ZcDbObjectIdArray& boreholes, const wchar_t* name = L"I-II") {
    auto* line = new KxDbGeologySampleLine();
    line->setName(CString(name));
    line->setStyleId(style);
    lineId = Append(line);
    auto* data = new KxDbGeologyExtendedData(site, lineId);
    data->boreholeAppend(boreholes);
    dataId = Append(data);
    KxDbGeologyExtendedData* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, dataId, ZcDb::kForWrite), Zcad::eOk);
    open->updateReferences();
    open->close();
    KxDbGeologySampleLine* l = nullptr;
    EXPECT_EQ(zcdbOpenObject(l, lineId, ZcDb::kForWrite), Zcad::eOk);
    l->setGeologySiteId(site);
    l->updateLine();
    l->close();
    return lineId;
  }
  template <class T>
  T* Open(const ZcDbObjectId& id, ZcDb::OpenMode mode = ZcDb::kForRead) {
    T* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, id, mode), Zcad::eOk);
    return object;
  }
  ZcDbObjectId Hole(double x, double mouth = 100.0) { return MakeBorehole(site, x, mouth, {{element, 2.0}}); }
  ZcDbObjectId site, element, style, lineId, dataId;
};

// As a curve the line answers as the polyline through the mouths (0, 0),
// (1, 0), (101, 0): parameters are vertex numbers, distances run along it.
TEST_F(GeologySectionLines, AnswersAsACurveThroughTheMouths) {
  ZcDbObjectIdArray order;
  for (double x : {0.0, 1.0, 101.0}) order.append(Hole(x));
  MakeLine(order);
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId);
  double start = -1, end = -1, dist = -1, param = -1, area = -1;
  EXPECT_EQ(line->getStartParam(start), Zcad::eOk);
  EXPECT_EQ(line->getEndParam(end), Zcad::eOk);
  EXPECT_DOUBLE_EQ(start, 0.0);
  EXPECT_DOUBLE_EQ(end, 2.0);
  EXPECT_EQ(line->getDistAtParam(end, dist), Zcad::eOk);
  EXPECT_NEAR(dist, 101.0, 1e-9);
  ZcGePoint3d p;
  EXPECT_EQ(line->getPointAtDist(51.0, p), Zcad::eOk);
  EXPECT_NEAR(p.x, 51.0, 1e-9);
  EXPECT_EQ(line->getParamAtDist(51.0, param), Zcad::eOk);
  EXPECT_NEAR(param, 1.5, 1e-9);
  EXPECT_EQ(line->getClosestPointTo(ZcGePoint3d(30, 4, 0), p), Zcad::eOk);
  EXPECT_NEAR(p.distanceTo(ZcGePoint3d(30, 0, 0)), 0.0, 1e-9);
  EXPECT_FALSE(line->isClosed());
  EXPECT_EQ(line->getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, 0.0, 1e-9);
  line->close();
}

// Offsets and splits answer 0 when the polyline through the mouths (0, 0),
// (10, 0) makes them and 1 for any of its failures, whatever status that
// polyline gives; extending moves the line's ends.
TEST_F(GeologySectionLines, MadeCurvesAnswerZeroOrOneAndExtendMovesTheEnds) {
  ZcDbObjectIdArray order;
  for (double x : {0.0, 10.0}) order.append(Hole(x));
  MakeLine(order);
  ZcDbPolyline plan;
  plan.addVertexAt(0, ZcGePoint2d(0, 0));
  plan.addVertexAt(1, ZcGePoint2d(10, 0));
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId, ZcDb::kForWrite);
  prtest::ExpectMadeCurvesAnswers(plan, *line, ZcGePoint3d(5, 0, 0));

  ASSERT_EQ(line->extend(false, ZcGePoint3d(15, 0, 0)), Zcad::eOk);
  ASSERT_EQ(line->extend(-0.5), Zcad::eOk);
  ZcGePoint3d start, end;
  ASSERT_EQ(line->getStartPoint(start), Zcad::eOk);
  ASSERT_EQ(line->getEndPoint(end), Zcad::eOk);
  EXPECT_TRUE(start.isEqualTo(ZcGePoint3d(-7.5, 0, 0))) << start.x;
  EXPECT_TRUE(end.isEqualTo(ZcGePoint3d(15, 0, 0))) << end.x;
  line->close();
}

// Towards the host the line is the polyline through the mouths (0, 0),
// (10, 0), (10, 10): its snaps, crossings, sub-entities and plane are that
// polyline's, and the sub-entity paths it hands out name the line.
TEST_F(GeologySectionLines, AnswersTheEntityProtocolAsItsPolyline) {
  ZcDbObjectIdArray order;
  for (const ZcGePoint2d& at : {ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), ZcGePoint2d(10, 10)})
    order.append(MakeBorehole(site, at.x, 100.0, {{element, 2.0}}, at.y));
  MakeLine(order);
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId);

  GUID id{};
  ASSERT_EQ(line->getClassID(&id), Zcad::eOk);
  const GUID expected{0x111B93C6, 0x6CD2, 0x4AEF, {0xAC, 0xCC, 0x9A, 0x14, 0x16, 0x3D, 0x8C, 0x5A}};
  EXPECT_EQ(std::memcmp(&id, &expected, sizeof(GUID)), 0);
  EXPECT_EQ(line->getClassID(nullptr), Zcad::eInvalidInput);

  EXPECT_TRUE(line->isPlanar());
  ZcGePlane plane;
  ZcDb::Planarity planarity = ZcDb::kNonPlanar;
  EXPECT_EQ(line->getPlane(plane, planarity), Zcad::eOk);
  EXPECT_EQ(planarity, ZcDb::kPlanar);
  EXPECT_TRUE(plane.normal().isParallelTo(ZcGeVector3d::kZAxis));
  ZcGeMatrix3d ecs = ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3));
  line->getEcs(ecs);
  EXPECT_TRUE(ecs.isEqualTo(ZcGeMatrix3d::kIdentity));

  // Snaps: the vertices as ends, the segment middles as midpoints.
  const auto snaps = [&](ZcDb::OsnapMode mode) {
    ZcGePoint3dArray points;
    ZcDbIntArray geom;
    EXPECT_EQ(line->getOsnapPoints(mode, 0, ZcGePoint3d(9, 1, 0), ZcGePoint3d::kOrigin, ZcGeMatrix3d::kIdentity,
                                   points, geom),
              Zcad::eOk);
    return points;
  };
  const ZcGePoint3dArray ends = snaps(ZcDb::kOsModeEnd);
  ASSERT_EQ(ends.length(), 3);
  EXPECT_TRUE(ends[2].isEqualTo(ZcGePoint3d(10, 10, 0)));
  const ZcGePoint3dArray middles = snaps(ZcDb::kOsModeMid);
  ASSERT_EQ(middles.length(), 2);
  EXPECT_TRUE(middles[0].isEqualTo(ZcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(middles[1].isEqualTo(ZcGePoint3d(10, 5, 0)));

  // A line across both segments crosses them at (4, 0) and (10, 6): both forms.
  ZcDbLine across(ZcGePoint3d(2, -2, 0), ZcGePoint3d(12, 8, 0));
  ZcGePoint3dArray hits, projected;
  EXPECT_EQ(line->intersectWith(&across, ZcDb::kOnBothOperands, hits), Zcad::eOk);
  EXPECT_EQ(line->intersectWith(&across, ZcDb::kOnBothOperands, ZcGePlane::kXYPlane, projected), Zcad::eOk);
  for (const ZcGePoint3dArray* found : {&hits, &projected}) {
    ASSERT_EQ(found->length(), 2);
    const bool firstLow = (*found)[0].y < (*found)[1].y;
    EXPECT_TRUE((*found)[firstLow ? 0 : 1].isEqualTo(ZcGePoint3d(4, 0, 0)));
    EXPECT_TRUE((*found)[firstLow ? 1 : 0].isEqualTo(ZcGePoint3d(10, 6, 0)));
  }
  ZcDbLine far(ZcGePoint3d(0, 50, 0), ZcGePoint3d(20, 50, 0));
  hits.setLogicalLength(0);
  EXPECT_EQ(line->intersectWith(&far, ZcDb::kOnBothOperands, hits), Zcad::eOk);
  EXPECT_TRUE(hits.isEmpty());
  // The extents box (0, 0)-(10, 10) against a horizontal line through y = 5.
  ZcDbLine through(ZcGePoint3d(-5, 5, 0), ZcGePoint3d(15, 5, 0));
  ZcGePoint3dArray box;
  EXPECT_EQ(line->boundingBoxIntersectWith(&through, ZcDb::kOnBothOperands, box), Zcad::eOk);
  const auto hasPoint = [&box](const ZcGePoint3d& p) {
    for (int i = 0; i < box.length(); ++i)
      if (ZcGePoint2d(box[i].x, box[i].y).isEqualTo(ZcGePoint2d(p.x, p.y))) return true;
    return false;
  };
  EXPECT_TRUE(hasPoint(ZcGePoint3d(0, 5, 0)));
  EXPECT_TRUE(hasPoint(ZcGePoint3d(10, 5, 0)));

  // Sub-entity 2 is the second segment; its path names the line.
  int count = 0;
  ZcDbFullSubentPath* paths = nullptr;
  ASSERT_EQ(line->getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 2, ZcGePoint3d::kOrigin, ZcGeMatrix3d::kIdentity,
                                           count, paths),
            Zcad::eOk);
  ASSERT_EQ(count, 1);
  const ZcDbFullSubentPath path = paths[0];
  delete[] paths;
  ASSERT_EQ(path.objectIds().length(), 1);
  EXPECT_EQ(path.objectIds()[0], lineId);
  EXPECT_EQ(path.subentId().index(), 2);
  ZcArray<Adesk::GsMarker> markers;
  EXPECT_EQ(line->getGsMarkersAtSubentPath(path, markers), Zcad::eOk);
  ASSERT_EQ(markers.length(), 1);
  EXPECT_EQ(markers[0], 2);
  std::unique_ptr<ZcDbEntity> segment(line->subentPtr(path));
  const auto* piece = ZcDbCurve::cast(segment.get());
  ASSERT_NE(piece, nullptr);
  ZcGePoint3d from, to;
  piece->getStartPoint(from);
  piece->getEndPoint(to);
  EXPECT_TRUE(from.isEqualTo(ZcGePoint3d(10, 0, 0)));
  EXPECT_TRUE(to.isEqualTo(ZcGePoint3d(10, 10, 0)));
  EXPECT_EQ(line->subentPtr(ZcDbFullSubentPath(lineId, ZcDb::kEdgeSubentType, 3)), nullptr);

  // A transformed copy is a plain polyline moved by the matrix; the line
  // stays where it is.
  ZcDbEntity* copy = nullptr;
  ASSERT_EQ(line->getTransformedCopy(ZcGeMatrix3d::translation(ZcGeVector3d(5, 5, 0)), copy), Zcad::eOk);
  std::unique_ptr<ZcDbEntity> owned(copy);
  const auto* moved = ZcDbPolyline::cast(copy);
  ASSERT_NE(moved, nullptr);
  ASSERT_EQ(moved->numVerts(), 3u);
  ZcGePoint2d last;
  moved->getPointAt(2, last);
  EXPECT_TRUE(last.isEqualTo(ZcGePoint2d(15, 15)));
  EXPECT_EQ(line->endPoint(), ZcGePoint2d(10, 10));
  line->close();
}

// The diagnostic plan: one plain entity per segment, appended to model
// space, running from vertex to vertex.
TEST_F(GeologySectionLines, TestPlanPutsTheSegmentsIntoModelSpace) {
  ZcDbObjectIdArray order;
  for (const ZcGePoint2d& at : {ZcGePoint2d(0, 0), ZcGePoint2d(30, 0), ZcGePoint2d(30, 40)})
    order.append(MakeBorehole(site, at.x, 100.0, {{element, 2.0}}, at.y));
  MakeLine(order);
  const auto modelIds = [this] {
    ZcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, model, ZcDb::kForRead), Zcad::eOk);
    table->close();
    const ZcDbObjectIdArray ids = model->entityIds();
    model->close();
    return ids;
  };
  const int before = modelIds().length();
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId);
  line->drawTestPlan();
  line->close();
  const ZcDbObjectIdArray after = modelIds();
  ASSERT_EQ(after.length(), before + 2);
  double total = 0.0;
  for (int i = before; i < after.length(); ++i) {
    ZcDbCurve* curve = Open<ZcDbCurve>(after[i]);
    ASSERT_NE(curve, nullptr);
    double end = 0.0, dist = 0.0;
    curve->getEndParam(end);
    curve->getDistAtParam(end, dist);
    total += dist;
    curve->close();
  }
  EXPECT_NEAR(total, 70.0, 1e-9);  // 30 + 40: the line's length
}

TEST_F(GeologySectionLines, LineRunsThroughTheListedBoreholesInOrder) {
  const ZcDbObjectId b1 = Hole(0), b2 = Hole(1), b3 = Hole(101);
  ZcDbObjectIdArray order;
  order.append(b1);
  order.append(b2);
  order.append(b3);
  MakeLine(order);
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId);
  ASSERT_EQ(SlVertexCount(*line), 3);
  EXPECT_EQ(line->middlePoint(), ZcGePoint2d(1, 0));  // the middle parameter, not half the length
  EXPECT_DOUBLE_EQ(line->length(), 101.0);
  EXPECT_EQ(line->geologyExtendedDataId(), dataId);
  // Station and offset along the line and back.
  const ZcGePoint2d so = line->stationOffset(ZcGePoint2d(51, 3));
  EXPECT_NEAR(so.x, 51.0, 1e-9);
  EXPECT_NEAR(std::abs(so.y), 3.0, 1e-9);
  const ZcGePoint2d back = line->pointLocation(so);
  EXPECT_NEAR(back.x, 51.0, 1e-9);
  EXPECT_NEAR(back.y, 3.0, 1e-9);
  CString first, second;
  EXPECT_EQ(line->splitName(first, second), 1);
  EXPECT_EQ(first, CString(L"I"));
  EXPECT_EQ(second, CString(L"II"));
  line->close();

  // B3, B1, B2 with B1 gone: the line joins B3 and B2.
  KxDbGeologyBorehole* gone = Open<KxDbGeologyBorehole>(b1, ZcDb::kForWrite);
  gone->erase();
  gone->close();
  ZcDbObjectIdArray other;
  other.append(b3);
  other.append(b1);
  other.append(b2);
  MakeLine(other, L"Разрез");
  line = Open<KxDbGeologySampleLine>(lineId);
  ASSERT_EQ(SlVertexCount(*line), 2);
  EXPECT_EQ(line->startPoint(), ZcGePoint2d(101, 0));
  EXPECT_EQ(line->endPoint(), ZcGePoint2d(1, 0));
  EXPECT_EQ(line->splitName(first, second), 0);
  line->close();
}

TEST_F(GeologySectionLines, HandsOutItsViewsAndHasNoGrips) {
  const ZcDbObjectId b1 = Hole(0), b2 = Hole(10);
  ZcDbObjectIdArray order;
  order.append(b1);
  order.append(b2);
  MakeLine(order);
  // Stand-in views: any entities do, the line keeps only their ids.
  const ZcDbObjectId v1 = Hole(50), v2 = Hole(60);
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId, ZcDb::kForWrite);
  ZcDbObjectIdArray ids;
  ids.append(b1);
  EXPECT_EQ(line->getChildObjects(7, ids), 0);
  EXPECT_TRUE(ids.isEmpty());
  line->viewAppend(v1);
  line->viewAppend(v2);
  line->viewAppend(ZcDbObjectId::kNull);
  line->viewUpdateAll();  // a null id is passed over
  EXPECT_EQ(line->getChildObjects(7, ids), 1);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(ids[0], v1);
  EXPECT_EQ(ids[1], v2);
  EXPECT_EQ(line->getChildObjects(6, ids), 0);
  EXPECT_TRUE(ids.isEmpty());

  ZcGePoint3dArray grips;
  ZcDbIntArray snaps, geom;
  EXPECT_EQ(line->getGripPoints(grips, snaps, geom), Zcad::eOk);
  EXPECT_TRUE(grips.isEmpty());
  ZcDbIntArray first;
  first.append(0);
  EXPECT_EQ(line->moveGripPointsAt(first, ZcGeVector3d(5, 5, 0)), Zcad::eOk);
  EXPECT_EQ(line->startPoint(), ZcGePoint2d(0, 0));
  EXPECT_EQ(line->endPoint(), ZcGePoint2d(10, 0));
  line->close();

  // The next free view name: names compare without case.
  const auto rename = [this](const ZcDbObjectId& id, const wchar_t* text) {
    KxDbStyleEntity* view = Open<KxDbStyleEntity>(id, ZcDb::kForWrite);
    view->setName(CString(text));
    view->close();
  };
  rename(v1, L"Section");
  rename(v2, L"Section (1)");
  line = Open<KxDbGeologySampleLine>(lineId);
  EXPECT_EQ(line->viewNextName(CString(L"Section")), CString(L"Section (2)"));
  EXPECT_EQ(line->viewNextName(CString(L"Other")), CString(L"Other"));
  line->close();
  rename(v1, L"SECTION");
  rename(v2, L"Other");
  line = Open<KxDbGeologySampleLine>(lineId);
  EXPECT_EQ(line->viewNextName(CString(L"Section")), CString(L"Section (1)"));
  line->close();
}

TEST_F(GeologySectionLines, LabelAnswersWithTheLinesNamePartsEndsAndLength) {
  ZcDbObjectIdArray order;
  order.append(Hole(0));
  order.append(Hole(1));
  order.append(Hole(101));
  MakeLine(order);
  const ZcDbObjectId labelStyle = Add(new KxDbLabelStyle());
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId, ZcDb::kForWrite);
  line->setLabelStyleId(labelStyle);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(line->worldDraw(&rec));
  COleVariant value;
  const struct {
    const wchar_t* name;
    const wchar_t* text;
  } texts[] = {{L"Название линии разреза", L"I-II"}, {L"Первая часть названия", L"I"}, {L"Вторая часть названия", L"II"}};
  for (const auto& t : texts) {
    ASSERT_EQ(KxDbGeologySampleLine::layout_FeatureGetValue(CString(t.name), value, nullptr), 1) << t.text;
    EXPECT_EQ(CString(value.bstrVal), CString(t.text));
  }
  ASSERT_EQ(KxDbGeologySampleLine::layout_FeatureGetValue(CString(L"Длина линии разреза"), value, nullptr), 1);
  EXPECT_DOUBLE_EQ(value.dblVal, 101.0);
  // A name of no value answers 1 and leaves the variant as it was.
  EXPECT_EQ(KxDbGeologySampleLine::layout_FeatureGetValue(CString(L"Длина"), value, nullptr), 1);
  EXPECT_DOUBLE_EQ(value.dblVal, 101.0);
  // Each end answers its point, and the direction follows the code asked last.
  const struct {
    unsigned long code;
    ZcGePoint2d point;
    ZcGeVector2d direction;
  } ends[] = {{30, {0, 0}, {1, 0}}, {32, {101, 0}, {100, 0}}, {31, {1, 0}, {0, 0}}, {40, {-7, -7}, {1, 0}}};
  for (const auto& e : ends) {
    ZcGePoint2d p(-7, -7);
    EXPECT_EQ(KxDbGeologySampleLine::layout_FeatureGetLocation(e.code, p, nullptr), 1);
    EXPECT_EQ(p, e.point) << e.code;
    ZcGeVector2d d;
    EXPECT_EQ(KxDbGeologySampleLine::layout_FeatureGetDirection(d), 1);
    if (e.code != 31) {
      EXPECT_TRUE(d.isEqualTo(e.direction)) << e.code;
    }
  }
  // Without a dash both parts are the whole name.
  line->setName(CString(L"Разрез"));
  ASSERT_EQ(KxDbGeologySampleLine::layout_FeatureGetValue(CString(L"Вторая часть названия"), value, nullptr), 1);
  EXPECT_EQ(CString(value.bstrVal), CString(L"Разрез"));
  // A label style that cannot be opened: the line draws, no stop.
  line->setLabelStyleId(site);
  kxp::RecordingDraw noLabel;
  EXPECT_TRUE(line->worldDraw(&noLabel));
  EXPECT_GT(noLabel.count(kxp::GiCall::Polyline), 0);
  line->close();
}

TEST_F(GeologySectionLines, OldVertexRecordsGiveTheirPointsAndStations) {
  const ZcDbObjectId a = Hole(0, 100), b = Hole(10, 120);
  ZcDbObjectIdArray order;
  order.append(a);
  order.append(b);
  MakeLine(order);
  auto bytesOf = [](const KxRsGeologySamplePoint& record) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    record.dwgOutFields(&f);
    return f.buffer();
  };
  auto readInto = [](KxRsGeologySamplePoint& record, const std::vector<std::uint8_t>& bytes) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    f.buffer() = bytes;
    f.rewind();
    return record.dwgInFields(&f);
  };
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId, ZcDb::kForWrite);
  // A borehole vertex (type 0) comes back from its bytes with its owner.
  KxRsGeologySamplePoint stored;
  std::vector<std::uint8_t> bytes = bytesOf(stored);
  bytes[4] = 0;  // the type byte after the version
  KxRsGeologySamplePoint hole(line);
  ASSERT_EQ(readInto(hole, bytes), Zcad::eOk);
  EXPECT_EQ(hole.type(), 0);
  EXPECT_EQ(hole.position(), ZcGePoint3d(KxSt::kNoValue, KxSt::kNoValue, 0));  // no borehole yet
  hole.setBoreholeId(b);
  EXPECT_EQ(hole.position(), ZcGePoint3d(10, 0, 120));
  // The station is the line's distance at the position itself: a mouth at
  // elevation 120 is off the line (at elevation 0), so it has none.
  EXPECT_EQ(hole.station(), KxSt::kNoValue);
  // A free point (the default type) stands at its coordinate and elevation.
  KxRsGeologySamplePoint free(line);
  free.setCoordinate(ZcGePoint2d(4, 0));
  free.setElevation(7.5);
  KxRsGeologySamplePoint back;
  ASSERT_EQ(readInto(back, bytesOf(free)), Zcad::eOk);
  EXPECT_EQ(back.type(), 1);
  EXPECT_EQ(back.position(), ZcGePoint3d(4, 0, 7.5));
  EXPECT_EQ(back.station(), KxSt::kNoValue);  // no owner line
  EXPECT_EQ(free.station(), KxSt::kNoValue);   // above the line
  free.setElevation(0.0);
  EXPECT_NEAR(free.station(), 4.0, 1e-12);     // on it
  free.setElevation(7.5);
  std::vector<std::uint8_t> later = bytesOf(free);
  line->close();

  // Version 2 is refused and a damaged record keeps its fields.
  later[0] = 2;
  EXPECT_EQ(readInto(back, later), Zcad::eMakeMeProxy);
  EXPECT_EQ(back.position(), ZcGePoint3d(4, 0, 7.5));
  KxRsGeologySamplePoint good;
  good.setCoordinate(ZcGePoint2d(3, 4));
  good.setElevation(5.0);
  const auto goodBytes = bytesOf(good);
  const auto counts = gotest::MutateIntoFreshInPlace<KxRsGeologySamplePoint>(goodBytes, 300, 33u);
  EXPECT_GT(counts.second, 0);
}

TEST_F(GeologySectionLines, BoreholesStandOnTheGroundLine) {
  const ZcDbObjectId a = Hole(0, 12.0), b = Hole(50, 30.0), c = Hole(250, 7.0);
  ZcDbObjectIdArray order;
  order.append(a);
  order.append(b);
  order.append(c);
  MakeLine(order);
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId, ZcDb::kForWrite);
  line->setDescription(CString(L"По оси"));
  line->viewAppend(c);  // a stand-in view
  line->close();
  KxDbGeologyExtendedData* data = Open<KxDbGeologyExtendedData>(dataId, ZcDb::kForWrite);
  EXPECT_EQ(data->sampleObjectType(), 0);
  // No surface: no ground line, the mouths stand as they are.
  EXPECT_DOUBLE_EQ(data->boreholeElevation(1, 0), 30.0);
  data->setSurfaceName(CString(L"EG"));
  // A surface without a provider: the profile fails, the mouth is used.
  ZcArray<ZcGePoint2d> none;
  EXPECT_EQ(data->getSectionProfile(none), 0);
  EXPECT_DOUBLE_EQ(data->boreholeElevation(1, 0), 30.0);
  kxgo::callbacks().sampleLineProfile = &SlTestProfile;
  EXPECT_NEAR(data->boreholeStation(1), 50.0, 1e-9);
  EXPECT_NEAR(data->boreholeElevation(1, 0), 15.0, 1e-9);
  EXPECT_DOUBLE_EQ(data->boreholeElevation(2, 0), 7.0);  // beyond the ground line
  EXPECT_DOUBLE_EQ(data->boreholeElevation(1, 1), 30.0);
  for (const int index : {-1, 3})
    EXPECT_EQ(data->boreholePosition(index, 0), ZcGePoint3d(KxSt::kNoValue, KxSt::kNoValue, 0)) << index;
  EXPECT_EQ(data->sampleObjectName(), CString(L"I-II"));
  EXPECT_EQ(data->sampleObjectDescription(), CString(L"По оси"));
  ZcDbObjectIdArray views;
  views.append(a);
  EXPECT_EQ(data->sampleObjectViewArray(views), 1);
  ASSERT_EQ(views.length(), 1);
  EXPECT_EQ(views[0], c);
  EXPECT_EQ(data->elevationAt(), 0.0);
  data->boreholeAppend(a);
  EXPECT_EQ(data->boreholeFind(a), 0);
  data->close();
}

// An alignment's ground line is its profile's PVIs: a mouth at station 50
// between PVIs (0, 10), (100, 20), (200, 10) stands at 15, one at 250 keeps
// its own elevation. A cross-section sample line takes the cross section
// named by the surface (any case) as (offset, elevation) points appended to
// the caller's, and measures offsets as plan distances to the line.
TEST_F(GeologySectionLines, AlignmentsAndSampleLinesGiveTheirGroundLines) {
  auto* alignment = new KxDbAlignment();
  ZcGePoint2dArray axis;
  axis.append(ZcGePoint2d(0, 0));
  axis.append(ZcGePoint2d(300, 0));
  ASSERT_TRUE(alignment->plan().append(ZcGePolyline2d(axis)));
  const ZcDbObjectId alignmentId = Append(alignment);
  auto* profile = new KxDbProfile();
  for (const ZcGePoint2d& pvi : {ZcGePoint2d(0, 10), ZcGePoint2d(100, 20), ZcGePoint2d(200, 10)})
    profile->pviAppend(pvi.x, pvi.y);
  const ZcDbObjectId profileId = Append(profile);
  auto* onAlignment = new KxDbGeologyExtendedData(site, alignmentId);
  onAlignment->boreholeAppend(Hole(50, 30.0));
  onAlignment->boreholeAppend(Hole(250, 7.0));
  onAlignment->setAlignmentProfileId(profileId);
  const ZcDbObjectId alignmentData = Append(onAlignment);
  {
    KxDbGeologyExtendedData* data = Open<KxDbGeologyExtendedData>(alignmentData);
    EXPECT_EQ(data->sampleObjectType(), 1);
    EXPECT_NEAR(data->boreholeElevation(0, 0), 15.0, 1e-9);
    EXPECT_DOUBLE_EQ(data->boreholeElevation(1, 0), 7.0);
    data->close();
  }

  auto* sample = new KxDbSampleLine();
  sample->setStation(100.0);
  ZcArray<ZcGePoint2d> across;
  across.append(ZcGePoint2d(100, 20));
  across.append(ZcGePoint2d(100, -20));
  sample->setGeometryPolyline(across);
  alignment = Open<KxDbAlignment>(alignmentId);
  sample->updateLine(alignment);
  alignment->close();
  const ZcDbObjectId sampleId = Append(sample);
  auto* section = new KxDbCrossSection();
  section->setName(CString(L"EG"));
  section->pointAppend(-5, 100);
  section->pointAppend(5, 101);
  const ZcDbObjectId sectionId = Append(section);
  sample = Open<KxDbSampleLine>(sampleId, ZcDb::kForWrite);
  sample->sectionAppend(sectionId);
  sample->close();
  const ZcDbObjectId sampleData = Append(new KxDbGeologyExtendedData(site, sampleId));
  KxDbGeologyExtendedData* data = Open<KxDbGeologyExtendedData>(sampleData, ZcDb::kForWrite);
  EXPECT_EQ(data->sampleObjectType(), 2);
  ZcArray<ZcGePoint2d> ground;
  EXPECT_EQ(data->getSectionProfile(ground), 1);
  EXPECT_TRUE(ground.isEmpty());  // no surface named
  ground.append(ZcGePoint2d(-1, -1));
  data->setSurfaceName(CString(L"eg"));
  EXPECT_EQ(data->getSectionProfile(ground), 1);
  ASSERT_EQ(ground.length(), 3);
  EXPECT_EQ(ground[0], ZcGePoint2d(-1, -1));
  EXPECT_EQ(ground[1], ZcGePoint2d(-5, 100));
  EXPECT_EQ(ground[2], ZcGePoint2d(5, 101));
  // Beside the line on either side, and past its end.
  const struct {
    ZcGePoint2d plan;
    double offset;
  } cases[] = {{{103, 5}, 3.0}, {{97, 5}, 3.0}, {{100, 30}, 10.0}};
  sample = Open<KxDbSampleLine>(sampleId);
  for (const auto& c : cases) {
    const ZcGePoint2d so = data->stationOffset(c.plan);
    EXPECT_NEAR(so.y, c.offset, 1e-9) << c.plan.x << ", " << c.plan.y;
    EXPECT_EQ(so.x, sample->pointOffset(c.plan)) << c.plan.x << ", " << c.plan.y;
  }
  sample->close();
  // Stations handed in run from the line's first vertex, not the crossing.
  EXPECT_TRUE(data->pointLocation(0.0, 0.0).isEqualTo(ZcGePoint2d(100, 20)));
  EXPECT_TRUE(data->pointLocation(ZcGePoint2d(15.0, 0.0)).isEqualTo(ZcGePoint2d(100, 5)));
  data->close();
}

// A base of a class derived from the alignment is of no known kind: no
// station, no ground line, no name, no views; the boreholes keep their own
// elevations.
TEST_F(GeologySectionLines, ABaseOfADerivedClassIsOfNoKnownKind) {
  SlDerivedAlignment::rxInit();
  auto* derived = new SlDerivedAlignment();
  ZcGePoint2dArray axis;
  axis.append(ZcGePoint2d(0, 0));
  axis.append(ZcGePoint2d(300, 0));
  ASSERT_TRUE(derived->plan().append(ZcGePolyline2d(axis)));
  derived->setName(CString(L"Ось"));
  const ZcDbObjectId baseId = Append(derived);
  auto* source = new KxDbGeologyExtendedData(site, baseId);
  source->boreholeAppend(Hole(50, 30.0));
  const ZcDbObjectId sourceId = Append(source);
  KxDbGeologyExtendedData* data = Open<KxDbGeologyExtendedData>(sourceId, ZcDb::kForWrite);
  data->updateReferences();
  EXPECT_EQ(data->sampleObjectType(), -1);
  EXPECT_EQ(data->stationOffset(ZcGePoint2d(50, 3)), ZcGePoint2d(0, 0));
  EXPECT_EQ(data->pointLocation(50, 3), ZcGePoint2d(0, 0));
  ZcArray<ZcGePoint2d> ground;
  EXPECT_EQ(data->getSectionProfile(ground), 1);
  EXPECT_TRUE(ground.isEmpty());
  EXPECT_EQ(data->sampleObjectName(), CString(L"?????"));
  EXPECT_EQ(data->sampleObjectDescription(), CString(L"?????"));
  ZcDbObjectIdArray views;
  views.append(sourceId);
  EXPECT_EQ(data->sampleObjectViewArray(views), 1);
  ASSERT_EQ(views.length(), 1);
  EXPECT_EQ(views[0], sourceId);
  EXPECT_EQ(data->boreholeElevation(0, 0), 30.0);

  // A record cut short in its last field keeps what was read before.
  data->setSurfaceName(CString(L"EG"));
  const auto bytes = kxp::testing::filedBytes(*data);
  data->close();
  KxDbGeologyExtendedData cut;
  EXPECT_NE(kxp::testing::readBytesInto(cut, bytes, bytes.size() - 1), Zcad::eOk);
  EXPECT_EQ(cut.sampleObjectType(), -1);
  EXPECT_EQ(cut.sampleObjectId(), baseId);
  EXPECT_EQ(cut.boreholeCount(), 1);
  EXPECT_EQ(cut.surfaceName(), CString(L"EG"));
  if (ZcRxClass* cls = SlDerivedAlignment::desc(); cls != nullptr) deleteZcRxClass(cls);
}

TEST_F(GeologySectionLines, AModifiedBoreholeMovesItsLineAndMarksItsSource) {
  const ZcDbObjectId a = Hole(0), b = Hole(10);
  ZcDbObjectIdArray order;
  order.append(a);
  order.append(b);
  MakeLine(order);
  KxDbGeologyBorehole* hole = Open<KxDbGeologyBorehole>(b, ZcDb::kForWrite);
  EXPECT_EQ(hole->extendedDataArray().length(), 1);
  hole->setPosition(ZcGePoint3d(20, 5, 100));
  hole->close();
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId);
  EXPECT_EQ(line->endPoint(), ZcGePoint2d(20, 5));
  line->close();
  KxDbGeologyExtendedData* data = Open<KxDbGeologyExtendedData>(dataId);
  EXPECT_EQ(data->isNeedRecalculateSection(), 1);
  data->close();
  // Erased, the borehole leaves the source data.
  hole = Open<KxDbGeologyBorehole>(a, ZcDb::kForWrite);
  hole->erase();
  hole->close();
  data = Open<KxDbGeologyExtendedData>(dataId);
  EXPECT_EQ(data->boreholeCount(), 1);
  data->close();
}

TEST_F(GeologySectionLines, DrawsItsSegmentsAndEndTicks) {
  const ZcDbObjectId a = Hole(0), b = Hole(30), c = Hole(30, 100.0);
  (void)c;
  ZcDbObjectIdArray order;
  order.append(a);
  order.append(b);
  MakeLine(order);
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(line->worldDraw(&rec));
  const auto polylines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(polylines.size(), 3u);
  // Ticks of twice the stroke length across the end segments.
  for (int i = 1; i <= 2; ++i) {
    const auto& tick = polylines[static_cast<std::size_t>(i)]->points;
    EXPECT_NEAR(tick[0].distanceTo(tick[1]), 20.0, 1e-9);
    EXPECT_NEAR(tick[0].x, tick[1].x, 1e-9);
  }
  line->close();
  // With one vertex: nothing, the origin and the x axis.
  KxDbGeologySampleLine single;
  kxp::RecordingDraw none;
  EXPECT_FALSE(single.worldDraw(&none));
  EXPECT_EQ(single.middlePoint(), ZcGePoint2d::kOrigin);
  EXPECT_EQ(single.endDirection(), ZcGeVector2d::kXAxis);
  ZcArray<ZcGePoint2d> points;
  EXPECT_EQ(single.getSampleLineForSection(points), 0);
}

// --- filing ---

// The record of `line` (with its vertices) in the older layout `version`
// (1 to 3), with two vertex records for the borehole ids given.
std::vector<std::uint8_t> LegacyLine(const KxDbGeologySampleLine& line, std::uint32_t version,
                                     const ZcDbObjectId& first, const ZcDbObjectId& second) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(line.KxDbStyleEntity::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  f.writeHardPointerId(ZcDbHardPointerId());
  f.writeUInt32(0);
  f.writeInt32(2);
  for (const ZcDbObjectId& id : {first, second}) {
    f.writeUInt32(1);
    f.writeUInt8(0);
    f.writeHardPointerId(ZcDbHardPointerId(id));
    f.writePoint2d(ZcGePoint2d(1, 2));
    f.writeDouble(3.0);
  }
  f.writeHardPointerId(ZcDbHardPointerId());  // section
  f.writeInt32(0);                            // views
  f.writeHardPointerId(ZcDbHardPointerId());  // label style
  f.writeInt32(1);                            // base kind
  f.writeHardPointerId(ZcDbHardPointerId());
  f.writeHardPointerId(ZcDbHardPointerId());
  KxRsAlignmentPlan().dwgOutFields(&f);
  if (version >= 2) f.writeString(L"EG");
  if (version >= 3) f.writeBoolean(0);
  return f.buffer();
}

template <class Base, class T>
std::vector<std::uint8_t> SlWithVersion(const T& object, std::uint32_t version) {
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(object.Base::dwgOutFields(&base), Zcad::eOk);
  auto bytes = kxp::testing::filedBytes(object);
  std::memcpy(bytes.data() + base.buffer().size(), &version, 4);
  return bytes;
}

TEST_F(GeologySectionLines, EveryVersionReadsAndALaterOneIsRefused) {
  const ZcDbObjectId a = Hole(0), b = Hole(40);
  ZcDbObjectIdArray order;
  order.append(a);
  order.append(b);
  MakeLine(order);
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId);
  const auto lineBytes = kxp::testing::filedBytes(*line);
  KxDbGeologySampleLine back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, lineBytes), Zcad::eOk);
  EXPECT_EQ(SlVertexCount(back), 2);
  EXPECT_EQ(back.endPoint(), ZcGePoint2d(40, 0));
  EXPECT_EQ(back.geologyExtendedDataId(), dataId);
  EXPECT_TRUE(back.legacyBoreholeIds().isEmpty());
  for (const std::uint32_t version : {1u, 2u, 3u}) {
    KxDbGeologySampleLine old;
    ASSERT_EQ(kxp::testing::readBytesInto(old, LegacyLine(*line, version, ZcDbObjectId::kNull, b)), Zcad::eOk)
        << version;
    ASSERT_EQ(old.legacyBoreholeIds().length(), 2);
    EXPECT_TRUE(old.legacyBoreholeIds()[0].isNull());
    EXPECT_EQ(old.legacyBoreholeIds()[1], b);
    EXPECT_EQ(old.legacyRecalculate(), version == 3 ? 0 : 1);
  }
  KxDbGeologySampleLine later;
  EXPECT_EQ(kxp::testing::readBytesInto(later, SlWithVersion<KxDbStyleEntity>(*line, 5)), Zcad::eMakeMeProxy);
  EXPECT_TRUE(later.geologySiteId().isNull());
  EXPECT_GT(gotest::MutateIntoFreshInPlace<KxDbGeologySampleLine>(lineBytes, 300, 31u).second, 0);
  line->close();

  KxDbGeologyExtendedData* data = Open<KxDbGeologyExtendedData>(dataId);
  const auto dataBytes = kxp::testing::filedBytes(*data);
  KxDbGeologyExtendedData dataBack, zero, dataLater;
  ASSERT_EQ(kxp::testing::readBytesInto(dataBack, dataBytes), Zcad::eOk);
  EXPECT_EQ(dataBack.boreholeCount(), 2);
  EXPECT_EQ(dataBack.sampleObjectId(), lineId);
  EXPECT_EQ(kxp::testing::readBytesInto(zero, SlWithVersion<KxDbStyleEntity>(*data, 0)), Zcad::eOk);
  EXPECT_EQ(zero.boreholeCount(), 2);
  EXPECT_EQ(kxp::testing::readBytesInto(dataLater, SlWithVersion<KxDbStyleEntity>(*data, 2)), Zcad::eMakeMeProxy);
  EXPECT_GT(gotest::MutateIntoFreshInPlace<KxDbGeologyExtendedData>(dataBytes, 200, 32u).second, 0);
  data->close();
}

// A style of the older layout, with two more components in each list.
struct SlSixComponentStyle : KxDbGeologySampleLineStyle {
  SlSixComponentStyle() {
    for (ZcArray<KxRsDisplayStyle*>* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d}) {
      list->append(new KxRsDisplayStyle(CString(L"Проекция"), this, 1, 0));
      list->append(new KxRsDisplayStyle(CString(L"Линия проекции"), this, 1, 0));
    }
  }
};

TEST(GeologySectionLineStyle, OlderLayoutsKeepFourComponents) {
  KxDbGeologySampleLineStyle style;
  style.setStroke(4.0);
  // Version 1: six components and two doubles.
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  SlSixComponentStyle six;
  ASSERT_EQ(six.displayStyle2dCount(), 6);
  EXPECT_EQ(six.KxDbObjectStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(1);
  f.writeDouble(4.0);
  f.writeDouble(99.0);
  KxDbGeologySampleLineStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, f.buffer()), Zcad::eOk);
  EXPECT_EQ(back.stroke(), 4.0);
  ASSERT_EQ(back.displayStyle2dCount(), 4);
  EXPECT_EQ(back.displayStyle3dCount(), 4);
  // The borehole projection components exist only in the older layout.
  kxp::RecordingDraw draw;
  EXPECT_EQ(back.displayBoreholeProjection(&draw), nullptr);
  EXPECT_EQ(back.displayBoreholeProjectionLine(&draw), nullptr);
  ASSERT_NE(six.displayBoreholeProjectionLine(&draw), nullptr);
  EXPECT_EQ(six.displayBoreholeProjectionLine(&draw)->name(), CString(L"Линия проекции"));
  EXPECT_EQ(six.displayArrow(&draw)->name(), back.displayArrow(&draw)->name());
  KxDbGeologySampleLineStyle later;
  EXPECT_EQ(kxp::testing::readBytesInto(later, SlWithVersion<KxDbObjectStyle>(style, 3)), Zcad::eMakeMeProxy);
  EXPECT_EQ(later.stroke(), 10.0);
  EXPECT_GT(gotest::MutateIntoFreshInPlace<KxDbGeologySampleLineStyle>(kxp::testing::filedBytes(style), 200, 33u).second, 0);
}

// A line record that breaks off keeps what it read before the break: a
// current record cut inside its last id still has the site id and the
// three vertices it read.
TEST_F(GeologySectionLines, ACutRecordKeepsWhatItReadBeforeTheCut) {
  ZcDbObjectIdArray order;
  for (double x : {0.0, 10.0, 30.0}) order.append(Hole(x));
  MakeLine(order);
  KxDbGeologySampleLine* line = Open<KxDbGeologySampleLine>(lineId);
  const auto bytes = kxp::testing::filedBytes(*line);
  line->close();
  KxDbGeologySampleLine fresh;
  ASSERT_NE(kxp::testing::readBytesInto(fresh, bytes, bytes.size() - 2), Zcad::eOk);
  EXPECT_EQ(fresh.geologySiteId(), site);
  ZcArray<ZcGePoint2d> points;
  fresh.getSampleLineForSection(points);
  ASSERT_EQ(points.length(), 3);
  EXPECT_TRUE(points[2].isEqualTo(ZcGePoint2d(30, 0)));

  // The older vertex record likewise: cut inside its elevation, it keeps
  // the type, borehole id and coordinate it read.
  KxRsGeologySamplePoint vertex;
  vertex.setBoreholeId(order[1]);
  vertex.setCoordinate(ZcGePoint2d(3, 4));
  const auto vertexBytes = kxp::testing::filedBytes(vertex);
  KxRsGeologySamplePoint back;
  ASSERT_NE(kxp::testing::readBytesInto(back, vertexBytes, vertexBytes.size() - 3), Zcad::eOk);
  EXPECT_EQ(back.boreholeId(), order[1]);
  EXPECT_TRUE(back.coordinate().isEqualTo(ZcGePoint2d(3, 4)));
}

// On a cross-section sample line a section station is placed along the
// line's plan polyline, measured from its first vertex; a line laid by its
// widths alone has no plan polyline, so it places nothing. The oracle is a
// plan built from that polyline directly.
TEST_F(GeologySectionLines, SampleLineStationsArePlacedAlongItsPlanPolyline) {
  auto* alignment = new KxDbAlignment();
  ZcGePoint2dArray axis;
  axis.append(ZcGePoint2d(0, 0));
  axis.append(ZcGePoint2d(200, 0));
  ASSERT_TRUE(alignment->plan().append(ZcGePolyline2d(axis)));
  const ZcDbObjectId alignmentId = Append(alignment);
  for (const bool polyline : {false, true}) {
    auto* sample = new KxDbSampleLine();
    sample->setStation(100.0);
    if (polyline) {
      ZcArray<ZcGePoint2d> user;
      user.append(ZcGePoint2d(90, 30));
      user.append(ZcGePoint2d(110, -30));
      sample->setGeometryPolyline(user);
    }
    KxDbAlignment* open = Open<KxDbAlignment>(alignmentId);
    sample->updateLine(open);
    open->close();
    const ZcGePolyline2d planPolyline = sample->polyline();
    EXPECT_EQ(planPolyline.numControlPoints() > 0, polyline);
    const ZcDbObjectId sampleId = Append(sample);
    const ZcDbObjectId data = Append(new KxDbGeologyExtendedData(site, sampleId));
    KxDbGeologyExtendedData* d = Open<KxDbGeologyExtendedData>(data);
    ASSERT_EQ(d->sampleObjectType(), 2);
    KxRsAlignmentPlan plan;
    if (planPolyline.numControlPoints() > 0) plan.append(planPolyline);
    for (const double station : {0.0, 10.0, 45.0}) {
      const ZcGePoint2d got = d->pointLocation(station, 0.0), want = plan.pointLocation(station, 0.0);
      EXPECT_TRUE(got.isEqualTo(want)) << polyline << " " << station << ": " << got.x << ", " << got.y;
    }
    d->close();
  }
}

// Erasing and un-erasing source data each unlist it from its site and
// unlink it from its alignment: the notification does not look at the flag.
TEST_F(GeologySectionLines, SourceDataEraseAndUneraseBothUnlink) {
  auto* alignment = new KxDbAlignment();
  ZcGePoint2dArray axis;
  axis.append(ZcGePoint2d(0, 0));
  axis.append(ZcGePoint2d(200, 0));
  ASSERT_TRUE(alignment->plan().append(ZcGePolyline2d(axis)));
  const ZcDbObjectId alignmentId = Append(alignment);
  const ZcDbObjectId data = Append(new KxDbGeologyExtendedData(site, alignmentId));
  const auto listedAndLinked = [&] {
    KxDbGeologySite* s = Open<KxDbGeologySite>(site);
    int listed = 0;
    for (int i = 0; i < s->extendedDataCount(); ++i) listed += s->extendedDataAt(i) == data;
    s->close();
    KxDbAlignment* a = Open<KxDbAlignment>(alignmentId);
    const bool linked = a->geologyExtendedDataId() == data;
    a->close();
    return std::make_pair(listed, linked);
  };
  KxDbGeologyExtendedData* d = Open<KxDbGeologyExtendedData>(data, ZcDb::kForWrite);
  d->updateReferences();
  d->close();
  EXPECT_EQ(listedAndLinked(), std::make_pair(1, true));
  for (const bool erasing : {true, false}) {
    ASSERT_EQ(zcdbOpenObject(d, data, ZcDb::kForWrite, true), Zcad::eOk);
    ASSERT_EQ(d->erase(erasing), Zcad::eOk);
    d->close();
    EXPECT_EQ(listedAndLinked(), std::make_pair(0, false)) << erasing;
  }
}

// Source data assigns only from other source data: an object of another
// class is refused with its kind named and leaves the target as it was,
// instead of being read as fields it does not have.
TEST_F(GeologySectionLines, SourceDataCopiesOnlyFromSourceData) {
  KxDbGeologyExtendedData data(site, ZcDbObjectId::kNull);
  data.setSurfaceName(CString(L"Земля"));
  KxDbGeologySampleLine other;
  EXPECT_EQ(data.copyFrom(&other), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(data.surfaceName(), CString(L"Земля"));
  EXPECT_EQ(data.geologySiteId(), site);
  KxDbGeologyExtendedData from(ZcDbObjectId::kNull, ZcDbObjectId::kNull);
  EXPECT_EQ(data.copyFrom(&from), Zcad::eOk);
  EXPECT_TRUE(data.surfaceName().IsEmpty());
}

}  // namespace
