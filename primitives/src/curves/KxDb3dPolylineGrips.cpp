// KxDb3dPolyline: grips (a grip at every vertex, at the middle of every arc
// and, with midpoint grips, of every straight or zero-length segment) and the
// dynamic dimensions shown while a grip is dragged. Moving is delegated to
// the embedded plan polyline by its own grip numbering, so grip editing never
// changes the vertex elevations.
#include <primitives/KxDb3dPolyline.h>

#include <primitives/KxObGrips.h>
#include <primitives/KxObServices.h>
#include <primitives/KxObSettingsDrawing.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Angular3PointDimension.h>
#include <dbent/RadialDimension.h>
#include <ed/SysVars.h>
#include <foundation/KxBsServices.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtBulge.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <numbers>

namespace {


// The kind stored in a grip's record steers the later callbacks: the tip text, the glyph, which
// dimensions appear and whether a typed value is accepted. kVertexNextToArcGrip marks a vertex
// whose own segment, or the one before it in the loop, is an arc.
enum GripKind { kVertexGrip = 0, kArcMiddleGrip = 1, kVertexNextToArcGrip = 2, kSegmentMiddleGrip = 3 };

const wchar_t* const kVertexTip = L"Вершина";
// The leading letter of the two middle-grip texts is the Latin C.
const wchar_t* const kArcMiddleTip = L"Cередина дуги";
const wchar_t* const kSegmentMiddleTip = L"Cередина сегмента";

// Middle grips of straight and zero-length segments exist from platform version 11 on. The answer
// also shifts grip numbers, since each middle grip takes an index of its own in getGripPoints.
bool MidpointGrips() { return kxbsPlatformVersion() >= 11; }

// The text rotation of a length dimension: the direction's angle in plan,
// turned over when it would read upside down.
double TextRotation(const ZcGePoint3d& start, const ZcGePoint3d& end) {
  // atan2 gives a signed angle, which the next line lifts into 0 to 2 pi. Directions pointing left
  // get a half turn: (-1, 1) is 2.356, becomes 5.498, and so reads as -45 degrees. The bound 4.7
  // lies just under 3 pi / 2 (4.712), so a segment running straight down is not turned. Two equal
  // points give 0.
  double angle = std::atan2(end.y - start.y, end.x - start.x);
  if (angle < 0.0) angle += 2.0 * std::numbers::pi;
  if (angle > std::numbers::pi / 2.0 && angle < 4.7) angle += std::numbers::pi;
  return angle;
}

ZcGePoint3d Mid(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  return ZcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
}

// The dimension line is put through the segment's own midpoint, so it lies on the segment.
// Creation and refresh both come through here, which keeps the layout the same during a drag.
void SetAligned(ZcDbAlignedDimension* dim, const ZcGePoint3d& start, const ZcGePoint3d& end) {
  dim->setXLine1Point(start);
  dim->setXLine2Point(end);
  dim->setDimLinePoint(Mid(start, end));
  dim->setTextRotation(TextRotation(start, end));
}

// The caller holds the new dimension until it is wrapped in a ZcDbDimData. A polyline outside a
// database has no defaults to take, hence the null test.
template <class Dim>
Dim* NewDynamicDimension(ZcDbDatabase* db) {
  auto* dim = new Dim();
  if (db != nullptr) dim->setDatabaseDefaults(db);
  dim->setDynamicDimension(true);
  dim->setNormal(kxutGetUcsNormal());
  return dim;
}

// Hover is the fallback for draw types other than warm and hot. The variable may arrive as a long
// or a short, so restype decides which union member is read; a failed lookup gives colour 0.
int GripColour(ZcDbGripOperations::DrawType type) {
  const wchar_t* name = L"GRIPHOVER";
  if (type == ZcDbGripOperations::kWarmGrip) name = L"GRIPCOLOR";
  if (type == ZcDbGripOperations::kHotGrip) name = L"GRIPHOT";
  resbuf value{};
  if (zcedGetVar(name, &value) != RTNORM) return 0;
  return value.restype == RTLONG ? static_cast<int>(value.resval.rlong) : value.resval.rint;
}

}  // namespace

// --- grip points ---

