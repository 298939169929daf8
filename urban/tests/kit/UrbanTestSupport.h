// Shared helpers of the civil-objects module's tests: the module loaded the
// way the host loads it, drawings to work in, byte-level filing helpers and
// street vertices.
#pragma once

#include "KxRsStreetVertex.h"

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The 3D link of a vertex (the owner when it is exactly a 3D street).
struct KxRsStreetVertexTestAccess {
  static KxDbStreet3D* street3d(const KxRsStreetVertex& v) { return v.m_street3d; }
};

namespace cvtest {

// Drawings from the test kit.
inline ZcApDocument* OpenDrawing(std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true)) {
  return kxp::testing::OpenDrawing(std::move(db));
}
using kxp::testing::CloseDrawings;

// The module loaded through the host's loader for every test of a fixture.
class ModuleFixture : public kxp::testing::ModuleTest {
protected:
  ModuleFixture() : kxp::testing::ModuleTest({L"KxAppearance20.zrx", L"KxUrbanModel20.zrx"}) {}
};

template <class T>
std::vector<std::uint8_t> Filed(const T& obj, ZcDbDatabase* db = nullptr) {
  return kxp::testing::filedBytes(obj, ZcDb::kCopyFiler, db);
}

// Deletes what a capturing draw made: its entities are the caller's.
template <class Capture>
void FreeCaptured(const Capture& capture) {
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  for (int i = 0; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
}

// A street vertex in plan with one offset line per width (the same width
// both sides; no thickness, no line type, scale 1), the corner radius and
// join.
inline KxRsStreetVertex* StreetVertex(double x, double y, std::initializer_list<double> widths, double radius = 0.0,
                                      KxRsStreetVertex::KxJoinType join = KxRsStreetVertex::kJoinSharp) {
  auto* v = new KxRsStreetVertex();
  v->setVertex(ZcGePoint3d(x, y, 0));
  v->setRadius(radius);
  v->setJoinType(join);
  for (double w : widths) {
    v->appendWidth(w, w);
    v->appendThickness(0);
    v->appendLineType(ZcDbObjectId::kNull);
    v->appendScale(1.0);
  }
  return v;
}

// The band list of a typical cross-section: the given bands in order.
inline CArray<KxRsStreetSection::KxBand> Bands(std::initializer_list<KxRsStreetSection::KxBand> bands) {
  CArray<KxRsStreetSection::KxBand> list;
  for (const KxRsStreetSection::KxBand& band : bands) list.Add(band);
  return list;
}

// A vertex of a 3D street: the section of that index, the join and corner
// radius.
inline KxRsStreetVertex* Street3dVertex(double x, double y, int joinType = 0, double radius = 0.0, int section = 0) {
  auto* v = new KxRsStreetVertex();
  v->setVertex(ZcGePoint3d(x, y, 0.0));
  v->setSectionIndex(section);
  v->setJoinType(static_cast<KxRsStreetVertex::KxJoinType>(joinType));
  v->setRadius(radius);
  return v;
}

// The version group after `marker` in a class's DXF record `items`, changed
// and read back into a fresh T: a version above `current` gives 301 (the
// filer keeps no error); another group in its place gives 50 with the text
// of the building area's records.
template <class T>
void CheckDxfVersionGroup(const std::vector<kxp::DxfItem>& items, const wchar_t* marker, int current) {
  std::size_t at = 0;
  while (at < items.size() && items[at].s != marker) ++at;
  ASSERT_LT(at + 1, items.size());
  const struct {
    int code, version;
    Zcad::ErrorStatus expected;
    const wchar_t* message;
  } cases[] = {{70, current + 1, Zcad::eMakeMeProxy, L""},
               {71, current, Zcad::eInvalidDxfCode, L"nError: expected object version group code 70"}};
  for (const auto& c : cases) {
    std::vector<kxp::DxfItem> changed = items;
    changed[at + 1].code = c.code;
    changed[at + 1].i = c.version;
    kxp::ResbufDxfFiler in;
    in.setItems(std::move(changed));
    T fresh;
    EXPECT_EQ(fresh.dxfInFields(&in), c.expected) << c.code;
    EXPECT_EQ(std::wstring(in.errorMessage()), std::wstring(c.message)) << c.code;
  }
}

}  // namespace cvtest
