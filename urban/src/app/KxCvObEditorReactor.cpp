/*
 * Carries a TILEMODE switch from the editor's notices to the fences. The view direction is saved
 * before the switch, while the old view is still current; a successful change raises a flag in the
 * document's record, and the end of the command redraws the fences.
 */
#include "KxCvObEditorReactor.h"

#include "KxCvDocData.h"
#include "KxCvObjectsApp.h"

#include <db/AdsDefs.h>
#include <ed/SysVars.h>
#include <ge/GeTol.h>
#include <mfc/CString.h>

namespace {

bool IsCivilTileMode(const wchar_t* name) { return name != nullptr && CString(name).CompareNoCase(L"TILEMODE") == 0; }

}  // namespace

KxCvObEditorReactor::~KxCvObEditorReactor() = default;

void KxCvObEditorReactor::sysVarWillChange(const wchar_t* name) {
  if (!IsCivilTileMode(name)) return;
  KxCvDocData* data = kxcvDocData();
  if (data == nullptr) return;
  resbuf value;
  if (zcedGetVar(L"VIEWDIR", &value) != RTNORM) return;
  ZcGeVector3d direction(value.resval.rpoint[0], value.resval.rpoint[1], value.resval.rpoint[2]);
  direction.normalize(ZcGeContext::gTol);
  data->viewDirection = direction;
}

void KxCvObEditorReactor::sysVarChanged(const wchar_t* name, bool success) {
  if (!IsCivilTileMode(name) || !success) return;
  if (KxCvDocData* data = kxcvDocData()) data->tileModeChanged = 1;
}

void KxCvObEditorReactor::commandEnded(const wchar_t*) {
  KxCvDocData* data = kxcvDocData();
  if (data == nullptr || data->tileModeChanged == 0) return;
  KxCvObjectsApp::refreshFences();
  // Cleared only after the refresh, because CivilLayoutSwitch reports a switch to the fences only
  // while the flag is set.
  data->tileModeChanged = 0;
}
