// Reading assemblies and subassemblies back: records and archives read
// field by field (a cut keeps what came before it), damaged counts and
// records without offsets, names kept through a save and a load, and the
// assembly tree kept whole when names differ only by letter case.
#include "RoadwayTestSupport.h"

#include "KxCrExports.h"
#include "KxCrObjectManager.h"
#include "KxCrSubassembly.h"
#include "KxDbAssembly.h"
#include "KxDbSubassembly.h"
#include "KxRsAppliedSubassembly.h"
#include "KxRsAssemblyOffset.h"

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <mfc/testing/ArchiveBytes.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

class ArType : public KxCrSubassembly {
public:
  ArType() { setName(CString(L"Полоса движения")); }
  bool calculate(KxCrCalculatedState&) override { return true; }
  CString className() override { return CString(L"ArLane"); }
};

// The archive of an assembly written field by field, with `count` as its
// number of offsets and no offset record after it.
std::vector<std::uint8_t> AssemblyArchive(std::uint32_t count) {
  return kxp::testing::ArchiveStore([count](CArchive& ar) {
    ar << std::uint32_t(2) << CString(L"Имя") << CString(L"Описание");
    for (int i = 0; i < 14; ++i) ar << short(1);
    ar << CString(L"автор") << CString(L"правщик") << 4.0 << 5.0 << count;
  });
}

TEST(AssemblyRecords, ARecordCutShortKeepsWhatWasReadBeforeTheCut) {
  KxDbAssembly source;
  source.setPosition(ZcGePoint2d(7, 8));
  source.appendAssemblyOffset(ZcGePoint2d(2, 1));
  const auto bytes = filedBytes(source);
  // Cut inside the last offset: the position and offset 0 were read.
  KxDbAssembly target;
  EXPECT_NE(readBytesInto(target, bytes, bytes.size() - 6), Zcad::eOk);
  EXPECT_EQ(target.position(), ZcGePoint2d(7, 8));
  ASSERT_GE(target.offsetsCount(), 1);
  EXPECT_EQ(target.offsetAt(0)->assemblyOffsetNumber(), 0);

  // A damaged count far beyond the data: refused at the first missing
  // offset, promptly (the offsets are made as their records come).
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(source.KxDbStyleEntity::dwgOutFields(&out), Zcad::eOk);
  out.writeUInt32(2);
  out.writeHardPointerId(ZcDbObjectId::kNull);
  out.writeHardPointerId(ZcDbObjectId::kNull);
  out.writePoint2d(ZcGePoint2d(1, 2));
  out.writeInt32(0x7fffffff);
  KxDbAssembly huge;
  EXPECT_NE(readBytesInto(huge, out.buffer()), Zcad::eOk);
  EXPECT_EQ(huge.position(), ZcGePoint2d(1, 2));
  EXPECT_LE(huge.offsetsCount(), 1);
}

TEST(AssemblyRecords, ArchivesAreReadFieldByField) {
  // No offsets at all: read, and naming later finds no offset 0 to name
  // (it must not reach for one).
  KxDbAssembly empty;
  ASSERT_EQ(crkit::LoadArchive(empty, AssemblyArchive(0)), 1);
  EXPECT_EQ(empty.name(), CString(L"Имя"));
  EXPECT_EQ(empty.position(), ZcGePoint2d(4, 5));
  EXPECT_EQ(empty.offsetsCount(), 0);
  empty.setName(CString(L"Другое"));
  EXPECT_EQ(empty.name(), CString(L"Другое"));

  // Cut before its offsets: the archive throws, what came before stays.
  KxDbAssembly cut;
  EXPECT_EQ(crkit::LoadArchive(cut, AssemblyArchive(3)), -1);
  EXPECT_EQ(cut.name(), CString(L"Имя"));
  EXPECT_EQ(cut.modifiedName(), CString(L"правщик"));
  EXPECT_EQ(cut.position(), ZcGePoint2d(4, 5));

  // An offset record newer than its reader is not read: the assembly says
  // so rather than reporting an archive read out of step as read.
  KxDbAssembly source;
  source.appendAssemblyOffset(ZcGePoint2d(2, 1));
  auto bytes = crkit::ArchiveOf(source);
  const auto offsetBytes = crkit::ArchiveOf(*source.offsetAt(1));
  bytes[bytes.size() - offsetBytes.size()] = 0x7f;
  KxDbAssembly refused;
  EXPECT_EQ(crkit::LoadArchive(refused, bytes), 0);
}

