// The geometry of a capture: drawing calls become host entities.
#include <primitives/KxGiWorldGeometry.h>

#include <primitives/KxGiSubEntityTraits.h>
#include <primitives/KxGiWorldDraw.h>

#include <db/CmColor.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Object.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Face.h>
#include <dbent/Hatch.h>
#include <dbent/PolyFaceMesh.h>
#include <dbent/PolygonMesh.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Ray.h>
#include <dbent/Text.h>
#include <dbent/Xline.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Polyline3d.h>
#include <gi/Drawable.h>
#include <gi/TextStyle.h>
#include <numerics/KxMtMathematics.h>
#include <toolkit/KxUtBulge.h>

#include <cmath>
#include <cwctype>
#include <string>

namespace {

using Points = ZcArray<ZcGePoint3d>;
using Pieces = ZcArray<Points>;

// Turns drawing calls into database entities and hands them to the owning KxGiWorldDraw.
// Polylines, polygons and text are first cut against the pushed clip boundaries, in the
// coordinates of the call. The result is then moved by the current model transform, given the
// owner's current traits and appended. Most primitives do those last steps through finish; solid
// hatches transform themselves and then take the traits and the append separately. The transform
// stack and the clip stack are the state that successive calls share, so a push or pop affects
// only later primitives.
ZcDbDatabase* KxGiWorldGeometryWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// Takes the ZcGePolyline3d pieces made by the clipping routines, deleting them.
void TakePieces(ZcArray<void*>& raw, Pieces& out) {
  for (void* p : raw) {
    auto* line = static_cast<ZcGePolyline3d*>(p);
    if (line == nullptr) continue;
    Points pts;
    for (int i = 0; i < line->numFitPoints(); ++i) pts.append(line->fitPointAt(i));
    // A piece of one point has no segment and is not passed on, but its polyline is still deleted
    // below.
    if (pts.length() >= 2) out.append(pts);
    delete line;
  }
  // The array now holds dangling pointers, so it is emptied before anyone can walk it again.
  raw.removeAll();
}

// Decides between a 3D polyline and a flat one. The comparison is exact, without a tolerance, and
// an empty piece counts as flat.
bool ZDiffers(const Points& piece) {
  for (const ZcGePoint3d& p : piece) {
    if (p.z != piece.first().z) return true;
  }
  return false;
}

// The rotation of a direction in the plane with the given normal, measured
// from the plane's arbitrary-axis X direction.
double AngleInPlane(const ZcGeVector3d& normal, const ZcGeVector3d& direction) {
  ZcGeVector3d n = normal;
  // A zero normal cannot be normalized, so the world Z axis stands in for it.
  if (n.isZeroLength()) n = ZcGeVector3d::kZAxis;
  n.normalize();
  // Close to the Z axis, the product of Z and the normal would be almost zero, so world Y is used
  // there instead. For normal (0, 0, 1) this gives X as (1, 0, 0) and Y as (0, 1, 0), and the
  // direction (0, 1, 0) measures pi/2.
  ZcGeVector3d ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
                        ? ZcGeVector3d(0, 1, 0).crossProduct(n)
                        : ZcGeVector3d::kZAxis.crossProduct(n);
  ax.normalize();
  const ZcGeVector3d ay = n.crossProduct(ax);
  return std::atan2(direction.dotProduct(ay), direction.dotProduct(ax));
}

std::wstring Upper(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
  return s;
}

// Strips folder and extension, so "fonts/romans.shx" gives "romans". The folder goes first, so
// that a dot in a folder name cannot cut the result short. Null gives an empty name.
std::wstring BaseName(const wchar_t* path) {
  std::wstring s = path != nullptr ? path : L"";
  const auto slash = s.find_last_of(L"/\\");
  if (slash != std::wstring::npos) s = s.substr(slash + 1);
  const auto dot = s.find_last_of(L'.');
  if (dot != std::wstring::npos) s = s.substr(0, dot);
  return s;
}

// Null and empty compare equal, which lets a record without a font file match a style without one.
bool SameNoCase(const wchar_t* a, const wchar_t* b) {
  return Upper(a != nullptr ? a : L"") == Upper(b != nullptr ? b : L"");
}

ZcDbObjectId StandardTextStyle(ZcDbDatabase* db) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  ZcDbTextStyleTable* table = nullptr;
  ZcDbObjectId id;
  if (db->getTextStyleTable(table, ZcDb::kForRead) == Zcad::eOk && table != nullptr) {
    id = table->lookUp(L"Standard");
    table->close();
  }
  // A drawing without a "Standard" record falls back to its current text style.
  return id.isNull() ? db->textstyle() : id;
}

