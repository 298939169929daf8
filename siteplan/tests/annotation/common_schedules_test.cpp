// The schedules of point, line and area objects and the summaries by object
// and by layer: their rows from the drawing, their values, default styles
// and records.
#include "KxDbTableDataCommonEntityArea.h"
#include "KxDbTableDataCommonEntityLine.h"
#include "KxDbTableDataCommonEntityPoint.h"
#include "KxDbTableDataCommonEntitySummary.h"
#include "KxDbTableDataCommonLayerSummary.h"
#include "KxDbTableDataCurveEntityPointOn.h"
#include "KxDbTableDataCurveEntitySegment.h"
#include "KxDbTableDataQuantityDetailed.h"
#include "KxDbTableDataQuantitySummary.h"

#include "SitePlanTestSupport.h"

#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStObjectTree.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/HostApplicationServices.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Builds small drawings with known geometry, runs the schedules over them and compares rows,
// values, default styles and filed records with figures worked out by hand. A row test follows a
// fixed path: add entities, give the table its source, call startCreateTable, read values, then
// call finishCreateTable. The value callbacks are static and take no table or row, so they answer
// from shared state: the table being built and the current row. That is why a row must be set
// before a callback is called, and why reads belong between start and finish.
ZcDbObjectId CsAdd(ZcDbEntity* entity, ZcDbDatabase* db, const wchar_t* layer = nullptr) {
  // Without a layer name the entity keeps the layer it already has.
  if (layer != nullptr) entity->setLayer(kxst::layerIdOrNew(layer, db));
  return kxp::testing::AppendToModelSpace(db, entity);
}

// The hatch is a w by h rectangle from the origin, so its expected area is w * h and its perimeter
// 2 * (w + h).
ZcDbObjectId CsHatch(ZcDbDatabase* db, const wchar_t* layer, double w, double h) {
  auto* hatch = new ZcDbHatch();
  hatch->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  ZcGePoint2dArray corners;
  for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(w, 0), ZcGePoint2d(w, h), ZcGePoint2d(0, h)})
    corners.append(p);
  // Left empty, so the loop has straight edges only.
  ZcGeDoubleArray bulges;
  // EXPECT is used because ASSERT needs a function that returns void, and this one returns an id.
  EXPECT_EQ(hatch->appendLoop(ZcDbHatch::kExternal, corners, bulges), Zcad::eOk);
  return CsAdd(hatch, db, layer);
}

ZcDbObjectId CsPolyline(ZcDbDatabase* db, bool closed) {
  auto* pline = new ZcDbPolyline();
  const ZcGePoint2d corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The closed shape takes only the first three corners. It becomes a triangle with sides 10, 10
  // and sqrt(200), while the open one has three sides of 10.
  for (int i = 0; i < (closed ? 3 : 4); ++i) pline->addVertexAt(i, corners[i]);
  pline->setClosed(closed);
  return CsAdd(pline, db);
}

// The order of the list is kept; the line test counts on it when it expects the open polyline in
// row 0 and the closed one in row 1.
ZcDbObjectIdArray CsIds(std::initializer_list<ZcDbObjectId> ids) {
  ZcDbObjectIdArray out;
  for (const ZcDbObjectId& id : ids) out.append(id);
  return out;
}

// Sets the row the value callbacks answer for, as a table build does.
struct CsRow : KxDbTableData {
  // The current row belongs to no single table, so setting it here reaches the callbacks of each
  // table kind.
  static void set(int row) { setCurrentItem(row); }
};

// The callbacks a table installs into its feature data, reached as the
// feature data reaches them.
template <class T>
struct CsValueOf : T {
  using T::layout_FeatureGetValue;
};
// The index comes back through the reference argument; the return value is a separate answer, and
// the tests check both.
template <class T>
struct CsIndexOf : T {
  using T::layout_FeatureGetMultiTypeFeatureIndex;
};
// This callback has no row argument either, so it describes the object of whichever row was set
// last.
template <class T>
struct CsObjectOf : T {
  using T::layout_FeatureGetDataObjectInfo;
};

// The value of a name for one row, through the connected feature data's
// callback.
template <class Table>
COleVariant CsValue(int row, const wchar_t* name, int* answered = nullptr) {
  // Must come before the callback, which would otherwise answer for the row of an earlier call.
  CsRow::set(row);
  COleVariant v;
  const int r = CsValueOf<Table>::layout_FeatureGetValue(CString(name), v, nullptr);
  // The callback's return value is separate from the variant, so a caller can tell a refused name
  // from an empty value.
  if (answered != nullptr) *answered = r;
  return v;
}

