// The entity container (kinds, ownership, drawing, extents, filing) and the
// drawing files that hold the railway break, the clothoid, the switch and a
// container: saved, reloaded and exported with nothing lost.
#include <primitives/KxDbArc.h>
#include <primitives/KxDbBreak.h>
#include <primitives/KxDbEntities.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbSpiral.h>
#include <primitives/KxDbSwitch.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Attribute.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Point.h>
#include <dbent/Spline.h>
#include <dbent/Text.h>
#include <gi/RecordingDraw.h>
#include <gi/Renderer.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtDatabase.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class EntitiesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(prtest::kModules.load());
    // The plan line and arc join the module's registration with their own
    // work; registering them again is harmless.
    KxDbLine::rxInit();
    KxDbArc::rxInit();
    zcrxBuildClassHierarchy();
  }
  static void TearDownTestSuite() { prtest::kModules.unload(); }
  void SetUp() override { prtest::OpenDrawing(); }
  void TearDown() override { prtest::CloseDrawings(); }
};

// One entity of every kind the container holds, in kind order 1..10.
std::vector<ZcDbEntity*> OneOfEach() {
  auto* spline = new ZcDbSpline();
  ZcGePoint3dArray fit;
  for (double x : {0.0, 1.0, 3.0, 4.0}) fit.append(ZcGePoint3d(x, x * x / 4, 0));
  spline->setFitData(fit, 3, 0.0, ZcGeVector3d(), ZcGeVector3d());
  auto* mtext = new ZcDbMText();
  mtext->setContents(L"два\\Pслова");
  mtext->setLocation(ZcGePoint3d(3, 3, 0));
  auto* circle = new ZcDbCircle(ZcGePoint3d(5, 5, 0), ZcGeVector3d::kZAxis, 2.0);
  circle->setColorIndex(3);
  return {new ZcDbPoint(ZcGePoint3d(1, 2, 0)),
          new KxDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)),
          new KxDbArc(ZcGePoint3d(0, 0, 0), 5.0, 0.0, 1.0, 0),
          circle,
          new KxDbSpiral(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100.0, 20.0, 0.0, 8),
          new KxDbBreak(ZcGePoint3d(7, 8, 0), 0.1, 0.4, 0.3, ZcGeVector3d::kZAxis),
          new KxDbSwitch(ZcGePoint3d(-5, -5, 0), 1),
          spline,
          new ZcDbText(ZcGePoint3d(2, 2, 0), L"текст"),
          mtext};
}

TEST_F(EntitiesTest, KindsFollowTheExactClassAndAppendRefusesOthers) {
  KxDbEntities c;
  const std::vector<ZcDbEntity*> all = OneOfEach();
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(c.append(all[i]), Zcad::eOk);
  ASSERT_EQ(c.count(), 10);
  for (int i = 0; i < c.count(); ++i) {
    EXPECT_EQ(c.type(i), i + 1);
    EXPECT_EQ(c.at(i), all[static_cast<std::size_t>(i)]);
  }
  // A class derived from the host text is not a text here; nor is a host line.
  ZcDbAttribute attribute;
  ZcDbLine line;
  c.asArray()->append(&attribute);
  EXPECT_EQ(c.type(10), KxDbEntities::kUnknown);
  c.asArray()->setLogicalLength(10);
  EXPECT_EQ(c.append(&attribute), Zcad::eIllegalEntityType);
  EXPECT_EQ(c.append(&line), Zcad::eIllegalEntityType);
  EXPECT_EQ(c.append(static_cast<ZcDbEntity*>(nullptr)), Zcad::eNullEntityPointer);
  ZcArray<ZcDbEntity*> mixed;
  mixed.append(new ZcDbPoint());
  mixed.append(&line);
  EXPECT_EQ(c.append(mixed), Zcad::eIllegalEntityType);  // all or nothing
  EXPECT_EQ(c.count(), 10);
  delete mixed[0];

  // clear deletes the entities and keeps the storage.
  const int capacity = c.asArray()->physicalLength();
  c.clear();
  EXPECT_EQ(c.count(), 0);
  EXPECT_EQ(c.asArray()->physicalLength(), capacity);
}

