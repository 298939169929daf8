// What a section view draws and answers the host about its drawing: the
// frame through its style, the bands, view alignments, intertracks and
// projections; object snaps and crossings on the segments it drew under
// positive selection markers and on its labels and intertracks (negative
// markers); its extents; its annotation captured as plain entities; and the
// names a layout reads about the view's line.
#include "KxDbSectionView.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewLabel.h"
#include "KxDbSectionViewStyle.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxRsSectionViewProjectionSet.h"
#include "KxScTypes.h"
#include "KxScViewFrame.h"
#include "KxScViewLineAccess.h"

#include <appearance/KxGeIntersection.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <foundation/KxBsServices.h>
#include <ge/LinearEnt2d.h>
#include <ge/Polyline2d.h>
#include <mfc/Variant.h>
#include <primitives/KxGiWorldDraw.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Climbs the runtime class chain from the object's own class through its parents and compares
// names, so a derived class matches as well. A null object starts the loop with a null class and
// gives false.
bool SvdIsClass(const ZcRxObject* object, const wchar_t* name) {
  for (const ZcRxClass* c = object != nullptr ? object->isA() : nullptr; c != nullptr; c = c->myParent())
    if (c->name() == CString(name)) return true;
  return false;
}

// The sub-entity index of a negative marker: |m| - 1.
long long SvdSubentIndex(Adesk::GsMarker marker) { return std::llabs(static_cast<long long>(marker)) - 1; }

// Appends the pointers a capture has gathered and leaves what the list already holds. It takes the
// whole array of the capture, so a second call on the same capture would hand the same entities
// out twice.
void SvdTakeCapture(const KxGiWorldDraw& capture, ZcDbVoidPtrArray& entities) {
  ZcDbVoidPtrArray captured;
  capture.entityArray(captured);
  for (int i = 0; i < captured.length(); ++i) entities.append(captured[i]);
}

}  // namespace

// A null view gives a default-constructed frame, so a caller gets a frame back in either case and
// has to check the view itself if the difference matters.
KxScViewFrame kxscDrawingFrame(KxDbSectionView* view) {
  KxScViewFrame frame;
  if (view == nullptr) return frame;
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  // A hook that is not installed and a hook that answers 0 take the same way out. The hook gets
  // the frame by reference, so a field the fallback does not assign keeps what it had before.
  if (access.viewFrame == nullptr || access.viewFrame(view, frame) == 0) {
    // Without the sample line's texts: the view's own values.
    frame.leftOffset = view->leftOffset();
    frame.rightOffset = view->rightOffset();
    frame.datumElevation = view->datumElevation();
    frame.maximumElevation = view->maximumElevation();
    frame.scaleHorizontal = view->scaleHorizontal();
    frame.scaleVertical = view->scaleVertical();
    frame.origin = view->position();
    frame.entity = view;
    frame.name = view->name();
    frame.description = view->description();
  }
  return frame;
}

// The counter goes by reference and comes back advanced, which lets the bands number on from the
// frame. A null outline means no clipping; the const_cast is there because drawView takes a
// non-const pointer.
void KxDbSectionView::drawStyleFrame(KxDbSectionViewStyle* style, ZcGiWorldDraw* draw, int& counter,
                                     const ZcGePolyline2d* outline) {
  // Frame, title, axes, ticks and grid, numbered from `counter` into the
  // segment lists that snaps and crossings read.
  style->drawView(draw, this, counter, m_segmentStarts, m_segmentEnds, const_cast<ZcGePolyline2d*>(outline));
}