class CommonSchedules : public tctest::ModuleFixture {};

// Each of the nine schedule kinds: its default name and its document node.
TEST_F(CommonSchedules, DefaultNamesAndDocumentTypes) {
  const struct {
    KxDbTableData* table;
    const wchar_t* name;
    int documentType;
  } kinds[] = {
      {new KxDbTableDataCommonEntityPoint(), L"Ведомость точечных объектов", 112},
      {new KxDbTableDataCommonEntityLine(), L"Ведомость линейных объектов", 113},
      {new KxDbTableDataCommonEntityArea(), L"Ведомость площадных объектов", 114},
      {new KxDbTableDataCommonEntitySummary(), L"Ведомость объектов чертежа", 115},
      {new KxDbTableDataCommonLayerSummary(), L"Суммарная ведомость по слоям", 116},
      {new KxDbTableDataCurveEntitySegment(), L"Ведомость сегментов объекта", 122},
      {new KxDbTableDataCurveEntityPointOn(), L"Ведомость точек на объекте", 123},
      {new KxDbTableDataQuantitySummary(), L"Суммарная ведомость объемов материалов", 132},
      {new KxDbTableDataQuantityDetailed(), L"Детальная ведомость объемов материалов", 133},
  };
  for (const auto& k : kinds) {
    // The table above is a bare pointer; from here the unique_ptr owns it and deletes it even when
    // an expectation fails.
    std::unique_ptr<KxDbTableData> table(k.table);
    EXPECT_EQ(table->name(), CString(k.name));
    // Cast to int so that the enum compares with the plain number.
    EXPECT_EQ(static_cast<int>(table->documentType()), k.documentType) << k.documentType;
  }
}

// Every object schedule gathers by type (source type 1) the entity types
// of its kind; the summaries and the quantity tables those of every kind.
TEST_F(CommonSchedules, SourcesAreTheEntityTypesOfTheKind) {
  const std::vector<int> point = {100, 101, 400, 401};
  const std::vector<int> line = {200, 201, 202, 203, 204, 205, 206, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509};
  const std::vector<int> area = {300, 301, 600};
  // The combined list is built from the three others: 4 point, 17 line and 3 area types make 24. A
  // type added to one kind is then expected of the summaries too.
  std::vector<int> any = point;
  any.insert(any.end(), line.begin(), line.end());
  any.insert(any.end(), area.begin(), area.end());
  // The two curve tables, of segments and of points on an object, are left out of this check.
  const struct {
    KxDbTableData* table;
    const std::vector<int>* types;
  } kinds[] = {
      {new KxDbTableDataCommonEntityPoint(), &point},    {new KxDbTableDataCommonEntityLine(), &line},
      {new KxDbTableDataCommonEntityArea(), &area},      {new KxDbTableDataCommonEntitySummary(), &any},
      {new KxDbTableDataCommonLayerSummary(), &any},     {new KxDbTableDataQuantitySummary(), &any},
      {new KxDbTableDataQuantityDetailed(), &any},
  };
  for (const auto& k : kinds) {
    std::unique_ptr<KxDbTableData> table(k.table);
    SCOPED_TRACE(static_cast<int>(table->documentType()));
    EXPECT_EQ(static_cast<int>(table->sourceType()), 1);
    const ZcArray<KxSt::EntityType> types = table->sourceObjectTypeArray();
    std::vector<int> sorted;
    for (int i = 0; i < types.length(); ++i) sorted.push_back(static_cast<int>(types[i]));
    std::vector<int> expected = *k.types;
    // Both sides are sorted, so the order of the types is free, but a missing, extra or repeated
    // type still fails.
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
  }
}

