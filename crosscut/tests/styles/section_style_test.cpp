// The section style: its components, hatch styles and text settings, the
// completion of shorter stored lists, filing of every version.
#include "KxDbSectionStyleSection.h"
#include "KxDbSectionStylePoint.h"
#include "KxDbSectionStyleSurface.h"
#include "KxDbSectionStyleVolume.h"
#include "RecordDamageTesting.h"

#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <db/DwgFiler.h>
#include <rx/ZcRxClass.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

namespace {

// A style whose lists keep only their first `components` entries (and no
// hatch styles when cut), then `version` and, for version 2, its fields.
std::vector<std::uint8_t> SssRecord(std::uint32_t version, int components, bool with3d = false) {
  // Deriving from the style gives the helper direct use of its component and hatch lists, so it
  // can shorten them and then let the base class file the result as a shorter stored list.
  struct Cut : KxDbSectionStyleSection {
    void keep(int n, bool with3d) {
      // The lists hold plain pointers, so each entry is deleted before removeLast drops the last
      // reference to it. With n = 3 seven of the ten components go and positions 0 to 2 stay; with
      // n = 10 the loop does not run.
      while (m_arrDisplayStyles2d.length() > n) {
        delete m_arrDisplayStyles2d.last();
        m_arrDisplayStyles2d.removeLast();
      }
      if (n < kComponentCount) {
        for (int i = 0; i < m_arrDisplayHatchStyles2d.length(); ++i) delete m_arrDisplayHatchStyles2d[i];
        // The pointers are dead after the loop above, so the length must be zero before filing or
        // destruction could follow them.
        m_arrDisplayHatchStyles2d.setLogicalLength(0);
      }
      // The extra model component exists only to be filed. The loading test expects a count of
      // zero model components after reading it.
      if (with3d) m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(L"3D"), this, 1, 0));
      m_arrDisplayStyles2d[0]->setVisible(0);  // marks the stored list
    }
  } cut;
  cut.keep(components, with3d);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  // The qualified call files the base part alone, which leaves the version number and the style's
  // own fields to be written by hand below.
  EXPECT_EQ(cut.KxDbObjectStyle::dwgOutFields(&out), Zcad::eOk);
  out.writeUInt32(version);
  // For any other version the record ends right after the number. Versions 0 and 1 then load with
  // the constructor's text height, and version 3 is refused.
  if (version == 2) {
    // The order must match the one in which the style reads its fields. The 4.0 comes back as
    // workTextHeight() and the 3.5 as volumeTextHeight(), both different from the 2.5 of a new
    // style.
    out.writeHardPointerId(ZcDbHardPointerId());
    out.writeDouble(4.0);
    out.writeDouble(-1.5);
    out.writeString(CString(L"<[Отметка(P3)]>"));
    out.writeBoolean(0);
    out.writeBoolean(1);
    out.writeHardPointerId(ZcDbHardPointerId());
    out.writeDouble(3.5);
    out.writeString(CString(L"<[Площадь(P1)]>"));
  }
  return out.buffer();
}

