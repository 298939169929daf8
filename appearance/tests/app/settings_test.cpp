// Settings objects filed by name, the per-document drawing settings and the
// storage containers.
#include <foundation/testing/DataManagerPeek.h>
#include <appearance/KxDbSettingsBase.h>
#include <appearance/KxDbStorageMap.h>
#include <appearance/KxDbStyleCopyHelper.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStSettings.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStStylesApp.h>

#include <db/Dictionary.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <foundation/KxBsSettingsDictionary.h>

#include "AppearanceTestSupport.h"

#include <cstring>
#include <set>




namespace settest {

// Two releases of one settings class: the newer one has a value more.
class OldSettings : public KxDbSettings {
public:
  int count = 3;
  CString label = L"default";
  OldSettings() {
    registerValue(CString(L"Count"), &count);
    registerValue(CString(L"Label"), KxDbSettings::kString, &label);
    registerValue(CString(L"Count"), &other);  // a second registration is ignored
  }
  int other = -1;
};
class NewSettings : public KxDbSettings {
public:
  int count = 3;
  double added = 0.5;
  CString label = L"default";
  ZcDbObjectId link;
  NewSettings() {
    registerValue(CString(L"Count"), &count);
    registerValue(CString(L"Added"), &added);
    registerValue(CString(L"Label"), &label);
    registerValue(CString(L"Link"), &link);
  }
};

// A value registered at a null address would be written through at filing
// and reading (a crash): it is not taken, and the record holds the others.
class NullAddressSettings : public KxDbSettings {
public:
  int count = 4;
  NullAddressSettings() {
    registerValue(CString(L"Lost"), static_cast<int*>(nullptr));
    registerValue(CString(L"Count"), &count);
  }
};

// The number of values a settings object files: the count after the
// version that follows the host object's fields in its record.
int FiledValueCount(const KxDbSettings& settings) {
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  settings.ZcDbObject::dwgOutFields(&base);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(settings);
  std::int32_t count = -1;
  if (bytes.size() >= base.size() + 8) std::memcpy(&count, bytes.data() + base.size() + 4, sizeof(count));
  return count;
}

class SettingsTest : public sttest::DrawingFixture {
protected:
  ZcDbObjectId Add(ZcDbObject* obj) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, obj), Zcad::eOk);
    obj->close();
    return id;
  }

  // The pairs of the "Common" xrecord: names with their value group codes.
  std::vector<std::pair<std::wstring, int>> CommonPairs() {
    std::vector<std::pair<std::wstring, int>> pairs;
    KxBsSettingsDictionary store(db);
    if (store.setSection(L"\\ARDENTA\\Common", false) != Zcad::eOk) return pairs;
    ZcDbXrecord* rec = nullptr;
    if (zcdbOpenObject(rec, store.keyId(), ZcDb::kForRead) != Zcad::eOk) return pairs;
    resbuf* chain = nullptr;
    rec->rbChain(&chain);
    rec->close();
    for (resbuf* rb = chain; rb != nullptr && rb->rbnext != nullptr; rb = rb->rbnext->rbnext)
      pairs.emplace_back(rb->resval.rstring, rb->rbnext->restype);
    zcutRelRb(chain);
    return pairs;
  }
};

TEST_F(SettingsTest, ValuesAreFiledByNameAcrossReleases) {
  const ZcDbObjectId target = Add(new ZcDbXrecord());
  NewSettings newer;
  newer.count = 9;
  newer.added = 2.25;
  newer.label = L"newer";
  newer.link = target;
  // A newer drawing: the unknown value is skipped, the others are taken.
  OldSettings old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, sttest::Filed(newer)), Zcad::eOk);
  EXPECT_EQ(old.count, 9);
  EXPECT_EQ(old.label, CString(L"newer"));
  EXPECT_EQ(old.other, -1);  // the first registration of "Count" won
  EXPECT_EQ(FiledValueCount(old), 2);
  // An older drawing: the value it lacks keeps its default.
  NewSettings reread;
  ASSERT_EQ(kxp::testing::readBytesInto(reread, sttest::Filed(old)), Zcad::eOk);
  EXPECT_EQ(reread.count, 9);
  EXPECT_DOUBLE_EQ(reread.added, 0.5);
  EXPECT_TRUE(reread.link.isNull());
  NewSettings full;
  ASSERT_EQ(kxp::testing::readBytesInto(full, sttest::Filed(newer)), Zcad::eOk);
  EXPECT_EQ(full.link, target);
  EXPECT_DOUBLE_EQ(full.added, 2.25);
}

