// The corridor settings: defaults, the setters' rules, the formats and
// layers by kind, the subassembly name template, filing by name.
#include "RoadwayTestSupport.h"

#include "KxCrHooks.h"
#include "KxDbSettingsCorridor.h"

#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueMeasured.h>
#include <db/testing/RecordTesting.h>
#include <db/MemoryDwgFiler.h>
#include <cstring>

// The number of values a settings object files: the count after the
// version that follows the host object's fields in its record.
static int FiledValueCount(const KxDbSettings& settings) {
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  settings.ZcDbObject::dwgOutFields(&base);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(settings);
  std::int32_t count = -1;
  if (bytes.size() >= base.size() + 8) std::memcpy(&count, bytes.data() + base.size() + 4, sizeof(count));
  return count;
}


namespace {

using crkit::Drawing;
using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// The record of another settings object: only the names it registers.
class PartialSettings : public KxDbSettings {
public:
  PartialSettings(std::uint32_t version) : m_version(version) {
    registerValue(CString(L"SurfacePrefix"), &m_prefix);
    registerValue(CString(L"NumMaxRedSectionStrings"), &m_lines);
    registerValue(CString(L"NoSuchSetting"), &m_extra);
  }
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
    filer->writeUInt32(static_cast<std::uint32_t>(m_version));
    return filer->filerStatus();
  }

private:
  std::uint32_t m_version;
  CString m_prefix{L"_OLD"};
  int m_lines = 9;
  double m_extra = 4.5;
};

using CorridorSettings = Drawing;

TEST_F(CorridorSettings, DefaultsFollowTheTable) {
  KxDbSettingsCorridor s;
  s.createDefault(db);
  EXPECT_EQ(FiledValueCount(s), 42);
  EXPECT_EQ(s.layerName(KxCr::kObjectAssembly), CString(L"Т_КОРИДОРЫ_КОНСТРУКЦИИ"));
  EXPECT_EQ(s.layerName(KxCr::kObjectSubassembly), s.layerName(KxCr::kObjectAssembly));
  EXPECT_EQ(s.layerName(KxCr::kObjectRedSection), CString(L"Т_КОРИДОРЫ_СЕЧЕНИЯ"));
  EXPECT_TRUE(s.layerName(static_cast<KxCr::ObjectType>(3)).IsEmpty());
  EXPECT_EQ(s.surfaceNamePrefix(), CString(L"_CRD"));
  EXPECT_EQ(s.surfaceNameSeparator(), CString(L"_"));
  EXPECT_EQ(s.numMaxSubassemblyStrings(), 2);
  EXPECT_DOUBLE_EQ(s.targetOffsetMaxDistanceLeft(), 100.0);
  EXPECT_EQ(s.transientSampleLineColor(), 5);
  EXPECT_EQ(s.transientCorridorBorderWeight(), 60);
  EXPECT_EQ(s.updateAutomatically(), 1);
  // The elevation takes the distance format; kinds 9 and 12 have none.
  EXPECT_EQ(s.valueFormat(KxSt::kValueElevation), KxStValueDistance::formatStringDefault());
  EXPECT_EQ(s.valueFormat(KxSt::kValueElevation), s.valueFormat(KxSt::kValueDistance));
  EXPECT_TRUE(s.valueFormat(KxSt::kValueVolume).IsEmpty());
  EXPECT_TRUE(s.valueFormat(KxSt::kValuePaper).IsEmpty());
  KxStValueGrade grade;
  grade.setFormat(static_cast<KxSt::GradeFormatType>(5));
  EXPECT_EQ(s.valueFormat(KxSt::kValueNone), grade.formatString());
  EXPECT_NE(s.valueFormat(KxSt::kValueNone), s.valueFormat(KxSt::kValueGrade));
  // The style ids are the drawing's standard styles.
  EXPECT_FALSE(s.styleId(KxCr::kStyleObjectAssembly).isNull());
  EXPECT_EQ(s.styleId(KxCr::kStyleObjectAssembly),
            kxcr::styleInNode(KxCr::kStyleObjectAssembly, L"Стандартный", db));
  EXPECT_EQ(s.styleId(KxCr::kStyleSet), kxcr::styleInNode(KxCr::kStyleSet, L"Стандартный", db));
  EXPECT_TRUE(s.styleId(KxCr::kStyleObjectLink).isNull());
  // Six lines, CR LF between them and none at the end.
  const CString tip = s.subassemblyTooltipContent();
  EXPECT_EQ(tip.Find(L"-------------------------- Элемент конструкции ----------------------"), 0);
  EXPECT_GE(tip.Find(L"\r\nТип:  <[Название элемента в библиотеке]>\r\n"), 0);
  EXPECT_EQ(tip.Right(2) == CString(L"\r\n"), false);
  EXPECT_EQ(s.redSectionTooltipContent(), tip);
}