// Compares fonts, vertical writing, and bits 2 and 4 of the flags for backward and upside-down.
// Size, width factor and obliquing are left out because textPrimitive sets them on each text, so
// styles that differ only there share one record.
bool RecordMatches(ZcDbObjectId id, const ZcGiTextStyle& style) {
  ZcDbTextStyleTableRecord* rec = nullptr;
  if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) return false;
  const wchar_t* file = nullptr;
  const wchar_t* bigFile = nullptr;
  rec->fileName(file);
  rec->bigFontFileName(bigFile);
  const bool bigMissing = (bigFile == nullptr || *bigFile == 0) &&
                          (style.bigFontFileName() == nullptr || *style.bigFontFileName() == 0);
  const std::uint8_t flags = rec->flagBits();
  const bool match = SameNoCase(file, style.fileName()) &&
                     (bigMissing || SameNoCase(bigFile, style.bigFontFileName())) &&
                     rec->isVertical() == style.isVertical() && ((flags & 2) != 0) == style.isBackward() &&
                     ((flags & 4) != 0) == style.isUpsideDown();
  rec->close();
  return match;
}

// The text style record for a drawing style: an equal record named after its
// font file (with "(n)" counters when the name is taken), made when missing.
ZcDbObjectId FindOrMakeTextStyle(const ZcGiTextStyle& style) {
  ZcDbDatabase* db = KxGiWorldGeometryWorkingDatabase();
  if (db == nullptr) return ZcDbObjectId::kNull;
  const wchar_t* font = style.fileName();
  const std::wstring base =
      Upper(BaseName((font != nullptr && *font != 0) ? font : style.bigFontFileName()));
  std::wstring candidate = base;
  // Ends at the first free name or matching record: the table holds finitely
  // many names.
  for (int counter = 1;; ++counter) {
    ZcDbObjectId id;
    ZcDbTextStyleTable* table = nullptr;
    if (db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) break;
    id = table->lookUp(candidate.c_str());
    // Closed before a record is made, since adding one needs the table open for write.
    table->close();
    if (id.isNull()) {
      ZcGiTextStyle copy(style);
      ZcDbObjectId made;
      // A style without any font file has an empty name; no record can be made for it and the
      // drawing's standard style is used.
      if (!candidate.empty() && toZcDbTextStyle(copy, candidate.c_str(), made) == Zcad::eOk && !made.isNull())
        return made;
      break;
    }
    if (RecordMatches(id, style)) return id;
    // The counter is added to the base and not to the last candidate: ROMANS, then ROMANS(1), then
    // ROMANS(2).
    candidate = base + L"(" + std::to_wstring(counter) + L")";
  }
  return StandardTextStyle(db);
}

}  // namespace

ZCRX_NO_CONS_DEFINE_MEMBERS(KxGiWorldGeometry, L"AcGiWorldGeometry")

KxGiWorldGeometry::KxGiWorldGeometry(KxGiWorldDraw* pOwner) : m_pOwner(pOwner), m_transforms(0, 8), m_clips(0, 8) {}

// The clip boundaries are copies made by pushClipBoundary and owned here. The captured entities
// are not touched, as they have been handed to the owner.
KxGiWorldGeometry::~KxGiWorldGeometry() {
  for (ZcGiClipBoundary* clip : m_clips) delete clip;
}

void KxGiWorldGeometry::getModelToWorldTransform(ZcGeMatrix3d& xform) const { xform = m_modelTransform; }
void KxGiWorldGeometry::getWorldToModelTransform(ZcGeMatrix3d& xform) const { xform = m_modelTransform.inverse(); }

// A zero vector pushes nothing and answers false, so the caller must not pop for it.
bool KxGiWorldGeometry::pushModelTransform(const ZcGeVector3d& vNormal) {
  if (vNormal.isZeroLength()) return false;
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(vNormal);
  m_transforms.append(m);
  m_modelTransform.postMultBy(m);
  return true;
}

// Multiplying on the right makes the latest push act first on a point. After a push of a move by
// (10, 0, 0) and then of a scale by 2, the point (1, 0, 0) becomes (2, 0, 0) and then (12, 0, 0).
bool KxGiWorldGeometry::pushModelTransform(const ZcGeMatrix3d& xform) {
  m_transforms.append(xform);
  m_modelTransform.postMultBy(xform);
  return true;
}

bool KxGiWorldGeometry::popModelTransform() {
  if (m_transforms.isEmpty()) return false;
  // Undoes the last push by its inverse instead of restoring a saved matrix, so a pushed matrix
  // has to be invertible.
  m_modelTransform.postMultBy(m_transforms.last().inverse());
  m_transforms.removeLast();
  return true;
}

// Replaces the accumulated transform and forgets the pushes behind it; later pops stop at this
// base.
void KxGiWorldGeometry::setBaseTransform(const ZcGeMatrix3d& xform) {
  m_modelTransform = xform;
  m_transforms.removeAll();
}

// A refused boundary leaves the stack as it was, so a pop after a false answer would remove an
// earlier one. The stack keeps its own copy, and the caller may discard its boundary at once.
bool KxGiWorldGeometry::pushClipBoundary(ZcGiClipBoundary* pBoundary) {
  if (pBoundary == nullptr || pBoundary->m_vNormal.isZeroLength() || pBoundary->m_aptPoints.length() < 2) return false;
  m_clips.append(new ZcGiClipBoundary(*pBoundary));
  return true;
}