TEST(SectionStyle, ANewStyleHasTenPlanComponentsTwoHatchesAndNoModelComponents) {
  KxDbSectionStyleSection style;
  // The count is asserted because the loop below indexes up to position 9.
  ASSERT_EQ(style.displayStyle2dCount(), 10);
  EXPECT_EQ(style.displayStyle3dCount(), 0);
  EXPECT_EQ(style.displayHatchStyle2dCount(), 2);
  EXPECT_EQ(style.displayHatchStyle3dCount(), 0);
  const int colors[10] = {6, 153, 6, 256, 256, 256, 256, 256, 256, 256};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(style.displayStyle2dAt(i)->visible(), i < 2 ? 1 : 0) << i;
    EXPECT_EQ(style.displayStyle2dAt(i)->color().colorIndex(), colors[i]) << i;
  }
  // The accessors by name stand for fixed positions in the lists: the name expected here from
  // displayVolumeCutLabel is the one the loading test expects at position 9.
  EXPECT_EQ(style.displaySegment(nullptr)->name(), CString(L"Линия сечения"));
  EXPECT_EQ(style.displayVolumeCutLabel(nullptr)->name(), CString(L"Проектирование - Подпись площади выемки"));
  EXPECT_EQ(style.displayHatchAreaCut(nullptr)->name(), CString(L"Площадь выемки"));
  EXPECT_DOUBLE_EQ(style.workTextHeight(), 2.5);
  EXPECT_DOUBLE_EQ(style.workTextOffset(), 0.5);
  EXPECT_EQ(style.useOtherSurfacePoints(), 1);
  // No current drawing here: the format strings stay empty, the heights are
  // set all the same.
  EXPECT_TRUE(style.workTextFormat().IsEmpty());
  EXPECT_TRUE(style.volumeTextFormat().IsEmpty());
  EXPECT_DOUBLE_EQ(style.volumeTextHeight(), 2.5);
}

// Only a list of exactly three (a style saved before the design components)
// is completed; any other count loads as stored.
TEST(SectionStyle, AStoredListOfThreeIsCompletedOtherCountsStay) {
  // The first two fields build the record and the other three are the expected result: the number
  // of components and of hatch styles after loading, and the work text height.
  struct Case {
    std::uint32_t version;
    int components;
    int loaded;
    int hatches;
    double height;
  };
  // The first case traced: three components are completed to ten and the two hatch styles come
  // back, while the height stays 2.5 because a version 1 record has no own fields. The same list
  // under version 2 gets 4.0 from the record. Six components stay six, and their missing hatch
  // styles are not restored.
  for (const Case& c : {Case{1, 3, 10, 2, 2.5}, Case{2, 3, 10, 2, 4.0}, Case{2, 6, 6, 0, 4.0}, Case{2, 2, 2, 0, 4.0},
                        Case{0, 10, 10, 2, 2.5}, Case{2, 10, 10, 2, 4.0}}) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.components);
    KxDbSectionStyleSection read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, SssRecord(c.version, c.components, true)), Zcad::eOk);
    ASSERT_EQ(read.displayStyle2dCount(), c.loaded);
    EXPECT_EQ(read.displayHatchStyle2dCount(), c.hatches);
    EXPECT_EQ(read.displayStyle3dCount(), 0);
    // A new style shows this component, so a hidden one can only have come from the record.
    // Completion must add to the stored entries, not replace them.
    EXPECT_EQ(read.displayStyle2dAt(0)->visible(), 0);  // the stored component kept
    EXPECT_DOUBLE_EQ(read.workTextHeight(), c.height);
    // This branch covers completed lists and lists stored in full. The last component is hidden in
    // both, as it is in a new style.
    if (c.loaded == 10) {
      EXPECT_EQ(read.displayStyle2dAt(9)->name(), CString(L"Проектирование - Подпись площади выемки"));
      EXPECT_EQ(read.displayStyle2dAt(9)->visible(), 0);
      EXPECT_EQ(read.displayHatchAreaCut(nullptr)->name(), CString(L"Площадь выемки"));
    } else {
      // Positions the stored list lacks read as null.
      EXPECT_EQ(read.displayVolumeCutLabel(nullptr), nullptr);
      // The hatch list is empty in these cases, so a caller of the accessors by name has to be
      // ready for null.
      EXPECT_EQ(read.displayHatchAreaFill(nullptr), nullptr);
    }
  }
}