// Draws in a fixed order: frame, top bands, bottom bands, then alignments, intertracks and
// projections. True is also the answer when there is nothing to draw; false means that the style
// could not be opened.
bool KxDbSectionView::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  // The segment lists are drawing scratch: refilled by every draw.
  m_segmentStarts.setLogicalLength(0);
  m_segmentEnds.setLogicalLength(0);
  // A null draw is refused before the plan-view test, which may pass without
  // a draw: the drag test below would dereference it and crash.
  if (draw == nullptr || kxutIsPlanView(draw) == 0) return true;
  // Segment markers start at 1 because 0 stands for no marker in the snap code, which reads list
  // index marker - 1. Marker 1 is therefore the first entry of lists that must have been emptied
  // before this point.
  int counter = 1;
  if (draw->isDragging()) {
    if (gsMarkerCount() > 0 && gsMarkerFirst() < 0) {
      // A label or intertrack is dragged: only the dragged intertracks draw.
      const int labels = m_labelSet->count();
      ZcArray<int> indexes;
      for (int k = 0; k < gsMarkerCount(); ++k) {
        // Negative markers count the labels first and the intertracks after them. With 3 labels,
        // marker -2 gives i = 1, a label, and is passed over; marker -5 gives i = 4 and so
        // intertrack 1.
        const long long i = SvdSubentIndex(gsMarkerAt(k));
        if (labels == 0 || i >= labels) indexes.append(static_cast<int>(i - labels));
      }
      // This view pointer is static and shared by the section views, so another view may have left
      // itself there. It has to be set again before the generators run.
      KxRsSectionViewLabelSet::layout_data.view = this;
      m_intertrackSet->generateIntertracks(draw, &indexes);
      return true;
    }
    // A drag of the view itself draws the frame alone: no bands, no refreshed ranges and no clip
    // outline. The style still has to be closed before returning.
    KxDbSectionViewStyle* style = nullptr;
    if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk || style == nullptr) return false;
    drawStyleFrame(style, draw, counter, nullptr);
    style->close();
    return true;
  }
  // Ranges that follow the data are brought up to date as the view draws.
  if (m_offsetDynamic != 0) refreshOffsetRange();
  // Both refreshes come before the style draws, since the frame is laid out on these ranges.
  // Dragging a corner grip clears the flags, and then the values set by hand stay.
  if (m_elevationDynamic != 0) refreshElevationRange();
  KxDbSectionViewStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk || style == nullptr) return false;
  // A style that clips its grid gets the outline of the clip section, never
  // in a preview.
  ZcGePolyline2d outline;
  bool clipped = false;
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  // The outline is asked for when at least one of the two grid directions is clipped. Without the
  // hook, or when it answers 0, clipped stays false and the grid is drawn without an outline.
  if ((style->clipVerticalGrid() != 0 || style->clipHorizontalGrid() != 0) && access.clipOutline != nullptr)
    clipped = access.clipOutline(m_sampleLineId, m_clipSection, this, outline) != 0;
  drawStyleFrame(style, draw, counter, clipped && kxbsIsDrawPreview() == 0 ? &outline : nullptr);
  style->close();
  // The bands go on with the frame's counter and append to the same two lists. A counter restarted
  // here would give a band segment the marker of a frame segment, and snaps would land on the
  // wrong line.
  for (int i = 0; i < m_bandSet->bandTopCount(); ++i)
    m_bandSet->bandTopAt(i)->worldDraw(draw, counter, m_segmentStarts, m_segmentEnds);
  for (int i = 0; i < m_bandSet->bandBottomCount(); ++i)
    m_bandSet->bandBottomAt(i)->worldDraw(draw, counter, m_segmentStarts, m_segmentEnds);
  KxRsSectionViewLabelSet::layout_data.view = this;
  m_alignmentSet->generateAlignments(draw);
  // The null index list asks for the full set of intertracks, in contrast to the drag branch,
  // which passes a list even when it is empty.
  m_intertrackSet->generateIntertracks(draw, nullptr);
  m_projectionSet->generateProjections(draw);
  return true;
}

// --- object snaps ---