TEST_F(CommonSchedules, PointRowsInTheWorldReference) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId point = CsAdd(new ZcDbPoint(ZcGePoint3d(10, 20, 5)), db);
  CsAdd(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0)), db);  // not a point object
  KxDbTableDataCommonEntityPoint table;
  ZcArray<CString> layers;
  // Both entities are taken to lie on the default layer, so the layer alone would admit the line
  // as well; the single row shows that the table also filters by kind.
  layers.append(CString(L"0"));
  table.setSourceObjectLayerArray(layers);
  // Asked before the build starts, so the estimate does not depend on the rows.
  EXPECT_EQ(table.approximateItemCount(), 1);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 1);
  // The coordinate reference is static state, so it is set before any coordinate is read. In the
  // world reference the values equal the point's own 10, 20 and 5.
  KxStFeatureData::coordinateReferenceInit(KxSt::kCoordinateReferenceWorld, CString());
  // The printed row number starts at 1 while the current row starts at 0.
  EXPECT_EQ(CsValue<KxDbTableDataCommonEntityPoint>(0, L"Номер строки").lVal, 1);
  EXPECT_DOUBLE_EQ(CsValue<KxDbTableDataCommonEntityPoint>(0, L"Координата - X").dblVal, 10.0);
  EXPECT_DOUBLE_EQ(CsValue<KxDbTableDataCommonEntityPoint>(0, L"Координата - Y").dblVal, 20.0);
  EXPECT_DOUBLE_EQ(CsValue<KxDbTableDataCommonEntityPoint>(0, L"Координата - Z").dblVal, 5.0);
  int answered = -1;
  CsValue<KxDbTableDataCommonEntityPoint>(0, L"Нет такого", &answered);
  EXPECT_EQ(answered, 1);  // an unknown name does not fail the build
  ZcDbObjectId object;
  // Row 0 is still current from the CsValue calls above, so the answer is the point added first.
  EXPECT_EQ(CsObjectOf<KxDbTableDataCommonEntityPoint>::layout_FeatureGetDataObjectInfo(object), 1);
  EXPECT_EQ(object, point);
  table.finishCreateTable(nullptr);
  // Finishing drops the rows, so no value may be read from the table after it.
  EXPECT_EQ(table.itemCount(), 0);

  // No source: no rows, still a table.
  KxDbTableDataCommonEntityPoint empty;
  ASSERT_EQ(empty.startCreateTable(nullptr), 1);
  EXPECT_EQ(empty.itemCount(), 0);
}

TEST_F(CommonSchedules, LineCountsOfOpenAndClosedPolylines) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId open = CsPolyline(db, false);
  const ZcDbObjectId closed = CsPolyline(db, true);
  const ZcDbObjectId hatch = CsHatch(db, L"0", 4, 5);
  KxDbTableDataCommonEntityLine table;
  // The source is given here as object ids instead of layers, and the kind filter applies just the
  // same.
  table.setSourceObjectIdArray(CsIds({open, closed, hatch}));
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 2);  // the hatch is no line object
  struct Expected {
    long vertices, segments;
    const wchar_t* closed;
    double length;
  };
  // Open: 4 vertices, 3 segments, 10 + 10 + 10 = 30. Closed: 3 vertices, and the closing side
  // counts as a segment and adds its diagonal, so 3 segments and 20 + sqrt(200), about 34.14.
  const Expected expected[] = {{4, 3, L"Нет", 30.0}, {3, 3, L"Да", 20.0 + std::sqrt(200.0)}};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(CsValue<KxDbTableDataCommonEntityLine>(row, L"Номер строки").lVal, row + 1);
    EXPECT_EQ(CsValue<KxDbTableDataCommonEntityLine>(row, L"Количество вершин").lVal, expected[row].vertices);
    EXPECT_EQ(CsValue<KxDbTableDataCommonEntityLine>(row, L"Количество сегментов").lVal, expected[row].segments);
    EXPECT_EQ(CString(CsValue<KxDbTableDataCommonEntityLine>(row, L"Замкнутость").bstrVal),
              CString(expected[row].closed));
    EXPECT_NEAR(CsValue<KxDbTableDataCommonEntityLine>(row, L"Длина").dblVal, expected[row].length, 1e-9);
  }
  // The line table is finished before the area table starts, so that two builds do not overlap in
  // the shared state.
  table.finishCreateTable(nullptr);

  KxDbTableDataCommonEntityArea areas;
  // The open polyline is passed in to show that the area table leaves it out; only the hatch
  // becomes a row.
  areas.setSourceObjectIdArray(CsIds({open, hatch}));
  ASSERT_EQ(areas.startCreateTable(nullptr), 1);
  ASSERT_EQ(areas.itemCount(), 1);
  // The hatch is 4 by 5: area 4 * 5 = 20, perimeter 2 * (4 + 5) = 18.
  EXPECT_NEAR(CsValue<KxDbTableDataCommonEntityArea>(0, L"Площадь").dblVal, 20.0, 1e-9);
  EXPECT_NEAR(CsValue<KxDbTableDataCommonEntityArea>(0, L"Периметр").dblVal, 18.0, 1e-9);
  EXPECT_EQ(CString(CsValue<KxDbTableDataCommonEntityArea>(0, L"Имя штриховки").bstrVal), CString(L"SOLID"));
  areas.finishCreateTable(nullptr);
}