TEST(SectionStyle, RoundTripsRefusesLaterVersionsAndSurvivesDamage) {
  KxDbSectionStyleSection style;
  style.setWorkTextFormat(CString(L"<[Отметка(P2)]>"));
  style.setUseCurrentSurfacePoints(0);
  // The 1.75 replaces a default of 2.5, and component 7, shown below, is hidden in a new style. A
  // reader that skipped either would fail the byte comparison.
  style.setVolumeTextHeight(1.75);
  style.displayStyle2dAt(7)->setVisible(1);
  const auto good = kxp::testing::filedBytes(style);
  KxDbSectionStyleSection back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  // Filing the read style again and comparing bytes covers all filed fields at once, including
  // those with no check of their own here.
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.workTextFormat(), CString(L"<[Отметка(P2)]>"));
  EXPECT_EQ(back.useCurrentSurfacePoints(), 0);
  std::unique_ptr<KxDbSectionStyleSection> copy(static_cast<KxDbSectionStyleSection*>(back.clone()));
  EXPECT_EQ(kxp::testing::filedBytes(*copy), good);

  // A later version: the object style's part has been read (its first
  // component hidden), the own fields have not.
  KxDbSectionStyleSection refused;
  // The 9.0 differs from the constructor's 2.5, so the check below would also notice a reader that
  // resets its fields before it refuses the version.
  refused.setWorkTextHeight(9.0);
  EXPECT_EQ(kxp::testing::readBytesInto(refused, SssRecord(3, 10)), Zcad::eMakeMeProxy);
  EXPECT_EQ(refused.displayStyle2dAt(0)->visible(), 0);
  EXPECT_DOUBLE_EQ(refused.workTextHeight(), 9.0);

  // A record cut short in the own fields keeps what was read before the cut.
  const auto full = SssRecord(2, 10);
  KxDbSectionStyleSection cut;
  // The volume text format is filed last, so the two missing bytes fall in it. The volume text
  // height of 3.5 stands just before it and is still read, although the call as a whole reports a
  // failure.
  const std::vector<std::uint8_t> shorter(full.begin(), full.end() - 2);
  EXPECT_NE(kxp::testing::readBytesInto(cut, shorter), Zcad::eOk);
  EXPECT_DOUBLE_EQ(cut.workTextHeight(), 4.0);
  EXPECT_DOUBLE_EQ(cut.volumeTextHeight(), 3.5);

  sckit::ExpectDamageReadSafely<KxDbSectionStyleSection>(good, 3000, 709315u);
}

