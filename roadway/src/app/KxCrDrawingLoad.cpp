// What opening a drawing does to the corridor objects: assemblies are filed
// in the object tree, corridor data of old drawings is replaced by fresh
// copies, every alignment gets corridor data, and new corridor data takes
// its intervals from the design sections at the alignment's sample lines
// and the surface descriptions from the alignment's legacy tree.
#include "KxCrDrawingLoad.h"

#include "KxCrHooks.h"
#include "KxCrObjects.h"
#include "KxDbCorridorData.h"
#include "KxDbCorridorSurfaceDesc.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <KxScExports.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Resbuf.h>
#include <toolkit/KxUtDatabase.h>

#include <vector>

namespace {

// The model-space entities of a class, in drawing order.
template <class T>
std::vector<ZcDbObjectId> DlEntitiesOf(ZcDbDatabase* db) {
  std::vector<ZcDbObjectId> ids;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return ids;
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead);
  table->close();
  if (es != Zcad::eOk) return ids;
  ZcDbBlockTableRecordIterator* it = nullptr;
  if (space->newIterator(it) == Zcad::eOk) {
    for (; !it->done(); it->step()) {
      ZcDbEntity* entity = nullptr;
      if (it->getEntity(entity, ZcDb::kForRead) != Zcad::eOk) continue;
      if (T::cast(entity) != nullptr) ids.push_back(entity->objectId());
      entity->close();
    }
    delete it;
  }
  space->close();
  return ids;
}

void DlTakeAlignmentFields(KxDbCorridorData* data, const KxDbAlignment* alignment) {
  data->setProjectGUID(alignment->projectGUID());
  data->setHasProject(alignment->hasProject());
  data->setNumber(alignment->number());
  data->setLayer(alignment->layerId(), true);
}

}  // namespace

namespace kxcr {

int readDrawingVersion() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  return doc != nullptr && doc->database() != nullptr ? kxstDrawingVersion(doc) : -1;
}

void fileAssemblies(ZcDbDatabase* db, const ZcDbObjectId& assemblyNode) {
  for (const ZcDbObjectId& id : DlEntitiesOf<KxDbAssembly>(db)) {
    KxDbAssembly* assembly = nullptr;
    if (zcdbOpenObject(assembly, id, ZcDb::kForRead) != Zcad::eOk) continue;
    CString name = assembly->name();
    assembly->close();
    name.Trim();
    KxDbTreeNode* node = nullptr;
    if (assemblyNode.isNull() || zcdbOpenObject(node, assemblyNode, ZcDb::kForWrite) != Zcad::eOk) continue;
    node->setAtReference(name, id);
    node->close();
  }
}

void upgradeCorridorData(ZcDbDatabase* db, int version) {
  for (const ZcDbObjectId& id : DlEntitiesOf<KxDbCorridorData>(db)) {
    KxDbCorridorData* data = nullptr;
    if (zcdbOpenObject(data, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    if (version <= 30) {
      KxDbAlignment* alignment = nullptr;
      if (zcdbOpenObject(alignment, data->alignmentId(), ZcDb::kForWrite) == Zcad::eOk) {
        auto* copy = new KxDbCorridorData(*data);
        DlTakeAlignmentFields(copy, alignment);
        ZcDbObjectId copyId;
        if (kxdbAppendEntityWithID(copy, copyId, 1) == Zcad::eOk) {
          copy->close();
          alignment->setCorridorDataId(copyId);
          data->erase();
        }
        alignment->close();
      }
    } else {
      data->resetCheckDrawingVersion();
      KxDbAlignment* alignment = nullptr;
      if (zcdbOpenObject(alignment, data->alignmentId(), ZcDb::kForRead) == Zcad::eOk) {
        DlTakeAlignmentFields(data, alignment);
        alignment->close();
      }
    }
    data->close();
  }
}

void convertLegacySurfaceDescTree(const ZcDbObjectId& id, KxDbCorridorData* data) {
  if (id.isNull()) return;
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, id, ZcDb::kForWrite) == Zcad::eOk) {
    for (int i = node->count() - 1; i >= 0; --i) {
      convertLegacySurfaceDescTree(node->at(i), data);
      node->removeAt(i);
    }
    node->close();
    return;
  }
  KxDbCorridorSurfaceDesc* legacy = nullptr;
  if (zcdbOpenObject(legacy, id, ZcDb::kForWrite) != Zcad::eOk) return;
  legacy->convertToCoridorSurfaceDescription(data);
  legacy->convertToCoridorSlopeDescription(data);
  legacy->erase();
  legacy->close();
}

