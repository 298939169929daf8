// The entity adapter: classification of host and system entities, captions
// and localisations, selection filters, opening and closing by id, and the
// length, area, perimeter and vertex queries.
#include "AdapterTestSupport.h"
#include "AppearanceTestSupport.h"

#include <appearance/KxDbEntityDecorator.h>
#include <appearance/KxStNoValue.h>

#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbPoint.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/Arc.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Region.h>
#include <dbent/RotatedDimension.h>
#include <dbent/Spline.h>
#include <dbent/Text.h>
#include <db/testing/SymbolRecords.h>
#include <ge/Vector3d.h>
#include <rx/ZcRxClass.h>

#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {


// Checks the adapter that gives one set of queries over host entities and the system's own ones.
// An adapter is made from an entity pointer or from an object id; with an id it opens the entity
// for read and holds it until it is destroyed or re-wrapped. Builders supply shapes with simple
// measures, the table tests exercise static lookups that need no entity, and the last test works
// in a real drawing. A query that does not suit the entity gives a neutral answer, such as the
// no-value constant, INT_MIN, an empty string or null, and the tests fix which one belongs to
// which query.
class EntityDecorator : public sttest::ModuleFixture {};

std::unique_ptr<ZcDbPolyline> rectangle(double w, double h, bool closed) {
  auto pl = std::make_unique<ZcDbPolyline>();
  pl->addVertexAt(0, ZcGePoint2d(0, 0));
  pl->addVertexAt(1, ZcGePoint2d(w, 0));
  pl->addVertexAt(2, ZcGePoint2d(w, h));
  pl->addVertexAt(3, ZcGePoint2d(0, h));
  // Without the closed flag the outline is completed by repeating the first vertex. Both forms
  // have four segments and the same length, but the vertex counts are 4 and 5.
  if (!closed) pl->addVertexAt(4, ZcGePoint2d(0, 0));
  pl->setClosed(closed);
  return pl;
}

std::unique_ptr<ZcDbHatch> squareHatch() {
  auto hatch = std::make_unique<ZcDbHatch>();
  EXPECT_EQ(hatch->setPattern(ZcDbHatch::kPreDefined, L"SOLID"), Zcad::eOk);
  ZcGePoint2dArray pts;
  pts.append(ZcGePoint2d(0, 0));
  pts.append(ZcGePoint2d(10, 0));
  pts.append(ZcGePoint2d(10, 10));
  pts.append(ZcGePoint2d(0, 10));
  // The empty bulge array means straight edges. The loop is 10 by 10, which gives the area 100 and
  // the perimeter 40 expected later.
  EXPECT_EQ(hatch->appendLoop(ZcDbHatch::kExternal, pts, ZcGeDoubleArray()), Zcad::eOk);
  return hatch;
}

std::unique_ptr<ZcDbRegion> rectangleRegion() {
  auto outline = rectangle(10, 5, true);
  ZcDbVoidPtrArray curves, regions;
  // The array borrows the outline, which stays owned by its unique_ptr and must live until the
  // regions are made.
  curves.append(outline.get());
  EXPECT_EQ(ZcDbRegion::createFromCurves(curves, regions), Zcad::eOk);
  EXPECT_EQ(regions.length(), 1);
  // The created region belongs to the caller, so it goes straight into a unique_ptr. If none was
  // made the result is null, which the classification test asserts against before using the
  // entity.
  return std::unique_ptr<ZcDbRegion>(regions.isEmpty() ? nullptr : static_cast<ZcDbRegion*>(regions[0]));
}

// Flattens a filter chain into "code:text" strings that can be compared as a list. It reads the
// string member of each node, so it suits only chains whose codes carry text, and it leaves
// freeing the chain to the caller.
std::vector<std::wstring> items(const resbuf* rb) {
  std::vector<std::wstring> out;
  for (; rb != nullptr; rb = rb->rbnext) out.push_back(std::to_wstring(rb->restype) + L":" + rb->resval.rstring);
  return out;
}

