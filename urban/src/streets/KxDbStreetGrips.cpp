// The street's grips: fillet grips that change a corner's radius, vertex
// and segment grips that move the axis, and offset-width grips; a drag that
// leaves an offset line impossible to build is taken back whole.
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"
#include "KxRsStreetDocData.h"

#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <dbent/RadialDimension.h>
#include <ed/CommandLine.h>
#include <numerics/KxGeFillet.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtConversion.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace kxcvgeom;

namespace {

// The glyph is a template argument because the grip's draw callback has no parameter to carry it.
// Each glyph thus has a function of its own whose address can be stored in the grip.
template <int Glyph>
bool StreetGripDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                    ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size) {
  return kxobGripWorldDraw(Glyph, grip->gripPoint(), draw, entityId, static_cast<int>(type), image, size,
                           ZcGeVector2d::kXAxis);
}

// Turns the glyph number used in getGripPoints into a draw function: squares mark segments,
// circles fillets, diamonds widths and triangles vertices.
GripWorldDrawPtr StreetGlyphFunc(int glyph) {
  switch (glyph) {
    case 0: return &KxDbStreet::grip_worldDrawSquare;
    case 1: return &KxDbStreet::grip_worldDrawCircle;
    case 2: return &KxDbStreet::grip_worldDrawDiamond;
    default: return &KxDbStreet::grip_worldDrawTriangle;
  }
}

// The inside of the turn at a vertex: -1 when the previous leg, turned
// counter-clockwise by the corner's angle, lies along the next leg.
int StreetGripInside(const ZcGeVector2d& u, const ZcGeVector2d& w) {
  ZcGeVector2d turned = u;
  turned.rotateBy(angleBetween(u, w));
  return turned.isParallelTo(w, ZcGeContext::gTol) ? -1 : 1;
}

// One change of a drag, kept to take it back.
struct StreetGripUndo {
  // Noted before the record is applied. kind tells which values are put back: the radius for 0 to
  // 2, the points for 3 and 4, nothing for a width.
  int vertex = 0;
  int kind = 0;
  // prevPoint is the vertex before, which a segment grip moves as well; for vertex 0 it is that
  // vertex's own point.
  ZcGePoint3d point, prevPoint;
  double radius = 0.0;
};

CString StreetRadiusText(double radius) {
  return kxutStringFormat(L"Радиус внутреннего смещения: %sм.",
                          static_cast<const wchar_t*>(kxutDoubleToStr(radius, 2, TRUE)));
}

CString StreetWidthText(double width) {
  return kxutStringFormat(L"Ширина смещения: %sм.", static_cast<const wchar_t*>(kxutDoubleToStr(width, 2, TRUE)));
}

// The distance of a width grip's offset line from the axis at its vertex.
double StreetGripOffsetDistance(const KxRsStreetVertex& v, int offsetIndex) {
  return v.getWidth(offsetIndex < 0 ? -offsetIndex : offsetIndex, offsetIndex >= 0 ? 1 : -1);
}

ZcDbDimData* StreetWrapDim(ZcDbDimension* dim, const ZcDbObjectId& owner, unsigned int flags, KxGpData* record,
                           bool editable, ZcArray<ZcDbDimData*>& dims) {
  // Wraps the dimension and appends it to the list the callback hands back. The record goes along
  // as application data, so it has to live as long as the dimension can be edited. The set
  // function is attached for editable dimensions alone, so the flags and editable should agree.
  auto* data = new ZcDbDimData(dim);
  data->setOwnerId(owner);
  data->setBitFlags(flags);
  if (editable) data->setDimSetFunc(&KxDbStreet::dim_setDimValueFunc);
  data->setAppData(record);
  dims.append(data);
  return data;
}

}  // namespace

