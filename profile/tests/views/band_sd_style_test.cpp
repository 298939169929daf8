// The station-data band style: points and ranges of a synthetic record,
// their cell locations and values, and filing.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandStyleSD.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"
#include "KxRsProfileViewBand.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStNoValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
// The style with its layouts' callbacks in reach.
struct Sd : KxDbProfileViewBandStyleSD {
  using KxDbProfileViewBandStyleSD::layout_FeatureGetLocation;
  using KxDbProfileViewBandStyleSD::layout_FeatureGetValue;
};

class BandSdStyle : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    zcdbHostApplicationServices()->setWorkingDatabase(&db);
    view.setStationElevation(0, 0, 1000, 100);
    x0 = view.transToAcad(0.0, 0.0, 0).x;
    k = view.transToAcad(1.0, 0.0, 0).x - x0;
    for (double s : {0.0, 500.0, 1000.0}) profile.pviAppend(s, 10.0 + s / 100.0);
    style.createDefault();
  }
  void TearDown() override {
    Sd::layout_data = Sd::LayoutData();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    pfkit::ModuleTest::TearDown();
  }
  // Range lines (two per drawn range) and texts drawn for the record.
  std::pair<int, int> draw(KxRsProfileStationData& record, double from, double to, int index = -1,
                           int* result = nullptr) {
    kxp::RecordingDraw rec;
    const int r = style.drawBand(&rec, 50.0, &view, &profile, from, to, &record, nullptr, index);
    if (result != nullptr) *result = r;
    return {static_cast<int>(rec.callsOf(kxp::GiCall::Polyline).size()), static_cast<int>(rec.calls().size())};
  }
  ZcDbDatabase db{true};
  KxDbProfileView view;
  KxDbProfile profile;
  Sd style;
  double x0 = 0.0, k = 1.0;
};

}  // namespace

