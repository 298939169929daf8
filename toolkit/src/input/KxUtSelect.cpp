// Selection and picking: kxdbSelectEntities, kxedEntSel, the picking loops
// and the pick box / aperture boxes.
#include <toolkit/KxUtSelect.h>

#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtDlgPickLayers.h>
#include <toolkit/KxUtInputMonitor.h>

#include "ToolkitStrings.h"

#include <ap/DocManager.h>
#include <db/AdsNames.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <dbent/Curve.h>
#include <ed/CommandLine.h>
#include <ed/SelectionSet.h>
#include <ed/SysVars.h>
#include <ed/TemporaryGraphics.h>
#include <ed/UserInput.h>
#include <ge/GeTol.h>
#include <mfc/Collections.h>
#include <mfc/MessageQueue.h>
#include <numerics/KxMtRedirect.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Keys are the ids given to kxutLoadString. Message 140 is used as a format by AddLayer, so a
// changed text must keep its two %d in the order layer count, then total.
const kxp::StringTableEntry kSelectStrings[] = {
    {133, L"\nВыберите объекты [пРимитив/поСлою] <поСлою>: "},
    {134, L"\nУкажите примитив со слоя [Диалог]: "},
    {135, L"\nОбъекты не выбраны."},
    {136, L"\nВыбраный слой: \"%s\""},
    {137, L"\nВыбраный слой уже добавлен."},
    {138, L"Список слоев"},
    {139, L"\nВыберите объекты [пРимитив/поСлою] <пРимитив>: "},
    {140, L"\nВыбрано со слоя - %d, всего выбрано - %d."},
};
const kxut::StringTablePart gSelectStrings(kSelectStrings, sizeof kSelectStrings / sizeof kSelectStrings[0]);

// The words after the underscore are the names returned for the words before it, position by
// position. The first three inputs give Entity and the last three give Layer, so the code compares
// with those two names only.
const wchar_t kModeKeywords[] = L"пРимитив Р Entity поСлою С Layer _Entity Entity Entity Layer Layer Layer";
const wchar_t kLayerKeywords[] = L"Диалог Д Dialog _Dialog Dialog Dialog";
// zcedEntSel answers RTERROR both for Enter and for a pick that hits nothing. This ERRNO value
// marks Enter.
constexpr int kErrnoEnter = 52;

// The remembered selection mode: 1 by layer, 0 by entity.
int gSelectionMode = 1;

// The module's resources current for a scope.
struct KxUtSelectModuleResources {
  // Each push needs its pop, so both test the same pointer. Copying is disabled because a copy's
  // destructor would pop a second time.
  KxUtSelectModuleResources() {
    if (zcDocManager != nullptr) zcDocManager->pushResourceHandle(kxut::ModuleInstance());
  }
  ~KxUtSelectModuleResources() {
    if (zcDocManager != nullptr) zcDocManager->popResourceHandle();
  }
  KxUtSelectModuleResources(const KxUtSelectModuleResources&) = delete;
  KxUtSelectModuleResources& operator=(const KxUtSelectModuleResources&) = delete;
};

struct RbDeleter {
  // zcutRelRb frees the whole chain, so an RbPtr must hold the head of a list and no other owner
  // may keep a part of it.
  void operator()(resbuf* rb) const { zcutRelRb(rb); }
};
using RbPtr = std::unique_ptr<resbuf, RbDeleter>;

// The value is cut to a short and the status is dropped, so a failed write goes unnoticed by the
// caller.
void SetShortVar(const wchar_t* name, int value) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = static_cast<short>(value);
  zcedSetVar(name, &rb);
}

// Accepts short, long and real variables. If the read fails or the type is another one, value
// keeps what the caller put there, so callers set a default first.
int GetShortVar(const wchar_t* name, int& value) {
  resbuf rb{};
  const int st = zcedGetVar(name, &rb);
  if (st != RTNORM) return st;
  if (rb.restype == RTSHORT) value = rb.resval.rint;
  else if (rb.restype == RTLONG) value = static_cast<int>(rb.resval.rlong);
  else if (rb.restype == RTREAL) value = static_cast<int>(rb.resval.rreal);
  return st;
}

void SetErrno(int value) { SetShortVar(L"ERRNO", value); }
int GetErrno() {
  int v = 0;
  GetShortVar(L"ERRNO", v);
  return v;
}

