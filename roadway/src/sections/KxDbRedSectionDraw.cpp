// The design section's drawing, selection and snapping: in its section
// plane at the sample line and, in plan views, inside every section view of
// the line. For a view the applied assembly is scaled in place by the view's
// scales and afterwards given back its exact coordinates: scaling back by
// the inverse scales would change the stored coordinates by rounding at
// every regeneration (and make them infinite for a view of scale 0).
#include "KxDbRedSection.h"

#include "KxCrRedSectionViews.h"

#include "KxDbAssembly.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbSubassembly.h"

#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbAlignment.h>
#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <dbent/Line.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>
#include <vector>


// --- placement in a section view ---

ZcGePoint2d KxDbRedSection::placeInView(const ZcGePoint2d& point, double originZ, double scaleH, double scaleV,
                                        double datum, const ZcGePoint2d& position) {
  // The elevation of the section's origin above the view's datum is scaled with scaleV like the
  // point's own height, so the two add up. For point (2, -1), originZ 105, datum 100, scales 1 and
  // 10 and position (50, 20), x is 50 + 2 = 52 and y is 20 + 50 - 10 = 60.
  return ZcGePoint2d(position.x + point.x * scaleH, position.y + (originZ - datum) * scaleV + point.y * scaleV);
}

ZcGePoint2d KxDbRedSection::pointFromView(const ZcGePoint2d& drawn, double originZ, double scaleH, double scaleV,
                                          double datum, const ZcGePoint2d& position) {
  // This is the inverse of placeInView() and must change together with it: with the same view
  // values, (52, 60) gives back (2, -1). A scale of 0 has no inverse, so that coordinate answers 0
  // instead of dividing by zero.
  const double x = scaleH != 0.0 ? (drawn.x - position.x) / scaleH : 0.0;
  const double y = scaleV != 0.0 ? (drawn.y - position.y - (originZ - datum) * scaleV) / scaleV : 0.0;
  return ZcGePoint2d(x, y);
}

// --- drawing ---

bool KxDbRedSection::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  ZcDbObjectIdArray views;
  // Returning false asks the graphics system to go on to viewportDraw() for each viewport. The
  // other returns give true and so end the drawing here, even when the assembly or the style set
  // does not open and nothing was drawn.
  if (!kxcr::RsSampleLineViews(m_sampleLineId, views)) return false;
  // Entries of an earlier regeneration stay until their marker is reused.
  m_lastMarker = 0;
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) != Zcad::eOk) return true;
  KxDbCorridorCodeStyleSet* styleSet = nullptr;
  if (zcdbOpenObject(styleSet, m_styleSetId, ZcDb::kForRead) != Zcad::eOk) {
    assembly->close();
    return true;
  }
  const bool dragging = draw->isDragging();
  // Copies inside the section views belong to plan views. In any other view direction this loop is
  // skipped and just the section plane below is drawn.
  if (kxutIsPlanView(draw)) {
    for (int i = 0; i < views.length(); ++i) {
      KxDbSectionView* view = nullptr;
      if (zcdbOpenObject(view, views[i], ZcDb::kForRead) != Zcad::eOk) continue;
      kxcr::RsViewFrame frame;
      kxcr::RsReadView(view, frame);
      // The place of the section's own origin (0, 0) in this view. The elements are drawn relative
      // to it, so the transform pushed below is a plain shift; the scales are already in the
      // elements' coordinates. m_insertion and the two scales keep the values of the last view
      // drawn once the loop has ended.
      m_insertion = placeInView(ZcGePoint2d(0, 0), m_origin.z, frame.scaleH, frame.scaleV, frame.datum, frame.position);
      m_scaleH = frame.scaleH;
      m_scaleV = frame.scaleV;
      {
        // The scaling lasts as long as this object, which is why it has a block of its own. The
        // exact coordinates must be back before the next view applies its scales, or the scales
        // would multiply, and before the section plane is drawn below at true size.
        const kxcr::RsScaledForView scaled(m_applied, this, frame.scaleH, frame.scaleV);
        draw->geometry().pushModelTransform(ZcGeMatrix3d::translation(ZcGeVector3d(m_insertion.x, m_insertion.y, 0)));
        drawAll(styleSet, draw, view, dragging);
        drawTitle(draw, assembly, view);
        draw->geometry().popModelTransform();
      }
      view->close();
    }
  }
  // The section in its own plane, with the unscaled elements. The null view passed to drawAll()
  // leaves the markers of this pass with a null section view id, which tells them from those of
  // the section views.
  draw->geometry().pushModelTransform(kxcr::RsPlaneFrame(m_origin, m_normal));
  drawAll(styleSet, draw, nullptr, dragging);
  draw->geometry().popModelTransform();
  styleSet->close();
  assembly->close();
  return true;
}

