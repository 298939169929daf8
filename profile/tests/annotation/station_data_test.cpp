// Station data of profiles: resolution of the stations of rows against a
// profile's PVIs, the ordering setters, columns, the set's merge and sort,
// and the records of every version with damaged copies.
#include "KxDbProfile.h"
#include "KxDbProfileStationDataSet.h"
#include "KxRsProfilePVI.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStValueTypes.h>
#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using SdBytes = std::vector<std::uint8_t>;
// The PVI index naming the last PVI: the largest 32-bit integer.
constexpr int kSdLast = 2147483647;

// The number of columns a row holds (its three arrays, as getData gives them).
int SdColumns(const KxRsProfileStationDataValue* v) {
  double d = 0.0;
  int i = 0;
  std::vector<int> integers;
  std::vector<double> reals;
  std::vector<CString> texts;
  v->getData(d, i, d, i, d, i, d, d, d, integers, reals, texts, i);
  EXPECT_EQ(integers.size(), texts.size());
  EXPECT_EQ(reals.size(), texts.size());
  return static_cast<int>(texts.size());
}

// Records and rows are filed by what holds them; these expose their filing.
struct SdRecordIO : KxRsProfileStationData {
  using KxRsProfileStationData::dwgInFields;
  using KxRsProfileStationData::dwgOutFields;
};
struct SdValueIO : KxRsProfileStationDataValue {
  using KxRsProfileStationDataValue::dwgInFields;
  using KxRsProfileStationDataValue::dwgOutFields;
};

std::unique_ptr<KxDbProfile> SdProfile(std::initializer_list<double> stations) {
  auto p = std::make_unique<KxDbProfile>();
  for (double s : stations) p->pviAppend(s, 100.0);
  return p;
}

// A record with a string, a real and an integer column and two rows.
std::unique_ptr<KxRsProfileStationData> SdRecord(const wchar_t* name) {
  auto r = std::make_unique<KxRsProfileStationData>();
  r->setName(name);
  r->setDescription(L"водопропускные трубы");
  r->setIsValueRange(1);
  r->setUseStartElevation(1);
  r->setEndElevationDefault(7.5);
  EXPECT_EQ(r->columnAppend(L"Тип", KxSt::kValueString, L""), 1);
  EXPECT_EQ(r->columnAppend(L"Диаметр", KxSt::kValueDouble, L"<[Диаметр(P2)]>"), 1);
  EXPECT_EQ(r->columnAppend(L"Число", KxSt::kValueInteger, L"<[Число]>"), 1);
  r->setDefaultValue(2, 3);
  KxRsProfileStationDataValue* a = r->newValue();
  a->setStartStation(120.0);
  a->setEndStation(140.0);
  a->setValue(0, CString(L"КЖБ"));
  a->setValue(1, 1.5);
  KxRsProfileStationDataValue* b = r->newValue();
  b->setStartStationPVI(1);
  b->setEndStationPVI(kSdLast);
  b->setStartElevation(99.0);
  b->setVisibility(0);
  return r;
}

TEST(ProfileStationData, PointStationsResolveAgainstThePVIs) {
  auto p = SdProfile({0.0, 120.0, 300.0});
  KxRsProfileStationDataValue v;
  v.setStationPVI(kSdLast);
  EXPECT_EQ(v.realStation(p.get()), 300.0);
  p->pviAppend(450.0, 101.0);  // the row follows the last PVI
  EXPECT_EQ(v.realStation(p.get()), 450.0);
  EXPECT_EQ(v.realStation(SdProfile({}).get()), KxSt::kNoValue);
  v.setStationPVI(1);
  EXPECT_EQ(v.realStation(p.get()), 120.0);
  v.setStationPVI(4);
  EXPECT_EQ(v.realStation(p.get()), KxSt::kNoValue);

  // Free stations snap to the ends within the tolerance (strictly).
  auto q = SdProfile({120.0, 300.0});
  const struct { double stored, resolved; } cases[] = {
      {119.995, 120.0}, {119.98, 119.98}, {300.004, 300.0}, {300.02, 300.02}, {KxSt::kNoValue, KxSt::kNoValue},
      {200.0, 200.0}};
  for (const auto& c : cases) {
    v.setStation(c.stored);
    EXPECT_EQ(v.stationPVI(), -1);
    EXPECT_EQ(v.realStation(q.get()), c.resolved) << c.stored;
  }
}

