// The editable vertical-geometry band: its record, its drawing of a
// profile's grades under the view's grid, and its line sub-entities.
#include "KxDbProfileViewBandEditVG.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxPfClassText.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxStAnnotationDraw.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/SubentId.h>
#include <dbent/MText.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtDatabase.h>

#include <climits>
#include <cmath>

// Draws a band 10 units high below the bottom edge of a profile view, with a line for each usable
// tangent at the inner PVIs of one profile. The object stores only the ids of the view and the
// profile, set by setData or read from the drawing, and both must open or nothing is drawn.
// worldDraw numbers the lines and texts with selection markers and records them in m_gsMarkerData.
// The sub-entity methods turn such a marker into a path and back by using the number itself as the
// index.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandEditVG, L"KxDbStyleEntity", 33, 4, 0, L"KXDBPROFILEVIEWBANDEDITVG",
                        kxpfClassAppText(L"Object of KxDbProfileViewBandEditVG"))

KxDbProfileViewBandEditVG::KxDbProfileViewBandEditVG() { m_gsMarkerData.InitHashTable(17); }
KxDbProfileViewBandEditVG::~KxDbProfileViewBandEditVG() = default;

// Only the ids are stored; neither object is opened or checked until the band is drawn.
void KxDbProfileViewBandEditVG::setData(const ZcDbObjectId& profileViewId, const ZcDbObjectId& profileId) {
  assertWriteEnabled();
  m_profileViewId = profileViewId;
  m_profileId = profileId;
}

// The view's id goes before the profile's, and dwgInFields relies on that order. Both are hard
// pointers, which keep their targets from being purged.
Zcad::ErrorStatus KxDbProfileViewBandEditVG::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_profileViewId);
  filer->writeHardPointerId(m_profileId);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewBandEditVG::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // Read into the fields one by one: a failed read keeps what was read
  // before it.
  ZcDbHardPointerId id;
  if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
  m_profileViewId = id;
  if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
  m_profileId = id;
  return filer->filerStatus();
}

// The text wraps at half the width given: a tangent 40 units long leaves 20 for its text.
void KxDbProfileViewBandEditVG::correctTextSize(ZcDbMText* text, double, double width) {
  text->setWidth(width / 2.0);
}

