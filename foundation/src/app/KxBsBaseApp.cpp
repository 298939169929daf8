#include <foundation/KxBsBaseApp.h>

#include <foundation/KxBsCommandWatcherReactor.h>
#include <foundation/KxBsServices.h>

#include "FoundationInternal.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/Xrecord.h>
#include <db/DatabaseReactor.h>
#include <mfc/Guid.h>

#include <vector>

namespace {

constexpr const wchar_t* kProductDictionary = L"ARDENTA";
constexpr const wchar_t* kCommandRecord = L"Command";

// Creates the product dictionary and its empty command record when missing.
void PrepareCommandRecord(ZcDbDatabase* db) {
  ZcDbDictionary* root = nullptr;
  if (db->getNamedObjectsDictionary(root, ZcDb::kForWrite) != Zcad::eOk) return;
  ZcDbDictionary* product = nullptr;
  ZcDbObject* entry = nullptr;
  if (root->getAt(kProductDictionary, entry, ZcDb::kForWrite) == Zcad::eOk) {
    product = ZcDbDictionary::cast(entry);
    if (product == nullptr) entry->close();  // the name holds something else: leave it
  } else {
    auto* created = new ZcDbDictionary();
    ZcDbObjectId id;
    if (root->setAt(kProductDictionary, created, id) == Zcad::eOk) {
      product = created;
    } else {
      delete created;
    }
  }
  if (product != nullptr) {
    if (!product->has(kCommandRecord)) {
      auto* record = new ZcDbXrecord();
      ZcDbObjectId id;
      if (product->setAt(kCommandRecord, record, id) == Zcad::eOk) {
        record->close();
      } else {
        delete record;
      }
    }
    product->close();
  }
  root->close();
}

}  // namespace

KxBsBaseApp::KxBsBaseApp() : m_pCommandWatcher(nullptr) {
  // The mathematics module has no application object: these two entries are
  // its only way into the module map.
  const CString numerics = L"KxNumerics20.zrx";
  CString numericsEx = numerics;
  numericsEx.Replace(L"KxNumerics", L"KxNumericsEx");
  g_mapModules.SetAt(L"KxNumerics", numerics);
  g_mapModules.SetAt(L"KxNumericsEx", numericsEx);
}

KxBsBaseApp::~KxBsBaseApp() {
  // Normally gone at kUnloadAppMsg; a library unmapped without that message
  // must not leave a freed watcher in the editor or the drawings.
  deleteWatcher();
}

void KxBsBaseApp::deleteWatcher() {
  if (m_pCommandWatcher == nullptr) return;
  // The watcher's destructor takes it off the editor only. Drawings still
  // open that it was attached to would call it after it is freed (a crash at
  // their next change), so it is taken off them first.
  for (std::uint32_t serial : m_attachedDatabases) {
    if (ZcDbDatabase* db = ZcDbDatabase::fromSerialNumber(serial))
      db->removeReactor(static_cast<ZcDbDatabaseReactor*>(m_pCommandWatcher));
  }
  m_attachedDatabases.clear();
  delete m_pCommandWatcher;
  m_pCommandWatcher = nullptr;
}

AppRetCode KxBsBaseApp::OnkInitAppMsg() {
  CoInitialize(nullptr);
  m_pCommandWatcher = new KxBsCommandWatcherReactor();
  return kRetOK;
}

AppRetCode KxBsBaseApp::OnkUnloadAppMsg() {
  deleteWatcher();
  CoUninitialize();
  return kRetOK;
}

AppRetCode KxBsBaseApp::OnkLoadDwgMsg() {
  PrepareCommandRecord(zcDocManager->curDocument()->database());
  ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
  if (m_pCommandWatcher != nullptr && working != nullptr) {
    m_pCommandWatcher->attachToDatabase();
    m_attachedDatabases.push_back(working->serialNumber());
  }
  return kRetOK;
}

AppRetCode KxBsBaseApp::OnkUnloadDwgMsg() {
  ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
  if (m_pCommandWatcher != nullptr && working != nullptr) {
    m_pCommandWatcher->detachFromDatabase();
    std::erase(m_attachedDatabases, working->serialNumber());
  }
  return kRetOK;
}

const wchar_t* KxBsBaseApp::GetModuleName() { return L"KxFoundation"; }

const CStringArray& KxBsBaseApp::GetModuleDependencies() {
  static CStringArray deps;
  deps.RemoveAll();
  deps.Add(L"KxNumerics");
  return deps;
}

void KxBsBaseApp::RegisterCommandObjects() {}

// --- the base services that answer from the application object ---

HINSTANCE kxbsGetInstance() {
  KxBsBaseApp* app = kxModuleApp();
  return app != nullptr ? app->m_hInstance : nullptr;
}

CString kxbsGetAppPath() {
  KxBsBaseApp* app = kxModuleApp();
  return app != nullptr ? app->GetPathFolder() : CString();
}