TEST(ProfileStationData, RangesResolveOrderedAndSettersKeepOrder) {
  auto p = SdProfile({0.0, 120.0, 300.0});
  KxRsProfileStationDataValue v;
  v.setStartStation(299.995);
  v.setEndStation(250.0);  // the setter swaps the free ends
  EXPECT_EQ(v.startStation(), 250.0);
  EXPECT_EQ(v.endStation(), 299.995);
  EXPECT_EQ(v.realStartStation(p.get()), 250.0);
  EXPECT_EQ(v.realEndStation(p.get()), 299.995);  // ends do not snap here
  EXPECT_DOUBLE_EQ(v.realMiddleStation(p.get()), (250.0 + 299.995) / 2);

  // Stored in reverse order (as from an old file) it still reads start <= end.
  KxRsProfileStationDataValue raw;
  raw.setData(KxSt::kNoValue, -1, 299.995, -1, 250.0, -1, 0, 0, 0, {}, {}, {}, 1);
  EXPECT_EQ(raw.realStartStation(p.get()), 250.0);
  EXPECT_EQ(raw.realEndStation(p.get()), 299.995);

  KxRsProfileStationDataValue w;
  w.setEndStation(50.0);
  w.setStartStation(100.0);
  EXPECT_EQ(w.startStation(), 50.0);
  EXPECT_EQ(w.endStation(), 100.0);
  KxRsProfileStationDataValue unset;
  unset.setStartStation(100.0);
  EXPECT_EQ(unset.startStation(), 100.0);
  EXPECT_EQ(unset.endStation(), KxSt::kNoValue);

  KxRsProfileStationDataValue pv;
  pv.setEndStationPVI(2);
  pv.setStartStationPVI(4);
  EXPECT_EQ(pv.startStationPVI(), 2);
  EXPECT_EQ(pv.endStationPVI(), 4);
  KxRsProfileStationDataValue toLast;
  toLast.setEndStationPVI(kSdLast);
  toLast.setStartStationPVI(4);
  EXPECT_EQ(toLast.startStationPVI(), 4);
  EXPECT_EQ(toLast.endStationPVI(), kSdLast);
  // An end index beyond the PVIs makes the whole range unresolved.
  EXPECT_EQ(pv.realStartStation(p.get()), KxSt::kNoValue);
  EXPECT_EQ(pv.realEndStation(p.get()), KxSt::kNoValue);
  EXPECT_EQ(pv.realMiddleStation(p.get()), KxSt::kNoValue);
}

TEST(ProfileStationData, ColumnsAndValuesForExpressions) {
  auto r = SdRecord(L"Трубы");
  EXPECT_EQ(r->columnAppend(L"Тип", KxSt::kValueInteger, L""), 0);  // caption taken
  EXPECT_EQ(r->columnAppend(L"", KxSt::kValueInteger, L""), 0);
  EXPECT_EQ(r->columnCount(), 3);
  EXPECT_FALSE(r->valueFormat(0).IsEmpty());  // the drawing's default format
  EXPECT_EQ(r->at(1)->valueInteger(2), 3);    // rows start from the defaults
  EXPECT_EQ(r->at(0)->valueString(0), CString(L"КЖБ"));
  EXPECT_EQ(r->setValueCaption(1, L"Тип"), 0);
  EXPECT_EQ(r->setValueCaption(1, L"Ø"), 1);
  EXPECT_EQ(r->columnIndex(L"ø"), -1);  // captions are case-sensitive
  EXPECT_EQ(r->valueType(L"Ø"), KxSt::kValueDouble);

  // Same type keeps format and defaults; another resets them.
  r->setValueType(2, KxSt::kValueInteger);
  EXPECT_EQ(r->valueFormat(2), CString(L"<[Число]>"));
  EXPECT_EQ(r->defaultValueInteger(2), 3);
  r->setValueType(2, KxSt::kValueStation);
  EXPECT_EQ(r->defaultValueInteger(2), 0);

  KxRsProfileStationDataValue* v = r->at(0);
  COleVariant var;
  v->getValue(2, var);  // station column: the real
  EXPECT_EQ(var.vt, VT_R8);
  v->getValue(0, var);
  EXPECT_EQ(var.vt, VT_BSTR);
  const struct { const wchar_t* text; double value; } texts[] = {
      {L"12.5", 12.5}, {L"abc", 0.0}, {L".", KxSt::kNoValue}};
  for (const auto& t : texts) {
    v->setValue(0, CString(t.text));
    EXPECT_EQ(v->valueForExpression(0), t.value) << CString(t.text).GetString();
  }
  EXPECT_EQ(v->valueForExpression(1), 1.5);
  EXPECT_EQ(v->valueDisplay(1), CString(L"1.50"));

  r->columnRemoveAt(0);
  r->columnRemoveAt(7);
  EXPECT_EQ(r->columnCount(), 2);
  EXPECT_EQ(SdColumns(r->at(0)), 2);
  EXPECT_EQ(r->at(0)->valueDouble(0), 1.5);

  // Copies are deep and parented to the copy.
  KxRsProfileStationData copy(*r);
  EXPECT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.at(0)->parentData(), &copy);
  EXPECT_NE(copy.at(0), r->at(0));
}

