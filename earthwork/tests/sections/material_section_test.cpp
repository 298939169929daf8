// The material section: its record in every version, its weighted areas,
// copies and what erasing it does to the lists that name it.
#include "EarthworkTestSupport.h"
#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSection.h"

#include <KxDbSectionView.h>
#include <KxScExports.h>
#include <gi/RecordingDraw.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

namespace {

using Rings = std::vector<std::vector<std::pair<double, double>>>;

struct MsContent {
  ZcDbObjectId line, data;
  Rings first, second;
  const wchar_t* material = L"Выемка";
  const wchar_t* set = L"Набор";
  std::uint32_t type = 0;
};

// The record laid out as the format says.
std::vector<std::uint8_t> MsRecord(std::uint32_t version, const MsContent& c, ZcDbDatabase* db = nullptr) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  KxDbVolumeMaterialSection base;
  base.KxDbStyleEntity::dwgOutFields(&f);
  f.writeInt32(static_cast<std::int32_t>(version));
  if (version == 0) return f.buffer();
  f.writeHardPointerId(ZcDbHardPointerId(c.line));
  f.writeHardPointerId(ZcDbHardPointerId(c.data));
  for (const Rings* list : {&c.first, &c.second}) {
    f.writeInt32(static_cast<std::int32_t>(list->size()));
    for (const auto& ring : *list) {
      f.writeInt32(static_cast<std::int32_t>(ring.size()));
      for (const auto& [x, y] : ring) f.writePoint2d(ZcGePoint2d(x, y));
    }
  }
  f.writeString(CString(c.material));
  f.writeString(CString(c.set));
  f.writeUInt32(c.type);
  return f.buffer();
}

double MsShoelace(const std::vector<std::pair<double, double>>& ring) {
  double twice = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    twice += a.first * b.second - b.first * a.second;
  }
  return std::fabs(twice) / 2;
}

const Rings kMsFirst = {{{0, 0}, {4, 0}, {4, 3}, {0, 0}}, {{-2, 1}, {-1, 5}, {-6, 2}, {-2, 1}}};
const Rings kMsSecond = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}};

TEST(MaterialSection, RecordsOfEveryVersionAndCopies) {
  MsContent c;
  c.first = kMsFirst;
  c.second = kMsSecond;
  c.type = 3;
  KxDbVolumeMaterialSection read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, MsRecord(1, c)), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(read), MsRecord(1, c));  // what it writes is the same layout
  EXPECT_STREQ(read.materialName().GetString(), L"Выемка");
  EXPECT_STREQ(read.materialSetName().GetString(), L"Набор");
  EXPECT_EQ(read.typeCriteria(), KxVl::kCriteriaPaired);
  ASSERT_EQ(vltest::Polygons(read, 0).length(), 2);
  EXPECT_TRUE(vltest::Polygons(read, 0)[1][2].isEqualTo(ZcGePoint2d(-6, 2)));
  double a = 0, b = 0;
  read.getArea(a, b, 1);  // read from a file: the coefficients are 1.0
  EXPECT_NEAR(a, 6.0 + 8.5, 1e-9);
  EXPECT_NEAR(b, 4.0, 1e-9);

  // A copy takes both lists deeply.
  KxDbVolumeMaterialSection copy;
  copy = read;
  EXPECT_EQ(kxp::testing::filedBytes(copy), MsRecord(1, c));
  MsContent d = c;
  d.material = L"Другой";
  d.first = kMsSecond;
  ASSERT_EQ(kxp::testing::readBytesInto(read, MsRecord(1, d)), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(copy), MsRecord(1, c));

  // Version 0 reads nothing of its own: the fields keep their values.
  ASSERT_EQ(kxp::testing::readBytesInto(read, MsRecord(0, c)), Zcad::eOk);
  EXPECT_STREQ(read.materialName().GetString(), L"Другой");
  KxDbVolumeMaterialSection fresh;
  ASSERT_EQ(kxp::testing::readBytesInto(fresh, MsRecord(0, c)), Zcad::eOk);
  EXPECT_EQ(vltest::Polygons(fresh, 0).length(), 0);
  // Version 2 is refused and changes nothing of the section's own.
  const auto before = kxp::testing::filedBytes(read);
  EXPECT_EQ(kxp::testing::readBytesInto(read, MsRecord(2, c)), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(read), before);
}