TEST_F(EntitiesTest, DrawsEveryEntityWithItsOwnColourAndAddsTheirExtents) {
  KxDbEntities c;
  kxp::RecordingDraw empty;
  EXPECT_TRUE(c.worldDraw(&empty));
  EXPECT_TRUE(empty.calls().empty());
  ZcDbExtents none;
  EXPECT_EQ(c.getGeomExtents(none), Zcad::eOk);
  EXPECT_TRUE(none.isEmpty());

  auto* red = new ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 1.0);
  red->setColorIndex(1);
  red->setLinetypeScale(3.0);
  auto* green = new ZcDbCircle(ZcGePoint3d(10, 5, 0), ZcGeVector3d::kZAxis, 2.0);
  green->setColorIndex(3);
  ASSERT_EQ(c.append(red), Zcad::eOk);
  ASSERT_EQ(c.append(green), Zcad::eOk);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(c.worldDraw(&rec));
  const auto draws = rec.callsOf(kxp::GiCall::Draw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->traits.color.colorIndex(), 1);
  EXPECT_DOUBLE_EQ(draws[0]->traits.linetypeScale, 3.0);
  EXPECT_EQ(draws[1]->traits.color.colorIndex(), 3);
  EXPECT_EQ(rec.count(kxp::GiCall::Circle), 2);

  ZcDbExtents box;
  ASSERT_EQ(c.getGeomExtents(box), Zcad::eOk);
  EXPECT_TRUE(box.minPoint().isEqualTo(ZcGePoint3d(-1, -1, 0)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(ZcGePoint3d(12, 7, 0)));
}

