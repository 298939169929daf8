// The 3D street's grips: fillet grips that change a corner's radius,
// vertex grips and segment grips that move the axis; their measured
// dynamic dimensions, moved onto the new geometry after every drag. A drag
// that leaves an offset line impossible to build is taken back.
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"
#include "KxDbStreet3D.h"
#include "KxRsStreetDocData.h"

#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <dbent/RadialDimension.h>
#include <ed/CommandLine.h>
#include <numerics/KxGeFillet.h>
#include <primitives/KxObGrips.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace kxcvgeom;

namespace {

// The cross product equals both lengths times the sine of the angle, so dividing the lengths out
// makes this a test of the angle alone, whatever the size of the legs. A leg of no length counts
// as parallel, which steers callers to a point arc instead of a fillet.
bool Street3dGripParallel(const ZcGeVector2d& a, const ZcGeVector2d& b) {
  const double la = a.length(), lb = b.length();
  if (la <= 0.0 || lb <= 0.0) return true;
  return std::fabs(cross(a, b)) <= tol() * la * lb;
}

// The state of a vertex before its grip moved it. Fillet grips (kinds 0 to 2) need the radius
// back, vertex and segment grips (3 and 4) the points; a segment grip can move the previous vertex
// too, hence prevPoint.
struct Street3dGripUndo {
  int vertex = 0;
  int kind = 0;
  ZcGePoint3d point, prevPoint;
  double radius = 0.0;
};

}  // namespace

// The hot-grip operation of a vertex grip: nothing to do.
ZcDbGripOperations::ReturnValue KxDbStreet3D::grip_hotGripNoOp(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}

// The street owns the records, while grips and dimension data hold plain pointers to them. They
// may therefore be freed only when the grips themselves go, which is what gripStatus waits for.
// The list is cleared so that a second call deletes nothing twice.
void KxDbStreet3D::freeGripData() const {
  for (KxGpData* r : m_gripData) delete r;
  m_gripData.clear();
}

void KxDbStreet3D::gripStatus(ZcDb::GripStat status) {
  if (status == ZcDb::kGripsToBeDeleted) freeGripData();
}

