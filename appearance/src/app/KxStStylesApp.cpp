// The library entry and the application object of KxAppearance20.
#include <appearance/KxStStylesApp.h>
#include <appearance/KxStPlacement.h>

#include <appearance/KxDbBaseView.h>
#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbDataStorage.h>
#include <appearance/KxDbEntityDecorator.h>
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbLabelSet.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbLabeling.h>
#include <appearance/KxDbMarkerStyle.h>
#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxDbSettings.h>
#include <appearance/KxDbSettingsBase.h>
#include <appearance/KxDbStationDataSet.h>
#include <appearance/KxDbStorage.h>
#include <appearance/KxDbStorageMap.h>
#include <appearance/KxDbStyleCopyHelper.h>
#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbStyleObject.h>
#include <appearance/KxDbTableData.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStDatabaseReactor.h>
#include <appearance/KxStDocumentManager.h>
#include <appearance/KxStDrawing.h>

#include <ap/DocManager.h>
#include <dbent/Curve.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <foundation/KxBsModuleEntry.h>
#include <ge/GeTol.h>
#include <rx/Abort.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>

#include "KxStInternal.h"

#include <set>
#include <string>

namespace {

// Runs the life cycle of the appearance module inside the CAD host. Registration makes the custom
// database classes known, and initialisation then creates the settings manager and the database
// reactor that all drawings share. Each drawing load prepares the product dictionary with its root
// nodes and attaches the reactor; a save stamps the layout version and stores the drawing
// settings. Unloading works backwards: the provider is withdrawn and the reactor detached before
// the objects behind them are deleted, and the classes are removed from the host's registry.
constexpr const wchar_t* kServiceName = L"KxAppearanceService";
constexpr const wchar_t* kProductDictionary = L"ARDENTA";
constexpr const wchar_t* kVersionKey = L"DRAWING_VERSION";
// Written into the version record both when a drawing is first prepared and at each save. On load
// only the presence of the record is tested, not this number.
constexpr int kDrawingVersion = 41;

// One row serves both tables: registration calls rxInit, while removal uses desc and falls back on
// name.
struct ClassEntry {
  void (*rxInit)();
  ZcRxClass* (*desc)();
  const wchar_t* name;
};

// Builds a row from the class identifier and turns the same identifier into a wide string, so the
// name used for the dictionary lookup cannot drift from the class.
#define KXST_CLASS(C) {&C::rxInit, &C::desc, L## #C}

// Holds the same classes as kDeletion. A class added here needs a row there too, or its
// description stays registered after the module is gone.
const ClassEntry kRegistration[] = {
    KXST_CLASS(KxDbStyleCopyHelper),     KXST_CLASS(KxDbStyleObject),          KXST_CLASS(KxDbStyleEntity),
    KXST_CLASS(KxDbStyleCurve),          KXST_CLASS(KxDbBaseView),             KXST_CLASS(KxDbLabeling),
    KXST_CLASS(KxDbLabel),               KXST_CLASS(KxDbSettings),             KXST_CLASS(KxDbSettingsBase),
    KXST_CLASS(KxDbStorageMap),          KXST_CLASS(KxDbTreeNode),             KXST_CLASS(KxDbObjectStyle),
    KXST_CLASS(KxDbLabelSet),            KXST_CLASS(KxDbLabelStyle),           KXST_CLASS(KxDbTableStyle),
    KXST_CLASS(KxDbStationDataSet),      KXST_CLASS(KxDbExpressionStorage),    KXST_CLASS(KxDbMarkerStyle),
    KXST_CLASS(KxDbTableData),           KXST_CLASS(KxDbStorage),              KXST_CLASS(KxDbSemanticPropertyGroup),
    KXST_CLASS(KxDbSemanticStorage),     KXST_CLASS(KxDbDataPropertySet),      KXST_CLASS(KxDbDataStorage),
    KXST_CLASS(KxDbQuantityDataRegistry), KXST_CLASS(KxDbQuantityStorage),     KXST_CLASS(KxDbQuantityDataGroup),
    KXST_CLASS(KxDbCurveDecorator),      KXST_CLASS(KxDbEntityDecorator),
};

// Runs the registration list backwards, with one exception: KxDbStorage goes ahead of the
// semantic, data and quantity classes instead of after them.
const ClassEntry kDeletion[] = {
    KXST_CLASS(KxDbEntityDecorator),   KXST_CLASS(KxDbCurveDecorator),
    KXST_CLASS(KxDbStorage),           KXST_CLASS(KxDbSemanticStorage),      KXST_CLASS(KxDbSemanticPropertyGroup),
    KXST_CLASS(KxDbDataStorage),       KXST_CLASS(KxDbDataPropertySet),      KXST_CLASS(KxDbQuantityDataGroup),
    KXST_CLASS(KxDbQuantityStorage),   KXST_CLASS(KxDbQuantityDataRegistry), KXST_CLASS(KxDbTableData),
    KXST_CLASS(KxDbMarkerStyle),       KXST_CLASS(KxDbExpressionStorage),    KXST_CLASS(KxDbStationDataSet),
    KXST_CLASS(KxDbTableStyle),        KXST_CLASS(KxDbLabelStyle),           KXST_CLASS(KxDbLabelSet),
    KXST_CLASS(KxDbObjectStyle),       KXST_CLASS(KxDbTreeNode),             KXST_CLASS(KxDbStorageMap),
    KXST_CLASS(KxDbSettingsBase),      KXST_CLASS(KxDbSettings),             KXST_CLASS(KxDbLabel),
    KXST_CLASS(KxDbLabeling),          KXST_CLASS(KxDbBaseView),             KXST_CLASS(KxDbStyleCurve),
    KXST_CLASS(KxDbStyleEntity),       KXST_CLASS(KxDbStyleObject),          KXST_CLASS(KxDbStyleCopyHelper),
};

#undef KXST_CLASS

// Null when the host services are not set or no database is current; callers must test for it.
ZcDbDatabase* KxStStylesAppWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The drawing-settings provider the application installs: its own settings
// of the document.
KxStSettingsDrawing* SettingsOfDocument(ZcApDocument* doc) {
  // Installed as a plain function pointer, so it finds the application object through the global
  // accessor. It gives null while there is none.
  KxStStylesApp* app = kxstGetApp();
  return app != nullptr ? app->settingsDrawing(doc) : nullptr;
}

// A root node under `key`: kept when it is a tree node, made (or put in the
// place of an object of another class) otherwise. Returns the open node for
// write, or null.
KxDbTreeNode* EnsureRoot(ZcDbDictionary* product, const wchar_t* key, const wchar_t* caption, bool& existed) {
  // Reset first, so that the flag is true only for a node that was found and opened, never left
  // over from an earlier call.
  existed = false;
  ZcDbObjectId id;
  if (product->getAt(key, id) == Zcad::eOk) {
    KxDbTreeNode* node = nullptr;
    // The typed open doubles as the class check: it fails when the entry is an object of another
    // class, and control then falls through to making a new node.
    if (zcdbOpenObject(node, id, ZcDb::kForWrite) == Zcad::eOk) {
      existed = true;
      return node;
    }
  }
  auto* node = new KxDbTreeNode(CString(caption), 0);
  ZcDbObjectId newId;
  // setAt replaces whatever is filed under the key. On success the database owns the node, which
  // stays open, so the caller must close it; on failure nobody owns it and it has to be deleted.
  if (product->setAt(key, node, newId) != Zcad::eOk) {
    delete node;
    return nullptr;
  }
  return node;
}

}  // namespace

