// The general labels: the entity label's kinds, values and style choice, the
// note and the two-point label, their records, and the reactor that keeps
// entity labels with their object.
#include "KxDbGeneralLabelEntity.h"
#include "KxDbGeneralLabelNote.h"
#include "KxDbGeneralLabelTwoPoints.h"
#include "KxTcExports.h"
#include "KxTcGeneralLabelReactor.h"
#include "KxTcObjectManager.h"

#include "SitePlanTestSupport.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStXDataLinks.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/UndoController.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <mfc/Variant.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbLine.h>

#include <db/Resbuf.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Used for the expected directions and arc lengths, and as the end angle of the quarter arcs.
constexpr double kGlPi = 3.14159265358979323846;

// Two label styles of the drawing (tangent and curve).
std::pair<ZcDbObjectId, ZcDbObjectId> GlStyles(ZcDbDatabase* db) {
  // Other tests ask for the same dictionary name again to put their extra styles, C2 and C3, next
  // to the two made here.
  const ZcDbObjectId dict = tctest::SubDictionary(db->namedObjectsDictionaryId(), L"GL_TEST_STYLES");
  // The pair is (tangent, curve), and callers unpack it in that order into the label constructor.
  // Braced initialisation runs left to right, so T is added before C.
  return {tctest::AddEntry(dict, L"T", new KxDbLabelStyle()), tctest::AddEntry(dict, L"C", new KxDbLabelStyle())};
}

// An open lightweight polyline (0,0) - (10,0) - (20,0).
ZcDbObjectId GlPolyline(ZcDbDatabase* db) {
  // Two straight segments of 10 give parameters 0 to 2: 0.5 is the middle of segment 0 and 1.5 the
  // middle of segment 1. Tests build on these numbers, so a change of the vertices changes their
  // expected stations, lengths and points.
  auto* pline = new ZcDbPolyline();
  pline->addVertexAt(0, ZcGePoint2d(0, 0));
  pline->addVertexAt(1, ZcGePoint2d(10, 0));
  pline->addVertexAt(2, ZcGePoint2d(20, 0));
  return kxp::testing::AppendToModelSpace(db, pline);
}

template <class T>
T* GlOpen(const ZcDbObjectId& id, ZcDb::OpenMode mode = ZcDb::kForRead, bool erased = false) {
  // The caller closes what it gets. An erased object opens only when the last argument is true. A
  // failed open is recorded as a test failure here, with the id's caller left holding a null
  // pointer.
  T* obj = nullptr;
  EXPECT_EQ(zcdbOpenObject(obj, id, mode, erased), Zcad::eOk);
  return obj;
}

// Reads one named value through a label class's static getter. The getter has no label argument,
// so it answers from the layout record, and the label under test must be between initLabelDraw and
// endLabelDraw. The result is kNoValue both when the getter declines and when the answer is not a
// double; pass answered to see the getter's own return code, 0 for declined and 1 for answered.
double GlReal(int (*get)(const CString&, COleVariant&, const KxStValue*), const wchar_t* name,
              int* answered = nullptr) {
  COleVariant v;
  const int r = get(CString(name), v, nullptr);
  if (answered != nullptr) *answered = r;
  return r != 0 && v.vt == VT_R8 ? v.dblVal : KxSt::kNoValue;
}

// Asks for the labels listed with the holder under the name GENERAL_LABEL, the same name under
// which the save test finds the list in the object's extended data. Tests use the length as the
// count of connected labels.
ZcDbObjectIdArray GlConnected(const ZcDbObjectId& holder) {
  ZcDbObjectIdArray ids;
  kxstLabelGetConnectedIdArray(CString(L"GENERAL_LABEL"), holder, ids);
  return ids;
}

// The size of the label's record without the fields of its own class.
std::size_t LabelHeadSize(const KxDbLabel& label, ZcDbDatabase* db) {
  // The class-qualified call bypasses virtual dispatch, so only the base part is written even for
  // a derived label. The size is therefore the offset at which the derived class's own fields
  // begin, which the record tests use to reach its version byte.
  kxp::MemoryDwgFiler filer(ZcDb::kCopyFiler, db);
  label.KxDbLabel::dwgOutFields(&filer);
  return filer.size();
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class GeneralLabels : public tctest::ModuleFixture {};

// Checks the values against a plan vector of (30, 40) with a rise of 10: plan length 50, length in
// space sqrt(2500 + 100), grade 10 / 50 = 0.2. The stations run from 0 at the first point to 50 at
// the second.
TEST_F(GeneralLabels, TwoPointLabelValuesAndLocations) {
  tctest::OpenDrawing();
  KxDbGeneralLabelTwoPoints label(ZcDbObjectId::kNull, ZcGePoint3d(0, 0, 10), ZcGePoint3d(30, 40, 20));
  // Fills the static layout record that the getters below read. The matching endLabelDraw empties
  // it, so the value checks must stay between the two calls.
  label.initLabelDraw(nullptr, nullptr);
  const auto get = &KxDbGeneralLabelTwoPoints::layout_FeatureGetValue;
  EXPECT_NEAR(GlReal(get, L"Длина"), 50.0, 1e-12);
  EXPECT_NEAR(GlReal(get, L"Длина 3D"), std::sqrt(2600.0), 1e-12);
  EXPECT_NEAR(GlReal(get, L"Уклон"), 0.2, 1e-12);
  EXPECT_NEAR(GlReal(get, L"Начало - Пикет"), 0.0, 1e-12);
  EXPECT_NEAR(GlReal(get, L"Конец - Пикет"), 50.0, 1e-12);
  EXPECT_NEAR(GlReal(get, L"Конец - Z"), 20.0, 1e-12);
  // Azimuth: clockwise from north, (pi/2 - angle) into [0, 2pi).
  EXPECT_NEAR(GlReal(get, L"Направление"), kGlPi / 2 - std::atan2(40.0, 30.0), 1e-12);
  // Both location numbers give the midpoint of (0, 0) and (30, 40). The point starts as kNoValue,
  // so a match also shows that the call wrote it.
  for (unsigned long where : {21ul, 23ul}) {
    ZcGePoint2d p(KxSt::kNoValue, KxSt::kNoValue);
    EXPECT_EQ(KxDbGeneralLabelTwoPoints::layout_FeatureGetLocation(where, p, nullptr), 1);
    EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(15, 20))) << where;
  }
  // A location number that the label does not offer is declined with 0.
  ZcGePoint2d none(KxSt::kNoValue, KxSt::kNoValue);
  EXPECT_EQ(KxDbGeneralLabelTwoPoints::layout_FeatureGetLocation(99, none, nullptr), 0);
  label.endLabelDraw(nullptr, nullptr);
  COleVariant unused;
  // The same name answered 50 before endLabelDraw; with the record emptied, it is declined.
  EXPECT_EQ(KxDbGeneralLabelTwoPoints::layout_FeatureGetValue(CString(L"Длина"), unused, nullptr), 0);

  // Coincident points: the grade is the quotient as computed (2 / 0).
  KxDbGeneralLabelTwoPoints same(ZcDbObjectId::kNull, ZcGePoint3d(5, 5, 1), ZcGePoint3d(5, 5, 3));
  // The rise is 3 - 1 = 2 over a plan length of 0, which gives positive infinity in floating
  // point. The getter still reports the value as answered, so a reader of this grade has to expect
  // an infinite number.
  same.initLabelDraw(nullptr, nullptr);
  int answered = -1;
  const double grade = GlReal(get, L"Уклон", &answered);
  EXPECT_EQ(answered, 1);
  EXPECT_TRUE(std::isinf(grade) && grade > 0);
  same.endLabelDraw(nullptr, nullptr);
}

