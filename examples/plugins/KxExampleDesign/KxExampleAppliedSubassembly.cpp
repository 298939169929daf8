// KXDEMOAPPLIEDSUBASSEMBLY: a lane type of this module ("KxExLane": width,
// grade and "side" parameters, an offset target "Width" that moves its
// edge) evaluated at a station through the corridors module's evaluation
// state: the lane from the base point (0, 100) to the target's edge at
// offset 4 (a width of 3.5 asked, 4 found), falling 2 %, 0.3 m thick. The
// result goes into an applied subassembly with the user's changed width;
// its record is kept as binary chunks of an Xrecord "KXEX_APPLIED" in the
// named objects dictionary, which KXDEMOAPPLIEDSUBASSEMBLYCHECK reads back.
#include "KxExampleAppliedSubassembly.h"
#include "KxExampleSupport.h"

#include <KxCrCalculatedState.h>
#include <KxCrParam.h>
#include <KxCrSubassembly.h>
#include <KxRsTarget.h>

#include <db/AdsDefs.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Runs one lane calculation in memory and carries the outcome through a byte record and back. The
// first command feeds a width and a fixed edge target into a calculation state, lets the lane add
// its points, links and shape there, hands them to an applied subassembly and stores its bytes
// under this key. The second command joins the bytes and reads them into a fresh object. Both
// print through Report, so their outputs can be compared line by line.
const wchar_t* const kAppliedKey = L"KXEX_APPLIED";

// Keeps no data of its own: calculate takes its inputs from the state and puts its results back
// there.
class KxExLaneType : public KxCrSubassembly {
public:
  CString className() override { return CString(L"KxExLane"); }

  // Width must stay first, because the command takes it as params[0]. The defaults are repeated as
  // fallbacks in calculate, so a change to one has to be made in both places.
  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    params.removeAll();
    KxCrParam width(KxCr::kParamDouble);
    width.setKey(L"Width");
    width.setValueDouble(3.5);
    params.append(width);
    KxCrParam grade(KxCr::kParamDouble);
    grade.setKey(L"Grade");
    grade.setValueDouble(-0.02);
    params.append(grade);
    KxCrParam side(KxCr::kParamBoolean);
    side.setKey(L"side");
    side.setValueBoolean(1);
    params.append(side);
  }

  // With base (0, 100), grade -0.02 and the edge found at 4, the width becomes 4 and the outer top
  // point is (4, 100 - 0.08) = (4, 99.92). The bottom points lie 0.3 lower, at 99.7 and 99.62,
  // which makes the shape's area 4 * 0.3 = 1.2.
  bool calculate(KxCrCalculatedState& state) override {
    double width = InputDouble(state, L"Width", 3.5);
    const double grade = InputDouble(state, L"Grade", -0.02);
    KxRsParamValue* sideValue = nullptr;
    // Only a side that is present and false turns the lane left; a missing one means right.
    const double side = state.inputParameters().Lookup(L"side", sideValue) && sideValue->valueBoolean() == 0 ? -1 : 1;
    const ZcGePoint2d base = state.subassemblyBasePoint();
    double edge = 0;
    // A found target overrides the asked width. The distance is taken without sign since side
    // supplies the direction: an edge at -4 with side false gives width 4 and x = -4.
    if (state.getTargetOffset(L"Width", state.subassemblyId(), edge)) width = std::fabs(edge - base.x);
    const double x = base.x + side * width;
    const double y = base.y + grade * width;
    ZcArray<CString> crown, etw, none;
    crown.append(L"Crown");
    etw.append(L"ETW");
    KxRsCorridorPoint* p1 = state.addPoint(base.x, base.y, 1, crown);
    KxRsCorridorPoint* p2 = state.addPoint(x, y, 2, etw);
    KxRsCorridorPoint* p3 = state.addPoint(base.x, base.y - 0.3, 3, none);
    KxRsCorridorPoint* p4 = state.addPoint(x, y - 0.3, 4, none);
    ZcArray<CString> top, datum, pave;
    top.append(L"Top");
    top.append(L"Pave");
    datum.append(L"Datum");
    pave.append(L"Pave1");
    state.addLink(p1, p2, 1, top);
    state.addLink(p3, p4, 2, datum);
    ZcArray<KxRsCorridorPoint*> outline;
    // The bottom points go in as p4, p3 so that the outline runs round the section; p3 before p4
    // would make its sides cross.
    for (KxRsCorridorPoint* p : {p1, p2, p4, p3}) outline.append(p);
    state.addShape(outline, pave);
    // Records the width after the target has acted, so it can differ from the Width that was asked
    // for.
    auto* used = new KxRsParamValue;
    used->setKey(L"WidthUsed");
    used->setValueDouble(width);
    state.addOutputParameter(used, 1);
    return true;
  }

