// The street vertex: its own widths and those of a 3D street's
// cross-section, the offset point, copies and its records (both versions,
// damaged ones fail keeping what was read).
#include "KxDbStreet3D.h"
#include "KxRsStreetVertex.h"

#include "UrbanTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <mfc/Exceptions.h>
#include <rx/ZcRxClass.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Own widths left (0, 3.5, 1.5), right (0, 3, 2).
KxRsStreetVertex WidthVertex() {
  KxRsStreetVertex v;
  v.appendWidth(0.0, 0.0);
  v.appendWidth(3.5, 3.0);
  v.appendWidth(1.5, 2.0);
  return v;
}

KxRsStreetSection::KxBand Band(double width, double slope) {
  KxRsStreetSection::KxBand band;
  band.width = width;
  band.slope = slope;
  return band;
}

// A vertex whose every field differs from a fresh one.
KxRsStreetVertex FullVertex() {
  KxRsStreetVertex v = WidthVertex();
  v.setVertex(ZcGePoint3d(12.5, -4.25, 0.0));
  v.setRadius(15.0);
  v.setJoinType(KxRsStreetVertex::kJoinRound);
  for (int w : {30, 50, 13}) v.appendThickness(w);
  for (double s : {1.0, 2.5, 0.5}) v.appendScale(s);
  for (int i = 0; i < 3; ++i) v.appendLineType(ZcDbObjectId::kNull);
  return v;
}

void ExpectSameVertex(const KxRsStreetVertex& a, const KxRsStreetVertex& b) {
  EXPECT_EQ(a.getVertex(), b.getVertex());
  EXPECT_EQ(a.getRadius(), b.getRadius());
  EXPECT_EQ(a.getJoinType(), b.getJoinType());
  ASSERT_EQ(a.WidthNum(), b.WidthNum());
  for (int i = 0; i < a.WidthNum(); ++i) {
    EXPECT_EQ(a.getWidthRelative(i, 1), b.getWidthRelative(i, 1));
    EXPECT_EQ(a.getWidthRelative(i, -1), b.getWidthRelative(i, -1));
  }
  ASSERT_EQ(a.ThicknessNum(), b.ThicknessNum());
  for (int i = 0; i < a.ThicknessNum(); ++i) EXPECT_EQ(a.getThickness(i), b.getThickness(i));
  ASSERT_EQ(a.ScaleCount(), b.ScaleCount());
  for (int i = 0; i < a.ScaleCount(); ++i) EXPECT_EQ(a.getScale(i), b.getScale(i));
  ASSERT_EQ(a.LineTypeCount(), b.LineTypeCount());
  EXPECT_EQ(a.getSectionIndex(), b.getSectionIndex());
}

TEST(StreetVertex, PointIsPlanAndCornerStartsSharp) {
  KxRsStreetVertex v;
  EXPECT_EQ(v.getRadius(), 0.0);
  EXPECT_EQ(v.getJoinType(), 0);
  EXPECT_EQ(v.getSectionIndex(), -1);
  v.setVertex(ZcGePoint3d(3, 4, 7));
  EXPECT_EQ(v.getVertex(), ZcGePoint3d(3, 4, 0));
}

TEST(StreetVertex, OwnWidthsAddUpStripsAndBoundBothSides) {
  const KxRsStreetVertex v = WidthVertex();
  struct Case {
    int i, side;
    double width;
  };
  for (const Case& c : {Case{2, 1, 5.0}, Case{-2, 1, 5.0}, Case{2, -1, 5.0}, Case{1, -1, 3.0}, Case{0, 1, 0.0},
                        Case{3, 1, -1.0}, Case{1, 0, 3.0}})
    EXPECT_EQ(v.getWidth(c.i, c.side), c.width) << c.i << " " << c.side;
  EXPECT_EQ(v.getWidthRelative(1, 1), 3.5);
  EXPECT_EQ(v.getWidthRelative(3, 1), -1.0);
  EXPECT_EQ(v.WidthNum(), 3);
  EXPECT_EQ(v.getThickness(5), 0);
}

TEST(StreetVertex, WidthWritersSelectTheirListAndIgnoreBadIndexes) {
  KxRsStreetVertex v = WidthVertex();
  v.setWidthSingleAt(1, -1, 2.0);  // side -1 writes the left list
  EXPECT_EQ(v.getWidthRelative(1, 1), 2.0);
  EXPECT_EQ(v.getWidthRelative(1, -1), 3.0);
  v.setWidthSingleAt(1, 1, 7.0);
  v.setWidthSingleAt(-2, 0, 8.0);
  EXPECT_EQ(v.getWidthRelative(1, -1), 7.0);
  EXPECT_EQ(v.getWidthRelative(2, -1), 8.0);
  v.setWidthAt(9, 1.0, 1.0);
  v.setThicknessAt(9, 40);
  v.removeWidthAt(-1);
  EXPECT_EQ(v.WidthNum(), 2);
  EXPECT_EQ(v.getWidth(1, 1), 1.5);
  EXPECT_EQ(v.getWidth(1, -1), 8.0);
}

