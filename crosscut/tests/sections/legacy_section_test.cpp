// The legacy section of older drawings: which points belong to which
// surface, records of every version, and a section read back whole.
#include "KxDbCrossSectionSource.h"
#include "KxDbSection.h"
#include "KxDbSectionStyleSet.h"
#include "RecordDamageTesting.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

namespace {

// Records appended to a legacy section's lists, owned by the section.
KxRsSectionPoint* LsPoint(KxDbSection& s, double offset, double elevation) {
  // The list owns the record through a unique_ptr, so the raw pointer returned stays valid while
  // the vector grows; it dies when the list drops the record or the section is destroyed.
  s.m_points.push_back(std::make_unique<KxRsSectionPoint>(offset, elevation, &s));
  return s.m_points.back().get();
}
KxRsSectionSurface* LsSurface(KxDbSection& s) {
  // The surface is constructed with its section's address: getPointIndexArray is later called
  // without being handed any points, so the surface has to reach them through that section.
  s.m_surfaces.push_back(std::make_unique<KxRsSectionSurface>(&s));
  return s.m_surfaces.back().get();
}
KxRsSectionVolume* LsVolume(KxDbSection& s) {
  s.m_volumes.push_back(std::make_unique<KxRsSectionVolume>(&s));
  return s.m_volumes.back().get();
}

// A section of five points and two surfaces sharing the code "ВЕРХ".
void LsFill(KxDbSection& section) {
  // Each row tries one way of belonging: a listed code in another case (0 and 1), no code but a
  // surface name (2), neither (3), and a code that no surface lists together with a surface name
  // (4). Row order matters, since the tests expect these positions as indices.
  const struct {
    double o, e;
    const wchar_t *code, *surface;
  } points[] = {{-10, 100, L"верх", L""},
                {-5, 101, L"НИЗ", L""},
                {0, 102, L"", L"Земля"},
                {5, 101, L"", L""},
                {10, 100, L"край", L"Проект"}};
  for (const auto& p : points) {
    KxRsSectionPoint* point = LsPoint(section, p.o, p.e);
    point->code = p.code;
    point->surfaceName = p.surface;
  }
  KxRsSectionSurface* ground = LsSurface(section);
  ground->name = L"Земля";
  // Written in a different case from the point's "верх", as is "низ" below from "НИЗ", so an exact
  // comparison would leave points 0 and 1 out of this surface.
  ground->codes.Add(CString(L"ВЕРХ"));
  ground->codes.Add(CString(L"низ"));
  ground->createdObject = 1;
  ground->reliefSurfaceName = L"Рельеф";
  KxRsSectionSurface* design = LsSurface(section);
  design->name = L"Проект";
  design->codes.Add(CString(L"Верх"));
  design->linkCodes.Add(CString(L"Верх"));
  design->outBorderMode = -2;
  LsVolume(section)->texts[2] = L"Объем";
}

std::vector<int> LsIndices(const KxRsSectionSurface* surface) {
  // Copied into a std::vector so that the tests can compare the whole result, order included, with
  // a literal list.
  ZcArray<int> indices;
  surface->getPointIndexArray(indices);
  return std::vector<int>(indices.begin(), indices.end());
}

TEST(LegacySection, PointsBelongByCodeIgnoringCaseElseBySurfaceName) {
  KxDbSection section;
  LsFill(section);
  // "верх" is listed by both; the point without a code joins by its
  // surface name; the point with neither joins none.
  EXPECT_EQ(LsIndices(section.m_surfaces[0].get()), (std::vector<int>{0, 1, 2}));
  // Point 0 joins through the code "Верх". Point 4 does have a code, "край", but neither surface
  // lists it, so its surface name "Проект" decides.
  EXPECT_EQ(LsIndices(section.m_surfaces[1].get()), (std::vector<int>{0, 4}));
  EXPECT_EQ(section.m_surfaces[1]->contains(CString(L"ВЕРХ")), 1);
  EXPECT_EQ(section.m_surfaces[1]->contains(CString(L"низ")), 0);

  KxDbSection copy(section);
  EXPECT_EQ(kxp::testing::filedBytes(copy), kxp::testing::filedBytes(section));
  EXPECT_EQ(LsIndices(copy.m_surfaces[0].get()), (std::vector<int>{0, 1, 2}));
}

TEST(LegacySection, EarlierRecordsReadWhatTheyHold) {
  // A surface of version 3: no kind, link codes or border settings yet.
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  // The version number comes first, and the writes below must keep the order in which dwgInFields
  // reads them, because the fields carry no names.
  f.writeUInt32(3);
  f.writeString(CString(L"Старая"));
  f.writeString(CString(L""));
  f.writeInt32(1);
  f.writeString(CString(L"А"));
  f.writeBoolean(1);
  ZcCmColor color;
  color.setColorIndex(3);
  color.dwgOut(&f);
  f.writeBoolean(1);
  f.writeBoolean(0);
  f.writeString(CString(L"Рельеф"));
  f.writeSoftPointerId(ZcDbObjectId::kNull);
  // Writing leaves the filer's position at the end; reading has to start from the beginning again.
  f.rewind();
  KxRsSectionSurface surface;
  ASSERT_EQ(surface.dwgInFields(&f), Zcad::eOk);
  EXPECT_EQ(surface.name, CString(L"Старая"));
  EXPECT_EQ(surface.autoUpdate, 1);
  EXPECT_EQ(surface.reliefSurfaceName, CString(L"Рельеф"));
  // From here on the values are those a surface has when its record is too old to supply them.
  EXPECT_EQ(surface.createdObjectType(), 0);
  EXPECT_EQ(surface.linkCodes.GetSize(), 0);
  EXPECT_EQ(surface.addThisAlignPoint, 1);
  EXPECT_EQ(surface.precisionElevation, 2);

  // A point of version 1: no visibility or colour.
  kxp::MemoryDwgFiler p(ZcDb::kCopyFiler, nullptr);
  p.writeUInt32(1);
  for (const wchar_t* text : {L"К", L"описание"}) p.writeString(CString(text));
  p.writeDouble(4.0);
  p.writeDouble(99.0);
  p.writeString(CString(L"Земля"));
  p.rewind();
  KxRsSectionPoint point;
  ASSERT_EQ(point.dwgInFields(&p), Zcad::eOk);
  EXPECT_EQ(point.elevation, 99.0);
  EXPECT_EQ(point.visibility, 1);
  // Colour index 256 is ByLayer, so an old point takes the colour of its layer.
  EXPECT_EQ(point.color.colorIndex(), 256);
}

TEST(LegacySection, RoundTripRefusesLaterVersionsAndSurvivesDamage) {
  KxDbSection section;
  LsFill(section);
  const auto good = kxp::testing::filedBytes(section);
  KxDbSection back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  // Equal bytes cannot reveal a field that the filing itself leaves out, so some values are also
  // checked one by one below.
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  ASSERT_EQ(back.m_surfaces.size(), 2u);
  EXPECT_EQ(back.m_surfaces[1]->outBorderMode, -2);
  EXPECT_EQ(back.m_volumes[0]->texts[2], CString(L"Объем"));
  EXPECT_EQ(LsIndices(back.m_surfaces[1].get()), (std::vector<int>{0, 4}));

  kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
  // The base class's fields precede the section's own version number; with them intact, the
  // refusal can only come from the 2 written next.
  section.KxDbStyleEntity::dwgOutFields(&later);
  later.writeUInt32(2);
  sckit::ExpectLaterVersionRefused<KxDbSection>(later.buffer());

  sckit::ExpectDamageReadSafely<KxDbSection>(good, 3000, 757876u);
}

TEST(LegacySection, ASurfaceGivesASourceItsNameKindAndParameters) {
  KxDbSection section;
  LsFill(section);
  KxDbCrossSectionSource source;
  // Three values are set beforehand to tell what the transfer leaves alone from what it
  // overwrites: the layer and the black source name survive, while the condition goes from 4 back
  // to 0.
  source.setSectionLayer(CString(L"Слой"));
  source.setBlackSourceName(CString(L"Земля"));
  source.setCorridorSurfaceAdditionalCondition(4);
  source.setFromOldSurface(section.m_surfaces[0].get());
  EXPECT_EQ(source.name(), CString(L"Земля"));
  EXPECT_EQ(source.sourceType(), KxSc::kSourceRelief);
  EXPECT_EQ(source.reliefSurfaceName(), CString(L"Рельеф"));
  EXPECT_EQ(source.corridorSurfaceAdditionalCondition(), 0);
  EXPECT_EQ(source.sectionLayer(), CString(L"Слой"));
  EXPECT_EQ(source.blackSourceName(), CString(L"Земля"));
  source.setFromOldSurface(section.m_surfaces[1].get());
  EXPECT_EQ(source.outBorderMode(), -2);
  ASSERT_EQ(source.linkCodes().GetSize(), 1);
  // Case is ignored when codes are matched, but the stored spelling is carried over unchanged.
  EXPECT_EQ(source.linkCodes()[0], CString(L"Верх"));
}

// Reading empties the three lists and appends each record as it is read: a
// record that breaks off near its end keeps the point just read, not
// the points held before.
TEST(LegacySection, AFailedReadKeepsTheRecordsReadBeforeTheBreak) {
  KxDbSection source;
  LsPoint(source, 7, 8)->code = L"новая";
  LsSurface(source)->name = L"Поверхность";
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(source);
  // Two points and a volume are held beforehand: were the lists not emptied first, the read would
  // end with three points instead of one, and with the volume still there.
  KxDbSection held;
  LsPoint(held, 1, 1)->code = L"старая1";
  LsPoint(held, 2, 2)->code = L"старая2";
  LsVolume(held);
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 20);
  // A failed read does not restore the earlier state: the error comes back with the section
  // already changed.
  EXPECT_NE(kxp::testing::readBytesInto(held, cut), Zcad::eOk);
  ASSERT_EQ(held.m_points.size(), 1u);
  EXPECT_EQ(held.m_points[0]->code, CString(L"новая"));
  EXPECT_EQ(held.m_points[0]->offset, 7.0);
  EXPECT_TRUE(held.m_volumes.empty());
}

}  // namespace
