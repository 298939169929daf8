// The design section read by codes: coded points by side, the ends of coded
// links, the upper or lower line of coded links with the coded points
// outside it, world points along the alignment, and the section line
// written into a cross section or drawn into the first section view.
#include "KxDbRedSection.h"

#include "KxCrLinkEnvelope.h"
#include "KxCrPointsBySide.h"
#include "KxCrRedSectionViews.h"
#include "KxCrSelectedCode.h"

#include <KxDbCrossSection.h>
#include <dbent/Circle.h>
#include <dbent/Polyline.h>
#include <primitives/KxDbEntities.h>

#include <cmath>

namespace {

// Inserts before the first entry whose offset is at least the point's;
// a point at exactly the offset of that entry is dropped.
void kxcrRsqInsertByOffset(ZcArray<ZcGePoint2d>& line, const ZcGePoint2d& point) {
  int at = 0;
  while (at < line.length() && line[at].x < point.x) ++at;
  // The comparison is exact, and the first point at an offset wins. Into offsets -3, 0 and 4, a
  // point at 2 goes before 4, while another at 0 is dropped. A vertical link from (2, 0) to (2, 1)
  // therefore leaves only (2, 0).
  if (at < line.length() && line[at].x == point.x) return;
  line.insertAt(at, point);
}

// Meant for the lists that getSortedPointsByLinkCode2 fills, whose objects belong to the caller.
// Links read straight from the applied assembly must not be passed here. Emptying the arrays keeps
// the deleted addresses from being used again.
void kxcrRsqFreeEnvelope(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points) {
  for (KxRsCorridorLink* link : links) delete link;
  for (KxRsCorridorPoint* point : points) delete point;
  links.setLogicalLength(0);
  points.setLogicalLength(0);
}

}  // namespace

void KxDbRedSection::getSortedPointsByPointCode(const CString& code, ZcArray<KxRsCorridorPoint*>& left,
                                                ZcArray<KxRsCorridorPoint*>& right) const {
  ZcArray<CString> codes;
  codes.append(code);
  getSortedPointsByPointCodes(codes, left, right);
}

void KxDbRedSection::getSortedPointsByPointCodes(const ZcArray<CString>& codes, ZcArray<KxRsCorridorPoint*>& left,
                                                 ZcArray<KxRsCorridorPoint*>& right) const {
  assertReadEnabled();
  ZcArray<KxRsCorridorPoint*> coded;
  m_applied.getPointsWithCodes(codes, coded);
  // The points are passed on as the applied assembly gave them, without copies, so a caller must
  // not delete them.
  kxcr::sortPointsBySide(coded, left, right);
}

void KxDbRedSection::getSortedPointsByLinkCode(const CString& code, ZcArray<KxRsCorridorPoint*>& left,
                                               ZcArray<KxRsCorridorPoint*>& right) const {
  assertReadEnabled();
  ZcArray<CString> codes;
  codes.append(code);
  ZcArray<KxRsCorridorLink*> links;
  m_applied.getLinksWithCodes(codes, links);
  // Neighbouring links meet at the same place, so an end within 1e-7 of one already on that side
  // is left out. Only its own side is searched.
  auto add = [](ZcArray<KxRsCorridorPoint*>& side, KxRsCorridorPoint* point) {
    for (const KxRsCorridorPoint* p : side)
      if (std::fabs(p->offset() - point->offset()) <= 1e-7 && std::fabs(p->elevation() - point->elevation()) <= 1e-7)
        return;
    side.append(point);
  };
  // A point at offset 0 counts as right. Links from -4 to 0 and from 0 to 5 give -4 on the left
  // and 0 and 5 on the right. The ends are appended in the order of the links.
  for (const KxRsCorridorLink* link : links)
    for (KxRsCorridorPoint* point : {link->startPoint(), link->endPoint()})
      if (point != nullptr) add(point->offset() < 0.0 ? left : right, point);
}

