// The entity-under-cursor monitor and filter.
#include <toolkit/KxUtInputMonitor.h>

#include <ap/DocManager.h>
#include <db/Entity.h>
#include <db/Resbuf.h>
#include <ed/SysVars.h>

namespace {

// Replaces a host string buffer by a copy of text.
void UpdateString(const wchar_t* text, wchar_t*& buffer) {
  // The old buffer is released before text is copied, so text must not point into buffer. A null
  // text is stored as an empty string.
  zcutDelString(buffer);
  buffer = zcutNewString(text != nullptr ? text : L"");
}

// When the entity cannot be opened, text keeps what it held before. layer() hands over a string
// that is released here, so UpdateString() takes its own copy first.
void LayerNameOf(ZcDbObjectId& id, wchar_t*& text) {
  ZcDbEntity* ent = nullptr;
  if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk) return;
  wchar_t* layer = ent->layer();
  UpdateString(layer, text);
  zcutDelString(layer);
  ent->close();
}

// Nothing is written unless MODEMACRO can be read first.
void SetStatusLine(const wchar_t* text) {
  resbuf rb;
  rb.rbnext = nullptr;
  rb.restype = RTNONE;
  if (zcedGetVar(L"MODEMACRO", &rb) != RTNORM) return;
  // The string that came with the read belongs to this function and has to go before the pointer
  // to it is overwritten below.
  if (rb.restype == RTSTR) zcutDelString(rb.resval.rstring);
  rb.restype = RTSTR;
  // rb only borrows text for the call that follows, so it is not released afterwards.
  rb.resval.rstring = const_cast<wchar_t*>(text != nullptr ? text : L"");
  zcedSetVar(L"MODEMACRO", &rb);
}

// Moves the highlight from `current` to `found` (either may be null).
void MoveHighlight(ZcDbObjectId& current, const ZcDbObjectId& found) {
  // Input events keep arriving while the cursor rests on one entity; leaving here saves opening
  // and redrawing it for each of them.
  if (found == current) return;
  if (!current.isNull()) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, current, ZcDb::kForRead) == Zcad::eOk) {
      ent->unhighlight();
      ent->close();
    }
    // The id is dropped even when the entity could not be opened, so a highlight that can no
    // longer be removed is not tried again.
    current.setNull();
  }
  if (!found.isNull()) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, found, ZcDb::kForRead) == Zcad::eOk) {
      ent->highlight();
      ent->close();
      // Recorded only after the highlight succeeded. If the open fails, current stays null and the
      // next event tries the same entity again.
      current = found;
    }
  }
}

// With a null target only the first half of MoveHighlight() does any work.
void Unhighlight(ZcDbObjectId& current) { MoveHighlight(current, ZcDbObjectId()); }

}  // namespace

// --- monitor ---

KxUtInputMonitor::KxUtInputMonitor(int highlight, int statusLine)
    : m_bHighlight(highlight), m_bStatusLine(statusLine) {
  // The document is remembered because another one may be current when the destructor has to
  // unregister from the same manager.
  m_pDocument = zcDocManager->curDocument();
  if (m_pDocument == nullptr) return;
  ZcEdInputPointManager* mgr = kxp::InputPointManagerOf(m_pDocument);
  mgr->addPointMonitor(this);
  // Has the host look for entities under the cursor during point input. The destructor must
  // balance it with turnOffForcedPick().
  mgr->turnOnForcedPick();
}

KxUtInputMonitor::~KxUtInputMonitor() {
  if (m_bHighlight && !m_idHighlighted.isNull()) Unhighlight(m_idHighlighted);
  if (m_bStatusLine) SetStatusLine(L"");
  if (m_pDocument != nullptr) {
    ZcEdInputPointManager* mgr = kxp::InputPointManagerOf(m_pDocument);
    mgr->removePointMonitor(this);
    mgr->turnOffForcedPick();
  }
  // Released after the monitor is removed, because the tooltip pointer given to the host is this
  // very buffer.
  zcutDelString(m_pszDisplay);
}

void KxUtInputMonitor::getDrawGeometry(const ZcGePoint3d&, ZcGiViewportDraw*) {}

// text arrives as m_pszDisplay, which the destructor frees with zcutDelString(), so whatever is
// stored there must come from the matching allocator.
void KxUtInputMonitor::getStringForDisplay(ZcDbObjectId& entity, wchar_t*& text) { LayerNameOf(entity, text); }

