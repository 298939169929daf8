/*
 * Watches for switches between model space and layouts and redraws once the running command is
 * over. Before TILEMODE changes, the current view direction goes into the data cache. After a
 * successful change the drawing is flagged there, and commandEnded redraws and clears the flag.
 * The callbacks share state only through that cache and do nothing without it.
 */
#include "KxTcObEditorReactor.h"

#include "KxSitePlanModelApp.h"
#include "KxTcAppInternal.h"
#include "KxTcObDataCache.h"

#include <db/AdsDefs.h>
#include <ed/Editor.h>
#include <ed/SysVars.h>
#include <ge/GeTol.h>
#include <mfc/CString.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxDictionary.h>

namespace {

ZcEditor* HostEditor() {
  ZcRxDictionary* registry = zcrxSysRegistry();
  return registry != nullptr ? ZcEditor::cast(registry->at(ZCED_EDITOR_OBJ)) : nullptr;
}

KxTcObDataCache* Cache() {
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  return app != nullptr ? app->dataCache() : nullptr;
}

bool IsTileMode(const wchar_t* name) { return name != nullptr && CString(name).CompareNoCase(L"TILEMODE") == 0; }

}  // namespace

KxTcObEditorReactor::KxTcObEditorReactor() {
  if (ZcEditor* editor = HostEditor()) {
    editor->addReactor(this);
    m_attached = true;
  }
}

KxTcObEditorReactor::~KxTcObEditorReactor() {
  if (!m_attached) return;
  if (ZcEditor* editor = HostEditor()) editor->removeReactor(this);
}

void KxTcObEditorReactor::sysVarWillChange(const wchar_t* name) {
  KxTcObDataCache* cache = Cache();
  if (!IsTileMode(name) || cache == nullptr) return;
  resbuf value;
  // VIEWDIR is read before the switch takes effect, while it still describes the view being left.
  if (zcedGetVar(L"VIEWDIR", &value) != RTNORM) return;
  ZcGeVector3d direction(value.resval.rpoint[0], value.resval.rpoint[1], value.resval.rpoint[2]);
  direction.normalize(ZcGeContext::gTol);
  cache->setLastViewDir(kxtc::workingDatabase(), direction);
}

void KxTcObEditorReactor::sysVarChanged(const wchar_t* name, bool success) {
  KxTcObDataCache* cache = Cache();
  if (IsTileMode(name) && success && cache != nullptr) cache->setSwitchedLayout(kxtc::workingDatabase(), 1);
}

void KxTcObEditorReactor::commandEnded(const wchar_t*) {
  KxTcObDataCache* cache = Cache();
  if (cache == nullptr) return;
  ZcDbDatabase* db = kxtc::workingDatabase();
  if (cache->isSwitchedLayout(db) == 0) return;
  KxSitePlanModelApp::redrawSlopesAndParamPolylines();
  // Cleared after the redraw, so later commands do not repeat it until TILEMODE changes again.
  cache->setSwitchedLayout(db, 0);
}