TEST(SubassemblyRecords, ArchivesAreReadFieldByField) {
  KxDbSubassembly source;
  source.setSubassemblyBaseClassName(CString(L"NoSuchType"));
  source.setPosition(ZcGePoint2d(14, 4.5));
  source.setName(CString(L"Обочина"));
  const auto bytes = crkit::ArchiveOf(source);
  // Cut inside the result record: the archive throws, the fields before it
  // stay read.
  const std::vector<std::uint8_t> cutBytes(bytes.begin(), bytes.end() - 2);
  KxDbSubassembly cut;
  EXPECT_EQ(crkit::LoadArchive(cut, cutBytes), -1);
  EXPECT_EQ(cut.position(), ZcGePoint2d(14, 4.5));
  EXPECT_EQ(cut.name(), CString(L"Обочина"));
  // A result record newer than its reader is not read: answered 0, not a
  // copy reported as read whose parameters and result never were.
  auto newer = bytes;
  newer[bytes.size() - crkit::ArchiveOf(*source.appliedSubassembly()).size()] = 0x7f;
  KxDbSubassembly refused;
  EXPECT_EQ(crkit::LoadArchive(refused, newer), 0);
}

class AssemblyDrawing : public crkit::Drawing {
protected:
  std::filesystem::path m_file;
  void SetUp() override {
    Drawing::SetUp();
    kxcrRegisterSubassemblyBaseClass(new ArType);
    m_file = std::filesystem::temp_directory_path() /
             ("kx_roadway_names_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".kxd");
  }
  void TearDown() override {
    kxcrUnregisterSubassemblyBaseClasses();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
    Drawing::TearDown();
  }
  ZcDbObjectId Assembly(const wchar_t* name) {
    auto* a = new KxDbAssembly;
    a->setName(CString(name));
    return Append(a);
  }
  bool Listed(const ZcDbObjectId& id) {
    ZcArray<ZcDbObjectId> ids;
    kxcrObjectManager()->getObjectArray(KxCr::kObjectAssembly, ids, db);
    for (const ZcDbObjectId& e : ids)
      if (e == id) return true;
    return false;
  }
};

// The tree's keys compare ignoring case: a name free only by its case would
// be filed over the other assembly's entry, which would drop out of every
// list; it is numbered instead.
TEST_F(AssemblyDrawing, ANameThatDiffersOnlyByCaseIsNumberedAndBothStayListed) {
  const ZcDbObjectId road = Assembly(L"Дорога");
  const ZcDbObjectId other = Assembly(L"Улица");
  {
    Opened<KxDbAssembly> a(other, ZcDb::kForWrite);
    a->setName(CString(L"ДОРОГА"));
    EXPECT_EQ(a->name(), CString(L"ДОРОГА (1)"));
  }
  EXPECT_TRUE(Listed(road));
  EXPECT_TRUE(Listed(other));
  EXPECT_EQ(kxcrObjectManager()->getAssembly(CString(L"дорога"), db), road);
}

// Names filed with a drawing come back as they were when it is loaded again.
TEST_F(AssemblyDrawing, NamesComeBackFromASavedDrawing) {
  const ZcDbObjectId assembly = Assembly(L"Дорога");
  ZcDbObjectId lanes[2];
  const wchar_t* names[2] = {L"Правая", L"Левая"};
  for (int i = 0; i < 2; ++i) {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(CString(L"ArLane"));
    s->setIdAssembly(assembly);
    s->setName(CString(names[i]));
    lanes[i] = Append(s);
    ASSERT_EQ(Opened<KxDbAssembly>(assembly, ZcDb::kForWrite)->addSubassemblyId(lanes[i]), 1);
  }
  const ZcDbHandle assemblyHandle = assembly.handle();
  const ZcDbHandle laneHandles[2] = {lanes[0].handle(), lanes[1].handle()};
  ASSERT_EQ(db->saveAs(m_file.wstring().c_str()), Zcad::eOk);
  auto loaded = std::make_unique<ZcDbDatabase>(false);
  ASSERT_EQ(loaded->readDwgFile(m_file.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase* back = kxp::testing::OpenDrawing(std::move(loaded))->database();
  ZcDbObjectId id;
  ASSERT_EQ(back->getZcDbObjectId(id, false, assemblyHandle), Zcad::eOk);
  EXPECT_EQ(Opened<KxDbAssembly>(id)->name(), CString(L"Дорога"));
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(back->getZcDbObjectId(id, false, laneHandles[i]), Zcad::eOk);
    Opened<KxDbSubassembly> lane(id);
    EXPECT_EQ(lane->name(), CString(names[i]));
    EXPECT_EQ(lane->libraryItemName(), CString(L"Полоса движения"));
  }
}

}  // namespace
