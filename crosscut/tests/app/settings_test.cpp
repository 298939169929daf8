// The sections settings: defaults in a new drawing, the upgrade of older
// contents, the shared rows of manual sources, filing by key.
#include "CrossCutTestSupport.h"

#include "KxDbSettingsSection.h"
#include "KxScObjectsApp.h"
#include "KxScStyleManager.h"

#include <appearance/KxDbSettings.h>
#include <db/testing/RecordTesting.h>
#include <db/MemoryDwgFiler.h>
#include <cstring>

// The number of values a settings object files: the count after the
// version that follows the host object's fields in its record.
static int FiledValueCount(const KxDbSettings& settings) {
  // Files the host object's own fields alone to learn how long they are; the settings' part starts
  // right after them. With a host part of 20 bytes, the version takes bytes 20 to 23 and the count
  // bytes 24 to 27.
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  settings.ZcDbObject::dwgOutFields(&base);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(settings);
  std::int32_t count = -1;
  // A record too short to hold both the version and the count leaves -1, which no real count can
  // equal. The copy through memcpy avoids reading an int32 from an unaligned address.
  if (bytes.size() >= base.size() + 8) std::memcpy(&count, bytes.data() + base.size() + 4, sizeof(count));
  return count;
}

// The content version a settings object files, read back by name.
class SavedVersionOnly : public KxDbSettings {
public:
  // The key is bound to the address of the member. Its initializer has already run when the
  // constructor body starts, so -1 stands until a read replaces it.
  SavedVersionOnly() { registerValue(CString(L"SectionSavedSettingsVersion"), &version); }
  int version = -1;
};
// Files the settings and reads the bytes back into an object that knows a single key, so the
// version is seen as stored and not through a getter. A failed read gives -2, to tell it from the
// untouched -1.
static int SavedSettingsVersion(const KxDbSettings& settings) {
  SavedVersionOnly only;
  if (kxp::testing::readBytesInto(only, kxp::testing::filedBytes(settings)) != Zcad::eOk) return -2;
  return only.version;
}

namespace {

using sckit::Drawing;

class SectionSettings : public Drawing {
protected:
  // Casts a plain code so that tests can loop over numbers, codes without a standard style
  // included; for those the id is null.
  ZcDbObjectId Standard(int code) {
    return kxscGetApp()->m_styleManager.styleStandard(static_cast<KxSc::StyleType>(code), db);
  }
};

// The record of an older settings object: only the keys it registers.
class OldSettings : public KxDbSettings {
public:
  // Each key is bound to a member of this object, so filing writes the constructor's arguments
  // under the names the real settings class uses. Rows not registered here are absent from the
  // record, as the upgrade test needs.
  OldSettings(int version, const wchar_t* reliefLayer, int outBorderMode) : m_version(version), m_layer(reliefLayer),
                                                                            m_mode(outBorderMode) {
    registerValue(CString(L"SectionSavedSettingsVersion"), &m_version);
    registerValue(CString(L"SourceRelief_Layer"), &m_layer);
    registerValue(CString(L"SourceRelief_OutBorderMode"), &m_mode);
  }
  // Files the keyed values first and then a class version of 1, the order in which
  // KxDbSettingsSection expects them. Without the trailing number the record would end before the
  // part the real class reads last.
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
    filer->writeUInt32(static_cast<std::uint32_t>(1));
    return filer->filerStatus();
  }

private:
  int m_version;
  CString m_layer;
  int m_mode;
};