double KxDbStreet::segmentDimTextRotation(const ZcGePoint3d& p1, const ZcGePoint3d& p2) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double pi = 3.14159265358979323846;
  // angleTo gives an angle from 0 to pi without a sign, so the quadrant has to come from dx and
  // dy. A segment along (1, -1) measures 45 degrees and gives -45; one along (-1, 1) measures 135
  // and gives 315.
  const double a = ZcGeVector3d(dx, dy, 0.0).angleTo(ZcGeVector3d::kXAxis);
  if (dx < 0.0 && dy > 0.0) return a >= pi / 2 ? a + pi : a;
  if (dx > 0.0 && dy < 0.0) return a < pi / 2 ? -a : a;
  if (dx < 0.0 && dy < 0.0) return a > pi / 2 ? -a : a + pi;
  return a > pi / 2 ? -a : a;
}

void KxDbStreet::hoverDimensionCbackFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                         ZcArray<ZcDbDimData*>& dims) {
  gripDimensionCbackFuncGuts(grip, entityId, dimScale, dims, 0);
}

// Builds the dimensions as for hovering, but with the hot flag, so that they are also noted in the
// record, and then prints the chosen vertex. Segment grips (kind 4) stand for no single vertex and
// print nothing.
void KxDbStreet::hotGripDimensionCbackFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                           ZcArray<ZcDbDimData*>& dims) {
  gripDimensionCbackFuncGuts(grip, entityId, dimScale, dims, 1);
  if (grip == nullptr) return;
  auto* record = static_cast<KxGpData*>(grip->appData());
  if (record == nullptr || record->kind == 4) return;
  KxDbStreet* street = nullptr;
  if (zcdbOpenObject(street, entityId, ZcDb::kForRead) != Zcad::eOk || street == nullptr) return;
  const KxRsStreetVertex* v = street->getVertexAt(record->vertexIndex);
  // X and Y are the grip's own point, which for a fillet or width grip differs from the vertex; R
  // is the radius stored at the vertex.
  zcutPrintf(L"\nВыбрана вершина номер %d, X=%f, Y=%f, R=%f", record->vertexIndex, record->point.x,
             record->point.y, v != nullptr ? v->getRadius() : 0.0);
  street->close();
}