Zcad::ErrorStatus KxDb3dPolyline::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  const int n = numVerts();
  for (int i = 0; i < n; ++i) {
    gripPoints.append(positionAt(i));
    // Line and zero-length segments add just their vertex in this plain variant.
    if (segType(i) != kArc) continue;
    ZcGeCircArc3d arc;
    if (m_polyline.getArcSegAt(static_cast<unsigned int>(i), arc) != Zcad::eOk) continue;
    ZcGeInterval range;
    arc.getInterval(range);
    const ZcGePoint3d mid = arc.evalPoint((range.lowerBound() + range.upperBound()) / 2.0);
    // The plan arc knows nothing of the vertex elevations, so the height is the mean of the
    // segment's two ends: 10 and 14 give 12.
    gripPoints.append(ZcGePoint3d(mid.x, mid.y, (elevationAt(i) + endElevationOf(i)) / 2.0));
  }
  return Zcad::eOk;
}

// The indices are passed on untouched, so they must follow the embedded polyline's grip numbering.
Zcad::ErrorStatus KxDb3dPolyline::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  return m_polyline.moveGripPointsAt(indices, offset);
}

// Walks the vertices in order and emits each vertex grip followed by the middle grip of the
// segment starting there. An open line-then-arc polyline with midpoint grips gets index 0 vertex,
// 1 segment middle, 2 vertex next to arc, 3 arc middle, 4 last vertex. An empty polyline gets no
// grips.
Zcad::ErrorStatus KxDb3dPolyline::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                                int) const {
  assertReadEnabled();
  const int n = numVerts();
  const int last = n - 1;
  const bool closed = isClosed();
  const bool midpoints = MidpointGrips();
  // Before the module's init message there is no settings manager and no
  // settings object: reading ShowDimension through it would dereference null.
  // The setting's default, on, stands in.
  const KxObSettingsDrawing* settings = kxobSettingsDrawing(database());
  const bool dimensions = settings == nullptr || settings->ShowDimension != 0;
  int counter = 0;

  // A whole parameter i is vertex i, and i + 0.5 is the middle of segment i, on the curve itself
  // for an arc.
  auto planPoint = [&](double param) {
    ZcGePoint3d pt;
    m_polyline.getPointAtParam(param, pt);
    return pt;
  };
  // One record is shared by the grip, as its app data, and by m_gripAppData, through which the
  // polyline can still reach it after the host has taken the grip.
  auto add = [&](int kind, int segment, const ZcGePoint3d& point, const ZcGeVector2d& direction) {
    auto* record = new GripAppData();
    record->kind = kind;
    // The index is simply the order of emission, and moveGripPointsAt later hands it to the
    // embedded polyline. Adding, dropping or reordering an add() call renumbers the grips after
    // it, and a drag would then move the wrong one.
    record->gripIndex = counter++;
    record->segmentIndex = segment;
    record->direction = direction;
    record->toolTip = kind == kArcMiddleGrip ? kArcMiddleTip : kind == kSegmentMiddleGrip ? kSegmentMiddleTip : kVertexTip;
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(point);
    grip->setAppData(record);
    grip->setToolTipFunc(&KxDb3dPolyline::grip_toolTipFunc);
    grip->setWorldDraw(&KxDb3dPolyline::grip_worldDraw);
    // With dimensions switched off no dimension callback is attached, so the record's dimension
    // lists stay empty and refreshDimensions has nothing to do.
    if (dimensions) {
      grip->setHoverDimensionFunc(&KxDb3dPolyline::dim_gripDimensionFunc);
      grip->setHotGripDimensionFunc(&KxDb3dPolyline::dim_gripDimensionFunc);
    }
    grips.append(grip);
    m_gripAppData.append(record);
  };
  auto vertexPoint = [&](int i) { return ZcGePoint3d(planPoint(i).x, planPoint(i).y, elevationAt(i)); };
  auto middlePoint = [&](int i) {
    const ZcGePoint3d p = planPoint(i + 0.5);
    return ZcGePoint3d(p.x, p.y, (elevationAt(i) + endElevationOf(i)) / 2.0);
  };
  // The plain difference of the two vertices, not normalised; grip_worldDraw passes it on to
  // orient the rectangle glyph.
  auto direction = [&](int from, int to) {
    const ZcGePoint3d a = positionAt(from);
    const ZcGePoint3d b = positionAt(to);
    return ZcGeVector2d(b.x - a.x, b.y - a.y);
  };
  const ZcGeVector2d xAxis(1.0, 0.0);

  for (int i = 0; i < n; ++i) {
    // Here segment i runs to vertex i + 1, whether the polyline is open or closed.
    if (i < last) {
      const KxSegType kind = segType(i);
      const bool afterArc = i > 0 && segType(i - 1) == kArc;
      if (kind == kLine) {
        add(afterArc ? kVertexNextToArcGrip : kVertexGrip, i, vertexPoint(i), xAxis);
        if (midpoints) add(kSegmentMiddleGrip, i, middlePoint(i), direction(i, i + 1));
      } else if (kind == kArc) {
        add(kVertexNextToArcGrip, i, vertexPoint(i), xAxis);
        add(kArcMiddleGrip, i, middlePoint(i), xAxis);
      } else if (kind == kCoincident) {
        add(afterArc ? kVertexNextToArcGrip : kVertexGrip, i, vertexPoint(i), xAxis);
        if (midpoints) {
          // A zero-length segment has no direction, so the X axis is used instead, and the grip
          // sits at the vertex in plan, halfway between the two elevations.
          const ZcGePoint3d v = positionAt(i);
          add(kSegmentMiddleGrip, i, ZcGePoint3d(v.x, v.y, (elevationAt(i) + endElevationOf(i)) / 2.0), xAxis);
        }
      }
    } else if (closed) {
      // The last vertex of a closed polyline starts the closing segment, whose far end is vertex
      // 0.
      const KxSegType kind = segType(last);
      add(kind == kArc ? kVertexNextToArcGrip : kVertexGrip, last, vertexPoint(i), xAxis);
      if (kind == kArc)
        add(kArcMiddleGrip, last, middlePoint(last), xAxis);
      else if (kind == kLine && midpoints)
        add(kSegmentMiddleGrip, last, middlePoint(last), direction(last, 0));
    } else {
      // The last vertex of an open polyline starts no segment, so its grip is filed under the
      // segment that ends there. dim_gripDimensionFunc has to allow for this when it looks for the
      // neighbour.
      const bool afterArc = last > 0 && segType(last - 1) == kArc;
      add(afterArc ? kVertexNextToArcGrip : kVertexGrip, last - 1, vertexPoint(i), xAxis);
    }
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolyline::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                   int) {
  assertWriteEnabled();
  ZcDbIntArray indices;
  for (void* data : gripAppData) {
    const auto* record = static_cast<const GripAppData*>(data);
    // A null entry becomes -1, which keeps the index list in step with the input array.
    indices.append(record != nullptr ? record->gripIndex : -1);
  }
  m_polyline.moveGripPointsAt(indices, offset);
  // The dimensions are refreshed after the move because they are measured from the moved plan
  // polyline.
  for (void* data : gripAppData) {
    auto* record = static_cast<GripAppData*>(data);
    if (record != nullptr && record->gripIndex != -1) refreshDimensions(record);
  }
  return Zcad::eOk;
}

// Brings the dimensions made by dim_gripDimensionFunc up to date in place. The class of each
// dimension tells what to measure, and the list it is in tells which segment: ownDims the record's
// segment, neighbourDims the one before.
void KxDb3dPolyline::refreshDimensions(GripAppData* record) {
  const int n = static_cast<int>(m_polyline.numVerts());
  auto refresh = [&](ZcArray<ZcDbDimData*>& dims, int segment) {
    // Vertex 0 of an open polyline asks for segment -1 as its neighbour, which ends here.
    if (segment < 0 || segment >= n) return;
    for (ZcDbDimData* data : dims) {
      ZcDbDimension* dim = data != nullptr ? data->dimension() : nullptr;
      if (dim == nullptr) continue;
      if (auto* aligned = ZcDbAlignedDimension::cast(dim); aligned != nullptr) {
        ZcGeLineSeg2d line;
        // When the segment cannot be read as a line, the dimension keeps its last position.
        if (m_polyline.getLineSegAt(static_cast<unsigned int>(segment), line) != Zcad::eOk) continue;
        const double z = m_polyline.elevation();
        SetAligned(aligned, ZcGePoint3d(line.startPoint().x, line.startPoint().y, z),
                   ZcGePoint3d(line.endPoint().x, line.endPoint().y, z));
        continue;
      }
      ZcGeCircArc3d arc;
      if (m_polyline.getArcSegAt(static_cast<unsigned int>(segment), arc) != Zcad::eOk) continue;
      ZcGePoint3d chord;
      // The middle of the arc serves as the chord point of the radius and the arc point of the
      // angle.
      m_polyline.getPointAtParam(segment + 0.5, chord);
      if (auto* radial = ZcDbRadialDimension::cast(dim); radial != nullptr) {
        radial->setCenter(arc.center());
        radial->setChordPoint(chord);
      } else if (auto* angular = ZcDb3PointAngularDimension::cast(dim); angular != nullptr) {
        angular->setXLine1Point(arc.startPoint());
        angular->setXLine2Point(arc.endPoint());
        angular->setCenterPoint(arc.center());
        angular->setArcPoint(chord);
        angular->setTextPosition(Mid(chord, arc.center()));
      }
    }
  };
  refresh(record->ownDims, record->segmentIndex);
  int previous = record->segmentIndex - 1;
  // In a closed polyline the segment before vertex 0 is the closing one: with four vertices,
  // segment 3.
  if (record->segmentIndex == 0 && m_polyline.isClosed()) previous = n - 1;
  refresh(record->neighbourDims, previous);
}

// The grips and their dimension data hold raw pointers to the records, so the records must live
// until the host reports that the grips are going away.
void KxDb3dPolyline::gripStatus(ZcDb::GripStat status) {
  if (status == ZcDb::kGripsToBeDeleted) deleteAllGripAppData();
}

// --- host callbacks ---

const wchar_t* KxDb3dPolyline::grip_toolTipFunc(ZcDbGripData* pThis) {
  const auto* record = pThis != nullptr ? static_cast<const GripAppData*>(pThis->appData()) : nullptr;
  return record != nullptr ? static_cast<const wchar_t*>(record->toolTip) : L"";
}

bool KxDb3dPolyline::grip_worldDraw(ZcDbGripData* pThis, ZcGiWorldDraw* pWd, const ZcDbObjectId& entId,
                                    ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint,
                                    double gripSize) {
  // False means that nothing could be drawn for want of grip, context or record.
  if (pThis == nullptr || pWd == nullptr) return false;
  const auto* record = static_cast<const GripAppData*>(pThis->appData());
  if (record == nullptr) return false;
  ZcGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setFillType(kZcGiFillAlways);
  traits.setThickness(3.0);
  traits.setColor(static_cast<Adesk::UInt16>(GripColour(type)));
  int glyph = 0;
  ZcGeVector2d direction(1.0, 0.0);
  switch (record->kind) {
    case kVertexGrip:
    case kVertexNextToArcGrip: glyph = kKxObGripSquare; break;
    case kArcMiddleGrip: glyph = kKxObGripCircle; break;
    case kSegmentMiddleGrip:
      glyph = kKxObGripRectangle;
      // Just the segment middle grip is turned to its segment; the other glyphs keep the X axis.
      direction = record->direction;
      break;
    default: return true;
  }
  return kxobGripWorldDraw(glyph, pThis->gripPoint(), pWd, entId, static_cast<int>(type), imageGripPoint, gripSize,
                           direction);
}

// Called by the host for a hovered or hot grip. It measures the grip's own segment and, for a
// vertex, the segment before it, and remembers the results in the record for refreshDimensions.
void KxDb3dPolyline::dim_gripDimensionFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double,
                                           ZcDbDimDataPtrArray& dimData) {
  if (pThis == nullptr) return;
  auto* record = static_cast<GripAppData*>(pThis->appData());
  if (record == nullptr) return;
  KxDb3dPolyline* pl = nullptr;
  if (zcdbOpenObject(pl, entId, ZcDb::kForRead) != Zcad::eOk || pl == nullptr) return;
  // Entries of an earlier call must go first, or refreshDimensions would write to dimensions that
  // no longer belong to this display.
  record->ownDims.removeAll();
  record->neighbourDims.removeAll();
  ZcDbDatabase* db = pl->database();
  const ZcGePoint3d gripPoint = pThis->gripPoint();

  // Each dimension goes both to the host's array and to the record's list. The record travels as
  // app data so that dim_setDimValueFunc can find the grip; the set function is attached just to
  // editable dimensions.
  auto wrap = [&](ZcDbDimension* dim, bool editable, ZcArray<ZcDbDimData*>& into) {
    auto* data = new ZcDbDimData(dim);
    data->setOwnerId(entId);
    data->setAppData(record);
    unsigned int flags = ZcDbDimData::kDimFocal | ZcDbDimData::kDimHideIfValueIsZero;
    if (editable) {
      flags |= ZcDbDimData::kDimEditable;
      data->setDimSetFunc(&KxDb3dPolyline::dim_setDimValueFunc);
    }
    data->setBitFlags(flags);
    dimData.append(data);
    into.append(data);
  };
  auto alignedOver = [&](int segment, ZcArray<ZcDbDimData*>& into) {
    ZcGeLineSeg3d line;
    if (pl->getLineSegAt(segment, line) != Zcad::eOk) return;
    auto* dim = NewDynamicDimension<ZcDbAlignedDimension>(db);
    dim->setElevation(0.0);
    // Lengths are shown but not editable, as the false in the wrap call says.
    SetAligned(dim, line.startPoint(), line.endPoint());
    wrap(dim, false, into);
  };
  // A radius and an angle dimension of an arc; chordPoint on the arc.
  auto arcDims = [&](int segment, const ZcGePoint3d& chordPoint, ZcArray<ZcDbDimData*>& into) {
    ZcGeCircArc3d arc;
    if (pl->getArcSegAt(segment, arc) != Zcad::eOk) return;
    const ZcGePoint3d s = arc.startPoint();
    const ZcGePoint3d e = arc.endPoint();
    // The centre gets the mean elevation of the arc's ends, since it has no vertex of its own.
    const ZcGePoint3d centre(arc.center().x, arc.center().y, (s.z + e.z) / 2.0);
    auto* radial = NewDynamicDimension<ZcDbRadialDimension>(db);
    radial->setElevation(gripPoint.z);
    radial->setCenter(centre);
    radial->setChordPoint(chordPoint);
    wrap(radial, true, into);
    auto* angular = NewDynamicDimension<ZcDb3PointAngularDimension>(db);
    angular->setElevation(0.0);
    angular->setXLine1Point(s);
    angular->setXLine2Point(e);
    angular->setCenterPoint(centre);
    angular->setArcPoint(chordPoint);
    const ZcGePoint3d text = Mid(centre, chordPoint);
    angular->setTextPosition(ZcGePoint3d(text.x, text.y, 0.0));
    wrap(angular, true, into);
  };

  const int kind = record->kind;
  const int s = record->segmentIndex;
  // A segment middle grip shows no dimensions.
  if (kind != kSegmentMiddleGrip) {
    // The grip's own segment.
    const KxSegType own = pl->segType(s);
    // A kVertexGrip is never created on a vertex whose own segment is an arc, so a length is the
    // right measure without testing the type.
    if (kind == kVertexGrip || own == kLine) {
      alignedOver(s, record->ownDims);
    } else if (own == kArc) {
      ZcGePoint3d chord;
      pl->getPointAtParam(s + 0.5, chord);
      chord.z = 0.0;
      arcDims(s, chord, record->ownDims);
    }
    // The segment before the vertex.
    if (kind != kArcMiddleGrip) {
      // Dragging an arc's middle leaves its neighbours alone, so just vertex grips come here.
      const int n = pl->numVerts();
      const bool closed = pl->isClosed();
      // Stays -1 when no segment precedes the grip. The position test recognises the end vertex of
      // an open polyline: it is filed under the segment that ends there, so s - 1 would name a
      // segment it does not touch.
      int previous = -1;
      if (closed && s == 0)
        previous = n - 1;
      else if (!(s == 0 && !closed) && !(!closed && gripPoint.isEqualTo(pl->positionAt(n - 1), ZcGeContext::gTol)))
        previous = s - 1;
      if (previous >= 0) {
        if (pl->segType(previous) == kArc) {
          ZcGePoint3d chord;
          pl->getPointAtParam(previous + 0.5, chord);
          arcDims(previous, chord, record->neighbourDims);
        } else {
          alignedOver(previous, record->neighbourDims);
        }
      }
    }
  }
  // The object was opened in this callback and no return lies between the open and this close; an
  // early return added there must close it as well.
  pl->close();
}

