// The building as a host curve: offsets and splits into new buildings,
// explode of the last drawing, copies, snaps, the outline linetype by name
// and the segment-wise (mitred) offset of an outline.
#include "KxDbBuilding.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <ge/Plane.h>

#include <cstring>
#include <cwchar>
#include <memory>

// The apertures whose parameter lies strictly between s and e,
// re-parameterised on the target's own work polyline. A piece of a closed
// wall that runs over the closing vertex (e not above s) holds the
// parameters above s and those below e.
void KxDbBuilding::carryAperturesInto(KxDbBuilding& target, const ZcDbPolyline& sourceWork, double s,
                                      double e) const {
  // Parameters on the source and on the target don't match: each aperture goes from source
  // parameter to point, then to the closest point and parameter on this polyline.
  std::unique_ptr<ZcDbPolyline> work(target.GetWorkPoly());
  // With s = 3.5 and e = 1.2 the apertures at 3.8 and 0.4 are taken and one at 2.0 is not. Equal
  // values also count as wrapping, so a piece that starts and ends at the same vertex keeps
  // whatever does not sit exactly on it.
  const bool wraps = e <= s;
  for (INT_PTR i = 0; i < m_apertures.GetSize(); ++i) {
    Aperture ap = m_apertures[i];
    // Both bounds are strict: after a split at 2.0, an aperture whose parameter is exactly 2.0
    // goes to neither piece.
    const bool inside = wraps ? (ap.param > s || ap.param < e) : (ap.param > s && ap.param < e);
    if (!inside) continue;
    ZcGePoint3d at, q;
    // The insertion point is replaced only when all three lookups succeed. The aperture is added
    // to the target in either case.
    if (sourceWork.getPointAtParam(ap.param, at) == Zcad::eOk && work->getClosestPointTo(at, q, false) == Zcad::eOk &&
        work->getParamAtPoint(q, ap.param) == Zcad::eOk)
      ap.insertPoint = q;
    // The colour texts are read by the aperture's index, so both text lists must hold an entry for
    // each aperture, in the same order.
    target.appendApertureRecord(ap, m_riskColorTexts[i], m_porchColorTexts[i]);
  }
}

// Every aperture, unchanged.
void KxDbBuilding::copyAperturesInto(KxDbBuilding& target) const {
  // No projection takes place here, unlike carryAperturesInto: an aperture at parameter 1.5 is
  // still at 1.5 in the target, with the same insertion point.
  for (INT_PTR i = 0; i < m_apertures.GetSize(); ++i)
    target.appendApertureRecord(m_apertures[i], m_riskColorTexts[i], m_porchColorTexts[i]);
}

// Adds one entry to each of the three parallel lists, which keeps their indices in step. The
// record goes in without the overlap and corner tests that addAperture runs through
// chekAppertureInsert.
void KxDbBuilding::appendApertureRecord(const Aperture& ap, const CString& riskText, const CString& porchText) {
  assertWriteEnabled();
  m_apertures.Add(ap);
  m_riskColorTexts.Add(riskText);
  m_porchColorTexts.Add(porchText);
}

// Builds a building on the given outline with this one's house, blind-area, floor and roof
// settings. The outline is copied, so the caller still has to free its own. The result belongs to
// the caller and has no apertures yet; those are added afterwards by copyAperturesInto or
// carryAperturesInto.
KxDbBuilding* KxDbBuilding::newLike(const ZcDbCurve& outline) const {
  auto* b = new KxDbBuilding();
  b->setLinetypeScale(linetypeScale(), true);
  b->m_polyline.copyFrom(&outline);
  b->m_houseWidth = m_houseWidth;
  b->setHouseColor(m_houseColor);
  b->setHouseType(static_cast<TypeBuilding>(m_typeBuilding));
  b->m_houseElevation = m_houseElevation;
  b->m_justLine = m_justLine;
  b->m_otmostkaColor = m_otmostkaColor;
  b->m_otmostkaType = m_otmostkaType;
  b->m_showOtmostka = m_showOtmostka;
  b->m_otmostkaWidth = m_otmostkaWidth;
  // The porch outlines are held by pointer, so each is cloned; copying the pointers would leave
  // two buildings sharing the same polylines.
  for (int i = 0; i < m_porchOutlines.length(); ++i)
    b->m_porchOutlines.append(static_cast<ZcDbPolyline*>(m_porchOutlines[i]->clone()));
  b->m_vis3d = m_vis3d;
  b->m_floorHeight = m_floorHeight;
  b->m_floorNum = m_floorNum;
  b->m_drawRoof = m_drawRoof;
  b->m_roofColor = m_roofColor;
  return b;
}