TEST_F(EntityDecorator, ClassifiesByExactHostClassOrTheSystemsOwnKind) {
  ZcGePoint3dArray pts;
  pts.append(ZcGePoint3d(0, 0, 0));
  pts.append(ZcGePoint3d(1, 1, 1));
  pts.append(ZcGePoint3d(2, 0, 2));
  // The localisation is 0 for point, 1 for linear and 2 for areal entities, and -1 where the type
  // is unknown.
  struct Case {
    std::unique_ptr<ZcDbEntity> entity;
    int type;
    const wchar_t* caption;
    int localization;
  };
  // Filled one by one because a Case owns its entity through unique_ptr and cannot be copied out
  // of an initializer list.
  std::vector<Case> cases;
  cases.push_back({std::make_unique<ZcDbPoint>(ZcGePoint3d(1, 2, 3)), 100, L"Точка", 0});
  cases.push_back({std::make_unique<ZcDbBlockReference>(ZcGePoint3d(0, 0, 0), ZcDbObjectId::kNull), 101,
                   L"Вставка блока", 0});
  cases.push_back({std::make_unique<ZcDbLine>(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)), 200, L"Отрезок", 1});
  cases.push_back({std::make_unique<ZcDbArc>(ZcGePoint3d(0, 0, 0), 1, 0, 1), 201, L"Дуга", 1});
  cases.push_back({std::make_unique<ZcDbCircle>(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 1), 202, L"Круг", 1});
  cases.push_back({std::make_unique<ZcDbEllipse>(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(2, 0, 0),
                                                 0.5, 0, 2 * std::numbers::pi),
                   203, L"Эллипс", 1});
  cases.push_back({std::make_unique<ZcDbSpline>(pts, ZcGeVector3d(1, 1, 0), ZcGeVector3d(1, -1, 0)), 204, L"Сплайн", 1});
  cases.push_back({rectangle(1, 1, true), 205, L"Полилиния", 1});
  cases.push_back({std::make_unique<ZcDb3dPolyline>(ZcDb::k3dSimplePoly, pts), 206, L"3D полилиния", 1});
  cases.push_back({squareHatch(), 300, L"Штриховка", 2});
  cases.push_back({rectangleRegion(), 301, L"Регион", 2});
  cases.push_back({std::make_unique<KxDbPoint>(), 400, L"Геоточка", 0});
  cases.push_back({std::make_unique<KxDbLine>(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)), 500, L"Прямая плана", 1});
  cases.push_back({std::make_unique<KxDbArc>(ZcGePoint3d(0, 0, 0), 1, 0, 1, 0), 501, L"Кривая плана", 1});
  cases.push_back({std::make_unique<KxDb3dPolyline>(), 503, L"Геолиния", 1});
  // Texts and dimensions are entities the adapter has no type for; they get -1 and the "no value"
  // caption rather than an error.
  cases.push_back({std::make_unique<ZcDbText>(ZcGePoint3d(0, 0, 0), L"текст"), -1, L"<НЕТ ЗНАЧЕНИЯ>", -1});
  cases.push_back({std::make_unique<ZcDbRotatedDimension>(), -1, L"<НЕТ ЗНАЧЕНИЯ>", -1});
  for (const Case& c : cases) {
    ASSERT_NE(c.entity, nullptr) << c.type;
    const std::wstring cls = c.entity->isA()->name();
    EXPECT_EQ(KxDbEntityDecorator::entityType(c.entity.get()), c.type) << cls;
    // Made from a pointer, so the entity stays owned by the table, which outlives the adapter. The
    // instance answers must agree with the static one above.
    KxDbEntityDecorator d(c.entity.get());
    EXPECT_EQ(d.entityType(), c.type) << cls;
    EXPECT_EQ(d.entityTypeString(), CString(c.caption)) << cls;
    EXPECT_EQ(d.entityLocalizationType(), c.localization) << cls;
    // A curve has a vertex count; anything else answers the smallest integer.
    EXPECT_EQ(d.vertexCount() != INT_MIN, ZcDbCurve::cast(c.entity.get()) != nullptr) << cls;
  }
  // The cast selects the overload that takes an entity pointer, as entityType also accepts an
  // object id.
  EXPECT_EQ(KxDbEntityDecorator::entityType(static_cast<const ZcDbEntity*>(nullptr)), -1);
}