TEST(SectionStyle, AnOldSurfaceStyleReadsCompletesAndConvertsPositionByPosition) {
  KxDbSectionStyleSurface old;
  ASSERT_EQ(old.displayStyle2dCount(), 6);
  ASSERT_EQ(old.displayStyle3dCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(old.displayStyle3dAt(i)->visible(), 0) << i;
  EXPECT_EQ(old.displayStyle2dAt(1)->name(), CString(L"Поверхность сечения"));

  // A stored list of three gets the three later components, hidden, with
  // hidden model copies.
  struct Cut : KxDbSectionStyleSurface {
    // Plan and model lists are cut to the same length, so the reader has to complete both.
    void keep(int n) {
      for (auto* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d})
        while (list->length() > n) {
          delete list->last();
          list->removeLast();
        }
    }
  } cut;
  cut.keep(3);
  // This is the style's own filing, so the short record carries the same version number as a full
  // one. The length of the list, not the version, is what makes the reader complete it.
  const auto three = kxp::testing::filedBytes(cut);
  KxDbSectionStyleSurface read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, three), Zcad::eOk);
  ASSERT_EQ(read.displayStyle2dCount(), 6);
  ASSERT_EQ(read.displayStyle3dCount(), 6);
  EXPECT_EQ(read.displayStyle2dAt(5)->name(), CString(L"Линия между поверхностями"));
  EXPECT_EQ(read.displayStyle2dAt(5)->visible(), 0);

  // Conversion: the old components by position, the section style's names.
  old.displayStyle2dAt(2)->setVisible(1);
  ZcCmColor blue;
  blue.setColorIndex(5);
  old.displayStyle2dAt(2)->setColor(blue);
  // Components 1 and 2 are now the reverse of a new section style, which shows 1 and hides 2. The
  // values checked after conversion therefore cannot be leftovers of the target's defaults.
  old.displayStyle2dAt(1)->setVisible(0);
  // The style left unconverted is the reference for what conversion must not touch: all ten names,
  // and the visibility of positions 6 to 9, which have no counterpart among the old style's six
  // components.
  KxDbSectionStyleSection fresh, converted;
  converted.converFromOldStyle(&old);
  ASSERT_EQ(converted.displayStyle2dCount(), 10);
  EXPECT_EQ(converted.displayLineDown(nullptr)->visible(), 1);
  EXPECT_EQ(converted.displayLineDown(nullptr)->color().colorIndex(), 5);
  // The old component at this position is named differently, so conversion takes over the
  // appearance but leaves the name.
  EXPECT_EQ(converted.displaySegment(nullptr)->name(), CString(L"Линия сечения"));
  EXPECT_EQ(converted.displaySegment(nullptr)->visible(), 0);
  EXPECT_EQ(converted.displaySegment(nullptr)->color().colorIndex(), 153);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(converted.displayStyle2dAt(i)->name(), fresh.displayStyle2dAt(i)->name()) << i;
  for (int i = 6; i < 10; ++i) EXPECT_EQ(converted.displayStyle2dAt(i)->visible(), fresh.displayStyle2dAt(i)->visible()) << i;
  EXPECT_EQ(converted.displayHatchStyle2dCount(), 2);
  // The old style has six model components, and none of them is carried over.
  EXPECT_EQ(converted.displayStyle3dCount(), 0);

  // Filing: round trip, a later version refused, damage changes nothing.
  const auto good = kxp::testing::filedBytes(old);
  KxDbSectionStyleSurface back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  // The base part comes from the changed old style, so its shown component 2 can be looked for
  // after the refusal.
  old.KxDbObjectStyle::dwgOutFields(&out);
  out.writeUInt32(3);
  KxDbSectionStyleSurface refused;
  EXPECT_EQ(kxp::testing::readBytesInto(refused, out.buffer()), Zcad::eMakeMeProxy);
  EXPECT_EQ(refused.displayStyle2dAt(2)->visible(), 1);  // the object style's part is read
  sckit::ExpectDamageReadSafely<KxDbSectionStyleSurface>(good, 1500, 462573u);
}