TEST_F(SectionSettings, ANewDrawingRefersToTheStandardOfEveryCode) {
  KxScStyleManager& m = kxscGetApp()->m_styleManager;
  Opened<KxDbSettingsSection> s(m.settings(db));
  for (int code : {15, 21, 31, 51, 52, 53, 55, 65, 70, 81, 82, 83, 84, 85, 91, 92, 93}) {
    // Checked before the comparison because two null ids would compare equal and let a missing
    // style pass.
    EXPECT_FALSE(Standard(code).isNull()) << code;
    EXPECT_EQ(s->styleId(static_cast<KxSc::StyleType>(code)), Standard(code)) << code;
  }
  for (int code : {0, 10, 35, 54}) EXPECT_TRUE(s->styleId(static_cast<KxSc::StyleType>(code)).isNull()) << code;
  // 3 is the content version of new settings, and the one the upgrade test expects at the end for
  // each older version.
  EXPECT_EQ(SavedSettingsVersion(*s.object), 3);
  EXPECT_EQ(FiledValueCount(*s.object), 57);
  EXPECT_EQ(s->sourceRelief_Style(), Standard(31));
  EXPECT_EQ(s->sourceRedSection_LabelSet(), Standard(51));
  EXPECT_EQ(s->viewLabelStyleOEOnSection(), Standard(81));
  // The marker style has no default, unlike the label style above it, so null is the right value
  // in a new drawing.
  EXPECT_TRUE(s->viewMarkerStyleOE().isNull());
  EXPECT_EQ(s->sourceManual_Layer(), CString(L"Т_СЕЧЕНИЕ"));
  EXPECT_EQ(s->sourceRelief_NameContent(), CString(L"<[Название поверхности рельефа(Cp)]>"));
  EXPECT_EQ(s->sourceRedSection_Layer(), CString(L"СЕЧЕНИЕ_ПО_КОРИДОРУ"));
  EXPECT_DOUBLE_EQ(s->sourceRelief_CleanupGradeValue(), 0.1);
  EXPECT_DOUBLE_EQ(s->sourceRelief_CleanupOffsetValue(), 0.5);
  EXPECT_EQ(s->sourceRelief_PrecitionElevation(), 2);
  EXPECT_EQ(s->updateSectionSurface(), 1);
  EXPECT_EQ(s->updateSectionOnUpdateDrawing(), 0);
  // The templates name their value fields; the line's station is 9 wide.
  EXPECT_EQ(s->sampleLineNameContent().Find(L"ПК - <[Пикет линии сечения("), 0);
  // Find gives -1 when the text is absent, so any position from 0 up is accepted here, while the
  // neighbouring checks demand that the template begins with the text.
  EXPECT_GE(s->sampleLineNameContent().Find(L"W9"), 0);
  EXPECT_EQ(s->sectionViewNameContent().Find(L"Окно сечения - <[Пикет линии сечения("), 0);
  EXPECT_EQ(s->sampleGroupNameContent().Find(L"ГЛС - <[Следующий счетчик("), 0);
}

TEST_F(SectionSettings, UpgradeAddsWhatEachContentVersionLacked) {
  // Each flag says whether the upgrade from that version must fill the group: label kinds, relief
  // source, or offset and elevation label.
  struct Case {
    int version;
    bool labelKinds, sources, offsetElevation;
  };
  // The steps add up: an old version runs its own step and those after it. From version 1 the
  // label kinds stay null, while the relief layer, mode and style and the label of code 81 are
  // set; from version 3 nothing changes.
  for (const Case& c : {Case{0, true, true, true}, Case{1, false, true, true}, Case{2, false, false, true},
                        Case{3, false, false, false}}) {
    SCOPED_TRACE(c.version);
    // The layer name and mode 7 differ from the defaults, so the checks below can tell a value
    // that was overwritten from one that was kept.
    OldSettings old(c.version, L"СТАРЫЙ", 7);
    KxDbSettingsSection s;
    ASSERT_EQ(kxp::testing::readBytesInto(s, kxp::testing::filedBytes(old)), Zcad::eOk);
    // Reading does not upgrade by itself: the stored version is still the old one until
    // upgradeDefault runs.
    EXPECT_EQ(SavedSettingsVersion(s), c.version);
    s.upgradeDefault(db);
    EXPECT_EQ(SavedSettingsVersion(s), 3);
    for (int code : {51, 55, 83, 84, 85})
      EXPECT_EQ(s.styleId(static_cast<KxSc::StyleType>(code)), c.labelKinds ? Standard(code) : ZcDbObjectId::kNull);
    // Rows the steps never touch stay as read.
    EXPECT_TRUE(s.styleId(KxSc::kLineObjectStyle).isNull());
    // The sources step replaces values that the record did hold, not just missing ones: for
    // versions 0 and 1 the mode goes from 7 to 2, for 2 and 3 it stays 7.
    EXPECT_EQ(s.sourceRelief_Layer(), CString(c.sources ? L"СЕЧЕНИЕ_ПО_РЕЛЬЕФУ" : L"СТАРЫЙ"));
    EXPECT_EQ(s.sourceRelief_OutBorderMode(), c.sources ? 2 : 7);
    EXPECT_EQ(s.sourceRelief_Style(), c.sources ? Standard(31) : ZcDbObjectId::kNull);
    EXPECT_EQ(s.viewLabelStyleOEOnSection(), c.offsetElevation ? Standard(81) : ZcDbObjectId::kNull);
    EXPECT_TRUE(s.viewMarkerStyleOEOnSection().isNull());
  }
}