TEST(StreetVertex, ThreeDStreetTakesWidthsSlopesAndColoursFromItsCrossSection) {
  KxDbStreet3D::rxInit();
  KxDbStreet3D street;
  KxRsStreetSection sections;
  KxRsStreetSection::COneSection section;
  section.name = L"A";
  section.leftBands = cvtest::Bands({Band(3.5, 0.02), Band(5.0, 0.04)});
  section.leftBands[0].color.setColorIndex(1);
  section.leftBands[1].color.setColorIndex(3);
  sections.appendSection(section);
  street.setSection(sections);

  KxRsStreetVertex v(&street);
  ASSERT_EQ(KxRsStreetVertexTestAccess::street3d(v), &street);
  v.appendWidth(0.0, 0.0);  // own widths are not used under a cross-section
  v.setSectionIndex(0);
  EXPECT_EQ(v.getWidth(1, 1), 3.5);
  EXPECT_EQ(v.getWidth(2, 1), 5.0);  // band widths are distances, not summed
  EXPECT_EQ(v.getWidth(5, 1), 5.0);  // beyond the bands: the last one
  EXPECT_EQ(v.getWidth(1, -1), 0.0);  // no right bands
  EXPECT_EQ(v.WidthNum(), 3);
  EXPECT_EQ(v.getSlope(0, 1), 0.04);  // the last left band
  EXPECT_EQ(v.getSlope(1, 1), 0.02);
  EXPECT_EQ(v.getBandColor(1, 1).colorIndex(), 1);
  EXPECT_EQ(v.getBandColor(0, 1).colorIndex(), 1);  // the axis takes the first band's colour
  EXPECT_EQ(v.getBandColor(9, 1).colorIndex(), 3);

  // An index that names no cross-section raises the invalid-argument
  // exception; -1 (none) falls back to the own widths for getWidth, while
  // getSlope and getBandColor do not test for it.
  const auto raises = [](auto&& query) {
    try {
      query();
    } catch (CInvalidArgException* e) {
      e->Delete();
      return true;
    }
    return false;
  };
  for (int bad : {4, 1, -5}) {
    v.setSectionIndex(bad);
    EXPECT_TRUE(raises([&] { v.getWidth(1, 1); })) << bad;
    EXPECT_TRUE(raises([&] { v.getSlope(1, 1); })) << bad;
  }
  v.setSectionIndex(-5);
  EXPECT_TRUE(raises([&] { v.getBandColor(1, 1); }));
  // The colour: the set takes an index beyond its end as its last
  // cross-section.
  v.setSectionIndex(4);
  EXPECT_EQ(v.getBandColor(2, 1).colorIndex(), 3);
  v.setSectionIndex(-1);
  EXPECT_EQ(v.getWidth(1, 1), -1.0);  // own widths: only the axis entry
  EXPECT_EQ(v.WidthNum(), 1);
  EXPECT_TRUE(raises([&] { v.getSlope(1, 1); }));
  EXPECT_TRUE(raises([&] { v.getBandColor(1, 1); }));

  // A clone has no owner and no 3D link until a street adopts it.
  v.setSectionIndex(0);
  std::unique_ptr<KxRsStreetVertex> copy(v.clone());
  EXPECT_EQ(copy->ownerDbObject(), nullptr);
  EXPECT_EQ(KxRsStreetVertexTestAccess::street3d(*copy), nullptr);
  EXPECT_EQ(copy->WidthNum(), 1);
  copy->setOwnerDbObject(&street);
  EXPECT_EQ(copy->WidthNum(), 3);
  copy->setOwnerDbObject(nullptr);
  EXPECT_EQ(KxRsStreetVertexTestAccess::street3d(*copy), nullptr);
}