void KxGiWorldGeometry::popClipBoundary() {
  if (m_clips.isEmpty()) return;
  delete m_clips.last();
  m_clips.removeLast();
}

ZcArray<ZcGePoint3d> KxGiWorldGeometry::clipContour(const ZcGiClipBoundary& boundary) {
  ZcGeVector3d zAxis = boundary.m_vNormal;
  zAxis.normalize();
  ZcGeVector3d xAxis = zAxis.perpVector();
  xAxis.normalize();
  ZcGeVector3d yAxis = xAxis.perpVector();
  yAxis.normalize();
  const ZcGePoint3d& origin = boundary.m_ptPoint;
  ZcArray<ZcGePoint2d> flat;
  const ZcGePoint2dArray& pts = boundary.m_aptPoints;
  // Two points are opposite corners of a rectangle in either order. (5, 1) and (2, 4) give (2, 1),
  // (2, 4), (5, 4), (5, 1).
  if (pts.length() == 2) {
    const double x0 = std::min(pts[0].x, pts[1].x), x1 = std::max(pts[0].x, pts[1].x);
    const double y0 = std::min(pts[0].y, pts[1].y), y1 = std::max(pts[0].y, pts[1].y);
    flat.append(ZcGePoint2d(x0, y0));
    flat.append(ZcGePoint2d(x0, y1));
    flat.append(ZcGePoint2d(x1, y1));
    flat.append(ZcGePoint2d(x1, y0));
  } else {
    flat = pts;
  }
  ZcArray<ZcGePoint3d> contour;
  for (const ZcGePoint2d& p : flat) contour.append(origin + xAxis * p.x + yAxis * p.y);
  // Repeating the first point gives the last edge a start and an end, so code that walks
  // neighbouring points covers the whole ring.
  if (!contour.isEmpty()) contour.append(contour.first());
  return contour;
}

// --- finishing ---

void KxGiWorldGeometry::applyTraits(ZcDbEntity* pEnt) const {
  // Without an owner there are no traits to read, and the entity keeps its defaults.
  if (m_pOwner == nullptr) return;
  const KxGiSubEntityTraits& traits = m_pOwner->captureTraits();
  ZcCmColor color;
  color.setColor(traits.trueColor().color());
  pEnt->setColor(color, true);
  // Null layer and linetype ids are skipped, which leaves the new entity's own values in place.
  if (!traits.layerId().isNull()) pEnt->setLayer(traits.layerId(), true, false);
  if (!traits.lineTypeId().isNull()) pEnt->setLinetype(traits.lineTypeId(), true);
  pEnt->setLinetypeScale(traits.lineTypeScale(), true);
  pEnt->setLineWeight(traits.lineWeight(), true);
}

// Takes over the entity in either case: the owner receives it, or it is deleted when there is
// none. A caller without an owner must not touch it afterwards.
void KxGiWorldGeometry::appendEntity(ZcDbEntity* pEnt) const {
  if (m_pOwner != nullptr) {
    m_pOwner->appendEntity(pEnt);
  } else {
    delete pEnt;
  }
}

// Accepts null, so a maker that produced nothing can be passed straight in. The append comes last
// because it gives the entity away. With transform false the coordinates stay as they were given.
void KxGiWorldGeometry::finish(ZcDbEntity* pEnt, bool transform) const {
  if (pEnt == nullptr) return;
  if (transform) pEnt->transformBy(m_modelTransform);
  applyTraits(pEnt);
  appendEntity(pEnt);
}

// --- clipping ---

Pieces KxGiWorldGeometry::clipOpen(const Points& points) const {
  Pieces pieces;
  // Starts from the whole polyline and cuts the surviving pieces by one boundary after another, so
  // the result lies within all of them. Without boundaries the input comes back unchanged.
  pieces.append(points);
  KxMtMathematics math;
  for (ZcGiClipBoundary* clip : m_clips) {
    const ZcGePolyline3d contour(clipContour(*clip));
    Pieces next;
    for (const Points& piece : pieces) {
      ZcArray<void*> raw;
      const int rc = math.kxmtClippingObject(contour, ZcGePolyline3d(piece), raw);
      if (rc != 0) {
        // A failed cut may still have produced pieces; they are collected only to be freed, and
        // the input piece is dropped.
        Pieces dropped;
        TakePieces(raw, dropped);
        continue;
      }
      if (!raw.isEmpty()) {
        TakePieces(raw, next);
        continue;
      }
      // No output: decide the whole piece by where its points lie.
      int location = -1;
      bool dropped = false;
      for (int i = 0; i < piece.length(); ++i) {
        int here = -1;
        // A point that cannot be located is ignored. If that happens to all of them, location
        // stays -1 and the piece is not kept.
        if (math.kxmtPointLocationContour(contour, piece[i], here) != 0) continue;
        if (location < 0) {
          location = here;
          continue;
        }
        // A verdict of 2 is provisional and the next vertex may replace it. When that vertex is 2
        // as well, the segment's midpoint is asked, since its two ends do not settle where it
        // runs. The codes 2, 1, 1 end as 1 and the piece stays; 2, 2 with a midpoint of 0 ends as
        // 0 and it goes.
        if (location == 2) {
          if (here == 2 && i > 0) {
            const ZcGePoint3d mid = piece[i - 1] + (piece[i] - piece[i - 1]) * 0.5;
            int midLocation = -1;
            if (math.kxmtPointLocationContour(contour, mid, midLocation) == 0) here = midLocation;
          }
          location = here;
        } else if (here != location) {
          // Once the verdict is not 2, a vertex with a different code rejects the whole piece.
          dropped = true;
          break;
        }
      }
      if (!dropped && (location == 1 || location == 2)) next.append(piece);
    }
    pieces = next;
  }
  return pieces;
}