// Walks the vertices once and gives each a grip of kind 3, each segment one of kind 4, and each
// rounded corner three more: 1 at the arc's start, 2 at its end, 0 at its middle. Three vertices
// with a rounded middle one and nothing added make 8 grips.
Zcad::ErrorStatus KxDbStreet3D::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                              int) const {
  assertReadEnabled();
  const int count = vertexCount();
  if (count == 0) return Zcad::eOk;
  const auto P = [&](int i) { return plan(m_f.vertices[static_cast<std::size_t>(i)]->getVertex()); };
  // The record goes into m_gripData, which keeps ownership, and the grip goes to the host's list.
  // Through the record the callbacks and the drag later learn which vertex and kind were picked.
  const auto make = [&](const ZcGePoint3d& at, int kind, int vi, GripWorldDrawPtr glyph, GripOperationPtr hot) {
    auto* record = new KxGpData();
    record->point = at;
    record->kind = kind;
    record->vertexIndex = vi;
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(at);
    grip->setAppData(record);
    grip->setWorldDraw(glyph);
    grip->setHoverDimensionFunc(&KxDbStreet3D::hoverDimensionCbackFunc);
    grip->setHotGripDimensionFunc(&KxDbStreet3D::hotGripDimensionCbackFunc);
    grip->setHotGripFunc(hot);
    m_gripData.push_back(record);
    grips.append(grip);
  };
  // Holds the point where the previous corner's drawing ends, while A is where the current
  // corner's begins. The segment grip is centred between them: from 0 to an arc starting at 40 it
  // sits at 20, even if the corner itself is at 50.
  ZcGePoint3d last = lift(P(0));
  for (int i = m_f.startVertexAdded; i < numVerts(); ++i) {
    const ZcGePoint3d prev = last;
    ZcGePoint3d A;
    // The bounds guarantee a neighbour on either side, which the fillet code reads without further
    // checks.
    const bool fillet = i > 0 && i < count - 1 && m_f.vertices[static_cast<std::size_t>(i)]->getJoinType() ==
                                                       KxRsStreetVertex::kJoinRound;
    ZcGePoint3d junction = lift(P(i));
    // An end that is attached to another street shows its grip at the stored junction point
    // instead of at the vertex.
    if (i == 0 && !m_f.startStreetId.isNull()) junction = m_f.startStreetPoint;
    if (i == numVerts() - 1 && !m_f.endStreetId.isNull()) junction = m_f.endStreetPoint;
    if (fillet) {
      const ZcGeVector2d u = P(i - 1) - P(i), w = P(i + 1) - P(i);
      // The axis arc is larger than the stored radius by the side 1 width with the last index: a
      // radius of 10 and a width of 4 give 14. The dimension code uses the same sum, so dimension
      // and grips meet on one arc.
      const double R = m_f.vertices[static_cast<std::size_t>(i)]->getRadius() +
                       m_f.vertices[static_cast<std::size_t>(i)]->getWidth(getWidthNum() - 1, 1);
      ZcGeCircArc2d arc;
      // Parallel legs have no tangent arc between them, so the corner shrinks to a point and is
      // handled like an unrounded one below. If the fillet cannot be built, the walk ends with the
      // grips made so far.
      if (Street3dGripParallel(u, w)) pointArc(arc, P(i));
      else if (KxGeFillet::math_fillet_TT_arc_radius(P(i - 1), P(i), P(i + 1), R, arc) != 1) return Zcad::eOk;
      if (!arcIsPoint(arc)) {
        ZcGePoint2d s0, s1, s2;
        arcSamples(arc, s0, s1, s2);
        // Each arc end takes its height from the leg it touches, and the middle grip gets the mean
        // of the two.
        const double z0 = localGetElevation(ZcDbLine(lift(P(i)), lift(P(i - 1))), s0);
        const double z2 = localGetElevation(ZcDbLine(lift(P(i + 1)), lift(P(i))), s2);
        const GripWorldDrawPtr circle = &KxDbStreet::grip_worldDrawCircle;
        make(ZcGePoint3d(s0.x, s0.y, z0), 1, i, circle, nullptr);
        make(ZcGePoint3d(s2.x, s2.y, z2), 2, i, circle, nullptr);
        make(ZcGePoint3d(s1.x, s1.y, 0.5 * (z0 + z2)), 0, i, circle, nullptr);
        A = ZcGePoint3d(s0.x, s0.y, z0);
        last = ZcGePoint3d(s2.x, s2.y, z2);
      } else {
        A = last = lift(P(i));
      }
    } else {
      A = last = junction;
    }
    make(junction, 3, i, fillet ? &KxDbStreet::grip_worldDrawTriangle : nullptr, &KxDbStreet3D::grip_hotGripNoOp);
    // The first vertex visited has no segment before it, so it gets no segment grip.
    if (i > m_f.startVertexAdded) make(prev + (A - prev) * 0.5, 4, i, nullptr, nullptr);
  }
  return Zcad::eOk;
}

// Passes 0 for hot, so the dimension is shown but not noted in the record, and updateDimensions
// will not touch it. The hot variant below passes 1 for the opposite reason.
void KxDbStreet3D::hoverDimensionCbackFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                           ZcArray<ZcDbDimData*>& dims) {
  gripDimensionCbackFuncGuts(grip, entityId, dimScale, dims, 0);
}

void KxDbStreet3D::hotGripDimensionCbackFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                             ZcArray<ZcDbDimData*>& dims) {
  gripDimensionCbackFuncGuts(grip, entityId, dimScale, dims, 1);
}