// Pins the relation red = black + work: with black 100 and work 5, red is 105. The drawn values
// keep the matching difference, work = design minus existing.
TEST_F(GeneralLabels, NoteElevationsAndPoint) {
  tctest::OpenDrawing();
  KxDbGeneralLabelNote note(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint3d(10, 20, 5));
  EXPECT_TRUE(note.markerPosition().isEqualTo(ZcGePoint3d(10, 20, 5)));
  note.setElevationBlack(100.0);
  note.setElevationWork(5.0);
  EXPECT_DOUBLE_EQ(note.elevationRed(), 105.0);
  // A note has no host curve here, so both arguments are null and the values come from the note
  // alone.
  note.initLabelDraw(nullptr, nullptr);
  const auto get = &KxDbGeneralLabelNote::layout_FeatureGetValue;
  EXPECT_DOUBLE_EQ(GlReal(get, L"Координата - Z"), 5.0);
  EXPECT_DOUBLE_EQ(GlReal(get, L"Отметка - Рабочая"),
                   GlReal(get, L"Отметка - Проектная") - GlReal(get, L"Отметка - Существующая"));
  note.endLabelDraw(nullptr, nullptr);
  // The setter takes a plan point and leaves the elevation as it was, so Z stays 5.
  note.setCoordinate(ZcGePoint2d(1, 2));
  EXPECT_TRUE(note.position().isEqualTo(ZcGePoint3d(1, 2, 5)));

  // The entity label keeps the same relation.
  KxDbGeneralLabelEntity label;
  // Black is set first and work second; red is not set but follows as 100 + 5.
  label.setElevationBlack(100.0);
  label.setElevationWork(5.0);
  EXPECT_DOUBLE_EQ(label.elevationRed(), 105.0);
  EXPECT_DOUBLE_EQ(label.elevationWork(), 5.0);
}

// Follows one label while its segment goes from straight to arc and back. The style in use must
// change with the segment, while the stored curve style can be replaced separately.
TEST_F(GeneralLabels, SegmentLabelChoosesItsStyleBySegment) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const auto [tangent, curve] = GlStyles(db);
  const ZcDbObjectId pline = GlPolyline(db);
  // Parameter 2.0 is the last vertex of the open polyline: segment 1.
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, new KxDbGeneralLabelEntity(tangent, curve, 2.0, pline));
  // Connects the label with its polyline. The later bulge edits touch only the polyline, so the
  // label's style can change only through this connection.
  kxtcObjectManager()->createLabelConnection();
  // Opens and closes the label on each call. It must not stay open for read while the polyline is
  // edited, because the reactor has to change the label's style.
  auto styleOf = [&] {
    KxDbGeneralLabelEntity* label = GlOpen<KxDbGeneralLabelEntity>(id);
    const ZcDbObjectId s = label->styleId();
    label->close();
    return s;
  };
  EXPECT_EQ(styleOf(), tangent);
  // Changes the segment that starts at vertex 1, the one the label sits on. The polyline is closed
  // before the style is read, so that the edit is finished and its reactors have been told.
  auto bulge = [&](double b) {
    ZcDbPolyline* p = GlOpen<ZcDbPolyline>(pline, ZcDb::kForWrite);
    p->setBulgeAt(1, b);
    p->close();
  };
  bulge(0.5);  // segment 1 becomes an arc: the reactor switches the style
  EXPECT_EQ(styleOf(), curve);
  {
    KxDbGeneralLabelEntity* label = GlOpen<KxDbGeneralLabelEntity>(id);
    ZcDbPolyline* p = GlOpen<ZcDbPolyline>(pline);
    // The polyline is passed in open and stays open until endLabelDraw has been called with it,
    // because the segment values are taken from it.
    label->initLabelDraw(nullptr, p);
    const auto get = &KxDbGeneralLabelEntity::layout_FeatureGetValue;
    // A half-circle-ish arc of bulge 0.5 on a chord of 10.
    const double sweep = 4 * std::atan(0.5);
    // A bulge is the tangent of a quarter of the sweep. For 0.5 the sweep is about 1.8546, the
    // sine of its half is 0.8, and half the chord gives the radius 5 / 0.8 = 6.25. The arc length
    // is then about 11.59.
    const double radius = 5.0 / std::sin(sweep / 2);
    EXPECT_NEAR(GlReal(get, L"Радиус"), radius, 1e-9);
    EXPECT_NEAR(GlReal(get, L"Длина"), radius * sweep, 1e-9);
    // The segment starts where the straight segment 0 of length 10 ends.
    EXPECT_NEAR(GlReal(get, L"Начало - Расстояние"), 10.0, 1e-9);
    ZcGePoint2d centre(KxSt::kNoValue, KxSt::kNoValue);
    // Location 30 is the arc's centre. Its distance to the segment's start point (10, 0) must
    // equal the radius, which checks the point without fixing on which side of the chord it lies.
    EXPECT_EQ(KxDbGeneralLabelEntity::layout_FeatureGetLocation(30, centre, nullptr), 1);
    EXPECT_NEAR(centre.distanceTo(ZcGePoint2d(10, 0)), radius, 1e-9);
    ZcGePoint2d middle(KxSt::kNoValue, KxSt::kNoValue);
    EXPECT_EQ(KxDbGeneralLabelEntity::layout_FeatureGetLocation(21, middle, nullptr), 1);
    EXPECT_NEAR(middle.x, 15.0, 1e-9);  // the arc's middle lies over the chord's
    label->endLabelDraw(nullptr, p);
    p->close();
    label->close();
  }
  // Straightening the segment brings the tangent style back, so the choice works in both
  // directions and the label must still hold both style ids.
  bulge(0.0);
  EXPECT_EQ(styleOf(), tangent);
  // A new curve style replaces the stored one only while it is not in use.
  const ZcDbObjectId other = tctest::AddEntry(tctest::SubDictionary(db->namedObjectsDictionaryId(), L"GL_TEST_STYLES"),
                                              L"C2", new KxDbLabelStyle());
  KxDbGeneralLabelEntity* label = GlOpen<KxDbGeneralLabelEntity>(id, ZcDb::kForWrite);
  label->setStyleCurveId(other);
  EXPECT_EQ(label->styleId(), tangent);
  EXPECT_EQ(label->styleCurveId(), other);
  label->close();
}