KxStStylesApp::KxStStylesApp() : m_pSettingsManager(nullptr), m_pDatabaseReactor(nullptr) {
  // This is the global tolerance of the geometry library, so the setting affects point comparisons
  // by any code that uses gTol, not just this module.
  ZcGeContext::gTol.setEqualPoint(1e-8);
}

// The settings manager and the reactor belong to the unload handler.
KxStStylesApp::~KxStStylesApp() = default;

// The null tests let a repeated message keep the existing manager and reactor instead of leaking
// them. The reactor is only created here; it is attached drawing by drawing on load.
AppRetCode KxStStylesApp::OnkInitAppMsg() {
  if (m_pSettingsManager == nullptr) m_pSettingsManager = new KxBsDataManager<KxStSettingsDrawing>();
  if (m_pDatabaseReactor == nullptr) m_pDatabaseReactor = new KxStDatabaseReactor();
  // The drawing settings of each document, for every area that reads them.
  KxStSettingsDrawing::setProvider(&SettingsOfDocument);
  // Labels anchored by station and offset on any curve.
  KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementCurveSO,
                                                    &KxStStylesApp::convertCurveStationOffsetLocation);
  return kRetOK;
}

AppRetCode KxStStylesApp::OnkUnloadAppMsg() {
  // Withdrawn before the manager is deleted, so that nobody can ask for settings through the
  // provider while the manager is going away.
  KxStSettingsDrawing::setProvider(nullptr);
  delete m_pSettingsManager;
  m_pSettingsManager = nullptr;
  // A deleted reactor left attached to an open drawing would be called by
  // that drawing after its deletion (a crash): it is detached first.
  if (m_pDatabaseReactor != nullptr && zcDocManager != nullptr) {
    // The iterator is allocated for the caller, so it is deleted after the loop. Documents without
    // a database are skipped, as they have nothing to detach from.
    ZcApDocumentIterator* it = zcDocManager->newZcApDocumentIterator();
    for (; it != nullptr && !it->done(); it->step())
      if (ZcApDocument* doc = it->document(); doc != nullptr && doc->database() != nullptr)
        doc->database()->removeReactor(m_pDatabaseReactor);
    delete it;
  }
  delete m_pDatabaseReactor;
  m_pDatabaseReactor = nullptr;
  return kRetOK;
}