// Offsets the work polyline and wraps the result in a new building, which is appended to curves
// and owned by the caller. On failure curves is left as it was.
Zcad::ErrorStatus KxDbBuilding::getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  if (distance == 0.0) return Zcad::eNotImplementedYet;
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcDbVoidPtrArray made;
  const Zcad::ErrorStatus es = work->getOffsetCurves(distance, made);
  // Exactly one resulting curve is accepted. If the offset falls apart into two, for example, both
  // are deleted and the call is refused, because one building holds one outline.
  if (es != Zcad::eOk || made.length() != 1) {
    for (int i = 0; i < made.length(); ++i) delete static_cast<ZcDbEntity*>(made[i]);
    return Zcad::eNotImplementedYet;
  }
  std::unique_ptr<ZcDbCurve> curve(static_cast<ZcDbCurve*>(made[0]));
  KxDbBuilding* b = newLike(*curve);
  copyAperturesInto(*b);
  curves.append(b);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBuilding::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double distance,
                                                                ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  if (distance == 0.0) return Zcad::eNotImplementedYet;
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcDbVoidPtrArray made;
  const Zcad::ErrorStatus es = work->getOffsetCurvesGivenPlaneNormal(normal, distance, made);
  KxDbBuilding* b = nullptr;
  // Takes the first curve when there are several, where getOffsetCurves would refuse.
  if (es == Zcad::eOk && made.length() >= 1) {
    b = newLike(*static_cast<ZcDbCurve*>(made[0]));
    copyAperturesInto(*b);
  }
  // newLike has copied the outline out of made[0], so the whole array, first curve included, can
  // be deleted on success and on failure alike.
  for (int i = 0; i < made.length(); ++i) delete static_cast<ZcDbEntity*>(made[i]);
  if (b == nullptr) return Zcad::eNotImplementedYet;
  curves.append(b);
  return Zcad::eOk;
}

// Turns the pieces of a split work polyline into buildings. It takes over the pieces: each is
// freed at the end of its pass, once newLike has copied it. The new buildings go to the caller
// through curves.
Zcad::ErrorStatus KxDbBuilding::splitInto(ZcDbVoidPtrArray& pieces, ZcDbVoidPtrArray& curves) const {
  if (pieces.length() == 0) return Zcad::eNotImplementedYet;
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  for (int i = 0; i < pieces.length(); ++i) {
    std::unique_ptr<ZcDbCurve> piece(static_cast<ZcDbCurve*>(pieces[i]));
    KxDbBuilding* b = newLike(*piece);
    ZcGePoint3d sp, ep;
    double s = 0.0, e = 0.0;
    piece->getStartPoint(sp);
    piece->getEndPoint(ep);
    // The piece's ends are measured on the parent's work polyline, the scale the aperture
    // parameters use. Splitting an open wall of three segments at 1.5 gives the spans 0 to 1.5 and
    // 1.5 to 3.
    work->getParamAtPoint(sp, s);
    work->getParamAtPoint(ep, e);
    // A piece of a closed wall that runs over the closing vertex ends at a
    // parameter not above its start: "strictly between s and e" would give
    // it no aperture and lose every aperture it carries, so the wrapped
    // span (above s, or below e) is taken.
    carryAperturesInto(*b, *work, s, e);
    curves.append(b);
  }
  return Zcad::eOk;
}

// The parameters are those of the work polyline. Both overloads leave curves untouched when the
// split fails and otherwise hand the pieces to splitInto, which frees them.
Zcad::ErrorStatus KxDbBuilding::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcDbVoidPtrArray pieces;
  if (work->getSplitCurves(params, pieces) != Zcad::eOk) return Zcad::eNotImplementedYet;
  return splitInto(pieces, curves);
}

Zcad::ErrorStatus KxDbBuilding::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcDbVoidPtrArray pieces;
  if (work->getSplitCurves(points, pieces) != Zcad::eOk) return Zcad::eNotImplementedYet;
  return splitInto(pieces, curves);
}