TEST(StreetVertex, OffsetPointLiesAlongThePlanDirection) {
  KxRsStreetVertex v;
  v.setVertex(ZcGePoint3d(10, 10, 0));
  EXPECT_EQ(v.getVertexOffset(ZcGeVector3d(0, 2, 0), -3), ZcGePoint3d(10, 13, 0));
  EXPECT_EQ(v.getVertexOffset(ZcGeVector3d(0, 2, 0), 0), ZcGePoint3d(10, 10, 0));
  EXPECT_EQ(v.getVertexOffset(ZcGeVector3d(0, 0, 1), 3), ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(v.getVertexOffset(ZcGeVector3d(0, 0, 0), 3), ZcGePoint3d(0, 0, 0));
  // A slanted direction: the point is d away in plan, along the plan part.
  const ZcGePoint3d p = v.getVertexOffset(ZcGeVector3d(3, 4, 2), 5);
  EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), 5.0, 1e-12);
  EXPECT_NEAR((p.x - 10) * 4 - (p.y - 10) * 3, 0.0, 1e-12);
  EXPECT_EQ(p.z, 0.0);
}

TEST(StreetVertex, RecordsOfBothVersionsReadBack) {
  const KxRsStreetVertex v = FullVertex();
  const std::vector<std::uint8_t> bytes = cvtest::Filed(v);
  KxRsStreetVertex back;
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(back.dwgInFieldsVer1(&in), Zcad::eOk);
  ExpectSameVertex(v, back);
  EXPECT_EQ(back.getSectionIndex(), -1);

  // Version 0 stops after the section index: each line weight gets a null
  // line type and a scale of 0.0.
  kxp::MemoryDwgFiler old;
  old.writePoint3d(ZcGePoint3d(1, 2, 0));
  old.writeDouble(4.0);
  old.writeUInt32(1);
  old.writeUInt32(2);
  for (double w : {0.0, 3.0, 0.0, 2.5}) old.writeDouble(w);
  old.writeUInt32(3);
  for (std::uint32_t t : {13u, 30u, 50u}) old.writeUInt32(t);
  old.writeUInt32(0xFFFFFFFFu);
  const std::vector<std::uint8_t> v0 = old.buffer();
  KxRsStreetVertex fromOld;
  kxp::MemoryDwgFiler in0(v0.data(), v0.size(), ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(fromOld.dwgInFieldsVer0(&in0), Zcad::eOk);
  EXPECT_EQ(fromOld.getRadius(), 4.0);
  EXPECT_EQ(fromOld.getWidth(1, -1), 2.5);
  ASSERT_EQ(fromOld.LineTypeCount(), 3);
  ASSERT_EQ(fromOld.ScaleCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(fromOld.getLineType(i).isNull());
    EXPECT_EQ(fromOld.getScale(i), 0.0);
  }
  EXPECT_EQ(fromOld.getThickness(2), 50);
  EXPECT_EQ(fromOld.getSectionIndex(), -1);
}

TEST(StreetVertex, DamagedRecordsFailAndKeepWhatWasRead) {
  const std::vector<std::uint8_t> good = cvtest::Filed(FullVertex());
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 400, 82u, [&](const std::vector<std::uint8_t>& bytes) {
    KxRsStreetVertex v;
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    return v.dwgInFieldsVer1(&in);
  });
  EXPECT_GT(refused, static_cast<int>(good.size()) - 1);
  EXPECT_GT(ok, 0);

  // A record cut inside the last scale keeps everything before it: the
  // point, corner, widths, line weights, section index and line types. The
  // scale count no longer fits what is left of the record: no scale is read.
  const std::vector<std::uint8_t> cut(good.begin(), good.end() - 4);
  KxRsStreetVertex v;
  kxp::MemoryDwgFiler in(cut.data(), cut.size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_NE(v.dwgInFieldsVer1(&in), Zcad::eOk);
  EXPECT_EQ(v.getVertex(), ZcGePoint3d(12.5, -4.25, 0.0));
  EXPECT_EQ(v.getRadius(), 15.0);
  EXPECT_EQ(v.getWidth(2, 1), 5.0);
  EXPECT_EQ(v.getThickness(1), 50);
  EXPECT_EQ(v.LineTypeCount(), 3);
  EXPECT_EQ(v.ScaleCount(), 0);

  // A section index below -1 is stored as read.
  kxp::MemoryDwgFiler bad;
  bad.writePoint3d(ZcGePoint3d());
  bad.writeDouble(0.0);
  bad.writeUInt32(0);
  bad.writeUInt32(0);
  bad.writeUInt32(0);
  bad.writeUInt32(0xFFFFFFF0u);
  const std::vector<std::uint8_t> bytes = bad.buffer();
  KxRsStreetVertex odd;
  kxp::MemoryDwgFiler in0(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(odd.dwgInFieldsVer0(&in0), Zcad::eOk);
  EXPECT_EQ(odd.getSectionIndex(), -16);
}

}  // namespace