TEST_F(EntitiesTest, FilingKeepsEveryKindAndRereadingReplaces) {
  KxDbEntities empty;
  kxp::MemoryDwgFiler head;
  empty.ZcDbEntity::dwgOutFields(&head);
  const std::size_t versionAt = head.buffer().size();
  head.writeUInt32(1);
  head.writeInt32(0);
  EXPECT_EQ(kxp::testing::filedBytes(empty), head.buffer());  // version 1, count 0

  KxDbEntities c;
  for (ZcDbEntity* e : OneOfEach()) ASSERT_EQ(c.append(e), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(c);
  // The layout: count, then per entity its kind code and its own record.
  kxp::MemoryDwgFiler expected;
  c.ZcDbEntity::dwgOutFields(&expected);
  expected.writeUInt32(1);
  expected.writeInt32(10);
  for (int i = 0; i < c.count(); ++i) {
    expected.writeUInt8(static_cast<std::uint8_t>(i + 1));
    c.at(i)->dwgOutFields(&expected);
  }
  EXPECT_EQ(bytes, expected.buffer());

  KxDbEntities back;
  back.append(new ZcDbPoint(ZcGePoint3d(99, 99, 99)));
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  ASSERT_EQ(back.count(), 10);  // the earlier point is gone
  for (int i = 0; i < 10; ++i) EXPECT_EQ(back.type(i), i + 1);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  EXPECT_EQ(KxDbSpiral::cast(back.at(4))->segmentCount(), 8);
  EXPECT_EQ(KxDbBreak::cast(back.at(5))->position(), ZcGePoint3d(7, 8, 0));
  EXPECT_EQ(back.at(3)->colorIndex(), 3);

  // Version 0 carries nothing; a newer version is refused; both keep the list.
  std::vector<std::uint8_t> old(bytes.begin(), bytes.begin() + static_cast<long>(versionAt) + 4);
  old[versionAt] = 0;
  ASSERT_EQ(kxp::testing::readBytesInto(back, old), Zcad::eOk);
  EXPECT_EQ(back.count(), 10);
  std::vector<std::uint8_t> newer = bytes;
  newer[versionAt] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(back.count(), 10);
}

TEST_F(EntitiesTest, CorruptRecordsFailCleanly) {
  KxDbEntities c;
  for (ZcDbEntity* e : OneOfEach()) c.append(e);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(c);
  kxp::MemoryDwgFiler head;
  c.ZcDbEntity::dwgOutFields(&head);
  const std::size_t countAt = head.buffer().size() + 4;

  // Re-reading starts from an empty list; entities read before a damaged
  // entry stay, and the damage is reported.
  struct Patch {
    std::size_t at;
    std::vector<std::uint8_t> bytes;
    const char* what;
    bool fails;
    int count;  // -1: not checked
  } patches[] = {{countAt, {0xFF, 0xFF, 0xFF, 0x7F}, "huge count", true, 10},
                 {countAt, {0xFF, 0xFF, 0xFF, 0xFF}, "negative count", false, 0},
                 {countAt + 4, {0}, "kind 0", true, 0},
                 {countAt + 4, {11}, "kind 11", true, 0},
                 {countAt + 4, {5}, "a point record read as a clothoid", true, -1}};
  for (const Patch& p : patches) {
    std::vector<std::uint8_t> bad = good;
    for (std::size_t i = 0; i < p.bytes.size(); ++i) bad[p.at + i] = p.bytes[i];
    KxDbEntities reader;
    reader.append(new ZcDbPoint(ZcGePoint3d(1, 1, 1)));
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(reader, bad);
    if (p.fails) {
      EXPECT_NE(es, Zcad::eOk) << p.what;
    }
    if (p.count >= 0) {
      EXPECT_EQ(reader.count(), p.count) << p.what;
    }
  }
  // A record cut short is reported; the entity it ends in is kept as read.
  for (std::size_t len = 0; len < good.size(); len += 7) {
    KxDbEntities reader;
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, len), Zcad::eOk) << len;
    EXPECT_LE(reader.count(), 10);
  }
  std::uint32_t seed = 2024;
  int read = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bad = good;
    for (int flips = 0; flips < 1 + round % 3; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbEntities reader;
    if (kxp::testing::readBytesInto(reader, bad) != Zcad::eOk) {
      ++refused;
      continue;
    }
    ++read;
    kxp::RecordingDraw rec;
    reader.worldDraw(&rec);
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

// A clothoid whose own record is of a newer version reads its version only
// and answers 301 with the filer's status clear. As the last entry, nothing
// read after it would fail: the container reports the clothoid's status
// instead of passing the record off as read, and keeps the entity.
TEST_F(EntitiesTest, AnEntityThatRefusesItsRecordIsReported) {
  KxDbEntities src;
  auto* point = new ZcDbPoint(ZcGePoint3d(1, 2, 3));
  auto* spiral = new KxDbSpiral();
  ASSERT_EQ(src.append(point), Zcad::eOk);
  ASSERT_EQ(src.append(spiral), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(src);
  kxp::MemoryDwgFiler head, pointRecord, spiralHead;
  src.ZcDbEntity::dwgOutFields(&head);
  point->dwgOutFields(&pointRecord);
  spiral->ZcDbEntity::dwgOutFields(&spiralHead);
  // Container version, count, the point's kind code and record, the
  // clothoid's kind code, then its entity fields and its own version.
  const std::size_t versionAt =
      head.buffer().size() + 4 + 4 + 1 + pointRecord.buffer().size() + 1 + spiralHead.buffer().size();
  std::vector<std::uint8_t> newer = bytes;
  ASSERT_EQ(newer[versionAt], 1);
  newer[versionAt] = 2;
  KxDbEntities reader;
  EXPECT_EQ(kxp::testing::readBytesInto(reader, newer), Zcad::eMakeMeProxy);
  ASSERT_EQ(reader.count(), 2);
  EXPECT_EQ(reader.type(0), KxDbEntities::kPoint);
  EXPECT_EQ(reader.type(1), KxDbEntities::kSpiral);
}

// Null entries, put in through the array the container hands out, are
// skipped by drawing, extents and writing (each would crash on them); a
// null draw is answered like an empty one.
TEST_F(EntitiesTest, NullEntriesAreSkipped) {
  KxDbEntities c;
  ASSERT_EQ(c.append(new ZcDbCircle(ZcGePoint3d(4, 4, 0), ZcGeVector3d::kZAxis, 1.0)), Zcad::eOk);
  c.asArray()->append(nullptr);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(c.worldDraw(&rec));
  EXPECT_EQ(rec.count(kxp::GiCall::Circle), 1);
  EXPECT_TRUE(c.worldDraw(nullptr));
  ZcDbExtents box;
  ASSERT_EQ(c.getGeomExtents(box), Zcad::eOk);
  EXPECT_TRUE(box.maxPoint().isEqualTo(ZcGePoint3d(5, 5, 0)));
  // The null entry files as kind 0, which a reader refuses.
  KxDbEntities back;
  EXPECT_NE(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(c)), Zcad::eOk);
  EXPECT_EQ(back.count(), 1);
}

// --- drawing files ---

struct Scene {
  ZcDbObjectId brk, spiral, sw, box;
};

Scene BuildScene() {
  Scene s;
  auto* brk = new KxDbBreak(ZcGePoint3d(100, 200, 0), 0.3, 0.5, 0.25, ZcGeVector3d::kZAxis);
  brk->setColorIndex(2);
  EXPECT_EQ(kxdbAppendEntityWithID(brk, s.brk, 1), Zcad::eOk);
  brk->close();
  auto* spiral = new KxDbSpiral(ZcGePoint2d(100, 200), ZcGeVector2d(0, 1), 1e20, 300.0, 60.0, 1.5, 16);
  spiral->setEndRadius(-300.0);
  spiral->setArrowVisibility(0);
  EXPECT_EQ(kxdbAppendEntityWithID(spiral, s.spiral, 1), Zcad::eOk);
  kxp::RecordingDraw rec;
  spiral->worldDraw(&rec);  // the cache as drawn goes into the file
  spiral->close();
  auto* sw = new KxDbSwitch(ZcGePoint3d(50, 60, 0), 0);
  sw->setLengthA(20.0);                       // A = (20, 0)
  sw->setAngleC(-std::atan2(2.0, 30.0));      // C toward (30, 2)
  sw->setLengthC(std::sqrt(30.0 * 30.0 + 4.0));
  sw->setNumber(L"Стрелка 3");
  sw->setRailType(KxDbSwitch::kRailR65);
  sw->setProjectNumber(L"2433");
  EXPECT_EQ(kxdbAppendEntityWithID(sw, s.sw, 1), Zcad::eOk);
  sw->close();
  auto* box = new KxDbEntities();
  box->append(new ZcDbCircle(ZcGePoint3d(1, 1, 0), ZcGeVector3d::kZAxis, 0.5));
  box->append(new KxDbBreak(ZcGePoint3d(2, 2, 0), 0, 1, 0.2, ZcGeVector3d::kZAxis));
  box->append(new ZcDbText(ZcGePoint3d(3, 3, 0), L"метка"));
  EXPECT_EQ(kxdbAppendEntityWithID(box, s.box, 1), Zcad::eOk);
  box->close();
  return s;
}

// The model-space entities of a database, in order.
std::vector<ZcDbObjectId> ModelSpace(ZcDbDatabase& db) {
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(db.getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* model = nullptr;
  EXPECT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, model, ZcDb::kForRead), Zcad::eOk);
  table->close();
  const ZcDbObjectIdArray ids = model->entityIds();
  model->close();
  return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
}

