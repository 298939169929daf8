// What opening a drawing does to the corridor objects: assemblies are filed
// in the object tree, corridor data of old drawings is replaced by fresh
// copies, every alignment gets corridor data, and new corridor data takes
// its intervals from the design sections at the alignment's sample lines
// and the surface descriptions from the alignment's legacy tree.
#include "KxCrObjectsApp.h"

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
#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <db/Resbuf.h>
#include <ed/SelectionSet.h>
#include <toolkit/KxUtDatabase.h>

namespace {

constexpr const wchar_t* kDlSource = L"KxCrObjectsApp";

// The entities of the DXF name in the whole working drawing (the host's
// selection of all objects with a type filter); the pick-first set is
// cleared after.
ZcArray<ZcDbObjectId> DlSelect(const wchar_t* dxfName) {
  ZcArray<ZcDbObjectId> ids;
  kxst::selectByDxfName(dxfName, ids);
  zcedSSSetFirst(nullptr, nullptr);
  return ids;
}

void DlTakeAlignmentFields(KxDbCorridorData* data, const KxDbAlignment* alignment) {
  data->setProjectGUID(alignment->projectGUID());
  data->setHasProject(alignment->hasProject());
  data->setNumber(alignment->number());
  data->setLayer(alignment->layerId(), true);
}

// Opens an object that must open while intervals are built. A failure stops
// the host, except where the drawing itself is the cause (see
// kxcr::isDrawingDamage: an erased sample line still listed by its
// alignment, say): such an object is passed over, since stopping the host
// on a damaged drawing while it opens would lose the work in every other
// open drawing.
template <class T>
bool DlOpenOrFail(T*& object, const ZcDbObjectId& id, ZcDb::OpenMode mode, int line) {
  const Zcad::ErrorStatus es = zcdbOpenObject(object, id, mode);
  if (es == Zcad::eOk) return true;
  if (!kxcr::isDrawingDamage(es)) kxst::failStatus(kDlSource, line, es);
  return false;
}

}  // namespace

int KxCrObjectsApp::readDrawingVersion() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  return doc != nullptr && doc->database() != nullptr ? kxstDrawingVersion(doc) : -1;
}

AppRetCode KxCrObjectsApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  if (doc == nullptr || !kxstIsDrawingValid(doc)) return kRetOK;
  ZcDbDatabase* db = doc->database();
  m_styleManager.createDatabase(db);
  m_objectManager.createDatabase(db);
  db->addReactor(m_dbReactor);

  // The assemblies, filed under their trimmed names.
  for (const ZcDbObjectId& id : DlSelect(L"KXDBASSEMBLY")) {
    KxDbAssembly* assembly = nullptr;
    if (zcdbOpenObject(assembly, id, ZcDb::kForRead) != Zcad::eOk) continue;
    CString name = assembly->name();
    assembly->close();
    name.Trim();
    KxDbTreeNode* node = nullptr;
    const ZcDbObjectId nodeId = m_objectManager.root(KxCr::kObjectAssembly, kxcr::workingDatabase());
    if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) continue;
    node->setAtReference(name, id);
    node->close();
  }

  upgradeCorridorData();

  const ZcArray<ZcDbObjectId> alignments = DlSelect(L"KXDBALIGNMENT");
  kxscSetAlignmentRactorActive(0);
  for (const ZcDbObjectId& id : alignments) {
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    KxDbCorridorData* existing = nullptr;
    if (!alignment->corridorDataId().isNull()) {
      if (zcdbOpenObject(existing, alignment->corridorDataId(), ZcDb::kForRead) == Zcad::eOk) existing->close();
      else alignment->setCorridorDataId(ZcDbObjectId::kNull);
    }
    bool created = false;
    if (alignment->corridorDataId().isNull()) {
      auto* data = new KxDbCorridorData(id, 0);
      DlTakeAlignmentFields(data, alignment);
      data->setCorridorStyleSet(m_styleManager.styleStandard(KxCr::kStyleSet, kxcr::workingDatabase()));
      ZcDbObjectId dataId;
      if (kxdbAppendEntityWithID(data, dataId, 1) == Zcad::eOk) {
        data->close();
        alignment->setCorridorDataId(dataId);
        created = true;
      }
    }
    alignment->close();
    if (created && hasSubassemblies()) buildCorridorIntervalsFromRedSections(id);
  }
  kxscSetAlignmentRactorActive(1);
  return kRetOK;
}

void KxCrObjectsApp::upgradeCorridorData() {
  const int version = readDrawingVersion();
  for (const ZcDbObjectId& id : DlSelect(L"KXDBCORRIDORDATA")) {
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

void KxCrObjectsApp::convertLegacySurfaceDescTree(const ZcDbObjectId& id, KxDbCorridorData* data) {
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

void KxCrObjectsApp::buildCorridorIntervalsFromRedSections(const ZcDbObjectId& alignmentId) {
  KxDbAlignment* alignment = nullptr;
  if (!DlOpenOrFail(alignment, alignmentId, ZcDb::kForRead, __LINE__)) return;
  ZcDbObjectIdArray lines;
  alignment->lineGetObjectIdArray(lines);
  const ZcDbObjectId treeId = alignment->idCorridorSurfaceDescTree();
  const ZcDbObjectId dataId = alignment->corridorDataId();
  alignment->close();
  KxDbCorridorData* data = nullptr;
  if (!DlOpenOrFail(data, dataId, ZcDb::kForWrite, __LINE__)) return;
  ZcDbObjectId previous;
  KxRsCorridorInterval* current = nullptr;
  for (const ZcDbObjectId& lineId : lines) {
    KxDbSampleLine* line = nullptr;
    if (!DlOpenOrFail(line, lineId, ZcDb::kForRead, __LINE__)) continue;
    const ZcDbObjectId sectionId = line->redSectionId();
    const double station = line->station();
    line->close();
    ZcDbObjectId assembly;
    KxDbRedSection* section = nullptr;
    if (!sectionId.isNull() && DlOpenOrFail(section, sectionId, ZcDb::kForRead, __LINE__)) {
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
    if (!DlOpenOrFail(section, sectionId, ZcDb::kForRead, __LINE__)) continue;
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
}