TEST_F(SettingsTest, SettingsBaseDefaultsFormatsAndVersions) {
  KxDbSettingsBase settings;
  EXPECT_DOUBLE_EQ(settings.outputScale(), 1.0);
  EXPECT_EQ(settings.valueFormat(3), CString(L"<[(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"));
  EXPECT_EQ(settings.valueFormat(5), settings.valueFormat(3));   // elevation: the distance form
  EXPECT_EQ(settings.valueFormat(12), settings.valueFormat(2));  // paper: the real-number form
  EXPECT_EQ(settings.valueFormat(13), CString());
  EXPECT_EQ(settings.valueFormat(-1), CString());
  settings.setOutputScale(250.0);
  settings.setValueFormat(11, CString(L"<[(P3)]>"));
  settings.setValueFormat(13, CString(L"ignored"));
  EXPECT_EQ(FiledValueCount(settings), 14);
  const std::vector<std::uint8_t> bytes = sttest::Filed(settings);
  KxDbSettingsBase copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, bytes), Zcad::eOk);
  EXPECT_DOUBLE_EQ(copy.outputScale(), 250.0);
  EXPECT_EQ(copy.valueFormat(11), CString(L"<[(P3)]>"));
  // A copy files like the original.
  KxDbSettingsBase copied(settings);
  EXPECT_EQ(sttest::Filed(copied), bytes);
  // The class's own version comes last.
  std::vector<std::uint8_t> newer = bytes;
  newer[newer.size() - 4] = 2;
  KxDbSettingsBase probe;
  EXPECT_EQ(kxp::testing::readBytesInto(probe, newer), Zcad::eMakeMeProxy);
}