// Prepares the current document only. A missing document or database is not an error and ends with
// kRetOK.
AppRetCode KxStStylesApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  if (doc == nullptr || doc->database() == nullptr) return kRetOK;
  // The order matters: product dictionary first, then the document tree, and the reactor last, so
  // objects appended while the trees are built do not trigger it.
  createDatabase(doc);
  // The document tree: general, then civil and alignment while each succeeds.
  KxStDocumentManager::instance().createDatabase(doc->database());
  if (m_pDatabaseReactor != nullptr) doc->database()->addReactor(m_pDatabaseReactor);
  return kRetOK;
}

// Detaches the shared reactor from the drawing being closed but does not delete it, because other
// drawings may still use it.
AppRetCode KxStStylesApp::OnkUnloadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  if (doc != nullptr && doc->database() != nullptr && m_pDatabaseReactor != nullptr)
    doc->database()->removeReactor(m_pDatabaseReactor);
  return kRetOK;
}

// Does two independent jobs: it refreshes the version record if the drawing is valid, then saves
// the settings. A missing dictionary or record skips the first job without stopping the second.
AppRetCode KxStStylesApp::OnkSaveMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  ZcDbDatabase* db = KxStStylesAppWorkingDatabase();
  if (kxstIsDrawingValid(doc) && db != nullptr) {
    ZcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) == Zcad::eOk) {
      ZcDbObject* obj = nullptr;
      if (nod->getAt(kProductDictionary, obj, ZcDb::kForRead) == Zcad::eOk) {
        if (ZcDbDictionary* product = ZcDbDictionary::cast(obj); product != nullptr) {
          ZcDbObject* rec = nullptr;
          // Only an existing record is updated; creating it is left to createDatabase. It is
          // opened for write because its contents are replaced below.
          if (product->getAt(kVersionKey, rec, ZcDb::kForWrite) == Zcad::eOk) {
            if (ZcDbXrecord* xrec = ZcDbXrecord::cast(rec); xrec != nullptr) {
              // Group code 90 carries a 32-bit integer and the final 0 ends the list. The record
              // takes its own copy of the chain, so the chain is released right after.
              resbuf* chain = zcutBuildList(90, kDrawingVersion, 0);
              xrec->setFromRbChain(chain);
              zcutRelRb(chain);
            }
            // Closed outside the cast test, so an object that is not an Xrecord does not stay open
            // either.
            rec->close();
          }
        }
        obj->close();
      }
      nod->close();
    }
  }
  // The settings are looked up by database here, without creating any: a drawing that has no
  // settings object has nothing to save.
  if (m_pSettingsManager != nullptr && db != nullptr)
    if (KxStSettingsDrawing* settings = m_pSettingsManager->data(db); settings != nullptr) settings->saveSettings();
  return kRetOK;
}