// A static callback has only the entity id to go by, so it opens the street for reading, copies
// what it needs and closes it before any dimension is built. Each early exit after the open has to
// close the entity as well.
void KxDbStreet3D::gripDimensionCbackFuncGuts(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                              ZcArray<ZcDbDimData*>& dims, int hot) {
  if (grip == nullptr) return;
  auto* record = static_cast<KxGpData*>(grip->appData());
  if (record == nullptr) return;
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, entityId, ZcDb::kForRead) != Zcad::eOk || entity == nullptr) return;
  KxDbStreet3D* street = KxDbStreet3D::cast(entity);
  if (street == nullptr) {
    entity->close();
    return;
  }
  const int vi = record->vertexIndex, k = record->kind;
  const int count = street->vertexCount();
  // A record whose vertex is gone (the street changed under the grips)
  // gets no dimension: reading it would run past the vertex list.
  if (vi <= 0 || vi >= count) {
    street->close();
    return;
  }
  // What the dimensions need, read before the street is closed.
  const ZcGePoint2d Pm = plan(street->m_f.vertices[static_cast<std::size_t>(vi - 1)]->getVertex());
  const ZcGePoint2d Pi = plan(street->m_f.vertices[static_cast<std::size_t>(vi)]->getVertex());
  const bool hasNext = vi + 1 < count;
  const ZcGePoint2d Pn = hasNext ? plan(street->m_f.vertices[static_cast<std::size_t>(vi + 1)]->getVertex()) : Pi;
  const double R = street->m_f.vertices[static_cast<std::size_t>(vi)]->getRadius() +
                   street->m_f.vertices[static_cast<std::size_t>(vi)]->getWidth(street->getWidthNum() - 1, 1);
  const int own = street->numVerts();
  ZcDbDatabase* db = street->database();
  street->close();
  // The host's list and, for a hot grip, the record both point to the same data. dimDataList and
  // dimKinds must grow together, since updateDimensions pairs them by index.
  const auto wrap = [&](ZcDbDimension* dim, int dimKind) {
    auto* data = new ZcDbDimData(dim);
    data->setOwnerId(entityId);
    data->setBitFlags(ZcDbDimData::kDimFocal);
    data->setAppData(record);
    dims.append(data);
    if (hot) {
      record->dimDataList.append(data);
      record->dimKinds.append(dimKind);
    }
  };
  // Vertex and segment grips alike measure the segment that ends at their vertex.
  if (k == 3 || k == 4) {
    const ZcGePoint3d P1 = lift(Pm), P2 = lift(Pi);
    auto* dim = new ZcDbAlignedDimension();
    if (db != nullptr) dim->setDatabaseDefaults(db);
    dim->setNormal(ZcGeVector3d::kZAxis);
    dim->setElevation(0.0);
    dim->setXLine1Point(P1);
    dim->setXLine2Point(P2);
    dim->setTextRotation(KxDbStreet::segmentDimTextRotation(P1, P2));
    // The normal to the left of the segment sets the dimension line off. From (0, 0) to (10, 0)
    // with a dimScale of 50 the line passes through (10, 5). A segment of no length keeps a zero
    // normal, which avoids the division.
    ZcGeVector3d m(-(P2.y - P1.y), P2.x - P1.x, 0.0);
    if (m.length() > 0.0) m = m / m.length();
    dim->setDimLinePoint(P2 + m * (dimScale / 10.0));
    wrap(dim, -1);
    return;
  }
  // A radius needs a corner with a segment on either side; the last of the numVerts() vertices is
  // therefore left out.
  if ((k == 0 || k == 1 || k == 2) && vi < own - 1 && hasNext) {
    ZcGeCircArc2d arc;
    if (KxGeFillet::math_fillet_TT_arc_radius(Pm, Pi, Pn, R, arc) != 1) return;
    ZcGePoint2d s0, s1, s2;
    arcSamples(arc, s0, s1, s2);
    const double z0 = localGetElevation(ZcDbLine(lift(Pm), lift(Pi)), s0);
    const double z2 = localGetElevation(ZcDbLine(lift(Pi), lift(Pn)), s2);
    auto* dim = new ZcDbRadialDimension();
    if (db != nullptr) dim->setDatabaseDefaults(db);
    dim->setNormal(ZcGeVector3d::kZAxis);
    dim->setElevation(0.0);
    dim->setCenter(lift(arc.center()));
    // The radius line ends at the grip being held: the arc's start for kind 1, its end for kind 2,
    // its middle for kind 0.
    dim->setChordPoint(k == 1 ? ZcGePoint3d(s0.x, s0.y, z0)
                              : k == 2 ? ZcGePoint3d(s2.x, s2.y, z2) : ZcGePoint3d(s1.x, s1.y, 0.5 * (z0 + z2)));
    wrap(dim, 2);
  }
}

