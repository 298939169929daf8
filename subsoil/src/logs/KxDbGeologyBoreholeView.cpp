// The borehole log: vertical mapping, layout of its columns, drawing with
// recorded segments, snaps, grips and filing.
#include "KxDbGeologyBoreholeView.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyBoreholeViewColumnStyle.h"
#include "KxDbGeologyBoreholeViewStyle.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxGeIntersection.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <db/Extents.h>
#include <db/GeDwgIO.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include <cmath>

// Saved drawings refer to the class by the names registered here, so changing them would leave
// stored logs unrecognized.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeView, L"KxDbStyleEntity", 33, 4, 0, L"KXDBGEOLOGYBOREHOLEVIEW",
                        kxgo::classAppText(L"Колонка"))

KxDbGeologyBoreholeView::KxDbGeologyBoreholeView() : m_columns(new KxDbGeologyBoreholeViewColumnSet()) {
  // The set is a plain member object held by pointer, not a database resident. It learns its log
  // here, and through it each column record can find the log it belongs to.
  m_columns->setOwnerDbObject(this);
}

// The copy gets a set of its own before the assignment runs, because operator= writes into
// *m_columns and expects it to exist.
KxDbGeologyBoreholeView::KxDbGeologyBoreholeView(const KxDbGeologyBoreholeView& other)
    : KxDbStyleEntity(), m_columns(new KxDbGeologyBoreholeViewColumnSet()) {
  m_columns->setOwnerDbObject(this);
  *this = other;
}

// The column set is refilled in place, so the pointer and references to the set stay valid while
// its old records are replaced. The recorded segments are not assigned: the target keeps its own
// lists until its next full draw or read.
KxDbGeologyBoreholeView& KxDbGeologyBoreholeView::operator=(const KxDbGeologyBoreholeView& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  setPropertiesFrom(&other);
  KxDbStyleEntity::operator=(other);
  m_position = other.m_position;
  m_boreholeId = other.m_boreholeId;
  m_scale = other.m_scale;
  *m_columns = *other.m_columns;
  // Makes this log, not the source, the owner of the copied records. Without it they could not be
  // relied on to find the log that now holds them.
  m_columns->setOwnerDbObject(this);
  return *this;
}

KxDbGeologyBoreholeView::~KxDbGeologyBoreholeView() { delete m_columns; }

CString KxDbGeologyBoreholeView::objectTypeName() const { return CString(L"Колонка"); }

// A name that differs only in letter case counts as the same: changing "Log-a" to "LOG-A" leaves
// the stored name as it was.
void KxDbGeologyBoreholeView::setName(const CString& name) {
  if (this->name().CompareNoCase(name) != 0) KxDbStyleEntity::setName(name);
}

ZcGePoint3d KxDbGeologyBoreholeView::position() const { assertReadEnabled(); return m_position; }
void KxDbGeologyBoreholeView::setPosition(const ZcGePoint3d& position) { assertWriteEnabled(); m_position = position; }
ZcDbObjectId KxDbGeologyBoreholeView::boreholeId() const { assertReadEnabled(); return m_boreholeId; }
void KxDbGeologyBoreholeView::setBoreholeId(const ZcDbObjectId& id) { assertWriteEnabled(); m_boreholeId = id; }
// The set remains the property of the log and must not be deleted by the caller. The method is
// const but gives write access to the set, whose own methods do the write checks.
KxDbGeologyBoreholeViewColumnSet& KxDbGeologyBoreholeView::columnSet() const {
  assertReadEnabled();
  return *m_columns;
}
double KxDbGeologyBoreholeView::scaleVertical() const { assertReadEnabled(); return m_scale; }
void KxDbGeologyBoreholeView::setScaleVertical(double scale) {
  assertWriteEnabled();
  m_scale = scale;
}

// Reads the elevation of the mouth and the depth below it from the borehole, closing it before
// returning. When the borehole cannot be opened the result is false and both outputs are left
// untouched, so callers set them beforehand.
bool KxDbGeologyBoreholeView::boreholeLevels(double& mouth, double& depth) const {
  KxDbGeologyBorehole* borehole = nullptr;
  if (zcdbOpenObject(borehole, m_boreholeId, ZcDb::kForRead) != Zcad::eOk) return false;
  mouth = borehole->elevation();
  depth = borehole->depth();
  borehole->close();
  return true;
}