// Shared by hovering (hot 0) and a picked grip (hot 1). Vertex and segment grips get aligned
// dimensions of the segments on both sides, width grips a text, and fillet grips a radial
// dimension. The street is opened for reading and has to be closed on the way out.
void KxDbStreet::gripDimensionCbackFuncGuts(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                            ZcArray<ZcDbDimData*>& dims, int hot) {
  if (grip == nullptr) return;
  auto* record = static_cast<KxGpData*>(grip->appData());
  if (record == nullptr) return;
  KxDbStreet* street = nullptr;
  if (zcdbOpenObject(street, entityId, ZcDb::kForRead) != Zcad::eOk || street == nullptr) return;
  const int count = static_cast<int>(street->m_vertices.size());
  const int vi = record->vertexIndex, k = record->kind;
  ZcDbDatabase* db = street->database();
  // Passing through plan coordinates drops the vertex's own height, so the dimensions lie flat
  // whatever the axis does in z.
  auto vpt = [&](int i) { return lift(plan(street->m_vertices[static_cast<std::size_t>(i)]->getVertex())); };
  auto remember = [&](ZcDbDimData* data, int dimKind) {
    // Hovering leaves the record's lists alone. In them -1 marks the segment before the vertex, 1
    // the one after it and 2 the radius.
    if (!hot) return;
    record->dimDataList.append(data);
    record->dimKinds.append(dimKind);
  };
  auto segment = [&](int from, int to, int dimKind) {
    const ZcGePoint3d P1 = vpt(from), P2 = vpt(to);
    auto* dim = new ZcDbAlignedDimension();
    // A grip between two segments calls this twice, and record->dimension is left pointing at the
    // second one, the segment after the vertex.
    record->dimension = dim;
    if (db != nullptr) dim->setDatabaseDefaults(db);
    dim->setNormal(ZcGeVector3d::kZAxis);
    dim->setElevation(0.0);
    dim->setXLine1Point(P1);
    dim->setXLine2Point(P2);
    dim->setTextRotation(segmentDimTextRotation(P1, P2));
    // The segment's left normal, made a unit vector. Two equal points give length 0, and the
    // division is skipped. With dimScale 20 the dimension line lies 2 units to the left of P2.
    ZcGeVector3d m(-(P2.y - P1.y), P2.x - P1.x, 0.0);
    if (m.length() > 0.0) m = m / m.length();
    dim->setDimLinePoint(P2 + m * (dimScale / 10.0));
    remember(StreetWrapDim(dim, entityId, ZcDbDimData::kDimFocal, record, false, dims), dimKind);
  };
  if (vi >= 0 && vi < count) {
    if (vi > 0 && (k == 3 || k == 4)) {
      segment(vi - 1, vi, -1);
    } else if (k == 5) {
      // All three points coincide at the grip, so there is no length to measure; the text set
      // below shows the distance of the offset line from the axis.
      auto* dim = new ZcDbAlignedDimension(record->point, record->point, record->point);
      record->dimension = dim;
      if (db != nullptr) dim->setDatabaseDefaults(db);
      dim->setNormal(ZcGeVector3d::kZAxis);
      dim->setTextPosition(record->point);
      const KxRsStreetVertex& v = *street->m_vertices[static_cast<std::size_t>(vi)];
      dim->setDimensionText(StreetWidthText(StreetGripOffsetDistance(v, record->offsetIndex)));
      StreetWrapDim(dim, entityId, ZcDbDimData::kDimEditable | ZcDbDimData::kDimFocal, record, true, dims);
    } else if (vi > 0 && vi < street->numVerts() - 1 && vi + 1 < count) {
      // The axis arc takes the left width whichever way the corner turns.
      const KxRsStreetVertex& v = *street->m_vertices[static_cast<std::size_t>(vi)];
      ZcGeCircArc2d arc;
      // The stored radius belongs to the inner offset line, so the axis arc is larger by the width
      // out to the last line: a radius of 5 and a width of 3.5 give an arc of 8.5. The text below
      // still shows 5.
      KxGeFillet::math_fillet_TT_arc_radius(plan(vpt(vi - 1)), plan(vpt(vi)), plan(vpt(vi + 1)),
                                            v.getRadius() + v.getWidth(street->getWidthNum() - 1, 1), arc);
      {
        auto* dim = new ZcDbRadialDimension();
        record->dimension = dim;
        if (db != nullptr) dim->setDatabaseDefaults(db);
        dim->setNormal(ZcGeVector3d::kZAxis);
        dim->setElevation(0.0);
        dim->setDimensionText(StreetRadiusText(v.getRadius()));
        ZcGePoint2d s0, s1, s2;
        arcSamples(arc, s0, s1, s2);
        dim->setCenter(lift(arc.center()));
        // The chord point is the end of the arc that the grip stands for: the start for kind 1,
        // the end for kind 2, the middle for kind 0.
        dim->setChordPoint(lift(k == 1 ? s0 : k == 2 ? s2 : s1));
        remember(StreetWrapDim(dim, entityId, ZcDbDimData::kDimEditable | ZcDbDimData::kDimFocal, record, true,
                               dims),
                 2);
      }
    }
    // Stands outside the chain above because an inner vertex shows both of its segments. The test
    // against count keeps vi + 1 inside the vertex list whatever numVerts() gives.
    if (vi < street->numVerts() - 1 && vi + 1 < count && (k == 3 || k == 4)) segment(vi, vi + 1, 1);
  }
  street->close();
}

// Called when a value is typed into an editable dimension. The value goes straight into the
// vertex, and offset is handed back unchanged on every path.
ZcGeVector3d KxDbStreet::dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                             const ZcGeVector3d& offset) {
  if (dimData == nullptr || entity == nullptr) return offset;
  entity->assertWriteEnabled();
  auto* record = static_cast<KxGpData*>(dimData->appData());
  KxDbStreet* street = KxDbStreet::cast(entity);
  if (record == nullptr || street == nullptr) return offset;
  KxRsStreetVertex* v = street->getVertexAt(record->vertexIndex);
  if (v == nullptr || record->vertexIndex >= street->vertexCount()) return offset;
  // Applied as typed (its absolute value), without any test of the
  // resulting geometry and without refreshing the dimension's text.
  const double typed = std::fabs(value);
  // Kinds 0 to 2 are the three grips of one fillet and share its radius; kinds 3 and 4 have no
  // editable dimension and fall through.
  if (record->kind >= 0 && record->kind <= 2) {
    v->setRadius(typed);
  } else if (record->kind == 5) {
    const int j = record->offsetIndex < 0 ? -record->offsetIndex : record->offsetIndex;
    const int side = record->offsetIndex >= 0 ? 1 : -1;
    // One bound for both sides: the left width list's (a plan street's
    // vertex counts its widths by that list).
    if (j <= v->WidthNum() - 1) v->setWidthSingleAt(j, -side, typed);
  }
  return offset;
}