// Moves the dimensions noted by hot grips onto the present vertices, without creating new ones. It
// has to run after the vertices have their final positions, both when a drag holds and when it is
// taken back.
bool KxDbStreet3D::updateDimensions(const ZcArray<void*>& records) {
  const int count = vertexCount();
  const auto P = [&](int i) { return lift(plan(m_f.vertices[static_cast<std::size_t>(i)]->getVertex())); };
  for (int r = 0; r < records.length(); ++r) {
    auto* record = static_cast<KxGpData*>(records[r]);
    if (record == nullptr) continue;
    const int vi = record->vertexIndex < 0 ? -record->vertexIndex : record->vertexIndex;
    for (int e = 0; e < record->dimDataList.length() && e < record->dimKinds.length(); ++e) {
      ZcDbDimData* data = record->dimDataList[e];
      ZcDbDimension* dim = data != nullptr ? data->dimension() : nullptr;
      const int c = record->dimKinds[e];
      if (dim == nullptr) continue;
      if ((c == -1 || c == 1) && ZcDbAlignedDimension::cast(dim) != nullptr) {
        // Kind -1 is the segment before the vertex and kind 1 the one after it: for vertex 3 these
        // are 2 to 3 and 3 to 4.
        const int a = c == -1 ? vi - 1 : vi, b = c == -1 ? vi : vi + 1;
        // A record whose segment runs past the vertex list (a grip of the
        // last vertex with kind 1) would read past the end of the vertices.
        if (a < 0 || b >= count) continue;
        auto* aligned = ZcDbAlignedDimension::cast(dim);
        aligned->setXLine1Point(P(a));
        aligned->setXLine2Point(P(b));
        aligned->setTextRotation(KxDbStreet::segmentDimTextRotation(P(a), P(b)));
        aligned->setDimLinePoint(P(b));
      } else if (c == 2 && ZcDbRadialDimension::cast(dim) != nullptr) {
        // A fillet needs the vertices on both sides; an end vertex has only
        // one, and reading the other would run past the vertex list.
        if (vi < 1 || vi + 1 >= count) continue;
        auto* radial = ZcDbRadialDimension::cast(dim);
        if (database() != nullptr) radial->setDatabaseDefaults(database());
        radial->setNormal(ZcGeVector3d::kZAxis);
        radial->setElevation(0.0);
        const KxRsStreetVertex& v = *m_f.vertices[static_cast<std::size_t>(vi)];
        ZcGeCircArc2d arc;
        // If the new corner admits no arc, the dimension keeps its previous centre and chord
        // point.
        if (KxGeFillet::math_fillet_TT_arc_radius(plan(P(vi - 1)), plan(P(vi)), plan(P(vi + 1)),
                                                  v.getRadius() + v.getWidth(getWidthNum() - 1, 1), arc) != 1)
          continue;
        ZcGePoint2d s0, s1, s2;
        arcSamples(arc, s0, s1, s2);
        radial->setCenter(lift(arc.center()));
        radial->setChordPoint(lift(record->kind == 1 ? s0 : record->kind == 2 ? s2 : s1));
      }
    }
  }
  return true;
}