TEST_F(BandSdStyle, RangesAreLabelledOverTheirWholeCells) {
  KxRsProfileStationData record;
  record.setIsValueRange(1);
  record.columnAppend(L"Тип", KxSt::kValueString, L"");
  record.columnAppend(L"Имя", KxSt::kValueString, L"");
  KxRsProfileStationDataValue* culvert = record.newValue();
  culvert->setStartStation(100.0);
  culvert->setEndStation(200.0);
  culvert->setValue(0, CString(L"Труба"));
  culvert->setValue(1, CString(L"."));
  KxRsProfileStationDataValue* flat = record.newValue();  // zero width
  flat->setStartStation(300.0);
  flat->setEndStation(300.0);
  KxRsProfileStationDataValue* bridge = record.newValue();  // past the band's end
  bridge->setStartStation(800.0);
  bridge->setEndStation(950.0);

  EXPECT_EQ(draw(record, 0, 1000).first, 4);  // culvert and bridge
  EXPECT_EQ(draw(record, 0, 900).first, 2);   // the bridge reaches past the band: dropped, not clipped
  EXPECT_EQ(draw(record, 0, 150).first, 0);   // so is the culvert
  EXPECT_EQ(draw(record, 250, 700).first, 0);
  EXPECT_EQ(draw(record, 1000, 0).first, 0);  // a range given high to low holds no station
  int result = -1;
  EXPECT_EQ(draw(record, 0, 1000, 1, &result).first, 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(draw(record, 0, 1000, 3, &result).first, 0);
  EXPECT_EQ(result, 0);  // no such value

  Sd::LayoutData& d = Sd::layout_data;
  d = Sd::LayoutData();
  d.view = &view;
  d.profile = &profile;
  d.record = &record;
  d.index = 0;
  d.topY = 58;
  d.bottomY = 50;
  struct Case {
    unsigned long code;
    double x, y;
  };
  for (const Case& c :
       {Case{80, 100, 58}, Case{81, 150, 58}, Case{82, 200, 58}, Case{84, 150, 54}, Case{88, 200, 50}}) {
    ZcGePoint2d p;
    ASSERT_EQ(Sd::layout_FeatureGetLocation(c.code, p, nullptr), 1) << c.code;
    EXPECT_NEAR((p.x - x0) / k, c.x, 1e-9) << c.code;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.code;
  }
  ZcGePoint2d p;
  EXPECT_EQ(Sd::layout_FeatureGetLocation(89, p, nullptr), 0);

  COleVariant v;
  struct Value {
    const wchar_t* name;
    int result;
    const wchar_t* text;
  };
  for (const Value& c : {Value{L"Значение данных", 1, L"Труба"}, Value{L"Значение данных 1", 1, L"Труба"},
                         Value{L"Значение данных 2", 0, nullptr}, Value{L"Значение данных 3", 0, nullptr},
                         Value{L"Значение данных x", 0, nullptr}, Value{L"Моё Значение данных", 0, nullptr},
                         Value{L"Отметка начала", 0, nullptr}}) {
    EXPECT_EQ(Sd::layout_FeatureGetValue(CString(c.name), v, nullptr), c.result) << CString(c.name).GetString();
    if (c.text != nullptr) {
      EXPECT_EQ(std::wstring(v.bstrVal), c.text);
    }
  }
  ASSERT_EQ(Sd::layout_FeatureGetValue(CString(L"Пикет конца - отметка на профиле"), v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, 12.0, 1e-9);
}

TEST_F(BandSdStyle, PointsAtTheirStations) {
  KxRsProfileStationData record;
  record.columnAppend(L"Тип", KxSt::kValueString, L"");
  for (double s : {100.0, 400.0}) {
    KxRsProfileStationDataValue* well = record.newValue();
    well->setStation(s);
    well->setValue(0, CString(L"Колодец"));
  }
  record.at(1)->setVisibility(0);
  const int one = draw(record, 0, 1000).second;
  EXPECT_GT(one, 0);
  EXPECT_EQ(Sd::layout_data.index, 0);  // the hidden value is skipped
  EXPECT_EQ(Sd::layout_data.view, &view);  // the context outlives the drawing
  record.at(1)->setVisibility(1);
  EXPECT_EQ(draw(record, 0, 1000).second, 2 * one);
  EXPECT_EQ(draw(record, 200, 1000).second, one);
  KxRsProfileStationDataValue* far = record.newValue();  // outside the view
  far->setStation(1200.0);
  far->setValue(0, CString(L"Колодец"));
  EXPECT_EQ(draw(record, 0, 1000).second, 2 * one);
  style.displayStation()->setVisible(0);
  EXPECT_EQ(draw(record, 0, 1000).second, 0);

  Sd::LayoutData& d = Sd::layout_data;
  d.view = &view;
  d.profile = &profile;
  d.record = &record;
  d.index = 1;
  d.topY = 58;
  d.bottomY = 50;
  ZcGePoint2d p;
  ASSERT_EQ(Sd::layout_FeatureGetLocation(84, p, nullptr), 1);
  EXPECT_NEAR((p.x - x0) / k, 400, 1e-9);
  EXPECT_NEAR(p.y, 54, 1e-9);
  EXPECT_EQ(Sd::layout_FeatureGetLocation(80, p, nullptr), 0);
  COleVariant v;
  ASSERT_EQ(Sd::layout_FeatureGetValue(CString(L"Пикет - отметка на профиле"), v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, 14.0, 1e-9);
  // The value's own elevation answers whenever the record uses it, the
  // no-value mark included (shown as its missing form).
  record.setUseElevation(0);
  EXPECT_EQ(Sd::layout_FeatureGetValue(CString(L"Отметка"), v, nullptr), 0);
  record.setUseElevation(1);
  record.at(1)->setElevation(KxSt::kNoValue);
  ASSERT_EQ(Sd::layout_FeatureGetValue(CString(L"Отметка"), v, nullptr), 1);
  EXPECT_EQ(v.dblVal, KxSt::kNoValue);
}

TEST_F(BandSdStyle, RecordRoundTripNewerAndDamage) {
  Sd style;  // made with the working drawing
  style.createDefault();
  EXPECT_EQ(style.layoutCount(KxPf::kDrawLabelSimple), 2);
  EXPECT_EQ(style.layoutStation().count(), 1);
  EXPECT_EQ(style.layoutRangeStation().count(), 3);
  const Bytes bytes = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db);
  Sd back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), bytes);
  EXPECT_EQ(back.layoutCount(KxPf::kDrawLabelSimple), 2);
  KxDbProfileViewBandStyle plain;
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(plain.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(2);
  Sd untouched;
  untouched.createDefault();
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.layoutStation().count(), 1);  // nothing of the newer record's own is read
  EXPECT_EQ(untouched.layoutRangeStation().count(), 3);
  // Damaged copies are read or refused without harm; what was read before
  // an error stays.
  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 300, 20261214u, [&](const Bytes& b) {
    Sd target;
    return kxp::testing::readBytesInto(target, b, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(bytes.size()));
}

namespace {

// A station-data band of a view draws the one station data it names, with
// its border and title always and its content only while visible.
TEST_F(BandSdStyle, BandRecordDrawsItsOneStationData) {
  auto* stored = new KxDbProfile();
  for (double s : {0.0, 500.0, 1000.0}) stored->pviAppend(s, 10.0);
  auto* pipes = new KxRsProfileStationData();
  pipes->setName(CString(L"Трубы"));
  pipes->columnAppend(L"Тип", KxSt::kValueString, L"");
  KxRsProfileStationDataValue* pipe = pipes->newValue();
  pipe->setStation(300.0);
  pipe->setValue(0, CString(L"Труба"));
  stored->stationDataSet().append(pipes);
  ZcDbObjectId profileId, styleId, viewId;
  ASSERT_EQ(db.addZcDbObject(profileId, stored), Zcad::eOk);
  stored->close();
  auto* bandStyle = new Sd();
  bandStyle->createDefault();
  ASSERT_EQ(db.addZcDbObject(styleId, bandStyle), Zcad::eOk);
  bandStyle->close();
  auto* owner = new KxDbProfileView();
  owner->setStationElevation(0, 0, 1000, 100);
  ASSERT_EQ(db.addZcDbObject(viewId, owner), Zcad::eOk);
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kStationData);
  band->setStyle(styleId);
  band->setProfile1(profileId);
  owner->bandSet().bandBottomAppend(band);
  const auto calls = [&]() {
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    band->worldDraw(&rec, marker, starts, ends);
    return rec.calls().size();
  };
  band->setVisibility(0);
  const std::size_t frame = calls();
  EXPECT_GT(frame, 0u);
  band->setVisibility(1);
  band->setStationDataName(CString(L"Трубы"));
  EXPECT_GT(calls(), frame);
  // Two names name no one station data: the border alone.
  band->stationDataNameArray().append(CString(L"Трубы"));
  EXPECT_EQ(calls(), frame);
  owner->close();
}

}  // namespace