// Refreshes the text during a drag. record->dimension is null until one of the dimension callbacks
// has built a dimension, and then there is nothing to refresh. Vertex and segment dimensions keep
// their text.
void KxDbStreet::dim_changeText(const KxDbStreet* street, KxGpData* record) {
  if (street == nullptr || record == nullptr || record->dimension == nullptr) return;
  const KxRsStreetVertex* v = street->getVertexAt(record->vertexIndex);
  if (v == nullptr || record->vertexIndex >= street->vertexCount()) return;
  if (record->kind >= 0 && record->kind <= 2)
    record->dimension->setDimensionText(StreetRadiusText(v->getRadius()));
  else if (record->kind == 5)
    record->dimension->setDimensionText(StreetWidthText(StreetGripOffsetDistance(*v, record->offsetIndex)));
}

bool KxDbStreet::grip_worldDrawSquare(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                      ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size) {
  return StreetGripDraw<0>(grip, draw, entityId, type, image, size);
}
bool KxDbStreet::grip_worldDrawCircle(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                      ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size) {
  return StreetGripDraw<1>(grip, draw, entityId, type, image, size);
}
bool KxDbStreet::grip_worldDrawDiamond(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                       ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size) {
  return StreetGripDraw<2>(grip, draw, entityId, type, image, size);
}
bool KxDbStreet::grip_worldDrawTriangle(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                        ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size) {
  return StreetGripDraw<3>(grip, draw, entityId, type, image, size);
}

// Ties a point, its record and its draw function into a grip. The street keeps the record in
// m_gripData and frees it in gripStatus, so the caller must pass a KxGpData made with new and must
// not delete it.
ZcDbGripData* KxDbStreet::grip_create(const ZcGePoint3d& point, void* record, GripWorldDrawPtr glyph) const {
  assertReadEnabled();
  auto* grip = new ZcDbGripData();
  grip->setGripPoint(point);
  grip->setAppData(record);
  grip->setWorldDraw(glyph);
  grip->setHoverDimensionFunc(&KxDbStreet::hoverDimensionCbackFunc);
  grip->setHotGripDimensionFunc(&KxDbStreet::hotGripDimensionCbackFunc);
  m_gripData.append(static_cast<KxGpData*>(record));
  return grip;
}