// Every value name answers (or declines) on every kind of host curve, and
// the object values agree with the curve's own.
TEST_F(GeneralLabels, EveryValueNameOnEveryCurveKind) {
  // Runs the full list of names against six host curves and three label kinds, 18 labels in all.
  // Declining a name is a valid answer; what fails is another return code or an answered double
  // that is not finite.
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const wchar_t* const names[] = {
      L"Название", L"Описание", L"Объект - общая длина", L"Объект - общая длина 3D", L"Объект - общая площадь",
      L"Длина", L"Длина 3D", L"Радиус", L"Угол кривой", L"Кривизна", L"Тангенс", L"Длина хорды", L"Домер",
      L"Биссектриса", L"Направление", L"Уклон", L"ВУ кривой - X", L"ВУ кривой - Y", L"Центр - X", L"Центр - Y",
      L"Начало - Пикет", L"Начало - Расстояние", L"Начало - X", L"Начало - Y", L"Начало - Z",
      L"Начало - Направление", L"Конец - Пикет", L"Конец - Расстояние", L"Конец - X", L"Конец - Y", L"Конец - Z",
      L"Конец - Направление", L"Пикет", L"Смещение", L"Расстояние", L"Расстояние 3D", L"Координата - X",
      L"Координата - Y", L"Координата - Z", L"Перпендикуляр", L"Отметка - Проектная", L"Отметка - Рабочая",
      L"Отметка - Существующая", L"СЛ разрыва - отметка верха", L"СЛ разрыва - отметка низа",
      L"СЛ разрыва - разность отметок", L"Парам"};
  // Pins the size of the list, so that a name dropped or added by accident shows up. Change the
  // number together with the list.
  ASSERT_EQ(std::size(names), 47u);
  // Each segment is 10 long in plan and rises by 1, so the plan length is 20 while the length in
  // space is larger. The vertices are added before the polyline is handed to the database.
  auto* poly3d = new KxDb3dPolyline();
  poly3d->addVertexAt(0, ZcGePoint3d(0, 0, 1));
  poly3d->addVertexAt(1, ZcGePoint3d(10, 0, 2));
  poly3d->addVertexAt(2, ZcGePoint3d(10, 10, 3));
  // The order must match the lengths array below, since both are indexed by the same c.
  const ZcDbObjectId curves[] = {
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0))),
      kxp::testing::AppendToModelSpace(db, new ZcDbArc(ZcGePoint3d(0, 0, 0), 10.0, 0.0, kGlPi / 2)),
      kxp::testing::AppendToModelSpace(db, new ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 5.0)),
      GlPolyline(db),
      kxp::testing::AppendToModelSpace(db, new KxDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 10, 5))),
      kxp::testing::AppendToModelSpace(db, poly3d),
  };
  // These are plan lengths. The quarter arc of radius 10 gives 10 * pi / 2 = 5 pi and the circle
  // of radius 5 gives 10 pi. The KxDbLine runs 10 in plan with a rise of 5, and 10 is expected,
  // not sqrt(125).
  const double lengths[] = {10.0, 5 * kGlPi, 10 * kGlPi, 20.0, 10.0, 20.0};
  for (int c = 0; c < 6; ++c) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << "curve " << c << " kind " << kind);
      // The constructor overload decides the kind: a parameter and a curve make a segment label, a
      // station, an offset and a point make a station-offset label, and a parameter with one more
      // id after the curve makes a point-on label. That last null id is therefore significant.
      KxDbGeneralLabelEntity* label =
          kind == 0   ? new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.5, curves[c])
          : kind == 1 ? new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 2.0, 1.0,
                                                   ZcGePoint2d(0, 0), curves[c])
                      : new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.5, curves[c],
                                                   ZcDbObjectId::kNull);
      ZcDbCurve* curve = GlOpen<ZcDbCurve>(curves[c]);
      // The record is shared by all labels, so each pass fills it here and empties it before the
      // next label is made.
      label->initLabelDraw(nullptr, curve);
      for (const wchar_t* name : names) {
        COleVariant value;
        const int r = KxDbGeneralLabelEntity::layout_FeatureGetValue(CString(name), value, nullptr);
        EXPECT_TRUE(r == 0 || r == 1) << name;
        if (r == 1 && value.vt == VT_R8) {
          EXPECT_TRUE(std::isfinite(value.dblVal)) << name;
        }
      }
      // The object's total length does not depend on the label's kind, so the same number is
      // expected for all three kinds on a curve.
      EXPECT_NEAR(GlReal(&KxDbGeneralLabelEntity::layout_FeatureGetValue, L"Объект - общая длина"), lengths[c], 1e-6);
      ZcGeVector2d direction;
      EXPECT_EQ(KxDbGeneralLabelEntity::layout_FeatureGetDirection(direction), 1);
      // Ends the drawing while the curve is still open, then closes the curve. The label was not
      // added to the database, so the loop owns it and deletes it.
      label->endLabelDraw(nullptr, curve);
      curve->close();
      delete label;
    }
  }
}

