// Characteristic lines of a corridor surface description over 100, 1,000
// and 10,000 design sections (one every 2 m along a tangent, an assembly of
// two links and a loose coded point each): the walk joins each section to
// the one before it, so the time grows linearly with the sections.
#include "BenchDrawing.h"

#include <KxCrExports.h>
#include <KxCrSubassembly.h>
#include <KxDbAlignment.h>
#include <KxDbAssembly.h>
#include <KxDbCorridorData.h>
#include <KxDbRedSection.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <KxDbSubassembly.h>
#include <KxRsAssemblyOffset.h>

#include <appearance/KxRsPlanEntityTangent.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Gives every section the same small shape: two joined links coded Top, and one point coded Edge
// that belongs to no link. The first three points carry no code, so the two codes selected later
// reach the section by different ways, one through links and one through a point.
class LinesBenchStep : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    ZcArray<CString> top, edge;
    top.append(L"Top");
    edge.append(L"Edge");
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, ZcArray<CString>());
    KxRsCorridorPoint* p1 = state.addPoint(b.x + 2, b.y - 0.5, 1, ZcArray<CString>());
    KxRsCorridorPoint* p2 = state.addPoint(b.x + 4, b.y - 0.5, 2, ZcArray<CString>());
    state.addPoint(b.x + 1, b.y + 2, 3, edge);
    state.addLink(p0, p1, 0, top);
    state.addLink(p1, p2, 1, top);
    return true;
  }
  // Has to match the name given to setSubassemblyBaseClassName, by which the drawing's subassembly
  // refers to this class.
  CString className() override { return CString(L"LinesBenchStep"); }
};