TEST(ProfileStationData, SetLooksUpSortsMergesAndClears) {
  KxDbProfileStationDataSet set;
  for (const wchar_t* name : {L"b", L"A", L"a"}) set.append(SdRecord(name).release());
  EXPECT_EQ(set.at(L"B"), nullptr);
  set.sort();
  ASSERT_EQ(set.count(), 3);
  EXPECT_EQ(set.at(0)->name(), CString(L"A"));
  EXPECT_EQ(set.at(1)->name(), CString(L"a"));
  EXPECT_EQ(set.at(2)->name(), CString(L"b"));

  KxDbProfileStationDataSet other;
  auto a = std::make_unique<KxRsProfileStationData>();
  a->setName(L"A");
  a->columnAppend(L"X", KxSt::kValueElevation, L"<[X(P3)]>");
  a->columnAppend(L"Тип", KxSt::kValueInteger, L"");
  a->newValue();
  other.append(a.release());
  other.append(SdRecord(L"C").release());
  set.append(&other);
  ASSERT_EQ(set.count(), 4);
  KxRsProfileStationData* merged = set.at(L"A");
  EXPECT_EQ(merged->columnCount(), 4);  // only X joined
  EXPECT_EQ(merged->valueType(L"X"), KxSt::kValueElevation);
  EXPECT_EQ(merged->valueFormat(3), CString(L"<[X(P3)]>"));
  EXPECT_EQ(merged->count(), 2);  // no row copied
  EXPECT_EQ(SdColumns(merged->at(0)), 4);
  EXPECT_EQ(set.at(L"C")->count(), 2);
  EXPECT_NE(set.at(L"C"), other.at(L"C"));

  set.clearData();
  EXPECT_EQ(set.count(), 4);
  EXPECT_EQ(set.at(L"C")->count(), 0);
  EXPECT_EQ(set.at(L"C")->columnCount(), 3);
}

// A station data record of version v written field by field.
SdBytes SdRecordBytes(std::uint32_t v, std::uint32_t valueVersion) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  f.writeUInt32(v);
  f.writeString(CString(L"Мосты"));
  f.writeString(CString(L"описание"));
  if (v == 1) {
    f.writeUInt8(KxSt::kValueDouble);
    f.writeString(CString(L"<[Значение(P1)]>"));
    f.writeBoolean(1);
    f.writeInt32(4);
    f.writeDouble(2.5);
    f.writeString(CString(L"д"));
  } else {
    f.writeBoolean(1);
    if (v >= 3) {
      f.writeBoolean(0);
      f.writeDouble(11.0);
    }
    if (v >= 4) {
      f.writeBoolean(1);
      f.writeDouble(12.0);
      f.writeBoolean(1);
      f.writeDouble(13.0);
    }
    f.writeInt32(1);
    f.writeString(CString(L"Значение"));
    f.writeUInt8(KxSt::kValueDouble);
    f.writeString(CString(L"<[Значение(P1)]>"));
    f.writeInt32(4);
    f.writeDouble(2.5);
    f.writeString(CString(L"д"));
  }
  f.writeInt32(1);  // one row
  const std::uint32_t w = valueVersion;
  f.writeUInt32(w);
  f.writeDouble(10.0);
  if (w >= 3) f.writeInt32(w >= 5 ? -1 : 2);
  if (w >= 5) f.writeDouble(5.0);
  f.writeDouble(20.0);
  if (w >= 3) f.writeInt32(-1);
  f.writeDouble(30.0);
  if (w >= 3) f.writeInt32(kSdLast);
  if (w == 4) f.writeDouble(6.0);
  if (w >= 5) {
    f.writeDouble(7.0);
    f.writeDouble(8.0);
  }
  if (w == 1) {
    f.writeInt32(9);
    f.writeDouble(9.5);
    f.writeString(CString(L"т"));
  }
  f.writeBoolean(0);
  if (w >= 2) {
    f.writeInt32(1);
    f.writeInt32(9);
    f.writeDouble(9.5);
    f.writeString(CString(L"т"));
  }
  return f.buffer();
}

