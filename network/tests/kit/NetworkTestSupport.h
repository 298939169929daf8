// Shared helpers of the network module's tests: drawings to work in, nets
// built vertex by vertex, the module loaded the way the host loads it, test
// vertex kinds, and byte-level filing helpers.
#pragma once

#include <db/testing/RecordTesting.h>
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtHooks.h"

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/MemoryDwgFiler.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace nttest {

// --- drawings and the module (from the test kit) ---

using kxp::testing::CloseDrawings;
using kxp::testing::OpenDrawing;

// Appends an entity to model space of a database; the entity stays open
// for write and its id comes back.
inline ZcDbObjectId Append(ZcDbDatabase* db, ZcDbEntity* entity) {
  return kxp::testing::AppendToModelSpace(db, entity, false);
}

// The modules the tests use, lowest first: loaded through the host's loader
// (their classes registered) for the whole test program, unloaded at its end.
inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx", L"KxUtilityModel20.zrx"};

// --- nets ---

// Plain vertices at the points, every segment a pipe of the given
// diameter, elevations falling from `z0` by `fall` per vertex.
inline void Build(KxDbNet& net, const std::vector<ZcGePoint2d>& points, double z0 = 100.0, double fall = 0.5) {
  for (std::size_t i = 0; i < points.size(); ++i)
    ASSERT_NE(net.addVertexAt(static_cast<int>(i), points[i], KxDbVertex::kVertex, KxDbNet::newVertexId()),
              nullptr);
  for (int i = 0; i < net.numVerts(); ++i) net.setZInVertex(i, z0 - fall * i);
  for (int i = 0; i < net.numSegments(); ++i) net.segmentInfo(i)->setTypePipe(CString(L"ПЭ"));
}

inline std::vector<ZcGePoint2d> Line(int n, double step = 10.0) {
  std::vector<ZcGePoint2d> points;
  for (int i = 0; i < n; ++i) points.emplace_back(step * i, 0.0);
  return points;
}

// --- a connector kind for the tests: the base vertex answering type 1 ---

class TestConnector : public KxDbVertex {
public:
  explicit TestConnector(KxDbNet* net) : KxDbVertex(net) {}
  TypeVertex typeVertex() const override { return kConnector; }
  int isKindOf(TypeVertex type) const override { return type == kConnector || type == kVertex ? 1 : 0; }
  int numJoinNet() const override { return static_cast<int>(joined.size()); }
  std::vector<std::pair<CString, int>> joined;

  static KxDbVertex* make(KxDbNet* net) { return new TestConnector(net); }
  static void join(KxDbVertex* connector, const CString& net, int vertexId) {
    static_cast<TestConnector*>(connector)->joined.emplace_back(net, vertexId);
  }
};

// Keeps the module's makers of some kinds and its well and connector hooks,
// and puts them back when it goes: tests install kinds of their own.
struct KindsKept {
  std::vector<std::pair<int, KxNtVertexMakeFunc>> makers;
  KxNtWellHooks wells = kxnt::wellHooks();
  KxNtConnectorJoinFunc join = kxnt::connectorJoinHook();
  explicit KindsKept(std::initializer_list<int> types) {
    for (int t : types) makers.emplace_back(t, kxnt::vertexMaker(t));
  }
  ~KindsKept() {
    for (const auto& [t, make] : makers) kxnt::setVertexMaker(t, make);
    kxnt::setWellHooks(wells);
    kxnt::setConnectorJoinHook(join);
  }
};

// Installs the test connector kind for the life of the object.
struct ConnectorKind {
  KindsKept kept{KxDbVertex::kConnector};
  ConnectorKind() {
    kxnt::setVertexMaker(KxDbVertex::kConnector, &TestConnector::make);
    kxnt::setConnectorJoinHook(&TestConnector::join);
  }
};

// --- filing ---

template <class T>
std::vector<std::uint8_t> Filed(const T& obj, ZcDb::FilerType type = ZcDb::kCopyFiler, ZcDbDatabase* db = nullptr) {
  return kxp::testing::filedBytes(obj, type, db);
}

// The mutation lane of the record tests: every truncation, then `rounds`
// variants with 1 to 4 bytes changed; (accepted, refused) counts.
inline constexpr kxp::testing::MutationLane Mutate{20260557u};

// Changes the kind of the net's vertex at the index; the new vertex of kind
// `Kind` (a test failure and null when the change made none of it).
template <class Kind>
Kind* ChangeKind(KxDbNet& net, int index, KxDbVertex::TypeVertex type) {
  auto* made = dynamic_cast<Kind*>(net.changeTypeVertex(index, type));
  EXPECT_NE(made, nullptr) << type;
  return made;
}

// A fixture whose tests each get a new current drawing that the loaded
// modules prepared, closed after the test.
using DrawingTest = kxp::testing::DrawingTest;

}  // namespace nttest