// Applies the drag record by record, then tests whether every offset line can still be built, and
// puts the old values back if not. Only a street that is in the drawing goes on to its neighbours
// and junctions.
Zcad::ErrorStatus KxDbStreet3D::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset, int) {
  // While a street is still being constructed the drag is declined with a message, but the host is
  // told eOk.
  if (CreationIsInProcess() != 0) {
    zcutPrintf(L"\nЗавершите построение предыдущего проезда\n");
    return Zcad::eOk;
  }
  // A null id means the street is not in the drawing. Such a street skips an empty or tiny move,
  // whereas one in the drawing goes on, so its junctions are searched again even then.
  const bool inDrawing = !objectId().isNull();
  if (!inDrawing && (records.length() == 0 || offset.length() <= tol())) return Zcad::eOk;
  // The old join kinds are set aside because the move and the offset test run with both ends
  // unjoined. They are restored before the adjoining streets are redrawn.
  const std::uint8_t oldStart = m_f.startJoin, oldEnd = m_f.endJoin;
  m_f.startJoin = m_f.endJoin = kJoinNone;
  m_f.startStreetId = ZcDbObjectId();
  m_f.endStreetId = ZcDbObjectId();
  const int count = vertexCount();
  const auto vertex = [&](int i) -> KxRsStreetVertex& { return *m_f.vertices[static_cast<std::size_t>(i)]; };
  const auto vpt = [&](int i) { return plan(vertex(i).getVertex()); };
  // Only the plan part of the drag counts; a change in height is ignored.
  const ZcGeVector2d move(offset.x, offset.y);
  std::vector<Street3dGripUndo> undo;
  for (int r = 0; r < records.length(); ++r) {
    auto* rec = static_cast<KxGpData*>(records[r]);
    if (rec == nullptr || rec->vertexIndex < 0 || rec->vertexIndex >= count) continue;
    const int vi = rec->vertexIndex;
    Street3dGripUndo u;
    u.vertex = vi;
    u.kind = rec->kind;
    u.point = vertex(vi).getVertex();
    u.prevPoint = vertex(vi > 0 ? vi - 1 : 0).getVertex();
    u.radius = vertex(vi).getRadius();
    switch (rec->kind) {
      case 0:
      case 1:
      case 2: {
        // A fillet has to have a vertex on both sides. Leaving the switch here still stores an
        // undo entry, which then merely restores unchanged values.
        if (vi < 1 || vi > count - 2) break;
        const ZcGePoint2d P1 = vpt(vi - 1), PI = vpt(vi), P2 = vpt(vi + 1);
        ZcGeCircArc2d arc;
        if (Street3dGripParallel(P1 - PI, P2 - PI)) pointArc(arc, PI);
        else KxGeFillet::math_fillet_TT_arc_radius(P1, PI, P2, u.radius, arc);
        ZcGePoint2d s0, s1, s2;
        arcSamples(arc, s0, s1, s2);
        // The target is the arc point under the grip, taken before the drag, plus the move. The
        // new arc has to pass through it in the role of that grip, as start, end or middle point.
        const ZcGePoint2d Q = (rec->kind == 2 ? s2 : rec->kind == 1 ? s0 : s1) + move;
        ZcGeCircArc2d fillet;
        int ok = 0;
        if (rec->kind == 2) ok = KxGeFillet::math_fillet_TT_arc_point_end(P1, PI, P2, Q, fillet);
        else if (rec->kind == 1) ok = KxGeFillet::math_fillet_TT_arc_point_start(P1, PI, P2, Q, fillet);
        else ok = KxGeFillet::math_fillet_TT_arc_point_on(P1, PI, P2, Q, fillet);
        // Only the radius is kept from the new arc; the corner stays where it is. A failed
        // solution leaves the old radius. In a square corner a tangent arc starts one radius away
        // from the corner, so a start point pulled from 10 to 15 asks for radius 15.
        if (ok == 1) vertex(vi).setRadius(fillet.radius());
        break;
      }
      case 3:
        vertex(vi).setVertex(lift(vpt(vi) + move));
        break;
      case 4: {
        if (vi < 1) break;
        const ZcGeVector2d d = vpt(vi) - vpt(vi - 1);
        // The projection below divides by the squared length, so a segment of no length cannot be
        // moved.
        if (d.length() <= 0.0) break;
        // Removes the part of the move that runs along the segment, which leaves a pure sideways
        // shift. For d = (10, 0) and a move of (3, 4) the factor is 30 / 100, and m becomes (0,
        // 4).
        const ZcGeVector2d m = move - d * (dot(move, d) / dot(d, d));
        const ZcGePoint2d A = vpt(vi - 1) + m, B = vpt(vi) + m;
        // The free ends of the first and the last segment stay.
        if (vi > 1) {
          ZcGePoint2d x;
          if (lineCross(A, d, vpt(vi - 2), vpt(vi - 1) - vpt(vi - 2), x)) vertex(vi - 1).setVertex(lift(x));
        }
        // The vertex vi has not been changed yet, so the direction of the following segment is
        // still the one from before the drag.
        if (vi < count - 1) {
          ZcGePoint2d x;
          if (lineCross(A, d, vpt(vi + 1), vpt(vi) - vpt(vi + 1), x)) vertex(vi).setVertex(lift(x));
        }
        (void)B;
        break;
      }
      default:
        break;
    }
    undo.push_back(u);
  }
  bool ok = true;
  const int n = getWidthNum();
  // Each offset line carries its own running point from vertex to vertex,
  // as every walk over an offset line does: one point shared by every line
  // and side (the validation taken word for word) starts each piece at
  // another line's point and refuses plain drags, such as a segment drag of
  // the first segment or a fillet grip drag (Street3DEdit test
  // DragsMoveTheAxisOrAreTakenBack fails with the shared point).
  std::vector<ZcGePoint3d> left(static_cast<std::size_t>(n > 0 ? n : 1)), right(left.size());
  for (int j = 1; j < n; ++j) {
    left[static_cast<std::size_t>(j)] = offsetStartPoint(j, 1);
    right[static_cast<std::size_t>(j)] = offsetStartPoint(j, -1);
  }
  // The segments must be taken in order, as each call continues from the running point of its
  // line. The null outputs show that only the verdict matters here, and the first refusal on
  // either side ends both loops.
  for (int k = 1; k < count && ok; ++k) {
    for (int j = 1; j < n && ok; ++j) {
      ok = calcStreet(k, left[static_cast<std::size_t>(j)], j, 1, nullptr, nullptr, nullptr) == 1 &&
           calcStreet(k, right[static_cast<std::size_t>(j)], j, -1, nullptr, nullptr, nullptr) == 1;
    }
  }
  if (!ok) {
    // Taken back record by record, in the order of the records.
    for (const Street3dGripUndo& u : undo) {
      KxRsStreetVertex& v = vertex(u.vertex);
      if (u.kind <= 2) {
        v.setRadius(u.radius);
      } else if (u.kind == 3 || u.kind == 4) {
        v.setVertex(u.point);
        if (u.vertex > 0) vertex(u.vertex - 1).setVertex(u.prevPoint);
      }
    }
    // The dimensions follow the restored vertices, and the host receives eOk although the drag was
    // undone.
    updateDimensions(records);
    return Zcad::eOk;
  }
  updateDimensions(records);
  // A street outside the drawing is finished once its dimensions are right.
  if (!inDrawing) return Zcad::eOk;
  m_f.startJoin = oldStart;
  m_f.endJoin = oldEnd;
  // The order counts: the neighbours of the old position are redrawn first, with the old joins in
  // place. Then the list is emptied and the junctions are searched at the new position. The joins
  // are tested after that search, so streets are added for the ends as they stand now.
  redrawAdjoiningStreets();
  m_f.softPtrIdStreets.setLogicalLength(0);
  searchJunctions();
  if (m_f.startJoin == kJoinStreet) addStreetIdsToUpdate(m_f.startId);
  if (m_f.endJoin == kJoinStreet) addStreetIdsToUpdate(m_f.endId);
  return Zcad::eOk;
}