// Maps an elevation to a drawing Y, with the mouth lying at the Y of the position. With mouth 100,
// depth 20, scale 10 and position Y 500, elevation 95 gives 500 - 5 * 10 = 450.
double KxDbGeologyBoreholeView::transElevationToAcad(double z) const {
  assertReadEnabled();
  double mouth = 0.0, depth = 0.0;
  if (!boreholeLevels(mouth, depth)) return KxSt::kNoValue;
  // The tolerance of 1e-10 keeps elevations exactly at the mouth or the bottom from being refused
  // through rounding. Anything further outside the borehole gives kNoValue.
  if (z - mouth > 1e-10 || z - (mouth - depth) < -1e-10) return KxSt::kNoValue;
  return m_position.y - (mouth - z) * m_scale;
}

// The inverse of transElevationToAcad: with the same figures, Y 450 gives a depth of 50 / 10 = 5
// and so elevation 95. A Y above the position or below the bottom gives kNoValue, here without a
// tolerance. The scale must not be zero, as it is the divisor.
double KxDbGeologyBoreholeView::transAcadToElevation(double y) const {
  assertReadEnabled();
  if (y > m_position.y) return KxSt::kNoValue;
  double mouth = 0.0, depth = 0.0;
  if (!boreholeLevels(mouth, depth)) return KxSt::kNoValue;
  const double d = (m_position.y - y) / m_scale;
  return d > depth ? KxSt::kNoValue : mouth - d;
}

double KxDbGeologyBoreholeView::boreholeDepth() const {
  assertReadEnabled();
  double mouth = 0.0, depth = 0.0;
  return boreholeLevels(mouth, depth) ? depth : KxSt::kNoValue;
}

// Computes the box by walking the columns from the first up to the index, so a change of width or
// gap in one column moves those to its right. The index must lie in 0 to count - 1, because the
// set does not check it.
ZcGeBoundBlock2d KxDbGeologyBoreholeView::columnBound(int index, bool withHeader) const {
  assertReadEnabled();
  const KxRsGeologyBoreholeViewColumn* column = m_columns->at(index);
  if (column == nullptr) return ZcGeBoundBlock2d();
  // The first column spans from the position by its width and gap; each
  // later one starts at the previous left edge plus the previous width and
  // its own gap.
  // Without its borehole the first box is the point (0, 0).
  double mouth = 0.0, depth = 0.0;
  double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
  const bool levels = boreholeLevels(mouth, depth);
  if (levels) {
    left = m_position.x;
    top = m_position.y;
    bottom = m_position.y - depth * m_scale;
  }
  double previousWidth = 0.0;
  // With widths 20 and 30, both gaps 5 and the position at X 0, the first box runs from 0 to 20 +
  // 5 = 25. For the second, left becomes 0 + 20 + 5 = 25 and right becomes 25 + 30 + 5 = 60.
  for (int k = 0; k <= index; ++k) {
    const KxRsGeologyBoreholeViewColumn* c = m_columns->at(k);
    const double w = c->width();
    if (k == 0) {
      if (levels) right = left + w + c->gap();
    } else {
      left += previousWidth + c->gap();
      right += w + c->gap();
    }
    previousWidth = w;
  }
  // The header sits above the mouth level, so only the top edge moves. If the style does not open,
  // the box stays without a header.
  if (withHeader) {
    KxDbGeologyBoreholeViewColumnStyle* style = nullptr;
    if (zcdbOpenObject(style, column->style(), ZcDb::kForRead) == Zcad::eOk) {
      top += style->titleHeight();
      style->close();
    }
  }
  return ZcGeBoundBlock2d(ZcGePoint2d(left, bottom), ZcGePoint2d(right, top));
}

// The position goes in first, so a log without columns still has extents. The column boxes are
// taken with their headers, which makes the result reach above the position.
Zcad::ErrorStatus KxDbGeologyBoreholeView::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents.addPoint(m_position);
  for (int i = 0; i < m_columns->count(); ++i) {
    const ZcGeBoundBlock2d box = columnBound(i, true);
    ZcGePoint2d lo, hi;
    box.getMinMaxPoints(lo, hi);
    extents.addPoint(ZcGePoint3d(lo.x, lo.y, 0.0));
    extents.addPoint(ZcGePoint3d(hi.x, hi.y, 0.0));
  }
  return Zcad::eOk;
}

