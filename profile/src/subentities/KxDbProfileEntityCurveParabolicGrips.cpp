// The parabolic curve's object snaps and grips: eight grips that slide its
// ends along the parabola, move it, move its three points and turn its end
// grades, each drag refitting the parabola in station-elevation space.
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxPfViewMapping.h"
#include "SubEntitySupport.h"

#include "KxPfViewFrame.h"
#include "KxGeParabola.h"

#include <db/AdsDefs.h>
#include <db/Resbuf.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <ed/SysVars.h>
#include <primitives/KxObGrips.h>

#include <cmath>

namespace {

double PgViewSize() {
  resbuf rb{};
  // With no working drawing the variable does not read: the grips set off
  // by it would sit on the grips they are set off from, where they cannot be
  // picked, so a view height of 100 stands in.
  if (zcedGetVar(L"VIEWSIZE", &rb) != RTNORM) return 100.0;
  return rb.restype == RTREAL ? rb.resval.rreal : rb.restype == RTSHORT ? rb.resval.rint : 0.0;
}

// A station-elevation direction as a unit vector of the drawing.
ZcGeVector2d PgDrawingUnit(const ZcGeVector2d& v, const ZcDbObjectId& view) {
  const ZcGeVector3d d = kxpfGetAcadVector(v, view);
  const double l = std::hypot(d.x, d.y);
  return l > 0.0 ? ZcGeVector2d(d.x / l, d.y / l) : ZcGeVector2d(0, 0);
}

}  // namespace

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker,
                                                                  const ZcGePoint3d& pickPoint,
                                                                  const ZcGePoint3d& lastPoint, const ZcGeMatrix3d&,
                                                                  ZcGePoint3dArray& snapPoints, ZcDbIntArray&) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  const KxGeParabola p = parabola();
  const ZcGePoint2d pick = view.transToStEl(pickPoint, 1), last = view.transToStEl(lastPoint, 1);
  ZcGePoint2dArray found;
  switch (mode) {
    case ZcDb::kOsModeEnd:
      found.append(m_start);
      found.append(p.endPoint());
      break;
    case ZcDb::kOsModeMid:
    case ZcDb::kOsModeCen: {
      ZcGePoint2d m;
      if (p.getPointAtParam(m_L / 2.0, m, 0) != 0) found.append(m);
      break;
    }
    case ZcDb::kOsModePerp:
      p.getNormalPoints(last, found, 0);
      break;
    case ZcDb::kOsModeTan:
    case ZcDb::kOsModeNear:
      found.append(p.closestPointTo(pick, 0));
      break;
    default:
      break;
  }
  for (const ZcGePoint2d& q : found) snapPoints.append(view.transToAcad(q, 1));
  return Zcad::eOk;
}