private:
  // A key absent from the input map is normal, as the map is filled from changed parameters, and
  // the fallback then stands in.
  static double InputDouble(KxCrCalculatedState& state, const wchar_t* key, double fallback) {
    KxRsParamValue* value = nullptr;
    return state.inputParameters().Lookup(key, value) ? value->valueDouble() : fallback;
  }
};

template <class Element>
std::wstring Codes(const Element& e) {
  std::wstring text;
  for (int i = 0; i < e.codesCount(); ++i) text += (i ? L", " : L"") + std::wstring(e.codeAt(i).GetString());
  return text.empty() ? L"-" : text;
}

// The last two lines appear only when their keys are present. For the command's input they show
// the asked width 3.50 beside the used width 4.00.
void Report(const wchar_t* when, const KxRsAppliedSubassembly& applied) {
  Say(std::wstring(L"Applied subassembly (") + when + L"): " + std::to_wstring(applied.points().length()) +
      L" points, " + std::to_wstring(applied.links().length()) + L" links, " +
      std::to_wstring(applied.shapes().length()) + L" shape.");
  for (const KxRsCorridorPoint* p : applied.points())
    Say(L"  point " + std::to_wstring(p->number()) + L" (" + Fixed(p->offset(), 3) + L", " + Fixed(p->elevation(), 3) +
        L") " + Codes(*p));
  for (const KxRsCorridorLink* l : applied.links())
    Say(L"  link " + std::to_wstring(l->number()) + L" " + std::to_wstring(l->startPoint()->number()) + L"-" +
        std::to_wstring(l->endPoint()->number()) + L" " + Codes(*l));
  for (const KxRsCorridorShape* s : applied.shapes())
    Say(L"  shape " + std::to_wstring(s->number()) + L" of " + std::to_wstring(s->points().length()) +
        L" points, area " + Fixed(s->area(), 4) + L" " + Codes(*s));
  if (const KxRsParamValue* width = applied.changedParamByKey(L"Width"))
    Say(L"  changed Width " + Fixed(width->valueDouble(), 2));
  if (const KxRsParamValue* used = applied.outputParamByKey(L"WidthUsed"))
    Say(L"  output WidthUsed " + Fixed(used->valueDouble(), 2));
}

}  // namespace

void AppliedSubassemblyCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMOAPPLIEDSUBASSEMBLY: no current drawing.");
    return;
  }
  KxExLaneType lane;
  ZcArray<KxCrParam> params;
  lane.GetInputParameters(params, 0);
  KxRsParamValue width = params[0].paramValue();
  KxRsAppliedSubassembly applied;
  applied.addParamChanged(&width, 1);
  KxCrParamValueMap input;
  applied.getParamsChanged(input, 1, 0);

  KxCrCalculatedState state(ZcDbObjectId::kNull, KxCrCalculatedState::kModeStation);
  state.setSubassemblyBasePoint(ZcGePoint2d(0.0, 100.0));
  state.setInputParameters(input);
  KxRsTarget edge(L"Lane edge", L"", KxRsTarget::kTargetOffset, L"Width");
  // The offset is set by hand in place of a search in the drawing, and it has to be there before
  // calculate asks for the target.
  edge.setCalculatedOffsetElevation(4.0);  // the edge found at the station
  ZcArray<KxRsTarget*> targets;
  targets.append(&edge);
  state.setTargets(targets);
  lane.calculate(state);
  // The lane wrote only to the state, so this step has to come after calculate and before both the
  // report and the filing.
  state.setAppliedSubassembly(&applied);
  Report(L"evaluated", applied);

  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, db);
  applied.dwgOutFields(&out);
  const std::vector<std::uint8_t>& bytes = out.buffer();
  resbuf head{};
  resbuf* tail = &head;
  // The length field of a chunk is a short and the record is split into pieces of at most 100
  // bytes: 250 bytes become 100, 100 and 50. The head on the stack is only an anchor for the list,
  // so the chain proper begins at head.rbnext.
  for (std::size_t at = 0; at < bytes.size(); at += 100) {
    const auto n = static_cast<short>(std::min<std::size_t>(100, bytes.size() - at));
    resbuf* chunk = zcutNewRb(ZcDb::kDxfBinaryChunk);
    chunk->resval.rbinary.clen = n;
    chunk->resval.rbinary.buf = new char[n];
    std::memcpy(chunk->resval.rbinary.buf, bytes.data() + at, static_cast<std::size_t>(n));
    tail->rbnext = chunk;
    tail = chunk;
  }
  auto* record = new ZcDbXrecord();
  // The record keeps its own copy of the values, which is why the chain can be released straight
  // after.
  record->setFromRbChain(head.rbnext);
  zcutRelRb(head.rbnext);
  ZcDbDictionary* dict = nullptr;
  if (zcdbOpenObject(dict, db->namedObjectsDictionaryId(), ZcDb::kForWrite) != Zcad::eOk) {
    delete record;
    return;
  }
  ZcDbObjectId id;
  // On success the dictionary's database owns the record and it is only closed; on failure it
  // still belongs to this function and is deleted.
  if (dict->setAt(kAppliedKey, record, id) == Zcad::eOk)
    record->close();
  else
    delete record;
  dict->close();
  Say(L"Kept the applied subassembly's record (" + std::to_wstring(bytes.size()) + L" bytes) under KXEX_APPLIED.");
}

void AppliedSubassemblyCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbDictionary* dict = nullptr;
  if (db == nullptr || zcdbOpenObject(dict, db->namedObjectsDictionaryId(), ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOAPPLIEDSUBASSEMBLYCHECK: no current drawing.");
    return;
  }
  ZcDbXrecord* record = nullptr;
  ZcDbObjectId id;
  const bool found = dict->getAt(kAppliedKey, id) == Zcad::eOk;
  dict->close();
  if (!found || zcdbOpenObject(record, id, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOAPPLIEDSUBASSEMBLYCHECK: no KXEX_APPLIED record.");
    return;
  }
  std::vector<std::uint8_t> bytes;
  resbuf* chain = nullptr;
  record->rbChain(&chain);
  record->close();
  // Chunks are joined in chain order, so the reader does not depend on the piece size used when
  // writing.
  for (resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
    if (rb->restype == ZcDb::kDxfBinaryChunk && rb->resval.rbinary.buf != nullptr)
      bytes.insert(bytes.end(), rb->resval.rbinary.buf, rb->resval.rbinary.buf + rb->resval.rbinary.clen);
  zcutRelRb(chain);
  // The filer kind matches the one used for writing, and dwgInFields must take the fields as
  // dwgOutFields laid them down.
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, db);
  KxRsAppliedSubassembly applied;
  const Zcad::ErrorStatus es = applied.dwgInFields(&in);
  if (es != Zcad::eOk) {
    Say(L"KXDEMOAPPLIEDSUBASSEMBLYCHECK: the kept record does not read (status " + std::to_wstring(static_cast<int>(es)) + L").");
    return;
  }
  Report(L"read back", applied);
}
