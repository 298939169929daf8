// The geological section style: its components and consistency hatches,
// fields, copying and filing with the upgrade of older component lists.
#include "GeologyTestSupport.h"
#include "KxDbGeologyBoreholeStyle.h"
#include "KxDbGeologySectionStyle.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>

#include <vector>

namespace {

// A style whose component lists are cut to an older or damaged length.
struct SsCutStyle : KxDbGeologySectionStyle {
  void dropComponent(int index) {
    delete m_arrDisplayStyles2d[index];
    m_arrDisplayStyles2d.removeAt(index);
    delete m_arrDisplayStyles3d[index];
    m_arrDisplayStyles3d.removeAt(index);
  }
  void cut(int plan, int model, int hatches) {
    while (m_arrDisplayStyles2d.length() > plan) dropComponent2d();
    while (m_arrDisplayStyles3d.length() > model) {
      delete m_arrDisplayStyles3d.last();
      m_arrDisplayStyles3d.removeLast();
    }
    while (m_arrDisplayHatchStyles2d.length() > hatches) {
      delete m_arrDisplayHatchStyles2d.last();
      m_arrDisplayHatchStyles2d.removeLast();
    }
  }
  void dropComponent2d() {
    delete m_arrDisplayStyles2d.last();
    m_arrDisplayStyles2d.removeLast();
  }
};

// The fields of a version-1 record (labelled `version`, so that a later
// label leaves the record short).
std::vector<std::uint8_t> SsVersion1Record(const KxDbGeologySectionStyle& base, std::uint32_t version = 1) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  base.KxDbObjectStyle::dwgOutFields(&out);
  out.writeUInt32(version);
  for (int i = 0; i < 6; ++i) out.writeHardPointerId(ZcDbHardPointerId());
  out.writeBoolean(0);
  for (double v : {4.5, 3.0, 1.0, 0.5, 0.5, 2.0}) out.writeDouble(v);
  out.writeBoolean(1);
  out.writeBoolean(0);
  out.writeDouble(7.0);
  out.writeDouble(0.5);
  return out.buffer();
}

class GeologySectionStyle : public gotest::Drawing {};

}  // namespace

TEST_F(GeologySectionStyle, NewStyleHoldsItsComponentsHatchesAndDefaults) {
  KxDbGeologySectionStyle style;
  ASSERT_EQ(style.displayStyle2dCount(), 22);
  ASSERT_EQ(style.displayStyle3dCount(), 22);
  EXPECT_EQ(style.displayHatchStyle2dCount(), 8);
  EXPECT_EQ(style.displayHatchStyle3dCount(), 8);
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(style.displayStyle2dAt(i)->visible(), i < 18 ? 1 : 0) << i;
    EXPECT_EQ(style.displayStyle3dAt(i)->visible(), 0) << i;
  }
  EXPECT_EQ(style.display2dBoreholeRightElementLabel()->name(),
            CString(L"Выработка - подпись правого столбца литологии"));
  EXPECT_EQ(style.display3dBoreholeRightElementHatch(nullptr), style.displayStyle3dAt(21));
  EXPECT_EQ(style.displayElementBorder(nullptr), style.displayStyle2dAt(4));

  const std::vector<const wchar_t*> names = {L"Неизвестно",      L"Твердая (маловлажная)", L"Полутвердая",
                                             L"Тугопластичная",  L"Пластичная (влажная)",  L"Мягкопластичная",
                                             L"Текучепластичная", L"Текучая (насыщенная водой)"};
  for (int type = -1; type <= 6; ++type) {
    KxRsDisplayHatchStyle* hatch = style.displayHatchConsistency(static_cast<KxGo::ConsistencyType>(type), nullptr);
    ASSERT_NE(hatch, nullptr) << type;
    EXPECT_EQ(hatch->name(), CString(names[type + 1])) << type;
  }
  EXPECT_EQ(style.displayHatchConsistencyRun(nullptr), style.displayHatchConsistency(6, nullptr));
  EXPECT_EQ(style.displayHatchConsistency(7, nullptr), nullptr);
  EXPECT_EQ(style.displayHatchConsistency(-2, nullptr), nullptr);

  EXPECT_EQ(style.useElementColor(), 1);
  EXPECT_EQ(style.leftElementColumnWidth(), 3.0);
  EXPECT_EQ(style.consistencyColumnWidth(), 1.0);
  EXPECT_EQ(style.sectionRightSideWidth(), 0.5);
  EXPECT_EQ((std::vector<int>{style.showGripBoreholeElement(), style.showGripThinning(), style.showGripThinningLens()}),
            (std::vector<int>{0, 1, 1}));

  KxDbGeologyBoreholeStyle other;
  EXPECT_EQ(style.copyFrom(nullptr), Zcad::eNullObjectPointer);
  EXPECT_EQ(style.copyFrom(&other), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(style.copyFrom(&style), Zcad::eOk);
  EXPECT_EQ(style.displayStyle2dCount(), 22);
}