void KxDbRedSection::viewportDraw(ZcGiViewportDraw* draw) { KxDbStyleEntity::viewportDraw(draw); }

void KxDbRedSection::drawTitle(ZcGiWorldDraw* draw, KxDbAssembly* assembly, KxDbSectionView* view) {
  KxDbCorridorAssemblyStyle* style = nullptr;
  // The title is left out when the assembly's style does not open; the elements were drawn before
  // this call and are not affected.
  if (zcdbOpenObject(style, assembly->styleId(), ZcDb::kForRead) != Zcad::eOk) return;
  style->drawTitleInRedSetion(draw, assembly, this, view);
  style->close();
}

void KxDbRedSection::drawAll(const KxDbCorridorCodeStyleSet* styleSet, ZcGiWorldDraw* draw, KxDbSectionView* view,
                             bool simple) {
  const ZcDbObjectId viewId = view != nullptr ? view->objectId() : ZcDbObjectId::kNull;
  // Numbering continues from the pass before, so one regeneration gives no marker twice. mark()
  // counts up before it uses the number: from m_lastMarker 0, three elements get 2, 3 and 4, and
  // the next pass starts at 6. The numbers are therefore unique but not consecutive.
  int marker = m_lastMarker + 1;
  auto mark = [&](int kind, const auto* element) {
    ++marker;
    // The marker applies to the geometry drawn after it, so mark() has to run right before the
    // draw call of its element. Called later, a pick would answer the element drawn before.
    draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(marker));
    GsMarkerData data;
    data.marker = marker;
    data.elementType = kind;
    // An element without an owning subassembly is still recorded and can be picked, but with a
    // null subassembly id.
    const KxRsAppliedSubassembly* owner = element->ownerAppliedSubassembly();
    data.subassemblyId = owner != nullptr ? owner->idBaseSubassembly() : ZcDbObjectId::kNull;
    data.sectionViewId = viewId;
    data.elementNumber = static_cast<int>(element->number());
    m_markers[marker] = data;
  };
  ZcArray<KxRsCorridorPoint*> points;
  ZcArray<KxRsCorridorLink*> links;
  m_applied.getPoints(points);
  m_applied.getLinks(links);
  const ZcGePoint2d base(0, 0);
  // While dragging, shapes are left out and the simple styles are used, which saves work on each
  // redraw. The markers are still counted and stored, so the same number can stand for another
  // element than in a full drawing.
  if (simple) {
    for (KxRsCorridorLink* link : links) {
      mark(KxCr::kElementLink, link);
      styleSet->drawSimpleLink(draw, this, link);
    }
    for (KxRsCorridorPoint* point : points) {
      mark(KxCr::kElementPoint, point);
      styleSet->drawSimplePoint(draw, this, point);
    }
  } else {
    // Shapes come first, then links, then points, so that where they overlap the smaller elements
    // are drawn after the larger ones.
    ZcArray<KxRsCorridorShape*> shapes;
    m_applied.getShapes(shapes);
    for (KxRsCorridorShape* shape : shapes) {
      mark(KxCr::kElementShape, shape);
      styleSet->drawSingleShape(draw, this, base, shape, view);
    }
    for (KxRsCorridorLink* link : links) {
      mark(KxCr::kElementLink, link);
      styleSet->drawSingleLink(draw, this, base, link, view);
    }
    for (KxRsCorridorPoint* point : points) {
      mark(KxCr::kElementPoint, point);
      styleSet->drawSinglePoint(draw, this, base, point, view);
    }
  }
  // Hands the count on to the next pass. Without it the next view would start from the same
  // numbers and overwrite the entries just stored.
  m_lastMarker = marker;
}

// --- selection ---

int KxDbRedSection::getMarkerData(int marker, GsMarkerData& data) const {
  assertReadEnabled();
  const auto it = m_markers.find(marker);
  // For an unknown marker the answer is 0 and `data` stays as the caller passed it, so the answer
  // has to be tested before `data` is read.
  if (it == m_markers.end()) return 0;
  data = it->second;
  return 1;
}