// Hands out the entities of the last drawing in one of two ways. After getPlane it gives a clone
// of the last entity and keeps the list; otherwise it gives the entities themselves and empties
// the list.
Zcad::ErrorStatus KxDbBuilding::explode(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  // The flag works once and is cleared after use. With an empty list it stays set, and the code
  // below appends nothing.
  if (m_explodeLastOnly != 0 && !m_drawnEntities.isEmpty()) {
    entities.append(m_drawnEntities.last()->clone());
    m_explodeLastOnly = 0;
    return Zcad::eOk;
  }
  // The pointers themselves pass to the caller, so the list must be emptied afterwards; otherwise
  // the building would still hold entities that now belong to someone else. A second explode
  // without a new drawing yields nothing.
  for (int i = 0; i < m_drawnEntities.length(); ++i) entities.append(m_drawnEntities[i]);
  m_drawnEntities.setLogicalLength(0);
  return Zcad::eOk;
}

// Besides returning the plane, this changes what the next explode does: it will yield just one
// clone of the last drawn entity.
Zcad::ErrorStatus KxDbBuilding::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  m_explodeLastOnly = 1;
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return work->getPlane(plane, planarity);
}

// This and the following curve queries go to a freshly built work polyline, so parameters and
// points refer to it and not to m_polyline.
Zcad::ErrorStatus KxDbBuilding::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return work->getFirstDeriv(param, firstDeriv);
}

Zcad::ErrorStatus KxDbBuilding::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return work->getFirstDeriv(point, firstDeriv);
}

Zcad::ErrorStatus KxDbBuilding::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                                  ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return work->getClosestPointTo(givenPnt, direction, pointOnCurve, extend);
}

// Intersections are sought with the work polyline alone; porch outlines and the blind-area line
// contribute no points.
Zcad::ErrorStatus KxDbBuilding::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                              const ZcGePlane& projPlane, ZcGePoint3dArray& points,
                                              Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return work->intersectWith(pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker);
}

Zcad::ErrorStatus KxDbBuilding::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                              ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                              Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return work->intersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker);
}

Zcad::ErrorStatus KxDbBuilding::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                               const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                               const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                               ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcGePoint3d q;
  double t = 0.0;
  work->getClosestPointTo(pickPoint, q, false);
  work->getParamAtPoint(q, t);
  // Parameters count segments from 0 and markers from 1: a pick nearest to parameter 2.4 lies on
  // segment 2 and gives marker 3.
  const Adesk::GsMarker marker = static_cast<Adesk::GsMarker>(static_cast<int>(t) + 1);
  // The segment found on the work polyline also serves as the marker for the house outline and the
  // blind-area line, so the three are expected to number their segments alike.
  m_polyline.getOsnapPoints(osnapMode, marker, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  const Zcad::ErrorStatus es =
      m_otmostkaPolyline.getOsnapPoints(osnapMode, marker, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  // A porch has its own vertices, so its marker is worked out from the point on that porch closest
  // to the pick.
  for (int i = 0; i < m_porchOutlines.length(); ++i) {
    const ZcDbPolyline* porch = m_porchOutlines[i];
    ZcGePoint3d pq;
    double pt = 0.0;
    porch->getClosestPointTo(pickPoint, pq, false);
    porch->getParamAtPoint(pq, pt);
    porch->getOsnapPoints(osnapMode, static_cast<Adesk::GsMarker>(static_cast<int>(pt) + 1), pickPoint, lastPoint,
                          viewXform, snapPoints, geomIds);
  }
  return es;
}

// Makes an independent copy owned by the caller. Whatever is held by pointer, the drawn entities
// and porch outlines, is cloned one by one. A new field has to be added here, and in newLike too
// if offsets and splits should keep it.
ZcRxObject* KxDbBuilding::clone() const {
  assertReadEnabled();
  auto* copy = new KxDbBuilding();
  copy->setPropertiesFrom(this);
  // The filed state: the colour-text lists and, when shown, the blind-area
  // line with the rest of the record.
  copy->m_riskColorTexts = m_riskColorTexts;
  copy->m_porchColorTexts = m_porchColorTexts;
  copy->m_reservedInt = m_reservedInt;
  if (m_showOtmostka != 0) copy->m_otmostkaPolyline.copyFrom(&m_otmostkaPolyline);
  copy->m_apertures = m_apertures;
  for (int i = 0; i < m_drawnEntities.length(); ++i)
    copy->m_drawnEntities.append(static_cast<ZcDbEntity*>(m_drawnEntities[i]->clone()));
  copy->m_houseWidth = m_houseWidth;
  copy->m_houseElevation = m_houseElevation;
  copy->setHouseColor(m_houseColor);
  copy->setHouseType(static_cast<TypeBuilding>(m_typeBuilding));
  copy->m_justLine = m_justLine;
  copy->m_buildingLineTypeId = m_buildingLineTypeId;
  copy->m_otmostkaColor = m_otmostkaColor;
  copy->m_otmostkaType = m_otmostkaType;
  copy->m_showOtmostka = m_showOtmostka;
  copy->m_otmostkaWidth = m_otmostkaWidth;
  for (int i = 0; i < m_porchOutlines.length(); ++i)
    copy->m_porchOutlines.append(static_cast<ZcDbPolyline*>(m_porchOutlines[i]->clone()));
  copy->m_vis3d = m_vis3d;
  copy->m_floorHeight = m_floorHeight;
  copy->m_floorNum = m_floorNum;
  copy->m_drawRoof = m_drawRoof;
  copy->m_roofColor = m_roofColor;
  copy->m_polyline.copyFrom(&m_polyline);
  return copy;
}

Zcad::ErrorStatus KxDbBuilding::wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                            ZcDbIdMapping& idMap, bool isPrimary) const {
  assertReadEnabled();
  return ZcDbCurve::wblockClone(pOwnerObject, pClonedObject, idMap, isPrimary);
}