TEST(ProfileStationDataRecord, EveryVersionReadsAndNewerIsRefused) {
  for (std::uint32_t v = 1; v <= 4; ++v) {
    for (std::uint32_t w = 1; w <= 5; ++w) {
      SCOPED_TRACE(testing::Message() << "record " << v << " row " << w);
      SdRecordIO r;
      r.setEndElevationDefault(9.0);  // kept by versions that do not store it
      ASSERT_EQ(kxp::testing::readBytesInto(r, SdRecordBytes(v, w)), Zcad::eOk);
      EXPECT_EQ(r.name(), CString(L"Мосты"));
      EXPECT_EQ(r.isValueRange(), 1);
      ASSERT_EQ(r.columnCount(), 1);
      EXPECT_EQ(r.valueCaption(0), CString(L"Значение"));
      EXPECT_EQ(r.valueType(0), KxSt::kValueDouble);
      EXPECT_EQ(r.defaultValueDouble(0), 2.5);
      EXPECT_EQ(r.useElevation(), v >= 3 ? 0 : 1);
      EXPECT_EQ(r.elevationDefault(), v >= 3 ? 11.0 : 0.0);
      EXPECT_EQ(r.endElevationDefault(), v >= 4 ? 13.0 : 9.0);
      ASSERT_EQ(r.count(), 1);
      const KxRsProfileStationDataValue* row = r.at(0);
      EXPECT_EQ(row->parentData(), &r);
      EXPECT_EQ(row->station(), 10.0);
      EXPECT_EQ(row->endStation(), 30.0);
      EXPECT_EQ(row->stationPVI(), w == 3 || w == 4 ? 2 : -1);
      EXPECT_EQ(row->endStationPVI(), w >= 3 ? kSdLast : -1);
      EXPECT_EQ(row->elevation(), w == 4 ? 6.0 : (w == 5 ? 5.0 : 0.0));
      EXPECT_EQ(row->endElevation(), w >= 5 ? 8.0 : 0.0);
      EXPECT_EQ(row->visibility(), 0);
      EXPECT_EQ(row->valueString(0), CString(L"т"));
      EXPECT_EQ(row->valueDouble(0), 9.5);
    }
  }
  // The current version is what the writer gives.
  SdRecordIO r;
  ASSERT_EQ(kxp::testing::readBytesInto(r, SdRecordBytes(4, 5)), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(r), SdRecordBytes(4, 5));

  SdBytes newer = SdRecordBytes(4, 5);
  newer[0] = 5;
  EXPECT_EQ(kxp::testing::readBytesInto(r, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(r.name(), CString(L"Мосты"));  // nothing after the version is read
  SdValueIO row;
  row.setStation(42.0);
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  f.writeUInt32(6);
  EXPECT_EQ(kxp::testing::readBytesInto(row, f.buffer()), Zcad::eMakeMeProxy);
  EXPECT_EQ(row.station(), 42.0);

  // A row that fails stops the record; the rows read before it stay, and a
  // row of version 0 reads nothing but loses its columns.
  SdRecordIO one;
  one.setName(L"Два");
  one.columnAppend(L"Тип", KxSt::kValueString, L"");
  one.newValue()->setStation(10.0);
  const std::size_t secondRowAt = kxp::testing::filedBytes(one).size();
  one.newValue()->setStation(20.0);
  SdBytes damaged = kxp::testing::filedBytes(one);
  damaged[secondRowAt] = 9;
  SdRecordIO partial;
  partial.setDescription(L"прежнее");
  EXPECT_EQ(kxp::testing::readBytesInto(partial, damaged), Zcad::eMakeMeProxy);
  EXPECT_EQ(partial.name(), CString(L"Два"));
  ASSERT_EQ(partial.count(), 1);
  EXPECT_EQ(partial.at(0)->station(), 10.0);
  SdValueIO zero;
  zero.setColumnCount(2);
  zero.setStation(5.0);
  kxp::MemoryDwgFiler z(ZcDb::kCopyFiler);
  z.writeUInt32(0);
  EXPECT_EQ(kxp::testing::readBytesInto(zero, z.buffer()), Zcad::eOk);
  EXPECT_EQ(SdColumns(&zero), 0);
  EXPECT_EQ(zero.station(), 5.0);
}

TEST(ProfileStationDataRecord, SetRoundTripsAndNewerKeepsRecords) {
  KxDbProfileStationDataSet set;
  set.append(SdRecord(L"Трубы").release());
  set.append(SdRecord(L"Мосты").release());
  const SdBytes good = kxp::testing::filedBytes(set);
  KxDbProfileStationDataSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.at(1)->name(), CString(L"Мосты"));
  EXPECT_EQ(back.at(0)->useStartElevation(), 1);
  EXPECT_EQ(back.at(0)->endElevationDefault(), 7.5);
  EXPECT_EQ(back.at(0)->at(1)->endStationPVI(), kSdLast);
  EXPECT_EQ(back.at(0)->at(1)->startElevation(), 99.0);

  // The set's owner (the profile holding it) comes through the read too.
  ZcDbDatabase db(true);
  set.setOwnerId(db.continuousLinetype());
  const SdBytes owned = kxp::testing::filedBytes(set, ZcDb::kCopyFiler, &db);
  KxDbProfileStationDataSet ownedBack;
  ASSERT_EQ(kxp::testing::readBytesInto(ownedBack, owned, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(ownedBack.ownerId(), db.continuousLinetype());

  // Damaged copies are refused or read without a crash; a newer set version
  // leaves the records as they were.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 400, 53u, [&](const SdBytes& bytes) {
    KxDbProfileStationDataSet target;
    target.append(SdRecord(L"старый").release());
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
  SdBytes newer = good;
  newer[kxp::testing::filedBytes(static_cast<const KxDbStationDataSet&>(KxDbStationDataSet())).size()] = 2;
  KxDbProfileStationDataSet kept;
  kept.append(SdRecord(L"старый").release());
  EXPECT_EQ(kxp::testing::readBytesInto(kept, newer), Zcad::eMakeMeProxy);
  ASSERT_EQ(kept.count(), 1);
  EXPECT_EQ(kept.at(0)->name(), CString(L"старый"));
}

TEST(ProfileStationDataRecord, EmbeddedSetTravelsWithTheProfile) {
  auto p = SdProfile({0.0, 120.0, 300.0});
  p->stationDataSet().append(SdRecord(L"Трубы").release());
  KxRsProfileStationData* r = p->stationDataSet().at(0);
  EXPECT_EQ(r->ownerDbObject(), p.get());
  EXPECT_EQ(r->at(0)->ownerDbObject(), p.get());
  KxDbProfile copy;
  copy = *p;
  ASSERT_EQ(copy.stationDataSet().count(), 1);
  EXPECT_EQ(copy.stationDataSet().at(0)->ownerDbObject(), &copy);
  EXPECT_EQ(copy.stationDataSet().at(0)->at(1)->realEndStation(&copy), 300.0);
  KxDbProfile back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(*p)), Zcad::eOk);
  ASSERT_EQ(back.stationDataSet().count(), 1);
  EXPECT_EQ(back.stationDataSet().at(0)->at(0)->valueString(0), CString(L"КЖБ"));
}

}  // namespace

