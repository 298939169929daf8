// The sample-line style: its components and switches, copies, filing of
// every version and shortened component lists.
#include "KxDbSampleLineStyle.h"
#include "RecordDamageTesting.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Listed by component position, the index that display() takes. One table serves the 2d and the 3d
// list, since a new style names both alike.
const wchar_t* const kSlsTestNames[4] = {L"Линии", L"Вершины", L"Точка вставки", L"Исходные точки"};

// The bytes of a style whose own record is `version` and the switches, and
// whose component lists hold only the first `components` entries.
std::vector<std::uint8_t> SlsRecord(std::uint32_t version, int components, bool switches = true) {
  struct Cut : KxDbSampleLineStyle {
    void keep(int n) {
      // Entries go from the end, so the ones kept hold their positions: with n = 3, only position
      // 3 goes from a list of four. An n at or above the length removes nothing. The component is
      // deleted first because its pointer is lost once the entry leaves the list.
      while (m_arrDisplayStyles2d.length() > n) {
        delete m_arrDisplayStyles2d.last();
        m_arrDisplayStyles2d.removeLast();
      }
      while (m_arrDisplayStyles3d.length() > n) {
        delete m_arrDisplayStyles3d.last();
        m_arrDisplayStyles3d.removeLast();
      }
    }
  } cut;
  cut.keep(components);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  // The qualified call files only the object style's part, which carries the component lists. The
  // style's own override would add its current version and switches, while here both are written
  // by hand so that any version can be made.
  EXPECT_EQ(cut.KxDbObjectStyle::dwgOutFields(&out), Zcad::eOk);
  out.writeUInt32(version);
  // Read back in this order as gripInsertion 0, gripEndPoint 1, gripExtension 0 and
  // showDimExtension 1. Neighbours differ, so two swapped reads show up.
  if (switches)
    for (int v : {0, 1, 0, 1}) out.writeBoolean(v);
  return out.buffer();
}

TEST(SampleLineStyle, ANewStyleHasFourComponentsAndItsSwitchesOn) {
  KxDbSampleLineStyle style;
  ASSERT_EQ(style.displayStyle2dCount(), 4);
  ASSERT_EQ(style.displayStyle3dCount(), 4);
  EXPECT_EQ(style.displayHatchStyle2dCount(), 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(style.display(i, true)->name(), CString(kSlsTestNames[i]));
    EXPECT_EQ(style.display(i, false)->name(), CString(kSlsTestNames[i]));
    // Only position 0 of the 2d list starts visible; the 3d list starts wholly hidden.
    EXPECT_EQ(style.display(i, true)->visible(), i == 0 ? 1 : 0);
    EXPECT_EQ(style.display(i, false)->visible(), 0);
    EXPECT_NE(style.display(i, true), style.display(i, false));
  }
  EXPECT_EQ(style.display(4, true), nullptr);
  // With switches of 0 or 1, the sum reaches 4 only if all four are on.
  EXPECT_EQ(style.gripInsertion() + style.gripEndPoint() + style.gripExtension() + style.showDimExtension(), 4);
}

TEST(SampleLineStyle, CopiesOwnTheirComponentsAndKeepTheSwitches) {
  KxDbSampleLineStyle style;
  // This and the two switches below leave their defaults, so a copy built afresh instead of from
  // the source would fail.
  style.display(1, true)->setVisible(1);
  style.setGripExtension(0);
  style.setShowDimExtension(0);
  std::unique_ptr<KxDbSampleLineStyle> copy(static_cast<KxDbSampleLineStyle*>(style.clone()));
  EXPECT_EQ(copy->display(1, true)->visible(), 1);
  EXPECT_NE(copy->display(1, true), style.display(1, true));
  // A copied owner pointer would still name the source style, which the copy may outlive.
  EXPECT_EQ(copy->display(1, true)->ownerDbObject(), copy.get());
  EXPECT_EQ(copy->gripExtension(), 0);
  EXPECT_EQ(copy->showDimExtension(), 0);
  EXPECT_EQ(copy->gripInsertion(), 1);
  EXPECT_EQ(kxp::testing::filedBytes(*copy), kxp::testing::filedBytes(style));
}

TEST(SampleLineStyle, ReadsEveryVersionKeepsShortListsShortAndRefusesLaterOnes) {
  KxDbSampleLineStyle style;
  // One 3d component and one switch differ from a new style's, so reading into a fresh style
  // cannot match the bytes by leaving defaults in place.
  style.display(3, false)->setVisible(1);
  style.setGripEndPoint(0);
  const auto good = kxp::testing::filedBytes(style);
  KxDbSampleLineStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);

  for (std::uint32_t version : {0u, 1u}) {
    for (int components : {1, 3, 4}) {
      SCOPED_TRACE(testing::Message() << version << " " << components);
      KxDbSampleLineStyle read;
      ASSERT_EQ(kxp::testing::readBytesInto(read, SlsRecord(version, components)), Zcad::eOk);
      // The stored lists replace the style's: a short list stays short and
      // the positions it lacks have no component.
      EXPECT_EQ(read.displayStyle2dCount(), components);
      EXPECT_EQ(read.displayStyle3dCount(), components);
      EXPECT_EQ(read.display(0, true)->name(), CString(L"Линии"));
      EXPECT_EQ(read.display(3, true) != nullptr, components == 4);
      EXPECT_EQ(read.gripInsertion(), 0);
      EXPECT_EQ(read.gripEndPoint(), 1);
      EXPECT_EQ(read.gripExtension(), 0);
      EXPECT_EQ(read.showDimExtension(), 1);
    }
  }
  // A later version: 301 after the object style's part, the switches unread.
  KxDbSampleLineStyle refused;
  // Off is the opposite of the default, so a refused read that reset the switches would be noticed
  // below.
  refused.setGripExtension(0);
  EXPECT_EQ(kxp::testing::readBytesInto(refused, SlsRecord(2, 2, false)), Zcad::eMakeMeProxy);
  // The lists went from four entries to two: the object style's part is read before the version is
  // refused, so a refusal does not leave the whole style as it was.
  EXPECT_EQ(refused.displayStyle2dCount(), 2);
  EXPECT_EQ(refused.gripExtension(), 0);

  // Damaged copies are read or refused without harm.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 903580u, [](const std::vector<std::uint8_t>& bytes) {
    // A new style for each damaged copy keeps what one read left behind out of the next.
    KxDbSampleLineStyle probe;
    return kxp::testing::readBytesInto(probe, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
}

}  // namespace
