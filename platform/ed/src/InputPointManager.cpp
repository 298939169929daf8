// The per-document input-point manager, and the default callbacks of
// monitors and filters.
#include <ed/InputPointManager.h>

#include "EdInternal.h"
#include "InputPointHook.h"

#include <ap/DocManager.h>
#include <ap/DocManagerReactor.h>
#include <ap/Document.h>
#include <ed/Ucs.h>
#include <gi/RecordingDraw.h>

#include <algorithm>
#include <map>

// The default of the object form unpacks the input into the long form below, so a monitor may
// override either one. An override of this form replaces the forwarding, and the long form is then
// not reached from here.
Zcad::ErrorStatus ZcEdInputPointMonitor::monitorInputPoint(const ZcEdInputPoint& in,
                                                           ZcEdInputPointMonitorResult& out) {
  bool append = false;
  wchar_t* text = nullptr;
  const Zcad::ErrorStatus es = monitorInputPoint(
      append, text, in.drawContext(), in.document(), in.pointComputed(), in.history(), in.lastPoint(),
      in.rawPoint(), in.grippedPoint(), in.cartesianSnappedPoint(), in.osnappedPoint(), in.osnapMask(),
      in.customOsnapModes(), in.osnapOverrides(), in.customOsnapOverrides(), in.pickedEntities(),
      in.nestedPickedEntities(), in.gsSelectionMark(), in.keyPointEntities(), in.alignmentPaths(),
      in.computedPoint(), in.tooltipString());
  out.setAppendToTooltipStr(append);
  if (append) out.setAdditionalTooltipString(text);
  return es;
}

Zcad::ErrorStatus ZcEdInputPointMonitor::monitorInputPoint(
    bool&, wchar_t*&, ZcGiViewportDraw*, ZcApDocument*, bool, int, const ZcGePoint3d&, const ZcGePoint3d&,
    const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&, ZcDb::OsnapMask, const ZcArray<ZcDbCustomOsnapMode*>&,
    ZcDb::OsnapMask, const ZcArray<ZcDbCustomOsnapMode*>&, const ZcArray<ZcDbObjectId>&, const ZcDbObjectIdArrayArray&,
    const ZcArray<Adesk::GsMarker>&, const ZcArray<ZcDbObjectId>&, const ZcArray<ZcGeCurve3d*>&, const ZcGePoint3d&,
    const wchar_t*) {
  return Zcad::eOk;
}

bool ZcEdInputPointMonitor::excludeFromOsnapCalculation(const ZcArray<ZcDbObjectId>&, Adesk::GsMarker) {
  return false;
}

Zcad::ErrorStatus ZcEdInputPointFilter::processInputPoint(const ZcEdInputPoint& in, ZcEdInputPointFilterResult& out) {
  // These start as "no change", so a filter need only set what it alters. p begins as the computed
  // point and counts only if changed is set.
  bool changed = false;
  ZcGePoint3d p = in.computedPoint();
  bool glyph = false;
  bool changedTip = false;
  wchar_t* tip = nullptr;
  bool retry = false;
  const Zcad::ErrorStatus es = processInputPoint(
      changed, p, glyph, changedTip, tip, retry, in.drawContext(), in.document(), in.pointComputed(), in.history(),
      in.lastPoint(), in.rawPoint(), in.grippedPoint(), in.cartesianSnappedPoint(), in.osnappedPoint(),
      in.osnapMask(), in.customOsnapModes(), in.osnapOverrides(), in.customOsnapOverrides(), in.pickedEntities(),
      in.nestedPickedEntities(), in.gsSelectionMark(), in.keyPointEntities(), in.alignmentPaths(),
      in.computedPoint(), in.tooltipString());
  if (changed) out.setNewPoint(p);
  out.setDisplayOsnapGlyph(glyph);
  if (changedTip) out.setNewTooltipString(tip);
  out.setRetry(retry);
  return es;
}

Zcad::ErrorStatus ZcEdInputPointFilter::processInputPoint(
    bool& changedPoint, ZcGePoint3d&, bool&, bool& changedTooltipStr, wchar_t*&, bool& retry, ZcGiViewportDraw*,
    ZcApDocument*, bool, int, const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&,
    const ZcGePoint3d&, ZcDb::OsnapMask, const ZcArray<ZcDbCustomOsnapMode*>&, ZcDb::OsnapMask,
    const ZcArray<ZcDbCustomOsnapMode*>&, const ZcArray<ZcDbObjectId>&, const ZcDbObjectIdArrayArray&,
    const ZcArray<Adesk::GsMarker>&, const ZcArray<ZcDbObjectId>&, const ZcArray<ZcGeCurve3d*>&, const ZcGePoint3d&,
    const wchar_t*) {
  changedPoint = false;
  changedTooltipStr = false;
  retry = false;
  return Zcad::eOk;
}