TEST_F(SectionSettings, ManualSourcesShareTheDefaultSectionStyleAndLabelSet) {
  KxDbSettingsSection s;
  // Written through the manual source's setter and read by style code, then the other way round
  // for the label set, so both names must reach the same row in both directions.
  s.setSourceManual_Style(Standard(31));
  EXPECT_EQ(s.styleId(KxSc::kSectionObjectStyle), Standard(31));
  s.setStyleId(KxSc::kSectionLabelSet, Standard(51));
  EXPECT_EQ(s.sourceManual_LabelSet(), Standard(51));
  s.setStyleId(static_cast<KxSc::StyleType>(10), Standard(31));  // ignored
  EXPECT_TRUE(s.styleId(static_cast<KxSc::StyleType>(10)).isNull());
}

TEST_F(SectionSettings, FilingRoundTripsRefusesLaterVersionsAndSurvivesDamage) {
  KxDbSettingsSection s;
  s.createDefault(db);
  // Values unlike the defaults, so that a reader which merely rebuilt its defaults would not
  // match.
  s.setSourceRelief_Layer(CString(L"Рельеф"));
  s.setSourceRelief_OutBorderElevation(12.5);
  s.setAutoCreateSection(1);
  s.setViewMarkerStyleOE(Standard(82));
  const auto good = kxp::testing::filedBytes(s, ZcDb::kCopyFiler, db);
  KxDbSettingsSection back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, db), Zcad::eOk);
  // Comparing whole records covers the rows that are not checked by name below.
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, db), good);
  EXPECT_EQ(back.sourceRelief_Layer(), CString(L"Рельеф"));
  EXPECT_DOUBLE_EQ(back.sourceRelief_OutBorderElevation(), 12.5);
  EXPECT_EQ(back.viewMarkerStyleOE(), Standard(82));
  KxDbSettingsSection copy(back);
  EXPECT_EQ(kxp::testing::filedBytes(copy, ZcDb::kCopyFiler, db), good);

  // The class version is the record's last four bytes.
  auto later = good;
  // Numbers are filed low byte first, so changing this one byte turns class version 1 into 2.
  later[later.size() - 4] = 2;
  // Refused: the values filed by key before the version have been read.
  KxDbSettingsSection refused;
  EXPECT_EQ(kxp::testing::readBytesInto(refused, later, ZcDb::kCopyFiler, db), Zcad::eMakeMeProxy);
  // Pins the numeric value of the status as well as its name.
  EXPECT_EQ(static_cast<int>(Zcad::eMakeMeProxy), 301);
  EXPECT_EQ(refused.sourceRelief_Layer(), CString(L"Рельеф"));

  // Damage: every copy reads or gets a clear status.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 62u, [this](const std::vector<std::uint8_t>& bytes) {
    // A new target for each damaged copy, so nothing left by one read can affect the next.
    KxDbSettingsSection target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes, ZcDb::kCopyFiler, db);
    // Files the target even when the read failed: a partly read object must still be able to write
    // itself. The bytes are not compared.
    kxp::testing::filedBytes(target, ZcDb::kCopyFiler, db);
    return es;
  });
  // At least one damaged copy must be refused; otherwise the run would prove nothing about the
  // error path.
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
}

}  // namespace