// A `top` of 1 asks for the upper line and 0 for the lower one. The links and points returned are
// the caller's to delete, as kxcrRsqSectionLine does once it has read them.
void KxDbRedSection::getSortedPointsByLinkCode2(const ZcArray<CString>& linkCodes, ZcArray<KxRsCorridorLink*>& links,
                                                ZcArray<KxRsCorridorPoint*>& points, int top) const {
  assertReadEnabled();
  ZcArray<KxRsCorridorLink*> coded;
  m_applied.getLinksWithCodes(linkCodes, coded);
  KxCrLinkEnvelope::build(coded, links, points, top);
}

// This method and the next five pass single steps of the envelope on to KxCrLinkEnvelope. They
// work on the arrays given and read nothing from the section, so they do not check that it is
// open.
void KxDbRedSection::changeLinkPointsByMinOffset(ZcArray<KxRsCorridorLink*>& links, int top) const {
  KxCrLinkEnvelope::changeLinkPointsByMinOffset(links, top);
}

void KxDbRedSection::sortLinksByMinOffset(ZcArray<KxRsCorridorLink*>& links, int top) const {
  KxCrLinkEnvelope::sortLinksByMinOffset(links, top, KxCrLinkEnvelope::tolerance());
}

void KxDbRedSection::truncLinksByElevation(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points,
                                           int top) const {
  KxCrLinkEnvelope::truncLinksByElevation(links, points, top);
}

void KxDbRedSection::sortLinksByElevation(ZcArray<KxRsCorridorLink*>& links, int top) const {
  KxCrLinkEnvelope::sortLinksByElevation(links, top);
}

void KxDbRedSection::removeVerticalPoints(ZcArray<KxRsCorridorLink*>& links, int top) const {
  KxCrLinkEnvelope::removeVerticalPoints(links, top, KxCrLinkEnvelope::tolerance());
}

int KxDbRedSection::isPointUnique(const KxRsCorridorPoint* point, const ZcArray<KxRsCorridorLink*>& links) const {
  return KxCrLinkEnvelope::isPointUnique(point, links);
}

// The coded line is built first, because only coded points that no link of it spans are added. On
// return `links` owns its links and `linkPoints` owns the points, including the added ones;
// `points` is a view of those added points by offset and must not be deleted as well.
void KxDbRedSection::getSortedPointsByPointAndLinkCodes(const ZcArray<CString>& pointCodes,
                                                        const ZcArray<CString>& linkCodes,
                                                        ZcArray<KxRsCorridorPoint*>& points,
                                                        ZcArray<KxRsCorridorLink*>& links,
                                                        ZcArray<KxRsCorridorPoint*>& linkPoints, int top,
                                                        int side) const {
  assertReadEnabled();
  getSortedPointsByLinkCode2(linkCodes, links, linkPoints, top);
  ZcArray<KxRsCorridorPoint*> coded;
  m_applied.getPointsWithCodes(pointCodes, coded);
  for (const KxRsCorridorPoint* point : coded) {
    const double offset = point->offset();
    // The search finds the first link that ends at or beyond the point, which relies on links
    // running from left to right in offset order. With links from -5 to 0 and 0 to 5, a point at 3
    // stops at the second link and is skipped; one at 7 passes both and is kept, as is one in a
    // gap between links.
    int l = 0;
    while (l < links.length() && links[l]->endPoint()->offset() < offset) ++l;
    if (l < links.length() && offset >= links[l]->startPoint()->offset()) continue;  // under the line
    // A copy of its own: `linkPoints` is its one owner, `points` lists it.
    auto* copy = new KxRsCorridorPoint(*point);
    // The copy is detached from the database object that the original names as its owner, since it
    // lives apart from the section.
    copy->setOwnerDbObject(nullptr);
    int at = 0;
    while (at < points.length() && points[at]->offset() < offset) ++at;
    points.insertAt(at, copy);
    linkPoints.append(copy);
  }
  // Trimming to a side works from the far end and stops at the first link that reaches the centre.
  // For the left side, links -5 to -1, -1 to 2 and 2 to 6 lose only the last, so a link across
  // offset 0 stays whole. Removed links are deleted here, but removed points only leave the list,
  // because `linkPoints` still owns them. Any other side value keeps everything.
  if (side == KxCrSelectedCode::kLeftSide) {
    while (!links.isEmpty() && links.last()->startPoint()->offset() > 0.0) {
      delete links.last();
      links.removeLast();
    }
    while (!points.isEmpty() && points.last()->offset() > 0.0) points.removeLast();
  } else if (side == KxCrSelectedCode::kRightSide) {
    while (!links.isEmpty() && links.first()->endPoint()->offset() < 0.0) {
      delete links.first();
      links.removeAt(0);
    }
    while (!points.isEmpty() && points.first()->offset() < 0.0) points.removeAt(0);
  }
}