TEST(SectionStyle, PointAndVolumeStylesAndTheEarlierVolumeForm) {
  KxDbSectionStylePoint point;
  ASSERT_EQ(point.displayStyle2dCount(), 2);
  EXPECT_EQ(point.displayStyle2dAt(0)->visible(), 1);
  EXPECT_EQ(point.displayStyle2dAt(1)->visible(), 0);
  EXPECT_EQ(point.displayStyle2dAt(1)->color().colorIndex(), 6);
  ASSERT_EQ(point.displayStyle3dCount(), 2);
  EXPECT_EQ(point.displayStyle3dAt(0)->visible(), 0);

  KxDbSectionStyleVolume volume;
  ASSERT_EQ(volume.displayStyle2dCount(), 6);
  ASSERT_EQ(volume.displayHatchStyle2dCount(), 3);
  EXPECT_EQ(volume.displayStyle3dCount(), 6);
  EXPECT_EQ(volume.displayHatchStyle3dCount(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(volume.displayStyle2dAt(i)->visible(), i == 1 ? 1 : 0) << i;
  // The components of a new volume style, by position, and its hatch styles.
  const struct {
    const wchar_t* name;
    int color;
  } components[] = {{L"Граница объема", 53}, {L"Площадь объема", 252}, {L"Граница насыпи", 53},
                    {L"Граница выемки", 53}, {L"Площадь насыпи", 5},   {L"Площадь выемки", 1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(volume.displayStyle2dAt(i)->name(), CString(components[i].name)) << i;
    EXPECT_EQ(volume.displayStyle2dAt(i)->color().colorIndex(), components[i].color) << i;
  }
  // The hatch styles share their names with components 1, 4 and 5 of the table above.
  const wchar_t* hatches[] = {L"Площадь объема", L"Площадь насыпи", L"Площадь выемки"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(volume.displayHatchStyle2dAt(i)->name(), CString(hatches[i])) << i;
  EXPECT_EQ(point.displayStyle2dAt(0)->name(), CString(L"Точка сечения"));
  EXPECT_EQ(point.displayStyle2dAt(1)->name(), CString(L"Линия к низу окна"));

  // A volume style of the earlier form: two components, one hatch style.
  struct Early : KxDbSectionStyleVolume {
    // All four lists are cut, plan and model alike: components to two and hatch styles to one.
    void keep() {
      for (auto* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d})
        while (list->length() > 2) {
          delete list->last();
          list->removeLast();
        }
      for (auto* list : {&m_arrDisplayHatchStyles2d, &m_arrDisplayHatchStyles3d})
        while (list->length() > 1) {
          delete list->last();
          list->removeLast();
        }
    }
  } early;
  early.keep();
  KxDbSectionStyleVolume read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, kxp::testing::filedBytes(early)), Zcad::eOk);
  ASSERT_EQ(read.displayStyle2dCount(), 6);
  ASSERT_EQ(read.displayHatchStyle2dCount(), 3);
  // These are the colours of positions 2 to 5 in the table of a new volume style, so the index is
  // shifted by two: position 4 takes colors[2], which is 5.
  const int colors[] = {53, 53, 5, 1};
  for (int i = 2; i < 6; ++i) {
    EXPECT_EQ(read.displayStyle2dAt(i)->color().colorIndex(), colors[i - 2]) << i;
    EXPECT_EQ(read.displayStyle2dAt(i)->visible(), 0) << i;
  }

  // A point style stored with one component loads as stored.
  struct OnePoint : KxDbSectionStylePoint {
    void keep() {
      // One removal per list is enough, since a point style is constructed with two components in
      // each.
      for (auto* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d}) {
        delete list->last();
        list->removeLast();
      }
    }
  } one;
  one.keep();
  KxDbSectionStylePoint readOne;
  ASSERT_EQ(kxp::testing::readBytesInto(readOne, kxp::testing::filedBytes(one)), Zcad::eOk);
  EXPECT_EQ(readOne.displayStyle2dCount(), 1);
  EXPECT_EQ(readOne.displayStyle3dCount(), 1);

  // Round trips, and version 2 refused for both.
  for (KxDbObjectStyle* style : std::initializer_list<KxDbObjectStyle*>{&point, &volume}) {
    const auto good = kxp::testing::filedBytes(*style);
    // The run-time class creates the object, so the same loop body serves the point and the volume
    // style. The caller owns the result.
    std::unique_ptr<KxDbObjectStyle> back(static_cast<KxDbObjectStyle*>(style->isA()->create()));
    ASSERT_EQ(kxp::testing::readBytesInto(*back, good), Zcad::eOk);
    EXPECT_EQ(kxp::testing::filedBytes(*back), good);
    kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
    style->KxDbObjectStyle::dwgOutFields(&later);
    later.writeUInt32(2);
    std::unique_ptr<KxDbObjectStyle> refused(static_cast<KxDbObjectStyle*>(style->isA()->create()));
    // The bytes can match after the refusal only because point and volume are still as
    // constructed: the base part that is read equals the fresh style's own. Changing either style
    // earlier in this test would break the comparison.
    const auto before = kxp::testing::filedBytes(*refused);
    EXPECT_EQ(kxp::testing::readBytesInto(*refused, later.buffer()), Zcad::eMakeMeProxy);
    EXPECT_EQ(kxp::testing::filedBytes(*refused), before);
  }
}

}  // namespace