Pieces KxGiWorldGeometry::clipClosed(const Points& points) const {
  Pieces pieces;
  pieces.append(points);
  KxMtMathematics math;
  for (ZcGiClipBoundary* clip : m_clips) {
    const ZcGePolyline3d contour(clipContour(*clip));
    Pieces next;
    for (const Points& piece : pieces) {
      ZcArray<void*> raw;
      const int rc = math.kxmtClippingContour(contour, ZcGePolyline3d(piece), raw);
      if (rc != 0) {
        // As in clipOpen, output left by a failed cut is freed and the ring is lost.
        Pieces dropped;
        TakePieces(raw, dropped);
        continue;
      }
      if (!raw.isEmpty()) {
        TakePieces(raw, next);
      } else {
        // Unlike clipOpen, an empty result with status 0 keeps the ring as it is; no point test
        // follows.
        next.append(piece);
      }
    }
    pieces = next;
  }
  return pieces;
}

// True when no boundary is pushed. A query that fails counts the same as location 0, so the point
// is treated as not inside.
bool KxGiWorldGeometry::insideAllContours(const ZcGePoint3d& point) const {
  KxMtMathematics math;
  for (ZcGiClipBoundary* clip : m_clips) {
    const ZcGePolyline3d contour(clipContour(*clip));
    int location = 0;
    if (math.kxmtPointLocationContour(contour, point, location) != 0 || location == 0) return false;
  }
  return true;
}

// --- entity makers ---

ZcDbEntity* KxGiWorldGeometry::makeLwPolyline(const Points& piece, const ZcArray<double>& bulges) const {
  if (piece.isEmpty()) return nullptr;
  // A repeated last point becomes the closed flag instead of a vertex: A, B, C, A gives three
  // vertices and a closed polyline.
  const bool closed = piece.length() > 1 && piece.first().isEqualTo(piece.last());
  const int count = closed ? piece.length() - 1 : piece.length();
  auto* pline = new ZcDbPolyline();
  for (int i = 0; i < count; ++i) {
    // Bulge i belongs to the edge that leaves vertex i; edges beyond the end of the list are
    // straight.
    const double bulge = bulges.isValid(i) ? bulges[i] : 0.0;
    pline->addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(piece[i].x, piece[i].y), bulge, -1.0, -1.0);
  }
  // The vertices are 2D, so the height of the first point stands for the whole piece. Callers with
  // varying heights have to take the 3D polyline instead.
  pline->setElevation(piece.first().z);
  if (count == 1) {
    // One point, or a ring of A, A, would leave a single vertex; doubling it gives the polyline a
    // segment.
    pline->addVertexAt(1u, ZcGePoint2d(piece[0].x, piece[0].y), 0.0, -1.0, -1.0);
  } else {
    pline->setClosed(closed);
  }
  return pline;
}

ZcDbEntity* KxGiWorldGeometry::makeSolidHatch(const Points& piece, const ZcArray<double>& bulges) const {
  if (piece.isEmpty()) return nullptr;
  ZcGePoint2dArray ring;
  for (const ZcGePoint3d& p : piece) ring.append(ZcGePoint2d(p.x, p.y));
  // The loop needs its closing point, and the bulges below are then one fewer than the points, one
  // for each edge.
  if (!ring.first().isEqualTo(ring.last())) ring.append(ring.first());
  ZcGeDoubleArray loopBulges;
  for (int i = 0; i < ring.length() - 1; ++i) loopBulges.append(bulges.isValid(i) ? bulges[i] : 0.0);
  auto* hatch = new ZcDbHatch();
  hatch->setAssociative(false);
  hatch->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  hatch->setElevation(piece.first().z);
  hatch->appendLoop(ZcDbHatch::kPolyline, ring, loopBulges);
  // The hatch is moved here, so callers follow with applyTraits and appendEntity; passing it to
  // finish with its default would move it twice.
  hatch->transformBy(m_modelTransform);
  // The fill is computed from the loops, so this has to follow appendLoop.
  hatch->evaluateHatch();
  return hatch;
}