void KxDbRedSection::getPoints3DByLinkCodes(const ZcArray<CString>& codes, ZcArray<ZcGePoint3d>& points3d) const {
  assertReadEnabled();
  ZcArray<KxRsCorridorLink*> links;
  m_applied.getLinksWithCodes(codes, links);
  ZcArray<ZcGePoint2d> line;
  for (const KxRsCorridorLink* link : links)
    for (const KxRsCorridorPoint* point : {link->startPoint(), link->endPoint()})
      if (point != nullptr) kxcrRsqInsertByOffset(line, point->asPoint2d());
  ZcGeMatrix3d frame;
  // When no frame can be had, the caller's array is left as it was; it is emptied only after this
  // test.
  if (getTransformMatrix(frame) == 0) return;
  points3d.setLogicalLength(0);
  for (const ZcGePoint2d& p : line) points3d.append(ZcGePoint3d(p.x, p.y, 0.0).transformBy(frame));
}

namespace {

// The section line of the coded links (relative elevations): the link ends
// by offset (condition 0) or the upper (1) or lower (2) line; no point for
// any other condition.
ZcArray<ZcGePoint2d> kxcrRsqSectionLine(const KxDbRedSection& section, const ZcArray<CString>& codes,
                                        int condition) {
  ZcArray<ZcGePoint2d> line;
  if (condition == 1 || condition == 2) {
    ZcArray<KxRsCorridorLink*> links;
    ZcArray<KxRsCorridorPoint*> points;
    section.getSortedPointsByLinkCode2(codes, links, points, condition == 1 ? 1 : 0);
    for (const KxRsCorridorLink* link : links)
      for (const KxRsCorridorPoint* point : {link->startPoint(), link->endPoint()}) {
        const ZcGePoint2d p = point->asPoint2d();
        // Links that join give their common point once: (0, 0) to (5, 1) and (5, 1) to (8, 1) make
        // three points. Where two links do not meet, both ends stay and the line runs straight
        // between them.
        if (line.isEmpty() || !line.last().isEqualTo(p)) line.append(p);
      }
    // The line holds its points by value, so the envelope can be freed before returning.
    kxcrRsqFreeEnvelope(links, points);
    return line;
  }
  if (condition != 0) return line;  // no other condition gives points
  ZcArray<KxRsCorridorLink*> links;
  // These links still belong to the applied assembly, so unlike the envelope above they are not
  // freed.
  section.appliedAssembly().getLinksWithCodes(codes, links);
  for (const KxRsCorridorLink* link : links)
    for (const KxRsCorridorPoint* point : {link->startPoint(), link->endPoint()})
      if (point != nullptr) kxcrRsqInsertByOffset(line, point->asPoint2d());
  return line;
}

// The first section view of the sample line that opens; false without the
// line or without views (`hasViews` tells which).
bool kxcrRsqFirstView(const ZcDbObjectId& lineId, kxcr::RsViewFrame& frame, bool& hasViews) {
  // A false result has two meanings. With `hasViews` false there is nothing to draw into, and the
  // draw methods return 0; with it true no view could be opened, and they return 1 without
  // drawing.
  ZcDbObjectIdArray views;
  hasViews = false;
  if (!kxcr::RsSampleLineViews(lineId, views) || views.isEmpty()) return false;
  hasViews = true;
  for (const ZcDbObjectId& id : views) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, id, ZcDb::kForRead) != Zcad::eOk) continue;
    kxcr::RsReadView(view, frame);
    view->close();
    return true;
  }
  return false;
}

// The assembly is opened only to learn whether it can be, and nothing is read from it. The draw
// methods add no geometry for a section whose assembly cannot be opened.
bool kxcrRsqAssemblyOpens(const ZcDbObjectId& id) {
  ZcDbObject* assembly = nullptr;
  if (id.isNull() || zcdbOpenObject(assembly, id, ZcDb::kForRead) != Zcad::eOk) return false;
  assembly->close();
  return true;
}

}  // namespace