Zcad::ErrorStatus KxDbSectionView::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                                  const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                  const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                                  ZcDbIntArray&) const {
  assertReadEnabled();
  auto* self = const_cast<KxDbSectionView*>(this);
  // Sorts the marker into four cases: 0 is refused, kNoSubentMarker returns with the insertion
  // points alone, a negative marker names a label or an intertrack, and a positive one names a
  // drawn segment.
  if (gsSelectionMark == 0) return Zcad::eNotImplementedYet;
  // Insertion points of projections and alignments are offered for whatever nonzero marker was
  // hit, so they are gathered before the marker is looked at more closely.
  if (mode == ZcDb::kOsModeIns) {
    for (int i = 0; i < m_projectionSet->count(); ++i) {
      const KxRsSectionViewProjection* p = m_projectionSet->at(i);
      // Both coordinates must be set. kNoValue is a sentinel, and transforming it would put a snap
      // point at a meaningless place.
      if (p->offset() != KxSt::kNoValue && p->elevation() != KxSt::kNoValue)
        snapPoints.append(self->transToAcad(p->offset(), p->elevation(), 0));
    }
    for (int i = 0; i < m_alignmentSet->count(); ++i) {
      const KxRsSectionViewAlignment* a = m_alignmentSet->at(i);
      if (a->offset() != KxSt::kNoValue && a->elevation() != KxSt::kNoValue)
        snapPoints.append(self->transToAcad(a->offset(), a->elevation(), 0));
    }
  }
  // This test has to come before the marker is turned into an index, because this marker names no
  // label or intertrack. The insertion points gathered above still reach the caller.
  if (gsSelectionMark == kNoSubentMarker) return Zcad::eOk;
  if (gsSelectionMark < 0) {
    const long long i = SvdSubentIndex(gsSelectionMark);
    const int labels = m_labelSet->count();
    if (i < labels) {
      KxDbSectionViewLabel* label = nullptr;
      const Zcad::ErrorStatus es = zcdbOpenObject(label, m_labelSet->at(static_cast<int>(i)), ZcDb::kForRead);
      if (es != Zcad::eOk) return es;
      // The result is held in a variable instead of being returned from the branches, so that the
      // opened label is closed at one place. A label of another type ends with eOk and adds no
      // point.
      Zcad::ErrorStatus status = Zcad::eOk;
      const KxStPlacement& placement = label->placement();
      if (label->type() == KxSc::kViewLabelStyleOffsetElevation) {
        if (mode == ZcDb::kOsModeIns)
          snapPoints.append(self->transToAcad(placement.offset(), placement.elevation(), 0));
        else status = Zcad::eNotImplementedYet;
      } else if (label->type() == KxSc::kViewLabelStyleGrade) {
        if (mode == ZcDb::kOsModeEnd) {
          snapPoints.append(self->transToAcad(placement.startPoint(), 0));
          snapPoints.append(self->transToAcad(placement.endPoint(), 0));
        } else if (mode == ZcDb::kOsModeMid) {
          // The middle comes from the label itself in offset and elevation, and is converted like
          // the two ends. The middle grip of the label sits on the same point.
          snapPoints.append(self->transToAcad(label->middleOE(), 0));
        } else {
          status = Zcad::eNotImplementedYet;
        }
      }
      label->close();
      return status;
    }
    const KxRsSectionViewIntertrack* intertrack = m_intertrackSet->at(static_cast<int>(i - labels));
    if (intertrack == nullptr) return Zcad::eOk;
    // For a mode other than end or middle the array stays empty and the answer is eOk without
    // points. Labels answer such a mode with eNotImplementedYet instead.
    ZcGePoint2dArray points;
    if (mode == ZcDb::kOsModeEnd) points = intertrack->dimensionPointEndArray();
    else if (mode == ZcDb::kOsModeMid) points = intertrack->dimensionPointMidArray();
    for (int k = 0; k < points.length(); ++k) snapPoints.append(self->transToAcad(points[k], 0));
    return Zcad::eOk;
  }
  // The marker is positive here, so k is at least 0. Its upper bound is checked against both
  // lists, because a marker can be older than the last draw, which refilled them, perhaps with
  // fewer segments.
  const long long k = static_cast<long long>(gsSelectionMark) - 1;
  if (k >= m_segmentStarts.length() || k >= m_segmentEnds.length()) return Zcad::eNotImplementedYet;
  const ZcGePoint2d a = m_segmentStarts[static_cast<int>(k)], b = m_segmentEnds[static_cast<int>(k)];
  const ZcGeLineSeg2d segment(a, b);
  switch (mode) {
    case ZcDb::kOsModeEnd:
      snapPoints.append(ZcGePoint3d(a.x, a.y, 0.0));
      snapPoints.append(ZcGePoint3d(b.x, b.y, 0.0));
      return Zcad::eOk;
    case ZcDb::kOsModeMid:
      snapPoints.append(ZcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0));
      return Zcad::eOk;
    // Adds the view's origin to the projection and alignment points already gathered above for
    // this mode.
    case ZcDb::kOsModeIns:
      snapPoints.append(m_position);
      return Zcad::eOk;
    case ZcDb::kOsModePerp: {
      // The foot from the last point onto the segment's line.
      const ZcGeVector2d d = b - a;
      const double len2 = d.dotProduct(d);
      // A segment of zero length has no direction, and the division below would fail; it yields
      // eOk and no point.
      if (len2 > 0.0) {
        const ZcGePoint2d last(lastPoint.x, lastPoint.y);
        // The foot is not limited to the segment. With a = (0,0), b = (10,0) and last = (4,3) the
        // factor is 40 / 100 = 0.4 and the foot (4,0); with last = (15,3) the factor is 1.5 and
        // the foot (15,0), beyond b.
        const ZcGePoint2d foot = a + d * ((last - a).dotProduct(d) / len2);
        snapPoints.append(ZcGePoint3d(foot.x, foot.y, 0.0));
      }
      return Zcad::eOk;
    }
    case ZcDb::kOsModeNear: {
      // Unlike the perpendicular foot, this point stays on the segment: a pick beyond an end gives
      // that end. It starts from the pick point, not from the last point.
      const ZcGePoint2d near = segment.closestPointTo(ZcGePoint2d(pickPoint.x, pickPoint.y));
      snapPoints.append(ZcGePoint3d(near.x, near.y, 0.0));
      return Zcad::eOk;
    }
    default: return Zcad::eNotImplementedYet;
  }
}