TEST_F(CommonSchedules, LayerSummaryGroupsByLayerAndKind) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  // In plan this line is 5 long, from sides 3 and 4, and its 3D length is the same because both
  // ends have Z 0.
  const ZcDbObjectId line1 = CsAdd(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0)), db, L"A");
  const ZcDbObjectId point = CsAdd(new ZcDbPoint(ZcGePoint3d(1, 1, 0)), db, L"B");
  const ZcDbObjectId hatch = CsHatch(db, L"A", 2, 3);
  // Rises 12 straight up, so it separates the plan sum from the 3D sum of its group.
  const ZcDbObjectId line2 = CsAdd(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 0, 12)), db, L"A");
  KxDbTableDataCommonLayerSummary table;
  table.setSourceObjectIdArray(CsIds({line1, point, hatch, line2}));
  // Four objects make three groups, because the two lines on layer A share one; the estimate
  // counts groups, not objects.
  EXPECT_EQ(table.approximateItemCount(), 3);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 3);
  using T = KxDbTableDataCommonLayerSummary;
  struct Row {
    const wchar_t* kind;
    const wchar_t* layer;
    long count;
    int variant;
  };
  // The point was given second but comes last: the rows of layer A stand together before layer B,
  // with lines ahead of areas. The last figure is the variant index, 0 for point, 1 for line and 2
  // for area.
  const Row rows[] = {{L"Линейный", L"A", 2, 1}, {L"Площадной", L"A", 1, 2}, {L"Точечный", L"B", 1, 0}};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(CsValue<T>(r, L"Номер строки").lVal, r + 1);
    EXPECT_EQ(CString(CsValue<T>(r, L"Локализация").bstrVal), CString(rows[r].kind));
    EXPECT_EQ(CString(CsValue<T>(r, L"Имя слоя").bstrVal), CString(rows[r].layer));
    EXPECT_EQ(CsValue<T>(r, L"Количество").lVal, rows[r].count);
    int index = -1;
    // Answers for row r, which the CsValue calls just above made current.
    EXPECT_EQ(CsIndexOf<T>::layout_FeatureGetMultiTypeFeatureIndex(index), 1);
    EXPECT_EQ(index, rows[r].variant);
  }
  EXPECT_NEAR(CsValue<T>(0, L"Суммарная длина").dblVal, 5.0, 1e-9);  // the vertical line has no plan length
  // 5 from the sloping line plus 12 from the vertical one.
  EXPECT_NEAR(CsValue<T>(0, L"Суммарная длина 3D").dblVal, 17.0, 1e-9);
  // The 2 by 3 hatch gives area 6 and perimeter 2 * (2 + 3) = 10.
  EXPECT_NEAR(CsValue<T>(1, L"Суммарная площадь").dblVal, 6.0, 1e-9);
  EXPECT_NEAR(CsValue<T>(1, L"Суммарный периметр").dblVal, 10.0, 1e-9);
  // A known name with nothing to show for this row answers 0, unlike the unknown name in the point
  // test, which answers 1.
  int answered = -1;
  CsValue<T>(2, L"Суммарная длина", &answered);  // a point row has no sum
  EXPECT_EQ(answered, 0);
  table.finishCreateTable(nullptr);
}