// The text goes through %s, so a percent sign in a message is printed instead of being read as a
// format.
void Print(UINT id) { zcutPrintf(L"%s", kxutLoadString(id).GetString()); }

// A size in pixels of the variable `pixelVar` as drawing units: n x VIEWSIZE
// / screen height. Returns the status of the last variable read.
int PixelsToUnits(const wchar_t* pixelVar, double& units) {
  // Zero is set first, so after a failed read the callers' boxes shrink to a single point.
  units = 0.0;
  int pixels = 0;
  int st = GetShortVar(pixelVar, pixels);
  if (st != RTNORM) return st;
  resbuf rb{};
  st = zcedGetVar(L"VIEWSIZE", &rb);
  if (st != RTNORM) return st;
  const double viewSize = rb.resval.rreal;
  resbuf scr{};
  st = zcedGetVar(L"SCREENSIZE", &scr);
  if (st != RTNORM) return st;
  const double screenHeight = scr.resval.rpoint[1];
  // With 10 pixels, a view 300 units high and a screen 600 pixels high, the result is 10 * 300 /
  // 600 = 5 units.
  if (screenHeight > 0.0) units = pixels * viewSize / screenHeight;
  return st;
}

// Mode 4 of zcedRedraw removes the highlighting that AddLayer put on with mode 3. The set must
// still exist, so this runs before zcedSSFree.
void UnhighlightAll(const ads_name ss) {
  std::vector<ZcDbObjectId> ids;
  if (!kxp::SelectionSetIds(ss, ids)) return;
  for (const ZcDbObjectId& id : ids) {
    ads_name en;
    if (zcdbGetZdsName(en, id) == Zcad::eOk) zcedRedraw(en, 4);
  }
}

// Adds every entity of the layer that passes the caller's filter to ss,
// highlighted, and reports the counts.
void AddLayer(const resbuf* filter, const CString& layer, ads_name ss) {
  RbPtr layerTest(zcutBuildList(8, layer.GetString(), 0));
  RbPtr list;
  if (filter != nullptr) {
    // The caller's filter is const and stays the caller's, so the layer test is hung on a copy.
    // From list.reset on, the joined chain is freed as one.
    resbuf* head = kxp::copyResbufChain(filter);
    resbuf* tail = head;
    while (tail->rbnext != nullptr) tail = tail->rbnext;
    // Conditions in a filter list are combined with AND, so an entity must pass the caller's
    // filter and also lie on the layer. The -4 entries are group operators and must stay paired.
    tail->rbnext = zcutBuildList(-4, L"<OR", 8, layer.GetString(), -4, L"OR>", 0);
    list.reset(head);
  } else {
    list = std::move(layerTest);
  }
  int found = 0;
  ads_name part;
  // The _X mode searches the whole drawing without asking the user, which lets one picked entity
  // stand for its layer.
  if (zcedSSGet(L"_X", nullptr, nullptr, list.get(), part) == RTNORM) {
    std::int32_t n = 0;
    zcedSSLength(part, &n);
    for (std::int32_t i = 0; i < n; ++i) {
      ads_name en;
      if (zcedSSName(part, i, en) != RTNORM) continue;
      zcedRedraw(en, 3);
      ads_name out;
      zcedSSAdd(en, ss, out);
    }
    found = static_cast<int>(n);
    // Frees just the temporary set; the entities found are already in ss.
    zcedSSFree(part);
  }
  std::int32_t total = 0;
  zcedSSLength(ss, &total);
  zcutPrintf(kxutLoadString(140).GetString(), found, static_cast<int>(total));
}

bool LayerOf(const ads_name en, CString& layer) {
  ZcDbObjectId id;
  if (zcdbGetObjectId(id, en) != Zcad::eOk) return false;
  ZcDbEntity* ent = nullptr;
  if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk || ent == nullptr) return false;
  // layer() hands over a new text: copy it and free it.
  wchar_t* name = ent->layer();
  layer = name != nullptr ? name : L"";
  zcutDelString(name);
  // An entity left open would block later attempts to open it for writing.
  ent->close();
  return true;
}

// Appends the layer unless already chosen (message 137); true when new.
bool ChooseLayer(CStringArray& chosen, const CString& layer) {
  for (INT_PTR i = 0; i < chosen.GetSize(); ++i) {
    if (chosen[i] == layer) {
      Print(137);
      return false;
    }
  }
  chosen.Add(layer);
  return true;
}