void KxGiWorldGeometry::emitOpenPiece(const Points& piece) const {
  if (piece.length() < 2) return;
  // A lightweight polyline has a single elevation, so a piece with varying heights needs a 3D
  // polyline.
  if (ZDiffers(piece)) {
    const bool closed = piece.first().isEqualTo(piece.last());
    finish(new ZcDb3dPolyline(ZcDb::k3dSimplePoly, piece, closed));
    return;
  }
  finish(makeLwPolyline(piece, ZcArray<double>()));
}

// --- primitives ---

bool KxGiWorldGeometry::polyline(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList, const ZcGeVector3d*,
                                 Adesk::LongPtr) const {
  // Fewer than two points make nothing. A null point list with a count would
  // be read past (a crash): it makes nothing either, with the same answer.
  if (nbPoints < 2 || pVertexList == nullptr) return true;
  Points points;
  for (Adesk::UInt32 i = 0; i < nbPoints; ++i) points.append(pVertexList[i]);
  for (const Points& piece : clipOpen(points)) emitOpenPiece(piece);
  return false;
}

bool KxGiWorldGeometry::polygon(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList) const {
  // With no points (or a null list with a count) there is no first point to
  // close the ring with; reading one would crash. Nothing is made.
  if (nbPoints == 0 || pVertexList == nullptr) return false;
  Points points;
  for (Adesk::UInt32 i = 0; i < nbPoints; ++i) points.append(pVertexList[i]);
  // clipClosed works on rings, so the ring is closed before it is cut.
  if (!points.first().isEqualTo(points.last())) points.append(points.first());
  const bool filled = m_pOwner != nullptr && m_pOwner->captureTraits().fillType() == kZcGiFillAlways;
  for (Points piece : clipClosed(points)) {
    // This test comes before the fill: a piece that is not level is drawn as an outline even with
    // filling on, because a hatch has only one elevation.
    if (ZDiffers(piece)) {
      finish(new ZcDb3dPolyline(ZcDb::k3dSimplePoly, piece, true));
    } else if (filled) {
      if (piece.length() >= 3) {
        ZcDbEntity* hatch = makeSolidHatch(piece, ZcArray<double>());
        applyTraits(hatch);
        appendEntity(hatch);
      }
    } else if (piece.length() >= 2) {
      // A cut piece may come back open. Repeating its first point makes makeLwPolyline set the
      // closed flag.
      if (!piece.first().isEqualTo(piece.last())) piece.append(piece.first());
      finish(makeLwPolyline(piece, ZcArray<double>()));
    }
  }
  return false;
}

bool KxGiWorldGeometry::circlePrimitive(const ZcGeCircArc3d& arc) const {
  // A circle touching or crossing an edge of a contour around its centre is
  // dropped whole.
  if (!m_clips.isEmpty()) {
    KxMtMathematics math;
    for (ZcGiClipBoundary* clip : m_clips) {
      const ZcArray<ZcGePoint3d> contour = clipContour(*clip);
      int location = 0;
      if (math.kxmtPointLocationContour(ZcGePolyline3d(contour), arc.center(), location) != 0 || location == 0)
        continue;
      for (int i = 0; i + 1 < contour.length(); ++i) {
        const ZcGeLineSeg3d edge(contour[i], contour[i + 1]);
        int count = 0;
        ZcGePoint3d p1, p2;
        // A single common point with one edge is enough to drop the circle.
        if (arc.intersectWith(edge, count, p1, p2) && count > 0) return false;
      }
    }
  }
  const ZcGePoint3d c = arc.center();
  const double r = arc.radius();
  if (m_pOwner != nullptr && m_pOwner->captureTraits().fillType() == kZcGiFillAlways) {
    // The disc is a ring of two half circles, as a bulge of 1 is the tangent of a quarter of 180
    // degrees. Centre (5, 5) and radius 2 give (3, 5), (7, 5) and (3, 5) again.
    Points disc;
    disc.append(c - ZcGeVector3d::kXAxis * r);
    disc.append(c + ZcGeVector3d::kXAxis * r);
    disc.append(c - ZcGeVector3d::kXAxis * r);
    ZcArray<double> bulges;
    bulges.append(1.0);
    bulges.append(1.0);
    ZcDbEntity* hatch = makeSolidHatch(disc, bulges);
    applyTraits(hatch);
    appendEntity(hatch);
    return false;
  }
  finish(new ZcDbCircle(c, ZcGeVector3d::kZAxis, r));
  return false;
}

bool KxGiWorldGeometry::circle(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal) const {
  return circlePrimitive(ZcGeCircArc3d(center, normal, radius));
}

bool KxGiWorldGeometry::circle(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3) const {
  return circlePrimitive(ZcGeCircArc3d(p1, p2, p3));
}