// Walks along the axis and makes up to three fillet grips, a vertex grip, a segment grip and the
// width grips for each vertex. The caller's list and m_gripData grow together through grip_create.
Zcad::ErrorStatus KxDbStreet::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                            int) const {
  assertReadEnabled();
  const int count = static_cast<int>(m_vertices.size());
  // A street without vertices has no vertex 0 to start the running point
  // at: reading it would index an empty list and stop the host.
  if (count == 0) return Zcad::eOk;
  const int n = getWidthNum();
  // An extended start leaves vertex 0 without grips; it still serves as the neighbour from which
  // the corner at vertex 1 is worked out.
  const int first = m_startExtended ? 1 : 0;
  auto vpt = [&](int i) { return plan(m_vertices[static_cast<std::size_t>(i)]->getVertex()); };
  auto make = [&](const ZcGePoint2d& at, int kind, int vi, int offset, int glyph) {
    auto* r = new KxGpData();
    r->point = lift(at);
    r->kind = kind;
    r->vertexIndex = vi;
    r->offsetIndex = offset;
    grips.append(grip_create(r->point, r, StreetGlyphFunc(glyph)));
  };
  // The point where the axis left the previous corner: the end of its arc, or the vertex itself
  // where there is no arc.
  ZcGePoint2d last = vpt(0);
  for (int i = first; i < numVerts(); ++i) {
    const KxRsStreetVertex& v = *m_vertices[static_cast<std::size_t>(i)];
    ZcGePoint2d junction = vpt(i);
    // While a continuation is set, the end grip stands at the stored continuation point instead of
    // the end vertex. The width grips below still start from the vertex.
    if (i == 0 && !m_startContinuationId.isNull()) junction = plan(m_startContinuationPoint);
    if (i == numVerts() - 1 && !m_endContinuationId.isNull()) junction = plan(m_endContinuationPoint);
    const ZcGePoint2d prev = last;
    ZcGePoint2d A;
    bool filletBase = false;
    ZcGePoint2d base, s1;
    if (i > 0 && i < count - 1 && v.getJoinType() == KxRsStreetVertex::kJoinRound) {
      // Both legs point away from the vertex, so an angle near 0 means that the street folds back
      // on itself. No fillet is sought there, and an arc at the vertex itself takes its place.
      const ZcGeVector2d u = vpt(i - 1) - vpt(i), w = vpt(i + 1) - vpt(i);
      const int side = StreetGripInside(u, w);
      // The grips lie on the axis arc, whose radius is that of the inner offset line plus the
      // whole width on the inside of the turn.
      const double R = v.getRadius() + v.getWidth(n - 1, side);
      ZcGeCircArc2d arc;
      if (angleBetween(u, w) < 1e-7) pointArc(arc, vpt(i));
      else if (KxGeFillet::math_fillet_TT_arc_radius(vpt(i - 1), vpt(i), vpt(i + 1), R, arc) != 1)
        return Zcad::eOk;
      if (arc.radius() > 0.0) {
        ZcGePoint2d s0, s2;
        arcSamples(arc, s0, s1, s2);
        make(s0, 1, i, 0, 1);
        make(s2, 2, i, 0, 1);
        make(s1, 0, i, 0, 1);
        A = s0;
        last = s2;
        base = s0;
        filletBase = true;
      } else {
        A = last = vpt(i);
      }
    } else {
      A = last = junction;
    }
    make(junction, 3, i, 0, 3);
    // The middle of the straight part between two corners, not of the two vertices: if the last
    // arc ends at (12, 0) and this one starts at (30, 0), the grip stands at (21, 0). The first
    // vertex has no segment before it in this walk.
    if (i > first) make(ZcGePoint2d(0.5 * (prev.x + A.x), 0.5 * (prev.y + A.y)), 4, i, 0, 0);
    ZcGeVector2d nrm(0, 0);
    ZcGePoint2d b = vpt(i);
    if (first < i && i < count - 1) {
      // Inner vertices take the normal of the leg that arrives, and with a fillet the start of the
      // arc, where that leg is still straight. The first vertex has to use the leg that leaves.
      nrm = leftNormal(vpt(i) - vpt(i - 1));
      if (filletBase) b = base;
    } else if (i == first && i < count - 1) {
      nrm = leftNormal(vpt(i + 1) - vpt(i));
      // Reached with a fillet only when the start is extended, since vertex 0 itself is never
      // rounded.
      if (filletBase) b = s1;
    } else if (i > first && i == count - 1) {
      nrm = leftNormal(vpt(i) - vpt(i - 1));
    }
    if (nrm.length() > 0.0) nrm = nrm / nrm.length();
    for (int j = 1; j < v.WidthNum(); ++j) {
      make(b - nrm * v.getWidth(j, -1), 5, i, -j, 2);
      make(b + nrm * v.getWidth(j, 1), 5, i, j, 2);
    }
  }
  return Zcad::eOk;
}

// Frees the records of all grips handed out so far. Grips and dimensions keep plain pointers to
// them, so this has to wait for the notice that the grips are going.
void KxDbStreet::gripStatus(ZcDb::GripStat status) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (int i = 0; i < m_gripData.length(); ++i) delete m_gripData[i];
  m_gripData.setLogicalLength(0);
}