// The point must be in world coordinates. It counts as on the curve when the nearest curve point
// lies within the global point tolerance; an entity that isn't a curve gives false.
bool CurveContains(const ZcDbObjectId& id, const ZcGePoint3d& wcs) {
  ZcDbEntity* ent = nullptr;
  if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk || ent == nullptr) return false;
  bool on = false;
  if (auto* curve = ZcDbCurve::cast(ent)) {
    ZcGePoint3d closest;
    on = curve->getClosestPointTo(wcs, closest) == Zcad::eOk &&
         closest.distanceTo(wcs) <= ZcGeContext::gTol.equalPoint();
  }
  ent->close();
  return on;
}

bool IsCurve(const ZcDbObjectId& id) {
  ZcDbEntity* ent = nullptr;
  if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk || ent == nullptr) return false;
  const bool curve = ZcDbCurve::cast(ent) != nullptr;
  ent->close();
  return curve;
}

// Restores APBOX on every return of kxedEntSel.
struct ApboxGuard {
  int saved = 0;
  bool read = false;
  ApboxGuard() {
    // The old value is put back only if it was really read; otherwise the saved 0 would overwrite
    // the user's setting.
    read = GetShortVar(L"APBOX", saved) == RTNORM;
    SetShortVar(L"APBOX", 1);
  }
  ~ApboxGuard() {
    if (read) SetShortVar(L"APBOX", saved);
  }
  ApboxGuard(const ApboxGuard&) = delete;
  ApboxGuard& operator=(const ApboxGuard&) = delete;
};