int KxDbRedSection::transformToSurfaceByLinkCodes(KxDbCrossSection* crossSection, const ZcArray<CString>& codes,
                                                  int condition, int clearFirst) const {
  assertReadEnabled();
  // A null cross section (a caller's slip) would be written through a null
  // pointer, a crash: nothing is written then.
  if (crossSection == nullptr) return 1;
  const ZcArray<ZcGePoint2d> line = kxcrRsqSectionLine(*this, codes, condition);
  // Clearing does not depend on the line having points: with a condition other than 0, 1 or 2 the
  // cross section ends up empty. Without clearing, the new points go after those already there.
  if (clearFirst != 0) crossSection->pointRemoveAll();
  // Section elevations are relative to the origin, while the cross section takes absolute ones:
  // 1.5 above an origin at 200 is written as 201.5.
  for (const ZcGePoint2d& p : line) crossSection->pointAppend(p.x, p.y + m_origin.z);
  return 1;
}

int KxDbRedSection::drawTransformationToSurfaceByPointCodes(const ZcArray<CString>& codes,
                                                            KxDbEntities& entities) const {
  assertReadEnabled();
  ZcArray<KxRsCorridorPoint*> coded;
  m_applied.getPointsWithCodes(codes, coded);
  ZcArray<ZcGePoint2d> ordered;
  for (const KxRsCorridorPoint* point : coded) {
    const ZcGePoint2d p = point->asPoint2d();
    int at = 0;
    while (at < ordered.length() && ordered[at].x < p.x) ++at;
    // Only a point equal in both offset and elevation is dropped, so (2, 0) and (2, 1) both get
    // their marks, unlike in kxcrRsqInsertByOffset.
    if (at < ordered.length() && ordered[at].x == p.x && ordered[at].y == p.y) continue;
    ordered.insertAt(at, p);
  }
  kxcr::RsViewFrame frame;
  bool hasViews = false;
  const bool opened = kxcrRsqFirstView(m_sampleLineId, frame, hasViews);
  if (!hasViews) return 0;
  // The entities are cleared once a view is known to exist. A return of 0 therefore leaves them
  // untouched, while 1 may also come with an empty list.
  entities.clear();
  if (!opened || !kxcrRsqAssemblyOpens(m_assemblyId)) return 1;
  for (const ZcGePoint2d& p : ordered) {
    const ZcGePoint2d at = placeInView(p, m_origin.z, frame.scaleH, frame.scaleV, frame.datum, frame.position);
    // Each point is marked by two circles around one centre. The radii are in drawing units and do
    // not follow the view's scales; only the centre does.
    for (double radius : {1.0, 0.5})
      entities.append(new ZcDbCircle(ZcGePoint3d(at.x, at.y, 0.0), ZcGeVector3d::kZAxis, radius));
  }
  return 1;
}

int KxDbRedSection::drawTransformationToSurfaceByLinkCodes(const ZcArray<CString>& codes, ZcDbPolyline* polyline,
                                                           int condition) const {
  assertReadEnabled();
  const ZcArray<ZcGePoint2d> line = kxcrRsqSectionLine(*this, codes, condition);
  kxcr::RsViewFrame frame;
  bool hasViews = false;
  const bool opened = kxcrRsqFirstView(m_sampleLineId, frame, hasViews);
  if (!hasViews) return 0;
  // A null polyline (a caller's slip) would have its vertices removed through
  // a null pointer, a crash: nothing is drawn then.
  if (polyline == nullptr || !opened || !kxcrRsqAssemblyOpens(m_assemblyId)) return 1;
  // The old vertices go only after all checks have passed, so a view or assembly that does not
  // open leaves the polyline as it was. An empty line still clears it.
  polyline->reset(false, 0);
  unsigned int index = 0;
  for (const ZcGePoint2d& p : line)
    polyline->addVertexAt(index++, placeInView(p, m_origin.z, frame.scaleH, frame.scaleV, frame.datum, frame.position));
  return 1;
}