ZcDbObjectId KxDbRedSection::idSubassemblyByMarkerIndex(int marker) const {
  GsMarkerData data;
  return getMarkerData(marker, data) != 0 ? data.subassemblyId : ZcDbObjectId::kNull;
}

void KxDbRedSection::highlightSubassembly(const ZcDbObjectId& subassemblyId) const {
  assertReadEnabled();
  // A subassembly has one marker per element and per pass, so this lights it up in the section
  // plane and in the section views together. A null id matches the elements that have no owning
  // subassembly.
  for (const auto& [marker, data] : m_markers)
    if (data.subassemblyId == subassemblyId)
      highlight(ZcDbFullSubentPath(objectId(), ZcDbSubentId(KxDbRedSection::desc(), marker)), false);
}

Zcad::ErrorStatus KxDbRedSection::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                           const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                           ZcDbFullSubentPath*& subentPaths, int numInserts,
                                                           ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  numPaths = 0;
  subentPaths = nullptr;
  // For a pick made directly, not through block references, the section must lie in model or paper
  // space. A section without an owner, not yet in a drawing, skips the test.
  if (numInserts == 0 && entAndInsertStack == nullptr && !ownerId().isNull()) {
    // A space record that cannot be looked up (a damaged drawing) answers a
    // status, so that the pick fails instead of stopping the host.
    ZcDbDatabase* db = database();
    if (db == nullptr) return Zcad::eNoDatabase;
    ZcDbBlockTable* table = nullptr;
    if (const Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead); es != Zcad::eOk) return es;
    ZcDbObjectId model, paper;
    const Zcad::ErrorStatus m = table->getAt(L"*Model_Space", model);
    const Zcad::ErrorStatus p = table->getAt(L"*Paper_Space", paper);
    // The table is closed before the two lookups are judged, so that neither of the returns below
    // leaves it open.
    table->close();
    if (m != Zcad::eOk) return m;
    if (p != Zcad::eOk) return p;
    if (ownerId() != model && ownerId() != paper) return Zcad::eInvalidInput;
  }
  if (type != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  const auto found = m_markers.find(static_cast<int>(gsMark));
  // The map is keyed by int while a graphics marker can be wider, so the key is compared with the
  // full value again. On a 64-bit system 4294967298 would narrow to 2 and find the entry of marker
  // 2; the comparison rejects it.
  if (found == m_markers.end() || static_cast<Adesk::GsMarker>(found->first) != gsMark) return Zcad::eInvalidInput;
  const ZcDbObjectId subassembly = found->second.subassemblyId;
  // Picking one element selects its whole subassembly. The first pass counts the matching entries
  // to size the array and the second fills it, so both must use the same condition. The count is
  // at least 1, because the picked entry matches itself.
  int count = 0;
  for (const auto& entry : m_markers)
    if (entry.second.subassemblyId == subassembly) ++count;
  // The array passes to the caller, who releases it with delete[].
  subentPaths = new ZcDbFullSubentPath[count];
  for (const auto& [marker, data] : m_markers)
    if (data.subassemblyId == subassembly)
      subentPaths[numPaths++] = ZcDbFullSubentPath(objectId(), ZcDb::kClassSubentType, marker);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbRedSection::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                           ZcArray<Adesk::GsMarker>& gsMarkers) const {
  assertReadEnabled();
  if (path.subentId().type() != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  // The reverse of getSubentPathsAtGsMarker(), where the marker is stored as the index of the
  // path. It is added to what the array already holds and is not looked up in m_markers.
  gsMarkers.append(path.subentId().index());
  return Zcad::eOk;
}

// --- extents and snaps ---

Zcad::ErrorStatus KxDbRedSection::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // The link ends, one per offset, ordered by offset.
  ZcArray<KxRsCorridorLink*> links;
  m_applied.getLinks(links);
  std::vector<ZcGePoint2d> kept;
  for (const KxRsCorridorLink* link : links) {
    for (const KxRsCorridorPoint* end : {link->startPoint(), link->endPoint()}) {
      if (end == nullptr) continue;
      auto at = kept.begin();
      while (at != kept.end() && at->x < end->offset()) ++at;
      if (at != kept.end() && at->x == end->offset()) continue;
      kept.insert(at, end->asPoint2d());
    }
  }
  ZcDbObjectIdArray views;
  // With no section view the answer is still eOk, but `extents` gets no point and stays as it was
  // passed.
  if (!kxcr::RsSampleLineViews(m_sampleLineId, views) || views.isEmpty()) return Zcad::eOk;
  // The elements as placed in the first section view only, with a margin
  // of 5 drawing units.
  ZcGePoint2d lo(0, 0), hi(0, 0);
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) == Zcad::eOk) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, views[0], ZcDb::kForRead) == Zcad::eOk) {
      kxcr::RsViewFrame frame;
      kxcr::RsReadView(view, frame);
      for (std::size_t i = 0; i < kept.size(); ++i) {
        const ZcGePoint2d at =
            placeInView(kept[i], m_origin.z, frame.scaleH, frame.scaleV, frame.datum, frame.position);
        // The first point sets both corners. Starting from (0, 0) instead would stretch the box to
        // the drawing's origin, however far away the view lies.
        if (i == 0) lo = hi = at;
        lo.set(std::min(lo.x, at.x), std::min(lo.y, at.y));
        hi.set(std::max(hi.x, at.x), std::max(hi.y, at.y));
      }
      view->close();
    }
    assembly->close();
  }
  // Two opposite corners are enough, since each added point widens the box. For lo (10, 20) and hi
  // (40, 30) they are (5, 35) and (45, 15).
  extents.addPoint(ZcGePoint3d(lo.x - 5, hi.y + 5, 0));
  extents.addPoint(ZcGePoint3d(hi.x + 5, lo.y - 5, 0));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbRedSection::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker,
                                                 const ZcGePoint3d& pick, const ZcGePoint3d& last,
                                                 const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snaps,
                                                 ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  ZcArray<KxRsCorridorLink*> links;
  m_applied.getLinks(links);
  ZcDbObjectIdArray views;
  if (!kxcr::RsSampleLineViews(m_sampleLineId, views) || views.isEmpty()) return Zcad::eOk;
  KxDbAssembly* assembly = nullptr;
  // Nothing is read from the assembly here. It has to open because worldDraw() draws no elements
  // without it, and there should be no snaps to elements that are not drawn.
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) != Zcad::eOk) return Zcad::eOk;
  // A temporary line that is never added to the drawing works out the snaps for the requested
  // mode, and its results are added to `snaps` and `geomIds`.
  auto snapLine = [&](const ZcGePoint3d& start, const ZcGePoint3d& end) {
    ZcDbLine line(start, end);
    line.getOsnapPoints(mode, marker, pick, last, viewXform, snaps, geomIds);
  };
  for (int i = 0; i < views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, views[i], ZcDb::kForRead) != Zcad::eOk) continue;
    kxcr::RsViewFrame frame;
    kxcr::RsReadView(view, frame);
    view->close();
    for (const KxRsCorridorLink* link : links) {
      const KxRsCorridorPoint* s = link->startPoint();
      const KxRsCorridorPoint* e = link->endPoint();
      if (s == nullptr || e == nullptr) continue;
      const ZcGePoint2d a =
          placeInView(s->asPoint2d(), m_origin.z, frame.scaleH, frame.scaleV, frame.datum, frame.position);
      const ZcGePoint2d b =
          placeInView(e->asPoint2d(), m_origin.z, frame.scaleH, frame.scaleV, frame.datum, frame.position);
      snapLine(ZcGePoint3d(a.x, a.y, s->station()), ZcGePoint3d(b.x, b.y, e->station()));
    }
  }
  // The links once more, now as they stand in the section plane, to match the second drawing made
  // by worldDraw().
  ZcGeMatrix3d sectionFrame;
  getTransformMatrix(sectionFrame);
  for (const KxRsCorridorLink* link : links) {
    if (link->startPoint() == nullptr || link->endPoint() == nullptr) continue;
    snapLine(link->startPoint()->asPoint3d().transformBy(sectionFrame),
             link->endPoint()->asPoint3d().transformBy(sectionFrame));
  }
  assembly->close();
  return Zcad::eOk;
}