// Static so that its address can be registered as the conversion callback for curve placements;
// the work is done in the shared function.
int KxStStylesApp::convertCurveStationOffsetLocation(ZcDbEntity* entity, KxStPlacement& placement,
                                                     ZcGePoint2d& point, int toPoint) {
  return kxstPlacementConvertCurveSO(entity, placement, point, toPoint);
}

const wchar_t* KxStStylesApp::GetModuleName() { return L"KxAppearance"; }

// Returns a reference to a static array, so the list outlives the call. It is emptied first;
// otherwise every call would add the dependency once more.
const CStringArray& KxStStylesApp::GetModuleDependencies() {
  static CStringArray deps;
  deps.RemoveAll();
  deps.Add(CString(L"KxPrimitives"));
  return deps;
}

bool KxStStylesApp::IsModuleARX() { return false; }

void KxStStylesApp::RegisterDatabaseObjects() {
  // Must come first: the desc() call below and the hierarchy build both need the classes to be
  // initialised.
  for (const ClassEntry& entry : kRegistration) entry.rxInit();
  // Label styles use the expressions of the style node that holds them.
  KxDbExpressionStorage::addNodeStorageUser(KxDbLabelStyle::desc());
  zcrxRegisterService(kServiceName);
  // Links the newly initialised classes into the runtime class tree, so it has to follow all the
  // rxInit calls.
  zcrxBuildClassHierarchy();
}

void KxStStylesApp::UnregisterDatabaseObjects() {
  // Done while the label style description still exists; the loop below deletes it.
  KxDbExpressionStorage::removeNodeStorageUser(KxDbLabelStyle::desc());
  for (const ClassEntry& entry : kDeletion) {
    ZcRxClass* cls = entry.desc();
    // A class that has not cached its description is looked up by name.
    if (cls == nullptr && zcrxClassDictionary != nullptr)
      cls = static_cast<ZcRxClass*>(zcrxClassDictionary->at(entry.name));
    // A class found neither through desc() nor by name was not registered, and is passed over.
    if (cls != nullptr) deleteZcRxClass(cls);
  }
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    // remove takes the entry out of the dictionary and hands the object back, so it is deleted
    // here. Deleting null is harmless if the service was not there.
    ZcRxObject* removed = services->remove(kServiceName);
    delete removed;
  }
}

// Creates settings on first use: a failed lookup adds the document and looks again. Callers must
// still expect null, either before initialisation or when the second lookup finds nothing.
KxStSettingsDrawing* KxStStylesApp::settingsDrawing(ZcApDocument* doc) {
  if (m_pSettingsManager == nullptr) return nullptr;
  if (KxStSettingsDrawing* found = m_pSettingsManager->data(doc); found != nullptr) return found;
  m_pSettingsManager->addDocument(doc);
  return m_pSettingsManager->data(doc);
}