bool KxGiWorldGeometry::arcPrimitive(const ZcGeCircArc3d& arc, ZcGiArcType arcType) const {
  double bulge = 0.0;
  // The sign of the bulge tells which way the arc runs; the branches below rely on it.
  kxutGetBulgeFromCurve3d(&arc, bulge);
  const ZcGePoint3d c = arc.center();
  const ZcGePoint3d s = arc.startPoint();
  const ZcGePoint3d e = arc.endPoint();
  if (arcType == kZcGiArcSimple) {
    double a0 = std::atan2(s.y - c.y, s.x - c.x);
    double a1 = std::atan2(e.y - c.y, e.x - c.x);
    // A database arc runs counterclockwise from its start to its end angle, so a clockwise one
    // needs its ends swapped. From (0, 1) clockwise to (1, 0) about the origin, the angles pi/2
    // and 0 become 0 and pi/2.
    if (bulge < 0.0) std::swap(a0, a1);
    finish(new ZcDbArc(c, ZcGeVector3d::kZAxis, arc.radius(), a0, a1));
    return false;
  }
  Points list;
  ZcArray<double> bulges;
  if (arcType == kZcGiArcSector) {
    // The sector runs along the arc, then to the centre and back to the start, so only its first
    // edge has a bulge. The repeated start point closes the ring.
    list.append(s);
    list.append(e);
    list.append(c);
    list.append(s);
    bulges.append(bulge);
    bulges.append(0.0);
    bulges.append(0.0);
  } else if (arcType == kZcGiArcChord) {
    // The chord shape is the arc followed by the straight edge back to its start.
    list.append(s);
    list.append(e);
    list.append(s);
    bulges.append(bulge);
    bulges.append(0.0);
  } else {
    return false;
  }
  if (m_pOwner != nullptr && m_pOwner->captureTraits().fillType() == kZcGiFillAlways) {
    if (list.length() > 2) {
      ZcDbEntity* hatch = makeSolidHatch(list, bulges);
      applyTraits(hatch);
      appendEntity(hatch);
    }
  } else if (list.length() > 1) {
    finish(makeLwPolyline(list, bulges));
  }
  return false;
}

bool KxGiWorldGeometry::circularArc(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal,
                                    const ZcGeVector3d& startVector, const double sweepAngle,
                                    const ZcGiArcType arcType) const {
  // Angles are measured from startVector, so the arc starts at 0 and ends at sweepAngle.
  return arcPrimitive(ZcGeCircArc3d(center, normal, startVector, radius, 0.0, sweepAngle), arcType);
}

bool KxGiWorldGeometry::circularArc(const ZcGePoint3d& start, const ZcGePoint3d& point, const ZcGePoint3d& end,
                                    const ZcGiArcType arcType) const {
  return arcPrimitive(ZcGeCircArc3d(start, point, end), arcType);
}

bool KxGiWorldGeometry::textPrimitive(const ZcGePoint3d& position, const ZcGeVector3d& normal,
                                      const ZcGeVector3d& direction, const wchar_t* pMsg,
                                      const ZcGiTextStyle& measureStyle, ZcDbObjectId styleId, double height,
                                      double widthFactor, double oblique) const {
  if (pMsg == nullptr) return false;
  const double rotation = AngleInPlane(normal, direction);
  auto makeText = [&](const ZcGePoint3d& at, const wchar_t* str) {
    auto* text = new ZcDbText();
    text->setNormal(normal);
    text->setPosition(at);
    text->setTextString(str);
    // Without a style id the text keeps the style it was created with.
    if (!styleId.isNull()) text->setTextStyle(styleId);
    text->setHeight(height);
    text->setOblique(oblique);
    text->setWidthFactor(widthFactor);
    text->setRotation(rotation);
    return text;
  };
  if (m_clips.isEmpty()) {
    // With nothing to clip against, the whole string stays one text entity.
    finish(makeText(position, pMsg));
    return false;
  }
  // Runs of characters whose boxes lie wholly inside every contour.
  const ZcGeMatrix3d turn = ZcGeMatrix3d::rotation(rotation, normal);
  // The distance from the start of the string to the current character, summed from the widths of
  // the boxes before it.
  double advance = 0.0;
  ZcDbText* run = nullptr;
  std::wstring runText;
  for (const wchar_t* ch = pMsg; *ch != 0; ++ch) {
    const wchar_t one[2] = {*ch, 0};
    ZcGePoint2d lo, hi;
    measureStyle.extentsBox(one, true, -1, true, lo, hi);
    // The direction is used at its own length, so it has to be a unit vector for the spacing to
    // match the measured widths.
    const ZcGePoint3d at = position + direction * advance;
    const ZcGePoint3d corners[4] = {ZcGePoint3d(lo.x, lo.y, 0), ZcGePoint3d(hi.x, lo.y, 0), ZcGePoint3d(hi.x, hi.y, 0),
                                    ZcGePoint3d(lo.x, hi.y, 0)};
    bool visible = true;
    for (const ZcGePoint3d& corner : corners) {
      // The box is measured about the origin, so it is turned first and moved to the character's
      // place afterwards; the other order would swing it around the origin.
      const ZcGePoint3d world = (turn * corner) + (at - ZcGePoint3d::kOrigin);
      if (!insideAllContours(world)) {
        visible = false;
        break;
      }
    }
    if (visible) {
      if (run != nullptr) {
        runText += *ch;
        // The run's entity went to the capture with its first character and is extended in place,
        // so run is a borrowed pointer here.
        run->setTextString(runText.c_str());
      } else {
        runText.assign(1, *ch);
        run = makeText(at, runText.c_str());
        finish(run);
      }
    } else {
      // A hidden character ends the run. If only B of "ABCD" is hidden, the capture gets "A" and
      // "CD" as two texts.
      run = nullptr;
    }
    // Hidden characters count too, so the text after a gap keeps its place.
    advance += hi.x - lo.x;
  }
  return false;
}