// --- frame, closest element, anchors ---

int KxDbRedSection::getTransformMatrix(ZcGeMatrix3d& matrix) const {
  assertReadEnabled();
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, m_sampleLineId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const double station = line->station();
  KxDbAlignment* alignment = line->alignment(ZcDb::kForRead);
  if (alignment == nullptr) {
    line->close();
    return 0;
  }
  const ZcGeVector2d direction = alignment->direction(station);
  // The x axis runs from m_origin to the alignment's point at offset 1.0. It has length 1 as long
  // as m_origin lies on the alignment at the sample line's station, which is where calculate()
  // puts it; after the sample line moves, calculate() has to run before this frame fits again.
  const ZcGePoint2d right = alignment->pointLocation(station, 1.0);
  alignment->close();
  line->close();
  const ZcGeVector3d xAxis(right.x - m_origin.x, right.y - m_origin.y, 0.0);
  // Local y becomes the drawing's vertical, so a local point (2, -1, 0) lands two x axes to the
  // side of m_origin and 1 below it. On the failure returns above, `matrix` is not touched.
  matrix.setCoordSystem(m_origin, xAxis, ZcGeVector3d::kZAxis, ZcGeVector3d(direction.x, direction.y, 0.0));
  return 1;
}

void KxDbRedSection::getInformationOfClosestElementTo(ZcGiViewportDraw*, const ZcGePoint2d& point,
                                                      KxCr::SubassemblyElementType& kind, CString& elementText,
                                                      CString& subassemblyName, CString& libraryItemName,
                                                      CString& typeName) const {
  assertReadEnabled();
  ZcDbObjectIdArray views;
  if (!kxcr::RsSampleLineViews(m_sampleLineId, views) || !kxutIsPlanView(nullptr)) return;
  // The search is const for its callers but scales the applied assembly in place for each view,
  // hence the cast. `scaled` gives the coordinates back at the end of each turn of the loop.
  auto* self = const_cast<KxDbRedSection*>(this);
  double best = 1e20;
  for (int i = 0; i < views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, views[i], ZcDb::kForRead) != Zcad::eOk) continue;
    kxcr::RsViewFrame frame;
    kxcr::RsReadView(view, frame);
    view->close();
    self->m_scaleH = frame.scaleH;
    self->m_scaleV = frame.scaleV;
    const kxcr::RsScaledForView scaled(self->m_applied, self, frame.scaleH, frame.scaleV);
    // The drawing point in the frame of the scaled elements.
    const ZcGePoint2d local(point.x - frame.position.x,
                            point.y - (frame.position.y + (m_origin.z - frame.datum) * frame.scaleV));
    KxCr::SubassemblyElementType oneKind = kind;
    CString text, name, library, type;
    double distance = 1e20;
    m_applied.getInformationOfClosestElementTo(local, oneKind, text, distance, name, library, type);
    // The comparison is strict: at equal distances the earlier view wins, and a view that leaves
    // `distance` at 1e20 changes none of the answers.
    if (distance < best) {
      best = distance;
      kind = oneKind;
      elementText = text;
      subassemblyName = name;
      libraryItemName = library;
      typeName = type;
    }
  }
}