Zcad::ErrorStatus KxUtInputMonitor::monitorInputPoint(
    bool& appendToTooltipStr, wchar_t*& additionalTooltipString, ZcGiViewportDraw* drawContext, ZcApDocument*,
    bool pointComputed, int, const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&,
    const ZcGePoint3d&, ZcDb::OsnapMask, const ZcArray<ZcDbCustomOsnapMode*>&, ZcDb::OsnapMask,
    const ZcArray<ZcDbCustomOsnapMode*>&, const ZcArray<ZcDbObjectId>& apertureEntities,
    const ZcDbObjectIdArrayArray&, const ZcArray<Adesk::GsMarker>&, const ZcArray<ZcDbObjectId>&,
    const ZcArray<ZcGeCurve3d*>&, const ZcGePoint3d& computedPoint, const wchar_t*) {
  // Stays null when no point was computed or the aperture is empty; MoveHighlight() then just
  // removes the old highlight.
  ZcDbObjectId found;
  if (pointComputed) {
    getDrawGeometry(computedPoint, drawContext);
    if (apertureEntities.length() > 0) {
      found = apertureEntities[0];
      getStringForDisplay(found, m_pszDisplay);
      appendToTooltipStr = true;
      // The host gets the member buffer itself, not a copy. It stays valid until the next text
      // replaces it or the monitor is destroyed.
      additionalTooltipString = m_pszDisplay;
      if (m_bStatusLine) SetStatusLine(m_pszDisplay);
    } else if (m_bStatusLine) {
      SetStatusLine(L"");
    }
  }
  if (m_bHighlight) MoveHighlight(m_idHighlighted, found);
  return Zcad::eOk;
}

// --- filter ---

KxUtInputFilter::KxUtInputFilter() {
  m_pDocument = zcDocManager->curDocument();
  if (m_pDocument == nullptr) return;
  ZcEdInputPointManager* mgr = kxp::InputPointManagerOf(m_pDocument);
  mgr->registerPointFilter(this);
  mgr->turnOnForcedPick();
}

KxUtInputFilter::~KxUtInputFilter() {
  if (m_bHighlight && !m_idHighlighted.isNull()) Unhighlight(m_idHighlighted);
  if (m_bStatusLine) SetStatusLine(L"");
  if (m_pDocument != nullptr) {
    // The manager of the remembered document is used, the one the constructor registered with.
    ZcEdInputPointManager* mgr = kxp::InputPointManagerOf(m_pDocument);
    // Only this object's own registration is revoked: a filter made while
    // another is registered is refused by the manager, and revoking then
    // would take the other, still live filter out of the pick it serves.
    if (mgr->currentPointFilter() == this) mgr->revokePointFilter();
    // Not tied to the test above: the constructor turned forced pick on whether or not its
    // registration was accepted.
    mgr->turnOffForcedPick();
  }
  zcutDelString(m_pszDisplay);
}

void KxUtInputFilter::getDisplayString(ZcDbObjectId& entity, wchar_t*& text) { LayerNameOf(entity, text); }

Zcad::ErrorStatus KxUtInputFilter::processInputPoint(
    bool& changedPoint, ZcGePoint3d&, bool&, bool& changedTooltipStr, wchar_t*& newTooltipString, bool&,
    ZcGiViewportDraw*, ZcApDocument*, bool pointComputed, int, const ZcGePoint3d&, const ZcGePoint3d&,
    const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&, ZcDb::OsnapMask,
    const ZcArray<ZcDbCustomOsnapMode*>&, ZcDb::OsnapMask, const ZcArray<ZcDbCustomOsnapMode*>&,
    const ZcArray<ZcDbObjectId>& pickedEntities, const ZcDbObjectIdArrayArray&, const ZcArray<Adesk::GsMarker>&,
    const ZcArray<ZcDbObjectId>&, const ZcArray<ZcGeCurve3d*>&, const ZcGePoint3d&, const wchar_t*) {
  // The filter contributes tooltip, status line and highlight; the picked point itself is left
  // alone.
  changedPoint = false;
  ZcDbObjectId found;
  if (pointComputed) {
    if (pickedEntities.length() > 0) {
      found = pickedEntities[0];
      getDisplayString(found, m_pszDisplay);
      changedTooltipStr = true;
      newTooltipString = m_pszDisplay;
      if (m_bStatusLine) SetStatusLine(m_pszDisplay);
    } else if (m_bStatusLine) {
      SetStatusLine(L"");
    }
  }
  if (m_bHighlight) MoveHighlight(m_idHighlighted, found);
  return Zcad::eNotApplicable;
}
