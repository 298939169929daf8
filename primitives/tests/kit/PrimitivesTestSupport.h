// Shared helpers of the primitives tests: drawings to work in, the module
// loaded the way the host loads it, records filed and read (from the
// platform's test kit), points compared within a tolerance, the own record
// an entity files, the segments of a design polyline, classes registered
// without the module, and the fixture of the grip tests.
#pragma once

#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <dbent/DimData.h>
#include <dbent/Dimension.h>
#include <dbent/GripData.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <ge/Point3d.h>
#include <rx/ZcRxClass.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace prtest {

using kxp::testing::CloseDrawings;

// A new drawing opened as the current document (and working database).
inline ZcApDocument* OpenDrawing() { return kxp::testing::OpenDrawing(); }

// The module the tests load.
inline const kxp::testing::ModuleStack kModules{L"KxPrimitives20.zrx"};

// Each coordinate of `a` within `tol` of `b`'s.
inline void ExpectNear(const ZcGePoint3d& a, const ZcGePoint3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The segment of the design polyline with the id (null when none has it),
// and the same segment as a curve (null when it is none).
inline KxRsPolyEntity* SegmentById(const KxDbPolyline& pl, int id) {
  KxRsPolyEntity* s = nullptr;
  pl.getSegmentById(s, id);
  return s;
}
inline KxRsPolyEntityCurve* CurveById(const KxDbPolyline& pl, int id) {
  return dynamic_cast<KxRsPolyEntityCurve*>(SegmentById(pl, id));
}
// The segment at an array index (creation order), found by its id.
inline KxRsPolyEntity* SegmentAt(const KxDbPolyline& pl, int index) {
  return SegmentById(pl, pl.idByIndexInArray(index));
}

// Where a design polyline files its show-direction flag: after the curve
// base's fields, the version and the record count.
inline std::size_t ShowDirectionAt(const KxDbPolyline& pl) {
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  pl.KxDbCurve::dwgOutFields(&base);
  return base.buffer().size() + 4 + 4;
}
// Whether the polyline files its show-direction flag set.
inline bool FilesShowDirection(const KxDbPolyline& pl) {
  return kxp::testing::filedBytes(pl)[ShowDirectionAt(pl)] != 0;
}
// Sets the flag the way a drawing does: by reading the polyline back from
// its own record with the flag set.
inline void ReadWithShowDirection(KxDbPolyline& pl) {
  std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(pl);
  bytes[ShowDirectionAt(pl)] = 1;
  ASSERT_EQ(kxp::testing::readBytesInto(pl, bytes), Zcad::eOk);
}

// The distance of two points seen in plan.
inline double PlanDistance(const ZcGePoint3d& a, const ZcGePoint3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// What an entity files after the host entity's fields: its own record.
inline std::vector<std::uint8_t> OwnFields(const ZcDbEntity& entity) {
  kxp::MemoryDwgFiler all, base;
  entity.dwgOutFields(&all);
  entity.ZcDbEntity::dwgOutFields(&base);
  return std::vector<std::uint8_t>(all.buffer().begin() + static_cast<std::ptrdiff_t>(base.buffer().size()),
                                   all.buffer().end());
}

// The own record and colour of the entity with the handle, what a save and
// a read must keep; empty when the database has no entity of the handle.
inline std::vector<std::uint8_t> OwnStateOf(ZcDbDatabase& db, const ZcDbHandle& handle) {
  ZcDbObjectId id;
  if (db.getZcDbObjectId(id, false, handle) != Zcad::eOk) return {};
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk) return {};
  std::vector<std::uint8_t> own = OwnFields(*entity);
  own.push_back(static_cast<std::uint8_t>(entity->colorIndex()));
  entity->close();
  return own;
}

// A fixture base for tests of entities used without loading the module:
// before its first test the suite registers the run-time classes, in the
// order given (bases first), and links the class tree.
template <class... Classes>
class ClassesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    (Classes::rxInit(), ...);
    zcrxBuildClassHierarchy();
  }
};

// The module loaded through the host's loader for every test of a fixture
// (every drawing closed, then the module unloaded, after it).
class ModuleFixture : public kxp::testing::ModuleTest {
protected:
  ModuleFixture() : kxp::testing::ModuleTest(kModules) {}
};

// A fixture base for grip tests: the module loaded and a current drawing
// before each test; after it the grips and dimension data the test took are
// freed, every drawing closed and the module unloaded.
class GripTest : public kxp::testing::WithCurrentDrawing<ModuleFixture> {
protected:
  void TearDown() override {
    for (ZcDbGripData* g : grips) delete g;
    for (ZcDbDimData* d : dims) {
      delete d->dimension();
      delete d;
    }
    WithCurrentDrawing::TearDown();
  }

  // Appends the entity to model space and closes it.
  ZcDbObjectId Add(ZcDbEntity* entity) { return kxp::testing::AppendToModelSpace(db, entity); }

  ZcDbGripDataPtrArray grips;
  ZcDbDimDataPtrArray dims;
};

}  // namespace prtest
