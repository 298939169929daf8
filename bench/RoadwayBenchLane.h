// The subassembly the roadway benchmarks chain: a lane whose point 0 is at
// its base point and point 1 3.5 m on at -2 %, joined by a link.
#pragma once

#include "BenchDrawing.h"

#include <KxCrCalculatedState.h>
#include <KxCrSubassembly.h>
#include <KxDbSubassembly.h>

#include <vector>

namespace kxbench {

class LaneSubassembly : public KxCrSubassembly {
public:
  explicit LaneSubassembly(const wchar_t* name) : m_name(name) {}
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, ZcArray<CString>());
    KxRsCorridorPoint* p1 = state.addPoint(b.x + 3.5, b.y - 0.07, 1, ZcArray<CString>());
    state.addLink(p0, p1, 0, ZcArray<CString>());
    return true;
  }
  CString className() override { return m_name; }

private:
  CString m_name;
};

// `count` subassemblies of the class `name` of the assembly, each hanging
// on point 1 of the one before, in that order.
inline std::vector<ZcDbObjectId> AppendLaneChain(ZcDbDatabase* db, const ZcDbObjectId& assemblyId, int count,
                                                 const wchar_t* name) {
  std::vector<ZcDbObjectId> chain;
  for (int i = 0; i < count; ++i) {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(name);
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    if (!chain.empty()) link.baseSubassemblyId = chain.back();
    link.pointNumber = 1;
    s->setBasePointLink(link);
    chain.push_back(AppendToModelSpace(db, s));
  }
  return chain;
}

}  // namespace kxbench