// Brings the drawing's product dictionary to the expected layout and can run on every load, since
// existing entries are kept. The dictionary stays open for write through all the steps and is
// closed once at the end.
void KxStStylesApp::createDatabase(ZcApDocument* doc) {
  ZcDbDatabase* db = doc != nullptr ? doc->database() : nullptr;
  if (db == nullptr) return;
  ZcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForWrite) != Zcad::eOk) return;
  ZcDbDictionary* product = nullptr;
  ZcDbObject* existing = nullptr;
  if (nod->getAt(kProductDictionary, existing, ZcDb::kForWrite) == Zcad::eOk) {
    product = ZcDbDictionary::cast(existing);
    // The foreign object was opened by getAt and is closed before its entry is replaced below.
    if (product == nullptr) existing->close();
  }
  if (product == nullptr) {
    // A missing product dictionary gives a new empty one. So does an object
    // of another kind under its key, which a drawing may hold: the steps
    // below would otherwise have no dictionary to work in (a crash).
    product = new ZcDbDictionary();
    ZcDbObjectId id;
    // After a successful setAt the new dictionary remains open for write, just like one that was
    // found, so the steps below need not tell them apart.
    if (nod->setAt(kProductDictionary, product, id) != Zcad::eOk) {
      delete product;
      nod->close();
      return;
    }
  }
  nod->close();

  // A drawing without the version record has the trees of an older layout:
  // they are dropped and rebuilt empty below.
  if (!product->has(kVersionKey)) {
    auto* xrec = new ZcDbXrecord();
    resbuf* chain = zcutBuildList(90, kDrawingVersion, 0);
    xrec->setFromRbChain(chain);
    zcutRelRb(chain);
    ZcDbObjectId id;
    if (product->setAt(kVersionKey, xrec, id) == Zcad::eOk)
      xrec->close();
    else
      delete xrec;
    // Only these two trees are dropped; "Documents" is kept even when the version record was
    // missing.
    for (const wchar_t* older : {L"Objects", L"Styles"}) {
      if (product->has(older)) product->remove(older);
    }
  }

  bool existed = false;
  if (KxDbTreeNode* objects = EnsureRoot(product, L"Objects", L"Objects", existed); objects != nullptr)
    objects->close();

  // Unlike the other two roots, this one is tested by key alone, so whatever is filed there is
  // left in place.
  if (!product->has(L"Documents")) {
    auto* node = new KxDbTreeNode(CString(L"Documents"), 0);
    ZcDbObjectId id;
    if (product->setAt(L"Documents", node, id) == Zcad::eOk)
      node->close();
    else
      delete node;
  }

  // A new "Styles" node starts with data 0; it is marked as normalised at the
  // next load that finds it.
  if (KxDbTreeNode* styles = EnsureRoot(product, L"Styles", L"Styles", existed); styles != nullptr) {
    // First load: the node is new, existed is false and data stays 0. Second load: it is found
    // with 0, its keys are normalised and data becomes 1. Later loads see 1 and skip the work.
    if (existed && styles->data() == 0) {
      const ZcDbObjectId stylesId = styles->objectId();
      // Closed first because normalizeStyleKeys opens the same node for write, and an object can
      // have only one writer. It is opened again afterwards just to set the mark.
      styles->close();
      normalizeStyleKeys(stylesId);
      if (zcdbOpenObject(styles, stylesId, ZcDb::kForWrite) == Zcad::eOk) {
        styles->setData(1);
        styles->close();
      }
    } else {
      styles->close();
    }
  }

  ZcDbObject* reactorsObj = nullptr;
  if (product->getAt(L"Reactors", reactorsObj, ZcDb::kForWrite) == Zcad::eOk) {
    if (ZcDbDictionary* reactors = ZcDbDictionary::cast(reactorsObj); reactors != nullptr) {
      // Takes out two entries that are no longer used from the reactors dictionary; when that
      // dictionary or an entry is absent, nothing happens.
      for (const wchar_t* legacy : {L"Profile_Reactor", L"Profile_View_Reactor"}) {
        if (reactors->has(legacy)) reactors->remove(legacy);
      }
    }
    reactorsObj->close();
  }
  product->close();
}

// Walks the style tree depth first and files each style under its own current name. The parent
// stays open for write during the loop, which is allowed because the children are different
// objects.
void KxStStylesApp::normalizeStyleKeys(const ZcDbObjectId& nodeId) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return;
  ZcDbObjectIdArray children;
  // The loop index is passed to setAtKey later, so the positions in this array have to match those
  // in the node.
  node->getObjectArray(children, 0);
  for (int i = 0; i < children.length(); ++i) {
    ZcDbObject* obj = nullptr;
    // A child that cannot be opened, for example an erased one, keeps its key and the walk goes
    // on.
    if (zcdbOpenObject(obj, children[i], ZcDb::kForRead) != Zcad::eOk) continue;
    if (KxDbTreeNode::cast(obj) != nullptr) {
      // The child is only open for read here; the recursive call opens it for write, so it has to
      // be closed first.
      obj->close();
      normalizeStyleKeys(children[i]);
      continue;
    }
    // The test limits renaming to the four style kinds and also makes the cast to KxDbStyleObject
    // below valid. Objects of other classes keep the key they have.
    if (obj->isKindOf(KxDbObjectStyle::desc()) || obj->isKindOf(KxDbLabelSet::desc()) ||
        obj->isKindOf(KxDbStationDataSet::desc()) || obj->isKindOf(KxDbLabelStyle::desc())) {
      node->setAtKey(i, static_cast<KxDbStyleObject*>(obj)->name());
    }
    obj->close();
  }
  node->close();
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxStStylesApp)

KxStStylesApp* kxstGetApp() { return kxModuleApp(); }