// Picks one of nine points of the extents, headers included; 9, 10 and 11 repeat the three bottom
// points. For a box from (10, 0) to (30, 40), location 4 gives (20, 40) and location 7 gives (20,
// 20). Any other value gives the origin.
ZcGePoint2d KxDbGeologyBoreholeView::acadLocationPoint(KxSt::AnchorLocationType location) const {
  ZcDbExtents box;
  getGeomExtents(box);
  const double x0 = box.minPoint().x, y0 = box.minPoint().y, x1 = box.maxPoint().x, y1 = box.maxPoint().y;
  const double mx = x0 + 0.5 * (x1 - x0), my = y0 + 0.5 * (y1 - y0);
  switch (location) {
    case 0: case 9: return ZcGePoint2d(x0, y0);
    case 1: case 10: return ZcGePoint2d(mx, y0);
    case 2: case 11: return ZcGePoint2d(x1, y0);
    case 3: return ZcGePoint2d(x0, y1);
    case 4: return ZcGePoint2d(mx, y1);
    case 5: return ZcGePoint2d(x1, y1);
    case 6: return ZcGePoint2d(x0, my);
    case 7: return ZcGePoint2d(mx, my);
    case 8: return ZcGePoint2d(x1, my);
    default: return ZcGePoint2d(0.0, 0.0);
  }
}

// Enters the log in the borehole's own list of views, the counterpart of viewRemove in subErase.
// The log must already have an object id, as that is what gets listed. A borehole that cannot be
// opened for writing is passed over silently.
void KxDbGeologyBoreholeView::updateReferences() {
  KxDbGeologyBorehole* borehole = nullptr;
  if (zcdbOpenObject(borehole, boreholeId(), ZcDb::kForWrite) != Zcad::eOk) return;
  borehole->viewAppend(objectId());
  borehole->close();
}

// The caller owns the returned object.
ZcRxObject* KxDbGeologyBoreholeView::clone() const {
  assertReadEnabled();
  return new KxDbGeologyBoreholeView(*this);
}

bool KxDbGeologyBoreholeView::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  if (draw == nullptr) return true;
  // While dragging, only the frame of the extents is drawn, which skips the style and the column
  // contents. The recorded segments are not touched, so they still describe the latest full draw.
  if (draw->isDragging()) {
    ZcDbExtents box;
    getGeomExtents(box);
    const ZcGePoint3d lo(box.minPoint().x, box.minPoint().y, 0.0), hi(box.maxPoint().x, box.maxPoint().y, 0.0);
    const ZcGePoint3d edges[4][2] = {{lo, ZcGePoint3d(lo.x, hi.y, 0)},
                                     {ZcGePoint3d(lo.x, hi.y, 0), hi},
                                     {hi, ZcGePoint3d(hi.x, lo.y, 0)},
                                     {lo, ZcGePoint3d(hi.x, lo.y, 0)}};
    for (const auto& edge : edges) draw->geometry().polyline(2, edge, nullptr, -1);
    return true;
  }
  KxDbGeologyBoreholeViewStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk) return false;
  style->drawTitle(draw, this);
  style->close();
  // The lists are emptied and the marker restarts at 1 together. Snaps and intersections look up
  // marker m at index m - 1, so entries left over from an earlier draw would pair markers with the
  // wrong segments.
  m_starts.setLogicalLength(0);
  m_ends.setLogicalLength(0);
  int marker = 1;
  // The marker is passed by reference and the lists are shared, so numbering runs on from one
  // column to the next. A column's markers therefore depend on what the columns to its left have
  // drawn.
  for (int i = 0; i < m_columns->count(); ++i) m_columns->at(i)->worldDraw(draw, marker, m_starts, m_ends);
  return true;
}