bool KxDbProfileViewBandEditVG::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  KxDbProfileView* view = nullptr;
  if (zcdbOpenObject(view, m_profileViewId, ZcDb::kForRead) != Zcad::eOk) return false;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, m_profileId, ZcDb::kForRead) != Zcad::eOk) {
    // The view is already open at this point, so this exit has to close it.
    view->close();
    return false;
  }
  // One text object on the stack serves every label. The settings made here are shared, and the
  // loop changes only place, attachment, contents and width; it is never added to the drawing.
  ZcDbMText text;
  text.setDatabaseDefaults(view->database());
  ZcDbObjectId standard;
  if (kxdbGetTextStyleIdFromString(L"Standard", standard) == Zcad::eOk) text.setTextStyle(standard);
  text.setTextHeight(0.5);
  text.setRotation(0.0);

  const ZcGePoint2d l = view->acadLocationPoint(KxSt::kAnchorBottomLeft);
  const ZcGePoint2d r = view->acadLocationPoint(KxSt::kAnchorBottomRight);
  // The band hangs from the view's bottom edge: with that edge at y = 100, top is 100, bottom 90
  // and middle 95.
  const double top = r.y, bottom = l.y - 10.0, middle = bottom + (top - bottom) / 2.0;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  const auto line = [&](double x0, double y0, double x1, double y1) {
    const ZcGePoint3d pts[2] = {ZcGePoint3d(x0, y0, 0), ZcGePoint3d(x1, y1, 0)};
    draw->geometry().polyline(2, pts);
  };
  // The frame gets a negative marker, which getSubentPathsAtGsMarker refuses, so picking the frame
  // selects no sub-entity.
  traits.setSelectionMarker(static_cast<Adesk::LongPtr>(INT32_MIN));
  line(l.x, bottom, l.x, top);
  line(l.x, top, r.x, top);
  line(r.x, top, r.x, bottom);
  line(r.x, bottom, l.x, bottom);

  // Numbering starts at 1 because only positive markers are accepted as sub-entities. It restarts
  // with every draw, so a number stands for the same line only while the profile and the window
  // stay the same.
  std::int32_t marker = 1;
  GsMarkerData data;
  const auto mark = [&](std::int32_t part) {
    // The marker applies to the geometry drawn after it, so mark() must be called before the line
    // or text it belongs to.
    traits.setSelectionMarker(marker);
    data.part = part;
    data.marker = marker;
    m_gsMarkerData.SetAt(marker, data);
    ++marker;
  };
  // A grade as a line across the band: up, down or level at mid-height.
  const auto gradeLine = [&](double x0, double x1, double grade) {
    // Only the sign counts, not the size: grades of 0.02 and 0.05 give the same line from the
    // lower left to the upper right corner of their span.
    if (grade > 0.0)
      line(x0, bottom, x1, top);
    else if (grade < 0.0)
      line(x0, top, x1, bottom);
    else
      line(x0, middle, x1, middle);
  };
  // Turns a tangent's end stations into drawing x positions and tells whether it is to be drawn. A
  // tangent with an end outside the view's stations is left out whole, not clipped, and so is one
  // no longer than 0.001. x0 and x1 are set either way.
  const auto span = [&](const ZcGeLineSeg2d& tangent, double& x0, double& x1) {
    const double s0 = tangent.startPoint().x, s1 = tangent.endPoint().x;
    x0 = view->transToAcad(s0, 0, 0).x;
    x1 = view->transToAcad(s1, 0, 0).x;
    return std::fabs(x1 - x0) > 0.001 && view->isStationValid(s0) != 0 && view->isStationValid(s1) != 0;
  };
  const int count = profile->pviCount();
  // The first and last PVI are passed over: with four PVIs the loop visits 1 and 2, and with fewer
  // than three it draws nothing but the frame.
  for (int i = 1; i + 1 < count; ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    if (pvi == nullptr) continue;
    double x0 = 0.0, x1 = 0.0;
    if (span(pvi->tangentBefore(0), x0, x1)) {
      const double g = pvi->gradeIn(0);
      if (g > 0.0) {
        traits.setColor(1);
        mark(0);
        gradeLine(x0, x1, g);
        traits.setColor(7);
        mark(2);
        // The text starts 0.5 to the right of the span's left end and 0.5 below the top, so x0 =
        // 20 and top = 100 put its top left corner at (20.5, 99.5).
        text.setLocation(ZcGePoint3d(x0 + 0.5, top - 0.5, 0));
        text.setAttachment(ZcDbMText::kTopLeft);
        text.setContents(L"12.22");
        correctTextSize(&text, 0.5, x1 - x0);
        kxstDrawMText(draw, &text);
      } else {
        // The record keeps the part of the line before it.
        mark(data.part);
        gradeLine(x0, x1, g);
      }
    }
    if (span(pvi->tangentAfter(0), x0, x1)) {
      traits.setColor(1);
      mark(0);
      gradeLine(x0, x1, pvi->gradeOut(0));
    }
  }
  // Both objects stay open until here because the PVIs and the station mapping are used throughout
  // the loop.
  view->close();
  profile->close();
  // True tells the graphics system that the drawing is complete and no viewport-dependent pass is
  // needed.
  return true;
}

Zcad::ErrorStatus KxDbProfileViewBandEditVG::getSubentPathsAtGsMarker(ZcDb::SubentType, Adesk::GsMarker marker,
                                                                      const ZcGePoint3d&, const ZcGeMatrix3d&,
                                                                      int& numPaths, ZcDbFullSubentPath*& paths, int,
                                                                      ZcDbObjectId*) const {
  assertReadEnabled();
  // The outputs are cleared first, so a refused marker leaves a count of 0 and a null pointer.
  numPaths = 0;
  paths = nullptr;
  if (marker <= 0) return Zcad::eInvalidInput;
  // The array comes from new[] and passes to the caller, who has to free it.
  paths = new ZcDbFullSubentPath[1];
  paths[0] = ZcDbFullSubentPath(objectId(), ZcDb::kClassSubentType, marker);
  numPaths = 1;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileViewBandEditVG::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                                      ZcArray<Adesk::GsMarker>& markers) const {
  assertReadEnabled();
  // The reverse of getSubentPathsAtGsMarker, which stored the marker as the index. It is added to
  // the array without clearing what is already there.
  markers.append(path.subentId().index());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileViewBandEditVG::deleteSubentPaths(const ZcDbFullSubentPathArray&) {
  assertReadEnabled();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileViewBandEditVG::getGripPointsAtSubentPath(const ZcDbFullSubentPath&, ZcDbGripDataPtrArray&,
                                                                       double, int, const ZcGeVector3d&, int) const {
  return Zcad::eNotApplicable;
}

Zcad::ErrorStatus KxDbProfileViewBandEditVG::moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray&,
                                                                         const ZcDbVoidPtrArray&, const ZcGeVector3d&,
                                                                         int) {
  assertWriteEnabled();
  return Zcad::eOk;
}