namespace {

// A record of version 4 with the given columns (caption, type byte, empty
// format, defaults 0) and one row of version 5 holding `rowColumns` columns
// whose texts are "t0", "t1", ...
SdBytes SdRecordWithRow(const std::vector<std::pair<CString, std::uint8_t>>& columns, int rowColumns) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  f.writeUInt32(4);
  f.writeString(CString(L"Р"));
  f.writeString(CString());
  f.writeBoolean(0);
  f.writeBoolean(1);
  f.writeDouble(0.0);
  f.writeBoolean(0);
  f.writeDouble(0.0);
  f.writeBoolean(0);
  f.writeDouble(0.0);
  f.writeInt32(static_cast<std::int32_t>(columns.size()));
  for (const auto& [caption, type] : columns) {
    f.writeString(caption);
    f.writeUInt8(type);
    f.writeString(CString());
    f.writeInt32(0);
    f.writeDouble(0.0);
    f.writeString(CString());
  }
  f.writeInt32(1);
  f.writeUInt32(5);
  for (double d : {10.0}) f.writeDouble(d);
  f.writeInt32(-1);
  for (double d : {0.0, KxSt::kNoValue}) f.writeDouble(d);
  f.writeInt32(-1);
  f.writeDouble(KxSt::kNoValue);
  f.writeInt32(-1);
  for (double d : {0.0, 0.0}) f.writeDouble(d);
  f.writeBoolean(1);
  f.writeInt32(rowColumns);
  for (int c = 0; c < rowColumns; ++c) {
    f.writeInt32(c);
    f.writeDouble(c);
    f.writeString(CString(L"t") + CString(std::to_wstring(c).c_str()));
  }
  return f.buffer();
}

}  // namespace