bool KxGiWorldGeometry::text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
                             const double height, const double width, const double oblique, const wchar_t* pMsg) const {
  ZcDbDatabase* db = KxGiWorldGeometryWorkingDatabase();
  const ZcDbObjectId styleId = StandardTextStyle(db);
  ZcGiTextStyle measure(db);
  // The record supplies the font; the size, width and obliquing of this call are set afterwards,
  // so that they replace the record's values in the measurement.
  if (!styleId.isNull()) fromZcDbTextStyle(measure, styleId);
  measure.setTextSize(height);
  measure.setXScale(width);
  measure.setObliquingAngle(oblique);
  return textPrimitive(position, normal, direction, pMsg, measure, styleId, height, width, oblique);
}

bool KxGiWorldGeometry::text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
                             const wchar_t* pMsg, const Adesk::Int32, const bool,
                             const ZcGiTextStyle& pTextStyle) const {
  // This can add a text style record to the working database. The length and raw arguments are
  // ignored: the string is read up to its terminating null.
  const ZcDbObjectId styleId = FindOrMakeTextStyle(pTextStyle);
  return textPrimitive(position, normal, direction, pMsg, pTextStyle, styleId, pTextStyle.textSize(),
                       pTextStyle.xScale(), pTextStyle.obliquingAngle());
}

bool KxGiWorldGeometry::mesh(const Adesk::UInt32 rows, const Adesk::UInt32 columns, const ZcGePoint3d* pVertexList,
                             const ZcGiEdgeData*, const ZcGiFaceData*, const ZcGiVertexData*, const bool) const {
  // Without a vertex list there is nothing to read the corners from (reading
  // it would crash).
  if (pVertexList == nullptr && rows != 0 && columns != 0) return false;
  // A larger grid is split into single faces, one for each cell: 300 rows by 2 columns give 299
  // faces.
  if (rows > 255 || columns > 255) {
    for (Adesk::UInt32 r = 0; r + 1 < rows; ++r) {
      for (Adesk::UInt32 c = 0; c + 1 < columns; ++c) {
        // Vertices are stored row by row. The corners are taken around the cell, not row after
        // row, which keeps the face from crossing itself.
        const ZcGePoint3d& a = pVertexList[r * columns + c];
        const ZcGePoint3d& b = pVertexList[r * columns + c + 1];
        const ZcGePoint3d& d = pVertexList[(r + 1) * columns + c + 1];
        const ZcGePoint3d& e = pVertexList[(r + 1) * columns + c];
        // A cell is kept whole or dropped whole; it needs all four corners inside every contour.
        if (!m_clips.isEmpty() &&
            !(insideAllContours(a) && insideAllContours(b) && insideAllContours(d) && insideAllContours(e)))
          continue;
        finish(new ZcDbFace(a, b, d, e, true, true, true, true), false);
      }
    }
    return false;
  }
  ZcGePoint3dArray vertices;
  for (Adesk::UInt32 i = 0; i < rows * columns; ++i) vertices.append(pVertexList[i]);
  // The narrowing is harmless because both counts are at most 255 here. The vertices stay as
  // given, without the model transform.
  finish(new ZcDbPolygonMesh(ZcDb::kSimpleMesh, static_cast<std::int16_t>(rows), static_cast<std::int16_t>(columns),
                             vertices, false, false),
         false);
  return false;
}

bool KxGiWorldGeometry::shell(const Adesk::UInt32 nbVertex, const ZcGePoint3d* pVertexList,
                              const Adesk::UInt32 faceListSize, const Adesk::Int32* pFaceList, const ZcGiEdgeData*,
                              const ZcGiFaceData*, const ZcGiVertexData*, const resbuf*, const bool) const {
  // A null vertex list with a count would be read past (a crash): nothing is
  // made. Without vertices the list is never read and the mesh is made empty.
  if (pVertexList == nullptr && nbVertex != 0) return false;
  auto* mesh = new ZcDbPolyFaceMesh();
  for (Adesk::UInt32 i = 0; i < nbVertex; ++i) mesh->appendVertex(new ZcDbPolyFaceMeshVertex(pVertexList[i]));
  Adesk::UInt32 pos = 0;
  while (pFaceList != nullptr && pos < faceListSize) {
    // Each record in the list is a count followed by that many vertex indices. A negative count
    // has the same length, so its magnitude is used to step over it; the wider type keeps the
    // negation of the smallest integer from overflowing.
    const Adesk::Int32 count = pFaceList[pos];
    const Adesk::UInt32 span = static_cast<Adesk::UInt32>(count < 0 ? -static_cast<std::int64_t>(count) : count);
    // A count that runs past the end of the list would read beyond the
    // caller's array: reading stops there.
    if (span >= faceListSize - pos) break;
    // Faces with other counts make no record and are stepped over.
    if (count == 3 || count == 4) {
      std::int16_t idx[4] = {0, 0, 0, 0};
      // The list counts vertices from 0 and face records from 1, where 0 means no vertex. The
      // entries 3, 0, 1, 2 become the face (1, 2, 3, 0).
      for (Adesk::Int32 k = 0; k < count; ++k) idx[k] = static_cast<std::int16_t>(static_cast<std::int64_t>(pFaceList[pos + 1 + k]) + 1);
      // The host mesh refuses a face naming a vertex it does not hold; the
      // refused record stays the caller's and is freed here.
      auto* face = new ZcDbFaceRecord(idx[0], idx[1], idx[2], idx[3]);
      if (mesh->appendFaceRecord(face) != Zcad::eOk) delete face;
    }
    pos += span + 1;
  }
  applyTraits(mesh);
  appendEntity(mesh);
  return false;
}