std::vector<std::uint8_t> OwnFields(ZcDbObjectId id) {
  ZcDbEntity* e = nullptr;
  EXPECT_EQ(zcdbOpenObject(e, id, ZcDb::kForRead), Zcad::eOk);
  kxp::MemoryDwgFiler all;
  e->dwgOutFields(&all);
  kxp::MemoryDwgFiler head;
  e->ZcDbEntity::dwgOutFields(&head);
  e->close();
  // What follows the host entity's fields: the class's own record.
  return std::vector<std::uint8_t>(all.buffer().begin() + static_cast<long>(head.buffer().size()), all.buffer().end());
}

TEST_F(EntitiesTest, DrawingSavedAndReloadedKeepsEveryField) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const Scene scene = BuildScene();
  const std::vector<ZcDbObjectId> before = ModelSpace(*db);
  ASSERT_EQ(before, (std::vector<ZcDbObjectId>{scene.brk, scene.spiral, scene.sw, scene.box}));
  std::vector<std::vector<std::uint8_t>> records;
  for (ZcDbObjectId id : before) records.push_back(OwnFields(id));

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx_h2_entities";
  std::filesystem::create_directories(dir);
  const std::wstring file = (dir / "railway.dwg").wstring();
  ASSERT_EQ(db->saveAs(file.c_str()), Zcad::eOk);
  {
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(loaded.readDwgFile(file.c_str()), Zcad::eOk);
    const std::vector<ZcDbObjectId> after = ModelSpace(loaded);
    ASSERT_EQ(after.size(), 4u);
    const wchar_t* classes[] = {L"KxDbBreak", L"KxDbSpiral", L"KxDbSwitch", L"KxDbEntities"};
    for (std::size_t i = 0; i < 4; ++i) {
      ZcDbEntity* e = nullptr;
      ASSERT_EQ(zcdbOpenObject(e, after[i], ZcDb::kForRead), Zcad::eOk);
      EXPECT_STREQ(e->isA()->name(), classes[i]);
      e->close();
      EXPECT_EQ(OwnFields(after[i]), records[i]) << i;
    }
    KxDbBreak* brk = nullptr;
    ASSERT_EQ(zcdbOpenObject(brk, after[0], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(brk->colorIndex(), 2);
    brk->close();
  }
  // DXF: the classes and their common properties come back; the classes keep
  // no fields of their own there.
  const std::wstring dxf = (dir / "railway.dxf").wstring();
  ASSERT_EQ(db->dxfOut(dxf.c_str()), Zcad::eOk);
  {
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(loaded.dxfIn(dxf.c_str()), Zcad::eOk);
    const std::vector<ZcDbObjectId> after = ModelSpace(loaded);
    ASSERT_EQ(after.size(), 4u);
    KxDbBreak* brk = nullptr;
    ASSERT_EQ(zcdbOpenObject(brk, after[0], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(brk->colorIndex(), 2);
    brk->close();
    const wchar_t* classes[] = {L"KxDbBreak", L"KxDbSpiral", L"KxDbSwitch", L"KxDbEntities"};
    for (std::size_t i = 0; i < 4; ++i) {
      ZcDbEntity* e = nullptr;
      ASSERT_EQ(zcdbOpenObject(e, after[i], ZcDb::kForRead), Zcad::eOk);
      EXPECT_STREQ(e->isA()->name(), classes[i]);
      e->close();
    }
  }
  std::ifstream text(std::filesystem::path(dxf), std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
  for (const char* name : {"KXDBBREAK", "KXDBSPIRAL", "KXDBSWITCH", "KXDBENTITIES"})
    EXPECT_NE(content.find(name), std::string::npos) << name;
  std::filesystem::remove_all(dir);
}

// Rendering and exporting draw every entity; a clothoid rebuilds its cached
// chain when drawn and files the chain as last drawn. Once drawn, drawing
// unchanged values again gives the same file, byte for byte; an edit changes
// the file, and so does the drawing that follows it.
TEST_F(EntitiesTest, DrawingSavedAroundARenderAndAnExportKeepsTheChainAsDrawn) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId id;
  auto* spiral = new KxDbSpiral(ZcGePoint2d(10, 20), ZcGeVector2d(1, 0), 1e20, 150.0, 45.0, 0.0, 12);
  ASSERT_EQ(kxdbAppendEntityWithID(spiral, id, 1), Zcad::eOk);
  spiral->close();

  auto saved = [&] {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(kxp::WriteDrawingBytes(*db, bytes), Zcad::eOk);
    return bytes;
  };
  auto drawAll = [&] {
    kxp::Renderer renderer;
    EXPECT_EQ(renderer.addModelSpace(db), Zcad::eOk);
    EXPECT_EQ(renderer.stats().entities, 1);
    std::string dxf;
    EXPECT_EQ(kxp::WriteDxfText(*db, dxf), Zcad::eOk);
  };
  drawAll();
  const std::vector<std::uint8_t> drawn = saved();
  drawAll();
  EXPECT_EQ(saved(), drawn);
  EXPECT_EQ(saved(), drawn);

  ASSERT_EQ(zcdbOpenObject(spiral, id, ZcDb::kForWrite), Zcad::eOk);
  spiral->setBaseLength(60.0);
  spiral->close();
  EXPECT_NE(saved(), drawn);
  drawAll();
  const std::vector<std::uint8_t> redrawn = saved();
  EXPECT_NE(redrawn, drawn);
  drawAll();
  EXPECT_EQ(saved(), redrawn);
}

TEST_F(EntitiesTest, ModuleRegistersTheNewClassesUnderTheirParents) {
  struct Expected {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
  } classes[] = {{L"KxDbSpiral", L"KxDbCurve", L"KXDBSPIRAL"},
                 {L"KxDbBreak", L"KxDbEntity", L"KXDBBREAK"},
                 {L"KxDbSwitch", L"KxDbEntity", L"KXDBSWITCH"},
                 {L"KxDbEntities", L"AcDbEntity", L"KXDBENTITIES"}};
  for (const Expected& e : classes) {
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    ASSERT_NE(cls, nullptr) << e.name;
    EXPECT_STREQ(cls->parentName(), e.parent);
    EXPECT_STREQ(cls->dxfName(), e.dxf);
    int dwg = 0, maint = 0;
    cls->getClassVersion(dwg, maint);
    EXPECT_EQ(dwg, 33);
    EXPECT_EQ(maint, 4);
    EXPECT_EQ(cls->proxyFlags(), 3071);
  }
  EXPECT_TRUE(KxDbEntities::desc()->isDerivedFrom(ZcDbEntity::desc()));
  EXPECT_FALSE(KxDbEntities::desc()->isDerivedFrom(KxDbEntity::desc()));
}

}  // namespace