TEST_F(CorridorSettings, SettersKeepTheirRules) {
  KxDbSettingsCorridor s;
  s.setNumMaxSubassemblyStrings(-3);
  EXPECT_EQ(s.numMaxSubassemblyStrings(), 3);
  s.setNumMaxRedSectionStrings(-7);
  EXPECT_EQ(s.numMaxRedSectionStrings(), 7);
  EXPECT_EQ(s.setSurfaceCalculationExtrapolateType(0), 1);
  EXPECT_EQ(s.setSurfaceCalculationExtrapolateType(1), 0);
  EXPECT_EQ(s.surfaceCalculationExtrapolateType(), 0);
  EXPECT_EQ(s.setSurfaceCalculationExtrapolateType(2), 1);
  EXPECT_EQ(s.surfaceCalculationExtrapolateType(), 2);
  s.setValueFormat(KxSt::kValueVolume, CString(L"ignored"));
  EXPECT_TRUE(s.valueFormat(KxSt::kValueVolume).IsEmpty());
  s.setLayerName(static_cast<KxCr::ObjectType>(3), CString(L"X"));
  EXPECT_TRUE(s.layerName(static_cast<KxCr::ObjectType>(3)).IsEmpty());
  s.setLayerName(KxCr::kObjectSubassembly, CString(L"L"));
  EXPECT_EQ(s.layerName(KxCr::kObjectAssembly), CString(L"L"));
}

TEST_F(CorridorSettings, NameTemplateAddsTheDirectionAndCountsOnlyWhenItUsesTheCounter) {
  KxDbSettingsCorridor s;
  s.createDefault(db);
  const ZcDbObjectId none;  // an assembly that does not open holds every name
  // The assembly does not open, so every candidate is "taken": the default
  // template ignores the counter and the first name comes back.
  EXPECT_EQ(s.formatSubassemblyName(CString(L"Полоса"), CString(L"Lane"), CString(), none),
            CString(L"Полоса(Серединный)"));
  EXPECT_EQ(KxDbSettingsCorridor::layout_data.counter, 2);
  EXPECT_EQ(s.formatSubassemblyName(CString(L"Полоса"), CString(L"Lane"), CString(L"Правый"), none),
            CString(L"Полоса(Правый)"));
  // A template with the counter runs up to 100.
  s.setSubassemblyNameContent(CString(L"Э<[Следующий счетчик]>"));
  EXPECT_EQ(s.formatSubassemblyName(CString(L"x"), CString(), CString(), none), CString(L"Э100"));
  EXPECT_EQ(KxDbSettingsCorridor::layout_data.counter, 100);
}

TEST_F(CorridorSettings, FilingRoundTripsReadsEveryVersionAndRefusesALaterOne) {
  KxDbSettingsCorridor s;
  s.createDefault(db);
  s.setSurfaceNamePrefix(CString(L"_П"));
  s.setTargetOffsetMaxDistanceRight(37.5);
  s.setScaleTypeLine(KxCr::kScaleVertical);
  const auto good = filedBytes(s, ZcDb::kCopyFiler, db);
  KxDbSettingsCorridor back;
  ASSERT_EQ(readBytesInto(back, good, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(filedBytes(back, ZcDb::kCopyFiler, db), good);
  EXPECT_EQ(back.surfaceNamePrefix(), CString(L"_П"));
  EXPECT_EQ(back.scaleTypeLine(), KxCr::kScaleVertical);
  // A copy carries (and files) all 42 settings.
  KxDbSettingsCorridor copy(back);
  EXPECT_EQ(FiledValueCount(copy), 42);
  EXPECT_EQ(filedBytes(copy, ZcDb::kCopyFiler, db), good);

  // Versions 0 to 7 read alike; missing names keep their values, unknown
  // ones are skipped; 8 fails with 301 after the named values, which stay
  // as they were read.
  for (std::uint32_t version = 0; version <= 8; ++version) {
    SCOPED_TRACE(version);
    KxDbSettingsCorridor target;
    target.createDefault(db);
    const Zcad::ErrorStatus es = readBytesInto(target, filedBytes(PartialSettings(version)), ZcDb::kCopyFiler, db);
    EXPECT_EQ(static_cast<int>(es), version == 8 ? 301 : 0);
    EXPECT_EQ(target.surfaceNamePrefix(), CString(L"_OLD"));
    EXPECT_EQ(target.numMaxRedSectionStrings(), 9);
    EXPECT_EQ(target.surfaceNameSeparator(), CString(L"_"));
  }

  // Damaged records are read or refused without harm; a refused one keeps
  // what was read before the damage.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 66u, [this](const std::vector<std::uint8_t>& bytes) {
    KxDbSettingsCorridor target;
    return readBytesInto(target, bytes, ZcDb::kCopyFiler, db);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
}

}  // namespace