bool KxGiWorldGeometry::xline(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const {
  ZcGeVector3d dir = p1 - p2;
  // Two equal points give no direction; nothing is made and the answer is true.
  if (dir.isZeroLength()) return true;
  dir.normalize();
  if (!m_clips.isEmpty()) {
    // An endless line has no ends to cut at, so a segment reaching 1e10 to both sides of p1 is
    // clipped in its place, and the pieces become ordinary polylines.
    const ZcGePoint3d pts[2] = {p1 + dir * 1e10, p1 - dir * 1e10};
    polyline(2, pts);
    return false;
  }
  auto* line = new ZcDbXline();
  line->setBasePoint(p1);
  line->setUnitDir(dir);
  finish(line);
  return false;
}

bool KxGiWorldGeometry::ray(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const {
  ZcGeVector3d dir = p1 - p2;
  if (dir.isZeroLength()) return true;
  dir.normalize();
  // With clipping on, the ray is replaced by a segment of length 1e10 from p1 in the same
  // direction as the ray made below.
  if (!m_clips.isEmpty()) {
    const ZcGePoint3d pts[2] = {p1, p1 + dir * 1e10};
    polyline(2, pts);
    return false;
  }
  auto* r = new ZcDbRay();
  r->setBasePoint(p1);
  r->setUnitDir(dir);
  finish(r);
  return false;
}

// Copies the entire polyline whatever the two index arguments say; the caller keeps its own
// object.
bool KxGiWorldGeometry::pline(const ZcDbPolyline& lwBuf, Adesk::UInt32, Adesk::UInt32) const {
  auto* copy = ZcDbPolyline::cast(lwBuf.clone());
  if (copy == nullptr) return false;
  finish(copy);
  return false;
}

bool KxGiWorldGeometry::draw(ZcGiDrawable* pDrawable) const {
  if (pDrawable == nullptr) return false;
  // The drawable stays the caller's, so a clone is captured. A clone that is not an entity cannot
  // be stored and is freed.
  ZcRxObject* cloned = pDrawable->clone();
  auto* ent = ZcDbEntity::cast(cloned);
  if (ent == nullptr) {
    delete cloned;
    return false;
  }
  ent->transformBy(m_modelTransform);
  applyTraits(ent);
  auto* hatch = ZcDbHatch::cast(ent);
  // Only hatches are cut here; any other entity is captured whole.
  if (hatch != nullptr && !m_clips.isEmpty()) {
    Pieces kept;
    for (int i = 0; i < hatch->numLoops(); ++i) {
      std::int32_t type = 0;
      ZcGePoint2dArray verts;
      ZcGeDoubleArray bulges;
      // A loop that cannot be read, or has no vertices, is left out of the clipped hatch.
      if (hatch->getLoopAt(i, type, verts, bulges) != Zcad::eOk || verts.isEmpty()) continue;
      Points loop;
      for (const ZcGePoint2d& v : verts) loop.append(ZcGePoint3d(v.x, v.y, 0.0));
      if (!loop.first().isEqualTo(loop.last())) loop.append(loop.first());
      for (const Points& piece : clipClosed(loop)) kept.append(piece);
    }
    if (kept.isEmpty()) {
      // Nothing of the hatch is left, so the clone is freed here and never reaches the capture.
      delete hatch;
      return true;
    }
    while (hatch->numLoops() > 0) hatch->removeLoopAt(0);
    for (const Points& piece : kept) {
      ZcGePoint2dArray ring;
      for (const ZcGePoint3d& p : piece) ring.append(ZcGePoint2d(p.x, p.y));
      hatch->appendLoop(ZcDbHatch::kPolyline, ring, ZcGeDoubleArray());
    }
    // The loops were replaced, so the fill has to be computed again.
    hatch->evaluateHatch();
  }
  // For a hatch this is the same object as the one cut above, so it is appended once.
  appendEntity(ent);
  return true;
}