// The vocabulary of each kind: how many values, where the shared ones stand,
// the object's area offered as a distance, and the locations with their
// insertion point.
TEST_F(GeneralLabels, VocabularyOfEachKind) {
  tctest::OpenDrawing();
  using Connect = void (*)(KxStFeatureData&);
  // One row per kind. The lambdas give the connect functions one common signature: the
  // station-offset one takes only the data, the others a second argument as well, and lambdas
  // without captures convert to the plain function pointer.
  const struct {
    Connect connect;
    // Positions count from 1, hence the subtraction when they are used. A direction position of 0
    // skips that check, as in the curve row.
    int values, areaPosition, directionPosition;
    std::vector<unsigned long> locations;
    unsigned long insertion;
  } kinds[] = {
      {[](KxStFeatureData& d) { KxDbGeneralLabelEntity::connectToLabelStyleDataTangent(d, 0); }, 17, 3, 6,
       {20, 21, 22, 23}, 23},
      {[](KxStFeatureData& d) { KxDbGeneralLabelEntity::connectToLabelStyleDataCurve(d, 0); }, 28, 3, 0,
       {20, 21, 22, 30, 31, 23}, 23},
      {[](KxStFeatureData& d) { KxDbGeneralLabelEntity::connectToLabelStyleDataSO(d); }, 17, 5, 13, {10}, 10},
      {[](KxStFeatureData& d) { KxDbGeneralLabelEntity::connectToLabelStyleDataPointOn(d, 0); }, 19, 5, 12, {40},
       40},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.values);
    KxStFeatureData data;
    k.connect(data);
    // Asserted, not just expected, because the valueAt calls below rely on that many values being
    // there.
    ASSERT_EQ(data.valueCount(), k.values);
    const KxStValue* area = data.valueAt(k.areaPosition - 1);
    EXPECT_EQ(area->name(), CString(L"Объект - общая площадь"));
    EXPECT_EQ(area->valueType(), KxSt::kValueDistance);
    if (k.directionPosition > 0) {
      EXPECT_EQ(data.valueAt(k.directionPosition - 1)->name(), CString(L"Направление"));
      EXPECT_EQ(data.valueAt(k.directionPosition - 1)->valueType(), KxSt::kValueDirection);
    }
    // The count has to match before the loop, which uses the same index into the expected list.
    ASSERT_EQ(data.locationCount(), static_cast<int>(k.locations.size()));
    for (int i = 0; i < data.locationCount(); ++i) EXPECT_EQ(data.locationNumber(i), k.locations[i]);
    EXPECT_EQ(data.locationIsertion(), k.insertion);
  }
  // Appending to a table's data keeps its locations and adds only values.
  KxStFeatureData table;
  table.locationAppend(CString(L"Строка"), 7, 1);
  // The 1 in place of the 0 used above selects appending. The data gets the same 28 curve values,
  // but none of the curve's six locations joins the table's own one.
  KxDbGeneralLabelEntity::connectToLabelStyleDataCurve(table, 1);
  EXPECT_EQ(table.valueCount(), 28);
  EXPECT_EQ(table.locationCount(), 1);
}

// The host runs due east from the origin, so the station equals x and the size of the offset
// equals the size of y. This makes the expected values readable straight from the constructor's 30
// and -4.
TEST_F(GeneralLabels, StationOffsetLabelPoints) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId line =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0)));
  KxDbGeneralLabelEntity label(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 30.0, -4.0, ZcGePoint2d(0, 0), line);
  ZcDbCurve* curve = GlOpen<ZcDbCurve>(line);
  label.initLabelDraw(nullptr, curve);
  const auto get = &KxDbGeneralLabelEntity::layout_FeatureGetValue;
  EXPECT_NEAR(GlReal(get, L"Пикет"), 30.0, 1e-9);
  EXPECT_NEAR(GlReal(get, L"Смещение"), -4.0, 1e-9);
  EXPECT_NEAR(GlReal(get, L"Направление"), kGlPi / 2, 1e-9);  // due east
  EXPECT_NEAR(GlReal(get, L"Перпендикуляр"), 0.0, 1e-9);       // due north
  // Only the distance from the line is checked, so the test does not fix which side a negative
  // offset means.
  EXPECT_NEAR(std::abs(GlReal(get, L"Координата - Y")), 4.0, 1e-9);
  // Compared before endLabelDraw, while the record still holds the point that the marker follows.
  EXPECT_TRUE(label.markerPosition().isEqualTo(ZcGePoint3d(label.layout_data.point.x, label.layout_data.point.y, 0)));
  label.endLabelDraw(nullptr, curve);
  curve->close();
  // Fixed at the point, then back on the curve at the same place.
  ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, new KxDbGeneralLabelEntity(label));
  KxDbGeneralLabelEntity* opened = GlOpen<KxDbGeneralLabelEntity>(id, ZcDb::kForWrite);
  // Switches the label from following the curve to standing at fixed coordinates. It is open for
  // write because the placement is changed through it.
  opened->setFixCoordinateXY(1);
  EXPECT_EQ(opened->fixCoordinateXY(), 1);
  // Moves the fixed point away from the old place at station 30. Switching back must then derive
  // the placement from the point: (70, 3) gives station 70 and an offset of size 3, not the
  // earlier 30 and 4.
  opened->placement().initCoordinate(ZcGePoint2d(70, 3));
  opened->setFixCoordinateXY(0);
  EXPECT_NEAR(opened->placement().station(), 70.0, 1e-9);
  EXPECT_NEAR(std::abs(opened->placement().offset()), 3.0, 1e-9);
  opened->close();
}

