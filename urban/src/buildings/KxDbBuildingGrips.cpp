// The building's grips: outline vertices and segment middles, which reshape
// the outline through its own grip editing, and one grip per aperture,
// which slides the aperture along the wall. An outline drag that leaves an
// aperture where it may not stand is moved back.
#include "KxDbBuilding.h"

#include <dbent/GripData.h>
#include <foundation/KxBsServices.h>
#include <primitives/KxObGrips.h>

#include <memory>

// Draws a grip from the record attached to it in getGripPoints: kind 0 is a vertex, 1 the middle
// of an arc, 2 an aperture and 3 the middle of a straight segment. Without a record, or with
// another kind, nothing is drawn.
bool KxDbBuilding::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                  ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size) {
  const auto* rec = static_cast<const KxDbBuilding::KxBuildingGripData*>(grip->appData());
  if (rec == nullptr) return true;
  int glyph = -1;
  ZcGeVector2d dir = ZcGeVector2d::kXAxis;
  switch (rec->kind) {
    case 0:
    case 2: glyph = kKxObGripSquare; break;
    case 1: glyph = kKxObGripCircle; break;
    case 3:
      glyph = kKxObGripRectangle;
      // Only the rectangle is turned, to lie along its segment.
      dir = rec->direction;
      break;
    default: return true;
  }
  return kxobGripWorldDraw(glyph, grip->gripPoint(), draw, entityId, static_cast<int>(type), image, size, dir);
}

// The returned text belongs to the record, so the record must outlive the use of the tooltip.
const wchar_t* KxDbBuilding::grip_toolTipFunc(ZcDbGripData* grip) {
  const auto* rec = static_cast<const KxBuildingGripData*>(grip->appData());
  return rec != nullptr ? rec->toolTip.GetString() : L"";
}

// The outline's own grips come first, followed by one per aperture in array order. dragGrips
// splits the numbers by this order, so nothing may be put between the two groups.
Zcad::ErrorStatus KxDbBuilding::getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes,
                                              ZcDbIntArray& geometryIds) const {
  assertReadEnabled();
  m_polyline.getGripPoints(points, osnapModes, geometryIds);
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  for (const Aperture& ap : m_apertures) {
    ZcGePoint3d q;
    work->getClosestPointTo(ap.insertPoint, q, false);
    points.append(q);
  }
  for (int i = 0; i < points.length(); ++i) points[i].z = m_houseElevation;
  return Zcad::eOk;
}

// Builds the grips with their records. The numbers count up in the order of the add calls, and
// dragGrips reads them as the outline's own grip order followed by the apertures, so the order
// here must keep to that.
Zcad::ErrorStatus KxDbBuilding::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                              int) const {
  assertReadEnabled();
  grips.setLogicalLength(0);
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  int number = 0;
  auto add = [&](int kind, const ZcGePoint3d& at, const ZcGeVector2d& dir, const wchar_t* tip) {
    auto rec = std::make_unique<KxBuildingGripData>();
    rec->kind = kind;
    rec->gripNumber = number++;
    rec->direction = dir;
    rec->toolTip = tip;
    ZcGePoint3d p = at;
    p.z = m_houseElevation;
    auto* grip = new ZcDbGripData();
    grip->setAllData(p, rec.get(), nullptr, nullptr, nullptr, &grip_worldDraw, nullptr, nullptr, &grip_toolTipFunc);
    grips.append(grip);
    // The grip holds only a plain pointer to its record. Ownership goes to m_gripData, which
    // gripStatus empties.
    m_gripData.append(rec.release());
  };
  const ZcDbPolyline& pl = m_polyline;
  const unsigned n = pl.numVerts();
  for (unsigned i = 0; i < n; ++i) {
    ZcGePoint3d v, mid;
    pl.getPointAtParam(i, v);
    // Half a parameter on from a vertex is the middle of its segment, straight or curved.
    pl.getPointAtParam(i + 0.5, mid);
    const ZcDbPolyline::SegType type = pl.segType(i);
    add(0, v, ZcGeVector2d::kXAxis, L"Вершина");
    if (type == ZcDbPolyline::kArc) {
      add(1, mid, ZcGeVector2d::kXAxis, L"Cередина дуги");
    } else if (type == ZcDbPolyline::kLine && kxbsPlatformVersion() > 10 && (i + 1 < n || pl.isClosed())) {
      // The last vertex of an open outline starts no segment and gets no middle grip. On a closed
      // one the index wraps to vertex 0.
      ZcGePoint3d next;
      pl.getPointAt((i + 1) % n, next);
      add(3, mid, ZcGeVector2d(next.x - v.x, next.y - v.y), L"Середина сегмента");
    }
  }
  for (const Aperture& ap : m_apertures) {
    ZcGePoint3d b, p1, p2;
    work->getClosestPointTo(ap.insertPoint, b, false);
    double d = 0.0;
    work->getDistAtParam(ap.param, d);
    // The two ends of the opening, measured along the wall, give the chord whose perpendicular
    // sets the side of the grip.
    work->getPointAtDist(d - ap.width / 2.0, p1);
    work->getPointAtDist(d + ap.width / 2.0, p2);
    ZcGeVector3d w = (p2 - p1).perpVector();
    double bulge = 0.0;
    m_polyline.getBulgeAt(static_cast<unsigned>(ap.param), bulge);
    // The sign of the bulge tells which way an arc turns, and a positive one puts the grip on the
    // other side.
    if (bulge > 0.0) w = -w;
    if (!w.isZeroLength()) w.normalize();
    // The grip stands one drawing unit off the wall, apart from the outline's own grips on it.
    add(2, b + w, ZcGeVector2d::kXAxis, L"Проем");
  }
  return Zcad::eOk;
}

// Splits the grip numbers and moves both groups by the same offset. With 8 outline grips, number 3
// is an outline grip and number 9 is aperture 1.
void KxDbBuilding::dragGrips(const std::vector<int>& numbers, const ZcGeVector3d& offset) {
  ZcGePoint3dArray own;
  ZcDbIntArray modes, ids;
  m_polyline.getGripPoints(own, modes, ids);
  const int n = own.length();
  ZcDbIntArray outline;
  std::vector<int> apertures;
  for (int k : numbers) {
    if (k < n)
      outline.append(k);
    else
      apertures.push_back(k - n);
  }
  // An outline move that leaves an aperture where it may not stand is moved
  // back; the apertures of the same drag still move, each under its own test.
  m_polyline.moveGripPointsAt(outline, offset);
  // The test has to come after the move because it judges the new outline. Moving the same grips
  // by the opposite offset undoes it.
  if (TestAppertureAfterMove() == 0) m_polyline.moveGripPointsAt(outline, -offset);
  for (int k : apertures) MoveAperture(k, offset);
}

Zcad::ErrorStatus KxDbBuilding::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  std::vector<int> numbers;
  for (int i = 0; i < indices.length(); ++i) numbers.push_back(indices[i]);
  dragGrips(numbers, offset);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBuilding::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  std::vector<int> numbers;
  // The host passes back the records given to setAllData. Null entries are skipped, and the stored
  // number stands in for the index used by the other overload.
  for (int i = 0; i < records.length(); ++i)
    if (const auto* rec = static_cast<const KxBuildingGripData*>(records[i])) numbers.push_back(rec->gripNumber);
  dragGrips(numbers, offset);
  return Zcad::eOk;
}

// The records are freed only when the host reports that the grips are going away, as the grips
// point to them until then.
void KxDbBuilding::gripStatus(ZcDb::GripStat status) {
  if (status == ZcDb::kGripsToBeDeleted) deleteAll(m_gripData);
}