Zcad::ErrorStatus KxDbGeologyBoreholeView::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker,
                                                          const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                          const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                                          ZcDbIntArray&) const {
  assertReadEnabled();
  // Markers count from 1, so 0 and below name no segment. Both lists must have the same length,
  // since each is read at the same index.
  if (gsMarker <= 0 || m_starts.isEmpty() || m_starts.length() != m_ends.length() || gsMarker > m_starts.length())
    return Zcad::eNotImplementedYet;
  const ZcGePoint2d a = m_starts[static_cast<int>(gsMarker) - 1], b = m_ends[static_cast<int>(gsMarker) - 1];
  switch (static_cast<int>(mode)) {
    case 1:
      snapPoints.append(ZcGePoint3d(a.x, a.y, 0));
      snapPoints.append(ZcGePoint3d(b.x, b.y, 0));
      return Zcad::eOk;
    case 2: snapPoints.append(ZcGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, 0)); return Zcad::eOk;
    // The insertion point of the log, whichever segment was picked.
    case 7: snapPoints.append(m_position); return Zcad::eOk;
    // Foot of the perpendicular from the last point, on the endless line through the segment,
    // since t is not limited. For a = (0, 0), b = (0, -10) and last point (5, -15), t is 150 / 100
    // = 1.5 and the result is (0, -15). A segment of zero length adds no point.
    case 8: {
      const ZcGeVector2d d = b - a;
      const double len2 = d.x * d.x + d.y * d.y;
      if (len2 > 0.0) {
        const double t = ((lastPoint.x - a.x) * d.x + (lastPoint.y - a.y) * d.y) / len2;
        snapPoints.append(ZcGePoint3d(a.x + t * d.x, a.y + t * d.y, 0));
      }
      return Zcad::eOk;
    }
    // The point of the segment nearest to the pick. Here t is held within 0 to 1: for the segment
    // from (0, 0) to (0, -10), a pick at (1, -15) gives t = 1.5, cut to 1, and so the end (0,
    // -10). A segment of zero length gives its start.
    case 10: {
      const ZcGeVector2d d = b - a;
      const double len2 = d.x * d.x + d.y * d.y;
      double t = len2 > 0.0 ? ((pickPoint.x - a.x) * d.x + (pickPoint.y - a.y) * d.y) / len2 : 0.0;
      t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
      snapPoints.append(ZcGePoint3d(a.x + t * d.x, a.y + t * d.y, 0));
      return Zcad::eOk;
    }
    default: return Zcad::eNotImplementedYet;
  }
}