// Applies a typed radius or angle by changing the bulge of the record's segment. The offset is
// returned unchanged on every path.
ZcGeVector3d KxDb3dPolyline::dim_setDimValueFunc(ZcDbDimData* pThis, ZcDbEntity* pEnt, double newValue,
                                                 const ZcGeVector3d& offset) {
  if (pThis == nullptr) return offset;
  auto* record = static_cast<GripAppData*>(pThis->appData());
  KxDb3dPolyline* pl = KxDb3dPolyline::cast(pEnt);
  if (record == nullptr || pl == nullptr || record->kind == kVertexGrip) return offset;
  const int s = record->segmentIndex;
  if (pl->segType(s) != kArc) return offset;

  ZcDbIntArray indices;
  indices.append(record->gripIndex);
  // The drag is applied first, so the chord and bulge read below belong to the moved arc.
  pl->moveGripPointsAt(indices, offset);

  double b0 = 0.0;
  pl->getBulgeAt(s, b0);
  ZcGeCircArc3d arc;
  if (pl->getArcSegAt(s, arc) != Zcad::eOk) return offset;
  const ZcGePoint3d start = arc.startPoint();
  const ZcGePoint3d end = arc.endPoint();
  ZcDbDimension* dim = pThis->dimension();

  if (dim != nullptr && ZcDb3PointAngularDimension::cast(dim) != nullptr) {
    if (newValue == 0.0 || newValue == 2.0 * std::numbers::pi) return offset;
    // A bulge is the tangent of a quarter of the included angle: pi gives 1, a half circle, and pi
    // / 2 gives 0.414. Zero would be a straight segment and a full turn has no finite bulge, so
    // both were refused above.
    double b = std::tan(newValue / 4.0);
    if (b != 0.0) {
      // The typed angle has no direction; the sign of the old bulge keeps the arc turning the same
      // way.
      if (b0 < 0.0) b = -b;
      pl->setBulgeAt(s, b);
    }
  } else if (dim != nullptr && ZcDbRadialDimension::cast(dim) != nullptr) {
    const double r = std::fabs(newValue);
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double c = std::hypot(dx, dy);
    // No circle of radius r spans a chord longer than its diameter, and a chord of no length would
    // make the divisions by c below fail.
    if (c > 2.0 * r || c <= ZcGeContext::gTol.equalPoint()) return offset;
    // The height of the smaller arc over its chord. With r = 5 and c = 8, the cosine is 0.8, the
    // sine 0.6 and h = 2.
    double h = r * (1.0 - std::sin(std::acos(c / (2.0 * r))));
    // A negative radius asks for the larger arc: in the same example h becomes -8, a point on the
    // other side of the chord but on a circle of the same radius.
    if (newValue < 0.0) h -= 2.0 * r;
    const ZcGePoint3d mid((start.x + end.x) / 2.0, (start.y + end.y) / 2.0, 0.0);
    // Moves from the chord's middle along its left-hand normal by h, giving a third point for the
    // circle. Which side it falls on does not matter, as the bulge's sign is taken from b0 below.
    const ZcGePoint3d p(mid.x - dy / c * h, mid.y + dx / c * h, 0.0);
    const ZcGeCircArc3d through(ZcGePoint3d(start.x, start.y, 0.0), p, ZcGePoint3d(end.x, end.y, 0.0));
    double b = 0.0;
    kxutGetBulgeFromCurve3d(&through, b);
    b = std::fabs(b);
    if (b0 < 0.0) b = -b;
    if (b != 0.0) pl->setBulgeAt(s, b);
  }
  return offset;
}