// --- intersections ---

namespace {

// Serves both intersectWith overloads; a null plane stands for the one without projection. It
// works on the segments left by the last draw, so a view that has not been drawn has nothing to
// cross.
Zcad::ErrorStatus SvdIntersect(const KxDbSectionView* view, const ZcDbEntity* entity, ZcDb::Intersect type,
                               const ZcGePlane* plane, ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                               Adesk::GsMarker otherMarker) {
  if (entity == nullptr) return Zcad::eNullEntityPointer;
  const ZcGePoint2dArray& starts = view->segmentStarts();
  const ZcGePoint2dArray& ends = view->segmentEnds();
  // The segments are the start and end pairs of the two lists.
  const int segments = std::min(starts.length(), ends.length());
  // Valid markers run from 1 to the number of segments. Zero and the negative markers of labels
  // and intertracks are refused here, which also keeps k inside both lists.
  if (thisMarker < 1 || thisMarker > segments) return Zcad::eNotImplementedYet;
  const int k = static_cast<int>(thisMarker) - 1;
  ZcGePoint3dArray segment;
  segment.append(ZcGePoint3d(starts[k].x, starts[k].y, 0.0));
  segment.append(ZcGePoint3d(ends[k].x, ends[k].y, 0.0));
  Zcad::ErrorStatus es = Zcad::eOk;
  // The casts are tried in turn and the first that fits decides which helper runs. A cast gives
  // null for an entity of another class, so the chain falls through to the name test and then to
  // the general case.
  if (const auto* line = ZcDbLine::cast(entity)) es = KxGeIntersection::intLine(segment, line, type, plane, points);
  else if (const auto* arc = ZcDbArc::cast(entity)) es = KxGeIntersection::intArc(segment, arc, type, plane, points);
  else if (const auto* circle = ZcDbCircle::cast(entity))
    es = KxGeIntersection::intCircle(segment, circle, type, plane, points);
  else if (auto* pline2 = ZcDb2dPolyline::cast(entity))
    es = KxGeIntersection::intPline(segment, const_cast<ZcDb2dPolyline*>(pline2), type, plane, points);
  else if (auto* pline3 = ZcDb3dPolyline::cast(entity))
    es = KxGeIntersection::intPline(segment, const_cast<ZcDb3dPolyline*>(pline3), type, plane, points);
  else if (SvdIsClass(entity, L"KxDbCrossSection")) {
    // The section knows where it is drawn in this view: it answers with
    // the markers exchanged.
    return plane != nullptr ? entity->intersectWith(view, type, *plane, points, otherMarker, thisMarker)
                            : entity->intersectWith(view, type, points, otherMarker, thisMarker);
  } else {
    // Any other entity: the crossings of the segment with the view's other
    // segments.
    const ZcGeLineSeg2d own(starts[k], ends[k]);
    for (int j = 0; j < segments; ++j) {
      // The segment would coincide with itself along its whole length, so it is left out of its
      // own crossings.
      if (j == k) continue;
      ZcGePoint2d at;
      if (own.intersectWith(ZcGeLineSeg2d(starts[j], ends[j]), at)) points.append(ZcGePoint3d(at.x, at.y, 0.0));
    }
    return Zcad::eOk;
  }
  return es;
}

}  // namespace