Zcad::ErrorStatus KxDbGeologyBoreholeView::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                         ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                                         Adesk::GsMarker otherMarker) const {
  // The null plane tells intersectSegment that the caller gave no projection plane; the other
  // overload passes the address of its own.
  return intersectSegment(other, type, nullptr, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbGeologyBoreholeView::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                         const ZcGePlane& plane, ZcGePoint3dArray& points,
                                                         Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  return intersectSegment(other, type, &plane, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbGeologyBoreholeView::intersectSegment(const ZcDbEntity* other, ZcDb::Intersect type,
                                                            const ZcGePlane* plane, ZcGePoint3dArray& points,
                                                            Adesk::GsMarker thisMarker,
                                                            Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  if (other == nullptr) return Zcad::eNullEntityPointer;
  // Lists of unequal length (a damaged record) would be read past the end of
  // the shorter one.
  if (thisMarker <= 0 || otherMarker <= 0 || thisMarker > m_starts.length() || m_starts.length() != m_ends.length())
    return Zcad::eNotImplementedYet;
  // The segment comes from the latest full draw, so the result follows what was last drawn, even
  // if the log has been changed since.
  const ZcGePoint2d a = m_starts[static_cast<int>(thisMarker) - 1], b = m_ends[static_cast<int>(thisMarker) - 1];
  ZcGePoint3dArray segment;
  segment.append(ZcGePoint3d(a.x, a.y, 0.0));
  segment.append(ZcGePoint3d(b.x, b.y, 0.0));
  Zcad::ErrorStatus es = Zcad::eOk;
  // The kind of the other entity picks the matching helper. Polylines lose their const because
  // intPline is handed a non-const pointer.
  if (const auto* line = ZcDbLine::cast(other)) es = KxGeIntersection::intLine(segment, line, type, plane, points);
  else if (const auto* arc = ZcDbArc::cast(other)) es = KxGeIntersection::intArc(segment, arc, type, plane, points);
  else if (const auto* circle = ZcDbCircle::cast(other))
    es = KxGeIntersection::intCircle(segment, circle, type, plane, points);
  else if (auto* pline2d = ZcDb2dPolyline::cast(other))
    es = KxGeIntersection::intPline(segment, const_cast<ZcDb2dPolyline*>(pline2d), type, plane, points);
  else if (auto* pline3d = ZcDb3dPolyline::cast(other))
    es = KxGeIntersection::intPline(segment, const_cast<ZcDb3dPolyline*>(pline3d), type, plane, points);
  else {
    // The other entity's geometry is not consulted: the segment against
    // every other segment of this log.
    const ZcGeVector2d r = b - a;
    for (int i = 0; i < m_starts.length(); ++i) {
      if (i == static_cast<int>(thisMarker) - 1) continue;
      const ZcGePoint2d c = m_starts[i];
      const ZcGeVector2d q = m_ends[i] - c;
      // The cross product is zero for parallel segments and for those of zero length, which are
      // skipped before the division. For a = (0, 0), r = (10, 0), c = (4, -2), q = (0, 5) it is
      // 50, so t = 20 / 50 = 0.4 and u = 20 / 50 = 0.4, and the crossing is (4, 0).
      const double den = r.x * q.y - r.y * q.x;
      if (den == 0.0) continue;
      const ZcGeVector2d ac = c - a;
      const double t = (ac.x * q.y - ac.y * q.x) / den;
      const double u = (ac.x * r.y - ac.y * r.x) / den;
      // Both parameters must lie in 0 to 1, ends included, so segments that merely touch at an end
      // also count as crossing.
      if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) continue;
      points.append(ZcGePoint3d(a.x + t * r.x, a.y + t * r.y, 0.0));
    }
  }
  return es;
}

// The log has a single grip, the position, and moveGripPointsAt relies on it having index 0.
Zcad::ErrorStatus KxDbGeologyBoreholeView::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&,
                                                         ZcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(m_position);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologyBoreholeView::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  // Tested before the write check, so a call that does not concern the grip leaves the log
  // unmodified.
  if (indices.isEmpty() || indices[0] != 0) return Zcad::eOk;
  assertWriteEnabled();
  m_position += offset;
  return Zcad::eOk;
}

// Only the position is transformed. Scaling by 2 about the origin moves a log from (10, 20) to
// (20, 40), but the vertical scale and the column widths stay, and a rotation does not turn the
// columns.
Zcad::ErrorStatus KxDbGeologyBoreholeView::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  m_position.transformBy(xform);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologyBoreholeView::subErase(bool erasing) {
  // The base's erase first (the style's references), then out of the
  // borehole's list unless the borehole itself erases the log. The same in
  // both directions: updateReferences lists the log again.
  KxDbStyleEntity::subErase(erasing);
  if (idParenForErase() == m_boreholeId) return Zcad::eOk;
  KxDbGeologyBorehole* borehole = nullptr;
  if (zcdbOpenObject(borehole, m_boreholeId, ZcDb::kForWrite) == Zcad::eOk) {
    borehole->viewRemove(objectId());
    borehole->close();
  }
  return Zcad::eOk;
}

// The order of the fields is the file format and must match dwgInFields exactly. The version comes
// right after the base's data, so that a reader can tell what follows.
Zcad::ErrorStatus KxDbGeologyBoreholeView::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writePoint3d(m_position);
  // A hard pointer keeps the borehole from being purged while the log refers to it.
  filer->writeHardPointerId(ZcDbHardPointerId(m_boreholeId));
  filer->writeDouble(m_scale);
  m_columns->dwgOutFields(filer);
  // The segments of the latest draw: object snaps of a reopened drawing
  // find them before the log is drawn again.
  ZcGeDwgIO::outFields(filer, m_starts);
  ZcGeDwgIO::outFields(filer, m_ends);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeView::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Field by field: a failure keeps what was read before it.
  ZcDbDwgFiler* in = filer;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(in); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(in, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  // Another version number leaves the fields after it unread and the members at their present
  // values.
  if (version != 1) return in->filerStatus();
  in->readPoint3d(&m_position);
  ZcDbHardPointerId id;
  in->readHardPointerId(&id);
  m_boreholeId = id;
  in->readDouble(&m_scale);
  // The set is read into the existing object, replacing its records, so references to the set stay
  // valid but pointers to single columns do not.
  if (const Zcad::ErrorStatus es = m_columns->dwgInFields(in); es != Zcad::eOk) return es;
  m_columns->setOwnerDbObject(this);
  if (const Zcad::ErrorStatus es = ZcGeDwgIO::inFields(in, m_starts); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = ZcGeDwgIO::inFields(in, m_ends); es != Zcad::eOk) return es;
  return in->filerStatus();
}

bool KxDbGeologyBoreholeView::isPlanar() const { return true; }

Zcad::ErrorStatus KxDbGeologyBoreholeView::getClassID(GUID* classId) const {
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0xF79F5FC1, 0xB517, 0x4443, {0xBB, 0x26, 0x96, 0x09, 0xB2, 0x43, 0x5C, 0x6D}};
  return Zcad::eOk;
}
