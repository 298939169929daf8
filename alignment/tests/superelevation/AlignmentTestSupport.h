// Shared helpers of the alignment module's tests: plans built element by
// element, the module loaded the way the host loads it, drawings to work in,
// and byte-level filing helpers.
#pragma once

#include <db/testing/RecordTesting.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace agtest {

inline bool IsUndefined(const ZcGePoint2d& p) { return p.x == -1e20 && p.y == -1e20; }

// --- plans: each element continues the plan's end tangentially ---

inline void AddTangent(KxRsAlignmentPlan& plan, double length) {
  const ZcGePoint2d s = plan.endPoint();
  const double d = plan.endDirection();
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(s, s + ZcGeVector2d(std::cos(d), std::sin(d)) * length)), 1);
}

// sweep > 0 turns left.
inline void AddCurve(KxRsAlignmentPlan& plan, double radius, double sweep) {
  const ZcGePoint2d s = plan.endPoint();
  const double d = plan.endDirection();
  const double sense = sweep > 0 ? 1.0 : -1.0;
  const ZcGeVector2d left(-std::sin(d), std::cos(d));
  const ZcGePoint2d c = s + left * (sense * radius);
  ZcGePoint2d e = s;
  e.rotateBy(sweep, c);
  ASSERT_EQ(plan.append(new KxRsPlanEntityCurve(s, c, e, sweep < 0 ? 1 : 0)), 1);
}

// From radius r0 to r1 (1e20 straight); left turns have negative radii.
inline void AddSpiral(KxRsAlignmentPlan& plan, double r0, double r1, double length, bool left) {
  ASSERT_EQ(plan.append(new KxRsPlanEntitySpiral(plan.endPoint(), left ? -std::fabs(r0) : std::fabs(r0),
                                                 plan.endDirection(), r1, length, 0)),
            1);
}

inline void StartAt(KxRsAlignmentPlan& plan, const ZcGePoint2d& p, double direction, double length) {
  plan.removeAll();
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(
                p, p + ZcGeVector2d(std::cos(direction), std::sin(direction)) * length)),
            1);
}

// Tangent 100, spiral 40 into a left curve of radius 200 (sweep 0.5),
// spiral 40 out, tangent 120: about 420 long.
inline void RoadPlan(KxRsAlignmentPlan& plan, const ZcGePoint2d& origin = ZcGePoint2d(0, 0)) {
  StartAt(plan, origin, 0.0, 100);
  AddSpiral(plan, 1e20, 200, 40, true);
  AddCurve(plan, 200, 0.5);
  AddSpiral(plan, 200, 1e20, 40, true);
  AddTangent(plan, 120);
}

// --- module and drawings ---

inline ZcApDocument* OpenDrawing() {
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
  return doc;
}

inline ZcApDocument* OpenDatabase(std::unique_ptr<ZcDbDatabase> db) {
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::move(db));
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
  return doc;
}

inline void CloseDrawings() {
  kxp::CloseAllDocuments();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// The module loaded through the host's loader for every test of a fixture.
class ModuleFixture : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false)); }
  void TearDown() override {
    CloseDrawings();
    if (zcrxAppIsLoaded(L"KxAlignmentModel20.zrx")) zcrxUnloadModule(L"KxAlignmentModel20.zrx", false);
    if (zcrxAppIsLoaded(L"KxAppearance20.zrx")) zcrxUnloadModule(L"KxAppearance20.zrx", false);
  }
};

// --- filing ---

template <class T>
std::vector<std::uint8_t> Filed(const T& obj) {
  return kxp::testing::filedBytes(obj);
}

template <class T>
Zcad::ErrorStatus ReadInto(T& obj, const std::vector<std::uint8_t>& bytes) {
  return kxp::testing::readBytesInto(obj, bytes);
}

// The mutation lane of the record tests (every truncation, then `rounds`
// variants with 1 to 4 bytes changed): (accepted, refused) counts.
template <class Read>
std::pair<int, int> Mutate(const std::vector<std::uint8_t>& good, int rounds, Read read) {
  return kxp::testing::mutateRecord(good, rounds, 20261214u, read);
}

}  // namespace agtest