// Applies the records one after another, noting the old values, then tries every offset line of
// the street. If one cannot be built, vertices and radii are put back; otherwise the junctions are
// searched again. A later record sees the vertices as the earlier ones left them. The answer is
// eOk in either case.
Zcad::ErrorStatus KxDbStreet::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  if (CreationIsInProcess() != 0) {
    zcutPrintf(L"\nЗавершите построение предыдущего проезда\n");
    return Zcad::eOk;
  }
  if (records.length() == 0 || offset.length() <= tol()) return Zcad::eOk;
  // Once an end may move, the stored continuation points no longer hold, and with null ids the
  // grips go back to the end vertices. A drag of no length returns before this and keeps them.
  m_startContinuationId = ZcDbObjectId();
  m_endContinuationId = ZcDbObjectId();
  const int count = static_cast<int>(m_vertices.size());
  auto vertex = [&](int i) -> KxRsStreetVertex& { return *m_vertices[static_cast<std::size_t>(i)]; };
  auto vpt = [&](int i) { return plan(vertex(i).getVertex()); };
  const ZcGeVector2d move(offset.x, offset.y);
  std::vector<StreetGripUndo> undo;
  for (int r = 0; r < records.length(); ++r) {
    auto* rec = static_cast<KxGpData*>(records[r]);
    // A record naming no vertex of the street is passed over: its vertex
    // would be read outside the list.
    if (rec == nullptr || rec->vertexIndex < 0 || rec->vertexIndex >= count) continue;
    const int vi = rec->vertexIndex;
    StreetGripUndo u;
    u.vertex = vi;
    u.kind = rec->kind;
    // Old values are noted before the switch, for every record that names a vertex. A record that
    // then changes nothing puts back equal values, which does no harm.
    u.point = vertex(vi).getVertex();
    u.prevPoint = vertex(vi > 0 ? vi - 1 : 0).getVertex();
    u.radius = vertex(vi).getRadius();
    switch (rec->kind) {
      case 0:
      case 1:
      case 2: {
        // A fillet record at an end vertex has no neighbour on one side to
        // read: it changes nothing.
        if (vi < 1 || vi > count - 2) break;
        const ZcGePoint2d P1 = vpt(vi - 1), PI = vpt(vi), P2 = vpt(vi + 1);
        // The arc of the stored radius alone; when it cannot be built the
        // dragged point is not known and the radius stays.
        ZcGeCircArc2d arc;
        if (angleBetween(P1 - PI, P2 - PI) < 1e-7) {
          pointArc(arc, PI);
        } else if (KxGeFillet::math_fillet_TT_arc_radius(P1, PI, P2, u.radius, arc) != 1) {
          dim_changeText(this, rec);
          break;
        }
        ZcGePoint2d s0, s1, s2;
        arcSamples(arc, s0, s1, s2);
        // Each kind has its own point on the arc, and the matching function below finds the fillet
        // through the moved point. Using the wrong pair would make the radius jump.
        const ZcGePoint2d Q = (rec->kind == 2 ? s2 : rec->kind == 1 ? s0 : s1) + move;
        ZcGeCircArc2d fillet;
        int ok = 0;
        if (rec->kind == 2) ok = KxGeFillet::math_fillet_TT_arc_point_end(P1, PI, P2, Q, fillet);
        else if (rec->kind == 1) ok = KxGeFillet::math_fillet_TT_arc_point_start(P1, PI, P2, Q, fillet);
        else ok = KxGeFillet::math_fillet_TT_arc_point_on(P1, PI, P2, Q, fillet);
        if (ok == 1) vertex(vi).setRadius(fillet.radius());
        dim_changeText(this, rec);
        break;
      }
      case 3: {
        const ZcGePoint2d Q = vpt(vi) + move;
        // A move that would bring the vertex within tol() of a neighbour is dropped, because the
        // segment between them would have no direction.
        if ((vi > 0 && Q.distanceTo(vpt(vi - 1)) <= tol()) || (vi < count - 1 && Q.distanceTo(vpt(vi + 1)) <= tol()))
          break;
        vertex(vi).setVertex(lift(Q));
        break;
      }
      case 4: {
        // A segment record at vertex 0 has no segment before it to read.
        if (vi < 1) break;
        const ZcGeVector2d d = vpt(vi) - vpt(vi - 1);
        // The move projected onto the plane whose normal is the segment (a
        // segment of no length projects nothing away).
        const ZcGeVector3d onPlane = ZcGeVector3d(move.x, move.y, 0.0).orthoProject(ZcGeVector3d(d.x, d.y, 0.0));
        const ZcGeVector2d m(onPlane.x, onPlane.y);
        const ZcGePoint2d A = vpt(vi - 1) + m, B = vpt(vi) + m;
        // The shifted ends are kept where the street has no further segment. Elsewhere the vertex
        // slides along the neighbouring leg: (0, 0) to (10, 0) moved up by 2, with the next vertex
        // at (15, 5), ends at (12, 2) and not at (10, 2), so the next leg keeps its direction.
        ZcGePoint2d newPrev = A, newCur = B;
        if (vi > 1) lineCross(A, d, vpt(vi - 2), vpt(vi - 1) - vpt(vi - 2), newPrev);
        if (vi < count - 1) lineCross(A, d, vpt(vi + 1), vpt(vi) - vpt(vi + 1), newCur);
        vertex(vi - 1).setVertex(lift(newPrev));
        vertex(vi).setVertex(lift(newCur));
        break;
      }
      case 5: {
        const int j = rec->offsetIndex < 0 ? -rec->offsetIndex : rec->offsetIndex;
        const int side = rec->offsetIndex >= 0 ? 1 : -1;
        const ZcGePoint2d Q = plan(rec->point) + move;
        double d = 0.0;
        // Vertex 0 has no segment before it to measure from, so the distance to the street itself
        // is taken.
        if (vi == 0) d = distanceTo(Q);
        else d = distToLine(vpt(vi - 1), vpt(vi) - vpt(vi - 1), Q);
        vertex(vi).setWidthSingleAt(j, -side, std::max(0.0, d - vertex(vi).getWidth(j - 1, side)));
        dim_changeText(this, rec);
        break;
      }
      default:
        break;
    }
    undo.push_back(u);
  }
  // The joins are put aside and cleared while the offset lines are tried. They come back only
  // after all lines have been built and only for a street that is in a database.
  const std::uint8_t oldStart = m_startJoin, oldEnd = m_endJoin;
  m_startJoin = kJoinNone;
  m_endJoin = kJoinNone;
  bool ok = true;
  const int n = getWidthNum();
  ZcGePoint3d point;
  for (int k = 1; k < count && ok; ++k) {
    for (int j = 1; j < n && ok; ++j) {
      for (const int sd : {1, -1}) {
        // Fresh copies for each call, so that changes made through the arguments cannot disturb
        // the loops.
        int kk = k, side = sd;
        if (localCalcStreet(kk, point, j, side, nullptr) != 1) {
          ok = false;
          break;
        }
      }
    }
  }
  if (!ok) {
    // Taken back latest first: in the order of the records a vertex that two
    // records moved would get the value noted between them, and the drag
    // would leave a street whose offset lines cannot be built. Widths are
    // not taken back. The junction state stays cleared until the next
    // successful edit searches again.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
      KxRsStreetVertex& v = vertex(it->vertex);
      switch (it->kind) {
        case 0:
        case 1:
        case 2: v.setRadius(it->radius); break;
        case 3:
        case 4:
          v.setVertex(it->point);
          // A segment grip moved two vertices. For a vertex grip the one before had not moved, so
          // this puts back the value it has at this point of the way back.
          if (it->vertex > 0) vertex(it->vertex - 1).setVertex(it->prevPoint);
          break;
        default: break;
      }
    }
    return Zcad::eOk;
  }
  // A street not yet in a database has no neighbours to bring up to date, and it leaves with both
  // joins cleared.
  if (objectId().isNull()) return Zcad::eOk;
  m_startJoin = oldStart;
  m_endJoin = oldEnd;
  // Order matters here: the former neighbours are redrawn before their list is emptied, and the
  // new search then starts from an empty list. The two tests after it look at the joins as the
  // search left them and mark the streets joined at either end for update.
  redrawAdjoiningStreets();
  m_adjoiningStreets.removeAll();
  searchJunctionsAgain();
  if (m_startJoin == kJoinStreet) addStreetIdsToUpdate(m_startId);
  if (m_endJoin == kJoinStreet) addStreetIdsToUpdate(m_endId);
  return Zcad::eOk;
}