// A record cut short keeps what was read before the cut; damaged records are
// refused without reading past their end.
TEST(MaterialSection, ARecordCutShortKeepsWhatWasRead) {
  MsContent c;
  c.first = kMsFirst;
  c.second = kMsSecond;
  c.type = 3;
  const auto good = MsRecord(1, c);
  MsContent other;
  other.first = kMsSecond;
  other.material = L"Старый";
  const auto before = MsRecord(1, other);
  // Cut inside the material name: both lists are the new ones, the material
  // name is not.
  auto cut = good;
  cut.resize(good.size() - 30);
  KxDbVolumeMaterialSection probe;
  ASSERT_EQ(kxp::testing::readBytesInto(probe, before), Zcad::eOk);
  EXPECT_NE(kxp::testing::readBytesInto(probe, cut), Zcad::eOk);
  ASSERT_EQ(vltest::Polygons(probe, 0).length(), 2);
  EXPECT_EQ(vltest::Polygons(probe, 1).length(), 1);
  EXPECT_TRUE(vltest::Polygons(probe, 0)[1][2].isEqualTo(ZcGePoint2d(-6, 2)));

  const auto [ok, refused] =
      kxp::testing::mutateRecord(good, 400, 708037u, [&](const std::vector<std::uint8_t>& bytes) {
        KxDbVolumeMaterialSection damaged;
        return kxp::testing::readBytesInto(damaged, bytes);
      });
  EXPECT_GT(refused, static_cast<int>(good.size()) / 2);
  EXPECT_GT(ok, 0);
}

class MaterialSectionDrawing : public vltest::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    line = MakeLine(50.0);
    owner = Add(new KxDbVolumeComputeMaterials());
  }
  // A section of the line (attached by the reactor) listed by the owner
  // when it has one.
  ZcDbObjectId MakeSectionOf(const ZcDbObjectId& data) {
    auto* section = new vltest::SectionAccess();
    section->setSampleLineId(line);
    section->setMaterialDataId(data);
    const ZcDbObjectId id = Append(section);
    if (!data.isNull()) Opened<KxDbVolumeComputeMaterials>(data, ZcDb::kForWrite)->volumeSectionAppend(id);
    return id;
  }
  void EraseWithParent(const ZcDbObjectId& id, const ZcDbObjectId& parent) {
    ZcDbObject* parentObject = nullptr;
    if (!parent.isNull()) {
      ASSERT_EQ(zcdbOpenObject(parentObject, parent, ZcDb::kForRead), Zcad::eOk);
    }
    {
      Opened<KxDbVolumeMaterialSection> section(id, ZcDb::kForWrite);
      if (parentObject != nullptr) section->setParentForErase(parentObject);
      EXPECT_EQ(section->erase(), Zcad::eOk);
      section->resetParentForErase();
    }
    if (parentObject != nullptr) parentObject->close();
  }
  int OwnerCount() { return Opened<KxDbVolumeComputeMaterials>(owner)->volumeSectionCount(); }
  int LineCount() { return Opened<KxDbSampleLine>(line)->volumeSectionCount(); }

  ZcDbObjectId line, owner;
};

// The coefficients come only from a calculation (they are not filed): the
// section is calculated from a material without criteria, then its rings
// and type are read from a record, which leaves the coefficients as they
// were.
TEST_F(MaterialSectionDrawing, AreasAgainstTheShoelaceWithTheWeightsOfEachType) {
  KxDbVolumeMaterialSection empty;
  double a = -1, b = -1;
  empty.getArea(a, b, 1);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  empty.getArea(a, b, 0);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  double first = 0, second = 0;
  for (const auto& r : kMsFirst) first += MsShoelace(r);
  for (const auto& r : kMsSecond) second += MsShoelace(r);
  ASSERT_NEAR(first, 6.0 + 8.5, 1e-12);
  struct Row {
    std::uint32_t type;
    double w1, w2;
  };
  // cut 1.2, slope 0.9, additional 1.5; type 1 weights its only (first)
  // area with the slope coefficient.
  for (const Row& r : {Row{0, 1.2, 1.0}, Row{1, 0.9, 1.0}, Row{2, 1.5, 1.0}, Row{3, 1.2, 0.9}, Row{4, 1.0, 1.0},
                       Row{9, 1.0, 1.0}}) {
    SCOPED_TRACE(r.type);
    KxRsVolumeMaterial material;
    material.setType(static_cast<KxVl::CriteriaType>(r.type));
    material.setCoeffCut(1.2);
    material.setCoeffSlope(0.9);
    material.setCoeffAdditionalSlope(1.5);
    vltest::SectionAccess section;
    section.setSampleLineId(line);
    section.calculate(&material);
    MsContent c;
    c.line = line;
    c.first = kMsFirst;
    c.second = kMsSecond;
    c.type = r.type;
    ASSERT_EQ(kxp::testing::readBytesInto(section, MsRecord(1, c, db), ZcDb::kCopyFiler, db), Zcad::eOk);
    section.getArea(a, b, 0);
    EXPECT_NEAR(a, first, 1e-9);
    EXPECT_NEAR(b, second, 1e-9);
    section.getArea(a, b, 1);
    EXPECT_NEAR(a, first * r.w1, 1e-9);
    EXPECT_NEAR(b, second * r.w2, 1e-9);
    // A copy takes the rings but keeps its own coefficients (1.0 here).
    KxDbVolumeMaterialSection copy;
    copy = section;
    copy.getArea(a, b, 1);
    EXPECT_NEAR(a, first, 1e-9);
    EXPECT_NEAR(b, second, 1e-9);
  }
}