TEST_F(SettingsTest, CorruptedSettingsRecordsFailCleanly) {
  NewSettings source;
  source.label = L"some text";
  const std::vector<std::uint8_t> good = sttest::Filed(source);
  // A record cut anywhere fails; the label is either untouched or whole.
  for (std::size_t len = 0; len < good.size(); ++len) {
    NewSettings reader;
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_NE(kxp::testing::readBytesInto(reader, cut), Zcad::eOk) << len;
    EXPECT_TRUE(reader.label == CString(L"default") || reader.label == CString(L"some text")) << len;
  }
  const auto [ok, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bad) {
    NewSettings reader;
    return kxp::testing::readBytesInto(reader, bad);
  });
  EXPECT_GT(ok, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(SettingsTest, DrawingSettingsDefaultsAndTheTwentyOneKeys) {
  KxStStylesApp* app = kxstGetApp();
  KxStSettingsDrawing* settings = app->settingsDrawing(doc);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(app->settingsDrawing(doc), settings);
  EXPECT_EQ(settings->database(), db);
  EXPECT_EQ(settings->emptyValueString(), CString(L"????"));
  EXPECT_EQ(settings->roundProfilePrecision(), 2);
  EXPECT_EQ(settings->useRoundProfileElevation(), 1);
  EXPECT_EQ(settings->useRoundProfileGrade(), 1);
  EXPECT_EQ(settings->showBrokenPropertyName(), 1);
  EXPECT_EQ(settings->visibleOsnapByLayer(), 0);
  EXPECT_EQ(settings->settingsValue(KxSt::kValueNone), nullptr);
  KxStValue* distance = settings->settingsValue(KxSt::kValueDistance, L"Длина");
  ASSERT_NE(distance, nullptr);
  EXPECT_EQ(distance->valueType(), KxSt::kValueDistance);
  EXPECT_EQ(settings->settingsValue(KxSt::kValueDistance)->name(), CString(L"Длина"));
  EXPECT_EQ(distance->formatString(), CString(L"<[Длина(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"));

  sttest::SendToModule(kSaveMsg);
  const std::vector<std::pair<std::wstring, int>> pairs = CommonPairs();
  const std::set<std::wstring> expected = {
      L"ValueInteger", L"ValueString", L"ValueDouble", L"ValueDistance", L"ValueCoordinate", L"ValueElevation",
      L"ValueAngle", L"ValueDirection", L"ValueArea", L"ValueVolume", L"ValueGrade", L"ValueStation", L"ValuePaper",
      L"VisibleOsnapByLayer", L"VisibleIsolationObject", L"UseRoundProfileElevation", L"UseRoundProfileGrade",
      L"RoundProfileElevationPrecision", L"EmptyValueString", L"ShowBrokenPropertyName", L"UpdateDrawingOnRegenAll"};
  ASSERT_EQ(expected.size(), 21u);
  std::set<std::wstring> found;
  for (const auto& [name, code] : pairs) {
    if (expected.count(name) == 0) continue;
    found.insert(name);
    EXPECT_EQ(code, name == L"RoundProfileElevationPrecision" ? 90 : 1) << name.c_str();
  }
  EXPECT_EQ(found, expected);
}

TEST_F(SettingsTest, DrawingSettingsRoundTripByName) {
  KxStSettingsDrawing* settings = kxstGetApp()->settingsDrawing(doc);
  settings->setVisibleOsnapByLayer(static_cast<int>(0x80000000u));
  settings->setVisibleIsolationObject(1);
  settings->setUseRoundProfileGrade(0);
  settings->setRoundProfileElevationPrecision(3);
  settings->setEmptyValueString(CString());
  settings->setUpdateDrawingOnRegenAll(1);
  settings->settingsValue(KxSt::kValueStation)->setFormatString(CString(L"<[(P3|Tm)]>"));
  sttest::SendToModule(kSaveMsg);

  KxStSettingsDrawing reread(db);
  EXPECT_EQ(reread.visibleOsnapByLayer(), static_cast<int>(0x80000000u));
  EXPECT_EQ(reread.visibleIsolationObject(), 1);
  EXPECT_EQ(reread.useRoundProfileGrade(), 0);
  EXPECT_EQ(reread.roundProfilePrecision(), 3);
  EXPECT_EQ(reread.emptyValueString(), CString());
  EXPECT_EQ(reread.updateDrawingOnRegenAll(), 1);
  EXPECT_EQ(reread.settingsValue(KxSt::kValueStation)->formatString(),
            CString(L"<[(Uds_m|Fst_s|P3|Rn|Sn|Ap|En|B2|Tm|Dn|W0|Of)]>"));
  // The empty integer is stored as ".".
  KxBsSettingsDictionary store(db);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", false), Zcad::eOk);
  CString text;
  ASSERT_TRUE(store.read(CString(L"VisibleOsnapByLayer"), text));
  EXPECT_EQ(text, CString(L"."));

  // Rounding by these settings: grades off, elevations to 3 decimals.
  EXPECT_EQ(kxstRoundProfileGradePrecision(db), -1);
  EXPECT_DOUBLE_EQ(kxstRoundProfileGradeElevation(1.23456, db), 1.23456);
  EXPECT_DOUBLE_EQ(kxstRoundProfileElevation(1.23456, db), 1.235);
  EXPECT_DOUBLE_EQ(kxstRoundSectionElevation(-1.23449, db), -1.234);
}

TEST_F(SettingsTest, MalformedStoredValuesLeaveDefaults) {
  KxBsSettingsDictionary store(db);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  store.write(CString(L"UseRoundProfileGrade"), CString(L"0x"));
  store.write(CString(L"RoundProfileElevationPrecision"), CString(L"5"));  // text, not an integer
  store.write(CString(L"ValueDistance"), CString(L"<[(P9)]>"));           // refused by the format
  store.write(CString(L"VisibleIsolationObject"), CString(L"-4"));
  KxStSettingsDrawing settings(db);
  EXPECT_EQ(settings.useRoundProfileGrade(), 1);
  EXPECT_EQ(settings.roundProfilePrecision(), 2);
  EXPECT_EQ(settings.visibleIsolationObject(), -4);
  EXPECT_EQ(settings.settingsValue(KxSt::kValueDistance)->formatString(),
            CString(L"<[(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"));
}

TEST_F(SettingsTest, ManagerFollowsDocumentsAndUnloadDiscardsChanges) {
  KxBsDataManager<KxStSettingsDrawing>* manager = kxstGetApp()->m_pSettingsManager;
  ASSERT_NE(manager, nullptr);
  ZcApDocument* second = sttest::OpenDrawing();
  KxStSettingsDrawing* first = kxstGetApp()->settingsDrawing(doc);
  KxStSettingsDrawing* other = kxstGetApp()->settingsDrawing(second);
  EXPECT_NE(first, other);
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  EXPECT_EQ(DataManagerPeek::current(*manager), first);
  zcDocManager->setCurDocument(second, ZcAp::kNone, true);
  EXPECT_EQ(DataManagerPeek::current(*manager), other);
  const int kept = DataManagerPeek::count(*manager);
  zcDocManager->closeDocument(second);
  EXPECT_EQ(DataManagerPeek::count(*manager), kept - 1);
  EXPECT_EQ(manager->data(second), nullptr);

  // A change that was never saved is gone after the module unloads.
  first->setEmptyValueString(CString(L"unsaved"));
  ASSERT_TRUE(zcrxUnloadModule(L"KxAppearance20.zrx", false));
  ASSERT_TRUE(zcrxLoadModule(L"KxAppearance20.zrx", false, false));
  EXPECT_EQ(kxstGetApp()->settingsDrawing(doc)->emptyValueString(), CString(L"????"));
}

TEST_F(SettingsTest, StorageMapAndCopyListFiling) {
  const ZcDbObjectId a = Add(new ZcDbXrecord()), b = Add(new ZcDbXrecord());
  KxDbStorageMap map;
  map.m_map[7] = a;
  map.m_map[12] = b;
  const std::vector<std::uint8_t> mapBytes = sttest::Filed(map);
  KxDbStorageMap mapCopy;
  ASSERT_EQ(kxp::testing::readBytesInto(mapCopy, mapBytes), Zcad::eOk);
  ASSERT_EQ(mapCopy.m_map.GetCount(), 2);
  EXPECT_EQ(mapCopy.m_map[7], a);
  EXPECT_EQ(mapCopy.m_map[12], b);
  // Version 0 reads as an empty map; newer versions are refused untouched.
  std::vector<std::uint8_t> zero = mapBytes;
  kxp::MemoryDwgFiler base;
  map.ZcDbObject::dwgOutFields(&base);
  const std::size_t at = base.size();
  zero.resize(at + 4);
  zero[at] = 0;
  EXPECT_EQ(kxp::testing::readBytesInto(mapCopy, zero), Zcad::eOk);
  EXPECT_EQ(mapCopy.m_map.GetCount(), 0);
  std::vector<std::uint8_t> newer = mapBytes;
  newer[at] = 42;
  EXPECT_EQ(kxp::testing::readBytesInto(map, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(map.m_map.GetCount(), 2);

  KxDbStyleCopyHelper helper;
  helper.m_ids.append(a);
  helper.m_ids.append(ZcDbObjectId::kNull);
  helper.m_ids.append(b);
  const std::vector<std::uint8_t> listBytes = sttest::Filed(helper);
  KxDbStyleCopyHelper listCopy;
  ASSERT_EQ(kxp::testing::readBytesInto(listCopy, listBytes), Zcad::eOk);
  EXPECT_EQ(listCopy.m_ids, helper.m_ids);  // null ids included
  std::vector<std::uint8_t> v2 = listBytes;
  v2[at] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(listCopy, v2), Zcad::eMakeMeProxy);
  EXPECT_EQ(listCopy.m_ids.length(), 3);

  // A damaged record is a load error of the object, never an abort.
  for (const std::vector<std::uint8_t>* good : {&mapBytes, &listBytes}) {
    for (std::size_t len = 0; len < good->size(); ++len) {
      KxDbStorageMap m;
      KxDbStyleCopyHelper h;
      const std::vector<std::uint8_t> cut(good->begin(), good->begin() + static_cast<std::ptrdiff_t>(len));
      EXPECT_NE(good == &mapBytes ? kxp::testing::readBytesInto(m, cut) : kxp::testing::readBytesInto(h, cut), Zcad::eOk) << len;
    }
    const auto [ok, refused] = sttest::Mutate(*good, 2000, [&](const std::vector<std::uint8_t>& bad) {
      KxDbStorageMap m;
      KxDbStyleCopyHelper h;
      return good == &mapBytes ? kxp::testing::readBytesInto(m, bad) : kxp::testing::readBytesInto(h, bad);
    });
    EXPECT_GT(ok, 0);
    EXPECT_GT(refused, 0);
  }
}

// The values of a settings record are stored as they are read, by name: a
// record cut inside its third value keeps the first one, skips the unknown
// second one and leaves the rest as they were.
TEST_F(SettingsTest, AValueIsStoredAsItIsRead) {
  NewSettings probe;
  const auto record = [&](std::int32_t thirdType, bool whole) {
    kxp::MemoryDwgFiler out;
    probe.ZcDbObject::dwgOutFields(&out);
    out.writeUInt32(41);
    out.writeInt32(3);
    out.writeString(CString(L"Count"));
    out.writeInt32(KxDbSettings::kInteger);
    out.writeInt32(77);
    out.writeString(CString(L"Unknown"));  // not registered: read and dropped
    out.writeInt32(KxDbSettings::kDouble);
    out.writeDouble(9.5);
    out.writeString(CString(L"Added"));
    out.writeInt32(thirdType);
    if (whole) out.writeDouble(3.25);
    return out.buffer();
  };
  {
    NewSettings reader;
    ASSERT_EQ(kxp::testing::readBytesInto(reader, record(KxDbSettings::kDouble, true)), Zcad::eOk);
    EXPECT_EQ(reader.count, 77);
    EXPECT_DOUBLE_EQ(reader.added, 3.25);
    EXPECT_EQ(reader.label, CString(L"default"));  // not in the record
  }
  {
    NewSettings reader;
    EXPECT_NE(kxp::testing::readBytesInto(reader, record(KxDbSettings::kDouble, false)), Zcad::eOk);
    EXPECT_EQ(reader.count, 77);
    EXPECT_DOUBLE_EQ(reader.added, 0.5);
  }
  // A value of a type of no known size: its bytes cannot be skipped, so the
  // record fails instead of reading on from the wrong place and reporting
  // success; the values before it are kept.
  {
    NewSettings reader;
    EXPECT_NE(kxp::testing::readBytesInto(reader, record(7, true)), Zcad::eOk);
    EXPECT_EQ(reader.count, 77);
    EXPECT_DOUBLE_EQ(reader.added, 0.5);
  }
  // A version the reader does not know is refused before any value.
  for (std::uint32_t version : {1u, 42u}) {
    std::vector<std::uint8_t> bytes = record(KxDbSettings::kDouble, true);
    kxp::MemoryDwgFiler base;
    probe.ZcDbObject::dwgOutFields(&base);
    bytes[base.size()] = static_cast<std::uint8_t>(version);
    NewSettings reader;
    EXPECT_EQ(kxp::testing::readBytesInto(reader, bytes), Zcad::eMakeMeProxy) << version;
    EXPECT_EQ(reader.count, 3) << version;
  }
}

// A storage map record whose count is far beyond its pairs: the table is not
// sized by the count read (an allocation of tens of gigabytes), the read
// fails at the record's end and the map is left empty.
TEST_F(SettingsTest, AStorageMapCountBeyondItsRecordFailsCleanly) {
  KxDbStorageMap map;
  kxp::MemoryDwgFiler out;
  map.ZcDbObject::dwgOutFields(&out);
  out.writeUInt32(41);
  out.writeInt32(0x7FFFFFFF);
  out.writeInt32(7);
  KxDbStorageMap reader;
  reader.m_map.SetAt(1, ZcDbObjectId::kNull);
  EXPECT_NE(kxp::testing::readBytesInto(reader, out.buffer()), Zcad::eOk);
  EXPECT_EQ(reader.m_map.GetCount(), 0);
}

}  // namespace settest

namespace {
TEST(SettingsNullAddress, AValueAtANullAddressIsNotTaken) {
  settest::NullAddressSettings written;
  EXPECT_EQ(settest::FiledValueCount(written), 1);
  written.count = 12;
  settest::NullAddressSettings read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, kxp::testing::filedBytes(written)), Zcad::eOk);
  EXPECT_EQ(read.count, 12);
}
}  // namespace
