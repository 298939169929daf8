/*
 * Builds a small demo assembly in model space, edits it in two ways and prints its state after
 * each stage, so the effect of an edit can be read by comparing the listings. Objects are held by
 * id and reopened for later steps, because AeAppend closes what it adds. The order of creation
 * matters: a subassembly names its base by object id, so the lane must be in the drawing before
 * the shoulder that hangs on it. The last stage borrows link pointers from open subassemblies and
 * builds their upper line.
 */
#include "KxExampleAssemblyEdit.h"

#include "KxExampleSupport.h"

#include <KxCrLinkEnvelope.h>
#include <KxDbAssembly.h>
#include <KxDbSubassembly.h>
#include <KxRsParamValue.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/HostApplicationServices.h>
#include <ge/Vector3d.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Takes over the entity: on success it is in model space and closed, on failure it is deleted and
// a null id comes back. Either way the caller must go on with the id and not with the pointer.
ZcDbObjectId AeAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  ZcDbObjectId id;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
    delete entity;
    return id;
  }
  ZcDbBlockTableRecord* space = nullptr;
  const bool open = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite) == Zcad::eOk;
  table->close();
  if (!open || space->appendZcDbEntity(id, entity) != Zcad::eOk) {
    // The failure may have come from getAt or from the append; the space was opened, and so has to
    // be closed, only in the second case.
    if (open) space->close();
    delete entity;
    return ZcDbObjectId();
  }
  space->close();
  entity->close();
  return id;
}

std::wstring AePoint(const ZcGePoint2d& p) { return L"(" + Fixed(p.x, 3) + L", " + Fixed(p.y, 3) + L")"; }

// A subassembly of a catalogue type on a point of `base` or on an offset.
ZcDbObjectId AeSubassembly(ZcDbDatabase* db, const ZcDbObjectId& assemblyId, const wchar_t* type, const wchar_t* name,
                           const ZcDbObjectId& base, int point, int offset, int side) {
  auto* sub = new KxDbSubassembly;
  sub->setSubassemblyBaseClassName(type);
  sub->setIdAssembly(assemblyId);
  sub->setName(name);
  KxDbSubassembly::BasePointLink link;
  link.baseSubassemblyId = base;
  link.pointNumber = point;
  link.assemblyOffsetNumber = offset;
  sub->setBasePointLink(link);
  KxRsParamValue sideValue;
  sideValue.setKey(L"side");
  sideValue.setValueBoolean(side);
  sub->setInputParamValue(sideValue);
  // The append comes first because the assembly registers its parts by id. Calculation waits until
  // that is done, and needs a reopen since AeAppend closed the object.
  const ZcDbObjectId id = AeAppend(db, sub);
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, assemblyId, ZcDb::kForWrite) == Zcad::eOk) {
    assembly->addSubassemblyId(id);
    assembly->close();
  }
  KxDbSubassembly* open = nullptr;
  if (zcdbOpenObject(open, id, ZcDb::kForWrite) == Zcad::eOk) {
    open->calculate();
    open->close();
  }
  return id;
}

// 1 when the subassembly hangs where the link says (a move was made), else 0.
int AeLinkedAs(const ZcDbObjectId& id, const KxDbSubassembly::BasePointLink& link) {
  KxDbSubassembly* sub = nullptr;
  if (zcdbOpenObject(sub, id, ZcDb::kForRead) != Zcad::eOk) return 0;
  const KxDbSubassembly::BasePointLink now = sub->basePointLink();
  sub->close();
  // Comparing the stored link with the requested one shows whether a move took effect, without
  // relying on what the move call returns.
  return now.baseSubassemblyId == link.baseSubassemblyId && now.pointNumber == link.pointNumber &&
                 now.assemblyOffsetNumber == link.assemblyOffsetNumber
             ? 1
             : 0;
}

void AeSayAssembly(const ZcDbObjectId& assemblyId) {
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, assemblyId, ZcDb::kForRead) != Zcad::eOk) return;
  for (int o = 0; o < assembly->offsetsCount(); ++o) {
    const KxRsAssemblyOffset* offset = assembly->offsetAt(o);
    // The position is looked up by the offset's own number, not by the loop index o.
    Say(L"  offset " + std::to_wstring(offset->assemblyOffsetNumber()) + L" " + offset->name().GetString() + L" at " +
        AePoint(assembly->assemblyOffsetPosition(static_cast<int>(offset->assemblyOffsetNumber()))));
    for (int g = 0; g < offset->numGroups(); ++g) {
      const KxRsAssemblyGroup* group = offset->groupAt(g);
      std::wstring line = L"    " + std::wstring(group->name().GetString()) + L":";
      for (int i = 0; i < group->numSubassemblies(); ++i) {
        KxDbSubassembly* sub = nullptr;
        if (zcdbOpenObject(sub, group->subassemblyIdAt(i), ZcDb::kForRead) != Zcad::eOk) continue;
        line += L" " + std::wstring(sub->name().GetString()) + L" " + AePoint(sub->position());
        sub->close();
      }
      Say(line);
    }
  }
  assembly->close();
}

}  // namespace

void AssemblyEditCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  auto* assembly = new KxDbAssembly;
  assembly->setPosition(ZcGePoint2d(0.0, 200.0));
  const ZcDbObjectId assemblyId = AeAppend(db, assembly);
  if (assemblyId.isNull()) return;
  {
    KxDbAssembly* open = nullptr;
    if (zcdbOpenObject(open, assemblyId, ZcDb::kForWrite) != Zcad::eOk) return;
    open->setName(L"Правка конструкции");
    open->appendAssemblyOffset(ZcGePoint2d(-6.0, 0.2));
    open->close();
  }
  // A null base with point 0 hangs the lane on assembly offset 0; the shoulder then names the lane
  // and its point 2. The left lane asks for offset number 1 and takes the other side value.
  const ZcDbObjectId lane = AeSubassembly(db, assemblyId, L"Lane", L"Полоса", {}, 0, 0, 1);
  const ZcDbObjectId shoulder = AeSubassembly(db, assemblyId, L"ShoulderCurb", L"Обочина", lane, 2, 0, 1);
  const ZcDbObjectId left = AeSubassembly(db, assemblyId, L"Lane", L"Левая полоса", {}, 0, 1, 0);
  Say(L"Assembly editing:");
  AeSayAssembly(assemblyId);

  // The lane's position grip dragged 0.5 to the right; closing the lane
  // lets the reactor recalculate the assembly, and the shoulder follows.
  KxDbSubassembly* sub = nullptr;
  if (zcdbOpenObject(sub, lane, ZcDb::kForWrite) == Zcad::eOk) {
    ZcDbGripDataPtrArray grips;
    sub->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
    Say(L"  lane grips: " + std::to_wstring(grips.length()));
    if (!grips.isEmpty()) {
      ZcDbVoidPtrArray records;
      // The move is told which grip to shift by that grip's app data, so the grip records must
      // stay alive until moveGripPointsAt has run. They belong to the caller and are freed right
      // after.
      records.append(grips[0]->appData());
      sub->moveGripPointsAt(records, ZcGeVector3d(0.5, 0.0, 0.0), 0);
    }
    for (ZcDbGripData* grip : grips) delete grip;
    sub->gripStatus(ZcDb::kGripsToBeDeleted);
    sub->close();
  }
  if (zcdbOpenObject(sub, lane, ZcDb::kForRead) == Zcad::eOk) {
    Say(L"  after the grip edit (edit flag " + std::to_wstring(sub->isGripPointModified()) + L"):");
    sub->close();
  }
  AeSayAssembly(assemblyId);

  // The left lane moved onto the shoulder's outer edge; a missing base is refused.
  KxDbAssembly* open = nullptr;
  if (zcdbOpenObject(open, assemblyId, ZcDb::kForWrite) == Zcad::eOk) {
    KxDbSubassembly::BasePointLink missing;
    // The base stays null here, so the link rests on offset number 9 alone. A refused move leaves
    // the old offset number 1 in place, the comparison fails and 0 is printed.
    missing.assemblyOffsetNumber = 9;
    open->cahngeSubassemblyBasePointLink(left, missing);
    Say(L"  move to offset 9: " + std::to_wstring(AeLinkedAs(left, missing)));
    KxDbSubassembly::BasePointLink onShoulder;
    onShoulder.baseSubassemblyId = shoulder;
    onShoulder.pointNumber = 3;
    open->cahngeSubassemblyBasePointLink(left, onShoulder);
    Say(L"  move onto the shoulder: " + std::to_wstring(AeLinkedAs(left, onShoulder)));
    open->close();
  }
  AeSayAssembly(assemblyId);

  // The upper line of the "Top" links of all three.
  ZcArray<KxRsCorridorLink*> source;
  ZcArray<KxDbSubassembly*> opened;
  for (const ZcDbObjectId& id : {lane, shoulder, left}) {
    if (zcdbOpenObject(sub, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // The links stay inside their subassemblies and source holds bare pointers to them, so the
    // subassemblies must remain open until the envelope is built.
    opened.append(sub);
    for (KxRsCorridorLink* link : sub->appliedSubassembly()->links())
      if (link->hasCode(L"Top")) source.append(link);
  }
  ZcArray<KxRsCorridorLink*> envelope;
  ZcArray<KxRsCorridorPoint*> points;
  KxCrLinkEnvelope::build(source, envelope, points, 1);
  for (KxDbSubassembly* s : opened) s->close();
  Say(L"  upper line of " + std::to_wstring(source.length()) + L" Top links:");
  for (const KxRsCorridorLink* link : envelope)
    Say(L"    " + AePoint(link->startPoint()->asPoint2d()) + L" - " + AePoint(link->endPoint()->asPoint2d()));
  // The caller frees the links and points that build put in the two arrays. The printing above
  // reads points through the links, so nothing may be deleted before it ends.
  for (KxRsCorridorLink* link : envelope) delete link;
  for (KxRsCorridorPoint* point : points) delete point;
}