// Builds n complete sections by hand, each with its own sample line, then times only the creation
// of the lines from the stored corridor data.
void CharacteristicLinesBench(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!zcrxLoadModule(L"KxRoadwayModel20.zrx", false, false)) {
    state.SkipWithError("the corridors module does not load");
    return;
  }
  kxcrRegisterSubassemblyBaseClass(new LinesBenchStep);
  auto db = std::make_unique<ZcDbDatabase>(true);
  zcdbHostApplicationServices()->setWorkingDatabase(db.get());
  // The last section stands at 2n + 3, so the alignment always reaches 7 beyond it: for n = 100
  // the last station is 203 and the length 210.
  const double length = 2.0 * n + 10.0;
  auto* alignment = new KxDbAlignment;
  alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(length, 0)));
  alignment->updateInfoPI(0);
  const ZcDbObjectId alignmentId = kxbench::AppendToModelSpace(db.get(), alignment);
  auto* container = new KxDbSections;
  container->setAlignmentId(alignmentId);
  const ZcDbObjectId containerId = kxbench::AppendToModelSpace(db.get(), container);
  KxDbAlignment* open = nullptr;
  zcdbOpenObject(open, alignmentId, ZcDb::kForWrite);
  // Container and alignment refer to each other by id, so the second reference can be set only
  // once both are in the database.
  open->setSectionsId(containerId);
  open->close();

  auto* assembly = new KxDbAssembly;
  assembly->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-3, 0), CString(L"Ось")));
  const ZcDbObjectId assemblyId = kxbench::AppendToModelSpace(db.get(), assembly);
  auto* sub = new KxDbSubassembly;
  sub->setSubassemblyBaseClassName(L"LinesBenchStep");
  sub->setIdAssembly(assemblyId);
  KxDbSubassembly::BasePointLink link;
  // The base point link, the group and the lookup of the offset below must all use the same offset
  // number, here 1.
  link.assemblyOffsetNumber = 1;
  sub->setBasePointLink(link);
  const ZcDbObjectId subId = kxbench::AppendToModelSpace(db.get(), sub);
  // This open lasts through the whole section loop, because each section's applied assembly works
  // on this pointer.
  zcdbOpenObject(assembly, assemblyId, ZcDb::kForWrite);
  auto* group = new KxRsAssemblyGroup;
  group->setAssembyOffsetNumber(1);
  group->addSubassemblyId(subId);
  assembly->offsetAtNumber(1)->addGroup(group);
  assembly->recalcAllSubassemblies(false);

  for (int i = 0; i < n; ++i) {
    const double station = 5.0 + 2.0 * i;
    auto* line = new KxDbSampleLine;
    line->setStation(station);
    line->setGeometryWidth(1.5707963267948966, 20.0, 20.0);
    line->setSectionsId(containerId);
    const ZcDbObjectId lineId = kxbench::AppendToModelSpace(db.get(), line);
    KxDbSampleLine* l = nullptr;
    zcdbOpenObject(l, lineId, ZcDb::kForWrite);
    l->updateReferences();
    l->close();
    // The section's origin is set the way its record carries it.
    auto* section = new KxDbRedSection;
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    // The qualified call writes only the base class's part of the record. The section's own fields
    // follow by hand, and their order and types must agree with what dwgInFields reads.
    section->KxDbStyleEntity::dwgOutFields(&out);
    out.writeUInt32(4);
    for (int k = 0; k < 4; ++k) out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writeUInt32(0);
    KxRsAppliedAssembly().dwgOutFields(&out);
    out.writePoint2d(ZcGePoint2d(0, 0));
    out.writePoint2d(ZcGePoint2d(0, 0));
    // The alignment runs along the x axis from 0, so the station is also the x coordinate: section
    // 3 has its origin at (11, 0, 5).
    out.writePoint3d(ZcGePoint3d(station, 0, 5));
    out.writeVector3d(ZcGeVector3d(-1, 0, 0));
    const auto bytes = out.buffer();
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    section->dwgInFields(&in);
    // Set after the read, so that the null ids written into the record cannot replace these.
    section->setSampleLineId(lineId);
    section->setAssemblyId(assemblyId, 1);
    KxRsAppliedAssembly& applied = section->appliedAssembly();
    applied.setDbAssembly(assembly);
    applied.openSubassemblies();
    ZcArray<KxRsTarget*> targets;
    section->getTargets(targets);
    applied.create(targets);
    applied.closeSubassemblies();
    // The pointer is borrowed from the open above and is cleared before the section goes into the
    // database, where it outlives that open.
    applied.setDbAssembly(nullptr);
    const ZcDbObjectId sectionId = kxbench::AppendToModelSpace(db.get(), section);
    zcdbOpenObject(l, lineId, ZcDb::kForWrite);
    // The line can refer to its section only now that the section has an id, hence the second open
    // of the line.
    l->setRedSectionId(sectionId);
    l->close();
  }
  assembly->close();

  auto* data = new KxDbCorridorData(alignmentId, 0);
  data->appendInterval();
  KxRsCorridorSurfaceDescription* desc = data->surfaceDescriptionAt(data->createSurfaceDescription());
  desc->addInterval(1, 0);
  KxCrSelectedCode edge, top;
  edge.code = L"Edge";
  top.code = L"Top";
  // Top is carried by links and needs the link type set, while Edge is carried by a point and
  // keeps the default type.
  top.codeType = KxCrSelectedCode::kLinkCode;
  desc->appendCode(edge);
  desc->appendCode(top);
  const ZcDbObjectId dataId = kxbench::AppendToModelSpace(db.get(), data);
  KxDbCorridorData* read = nullptr;
  zcdbOpenObject(read, dataId, ZcDb::kForRead);
  for (auto _ : state) {
    ZcArray<ZcArray<ZcGePoint3d>*> lines;
    read->surfaceDescriptionAt(0)->createCharacteristicLines(lines);
    benchmark::DoNotOptimize(lines.length());
    // The caller owns the inner arrays. Freeing them is part of the timed work, and without it
    // every iteration would leak a full set of lines.
    for (auto* l : lines) delete l;
  }
  read->close();
  state.SetComplexityN(n);
  kxcrUnregisterSubassemblyBaseClasses();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

}  // namespace

// With no order given, the library picks the best fitting growth curve itself.
BENCHMARK(CharacteristicLinesBench)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
