// Shared helpers of the alignment module's tests: plans built element by
// element, the module loaded the way the host loads it, drawings to work in,
// and byte-level filing helpers.
#pragma once

#include <AlignmentPlans.h>
#include <appearance/KxStNoValue.h>
#include <db/testing/RecordTesting.h>

#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueNumeric.h>
#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/Database.h>
#include <db/MemoryDwgFiler.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace agkit {

inline bool IsUndefined(const ZcGePoint2d& p) { return p.x == KxSt::kNoValue && p.y == KxSt::kNoValue; }

// --- module and drawings ---

using kxp::testing::CloseDrawings;

inline ZcApDocument* OpenDrawing() { return kxp::testing::OpenDrawing(); }

inline ZcApDocument* OpenDatabase(std::unique_ptr<ZcDbDatabase> db) { return kxp::testing::OpenDrawing(std::move(db)); }

// The modules the tests use, lowest first.
inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx", L"KxAlignmentModel20.zrx"};

// The module loaded through the host's loader for every test of a fixture.
class ModuleFixture : public kxp::testing::ModuleTest {
protected:
  ModuleFixture() : kxp::testing::ModuleTest(kModules) {}
};

// A module fixture whose tests each get a new current drawing (closed with
// the module after the test).
using DrawingFixture = kxp::testing::WithCurrentDrawing<ModuleFixture>;

// The field text of a value of the type and name, with six decimals.
inline CString PreciseField(KxSt::ValueType type, const wchar_t* name) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  if (auto* d = dynamic_cast<KxStValueDouble*>(value.get())) d->setPrecision(static_cast<KxSt::PrecisionType>(6));
  return value->formatString();
}

// --- filing ---

template <class T>
std::vector<std::uint8_t> Filed(const T& obj) {
  return kxp::testing::filedBytes(obj);
}

// The mutation lane of the record tests: every truncation, then `rounds`
// variants with 1 to 4 bytes changed; (accepted, refused) counts.
inline constexpr kxp::testing::MutationLane Mutate{20261214u};

}  // namespace agkit