// setData stores the column count and the arrays as given; the count is a
// field of its own that columnAppend and columnRemoveAt keep.
TEST(ProfileStationDataRecord, ColumnCountIsAFieldStoredAsGiven) {
  KxRsProfileStationData record;
  record.setData(L"n", L"d", 0, 1, 0.0, 0, 0.0, 0, 0.0, 3, {L"a", L"b"}, {1, 1}, {L"", L""}, {0, 0}, {0.0, 0.0},
                 {L"", L""});
  CString name, description;
  int range = 0, useE = 0, useS = 0, useEnd = 0, columns = 0;
  double e = 0, s = 0, en = 0;
  std::vector<CString> captions, formats, texts;
  std::vector<int> types, integers;
  std::vector<double> reals;
  record.getData(name, description, range, useE, e, useS, s, useEnd, en, columns, captions, types, formats, integers,
                 reals, texts);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(record.columnCount(), 3);
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(types.size(), 2u);

  KxRsProfileStationData grown;
  for (const wchar_t* caption : {L"x", L"y", L"z"}) grown.columnAppend(caption, KxSt::kValueInteger, L"<[i]>");
  EXPECT_EQ(grown.columnCount(), 3);
  grown.columnRemoveAt(1);
  grown.columnRemoveAt(5);  // outside: nothing
  EXPECT_EQ(grown.columnCount(), 2);
  EXPECT_EQ(grown.valueCaption(1), CString(L"z"));
}

// Assigned to itself a record keeps its rows and a set its records.
TEST(ProfileStationDataRecord, SelfAssignmentKeepsEverything) {
  auto record = SdRecord(L"Трубы");
  KxRsProfileStationData& same = *record;
  *record = same;
  ASSERT_EQ(record->count(), 2);
  EXPECT_EQ(record->at(0)->valueString(0), CString(L"КЖБ"));
  KxDbProfileStationDataSet set;
  set.append(SdRecord(L"A").release());
  KxDbProfileStationDataSet& alias = set;
  set = alias;
  ASSERT_EQ(set.count(), 1);
  EXPECT_EQ(set.at(0)->count(), 2);
}

// Merged into itself, a set whose names repeat gives the first record of a
// name the columns of the later ones; nothing else changes.
TEST(ProfileStationDataRecord, SelfMergeJoinsColumnsOfRepeatedNames) {
  KxDbProfileStationDataSet set;
  auto* first = new KxRsProfileStationData();
  first->setName(L"A");
  ASSERT_EQ(first->columnAppend(L"X", KxSt::kValueString, L"x"), 1);
  auto* second = new KxRsProfileStationData();
  second->setName(L"A");
  ASSERT_EQ(second->columnAppend(L"Y", KxSt::kValueInteger, L"y"), 1);
  set.append(first);
  set.append(second);
  set.append(&set);
  ASSERT_EQ(set.count(), 2);
  EXPECT_EQ(set.at(0)->columnCount(), 2);
  EXPECT_EQ(set.at(0)->valueType(L"Y"), KxSt::kValueInteger);
  EXPECT_EQ(set.at(0)->valueFormat(1), CString(L"y"));
  EXPECT_EQ(set.at(1)->columnCount(), 1);
}

