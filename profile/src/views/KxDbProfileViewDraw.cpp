// The profile view's drawing and its output: title, grids and bands in
// plan view, the labels and bands as host entities, the outline, extents,
// moves and object snaps.
#include "KxDbProfileView.h"

#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileViewLabel.h"
#include "KxDbProfileViewStyle.h"
#include "KxMtProfile.h"
#include "KxRsProfileOverride.h"
#include "ProfileViewSupport.h"

#include <db/Extents.h>
#include <dbent/Polyline.h>
#include <ge/LinearEnt2d.h>
#include <ge/Matrix3d.h>
#include <ge/Polyline2d.h>
#include <gi/WorldDraw.h>
#include <mfc/Guid.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <memory>

namespace {

// Views of the parts of a broken grid, deleted with the holder.
struct PvdPartViews {
  // Holds untyped pointers because that is the array type getFaultViews fills.
  ZcArray<void*> views;
  PvdPartViews() = default;
  // Copying is deleted because a second holder would delete the same views again.
  PvdPartViews(const PvdPartViews&) = delete;
  PvdPartViews& operator=(const PvdPartViews&) = delete;
  ~PvdPartViews() {
    // Each pointer is cast back first, since a delete through void* would not run the view's
    // destructor.
    for (int i = 0; i < views.length(); ++i) delete static_cast<KxDbProfileView*>(views[i]);
  }
};

// Answers null for a null id or a failing open. Otherwise the style comes back open for read, and
// the caller has to close it on each path.
KxDbProfileViewStyle* PvdOpenStyle(const ZcDbObjectId& id) {
  KxDbProfileViewStyle* style = nullptr;
  if (id.isNull() || zcdbOpenObject(style, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return style;
}

// Closes the view alignment the drawing remembered when it leaves, whatever
// the exit.
struct PvdViewSlot {
  // Create the slot before calling openAlignmentView, so that the return after a failing open runs
  // the destructor too. It also closes when no alignment was asked for, as in a view without a
  // project.
  PvdViewSlot() = default;
  PvdViewSlot(const PvdViewSlot&) = delete;
  PvdViewSlot& operator=(const PvdViewSlot&) = delete;
  ~PvdViewSlot() { KxMtProfile::closeAlignmentView(); }
};

}  // namespace

// One marker counter is handed on from the title to the grids and then the bands, together with
// the two segment arrays that getOsnapPoints later reads by marker. The result follows the host's
// rule: true means that no viewportDraw is wanted, false that the host should call it. Only a null
// draw or a view that is not in plan answers true.
bool KxDbProfileView::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  // The marker segments are a cache of the last draw, not a change.
  m_markerSegmentStarts.setLogicalLength(0);
  // Both arrays are emptied before the first return, so a draw that shows nothing leaves no old
  // lines behind for snaps or intersections.
  m_markerSegmentEnds.setLogicalLength(0);
  if (draw == nullptr || kxutIsPlanView(draw) == 0) return true;
  // The view alignment is closed on any exit.
  PvdViewSlot slot;
  if (hasProject() != 0 && KxMtProfile::openAlignmentView(this) == 0) return false;

  // A drag draws just the whole grid in the view's own style. Dynamic ranges, broken parts, grid
  // clipping and bands are left out, and the title is drawn only while gsMarkerCount is not above
  // zero.
  if (draw->isDragging()) {
    KxDbProfileViewStyle* style = PvdOpenStyle(styleId());
    if (style == nullptr) return false;
    int marker = 1;
    if (gsMarkerCount() <= 0) style->drawViewTitle(draw, this, marker);
    style->drawView(draw, this, marker, m_markerSegmentStarts, m_markerSegmentEnds, nullptr);
    style->close();
    return false;
  }

  // The dynamic ranges are brought up to date before anything is drawn, so title, grids and bands
  // all see the same stations and elevations.
  if (m_stationDynamic != 0) updateStationDynamic();
  if (m_elevationDynamic != 0) updateElevationDynamic();
  int marker = 1;
  {
    // The title is drawn once in the style of the view itself, even when the grid below is broken
    // into parts with styles of their own. The style is closed before the grids open theirs.
    KxDbProfileViewStyle* style = PvdOpenStyle(styleId());
    if (style == nullptr) return false;
    style->drawViewTitle(draw, this, marker);
    style->close();
  }

  // One grid, or one per part of a broken grid, each in its own style (no
  // grid for a broken view of zero length, which has no parts).
  PvdPartViews parts;
  // Borrowed pointers: either the part views, which the holder deletes, or this view itself. The
  // holder is declared first and so outlives the loop.
  ZcArray<KxDbProfileView*> grids;
  if (m_useFaults != 0 && !m_faults.isEmpty() && getFaultViews(parts.views) != 0) {
    for (int i = 0; i < parts.views.length(); ++i) grids.append(static_cast<KxDbProfileView*>(parts.views[i]));
  } else {
    // Also reached when getFaultViews answers 0; the view is then drawn as one unbroken grid.
    grids.append(this);
  }
  for (int g = 0; g < grids.length(); ++g) {
    KxDbProfileView* grid = grids[g];
    KxDbProfileViewStyle* style = PvdOpenStyle(grid->styleId());
    if (style == nullptr) return false;
    // Stays null when no clipping is wanted or possible, and drawView then gets a null clip line.
    // It is built anew for each grid because the outline depends on the grid it is drawn in.
    std::unique_ptr<ZcGePolyline2d> clipLine;
    if ((style->clipVerticalGrid() != 0 || style->clipHorizontalGrid() != 0) && m_clipProfile >= 0 &&
        m_clipProfile < m_profileIds.length()) {
      if (KxDbProfile* profile = profileAt(m_clipProfile, ZcDb::kForRead); profile != nullptr) {
        // The profile's style in this view decides that it is drawn here.
        KxDbProfileStyle* profileStyle = nullptr;
        // The override record is looked up by the id of this view, not of the part. A record with
        // its own style wins, a record without one falls back to the profile's style, and no
        // record leaves the style null, so the grid is not clipped.
        if (const KxRsProfileOverride* record = profile->override(objectId()); record != nullptr)
          profileStyle = record->overrideStyle() != 0 ? record->style() : profile->style();
        if (profileStyle != nullptr) {
          // The profile's own outline as its style draws it in this grid.
          ZcGePolyline2d outline;
          if (profile->getBoundaryForClip(outline, grid, profileStyle) != 0)
            clipLine = std::make_unique<ZcGePolyline2d>(outline);
          profileStyle->close();
        }
        // The profile stays open until its outline has been copied; the copy in clipLine no longer
        // needs it.
        profile->close();
      }
    }
    style->drawView(draw, grid, marker, m_markerSegmentStarts, m_markerSegmentEnds, clipLine.get());
    style->close();
  }

  // The bands extend the same marker segments, which lets their lines be snapped to like those of
  // the grid.
  for (unsigned short list = 0; list < 2; ++list) {
    for (int i = 0; i < m_pBandSet->count(list); ++i)
      m_pBandSet->at(i, list)->worldDraw(draw, marker, m_markerSegmentStarts, m_markerSegmentEnds);
  }
  return false;
}

// Draws the labels and then the bands into capturing draw objects and appends what these collected
// to the array. With hide set, the originals are made invisible as they are captured, so they do
// not show beside the entities. False comes back only when the alignment of a project view cannot
// be opened.
bool KxDbProfileView::modelLabels(ZcDbVoidPtrArray& entities, int hide) const {
  assertReadEnabled();
  PvdViewSlot slot;
  auto* self = const_cast<KxDbProfileView*>(this);
  if (hasProject() != 0 && KxMtProfile::openAlignmentView(self) == 0) return false;
  {
    KxGiWorldDraw capture;
    const ZcDbObjectIdArray labels = m_pLabelSet->getLabelsArray();
    for (int i = 0; i < labels.length(); ++i) {
      KxDbProfileViewLabel* label = nullptr;
      // A label that cannot be opened for write is skipped and the others still go out. Write
      // access is needed because hiding changes the label.
      if (zcdbOpenObject(label, labels[i], ZcDb::kForWrite) != Zcad::eOk || label == nullptr) continue;
      label->generateLabel(&capture, self);
      if (hide != 0) label->setVisibility(ZcDb::kInvisible, true);
      label->close();
    }
    capture.entityArray(entities);
  }
  // Takes list 1 before list 0, the reverse of worldDraw. The counter is unsigned, so a test for
  // list >= 0 would never end the loop; the break after list 0 does.
  for (unsigned short list = 1;; list = 0) {
    for (int i = 0; i < m_pBandSet->count(list); ++i) {
      // Each band gets its own capture, marker and segment arrays. The view's stored segments must
      // keep matching the last real draw, so they are not passed here.
      KxGiWorldDraw capture;
      ZcArray<ZcGePoint2d> starts, ends;
      int marker = 1;
      KxRsProfileViewBand* band = m_pBandSet->at(i, list);
      band->worldDraw(&capture, marker, starts, ends);
      capture.entityArray(entities);
      if (hide != 0) band->setVisibility(0);
    }
    if (list == 0) break;
  }
  return true;
}

bool KxDbProfileView::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  auto* self = const_cast<KxDbProfileView*>(this);
  // The first anchor is repeated at the end because the polyline is not flagged as closed; five
  // vertices give the four sides.
  static const int kAnchors[5] = {3, 5, 11, 9, 3};
  auto* outline = new ZcDbPolyline();
  for (int i = 0; i < 5; ++i)
    outline->addVertexAt(static_cast<unsigned>(i), self->acadLocationPoint(static_cast<KxSt::AnchorLocationType>(kAnchors[i])));
  // The new polyline is handed over through the array; nothing here deletes it.
  entities.append(outline);
  return true;
}

