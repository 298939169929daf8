// The network style: its two label components, the label settings with
// their defaults from the drawing and the module's value formats, and its
// record (round trip, version 0, a newer version, damaged records).
#include "KxDbNetworkStyle.h"
#include "KxNtExports.h"

#include "NetworkTestSupport.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStValueBase.h>
#include <db/Database.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/MemoryDwgFiler.h>

#include <vector>

namespace {

TEST(NetworkStyle, DefaultsWithAndWithoutADocument) {
  {
    KxDbNetworkStyle bare;
    EXPECT_TRUE(bare.projectElevationTextFormat().IsEmpty());
    EXPECT_TRUE(bare.projectGradeTextFormat().IsEmpty());
    EXPECT_EQ(bare.projectElevationTextHeight(), 2.5);
    EXPECT_EQ(bare.projectGradeTextOffset(), 0.5);
    ASSERT_NE(bare.displayProjectGradeLabel(nullptr), nullptr);
    EXPECT_EQ(bare.displayProjectElevationLabel(nullptr)->name(), CString(L"Проектирование - Отметка вершины"));
    EXPECT_EQ(bare.displayProjectGradeLabel(nullptr)->name(), CString(L"Проектирование - Уклон участка"));
    EXPECT_EQ(bare.displayProjectGradeLabel(nullptr)->visible(), 0);
  }
  ZcDbDatabase* db = nttest::OpenDrawing()->database();
  // The standard text style is the record "Standard", whatever style is
  // current.
  ZcDbObjectId standard, other;
  {
    ZcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(db->getTextStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(table->getAt(L"Standard", standard), Zcad::eOk);
    auto* record = new ZcDbTextStyleTableRecord();
    record->setName(L"NtStyleCurrent");
    ASSERT_EQ(table->add(other, record), Zcad::eOk);
    record->close();
    table->close();
  }
  db->setTextstyle(other);
  KxDbNetworkStyle style;
  EXPECT_EQ(style.projectElevationTextStyle(), standard);
  EXPECT_EQ(style.projectGradeTextStyle(), standard);
  EXPECT_FALSE(style.projectElevationTextFormat().IsEmpty());
  // The default formats are those of the module's elevation and area value
  // objects (the area one for the grade label).
  EXPECT_EQ(style.projectElevationTextFormat(), kxntSettingsValue(KxSt::kValueElevation)->formatString());
  EXPECT_EQ(style.projectGradeTextFormat(), kxntSettingsValue(KxSt::kValueArea)->formatString());
  EXPECT_NE(style.projectGradeTextFormat(), style.projectElevationTextFormat());
  nttest::CloseDrawings();
}

TEST(NetworkStyle, RecordRoundTripVersionsAndDamage) {
  KxDbNetworkStyle style;
  style.setProjectElevationTextHeight(3.5);
  style.setProjectElevationTextOffset(-1.0);
  style.setProjectElevationTextFormat(L"%.2f");
  style.setProjectGradeTextHeight(1.8);
  style.setProjectGradeTextOffset(0.25);
  style.setProjectGradeTextFormat(L"‰");
  const std::vector<std::uint8_t> good = nttest::Filed(style);
  KxDbNetworkStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(nttest::Filed(back), good);
  EXPECT_EQ(back.projectElevationTextHeight(), 3.5);
  EXPECT_EQ(back.projectGradeTextFormat(), CString(L"‰"));

  // The base's record followed by the version alone: version 0 keeps the
  // defaults, a version above 1 is refused.
  KxDbNetworkStyle plain;
  const std::vector<std::uint8_t> plainBytes = nttest::Filed(plain);
  const std::vector<std::uint8_t> tail = [] {
    KxDbNetworkStyle empty;
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    empty.KxDbObjectStyle::dwgOutFields(&f);
    return f.buffer();
  }();
  auto withVersion = [&](std::uint32_t version) {
    std::vector<std::uint8_t> bytes = tail;
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    f.writeUInt32(version);
    const std::vector<std::uint8_t> v = f.buffer();
    bytes.insert(bytes.end(), v.begin(), v.end());
    return bytes;
  };
  KxDbNetworkStyle v0;
  v0.setProjectGradeTextHeight(9.0);
  ASSERT_EQ(kxp::testing::readBytesInto(v0, withVersion(0)), Zcad::eOk);
  EXPECT_EQ(v0.projectGradeTextHeight(), 9.0);
  KxDbNetworkStyle v2;
  EXPECT_EQ(kxp::testing::readBytesInto(v2, withVersion(2)), Zcad::eMakeMeProxy);
  EXPECT_EQ(nttest::Filed(v2), plainBytes);

  // A record cut short after the elevation text height keeps the height read.
  const std::size_t cutBytes = [] {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    f.writeDouble(-1.0);
    f.writeString(CString(L"%.2f"));
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeDouble(1.8);
    f.writeDouble(0.25);
    f.writeString(CString(L"‰"));
    return f.buffer().size();
  }();
  ASSERT_LT(cutBytes, good.size());
  KxDbNetworkStyle cut;
  EXPECT_NE(kxp::testing::readBytesInto(cut, std::vector<std::uint8_t>(good.begin(), good.end() - cutBytes)),
            Zcad::eOk);
  EXPECT_EQ(cut.projectElevationTextHeight(), 3.5);

  KxDbNetworkStyle target;
  ASSERT_EQ(kxp::testing::readBytesInto(target, good), Zcad::eOk);
  nttest::Mutate(good, 2000, [&](const std::vector<std::uint8_t>& bad) {
    // A damaged record is reported; what was read before the damage stays.
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bad);
    EXPECT_EQ(kxp::testing::readBytesInto(target, good), Zcad::eOk);
    EXPECT_EQ(nttest::Filed(target), good);
    return es;
  });
}

}  // namespace
