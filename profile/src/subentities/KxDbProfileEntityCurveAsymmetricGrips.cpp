// The asymmetric curve's seven grips: its start, end and shift points, the
// middles of its two parabolas and its two ends slid along them; each drag
// refits the parabolas and keeps them joined.
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxPfViewMapping.h"

#include "KxPfViewFrame.h"
#include "KxGeParabola.h"

#include <db/AdsDefs.h>
#include <db/Resbuf.h>
#include <ed/SysVars.h>
#include <primitives/KxObGrips.h>

#include <cmath>

namespace {

double AgViewSize() {
  resbuf rb{};
  // With no working drawing the variable does not read: the grips set off
  // by it would sit on the grips they are set off from, where they cannot be
  // picked, so a view height of 100 stands in.
  if (zcedGetVar(L"VIEWSIZE", &rb) != RTNORM) return 100.0;
  return rb.restype == RTREAL ? rb.resval.rreal : rb.restype == RTSHORT ? rb.resval.rint : 0.0;
}

ZcGeVector2d AgDrawingUnit(const ZcGeVector2d& v, const ZcDbObjectId& view) {
  const ZcGeVector3d d = kxpfGetAcadVector(v, view);
  const double l = std::hypot(d.x, d.y);
  return l > 0.0 ? ZcGeVector2d(d.x / l, d.y / l) : ZcGeVector2d(0, 0);
}

}  // namespace

bool KxDbProfileEntityCurveAsymmetric::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw,
                                                      const ZcDbObjectId& entityId, ZcDbGripOperations::DrawType type,
                                                      ZcGePoint3d* imageGripPoint, double gripSize) {
  // A grip without a record (not one this kind made) has no kind to draw:
  // reading through the null record would crash the host.
  const auto* record =
      grip != nullptr ? static_cast<const KxDbProfileEntityCurveAsymmetric::GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr || record->kind < 1 || record->kind > 7) return false;
  const bool slide = record->kind <= 2;
  return kxobGripWorldDraw(slide ? kKxObGripArrow : kKxObGripCircle, grip->gripPoint(), draw, entityId,
                           static_cast<int>(type), imageGripPoint, gripSize,
                           slide ? record->direction : ZcGeVector2d(1, 0));
}

const wchar_t* KxDbProfileEntityCurveAsymmetric::grip_toolTipFunc(ZcDbGripData* grip) {
  // A grip without a record has no tool tip: an empty text rather than a
  // read through the null record, which would crash the host.
  const auto* record =
      grip != nullptr ? static_cast<const KxDbProfileEntityCurveAsymmetric::GripRecord*>(grip->appData()) : nullptr;
  return record != nullptr ? record->toolTip.GetString() : L"";
}

ZcDbGripData* KxDbProfileEntityCurveAsymmetric::grip_create(const ZcGePoint3d& point, void* record) const {
  auto* grip = new ZcDbGripData();
  grip->setGripPoint(point);
  grip->setAppData(record);
  grip->setWorldDraw(&KxDbProfileEntityCurveAsymmetric::grip_worldDraw);
  grip->setToolTipFunc(&KxDbProfileEntityCurveAsymmetric::grip_toolTipFunc);
  m_gripData.append(static_cast<GripRecord*>(record));
  return grip;
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getGripPoints(ZcDbGripDataPtrArray& grips, double, int,
                                                                  const ZcGeVector3d&, int) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  const int faults = view.useFaults;
  if (faults != 0) return Zcad::eNotImplementedYet;
  ZcArray<ZcGePoint3d> first, second;
  getSampleAcadPointsFormParabola1ByProj(3, first);
  getSampleAcadPointsFormParabola2ByProj(3, second);
  // A curve whose lengths are not numbers (a damaged drawing) gives no
  // samples: the grips would be read past the end of the sample arrays.
  if (first.length() < 3 || second.length() < 3) return Zcad::eInvalidInput;
  const ZcDbObjectId id = ownerView();
  const double size = AgViewSize() / 100.0;
  const double sigma1 = m_L1 >= 0.0 ? 1.0 : -1.0, sigma2 = m_L2 >= 0.0 ? 1.0 : -1.0;
  const ZcGeVector2d vs = AgDrawingUnit(ZcGeVector2d(1.0, sigma1 * m_g1), id) * size;
  const ZcGeVector2d ve = AgDrawingUnit(ZcGeVector2d(1.0, sigma2 * m_g2), id) * size;
  const auto add = [&](int kind, const ZcGePoint3d& point, const ZcGeVector2d& direction, const wchar_t* tip) {
    auto* record = new GripRecord();
    record->kind = kind;
    record->direction = direction;
    record->toolTip = tip;
    grips.append(grip_create(point, record));
  };
  add(3, first[0], ZcGeVector2d(0, 0), L"Изменить положение начальной точки дуги");
  add(5, first[1], ZcGeVector2d(0, 0), L"Изменить положение промежуточной точки дуги");
  add(7, first[2], ZcGeVector2d(0, 0), L"Изменить положение средней точки дуги");
  add(6, second[1], ZcGeVector2d(0, 0), L"Изменить положение промежуточной точки дуги");
  add(4, second[2], ZcGeVector2d(0, 0), L"Изменить положение конечной точки дуги");
  add(1, first[0] - ZcGeVector3d(vs.x, vs.y, 0.0) * 2.0, -vs, L"Перемещение начальной точки по дуге");
  add(2, second[2] + ZcGeVector3d(ve.x, ve.y, 0.0) * 2.0, ve, L"Перемещение конечной точки по дуге");
  return Zcad::eOk;
}