ZcGePoint2d KxDbRedSection::acadLocationPoint(int anchorType) const {
  ZcGePoint2d lo, hi;
  // Without a bounding box every anchor type answers the section's own origin.
  if (getMinMax2DPoints(lo, hi) == 0) return ZcGePoint2d(0, 0);
  const double mx = (lo.x + hi.x) / 2, my = (lo.y + hi.y) / 2;
  // Types 0 to 2 lie on the section's axis, x = 0, whatever the box; types 3 to 11 are the box's
  // top, middle and bottom rows, each from left to right. For lo (-8, -3) and hi (12, 1), type 1
  // gives (0, -1) and type 7 gives (2, -1).
  switch (anchorType) {
    case 0: return ZcGePoint2d(0, hi.y);
    case 1: return ZcGePoint2d(0, my);
    case 2: return ZcGePoint2d(0, lo.y);
    case 3: return ZcGePoint2d(lo.x, hi.y);
    case 4: return ZcGePoint2d(mx, hi.y);
    case 5: return ZcGePoint2d(hi.x, hi.y);
    case 6: return ZcGePoint2d(lo.x, my);
    case 7: return ZcGePoint2d(mx, my);
    case 8: return ZcGePoint2d(hi.x, my);
    case 9: return ZcGePoint2d(lo.x, lo.y);
    case 10: return ZcGePoint2d(mx, lo.y);
    case 11: return ZcGePoint2d(hi.x, lo.y);
    default: return ZcGePoint2d(0, 0);
  }
}
