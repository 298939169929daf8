/*
 * Wraps calls to the CAD editor behind functions that take and return object ids and plain values.
 * The selection and redraw code converts between object ids and ads names, because the editor
 * calls used there work with the latter. Reading the pick-first selection also consumes it, so a
 * caller gets it once and must keep the result. Selection sets and result buffer lists obtained on
 * the way are released before the function returns.
 */
#include <toolkit/KxUtEditor.h>

#include <toolkit/KxUtDatabase.h>

#include <db/AdsNames.h>
#include <db/LayoutManager.h>
#include <db/Resbuf.h>
#include <ed/Editor.h>
#include <ed/SelectionSet.h>
#include <ed/SysVars.h>
#include <ed/TemporaryGraphics.h>
#include <ed/UserInput.h>
#include <gdi/Cursor.h>
#include <mfc/MessageQueue.h>

namespace {

void Redraw(const ZcDbObjectId& id, int mode) {
  if (id.isNull()) return;
  ads_name name;
  if (zcdbGetZdsName(name, id) == Zcad::eOk) zcedRedraw(name, mode);
}

// The pick-first selection, cleared in every case.
bool TakePickFirst(const CString& type, ads_name ss) {
  resbuf* filter = nullptr;
  if (!type.IsEmpty()) filter = zcutBuildList(RTDXF0, type.GetString(), 0);
  const int rc = zcedSSGet(L"_I", nullptr, nullptr, filter, ss);
  zcutRelRb(filter);
  // Cleared only after zcedSSGet has read it; in the opposite order there would be nothing left to
  // read.
  zcedSSSetFirst(nullptr, nullptr);
  return rc == RTNORM;
}

}  // namespace

ZcDbObjectId kxdbGetCurrentLayoutId(bool allowModel) {
  ZcDbLayoutManager* manager = kxp::LayoutManager();
  if (manager == nullptr) return ZcDbObjectId::kNull;
  const wchar_t* name = manager->findActiveLayout(allowModel);
  if (name == nullptr || *name == L'\0') return ZcDbObjectId::kNull;
  return manager->findLayoutNamed(name);
}

// A null id counts as success and changes nothing. If the requested layout cannot be activated,
// Model is tried instead, so TRUE does not prove that the requested layout is now current.
int kxdbSetCurrentLayoutId(ZcDbObjectId id) {
  if (id.isNull() || id == kxdbGetCurrentLayoutId(true)) return TRUE;
  ZcDbLayoutManager* manager = kxp::LayoutManager();
  if (manager == nullptr) return FALSE;
  if (manager->setCurrentLayoutId(id) == Zcad::eOk) return TRUE;
  return manager->setCurrentLayout(L"Model") == Zcad::eOk ? TRUE : FALSE;
}

void kxdbSetPickFirstObjectId(ZcDbObjectId id) {
  if (id.isNull()) return;
  ZcArray<ZcDbObjectId> ids;
  ids.append(id);
  kxdbSetPickFirstObjectIdArray(ids);
}

void kxdbSetPickFirstObjectIdArray(const ZcArray<ZcDbObjectId>& ids) {
  if (ids.isEmpty()) return;
  ads_name ss = {0, 0};
  bool made = false;
  for (int i = 0; i < ids.length(); ++i) {
    ads_name name;
    // Ids that yield no ads name are skipped, so the selection can hold fewer entities than the
    // array.
    if (zcdbGetZdsName(name, ids[i]) != Zcad::eOk) continue;
    if (!made) {
      // The first usable id creates the set, because a null set argument makes zcedSSAdd start a
      // new one. Later ids extend ss, and same merely names that set again, so only ss is freed.
      made = zcedSSAdd(name, nullptr, ss) == RTNORM;
    } else {
      ads_name same;
      zcedSSAdd(name, ss, same);
    }
  }
  if (!made) return;
  zcedSSSetFirst(ss, nullptr);
  zcedSSFree(ss);
}

ZcDbObjectId kxdbGetPickFirstObjectId(const CString& type) {
  ads_name ss;
  if (!TakePickFirst(type, ss)) return ZcDbObjectId::kNull;
  std::int32_t length = 0;
  ZcDbObjectId id;
  // Exactly one entity is required: with several the id stays null, although the selection has
  // already been cleared.
  if (zcedSSLength(ss, &length) == RTNORM && length == 1) {
    ads_name ent;
    if (zcedSSName(ss, 0, ent) == RTNORM) zcdbGetObjectId(id, ent);
  }
  zcedSSFree(ss);
  return id;
}