bool KxDbProfileView::model3d(ZcDbVoidPtrArray& entities) const { return model2d(entities); }

Zcad::ErrorStatus KxDbProfileView::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // A view of a project has extents only while that same project is open; otherwise the caller
  // gets a status and the extents stay untouched.
  if (hasProject() != 0) {
    int open = 0;
    GUID current{};
    kxutGetProjectData(open, current);
    if (open == 0 || !IsEqualGUID(current, projectGUID())) return Zcad::eNotImplementedYet;
  }
  // Any two opposite corners will do, since addPoint sorts the coordinates: (10, 50) and (210, 10)
  // give the box (10, 10) to (210, 50). Extents already in the argument are widened, not replaced.
  const ZcGeLineSeg2d diagonal = const_cast<KxDbProfileView*>(this)->acadDiagonal();
  extents.addPoint(ZcGePoint3d(diagonal.startPoint().x, diagonal.startPoint().y, 0.0));
  extents.addPoint(ZcGePoint3d(diagonal.endPoint().x, diagonal.endPoint().y, 0.0));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileView::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Only the insertion point goes through the matrix. A rotation or scaling in it shifts that
  // point but does not turn the grid or change the view's scales. The stored marker segments keep
  // their old place until the next draw.
  m_position.transformBy(xform);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileView::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                  const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                  const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                                  ZcDbIntArray&) const {
  assertReadEnabled();
  // Only positive markers name drawn lines; the negative ones belong to the labels.
  if (gsSelectionMark <= 0) return Zcad::eNotImplementedYet;
  if (gsSelectionMark > 2147478647) return Zcad::eOk;
  // A marker past the lines of the last draw names no line.
  if (m_markerSegmentStarts.isEmpty() || m_markerSegmentStarts.length() != m_markerSegmentEnds.length() ||
      gsSelectionMark > m_markerSegmentStarts.length())
    return Zcad::eNotImplementedYet;
  // Markers count from 1 and the arrays from 0, so marker 1 reads entry 0.
  const ZcGePoint2d a = m_markerSegmentStarts[static_cast<int>(gsSelectionMark - 1)];
  const ZcGePoint2d b = m_markerSegmentEnds[static_cast<int>(gsSelectionMark - 1)];
  switch (osnapMode) {
    case ZcDb::kOsModeEnd:
      snapPoints.append(ZcGePoint3d(a.x, a.y, 0.0));
      snapPoints.append(ZcGePoint3d(b.x, b.y, 0.0));
      return Zcad::eOk;
    case ZcDb::kOsModeMid:
      snapPoints.append(ZcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0));
      return Zcad::eOk;
    // The insertion point does not depend on the picked line, but a valid marker is still needed
    // to get here.
    case ZcDb::kOsModeIns:
      snapPoints.append(m_position);
      return Zcad::eOk;
    // The foot is taken on the endless line and may lie beyond the segment: for (0, 0) to (10, 0)
    // and a last point (15, 4) it is (15, 0). Two equal ends give no direction, so no point is
    // added.
    case ZcDb::kOsModePerp: {
      if (a.isEqualTo(b)) return Zcad::eOk;
      const ZcGeLine2d line(a, b);
      const ZcGePoint2d foot = line.closestPointTo(ZcGePoint2d(lastPoint.x, lastPoint.y));
      snapPoints.append(ZcGePoint3d(foot.x, foot.y, 0.0));
      return Zcad::eOk;
    }
    // Unlike the perpendicular snap this stays on the segment: for the same line a pick at (15, 4)
    // gives its end (10, 0).
    case ZcDb::kOsModeNear: {
      const ZcGeLineSeg2d segment(a, b);
      const ZcGePoint2d near = segment.closestPointTo(ZcGePoint2d(pickPoint.x, pickPoint.y));
      snapPoints.append(ZcGePoint3d(near.x, near.y, 0.0));
      return Zcad::eOk;
    }
    default:
      return Zcad::eNotImplementedYet;
  }
}