TEST(EntityDecoratorTables, NamesCaptionsAndLocalisations) {
  // The rows -1 and 207 have no entry. 207 sits right after the linear types 200 to 206 and still
  // gets -1, so the localisation cannot be worked out from the hundreds of the number.
  struct Case {
    int type;
    const wchar_t* dxf;
    const wchar_t* caption;
    int localization;
  } cases[] = {
      {100, L"POINT", L"Точка", 0},           {206, L"POLYLINE", L"3D полилиния", 1},
      {301, L"REGION", L"Регион", 2},         {401, L"KXDBREDPOINT", L"Опорная точка", 0},
      {504, L"KXDB3DPOLYLINEPARAM", L"Тополиния", 1}, {509, L"KXDBALIGNMENT", L"Трасса", 1},
      {600, L"KXDBBUILDING", L"Здание", 2},   {-1, L"", L"<НЕТ ЗНАЧЕНИЯ>", -1},
      {207, L"", L"<НЕТ ЗНАЧЕНИЯ>", -1},
  };
  for (const Case& c : cases) {
    const auto t = static_cast<KxSt::EntityType>(c.type);
    EXPECT_EQ(KxDbEntityDecorator::entityTypeDxfName(t), CString(c.dxf)) << c.type;
    EXPECT_EQ(KxDbEntityDecorator::entityTypeString(t), CString(c.caption)) << c.type;
    EXPECT_EQ(KxDbEntityDecorator::entityLocalizationType(t), c.localization) << c.type;
  }
  // The index is the localisation number. 3 and 5 both give the word for unknown, while 4 is the
  // one that stands for any.
  const wchar_t* kinds[] = {L"Точечный", L"Линейный", L"Площадной", L"Неизвестно", L"Любой", L"Неизвестно"};
  for (int k = 0; k <= 5; ++k)
    EXPECT_EQ(KxDbEntityDecorator::entityLocalizationTypeString(static_cast<KxSt::EntityLocalizatonType>(k)),
              CString(kinds[k]));

  ZcArray<KxSt::EntityType> all;
  all.append(KxSt::kEntityLine);  // emptied first
  KxDbEntityDecorator::entityLocalizationGetTypeArray(KxSt::kLocalizationAny, all);
  // The order is part of the check: 4 point types, then 17 linear, then 3 areal, and not ascending
  // numbers. A new type has to be added in its group here, and the count 24 raised with it.
  const int expected[] = {100, 101, 400, 401, 200, 201, 202, 203, 204, 205, 206, 500,
                          501, 502, 503, 504, 505, 506, 507, 508, 509, 300, 301, 600};
  ASSERT_EQ(all.length(), 24);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(all[i], expected[i]) << i;
  ZcArray<KxSt::EntityType> areal;
  KxDbEntityDecorator::entityLocalizationGetTypeArray(KxSt::kLocalizationAreal, areal);
  ASSERT_EQ(areal.length(), 3);
  EXPECT_EQ(areal[2], 600);
  // The array still holds the three areal types from the call before, so an empty result shows
  // that an unknown localisation clears it as well.
  KxDbEntityDecorator::entityLocalizationGetTypeArray(static_cast<KxSt::EntityLocalizatonType>(3), areal);
  EXPECT_TRUE(areal.isEmpty());
}