// The returned buffer is allocated with new[] and must be released by the caller with delete[]. It
// is never null: "CONTINUOUS" is returned when the id is null or the record can't be opened or
// named.
wchar_t* KxDbBuilding::getLineTypeName() const {
  // A building of the line type keeps its own linetype id; the others use the linetype of the
  // entity.
  const ZcDbObjectId id = m_typeBuilding == kTypeBuildingLine ? m_buildingLineTypeId : linetypeId();
  CString name(L"CONTINUOUS");
  ZcDbLinetypeTableRecord* rec = nullptr;
  if (!id.isNull() && zcdbOpenObject(rec, id, ZcDb::kForRead) == Zcad::eOk) {
    const wchar_t* n = nullptr;
    // The name is copied into the CString while the record is still open, since the pointer refers
    // to the record's own text.
    if (rec->getName(n) == Zcad::eOk && n != nullptr) name = n;
    rec->close();
  }
  const std::size_t len = std::wcslen(name.GetString());
  auto* out = new wchar_t[len + 1];
  // The extra character is the terminating zero: "CONTINUOUS" has 10 characters, so 11 are
  // allocated and copied.
  std::wmemcpy(out, name.GetString(), len + 1);
  return out;
}

void KxDbBuilding::setLineTypeFromName(const wchar_t* name) {
  // A null name changes nothing: looking it up would crash.
  if (m_typeBuilding != kTypeBuildingLine || name == nullptr) return;
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  ZcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  // A name the table doesn't have leaves the current linetype as it is. The fallback to
  // "CONTINUOUS" applies only when the name is present but its id can't be fetched.
  if (table->has(name)) {
    ZcDbObjectId id;
    if (table->getAt(name, id) != Zcad::eOk) table->getAt(L"CONTINUOUS", id);
    m_buildingLineTypeId = id;
  }
  table->close();
}