TEST_F(CommonSchedules, ObjectSummaryUsesEachKindsValues) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId pline = CsPolyline(db, false);
  const ZcDbObjectId point = CsAdd(new ZcDbPoint(ZcGePoint3d(7, 8, 9)), db);
  KxDbTableDataCommonEntitySummary table;
  table.setSourceObjectIdArray(CsIds({pline, point}));
  EXPECT_EQ(table.approximateItemCount(), 2);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  KxStFeatureData data;
  // Connected while the table is being built and cleared at the end of the test, after the build
  // is finished.
  table.connectToTableStyleData(data);
  using T = KxDbTableDataCommonEntitySummary;
  // No CsValue call has set a row yet, so it is set by hand before the index is asked for.
  CsRow::set(0);
  int index = -1;
  CsIndexOf<T>::layout_FeatureGetMultiTypeFeatureIndex(index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(CString(CsValue<T>(0, L"Локализация").bstrVal), CString(L"Линейный"));
  // Row 0 answers a name of the line schedule and row 1 a name of the point schedule: the same
  // callback follows the kind of the row's object.
  EXPECT_EQ(CsValue<T>(0, L"Количество вершин").lVal, 4);
  EXPECT_DOUBLE_EQ(CsValue<T>(1, L"Координата - Z").dblVal, 9.0);
  // States the row outright so that the index check does not lean on the CsValue call before it.
  CsRow::set(1);
  CsIndexOf<T>::layout_FeatureGetMultiTypeFeatureIndex(index);
  EXPECT_EQ(index, 0);
  table.finishCreateTable(nullptr);
  data.clearData();
}

TEST_F(CommonSchedules, DefaultStylesHaveTheirColumnsAndVariants) {
  tctest::OpenDrawing();
  struct Case {
    // A plain function pointer, so one loop can run the default style maker of each table class.
    void (*make)(KxDbTableStyle*);
    int columns;
    bool multi;
  };
  const Case cases[] = {{&KxDbTableDataCommonEntityPoint::makeDefaultTableStyle, 6, false},
                        {&KxDbTableDataCommonEntityLine::makeDefaultTableStyle, 16, false},
                        {&KxDbTableDataCommonEntityArea::makeDefaultTableStyle, 6, false},
                        {&KxDbTableDataCommonEntitySummary::makeDefaultTableStyle, 4, true},
                        {&KxDbTableDataCommonLayerSummary::makeDefaultTableStyle, 5, true}};
  for (const Case& c : cases) {
    KxDbTableStyle style;
    c.make(&style);
    ASSERT_EQ(style.count(), c.columns);
    EXPECT_EQ(style.canBeSorted(), 1);
    // A multi-type style has three variants, one for each index the callbacks give (0 point, 1
    // line, 2 area); a style for a single kind has none.
    EXPECT_EQ(style.arrayMultiContentName().GetSize(), c.multi ? 3 : 0);
    // Each column needs as many variant values as the style has variant names, or a variant index
    // would have no content to pick.
    for (int i = 0; i < style.count(); ++i)
      EXPECT_EQ(style.at(i)->arrayMultiContentValue().GetSize(), c.multi ? 3 : 0);
  }
  KxDbTableStyle layers;
  KxDbTableDataCommonLayerSummary::makeDefaultTableStyle(&layers);
  // Position 4 is the last of the five columns; variant 0 is the point and variant 1 the line.
  EXPECT_TRUE(layers.at(4)->arrayMultiContentValue()[0].IsEmpty());  // point rows show no sum
  EXPECT_FALSE(layers.at(4)->arrayMultiContentValue()[1].IsEmpty());
}

// A drawing without the module's trees, or a table without a style, stops
// nothing: the values come without user expressions, the build answers 0.
TEST_F(CommonSchedules, MissingStyleNodeOrStyleStopsNothing) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  {
    // A bare database with the default contents of a new drawing and nothing added by this test.
    ZcDbDatabase plain(true);
    // The host's working database is switched because the connect calls take no database argument.
    zcdbHostApplicationServices()->setWorkingDatabase(&plain);
    KxStFeatureData data;
    KxDbTableDataCommonLayerSummary::connectToTableStyleData(data);
    KxDbTableDataCommonEntityLine::connectToTableStyleData(data, 0);
    data.clearData();
    // Must be restored before the block ends: plain is destroyed there, and the host would be left
    // pointing at a dead database.
    zcdbHostApplicationServices()->setWorkingDatabase(db);
  }
  // Once appended, the table belongs to the drawing, so it is reopened by id instead of being
  // deleted here.
  const ZcDbObjectId id = CsAdd(new KxDbTableDataCommonEntityPoint(), db);
  KxDbTableDataCommonEntityPoint* table = nullptr;
  ASSERT_EQ(zcdbOpenObject(table, id, ZcDb::kForWrite), Zcad::eOk);
  // The table was never given a style, so there is nothing to lay out and the answer is 0.
  EXPECT_EQ(table->createAcadTable(), 0);
  table->close();
}