TEST(EntityDecoratorTables, SelectionFilters) {
  ZcArray<KxSt::EntityType> types;
  // No types means no filter at all, a null chain and not an empty OR group.
  EXPECT_EQ(KxDbEntityDecorator::entityTypeResbuf(types), nullptr);
  types.append(KxSt::kEntityLine);
  types.append(KxSt::kEntityPolyline);
  resbuf* rb = KxDbEntityDecorator::entityTypeResbuf(types);
  // Code -4 carries the grouping operators of a selection filter and code 0 the entity type name.
  // An entity matches if it is one of the listed types.
  EXPECT_EQ(items(rb), (std::vector<std::wstring>{L"-4:<OR", L"0:LINE", L"0:LWPOLYLINE", L"-4:OR>"}));
  // The chain belongs to the caller and is released after each comparison; items has already
  // copied the texts.
  zcutRelRb(rb);

  ZcArray<CString> layers;
  rb = KxDbEntityDecorator::entityTypeResbuf(types, &layers);  // empty layers: as none
  EXPECT_EQ(items(rb).size(), 4u);
  zcutRelRb(rb);
  layers.append(L"Дороги");
  layers.append(L"0");
  // A number with no DXF name is not skipped: it adds an entry with code 0 and empty text to the
  // type group, seen as "0:" below.
  types.append(static_cast<KxSt::EntityType>(999));
  rb = KxDbEntityDecorator::entityTypeResbuf(types, &layers);
  // With layers given, the filter needs both groups to match: one of the types and, under code 8,
  // one of the layers. Each opening operator must have its closing partner in reverse order.
  EXPECT_EQ(items(rb), (std::vector<std::wstring>{L"-4:<AND", L"-4:<OR", L"0:LINE", L"0:LWPOLYLINE", L"0:",
                                                  L"-4:OR>", L"-4:<OR", L"8:Дороги", L"8:0", L"-4:OR>",
                                                  L"-4:AND>"}));
  zcutRelRb(rb);
}

TEST_F(EntityDecorator, VerticesSegmentsClosednessAreaAndPerimeter) {
  auto closed = rectangle(10, 5, true);
  KxDbEntityDecorator c(closed.get());
  EXPECT_EQ(c.segmentCount(), 4);
  EXPECT_EQ(c.vertexCount(), 4);
  EXPECT_EQ(c.isClosedString(), CString(L"Да"));
  EXPECT_NEAR(c.area(), 50, 1e-9);
  EXPECT_EQ(c.perimeter(), KxSt::kNoValue);  // plain curves have no perimeter
  EXPECT_NEAR(c.length(), 30, 1e-9);

  auto open = rectangle(10, 5, false);
  KxDbEntityDecorator o(open.get());
  EXPECT_EQ(o.segmentCount(), 4);
  EXPECT_EQ(o.vertexCount(), 5);
  // The ends of this outline coincide, yet it counts as open: the answer follows the closed flag
  // and not the geometry.
  EXPECT_EQ(o.isClosedString(), CString(L"Нет"));
  EXPECT_TRUE(o.startPosition().isEqualTo(ZcGePoint3d(0, 0, 0)));
  EXPECT_NEAR(o.startDirection(), 0, 1e-12);
  // The last edge runs from (0,5) down to (0,0). Its direction is given as 3 * pi / 2 and not as
  // -pi / 2.
  EXPECT_NEAR(o.endDirection(), 3 * std::numbers::pi / 2, 1e-12);

  auto hatch = squareHatch();
  KxDbEntityDecorator h(hatch.get());
  EXPECT_NEAR(h.area(), 100, 1e-9);
  EXPECT_NEAR(h.perimeter(), 40, 1e-9);
  EXPECT_EQ(h.hatchName(), CString(L"SOLID"));
  EXPECT_EQ(h.vertexCount(), INT_MIN);
  // A hatch has zero segments but INT_MIN vertices, so the two counts signal "not a curve" in
  // different ways.
  EXPECT_EQ(h.segmentCount(), 0);
  EXPECT_EQ(h.length(), KxSt::kNoValue);
  EXPECT_TRUE(h.isClosedString().IsEmpty());
  EXPECT_EQ(h.startPosition().x, KxSt::kNoValue);

  auto region = rectangleRegion();
  KxDbEntityDecorator r(region.get());
  EXPECT_NEAR(r.area(), 50, 1e-9);
  // For the region the perimeter is 2 * (10 + 5) = 30, the same number the closed polyline reports
  // as its length.
  EXPECT_NEAR(r.perimeter(), 30, 1e-9);
  EXPECT_TRUE(r.hatchName().IsEmpty());

  ZcDbPoint point(ZcGePoint3d(1, 2, 3));
  KxDbEntityDecorator p(&point);
  EXPECT_EQ(p.area(), KxSt::kNoValue);
  EXPECT_EQ(p.perimeter(), KxSt::kNoValue);
  EXPECT_TRUE(p.position().isEqualTo(ZcGePoint3d(1, 2, 3)));
}