// Offsets each segment on its own and joins neighbours where their extended offsets cross. For the
// wall (0,0), (10,0), (10,10) moved by 1 to the inner side, the lines y = 1 and x = 9 meet at
// (9,1), the new corner. Returns 1 with one polyline the caller owns, or 0 with an empty result.
// Pointers already in result are dropped, not deleted.
int KxDbBuilding::GetOffsetHousePolyline(ZcDbPolyline* source, double distance,
                                         ZcDbVoidPtrArray& result) const {
  result.setLogicalLength(0);
  if (source == nullptr || source->numVerts() < 2) return 0;
  ZcDbPolyline s;
  s.copyFrom(source);
  const bool closed = s.isClosed();
  // A closed outline is opened by repeating its first vertex, so that the closing segment becomes
  // an ordinary pair j, j + 1. A square goes from 4 to 5 vertices and has 4 segments. The closing
  // segment's bulge stays on the former last vertex.
  if (closed) {
    ZcGePoint2d first;
    s.getPointAt(0, first);
    s.setClosed(false);
    s.addVertexAt(s.numVerts(), first, 0.0, -1.0, -1.0);
  }
  // The offset of segment j as a two-vertex polyline (the caller owns it).
  auto offsetSegment = [&](unsigned j) -> std::unique_ptr<ZcDbPolyline> {
    ZcDbPolyline t;
    ZcGePoint2d a, b;
    double bulge = 0.0;
    s.getPointAt(j, a);
    s.getPointAt(j + 1, b);
    s.getBulgeAt(j, bulge);
    t.addVertexAt(0, a, bulge);
    t.addVertexAt(1, b);
    ZcDbVoidPtrArray made;
    if (t.getOffsetCurves(distance, made) != Zcad::eOk || made.length() == 0) return nullptr;
    std::unique_ptr<ZcDbPolyline> first(ZcDbPolyline::cast(static_cast<ZcDbEntity*>(made[0])));
    // When the cast fails, the smart pointer is empty and owns nothing, so the entity has to be
    // deleted by hand. The empty pointer then makes the whole offset return 0.
    if (!first) delete static_cast<ZcDbEntity*>(made[0]);
    for (int i = 1; i < made.length(); ++i) delete static_cast<ZcDbEntity*>(made[i]);
    return first;
  };
  // The crossing of two two-vertex polylines (both extended) nearest to `near`.
  auto crossing = [](const ZcDbPolyline& a, const ZcDbPolyline& b, const ZcGePoint3d& near, ZcGePoint3d& out) {
    ZcGePoint3dArray pts;
    if (a.intersectWith(&b, ZcDb::kExtendBoth, pts) != Zcad::eOk) return false;
    // Without a crossing, as with parallel offsets, the join is put at the start of the second
    // segment.
    if (pts.length() == 0) {
      b.getPointAt(0, out);
      return true;
    }
    // An arc can cross its neighbour at two points; the one closest to the old joint is kept.
    double best = 1e12;
    for (int i = 0; i < pts.length(); ++i)
      if (pts[i].distanceTo(near) < best) {
        best = pts[i].distanceTo(near);
        out = pts[i];
      }
    return true;
  };
  auto r = std::make_unique<ZcDbPolyline>();
  const unsigned nseg = s.numVerts() - 1;
  for (unsigned j = 0; j < nseg; ++j) {
    std::unique_ptr<ZcDbPolyline> o = offsetSegment(j);
    if (!o) return 0;
    ZcGePoint2d o0, o1;
    double ob = 0.0, ob1 = 0.0;
    o->getPointAt(0, o0);
    o->getPointAt(1, o1);
    o->getBulgeAt(0, ob);
    o->getBulgeAt(1, ob1);
    if (j == 0) {
      r->addVertexAt(0, o0, ob);
      r->addVertexAt(1, o1, ob1);
      continue;
    }
    const unsigned n = r->numVerts();
    // The last segment is rebuilt from the result so far, including a start point already moved by
    // the previous join.
    ZcDbPolyline last;
    ZcGePoint2d l0, l1;
    double lb = 0.0;
    r->getPointAt(n - 2, l0);
    r->getPointAt(n - 1, l1);
    r->getBulgeAt(n - 2, lb);
    last.addVertexAt(0, l0, lb);
    last.addVertexAt(1, l1);
    ZcGePoint3d at;
    if (!crossing(last, *o, ZcGePoint3d(l1.x, l1.y, 0.0), at)) return 0;
    // The shared vertex moves to the crossing and takes the new segment's bulge, because a vertex
    // carries the bulge of the segment that leaves it. After segment j the result has j + 2
    // vertices.
    r->setPointAt(n - 1, ZcGePoint2d(at.x, at.y));
    r->setBulgeAt(n - 1, ob);
    r->addVertexAt(n, o1, ob1);
  }
  if (closed) {
    // The last and first segments haven't been joined yet, so the closing segment's offset is made
    // again and crossed with the first one.
    std::unique_ptr<ZcDbPolyline> o = offsetSegment(nseg - 1);
    if (!o) return 0;
    ZcDbPolyline firstTwo;
    ZcGePoint2d f0, f1;
    double fb = 0.0;
    r->getPointAt(0, f0);
    r->getPointAt(1, f1);
    r->getBulgeAt(0, fb);
    firstTwo.addVertexAt(0, f0, fb);
    firstTwo.addVertexAt(1, f1);
    ZcGePoint3d at;
    if (!crossing(firstTwo, *o, ZcGePoint3d(f1.x, f1.y, 0.0), at)) return 0;
    r->setPointAt(0, ZcGePoint2d(at.x, at.y));
    // The end vertex only stood for the repeated first one. For a square the result drops from 5
    // to 4 vertices, and closing it restores the fourth side, whose bulge is on the vertex that is
    // now last.
    r->removeVertexAt(r->numVerts() - 1);
    r->setClosed(true);
  }
  result.append(r.release());
  return 1;
}
