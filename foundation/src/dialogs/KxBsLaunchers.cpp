// The pick-dialog launchers of the base services.
#include <foundation/KxBsDlgGetLineType.h>
#include <foundation/KxBsDlgGetLineWeight.h>
#include <foundation/KxBsDlgLayersTable.h>
#include <foundation/KxBsDlgSelectHatch.h>
#include <foundation/KxBsServices.h>

#include "FoundationInternal.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/StandardContents.h>

namespace {
constexpr int kKxBsLaunchersIdOk = 1;
constexpr const wchar_t* kContinuous = L"Continuous";
}  // namespace

// The id is both the initial choice and the result, and is written only on the paths that return
// TRUE. *pLoaded becomes 1 only when a linetype file was loaded during this call.
BOOL kxbsGetLineType(ZcDbObjectId* lineType, int bByBlockByLayer, CWnd* pParent, int* pLoaded) {
  if (lineType == nullptr) return FALSE;
  // Stays in force until the function returns, so it covers the string loads after the dialog as
  // well as the dialog itself.
  kxbs::ResourceSwitch resources;
  KxBsDlgGetLineType dialog(pParent);
  dialog.m_bByBlockByLayer = bByBlockByLayer;
  dialog.m_idLineType = *lineType;
  if (pLoaded != nullptr) *pLoaded = 0;
  if (dialog.DoModal() != kKxBsLaunchersIdOk) return FALSE;

  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return FALSE;
  const CString& name = dialog.m_strLineType;
  // The dialog answers with a name. The two logical linetypes are recognised by their resource
  // strings and Continuous by its fixed name, all without regard to case, and none of them reaches
  // the file load or the table search.
  if (name.CompareNoCase(kxbsLoadString(IDS_KXBS_BYBLOCK)) == 0) {
    *lineType = kxp::ByBlockLinetypeId(db);
    return TRUE;
  }
  if (name.CompareNoCase(kxbsLoadString(IDS_KXBS_BYLAYER)) == 0) {
    *lineType = kxp::ByLayerLinetypeId(db);
    return TRUE;
  }
  if (name.CompareNoCase(kContinuous) == 0) {
    *lineType = kxp::ContinuousLinetypeId(db);
    return TRUE;
  }
  // A file name means the chosen linetype has to be read into the drawing before its id can be
  // looked up.
  if (!dialog.m_strFile.IsEmpty()) {
    ZcApDocument* doc = zcDocManager->document(db);
    bool lockedHere = false;
    if (doc != nullptr) {
      const ZcAp::DocLockMode mode = doc->lockMode(true);
      // A lock is taken only when the document has none, and lockedHere records that, so a lock
      // held by the caller is not released further down.
      if (mode == ZcAp::kNone || mode == ZcAp::kNotLocked) {
        const CString command = kxbsLoadString(IDS_KXBS_LOAD_LINETYPES);
        lockedHere = zcDocManager->lockDocument(doc, ZcAp::kXWrite, command, command, true) == Zcad::eOk;
      }
    }
    bool loaded = false;
    // Nothing thrown by the load may leave the function here, or the document lock taken above
    // would stay in place.
    try {
      loaded = db->loadLineTypeFile(name, dialog.m_strFile) == Zcad::eOk;
    } catch (...) {
      loaded = false;  // a failed load, as the host reports it
    }
    if (pLoaded != nullptr) *pLoaded = loaded ? 1 : 0;
    if (lockedHere) zcDocManager->unlockDocument(doc);
  }
  // The search runs even after a failed load: if the drawing already has a linetype of this name,
  // the result is TRUE with *pLoaded at 0.
  ZcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk) return FALSE;
  ZcDbObjectId id;
  const bool found = table->getAt(name, id) == Zcad::eOk;
  // Closed before the result is tested, so both outcomes leave the table closed.
  table->close();
  if (!found) return FALSE;
  *lineType = id;
  return TRUE;
}

// The weight passed in is the dialog's starting value and is replaced only when the dialog is
// accepted.
BOOL kxbsGetLineWeight(int* lineWeight, int bByLayerByBlock, CWnd* pParent) {
  if (lineWeight == nullptr) return FALSE;
  kxbs::ResourceSwitch resources;
  KxBsDlgGetLineWeight dialog(pParent);
  dialog.m_nLineWeight = *lineWeight;
  dialog.m_bByLayerByBlock = bByLayerByBlock;
  if (dialog.DoModal() != kKxBsLaunchersIdOk) return FALSE;
  *lineWeight = dialog.m_nLineWeight;
  return TRUE;
}

namespace {

// Exactly one of layer and layers is given, and which one decides between single and multiple
// choice. The final branch uses layers unchecked, so a new caller must keep to this.
BOOL RunLayerDialog(ZcDbObjectId* layer, ZcDbObjectIdArray* layers, int bByBlock, int bChooseSource, int bCreate,
                    ZcDbObjectIdArray* pCreated, ZcApDocument* pDoc, CWnd* pParent) {
  kxbs::ResourceSwitch resources;
  KxBsDlgLayersTable dialog(pParent);
  dialog.m_bSingle = layer != nullptr ? 1 : 0;
  if (layer != nullptr) dialog.m_idLayer = *layer;
  if (layers != nullptr) dialog.m_arrLayers = *layers;
  dialog.m_bByBlock = bByBlock;
  dialog.m_bChooseSource = bChooseSource;
  dialog.m_bCreate = bCreate;
  dialog.m_pArrCreated = pCreated;
  dialog.m_pDoc = pDoc;
  // On cancel the caller's selection stays untouched; pCreated was handed to the dialog directly
  // and is not reset here.
  if (dialog.DoModal() != kKxBsLaunchersIdOk) return FALSE;
  if (layer != nullptr) {
    *layer = dialog.m_idLayer;
    // Choosing ByBlock is a success by itself, even with a null id. Otherwise a null id gives
    // FALSE, although *layer has already been overwritten.
    return (dialog.m_bByBlockChosen || !dialog.m_idLayer.isNull()) ? TRUE : FALSE;
  }
  *layers = dialog.m_arrLayers;
  return (dialog.m_bByBlockChosen || layers->length() > 0) ? TRUE : FALSE;
}

}  // namespace

BOOL kxbsGetLayer(ZcDbObjectId* layer, int bByBlock, int bChooseSource, int bCreate, ZcDbObjectIdArray* pCreated,
                  ZcApDocument* pDoc, CWnd* pParent) {
  if (layer == nullptr) return FALSE;
  return RunLayerDialog(layer, nullptr, bByBlock, bChooseSource, bCreate, pCreated, pDoc, pParent);
}

BOOL kxbsGetLayerMulti(ZcDbObjectIdArray& layers, int bByBlock, int bChooseSource, int bCreate,
                       ZcDbObjectIdArray* pCreated, ZcApDocument* pDoc, CWnd* pParent) {
  return RunLayerDialog(nullptr, &layers, bByBlock, bChooseSource, bCreate, pCreated, pDoc, pParent);
}

// The name goes in as the preselection and comes back as the choice; folder is optional and only
// read.
BOOL kxbsGetHatchPattern(int* type, CString* name, CString* folder, CWnd* pParent) {
  if (type == nullptr || name == nullptr) return FALSE;
  kxbs::ResourceSwitch resources;
  KxBsDlgSelectHatch dialog(pParent);
  dialog.m_strPatternName = *name;
  if (folder != nullptr) dialog.m_strFolder = *folder;
  if (dialog.DoModal() != kKxBsLaunchersIdOk) return FALSE;
  *type = 1;  // a predefined pattern
  *name = dialog.m_strPatternName;
  return TRUE;
}