void KxDbProfileEntityCurveAsymmetric::gripStatus(ZcDb::GripStat status) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (GripRecord* record : m_gripData) delete record;
  m_gripData.setLogicalLength(0);
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::moveGripPointsAt(const ZcDbVoidPtrArray& records,
                                                                     const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  const ZcGeVector2d o = kxpfGetStElVector(offset, ownerView());
  KxGeParabola w1 = parabola1(), w2 = parabola2();
  ZcGePoint2dArray ps, qs;
  w1.getSamplePointsProj(3, ps);
  w2.getSamplePointsProj(3, qs);
  // A curve whose lengths are not numbers (a damaged drawing) gives no
  // samples: the drag would read past the end of the sample arrays.
  if (ps.length() < 3 || qs.length() < 3) return Zcad::eOk;
  ZcGePoint2d p0 = ps[0], p1 = ps[1], p2 = ps[2], q0 = qs[0], q1 = qs[1], q2 = qs[2];
  for (void* data : records) {
    const auto* record = static_cast<const GripRecord*>(data);
    // A null entry in the host's list carries no kind: passed over rather
    // than read, which would crash the host.
    if (record == nullptr) continue;
    switch (record->kind) {
      case 1: {
        p0 = w1.closestPointTo(p0 + o, 1);
        const double t = p0.x - w1.basePoint().x;
        w1 = KxGeParabola(p0, w1.gradeAtParam(t), w1.gradeOut(), w1.lengthProj() - t);
        break;
      }
      case 2: {
        q2 = w2.closestPointTo(q2 + o, 1);
        const double t = q2.x - q0.x;
        w2 = KxGeParabola(w2.basePoint(), w2.gradeIn(), w2.gradeAtParam(t), t);
        break;
      }
      case 3:
        if (p0.x + o.x < p2.x) p0 += o;
        w1 = KxGeParabola(p0, p1, p2);
        break;
      case 4:
        if (q2.x + o.x > q0.x) q2 += o;
        w2 = KxGeParabola(q0, q1, q2);
        break;
      case 5:
        if (p0.x < p1.x + o.x && p1.x + o.x < p2.x) p1 += o;
        w1 = KxGeParabola(p0, p1, p2);
        break;
      case 6: {
        if (q0.x < q1.x + o.x && q1.x + o.x < q2.x) q1 += o;
        w2 = KxGeParabola(q0, q1, q2);
        // The first parabola ends where the second starts, with its grade. A
        // first parabola of no length would divide by zero and store a
        // not-a-number start grade, which no drawing reads back as a curve:
        // it stays.
        const ZcGePoint2d s = w2.basePoint(), a = w1.basePoint();
        const double length = s.x - a.x;
        if (length != 0.0) {
          ZcGeVector2d d(1.0, (w2.lengthProj() >= 0.0 ? 1.0 : -1.0) * w2.gradeIn());
          d.normalize();
          const double m = d.y / d.x;
          w1 = KxGeParabola(a, 2.0 * (s.y - a.y) / length - m, m, length);
        }
        break;
      }
      case 7:
        if (p0.x < p2.x + o.x && p2.x + o.x < q2.x) p2 += o;
        w1 = KxGeParabola(p0, p1, p2);
        break;
      default:
        break;
    }
  }
  set(w1, w2.endPoint());
  return Zcad::eOk;
}