TEST_F(EntityDecorator, LengthsOfARisingPolyline) {
  ZcGePoint3dArray pts;
  pts.append(ZcGePoint3d(0, 0, 0));
  pts.append(ZcGePoint3d(30, 40, 0));
  // The second leg goes 24 in plan and 7 up, which is 25 in 3D. After the flat first leg of 50 the
  // plan length is 74 and the 3D length 75.
  pts.append(ZcGePoint3d(30, 40 + 24, 7));
  ZcDb3dPolyline rising(ZcDb::k3dSimplePoly, pts);
  KxDbEntityDecorator d(&rising);
  EXPECT_NEAR(d.length(), 74, 1e-9);
  EXPECT_NEAR(d.length3d(), 75, 1e-9);
  EXPECT_EQ(d.segmentCount(), 2);
  EXPECT_EQ(d.vertexCount(), 3);
  EXPECT_TRUE(d.endPosition().isEqualTo(ZcGePoint3d(30, 64, 7)));
  // The direction is taken in plan: the last leg heads along +Y, and its rise has no effect on the
  // angle.
  EXPECT_NEAR(d.endDirection(), std::numbers::pi / 2, 1e-12);
}

TEST_F(EntityDecorator, DrawingQueriesAndOpeningByIdentifier) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  const ZcDbObjectId roads = kxp::testing::AddLayer(db, L"Дороги");

  // A block "Колодец" and a reference to it on the roads layer.
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"Колодец");
  ZcDbObjectId blockId;
  ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
  // The new record and then the table are closed before the block is used, as an object left open
  // for write cannot be opened again by others.
  block->close();
  table->close();
  auto* ref = new ZcDbBlockReference(ZcGePoint3d(5, 6, 7), blockId);
  ref->setLayer(roads);
  ref->setColorIndex(3);
  const ZcDbObjectId refId = kxp::testing::AppendToModelSpace(db, ref);

  auto* survey = new KxDbPoint();
  survey->SetName(L"Т12");
  survey->SetDescText(L"угол забора");
  survey->SetCode1(L"К1");
  survey->SetMarkerPosition(ZcGePoint3d(8, 9, 0));
  const ZcDbObjectId surveyId = kxp::testing::AppendToModelSpace(db, survey);

  {
    // The braces set the adapter's lifetime: the write opening after them succeeds because the
    // adapter has been destroyed by then.
    KxDbEntityDecorator d(refId);
    EXPECT_EQ(d.entityType(), 101);
    EXPECT_EQ(d.layerName(), CString(L"Дороги"));
    wchar_t* layer = d.layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer, L"Дороги");
    // layer() returns an allocated string that the caller must free, whereas layerName() returns a
    // CString that looks after itself.
    zcutDelString(layer);
    EXPECT_EQ(d.layerId(), roads);
    EXPECT_EQ(d.color().colorIndex(), 3);
    EXPECT_EQ(d.blockName(), CString(L"Колодец"));
    EXPECT_TRUE(d.position().isEqualTo(ZcGePoint3d(5, 6, 7)));
    // The name is filled beforehand to show that a refusal leaves it unchanged when the entity is
    // not a survey point.
    CString name = L"прежнее", description, c1, c2, c3;
    EXPECT_EQ(d.getGeopointData(name, description, c1, c2, c3), 0);
    EXPECT_EQ(name, CString(L"прежнее"));
    // The adapter holds the entity open for read.
    ZcDbEntity* writer = nullptr;
    EXPECT_NE(zcdbOpenObject(writer, refId, ZcDb::kForWrite), Zcad::eOk);
    // Closes the entity should the opening succeed against expectation, so that the steps after it
    // are not blocked by a leftover writer.
    if (writer != nullptr) writer->close();
  }
  // Closed again when the adapter went.
  ZcDbEntity* writer = nullptr;
  ASSERT_EQ(zcdbOpenObject(writer, refId, ZcDb::kForWrite), Zcad::eOk);
  writer->close();

  {
    KxDbEntityDecorator d(surveyId);
    EXPECT_EQ(d.entityType(), 400);
    CString name, description, c1, c2, c3;
    ASSERT_EQ(d.getGeopointData(name, description, c1, c2, c3), 1);
    EXPECT_EQ(name, CString(L"Т12"));
    EXPECT_EQ(description, CString(L"угол забора"));
    EXPECT_EQ(c1, CString(L"К1"));
    EXPECT_NEAR(d.position().x, 8, 1e-12);
    EXPECT_TRUE(d.blockName().IsEmpty());
    EXPECT_EQ(d.layerName(), CString(L"0"));
    // Re-wrapping closes what the adapter opened itself.
    d = refId;
    EXPECT_EQ(d.entityType(), 101);
    ZcDbEntity* surveyWriter = nullptr;
    // The write opening succeeds only if assigning the new id has let go of the survey point while
    // the adapter itself lives on.
    ASSERT_EQ(zcdbOpenObject(surveyWriter, surveyId, ZcDb::kForWrite), Zcad::eOk);
    surveyWriter->close();
    // A copy never closes: after it goes, the original still holds the entity.
    { KxDbEntityDecorator copy(d); EXPECT_EQ(copy.blockName(), CString(L"Колодец")); }
    // The refusal shows that the entity is still open for read through the original after the
    // copy's destruction.
    EXPECT_NE(zcdbOpenObject(writer, refId, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(d.blockName(), CString(L"Колодец"));
  }

  EXPECT_EQ(KxDbEntityDecorator::entityType(refId), 101);
  EXPECT_EQ(KxDbEntityDecorator::entityTypeString(surveyId), CString(L"Геоточка"));

  // An erased object answers neutrally.
  const ZcDbObjectId gone = kxp::testing::AppendToModelSpace(db, rectangle(3, 3, true).release());
  sttest::Erase(gone);
  // The erased object cannot be opened, so this adapter wraps nothing. Making it must still
  // succeed, and its queries fall back to their neutral answers.
  KxDbEntityDecorator d(gone);
  EXPECT_EQ(d.entityType(), -1);
  EXPECT_EQ(d.entityTypeString(), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
  EXPECT_EQ(d.entityLocalizationTypeString(), CString(L"Неизвестно"));
  EXPECT_EQ(d.length(), KxSt::kNoValue);
  EXPECT_EQ(d.length3d(), KxSt::kNoValue);
  EXPECT_EQ(d.vertexCount(), INT_MIN);
  EXPECT_EQ(d.area(), KxSt::kNoValue);
  EXPECT_TRUE(d.layerName().IsEmpty());
  EXPECT_EQ(d.layer(), nullptr);
  // Position falls back to the origin, which looks like a real point, while the end position falls
  // back to the no-value constant. Callers cannot use one test for both.
  EXPECT_TRUE(d.position().isEqualTo(ZcGePoint3d::kOrigin));
  EXPECT_EQ(d.endPosition().y, KxSt::kNoValue);
  EXPECT_EQ(KxDbEntityDecorator::entityTypeString(gone), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
  EXPECT_EQ(KxDbEntityDecorator::entityType(ZcDbObjectId::kNull), -1);
  // The runtime class is that of the adapter, not of the wrapped entity, and is available even
  // when nothing is wrapped.
  EXPECT_EQ(d.isA(), KxDbEntityDecorator::desc());
}

}  // namespace