// The layer mode of kxdbSelectEntities.
int SelectByLayers(const resbuf* filter, ads_name ss, KxUtDlgPickLayers& dialog) {
  KxUtInputFilter inputFilter;
  // Starts an empty set for the layers to be added to. It is freed here on both FALSE returns and
  // belongs to the caller on TRUE.
  zcedSSAdd(nullptr, nullptr, ss);
  CStringArray chosen;
  const CString prompt = kxutLoadString(134);
  for (;;) {
    // ERRNO keeps its last value, so without this reset an earlier Enter could make a later missed
    // pick end the loop.
    SetErrno(0);
    // The keyword list holds for the next input call only, so it is set again on each pass.
    zcedInitGet(0, kLayerKeywords);
    ads_name en;
    ads_point pt;
    const int st = zcedEntSel(prompt.GetString(), en, pt);
    if (st == RTNORM) {
      CString layer;
      if (!LayerOf(en, layer)) continue;
      if (ChooseLayer(chosen, layer)) AddLayer(filter, layer, ss);
    } else if (st == RTKWORD) {
      CStringArray picked;
      // The dialog writes its choice into this local list. The pointer is cleared below, before
      // the list goes out of scope, because the dialog object lives on for the next pass.
      dialog.m_pResult = &picked;
      if (dialog.DoModal() == IDOK) {
        for (INT_PTR i = 0; i < picked.GetSize(); ++i) {
          if (ChooseLayer(chosen, picked[i])) AddLayer(filter, picked[i], ss);
        }
      }
      dialog.m_pResult = nullptr;
      // Focus goes back to the main window after the modal dialog, so that typing reaches the
      // prompt again.
      if (CWnd* frame = AfxGetMainWnd()) frame->SetFocus();
    } else if (st == RTCAN) {
      UnhighlightAll(ss);
      zcedSSFree(ss);
      SetErrno(RTCAN);
      return FALSE;
    } else if (st == RTERROR) {
      if (GetErrno() == kErrnoEnter) break;
      Print(135);
    }
  }
  UnhighlightAll(ss);
  std::int32_t n = 0;
  zcedSSLength(ss, &n);
  if (n == 0) {
    zcedSSFree(ss);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

namespace kxut {
int SelectionMode() { return gSelectionMode; }
// Any nonzero mode is stored as 1, since kxdbSelectEntities tests for exactly 1.
void SetSelectionMode(int mode) { gSelectionMode = mode != 0 ? 1 : 0; }
}  // namespace kxut

// Asks how to select, remembers the answer for the next call, and then either runs an ordinary
// selection or collects whole layers. On TRUE the caller owns ss and has to free it. A cancelled
// question puts its status in ERRNO and leaves the remembered mode alone.
int kxdbSelectEntities(const resbuf* filter, ads_name ss) {
  SetErrno(0);
  // Declared before the dialog, so the module's resources are current while the dialog is built
  // and are released after it is destroyed. The layer list outlives the dialog for the same
  // reason.
  KxUtSelectModuleResources resources;
  CStringArray layers;
  kxedLayCopyAll(layers);
  KxUtDlgPickLayers dialog(AfxGetMainWnd());
  dialog.m_strTitle = kxutLoadString(138);
  dialog.m_pItems = &layers;

  const bool byLayer = gSelectionMode == 1;
  zcedInitGet(0, kModeKeywords);
  wchar_t answer[64] = {};
  const int st = zcedGetKword(kxutLoadString(byLayer ? 133 : 139).GetString(), answer, 64);
  if (st != RTNORM && st != RTNONE) {
    SetErrno(st);
    return FALSE;
  }
  // Enter takes the default that the prompt showed: message 133 offers the layer mode and 139 the
  // entity mode.
  CString mode = st == RTNONE ? CString(byLayer ? L"Layer" : L"Entity") : CString(answer);
  if (mode == L"Entity") {
    gSelectionMode = 0;
    const int sst = zcedSSGet(nullptr, nullptr, nullptr, filter, ss);
    if (sst == RTCAN || sst == RTERROR) {
      SetErrno(sst);
      return FALSE;
    }
    return TRUE;
  }
  gSelectionMode = 1;
  return SelectByLayers(filter, ss, dialog);
}

// p is the centre of a square whose half side is the aperture size in drawing units: with p at
// (10, 20) and h = 2 it runs from (8, 18) to (12, 22). Crossing mode also takes entities that
// merely touch the square. On TRUE the caller must free ss.
int kxdbSelectEntitiesByCrossing(const resbuf* filter, ads_name ss, ZcGePoint3d p) {
  double h = 0.0;
  PixelsToUnits(L"APERTURE", h);
  ads_point lo = {p.x - h, p.y - h, 0.0};
  ads_point hi = {p.x + h, p.y + h, 0.0};
  if (zcedSSGet(L"_C", lo, hi, filter, ss) != RTNORM) return FALSE;
  std::int32_t n = 0;
  if (zcedSSLength(ss, &n) != RTNORM || n <= 0) {
    zcedSSFree(ss);
    return FALSE;
  }
  return TRUE;
}

// Picks by point and then searches around it, repeating until something is hit or the user ends
// the prompt. ename is set on RTNORM only, while p may already hold a missed point when another
// status is returned.
int kxedEntSel(const wchar_t* prompt, ads_name ename, ZcGePoint3d& p, int curvesOnly) {
  ApboxGuard apbox;
  for (;;) {
    ads_point pt;
    const int st = zcedGetPoint(nullptr, prompt, pt);
    if (st == RTNONE || st == RTREJ || st == RTCAN) return st;
    if (st != RTNORM) continue;
    ZcGePoint3d ucs(pt[0], pt[1], pt[2]);
    int osmode = 0;
    GetShortVar(L"OSMODE", osmode);
    // Bit 0x4000 of OSMODE suspends running snaps. With it set, or with no snap modes at all, the
    // raw point may lie beside the curve, so it is pulled onto the nearest entity here.
    if (osmode == 0 || (osmode & 0x4000) != 0) {
      ads_point snapped;
      if (zcedOsnap(pt, L"_near", snapped) != RTNORM) {
        Print(135);
        continue;
      }
      ucs.set(snapped[0], snapped[1], snapped[2]);
    }
    p = ucs;
    ads_name ss;
    if (!kxdbSelectEntitiesByCrossing(nullptr, ss, p)) {
      Print(135);
      continue;
    }
    std::vector<ZcDbObjectId> ids;
    kxp::SelectionSetIds(ss, ids);
    // The ids are copied out first, so the set can be freed at once and the later continue paths
    // have nothing to release.
    zcedSSFree(ss);
    std::vector<ZcDbObjectId> found;
    for (const ZcDbObjectId& id : ids) {
      if (!curvesOnly || IsCurve(id)) found.push_back(id);
    }
    if (found.empty()) {
      Print(135);
      continue;
    }
    ZcDbObjectId answer;
    if (!curvesOnly) {
      answer = found.front();
    } else {
      // The curves lie in world coordinates and p is a UCS point: testing p
      // as it is would miss the curve under it in any other UCS.
      ZcGePoint3d wcs = p;
      kxutTransToWcs(wcs);
      // Several curves may cross the square; the first that passes through the point within
      // tolerance wins, and if none does the user is asked again.
      for (const ZcDbObjectId& id : found) {
        if (CurveContains(id, wcs)) {
          answer = id;
          break;
        }
      }
      if (answer.isNull()) {
        Print(135);
        continue;
      }
    }
    ads_name found1;
    zcdbGetZdsName(found1, answer);
    zds_name_set(found1, ename);
    return RTNORM;
  }
}

namespace {

// A non-null keyword list turns on keyword mode, which overrides ownPick, because kxedEntSel takes
// no keywords. id and pickPoint are filled for RTNORM; the watcher, if requested, lives until the
// loop returns.
int PickLoop(const wchar_t* prompt, const wchar_t* keywords, ZcDbObjectId& id, ZcGePoint3d* pickPoint, int monitor,
             int ownPick) {
  std::unique_ptr<KxUtInputMonitor> watcher;
  if (monitor) watcher = std::make_unique<KxUtInputMonitor>(1, 1);
  const bool withKeywords = keywords != nullptr;
  for (;;) {
    SetErrno(0);
    ads_name en;
    ZcGePoint3d picked;
    int st;
    if (ownPick && !withKeywords) {
      st = kxedEntSel(prompt, en, picked, 0);
    } else {
      if (withKeywords) zcedInitGet(0, keywords);
      ads_point pt;
      st = zcedEntSel(prompt, en, pt);
      picked.set(pt[0], pt[1], pt[2]);
    }
    if (st == RTNORM) {
      if (zcdbGetObjectId(id, en) != Zcad::eOk) continue;
      if (pickPoint != nullptr) *pickPoint = picked;
      return RTNORM;
    }
    // In keyword mode an empty reply is no answer, so the prompt is repeated; without keywords it
    // ends the loop.
    if (st == RTNONE && withKeywords) continue;
    if (st == RTNONE || st == RTREJ || st == RTCAN || st == RTKWORD) return st;
    if (st == RTERROR) {
      // Enter leaves the loop as RTERROR, whereas a missed pick prints a message and asks again.
      if (GetErrno() == kErrnoEnter) return RTERROR;
      Print(135);
    }
  }
}

}  // namespace

int kxdbPickEntity(const wchar_t* prompt, ZcDbObjectId& id, ZcGePoint3d* pickPoint, int monitor, int ownPick) {
  return PickLoop(prompt, nullptr, id, pickPoint, monitor, ownPick);
}

int kxdbPickEntityWhisKwords(const wchar_t* prompt, const wchar_t* keywords, ZcDbObjectId& id,
                             ZcGePoint3d* pickPoint, int monitor) {
  // PickLoop recognizes keyword mode by the pointer alone, so a null list is replaced to keep that
  // mode on.
  return PickLoop(prompt, keywords != nullptr ? keywords : L"", id, pickPoint, monitor, 0);
}

// p is converted to the user's coordinates in place, so the caller's point changes too. The box
// extends by the pick box size on each side, in Z as well, and collapses onto p if a variable
// can't be read.
int kxutGetPickbox(ZcGePoint3d& p, ZcGePoint3d& lo, ZcGePoint3d& hi) {
  kxutTransToUcs(p);
  double h = 0.0;
  const int st = PixelsToUnits(L"PICKBOX", h);
  lo.set(p.x - h, p.y - h, p.z - h);
  hi.set(p.x + h, p.y + h, p.z + h);
  return st;
}

// Works like kxutGetPickbox but in 2D and without conversion: px and py must already be in the
// system in which the box is wanted.
int kxutGetAperture(double px, double py, double& loX, double& loY, double& hiX, double& hiY) {
  double h = 0.0;
  const int st = PixelsToUnits(L"APERTURE", h);
  loX = px - h;
  loY = py - h;
  hiX = px + h;
  hiY = py + h;
  return st;
}

int kxutInAperture(double ax, double ay, double bx, double by, double cx, double cy) {
  // The addresses are those of this function's own copies, so the caller's values can't be changed
  // through them.
  return KxMtRedirect::MM_KA4(&ax, &ay, &bx, &by, &cx, &cy);
}