ZcDbGripData* KxDbProfileEntityCurveParabolic::grip_create(const ZcGePoint3d& point, void* record) const {
  auto* grip = new ZcDbGripData();
  grip->setGripPoint(point);
  grip->setAppData(record);
  grip->setWorldDraw(&KxDbProfileEntityCurveParabolic::grip_worldDraw);
  grip->setToolTipFunc(&KxDbProfileEntityCurveParabolic::grip_toolTipFunc);
  grip->setHoverDimensionFunc(&KxDbProfileEntityCurveParabolic::dim_gripDimensionFunc);
  grip->setHotGripDimensionFunc(&KxDbProfileEntityCurveParabolic::dim_gripDimensionFunc);
  m_gripData.append(static_cast<GripRecord*>(record));
  return grip;
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getGripPoints(ZcDbGripDataPtrArray& grips, double, int,
                                                                 const ZcGeVector3d&, int) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  const int faults = view.useFaults;
  if (faults != 0) return Zcad::eNotImplementedYet;
  ZcArray<ZcGePoint3d> sme;
  getSampleAcadPointsByProj(3, sme);
  // A curve whose length is not a number (a damaged drawing) gives no
  // samples: the grips would be read past the end of the sample array.
  if (sme.length() < 3) return Zcad::eInvalidInput;
  const ZcDbObjectId id = ownerView();
  const double sigma = m_L >= 0.0 ? 1.0 : -1.0;
  const double size = PgViewSize() / 100.0;
  const ZcGeVector2d u1 = PgDrawingUnit(ZcGeVector2d(1.0, sigma * m_g1), id) * size;
  const ZcGeVector2d u2 = PgDrawingUnit(ZcGeVector2d(1.0, sigma * m_g2), id) * size;
  const auto add = [&](int kind, const ZcGePoint3d& point, const ZcGeVector2d& direction, const wchar_t* tip) {
    auto* record = new GripRecord();
    record->setKind(kind);
    record->setDirection(direction);
    record->setToolTip(tip);
    grips.append(grip_create(point, record));
  };
  const auto along = [](const ZcGePoint3d& p, const ZcGeVector2d& v, double k) {
    return p + ZcGeVector3d(v.x, v.y, 0.0) * k;
  };
  const ZcGeVector2d none(0, 0);
  const ZcGePoint3d s = sme[0], m = sme[1], e = sme[2];
  add(4, s, none, L"Изменить положение начальной точки кривой");
  add(5, e, none, L"Изменить положение конечной точки кривой");
  add(6, m, none, L"Изменить положение средней точки кривой");
  add(1, along(s, u1, -2.0), -u1, L"Перемещение начальной точки по кривой");
  add(2, along(e, u2, 2.0), u2, L"Перемещение конечной точки по кривой");
  add(3, s + (e - s) / 2.0, none, L"Переместить кривую");
  add(7, along(s, u1, -6.0), -u1, L"Изменить уклон в начальной точке кривой");
  add(8, along(e, u2, 6.0), u2, L"Изменить уклон в конечной кривой");
  return Zcad::eOk;
}

void KxDbProfileEntityCurveParabolic::gripStatus(ZcDb::GripStat status) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (GripRecord* record : m_gripData) delete record;
  m_gripData.setLogicalLength(0);
}

bool KxDbProfileEntityCurveParabolic::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw,
                                                     const ZcDbObjectId& entityId, ZcDbGripOperations::DrawType type,
                                                     ZcGePoint3d* imageGripPoint, double gripSize) {
  // A grip without a record (not one this kind made) has no kind to draw:
  // reading through the null record would crash the host.
  const auto* record = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr) return false;
  int shape = 0;
  ZcGeVector2d direction(1, 0);
  switch (record->kind()) {
    case 4: case 5: case 6: shape = kKxObGripCircle; break;
    case 3: shape = kKxObGripSquare; break;
    case 1: case 2: shape = kKxObGripArrow; direction = record->direction(); break;
    case 7: case 8: shape = kKxObGripRhombusAlong; direction = record->direction().perpVector(); break;
    default: return false;
  }
  return kxobGripWorldDraw(shape, grip->gripPoint(), draw, entityId, static_cast<int>(type), imageGripPoint, gripSize,
                           direction);
}