ZcEdInputPointManager::ZcEdInputPointManager() : mDraw(std::make_unique<kxp::RecordingDraw>()) {}
// Defined here, where RecordingDraw is a complete type, as deleting mDraw requires.
ZcEdInputPointManager::~ZcEdInputPointManager() = default;

Zcad::ErrorStatus ZcEdInputPointManager::registerPointFilter(ZcEdInputPointFilter* filter) {
  if (filter == nullptr) return Zcad::eInvalidInput;
  // There is room for one filter. Registering the same one again succeeds; another is refused
  // until revokePointFilter is called. Only the pointer is kept, so revoke the filter before
  // destroying it.
  if (mFilter != nullptr && mFilter != filter) return Zcad::eIllegalReplacement;
  mFilter = filter;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcEdInputPointManager::revokePointFilter() {
  if (mFilter == nullptr) return Zcad::eNotApplicable;
  mFilter = nullptr;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcEdInputPointManager::addPointMonitor(ZcEdInputPointMonitor* monitor) {
  if (monitor == nullptr) return Zcad::eInvalidInput;
  // Each monitor is listed once, so it is called once for a point and a single removePointMonitor
  // takes it off fully.
  if (std::find(mMonitors.begin(), mMonitors.end(), monitor) != mMonitors.end()) return Zcad::eDuplicateKey;
  mMonitors.push_back(monitor);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcEdInputPointManager::removePointMonitor(ZcEdInputPointMonitor* monitor) {
  auto it = std::find(mMonitors.begin(), mMonitors.end(), monitor);
  if (it == mMonitors.end()) return Zcad::eKeyNotFound;
  mMonitors.erase(it);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcEdInputPointManager::turnOnForcedPick() {
  // A count, so calls nest: two turnOnForcedPick calls need two turnOffForcedPick calls. At zero
  // the off call returns eNotApplicable and leaves the count alone. The cursor and subentity pairs
  // below count in the same way.
  ++mForcedPick;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcEdInputPointManager::turnOffForcedPick() {
  if (mForcedPick == 0) return Zcad::eNotApplicable;
  --mForcedPick;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcEdInputPointManager::disableSystemCursorGraphics() {
  ++mCursorOff;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcEdInputPointManager::enableSystemCursorGraphics() {
  if (mCursorOff == 0) return Zcad::eNotApplicable;
  --mCursorOff;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcEdInputPointManager::turnOnSubentityWindowSelection() {
  ++mSubentWindow;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcEdInputPointManager::turnOffSubentityWindowSelection() {
  if (mSubentWindow == 0) return Zcad::eNotApplicable;
  --mSubentWindow;
  return Zcad::eOk;
}

const kxp::RecordingDraw& ZcEdInputPointManager::cursorGraphics() const { return *mDraw; }

namespace {

ZcGePoint3d Convert(const ZcGePoint3d& p, bool toWorld) {
  ads_point in = {p.x, p.y, p.z};
  // Starts as the input, so a conversion that fails without writing leaves the point unchanged.
  ads_point out = {p.x, p.y, p.z};
  if (toWorld) {
    zcdbUcs2Wcs(in, out, false);
  } else {
    zcdbWcs2Ucs(in, out, false);
  }
  return ZcGePoint3d(out[0], out[1], out[2]);
}

void AppendLine(std::wstring& tip, const std::wstring& text) {
  if (text.empty()) return;
  // The line break goes only between parts: "A" and "B" become two lines, while an empty tip and
  // "B" give just "B".
  if (!tip.empty()) tip += L"\n";
  tip += text;
}

}  // namespace

// Passes one world point through the filter, then the monitors, and returns the filter's point, or
// rawWcs when the filter changed nothing. Monitors only watch: they can add to the tooltip, but
// what they report does not move the point.
ZcGePoint3d ZcEdInputPointManager::processPoint(ZcApDocument* document, const ZcGePoint3d& rawWcs,
                                                const ZcGePoint3d& lastWcs) {
  // Graphics and tooltip belong to the latest point only, so what cursorGraphics refers to is
  // emptied here.
  mDraw->clear();
  mTooltip.clear();
  ZcEdInputPoint in;
  in.mDocument = document;
  in.mPointComputed = true;
  in.mLastPoint = lastWcs;
  // No snapping happens here, so all stages hold the raw point. Later only mComputedPoint moves:
  // if the filter turns (1,0,0) into (5,0,0), monitors see raw (1,0,0) and computed (5,0,0).
  in.mRawPoint = rawWcs;
  in.mGrippedPoint = rawWcs;
  in.mCartesianSnappedPoint = rawWcs;
  in.mOsnappedPoint = rawWcs;
  in.mComputedPoint = rawWcs;
  in.mDraw = &mDraw->viewportDraw();
  // The entities under the point (the topmost one; the platform picks one).
  ZcDbObjectId hit;
  // EntityAtPoint expects UCS, hence the conversion. One entry goes into each of the three arrays,
  // so the same index refers to the same pick.
  if (kxp::ed::EntityAtPoint(Convert(rawWcs, false), hit)) {
    in.mPickedEntities.append(hit);
    in.mNestedPickedEntities.append(ZcArray<ZcDbObjectId>());
    in.mGsSelectionMark.append(0);
  }
  ZcGePoint3d result = rawWcs;
  if (mFilter != nullptr) {
    ZcEdInputPointFilterResult out;
    ZcEdInputPointFilter* filter = mFilter;
    filter->processInputPoint(in, out);
    if (out.changedPoint()) {
      result = out.newPoint();
      in.mComputedPoint = result;
    }
    if (out.changedTooltipStr()) in.mTooltip = out.newTooltipString();
  }
  // Additions go to mTooltip and not to in, so each monitor sees the filter's tooltip and not the
  // text of the monitors before it.
  mTooltip = in.mTooltip;
  // Monitors may remove themselves while called: walk a copy.
  const std::vector<ZcEdInputPointMonitor*> monitors = mMonitors;
  for (ZcEdInputPointMonitor* m : monitors) {
    // The copy can still name a monitor that an earlier one removed and perhaps destroyed, so it
    // is checked against the live list. One added during the walk waits for the next point.
    if (std::find(mMonitors.begin(), mMonitors.end(), m) == mMonitors.end()) continue;
    ZcEdInputPointMonitorResult out;
    m->monitorInputPoint(in, out);
    if (out.appendToTooltipStr()) AppendLine(mTooltip, out.additionalTooltipString());
  }
  return result;
}

namespace kxp {
namespace {

struct Managers : ZcApDocManagerReactor {
  std::map<ZcApDocument*, std::unique_ptr<ZcEdInputPointManager>> map;
  bool hooked = false;
  // The manager goes with its document, so pointers from InputPointManagerOf must not be kept past
  // this event, and a new document at the same address starts afresh.
  void documentToBeDestroyed(ZcApDocument* doc) override { map.erase(doc); }
};

Managers& AllManagers() {
  static auto* m = new Managers();
  if (!m->hooked) {
    m->hooked = true;
    zcDocManager->addReactor(m);
  }
  return *m;
}

}  // namespace

ZcEdInputPointManager* InputPointManagerOf(ZcApDocument* document) {
  if (document == nullptr) return nullptr;
  auto& all = AllManagers().map;
  // Created on first request. The map holds pointers, so adding documents does not move existing
  // managers.
  auto& slot = all[document];
  if (!slot) slot = std::make_unique<ZcEdInputPointManager>();
  return slot.get();
}

ZcEdInputPointManager* CurrentInputPointManager() { return InputPointManagerOf(zcDocManager->curDocument()); }

namespace ed {

ZcGePoint3d FilterInputPoint(const ZcGePoint3d& ucsPoint, const ZcGePoint3d& lastUcs) {
  ZcApDocument* doc = zcDocManager->curDocument();
  if (doc == nullptr) return ucsPoint;
  ZcEdInputPointManager* mgr = InputPointManagerOf(doc);
  // processPoint works in world coordinates, so both points are converted on the way in and the
  // answer is brought back to UCS.
  const ZcGePoint3d out = mgr->processPoint(doc, Convert(ucsPoint, true), Convert(lastUcs, true));
  return Convert(out, false);
}

}  // namespace ed
}  // namespace kxp