// Files a table, reads it back, then tries a newer version and damaged bytes. It returns void so
// that ASSERT can be used inside.
template <class Table>
void CsRecordLane(ZcDbDatabase* db) {
  Table table;
  // A name that is not the default, so the check after the refused read can tell it came from the
  // record.
  table.setName(CString(L"Ведомость"));
  const std::vector<std::uint8_t> bytes = tctest::Filed(table, db);
  Table back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, db), Zcad::eOk);
  // Comparing the refiled bytes covers every filed field at once, without naming the fields of
  // each table kind.
  EXPECT_EQ(tctest::Filed(back, db), bytes);
  // The version follows the base table's record: 2 is refused with 301, and
  // the base fields read so far stay.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, db);
  // The qualified call files only the base part, even though Table has its own dwgOutFields; its
  // size is the offset at which the version begins. If the base part took 40 bytes, byte 40 would
  // be the one changed.
  table.KxDbTableData::dwgOutFields(&head);
  std::vector<std::uint8_t> newer = bytes;
  newer[head.size()] = 2;
  Table fresh;
  EXPECT_EQ(static_cast<int>(kxp::testing::readBytesInto(fresh, newer, ZcDb::kCopyFiler, db)), 301);
  // The base fields were read before the version was refused, so the name is already in place.
  EXPECT_EQ(fresh.name(), CString(L"Ведомость"));
  // Each damaged record is read into a new table, so nothing left by one read can affect the next.
  const auto [accepted, refused] = tctest::Mutate(bytes, 150, [&](const std::vector<std::uint8_t>& b) {
    Table target;
    return kxp::testing::readBytesInto(target, b, ZcDb::kCopyFiler, db);
  });
  // At least one damaged record must be refused; the others may be accepted, as long as the read
  // returns.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted + refused, 150);
}

TEST_F(CommonSchedules, RecordsRoundTripRefuseNewerAndSurviveDamage) {
  // One drawing serves all nine lanes, since the tables of a lane are locals that the lane does
  // not append to it.
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  CsRecordLane<KxDbTableDataCommonEntityPoint>(db);
  CsRecordLane<KxDbTableDataCommonEntityLine>(db);
  CsRecordLane<KxDbTableDataCommonEntityArea>(db);
  CsRecordLane<KxDbTableDataCommonEntitySummary>(db);
  CsRecordLane<KxDbTableDataCommonLayerSummary>(db);
  CsRecordLane<KxDbTableDataCurveEntitySegment>(db);
  CsRecordLane<KxDbTableDataCurveEntityPointOn>(db);
  CsRecordLane<KxDbTableDataQuantitySummary>(db);
  CsRecordLane<KxDbTableDataQuantityDetailed>(db);
}

// The summaries' multi-type index asked for a row outside the rows reads no
// row: it answers 1 with no variant. Reading the row there would read past
// the rows.
TEST_F(CommonSchedules, SummaryIndexOutsideTheRowsReadsNoRow) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  KxDbTableDataCommonLayerSummary table;
  // One point gives one row, so -1 and 1 are the nearest rows on either side of the valid row 0.
  table.setSourceObjectIdArray(CsIds({CsAdd(new ZcDbPoint(ZcGePoint3d(1, 1, 0)), db)}));
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 1);
  for (int row : {-1, 1}) {
    CsRow::set(row);
    // Starts at 7, which is no variant, so the -1 below proves that the callback wrote the value.
    int index = 7;
    EXPECT_EQ(CsIndexOf<KxDbTableDataCommonLayerSummary>::layout_FeatureGetMultiTypeFeatureIndex(index), 1) << row;
    EXPECT_EQ(index, -1) << row;
    // Set again because the first call left -1, which would let the second check pass without a
    // write.
    index = 7;
    // Only the layer summary was started here; the object summary must give the same answer with
    // no build of its own.
    EXPECT_EQ(CsIndexOf<KxDbTableDataCommonEntitySummary>::layout_FeatureGetMultiTypeFeatureIndex(index), 1) << row;
    EXPECT_EQ(index, -1) << row;
  }
  // Leaves no row current, so the out-of-range row 1 does not carry over into the shared state.
  CsRow::set(-1);
  table.finishCreateTable(nullptr);
}

}  // namespace