// Texts, class ids and flags of the three labels, and the edge cases of the
// entity label's kinds.
TEST_F(GeneralLabels, TextsFlagsAndKindEdgeCases) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId line =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0)));
  // The first three rows are one class in three kinds: their type texts differ, but the object
  // text and the class id are the same. The note and the two-point label have ids of their own.
  const struct {
    KxDbLabel* label;
    const wchar_t* type;
    const wchar_t* object;
    GUID id;
  } texts[] = {
      {new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.5, line), L"Подпись объекта - Сегмент",
       L"Объект", {0xDAC1D2FF, 0x2AD2, 0x4F2C, {0xB5, 0xFA, 0x56, 0x30, 0x5C, 0xBA, 0x83, 0xC3}}},
      {new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(1, 1), line),
       L"Подпись объекта - Пикет - Смещение", L"Объект",
       {0xDAC1D2FF, 0x2AD2, 0x4F2C, {0xB5, 0xFA, 0x56, 0x30, 0x5C, 0xBA, 0x83, 0xC3}}},
      {new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.5, line, ZcDbObjectId::kNull),
       L"Подпись объекта - Точка на объекте", L"Объект",
       {0xDAC1D2FF, 0x2AD2, 0x4F2C, {0xB5, 0xFA, 0x56, 0x30, 0x5C, 0xBA, 0x83, 0xC3}}},
      {new KxDbGeneralLabelNote(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint3d(0, 0, 0)),
       L"Подпись общего вида - Заметка", L"Заметка",
       {0xE7A6DBC5, 0x0977, 0x4DD4, {0x91, 0x14, 0x6B, 0x18, 0xD7, 0x5F, 0x09, 0xCD}}},
      {new KxDbGeneralLabelTwoPoints(ZcDbObjectId::kNull, ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)),
       L"Подпись общего вида - Две точки", L"Две точки",
       {0x8F68910A, 0x7923, 0x49D0, {0x97, 0xED, 0xED, 0xD0, 0x90, 0x5E, 0x99, 0x16}}},
  };
  for (const auto& t : texts) {
    // Takes ownership of the row's label, which is not in a database. The checks in the loop use
    // EXPECT, so one mismatch does not stop the later rows from being taken over and freed.
    std::unique_ptr<KxDbLabel> label(t.label);
    EXPECT_EQ(label->labelTypeString(), CString(t.type));
    EXPECT_EQ(label->labeledObjectString(), CString(t.object));
    GUID id{};
    EXPECT_EQ(label->getClassID(&id), Zcad::eOk);
    // A byte comparison is enough, since a GUID is 4 + 2 + 2 + 8 bytes with no padding.
    EXPECT_EQ(std::memcmp(&id, &t.id, sizeof(GUID)), 0) << t.object;
  }

  // The auto-update flags are kept as given; filed as Booleans they read back
  // as 1.
  KxDbGeneralLabelEntity flags;
  // The setter does not reduce the value to 0 or 1; the 5 becomes 1 only on the way through the
  // record.
  flags.setAutoUpdateElevationRed(5);
  EXPECT_EQ(flags.isAutoUpdateElevationRed(), 5);
  KxDbGeneralLabelEntity flagsBack;
  ASSERT_EQ(kxp::testing::readBytesInto(flagsBack, tctest::Filed(flags, db), ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(flagsBack.isAutoUpdateElevationRed(), 1);

  // A station-offset label fixed at a point whose station is not on the line:
  // no station values, but the label point's coordinates.
  {
    // The point (200, 5) lies beyond the line's end at x = 100, so it has no station there.
    KxDbGeneralLabelEntity off(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(200, 5), line);
    ZcDbCurve* curve = GlOpen<ZcDbCurve>(line);
    off.initLabelDraw(nullptr, curve);
    // Selects world coordinates, so that X and Y can be compared directly with the 200 and 5 given
    // to the constructor.
    KxStFeatureData::coordinateReferenceInit(KxSt::kCoordinateReferenceWorld, CString());
    const auto get = &KxDbGeneralLabelEntity::layout_FeatureGetValue;
    for (const wchar_t* none : {L"Пикет", L"Расстояние", L"Смещение", L"Направление", L"Перпендикуляр",
                                L"Расстояние 3D", L"Координата - Z"}) {
      int answered = -1;
      // Only the return code matters here. The returned number would be kNoValue for a declined
      // name as well as for an answer of another type.
      GlReal(get, none, &answered);
      EXPECT_EQ(answered, 0) << CString(none).GetString();
    }
    EXPECT_DOUBLE_EQ(GlReal(get, L"Координата - X"), 200.0);
    EXPECT_DOUBLE_EQ(GlReal(get, L"Координата - Y"), 5.0);
    // The parameter still answers although the station does not, and it is the one the placement
    // holds.
    EXPECT_DOUBLE_EQ(GlReal(get, L"Парам"), off.placement().param());
    off.endLabelDraw(nullptr, curve);
    curve->close();
  }

  // Point-on labels: no break values on a host polyline, nor on a 3D
  // polyline without a break at the point.
  auto* poly3d = new KxDb3dPolyline();
  poly3d->addVertexAt(0, ZcGePoint3d(0, 0, 1));
  poly3d->addVertexAt(1, ZcGePoint3d(10, 0, 2));
  for (const ZcDbObjectId& id : {GlPolyline(db), kxp::testing::AppendToModelSpace(db, poly3d)}) {
    KxDbGeneralLabelEntity on(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.5, id, ZcDbObjectId::kNull);
    ZcDbCurve* curve = GlOpen<ZcDbCurve>(id);
    on.initLabelDraw(nullptr, curve);
    for (const wchar_t* none :
         {L"СЛ разрыва - отметка верха", L"СЛ разрыва - отметка низа", L"СЛ разрыва - разность отметок"}) {
      int answered = -1;
      GlReal(&KxDbGeneralLabelEntity::layout_FeatureGetValue, none, &answered);
      EXPECT_EQ(answered, 0);
    }
    // Parameter 0.5 is halfway along a first segment of plan length 10 on both hosts, so the
    // station is 5. This also shows that the record was filled and that only the break values were
    // declined.
    EXPECT_NEAR(GlReal(&KxDbGeneralLabelEntity::layout_FeatureGetValue, L"Пикет"), 5.0, 1e-9);
    on.endLabelDraw(nullptr, curve);
    curve->close();
  }

  // Segment labels: the PI and the centre are points of an arc segment only;
  // a coincident segment keeps the style the label has.
  const auto [tangent, arcStyle] = GlStyles(db);
  // Vertices 1 and 2 coincide, so segment 1 has zero length and is neither a straight piece nor an
  // arc. Parameter 0.5 falls on segment 0 and 1.5 on this empty one.
  auto* pline = new ZcDbPolyline();
  pline->addVertexAt(0, ZcGePoint2d(0, 0));
  pline->addVertexAt(1, ZcGePoint2d(10, 0));
  pline->addVertexAt(2, ZcGePoint2d(10, 0));
  pline->addVertexAt(3, ZcGePoint2d(20, 0));
  const ZcDbObjectId plineId = kxp::testing::AppendToModelSpace(db, pline);
  // The style is already chosen when the constructor returns; no connection or reactor is needed
  // for the first choice.
  KxDbGeneralLabelEntity straight(tangent, arcStyle, 0.5, plineId);
  EXPECT_EQ(straight.styleId(), tangent);
  KxDbGeneralLabelEntity coincident(tangent, arcStyle, 1.5, plineId);  // segment 1 has no length
  // Sets the curve style by hand and then asks for the choice again. On a straight segment this
  // would go back to the tangent style, so keeping the curve style shows that an empty segment
  // leads to no choice.
  coincident.setStyleId(arcStyle);
  coincident.setupCurrentLabelStyle();
  EXPECT_EQ(coincident.styleId(), arcStyle);
  {
    ZcDbCurve* curve = GlOpen<ZcDbCurve>(plineId);
    straight.initLabelDraw(nullptr, curve);
    for (unsigned long where : {30ul, 31ul}) {
      ZcGePoint2d p(KxSt::kNoValue, KxSt::kNoValue);
      EXPECT_EQ(KxDbGeneralLabelEntity::layout_FeatureGetLocation(where, p, nullptr), 0) << where;
    }
    // Location 22 is the segment's end, here vertex 1 at (10, 0), and it answers on a straight
    // segment where 30 and 31 do not.
    ZcGePoint2d end(KxSt::kNoValue, KxSt::kNoValue);
    EXPECT_EQ(KxDbGeneralLabelEntity::layout_FeatureGetLocation(22, end, nullptr), 1);
    EXPECT_TRUE(end.isEqualTo(ZcGePoint2d(10, 0)));
    straight.endLabelDraw(nullptr, curve);
    curve->close();
  }
  // The curve style in use is replaced at once.
  const ZcDbObjectId quarter =
      kxp::testing::AppendToModelSpace(db, new ZcDbArc(ZcGePoint3d(0, 0, 0), 10.0, 0.0, kGlPi / 2));
  // The parameter 0.5 lies inside this arc's range from 0 to pi / 2, and the label takes the curve
  // style at construction.
  KxDbGeneralLabelEntity onArc(tangent, arcStyle, 0.5, quarter);
  EXPECT_EQ(onArc.styleId(), arcStyle);
  const ZcDbObjectId otherArcStyle =
      tctest::AddEntry(tctest::SubDictionary(db->namedObjectsDictionaryId(), L"GL_TEST_STYLES"), L"C3",
                       new KxDbLabelStyle());
  onArc.setStyleCurveId(otherArcStyle);
  EXPECT_EQ(onArc.styleId(), otherArcStyle);
  {
    ZcDbCurve* curve = GlOpen<ZcDbCurve>(quarter);
    onArc.initLabelDraw(nullptr, curve);
    ZcGePoint2d pi(KxSt::kNoValue, KxSt::kNoValue);
    EXPECT_EQ(KxDbGeneralLabelEntity::layout_FeatureGetLocation(31, pi, nullptr), 1);
    EXPECT_TRUE(pi.isEqualTo(ZcGePoint2d(10, 10)));  // the end tangents of a quarter circle meet there
    onArc.endLabelDraw(nullptr, curve);
    curve->close();
  }

  // The note's "OD:" values come from the note itself.
  auto* note = new KxDbGeneralLabelNote(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint3d(1, 2, 3));
  // Added with false, the note is still open for the calls below and is closed at the end of the
  // test. It has to be in the database first, as the check compares the data object with the
  // note's own id.
  const ZcDbObjectId noteId = kxp::testing::AppendToModelSpace(db, note, false);
  note->initLabelDraw(nullptr, nullptr);
  ZcDbObjectId dataObject;
  EXPECT_EQ(KxDbGeneralLabelNote::layout_FeatureGetDataObjectInfo(dataObject), 1);
  EXPECT_EQ(dataObject, noteId);
  note->endLabelDraw(nullptr, nullptr);
  note->close();
}

TEST_F(GeneralLabels, RecordsRoundTripRefuseNewerAndSurviveDamage) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const auto [tangent, curve] = GlStyles(db);
  const ZcDbObjectId pline = GlPolyline(db);
  KxDbGeneralLabelEntity label(tangent, curve, 1.5, pline);
  label.setElevationRed(12.5);
  label.setElevationBlack(10.0);
  label.setSurfaceNameRed(CString(L"Проект"));
  label.setAutoUpdateElevationBlack(0);
  // These bytes serve three times: read back unchanged, with a changed version, and as the source
  // of the damaged variants.
  const std::vector<std::uint8_t> bytes = tctest::Filed(label, db);
  KxDbGeneralLabelEntity back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(back.type(), KxDbGeneralLabelEntity::kSegment);
  EXPECT_EQ(back.styleCurveId(), curve);
  EXPECT_EQ(back.labeledObject(), pline);
  // Work follows from the two stored elevations: 12.5 - 10 = 2.5.
  EXPECT_DOUBLE_EQ(back.elevationWork(), 2.5);
  EXPECT_EQ(back.surfaceNameRed(), CString(L"Проект"));
  EXPECT_EQ(back.isAutoUpdateElevationBlack(), 0);
  // Filing the label that was read must give the same bytes, which also covers fields not compared
  // one by one above.
  EXPECT_EQ(tctest::Filed(back, db), bytes);

  KxDbGeneralLabelNote note(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint3d(1, 2, 3));
  note.setElevationBlack(7.0);
  KxDbGeneralLabelNote noteBack;
  ASSERT_EQ(kxp::testing::readBytesInto(noteBack, tctest::Filed(note, db), ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_TRUE(noteBack.position().isEqualTo(ZcGePoint3d(1, 2, 3)));
  EXPECT_DOUBLE_EQ(noteBack.elevationBlack(), 7.0);
  KxDbGeneralLabelTwoPoints two(ZcDbObjectId::kNull, ZcGePoint3d(0, 0, 1), ZcGePoint3d(3, 4, 2));
  KxDbGeneralLabelTwoPoints twoBack;
  ASSERT_EQ(kxp::testing::readBytesInto(twoBack, tctest::Filed(two, db), ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_TRUE(twoBack.endPoint().isEqualTo(ZcGePoint3d(3, 4, 2)));

  // Version 2 of each is refused (301) and changes nothing. The version
  // follows the label's own record: its offset is that of a plain label's.
  const std::size_t head = LabelHeadSize(label, db);
  // Takes the record by value, so the original bytes stay intact for the later steps.
  auto newer = [&](std::vector<std::uint8_t> b) {
    b[head] = 2;
    return b;
  };
  KxDbGeneralLabelEntity fresh;
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, newer(bytes), ZcDb::kCopyFiler, db), Zcad::eMakeMeProxy);
  // Pins the number behind the status, so that a change of the enumeration does not pass
  // unnoticed.
  EXPECT_EQ(static_cast<int>(Zcad::eMakeMeProxy), 301);
  KxDbGeneralLabelNote freshNote;
  const auto noteBytes = tctest::Filed(note, db);
  // Measured again for the note, because the offset belongs to the label it is taken from and the
  // entity label's value is not reused.
  const std::size_t noteHead = LabelHeadSize(note, db);
  auto noteNewer = noteBytes;
  noteNewer[noteHead] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(freshNote, noteNewer, ZcDb::kCopyFiler, db), Zcad::eMakeMeProxy);

  // A label of version 0 reads only the label's own head.
  auto older = bytes;
  older[head] = 0;
  // Cuts the record four bytes after the start of the class's own part. A reader that went on to
  // the later fields would run out of data, so eOk shows that it stops there and leaves the
  // defaults: kind kNotSet and auto-update on.
  older.resize(head + 4);
  KxDbGeneralLabelEntity old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, older, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(old.type(), KxDbGeneralLabelEntity::kNotSet);
  EXPECT_EQ(old.isAutoUpdateElevationRed(), 1);

  // Damaged records: a clear status, never a crash.
  const auto [accepted, refused] = tctest::Mutate(bytes, 300, [&](const std::vector<std::uint8_t>& b) {
    // Each variant is read into a new copy of the label, so what one damaged record leaves behind
    // cannot affect the next.
    KxDbGeneralLabelEntity target(label);
    return kxp::testing::readBytesInto(target, b, ZcDb::kCopyFiler, db);
  });
  // At least one variant must be refused, or the damage would not be reaching the checks. The
  // total shows that the variants were really run.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted + refused, 300);
}

// The steps build on each other: each one starts from the erased states and the connection count
// that the previous one left. A step inserted or moved changes the counts expected after it.
TEST_F(GeneralLabels, LabelsFollowTheirObject) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const auto [tangent, curve] = GlStyles(db);
  const ZcDbObjectId pline = GlPolyline(db);
  const ZcDbObjectId a = kxp::testing::AppendToModelSpace(db, new KxDbGeneralLabelEntity(tangent, curve, 0.5, pline));
  const ZcDbObjectId b = kxp::testing::AppendToModelSpace(db, new KxDbGeneralLabelEntity(tangent, curve, 1.5, pline));
  kxtcObjectManager()->createLabelConnection();
  // The repeated call must not list a label twice, so the count below is 2 and not 4.
  kxtcObjectManager()->createLabelConnection();
  ASSERT_EQ(GlConnected(pline).length(), 2);
  // Opens with the erased flag on, because an erased label could not be opened otherwise and its
  // state could not be read.
  auto erased = [](const ZcDbObjectId& id) {
    ZcDbObject* obj = GlOpen<ZcDbObject>(id, ZcDb::kForRead, true);
    const bool e = obj->isErased();
    obj->close();
    return e;
  };
  // One helper for both directions: true erases, false unerases. The entity is closed before the
  // status is returned, so that callers can open it again.
  auto eraseObject = [](const ZcDbObjectId& id, bool erasing) {
    ZcDbEntity* e = GlOpen<ZcDbEntity>(id, ZcDb::kForWrite, true);
    const Zcad::ErrorStatus es = e->erase(erasing);
    e->close();
    return es;
  };
  // Erased with their object; the connections stay. Unerasing the object
  // does not bring the labels back.
  ASSERT_EQ(eraseObject(pline, true), Zcad::eOk);
  EXPECT_TRUE(erased(a));
  EXPECT_TRUE(erased(b));
  ASSERT_EQ(eraseObject(pline, false), Zcad::eOk);
  EXPECT_TRUE(erased(a));
  EXPECT_TRUE(erased(b));
  EXPECT_EQ(GlConnected(pline).length(), 2);

  // One label alone: its handle leaves the object, and unerasing the label
  // does not put it back (the next load of the drawing does).
  ASSERT_EQ(eraseObject(a, false), Zcad::eOk);
  // Both labels were erased together with the polyline and were still listed. Unerasing them one
  // by one takes their handles out: 2, then 1, then 0.
  ASSERT_EQ(GlConnected(pline).length(), 1);
  ASSERT_EQ(eraseObject(b, false), Zcad::eOk);
  ASSERT_EQ(GlConnected(pline).length(), 0);
  // Connecting again lists the labels that are alive, which brings the count from 0 back to 2.
  kxtcObjectManager()->createLabelConnection();
  ASSERT_EQ(GlConnected(pline).length(), 2);
  ASSERT_EQ(eraseObject(a, true), Zcad::eOk);
  ASSERT_EQ(GlConnected(pline).length(), 1);
  ASSERT_EQ(eraseObject(a, false), Zcad::eOk);
  EXPECT_EQ(GlConnected(pline).length(), 1);
  kxtcObjectManager()->createLabelConnection();
  ASSERT_EQ(GlConnected(pline).length(), 2);

  // Silenced, the reactor leaves the labels alone.
  KxTcObjectManager::setGeneralLabelReactorActive(0);
  ASSERT_EQ(eraseObject(pline, true), Zcad::eOk);
  EXPECT_FALSE(erased(a));
  KxTcObjectManager::setGeneralLabelReactorActive(1);
  ASSERT_EQ(eraseObject(pline, false), Zcad::eOk);

  // A copy of the object takes no label of the original along.
  ZcDbPolyline* original = GlOpen<ZcDbPolyline>(pline);
  auto* copy = static_cast<ZcDbPolyline*>(original->clone());
  original->close();
  const ZcDbObjectId copyId = kxp::testing::AppendToModelSpace(db, copy);
  // Erasing the copy is the probe: if the copy were linked to the original's labels, label a would
  // be erased with it.
  ASSERT_EQ(eraseObject(copyId, true), Zcad::eOk);
  EXPECT_FALSE(erased(a));

  // Undoing an erase of the object brings the labels back.
  db->undoController().startUndoGroup();
  ASSERT_EQ(eraseObject(pline, true), Zcad::eOk);
  db->undoController().endUndoGroup();
  EXPECT_TRUE(erased(b));
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_FALSE(erased(pline));
  EXPECT_FALSE(erased(b));

  // A label whose object lies on a locked layer is refused (87); it stays,
  // with its connection.
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForWrite), Zcad::eOk);
  auto* locked = new ZcDbLayerTableRecord();
  locked->setName(L"GL_LOCKED");
  ZcDbObjectId lockedId;
  ASSERT_EQ(layers->add(lockedId, locked), Zcad::eOk);
  layers->close();
  ZcDbEntity* object = GlOpen<ZcDbEntity>(pline, ZcDb::kForWrite);
  object->setLayer(lockedId);
  object->close();
  // The layer is locked only after the polyline has been moved onto it and closed, since an entity
  // on a locked layer cannot normally be opened for write.
  locked->setIsLocked(true);
  locked->close();
  // The label can still be opened for write here; it is the erase that is refused, because of the
  // layer of its polyline.
  KxDbGeneralLabelEntity* label = GlOpen<KxDbGeneralLabelEntity>(b, ZcDb::kForWrite);
  EXPECT_EQ(static_cast<int>(label->erase(true)), 87);
  label->close();
  EXPECT_FALSE(erased(b));
  EXPECT_EQ(GlConnected(pline).length(), 2);
}