int buildCorridorIntervalsFromRedSections(const ZcDbObjectId& alignmentId) {
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcDbObjectIdArray lines;
  alignment->lineGetObjectIdArray(lines);
  const ZcDbObjectId treeId = alignment->idCorridorSurfaceDescTree();
  const ZcDbObjectId dataId = alignment->corridorDataId();
  alignment->close();
  KxDbCorridorData* data = nullptr;
  if (zcdbOpenObject(data, dataId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  ZcDbObjectId previous;
  KxRsCorridorInterval* current = nullptr;
  for (const ZcDbObjectId& lineId : lines) {
    // A sample line that does not open is passed over.
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId sectionId = line->redSectionId();
    const double station = line->station();
    line->close();
    ZcDbObjectId assembly;
    KxDbRedSection* section = nullptr;
    if (!sectionId.isNull() && zcdbOpenObject(section, sectionId, ZcDb::kForRead) == Zcad::eOk) {
      assembly = section->assemblyId();
      section->close();
    }
    if (current != nullptr) current->setStationEnd(station);
    if (assembly.isNull() || assembly == previous) continue;
    // A change of assembly ends the interval at hand here; the next interval
    // starts only at the next sample line whose section has an assembly.
    if (!previous.isNull()) {
      previous = ZcDbObjectId::kNull;
      current = nullptr;
      continue;
    }
    // A new interval keeps the end that appending gives it (the plan's end)
    // until a later sample line moves it.
    current = data->appendInterval();
    if (current == nullptr) break;
    current->setStationStart(station);
    current->setAssemblyId(assembly);
    previous = assembly;
    if (zcdbOpenObject(section, sectionId, ZcDb::kForRead) != Zcad::eOk) continue;
    ZcArray<KxRsTarget*> own;
    section->getTargets(own);
    for (KxRsTarget* target : current->targets())
      for (const KxRsTarget* from : own)
        if (from->subassemblyId() == target->subassemblyId() && from->key() == target->key()) {
          ZcDbObject* owner = target->ownerDbObject();
          *target = *from;
          target->setOwnerDbObject(owner);
          break;
        }
    section->close();
  }
  if (!treeId.isNull()) {
    convertLegacySurfaceDescTree(treeId, data);
    kxdbEraseObject(treeId);
  }
  data->close();
  return 1;
}

void prepareAlignments(ZcDbDatabase* db, const ZcDbObjectId& standardStyleSet, int typesRegistered, int create) {
  kxscSetAlignmentRactorActive(0);
  for (const ZcDbObjectId& id : DlEntitiesOf<KxDbAlignment>(db)) {
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    KxDbCorridorData* existing = nullptr;
    if (!alignment->corridorDataId().isNull()) {
      if (zcdbOpenObject(existing, alignment->corridorDataId(), ZcDb::kForRead) == Zcad::eOk) existing->close();
      else alignment->setCorridorDataId(ZcDbObjectId::kNull);
    }
    bool created = false;
    if (create != 0 && alignment->corridorDataId().isNull()) {
      auto* data = new KxDbCorridorData(id, 0);
      DlTakeAlignmentFields(data, alignment);
      data->setCorridorStyleSet(standardStyleSet);
      ZcDbObjectId dataId;
      if (kxdbAppendEntityWithID(data, dataId, 1) == Zcad::eOk) {
        data->close();
        alignment->setCorridorDataId(dataId);
        created = true;
      }
    }
    alignment->close();
    if (created && typesRegistered != 0) buildCorridorIntervalsFromRedSections(id);
  }
  kxscSetAlignmentRactorActive(1);
}

}  // namespace kxcr