Zcad::ErrorStatus KxDbSectionView::intersectWith(const ZcDbEntity* entity, ZcDb::Intersect intType,
                                                 ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                                 Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  return SvdIntersect(this, entity, intType, nullptr, points, thisGsMarker, otherGsMarker);
}

// The plane is handed on by address and used during the call alone, so the caller's reference need
// not live longer.
Zcad::ErrorStatus KxDbSectionView::intersectWith(const ZcDbEntity* entity, ZcDb::Intersect intType,
                                                 const ZcGePlane& projPlane, ZcGePoint3dArray& points,
                                                 Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  return SvdIntersect(this, entity, intType, &projPlane, points, thisGsMarker, otherGsMarker);
}

// --- extents ---

Zcad::ErrorStatus KxDbSectionView::admitGrips() const {
  // A view without a project passes. Otherwise a project must be current and have the same GUID as
  // the view's; if not, extents and grips, which both ask here first, are refused with
  // eNotImplementedYet.
  if (hasProject() == 0) return Zcad::eOk;
  int current = 0;
  GUID guid{};
  kxutGetProjectData(current, guid);
  return current != 0 && guid == projectGUID() ? Zcad::eOk : Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbSectionView::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = admitGrips(); es != Zcad::eOk) return es;
  const ZcGeLineSeg2d diagonal = const_cast<KxDbSectionView*>(this)->acadDiagonal();
  // Two opposite corners are enough, as addPoint widens the box in both directions whichever end
  // comes first. Points the caller's extents already hold stay in them.
  extents.addPoint(ZcGePoint3d(diagonal.startPoint().x, diagonal.startPoint().y, 0.0));
  extents.addPoint(ZcGePoint3d(diagonal.endPoint().x, diagonal.endPoint().y, 0.0));
  return Zcad::eOk;
}

// --- captured labels ---