// Saved and read back (native and DXF), a labelled polyline lists its label
// and the label follows it again; a handle in the list that names nothing is
// dropped.
TEST_F(GeneralLabels, ConnectionsSurviveSaveAndLoad) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId pline = GlPolyline(db);
  const ZcDbObjectId label = kxp::testing::AppendToModelSpace(
      db, new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.5, pline));
  kxtcObjectManager()->createLabelConnection();
  {
    ZcDbObject* obj = GlOpen<ZcDbObject>(pline, ZcDb::kForWrite);
    // Returns a resbuf chain that the test owns and has to release. The walk finds its last item,
    // so that the extra handle is appended and the existing list stays as it is.
    resbuf* data = obj->xData(L"GENERAL_LABEL");
    resbuf* last = data;
    while (last->rbnext != nullptr) last = last->rbnext;
    // 1005 is the extended data code for a handle, and the closing 0 ends the argument list. Once
    // linked in, the new item belongs to the chain, and the one zcutRelRb call releases it too.
    last->rbnext = zcutBuildList(1005, L"FFFFF0", 0);
    EXPECT_EQ(obj->setXData(data), Zcad::eOk);
    zcutRelRb(data);
    obj->close();
  }
  // Only the real label is reported: the added handle resolves to no object and is left out even
  // before saving.
  ASSERT_EQ(GlConnected(pline).length(), 1);
  // Object ids hold only for the database in memory. Handles are saved with the drawing, so they
  // are what finds the same two objects again after reading.
  const ZcDbHandle plineHandle = pline.handle(), labelHandle = label.handle();
  // The process id in the name keeps test runs that overlap from sharing a directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kxtc-gl-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::wstring native = (dir / "labels.kxd").wstring(), dxf = (dir / "labels.dxf").wstring();
  ASSERT_EQ(db->saveAs(native.c_str()), Zcad::eOk);
  ASSERT_EQ(db->dxfOut(dxf.c_str()), Zcad::eOk);
  for (const std::wstring& file : {native, dxf}) {
    SCOPED_TRACE(std::string(file.begin(), file.end()));
    // Built without a default drawing, because the content comes from the file, and without tying
    // it to a document.
    auto read = std::make_unique<ZcDbDatabase>(false, true);
    ASSERT_EQ(file == dxf ? read->dxfIn(file.c_str()) : read->readDwgFile(file.c_str()), Zcad::eOk);
    // Ownership moves to the opened drawing. The connection is not made by hand after this, so the
    // list and the reactor checked below must come from loading.
    ZcDbDatabase* back = tctest::OpenDrawing(std::move(read))->database();  // loaded as the host loads it
    ZcDbObjectId backPline, backLabel;
    ASSERT_EQ(back->getZcDbObjectId(backPline, false, plineHandle), Zcad::eOk);
    ASSERT_EQ(back->getZcDbObjectId(backLabel, false, labelHandle), Zcad::eOk);
    const ZcDbObjectIdArray listed = GlConnected(backPline);
    ASSERT_EQ(listed.length(), 1);
    EXPECT_EQ(listed[0], backLabel);
    // The list alone would not show that the label follows its object. Erasing the polyline and
    // finding the label erased shows that the reactor is attached as well.
    ZcDbEntity* e = GlOpen<ZcDbEntity>(backPline, ZcDb::kForWrite);
    ASSERT_EQ(e->erase(true), Zcad::eOk);
    e->close();
    ZcDbObject* gone = GlOpen<ZcDbObject>(backLabel, ZcDb::kForRead, true);
    EXPECT_TRUE(gone->isErased());
    gone->close();
  }
  std::error_code ec;
  // This overload reports an error through ec and does not throw, so a failed clean-up does not
  // fail the test.
  std::filesystem::remove_all(dir, ec);
}