ZcArray<ZcDbObjectId> kxdbGetPickFirstObjectIdArray(const CString& type) {
  ZcArray<ZcDbObjectId> ids;
  ads_name ss;
  if (!TakePickFirst(type, ss)) return ids;
  ZcDbObjectIdArray found;
  kxdbAdsNameToObjectId(ss, found);
  zcedSSFree(ss);
  for (int i = 0; i < found.length(); ++i) ids.append(found[i]);
  return ids;
}

KxUtAutoHighlightEntity::KxUtAutoHighlightEntity(ZcDbObjectId id) : m_id(id) { highlight(); }
KxUtAutoHighlightEntity::~KxUtAutoHighlightEntity() { unhighlight(); }
void KxUtAutoHighlightEntity::highlight() const { Redraw(m_id, 3); }
void KxUtAutoHighlightEntity::unhighlight() const { Redraw(m_id, 4); }

void kxedSetWaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
void kxedEndWaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }

BOOL kxedGetViewportNumbers(ZcArray<int>& numbers) {
  numbers.setLogicalLength(0);
  resbuf* list = nullptr;
  if (zcedVports(&list) != RTNORM || list == nullptr) return FALSE;
  // Groups of five: the list start, the number, two corners, the list end.
  for (const resbuf* rb = list; rb != nullptr;) {
    const resbuf* number = rb->rbnext;
    if (number == nullptr) break;
    if (number->restype == RTSHORT) numbers.append(number->resval.rint);
    const resbuf* next = number;
    // Four steps lead from the number past both corners and the list end to the next group: with
    // the first group at nodes 0 to 4, number is node 1 and next becomes node 5.
    for (int k = 0; k < 4 && next != nullptr; ++k) next = next->rbnext;
    rb = next;
  }
  zcutRelRb(list);
  return TRUE;
}

BOOL kxutPntInScreen(const ZcGePoint2d& point) {
  resbuf ctr{}, size{}, screen{};
  if (zcedGetVar(L"VIEWCTR", &ctr) != RTNORM || zcedGetVar(L"VIEWSIZE", &size) != RTNORM ||
      zcedGetVar(L"SCREENSIZE", &screen) != RTNORM || !(screen.resval.rpoint[1] > 0.0)) {
    return FALSE;
  }
  const double h = size.resval.rreal;
  // VIEWSIZE is the view height, so the width follows from the screen's aspect ratio. Height 100
  // on a 1600 by 800 screen gives a half width of 100 * 1600 / 1600 = 100; points on the border
  // count as inside.
  const double halfWidth = h * screen.resval.rpoint[0] / (2.0 * screen.resval.rpoint[1]);
  const double cx = ctr.resval.rpoint[0], cy = ctr.resval.rpoint[1];
  return point.x >= cx - halfWidth && point.x <= cx + halfWidth && point.y >= cy - h / 2.0 && point.y <= cy + h / 2.0;
}

int kxutProcessPaintMessages() {
  static CWinApp* app = zcedGetZcadWinApp();
  MSG msg{};
  // Bounded: a window whose paint keeps itself pending would otherwise hang
  // the host here.
  for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE); ++guard) {
    // The peek leaves the paint message queued; the pump fetches and dispatches it. The pump is
    // not limited to paint messages, so other handlers can run during this call.
    const BOOL handled = app != nullptr ? app->PumpMessage() : kxp::PumpOneMessage();
    if (!handled) break;
  }
  return 0;
}

void kxutZoomWindow() {}

int kxutPromptYesNo(const CString& prompt, int& answer, BOOL defaultYes) {
  // The words after the underscore are the global counterparts of the six before it, in the same
  // order. Either language therefore comes back as Yes or No, which the comparison below relies
  // on.
  zcedInitGet(0, L"Yes Y Да No N Нет _Yes Yes Yes No No No");
  const CString question = prompt + (defaultYes ? L" [Да/Нет] <Да>: " : L" [Да/Нет] <Нет>: ");
  wchar_t keyword[32] = L"";
  const int rc = zcedGetKword(question.GetString(), keyword, 32);
  if (rc == RTNONE) {
    answer = defaultYes ? 1 : 0;
    return TRUE;
  }
  // On cancel or error, answer is left untouched, so callers must test the return value first.
  if (rc != RTNORM) return FALSE;
  answer = std::wstring(keyword) == L"Yes" ? 1 : 0;
  return TRUE;
}