bool KxDbSectionView::modelLabels(ZcDbVoidPtrArray& entities, int hide) const {
  assertReadEnabled();
  auto* self = const_cast<KxDbSectionView*>(this);
  // Hiding sets the records' visibility through their setters, which need the
  // view open for write.
  const bool hideRecords = hide != 0;
  {
    // Each group gets a capture of its own, because the whole content of a capture is appended at
    // once; sharing one would repeat the entities of the earlier groups.
    KxGiWorldDraw capture;
    const ZcDbObjectIdArray ids = m_labelSet->getLabelsArray();
    for (int i = 0; i < ids.length(); ++i) {
      KxDbSectionViewLabel* label = nullptr;
      // A label that cannot be opened is skipped and the others are still captured. Write access
      // is asked for whether or not the labels are to be hidden.
      if (zcdbOpenObject(label, ids[i], ZcDb::kForWrite) != Zcad::eOk || label == nullptr) continue;
      label->generateLabel(&capture, self);
      // The label is hidden after it has been generated into the capture, so the change cannot
      // affect what was captured. The alignments, intertracks and bands below keep the same order.
      if (hide != 0) label->setVisibility(ZcDb::kInvisible, true);
      label->close();
    }
    SvdTakeCapture(capture, entities);
  }
  KxRsSectionViewLabelSet::layout_data.view = self;
  {
    KxGiWorldDraw capture;
    // The generator is the one worldDraw uses, with the capture in place of the host's draw, so
    // the entities come from the same drawing code.
    m_alignmentSet->generateAlignments(&capture);
    SvdTakeCapture(capture, entities);
    if (hideRecords)
      for (int i = 0; i < m_alignmentSet->count(); ++i) m_alignmentSet->at(i)->setVisibility(0);
  }
  {
    KxGiWorldDraw capture;
    m_intertrackSet->generateIntertracks(&capture, nullptr);
    SvdTakeCapture(capture, entities);
    if (hideRecords)
      for (int i = 0; i < m_intertrackSet->count(); ++i) m_intertrackSet->at(i)->setVisibility(0);
  }
  auto captureBand = [&](KxRsSectionViewBand* band) {
    KxGiWorldDraw capture;
    // The band gets local lists and a counter of its own. Writing to the view's segment lists
    // would add entries that belong to no marker on screen and upset later snaps.
    ZcArray<ZcGePoint2d> starts, ends;
    int counter = 1;
    band->worldDraw(&capture, counter, starts, ends);
    SvdTakeCapture(capture, entities);
    if (hideRecords) band->setVisibility(0);
  };
  // The bottom bands come first here, while worldDraw starts with the top ones. This affects the
  // order of the entities in the result and no markers, since the counters are thrown away.
  for (int i = 0; i < m_bandSet->bandBottomCount(); ++i) captureBand(m_bandSet->bandBottomAt(i));
  for (int i = 0; i < m_bandSet->bandTopCount(); ++i) captureBand(m_bandSet->bandTopAt(i));
  return true;
}

// --- names a layout reads about the view ---

void KxDbSectionView::connectToViewNameData(KxStFeatureData& data) {
  data.removeAll();
  // The callback finds a value by its name, so the three names below must stay letter for letter
  // the same as those compared in layout_FeatureGetValue.
  data.setFeatureGetValueFunc(&KxDbSectionView::layout_FeatureGetValue);
  data.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Название трассы", nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Название линии сечения", nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueStation, L"Пикет линии сечения", nullptr), 1, 0, 0);
}

int KxDbSectionView::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  // The sample line comes from static layout data, which must be set before the layout asks for a
  // value. Without it, or without the hook, the answer is 0 and value is left alone.
  if (layout_data.sampleLine == nullptr || access.viewNameValue == nullptr) return 0;
  CString text;
  bool known = name == L"Название трассы" || name == L"Название линии сечения" || name == L"Пикет линии сечения";
  if (access.viewNameValue(layout_data.sampleLine, name, format, text) == 0) return 0;
  // The hook delivers formatted text, so the station too is returned as a string and not as a
  // number.
  if (known) value = COleVariant(text);
  return 1;
}