// The record of a labelled polyline (its list of labels included), damaged:
// a clear status or a read whose list of labels resolves without harm. (A
// refused read of the host polyline's own fields may leave them changed:
// that is the host reader's part, not checked here.)
TEST_F(GeneralLabels, DamagedLabelledPolylineRecords) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId pline = GlPolyline(db);
  // Two labels on two segments give the list two handles, which is the upper limit checked for the
  // damaged records below.
  kxp::testing::AppendToModelSpace(db,
                                   new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.5, pline));
  kxp::testing::AppendToModelSpace(db,
                                   new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 1.5, pline));
  kxtcObjectManager()->createLabelConnection();
  ZcDbPolyline* original = GlOpen<ZcDbPolyline>(pline);
  const std::vector<std::uint8_t> bytes = tctest::Filed(*original, db);
  original->close();
  const auto [accepted, refused] = tctest::Mutate(bytes, 300, [&](const std::vector<std::uint8_t>& b) {
    ZcDbPolyline target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, b, ZcDb::kCopyFiler, db);
    if (es == Zcad::eOk) {
      // Owns the chain returned by xData and releases it at the end of the block. The chain may be
      // null when the damaged record holds no such data; the loop then counts 0.
      kxp::ResbufChain data(target.xData(L"GENERAL_LABEL"));
      int handles = 0;
      for (const resbuf* item = data.get(); item != nullptr; item = item->rbnext) handles += item->restype == 1005;
      // Damage may lose handles from the list, but a read that succeeds must not end up with more
      // than the two that were written.
      EXPECT_LE(handles, 2);
    }
    // Mutate sorts the variants into accepted and refused by this status.
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted + refused, 300);
}