TEST_F(MaterialSectionDrawing, WhoErasesDecidesWhichListsLoseIt) {
  struct Row {
    const char* name;
    bool withOwner;
    int parent;  // 0 none, 1 the owner, 2 the sample line
    int ownerAfter, lineAfter;
  };
  for (const Row& r : {Row{"by itself", true, 0, 0, 0}, Row{"by its owner", true, 1, 1, 1},
                       Row{"by its sample line", true, 2, 0, 1}, Row{"without an owner", false, 0, 0, 1}}) {
    SCOPED_TRACE(r.name);
    {
      Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
      open->volumeSectionRemoveAll();
    }
    {
      Opened<KxDbVolumeComputeMaterials> open(owner, ZcDb::kForWrite);
      while (open->volumeSectionCount() > 0) {
        ZcDbObjectIdArray ids;
        open->getVolumeSections(ids);
        open->volumeSectionRemove(ids[0]);
      }
    }
    const ZcDbObjectId id = MakeSectionOf(r.withOwner ? owner : ZcDbObjectId::kNull);
    ASSERT_EQ(LineCount(), 1);
    EraseWithParent(id, r.parent == 1 ? owner : r.parent == 2 ? line : ZcDbObjectId::kNull);
    EXPECT_EQ(OwnerCount(), r.ownerAfter);
    EXPECT_EQ(LineCount(), r.lineAfter);
  }
}

TEST_F(MaterialSectionDrawing, TheLineSwitchComesBackAsItWas) {
  for (int state : {0, 1}) {
    const ZcDbObjectId id = MakeSectionOf(owner);
    kxscSetLineRactorActive(state);
    EraseWithParent(id, ZcDbObjectId::kNull);
    EXPECT_EQ(kxscIsLineRactorActive(), state);
  }
  kxscSetLineRactorActive(1);
}

// Drawing: every ring of both lists once in each section view of the
// line, in the view's coordinates; nothing without views or a line.
TEST_F(MaterialSectionDrawing, DrawsItsRingsInEverySectionViewOfItsLine) {
  MsContent c;
  c.line = line;
  c.first = kMsFirst;
  c.second = kMsSecond;
  auto* section = new KxDbVolumeMaterialSection();
  ASSERT_EQ(kxp::testing::readBytesInto(*section, MsRecord(1, c, db), ZcDb::kCopyFiler, db), Zcad::eOk);
  const ZcDbObjectId id = Append(section);
  // The points of every polyline drawn (copied: the recording goes).
  auto polylines = [&] {
    kxp::RecordingDraw rec;
    Opened<KxDbVolumeMaterialSection> open(id);
    EXPECT_TRUE(open->worldDraw(&rec));
    std::vector<std::vector<ZcGePoint3d>> drawn;
    for (const kxp::RecordedCall* call : rec.callsOf(kxp::GiCall::Polyline)) drawn.push_back(call->points);
    return drawn;
  };
  EXPECT_TRUE(polylines().empty());  // no section view yet
  for (double x : {0.0, 100.0}) {
    auto* view = new KxDbSectionView();
    view->setSampleLineId(line);
    view->setPosition(ZcGePoint3d(x, 0, 0));
    view->setScale(1.0, 2.0);
    view->setLeftOffset(-20);
    view->setRightOffset(20);
    view->setElevationRange(-10, 10);
    view->setOffsetDynamic(0);
    view->setElevationDynamic(0);
    const ZcDbObjectId viewId = Append(view);
    Opened<KxDbSampleLine>(line, ZcDb::kForWrite)->viewAppend(viewId);
  }
  const auto calls = polylines();
  ASSERT_EQ(calls.size(), 6u);  // three rings, two views
  ZcGePoint3d expected;
  {
    Opened<KxDbSectionView> view(Opened<KxDbSampleLine>(line)->viewAt(1));
    expected = view->transToAcad(-6, 2, 0);
  }
  bool found = false;
  for (const std::vector<ZcGePoint3d>& points : calls)
    for (const ZcGePoint3d& p : points) found = found || p.isEqualTo(expected);
  EXPECT_TRUE(found);

  auto* orphan = new KxDbVolumeMaterialSection();
  const ZcDbObjectId orphanId = Append(orphan);
  kxp::RecordingDraw rec;
  Opened<KxDbVolumeMaterialSection> open(orphanId);
  EXPECT_FALSE(open->worldDraw(&rec));
}

}  // namespace