namespace {

// Outside a band drawing the callbacks have no record, view or value to
// read (a null context would be read through): they give nothing. A band
// without its objects, or with an index outside its record, draws nothing.
TEST_F(BandSdStyle, NoContextNoObjectsOrAnIndexOutsideGiveNothing) {
  Sd::layout_data = Sd::LayoutData();
  COleVariant value(7.0);
  EXPECT_EQ(Sd::layout_FeatureGetValue(CString(L"Пикет - значение"), value, nullptr), 0);
  EXPECT_EQ(Sd::layout_FeatureGetValue(CString(L"Значение данных 2"), value, nullptr), 0);
  // An unknown name needs no context: it is answered as always.
  EXPECT_EQ(Sd::layout_FeatureGetValue(CString(L"Пикет"), value, nullptr), 1);
  EXPECT_EQ(value.dblVal, 7.0);
  ZcGePoint2d point(3, 4);
  EXPECT_EQ(Sd::layout_FeatureGetLocation(81, point, nullptr), 0);
  EXPECT_EQ(point, ZcGePoint2d(3, 4));
  KxRsProfileStationData record;
  auto* value1 = new KxRsProfileStationDataValue();
  record.append(value1);
  kxp::RecordingDraw rec;
  EXPECT_EQ(style.drawBand(&rec, 50.0, nullptr, &profile, 0, 1000, &record, nullptr, -1), 0);
  EXPECT_EQ(style.drawBand(&rec, 50.0, &view, nullptr, 0, 1000, &record, nullptr, -1), 0);
  EXPECT_EQ(style.drawBand(&rec, 50.0, &view, &profile, 0, 1000, nullptr, nullptr, -1), 0);
  EXPECT_EQ(style.drawBand(&rec, 50.0, &view, &profile, 0, 1000, &record, nullptr, 1), 0);
  EXPECT_EQ(style.drawBand(&rec, 50.0, &view, &profile, 0, 1000, &record, nullptr, -2), 0);
  EXPECT_TRUE(rec.calls().empty());
}

}  // namespace