TEST_F(GeneralLabels, ReactorLeavesEveryObjectAtUnload) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId pline = GlPolyline(db);
  kxp::testing::AppendToModelSpace(db,
                                   new KxDbGeneralLabelEntity(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.5, pline));
  // Connecting three times must leave one reactor on the polyline, not three; otherwise a single
  // removal at unload would leave some behind.
  for (int i = 0; i < 3; ++i) kxtcObjectManager()->createLabelConnection();
  // Counts the transient reactors on the polyline, opening and closing it each time so that it is
  // free for the unload and for the erase that follows.
  auto reactors = [&] {
    ZcDbObject* obj = GlOpen<ZcDbObject>(pline);
    const std::size_t n = obj->getTransientReactors().size();
    obj->close();
    return n;
  };
  EXPECT_EQ(reactors(), 1u);
  // Asserted, because the remaining checks mean something only if the module has really been
  // unloaded.
  ASSERT_TRUE(zcrxUnloadModule(L"KxSitePlanModel20.zrx", false));
  EXPECT_EQ(reactors(), 0u);
  // Erasing the object now reaches no freed reactor.
  ZcDbEntity* e = GlOpen<ZcDbEntity>(pline, ZcDb::kForWrite);
  EXPECT_EQ(e->erase(true), Zcad::eOk);
  e->close();
}

}  // namespace