const wchar_t* KxDbProfileEntityCurveParabolic::grip_toolTipFunc(ZcDbGripData* grip) {
  // A grip without a record has no tool tip: an empty text rather than a
  // read through the null record, which would crash the host.
  const auto* record = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  return record != nullptr ? record->toolTip().GetString() : L"";
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::moveGripPointsAt(const ZcDbVoidPtrArray& records,
                                                                    const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  const ZcDbObjectId id = ownerView();
  const ZcGeVector2d o = kxpfGetStElVector(offset, id);
  if (o.length() == 0.0) return Zcad::eOk;
  const KxGeParabola stored = parabola();
  ZcGePoint2dArray sme;
  stored.getSamplePointsProj(3, sme);
  // A curve whose length is not a number (read so from a damaged drawing)
  // gives no samples: reading them would run past the array.
  if (sme.length() < 3) return Zcad::eOk;
  ZcGePoint2d s = sme[0], m = sme[1], e = sme[2];
  KxGeParabola w = stored;
  const auto fit = [&]() { w = KxGeParabola(s, m, e); };
  // The grade grips: the slope of the dragged handle, both end points kept;
  // a handle dragged straight up or down has no slope and the working curve
  // becomes the default parabola.
  const auto gradeDrag = [&](const GripRecord* record, bool atStart) {
    const ZcGeVector2d d = record->direction() * 6.0;
    const ZcGeVector2d v = kxpfGetStElVector(ZcGeVector3d(d.x, d.y, 0.0), id) + o;
    if (v.x == 0.0) {
      w = KxGeParabola();
      return;
    }
    const double g = v.y / v.x;
    const ZcGePoint2d we = w.endPoint();
    const double length = we.x - s.x;
    const double other = 2.0 * (we.y - s.y) / length - g;
    w = atStart ? KxGeParabola(s, g, other, length) : KxGeParabola(s, other, g, length);
  };
  for (void* data : records) {
    const auto* record = static_cast<const GripRecord*>(data);
    // A null entry in the host's list carries no kind: passed over rather
    // than read, which would crash the host.
    if (record == nullptr) continue;
    switch (record->kind()) {
      case 1: {
        const ZcGePoint2d p = stored.closestPointTo(s + o, 1);
        const double tp = p.x - stored.basePoint().x;
        w = KxGeParabola(p, w.gradeAtParam(tp), stored.gradeOut(), stored.lengthProj() - tp);
        s = p;
        break;
      }
      case 2: {
        const ZcGePoint2d p = stored.closestPointTo(e + o, 1);
        const double t = p.x - stored.basePoint().x;
        w = KxGeParabola(stored.basePoint(), stored.gradeIn(), w.gradeAtParam(t), t);
        e = p;
        break;
      }
      case 3:
      case 9:
        s += o;
        m += o;
        e += o;
        fit();
        break;
      case 4:
        if (s.x + o.x < m.x) s += o;
        fit();
        break;
      case 5:
        if (e.x + o.x > m.x) e += o;
        fit();
        break;
      case 6:
        if (m.x + o.x > s.x && m.x + o.x < e.x) m += o;
        fit();
        break;
      case 7:
        gradeDrag(record, true);
        break;
      case 8:
        gradeDrag(record, false);
        break;
      default:
        break;
    }
  }
  // A grade drag on a curve of no length divides by zero: storing the
  // infinite or not-a-number grades would file values no drawing can read
  // back as a curve, so the curve stays as it was.
  if (!std::isfinite(w.gradeIn()) || !std::isfinite(w.gradeOut())) return Zcad::eOk;
  set(w);
  return Zcad::eOk;
}

void KxDbProfileEntityCurveParabolic::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double,
                                                            ZcArray<ZcDbDimData*>& dimData) {
  // A grip without a record has no kind and no list to fill: no dimension,
  // rather than a write through the null record, which would crash the host.
  auto* record = grip != nullptr ? static_cast<GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr) return;
  KxDbProfileEntityCurveParabolic* curve = nullptr;
  if (zcdbOpenObject(curve, entityId, ZcDb::kForRead) != Zcad::eOk) return;
  const ZcDbObjectId id = curve->ownerView();
  const ZcGePoint2d start = curve->startStationElevation(), end = curve->endStationElevation();
  const ZcGePoint3d g = grip->gripPoint();
  const ZcGeVector3d six(record->direction().x * 6.0, record->direction().y * 6.0, 0.0);
  record->removeAllDimData();
  ZcDbAlignedDimension* dim = nullptr;
  switch (record->kind()) {
    case 3: {
      const ZcGePoint3d cm = kxpfGetAcadPoint(start + (end - start) / 2.0, id);
      dim = kxpfsub::newAlignedDimension(cm, g, cm, kxpfsub::distanceText(kxpfGetStElVector(cm - g, id).length(), 0));
      break;
    }
    case 4:
    case 5:
    case 6: {
      const ZcGePoint2d at = record->kind() == 4 ? start : record->kind() == 5 ? end : curve->middlePoint();
      const ZcGePoint3d p = kxpfGetAcadPoint(at, id), r = kxpfGetAcadPoint(curve->centerStationElevation(), id);
      const double radius = curve->lengthProj() / (curve->startGrade() - curve->endGrade());
      dim = kxpfsub::newAlignedDimension(p, r, r, kxpfsub::distanceText(radius, 0));
      break;
    }
    case 7:
    case 8: {
      const ZcGePoint3d p = kxpfGetAcadPoint(record->kind() == 7 ? start : end, id);
      const double grade = record->kind() == 7 ? curve->startGrade() : curve->endGrade();
      dim = kxpfsub::newAlignedDimension(p + six, p, p + six, kxpfsub::gradeText(grade, 0));
      break;
    }
    default:
      break;
  }
  if (dim != nullptr) {
    ZcDbDimData* data =
        kxpfsub::newDimData(entityId, dim, &KxDbProfileEntityCurveParabolic::dim_setDimValueFunc, record);
    dimData.append(data);
    record->appendDimData(data);
  }
  curve->close();
}