// A row filed with fewer columns than its record (a damaged or mixed file)
// is brought to the record's columns on reading, so every column of the
// record can be asked of it; the entries it lacked are 0, 0.0 and "".
TEST(ProfileStationDataRecord, ShortRowIsBroughtToTheRecordsColumns) {
  const SdBytes bytes = SdRecordWithRow({{L"A", KxSt::kValueString}, {L"B", KxSt::kValueString}}, 1);
  SdRecordIO record;
  ASSERT_EQ(kxp::testing::readBytesInto(record, bytes), Zcad::eOk);
  ASSERT_EQ(record.columnCount(), 2);
  ASSERT_EQ(record.count(), 1);
  const KxRsProfileStationDataValue* row = record.at(0);
  EXPECT_EQ(SdColumns(row), 2);
  EXPECT_EQ(row->valueString(0), CString(L"t0"));
  EXPECT_NO_THROW(EXPECT_TRUE(row->valueString(1).IsEmpty()));
  EXPECT_NO_THROW(row->valueDisplay(1));
  EXPECT_NO_THROW(EXPECT_EQ(row->valueInteger(1), 0));
}

// A column type byte that names no value type (a damaged file) leaves the
// row's text shown as stored, and a merge that brings such a column with no
// format into another set gives it an empty format: neither stops the host.
TEST(ProfileStationDataRecord, UnknownColumnTypeFromAFileIsShownAndMergedSafely) {
  const SdBytes bytes = SdRecordWithRow({{L"A", 200}}, 1);
  auto* record = new SdRecordIO();
  ASSERT_EQ(kxp::testing::readBytesInto(*record, bytes), Zcad::eOk);
  ASSERT_EQ(record->valueType(0), 200);
  EXPECT_EQ(record->at(0)->valueDisplay(0), CString(L"t0"));
  KxDbProfileStationDataSet from;
  from.append(record);
  KxDbProfileStationDataSet into;
  auto* same = new KxRsProfileStationData();
  same->setName(L"Р");
  into.append(same);
  into.append(&from);
  ASSERT_EQ(same->columnCount(), 1);
  EXPECT_EQ(same->valueType(0), 200);
  EXPECT_TRUE(same->valueFormat(0).IsEmpty());
}

// A record of the set refused for its newer version leaves the rest of its
// bytes unread: the set's read fails instead of reading on from the wrong
// bytes and reporting success.
TEST(ProfileStationDataRecord, RecordRefusedForItsVersionFailsTheSetRead) {
  KxDbProfileStationDataSet set;
  set.append(SdRecord(L"Трубы").release());
  SdBytes bytes = kxp::testing::filedBytes(set);
  const std::size_t base = kxp::testing::filedBytes(static_cast<const KxDbStationDataSet&>(KxDbStationDataSet())).size();
  ASSERT_EQ(bytes[base + 8], 4);  // after the set's version and count: the record's version
  bytes[base + 8] = 5;
  KxDbProfileStationDataSet back;
  EXPECT_NE(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
}

namespace {

// A record cut short inside its columns still reads as many columns as it
// counts (those past the cut with empty fields), so every column access
// within the count finds its column.
TEST(ProfileStationDataRecord, RecordCutInsideItsColumnsKeepsItsColumnsInStep) {
  SdRecordIO whole;
  whole.setName(L"Трубы");
  whole.columnAppend(L"Тип", KxSt::kValueString, L"");
  whole.columnAppend(L"Номер", KxSt::kValueInteger, L"");
  whole.columnAppend(L"Марка", KxSt::kValueString, L"");
  const SdBytes bytes = kxp::testing::filedBytes(whole);
  int cutInsideColumns = 0;
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SdRecordIO cut;
    EXPECT_NE(kxp::testing::readBytesInto(cut, bytes, size), Zcad::eOk) << size;
    const int n = cut.columnCount();
    if (n == 3 && size < bytes.size() - 4) ++cutInsideColumns;
    for (int c = 0; c < n; ++c) {
      EXPECT_NO_THROW(cut.valueCaption(c)) << size << " " << c;
      EXPECT_NO_THROW(cut.valueType(c)) << size << " " << c;
      EXPECT_NO_THROW(cut.defaultValueString(c)) << size << " " << c;
    }
  }
  EXPECT_GT(cutInsideColumns, 0) << "no cut fell inside the columns";
}

}  // namespace