TEST_F(GeologySectionStyle, FilingRoundTripsUpgradesOldListsAndRefusesLaterVersions) {
  const ZcDbObjectId labelStyle = MakeSite();
  KxDbGeologySectionStyle style;
  style.setRightElementLabelStyle(labelStyle);
  style.setProbeSignSize(2.25);
  style.setShowGripBoreholeElement(1);
  style.setExtrapolateLeftSide(1);
  const auto good = kxp::testing::filedBytes(style);
  KxDbGeologySectionStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.rightElementLabelStyle(), labelStyle);
  KxDbGeologySectionStyle copy;
  ASSERT_EQ(copy.copyFrom(&style), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(copy), good);

  // The 21-component layout had no right column label: it is inserted at
  // 14 and the left one takes its current name.
  SsCutStyle old;
  old.dropComponent(14);
  old.displayStyle2dAt(13)->setName(CString(L"Выработка - подпись столбца литологии"));
  KxDbGeologySectionStyle upgraded;
  upgraded.setShowGripThinning(0);
  upgraded.setRightElementLabelStyle(labelStyle);
  ASSERT_EQ(kxp::testing::readBytesInto(upgraded, SsVersion1Record(old)), Zcad::eOk);
  ASSERT_EQ(upgraded.displayStyle2dCount(), 22);
  ASSERT_EQ(upgraded.displayStyle3dCount(), 22);
  EXPECT_EQ(upgraded.displayStyle2dAt(13)->name(), CString(L"Выработка - подпись левого столбца литологии"));
  EXPECT_EQ(upgraded.displayStyle2dAt(14)->name(), CString(L"Выработка - подпись правого столбца литологии"));
  EXPECT_EQ(upgraded.displayStyle2dAt(15)->name(), CString(L"Выработка - подпись проб (знак)"));
  EXPECT_EQ(upgraded.displayStyle3dAt(14)->visible(), 0);
  EXPECT_EQ(upgraded.displayStyle2dAt(21)->name(), CString(L"Выработка - штриховка правой колонки литологии"));
  EXPECT_EQ(upgraded.useElementColor(), 0);
  EXPECT_EQ(upgraded.leftElementColumnWidth(), 4.5);
  EXPECT_EQ(upgraded.probeSignSize(), 2.0);
  EXPECT_EQ(upgraded.extrapolateLeftSide(), 1);
  EXPECT_EQ(upgraded.sectionLeftSideWidth(), 7.0);
  // Fields of later versions keep what the object held.
  EXPECT_EQ(upgraded.showGripThinning(), 0);
  EXPECT_EQ(upgraded.rightElementLabelStyle(), labelStyle);

  // Lists of other lengths stay as read; the fixed places they do not hold
  // answer null. A 21-component plan list beside an empty model list gets
  // its new item in the plan list only.
  SsCutStyle damaged;
  damaged.cut(5, 0, 3);
  KxDbGeologySectionStyle kept;
  ASSERT_EQ(kxp::testing::readBytesInto(kept, SsVersion1Record(damaged)), Zcad::eOk);
  EXPECT_EQ(kept.displayStyle2dCount(), 5);
  EXPECT_EQ(kept.displayStyle3dCount(), 0);
  EXPECT_EQ(kept.displayHatchStyle2dCount(), 3);
  EXPECT_NE(kept.display2dElementBorder(), nullptr);
  EXPECT_EQ(kept.display2dBoreholeAquiferLabel(), nullptr);
  EXPECT_EQ(kept.display3dSectionTopBorder(), nullptr);
  EXPECT_EQ(kept.displayHatchConsistencyRun(nullptr), nullptr);
  SsCutStyle planOnly;
  planOnly.dropComponent(14);
  planOnly.cut(21, 0, 8);
  KxDbGeologySectionStyle planUpgraded;
  ASSERT_EQ(kxp::testing::readBytesInto(planUpgraded, SsVersion1Record(planOnly)), Zcad::eOk);
  EXPECT_EQ(planUpgraded.displayStyle2dCount(), 22);
  EXPECT_EQ(planUpgraded.displayStyle3dCount(), 0);
  EXPECT_EQ(planUpgraded.display2dBoreholeRightElementLabel()->visible(), 1);

  // A record that ends early keeps the fields read before the end: a
  // version-2 label over version-1 fields fails at the grip flags.
  KxDbGeologySectionStyle shortRead;
  EXPECT_NE(kxp::testing::readBytesInto(shortRead, SsVersion1Record(old, 2)), Zcad::eOk);
  EXPECT_EQ(shortRead.useElementColor(), 0);
  EXPECT_EQ(shortRead.leftElementColumnWidth(), 4.5);
  EXPECT_EQ(shortRead.sectionLeftSideWidth(), 7.0);
  EXPECT_EQ(shortRead.displayStyle2dCount(), 22);

  kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
  style.KxDbObjectStyle::dwgOutFields(&later);
  later.writeUInt32(4);
  // A later version: 301, with the object style part read.
  KxDbGeologySectionStyle newer;
  newer.displayStyle2dAt(0)->setVisible(0);
  EXPECT_EQ(kxp::testing::readBytesInto(newer, later.buffer()), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.displayStyle2dAt(0)->visible(), 1);

  // Damaged copies are read or refused without harm.
  const auto [accepted, refused] = kxp::testing::mutateRecord(good, 400, 7541u, [](const std::vector<std::uint8_t>& b) {
    KxDbGeologySectionStyle target;
    return kxp::testing::readBytesInto(target, b);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}