ZcGeVector3d KxDbProfileEntityCurveParabolic::dim_setDimValueFunc(ZcDbDimData* data, ZcDbEntity* entity, double value,
                                                                  const ZcGeVector3d& offset) {
  // Data without a record, or an entity that is not a parabolic curve, has
  // nothing to edit: the offset comes back rather than a read through a null
  // pointer, which would crash the host.
  auto* curve = KxDbProfileEntityCurveParabolic::cast(entity);
  const auto* record = data != nullptr ? static_cast<const GripRecord*>(data->appData()) : nullptr;
  if (curve == nullptr || record == nullptr) return offset;
  curve->assertWriteEnabled();
  double v = 0.0;
  const bool grade = record->kind() == 7 || record->kind() == 8;
  if (!(grade ? kxpfsub::readTypedGrade(value, v) : kxpfsub::readTypedDistance(value, v))) return offset;
  const ZcGeVector2d o = kxpfGetStElVector(offset, curve->ownerView());
  const double length = curve->m_L;
  const double dy = curve->endStationElevation().y - curve->m_start.y;
  // The grade and radius edits divide by the length (and the radius edit by
  // the radius): on a curve of no length, or for a radius of 0, they would
  // store infinite or not-a-number grades, which no drawing reads back as a
  // curve, so the curve stays as it was.
  const bool divides = record->kind() >= 6 && record->kind() <= 8;
  if (divides && (length == 0.0 || (record->kind() == 6 && v == 0.0))) return offset;
  switch (record->kind()) {
    case 3:
    case 9: {
      curve->m_start += o.normal() * v;
      break;
    }
    case 6:
      // A radius: both ends stay.
      curve->m_g2 = dy / length - length / (2.0 * v);
      curve->m_g1 = curve->m_g2 + length / v;
      break;
    case 7: {
      const double g1 = curve->isCrest() != 0 ? v : -v;
      curve->m_g1 = g1;
      curve->m_g2 = 2.0 * dy / length - g1;
      break;
    }
    case 8: {
      const double g2 = curve->isCrest() != 0 ? -v : v;
      curve->m_g2 = g2;
      curve->m_g1 = 2.0 * dy / length - g2;
      break;
    }
    default:
      break;
  }
  return offset;
}

ZcDbAlignedDimension* KxDbProfileEntityCurveParabolic::dim_createAlignDimension(const ZcGePoint3d& x1,
                                                                                const ZcGePoint3d& x2,
                                                                                const ZcGePoint3d& dimLine,
                                                                                const CString& text) {
  return kxpfsub::newAlignedDimension(x1, x2, dimLine, text);
}
void KxDbProfileEntityCurveParabolic::dim_updateAlignDimension(ZcDbAlignedDimension* dim, const ZcGePoint3d& x1,
                                                               const ZcGePoint3d& x2, const ZcGePoint3d& dimLine,
                                                               const CString& text) {
  kxpfsub::updateAlignedDimension(dim, x1, x2, dimLine, text);
}
ZcDbDimData* KxDbProfileEntityCurveParabolic::dim_createData(const ZcDbObjectId& owner, ZcDbAlignedDimension*& dim) {
  return kxpfsub::newDimData(owner, dim, &dim_setDimValueFunc, nullptr);
}
