// The circular curve in its view: drawing with the direction arrow, models,
// listing, snaps, its ten grips with their drags and dynamic dimensions.
#include "KxDbProfileEntityCurveCircular.h"
#include "KxPfViewMapping.h"
#include "SubEntitySupport.h"

#include "KxPfViewFrame.h"

#include <app/KxAgExports.h>
#include <entity/KxAgStationText.h>
#include <entity/KxDbAlignment.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Arc.h>
#include <dbent/DimData.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ed/CommandLine.h>
#include <db/AdsDefs.h>
#include <db/Resbuf.h>
#include <ed/SysVars.h>
#include <ge/CircArc2d.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObGrips.h>

#include <cmath>
#include <numbers>

namespace {

// The arc maths here runs in a flat plane with station as x and elevation as y. The host arc class
// takes 3d points, so points go in with a z of 0 and come back with z dropped.
ZcGePoint3d CdPoint3d(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }
ZcGePoint2d CdPoint2d(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

// A zero vector comes back as zero, so the division never meets a zero length, and a missing
// direction gives no offset rather than a coordinate that is not a number. The test is exact: a
// tiny but nonzero length is still scaled up to one.
ZcGeVector2d CdUnit(const ZcGeVector2d& v) {
  const double length = v.length();
  return length == 0.0 ? ZcGeVector2d(0, 0) : v / length;
}

// The drawing direction of a station-elevation vector, as a unit vector.
ZcGeVector2d CdDrawingUnit(const ZcGeVector2d& v, const ZcDbObjectId& view) {
  // The vector is mapped first and normalised afterwards. A unit vector in stations and elevations
  // need not have a length of one once the view has mapped it, and the grip offsets count on a
  // length measured in the drawing.
  const ZcGeVector3d d = kxpfGetAcadVector(v, view);
  return CdUnit(ZcGeVector2d(d.x, d.y));
}

// VIEWSIZE is the height of the current view in drawing units, so an offset taken as a share of it
// covers the same part of the screen whatever the zoom was when it was read.
double CdViewSize() {
  resbuf rb{};
  // With no working drawing the variable does not read: the grips set off
  // by it would sit on the grips they are set off from, where they cannot be
  // picked, so a view height of 100 stands in.
  if (zcedGetVar(L"VIEWSIZE", &rb) != RTNORM) return 100.0;
  return rb.restype == RTREAL ? rb.resval.rreal : rb.restype == RTSHORT ? rb.resval.rint : 0.0;
}

}  // namespace

// --- drawing ---

bool KxDbProfileEntityCurveCircular::worldDraw(ZcGiWorldDraw* draw) {
  // The curve goes out as short chords in drawing coordinates, each clipped to the bounds of the
  // view, followed by the arrow as three clipped lines. A true result tells the host that the
  // drawing is complete and no viewport pass is needed.
  assertReadEnabled();
  if (!kxpfsub::beginDraw(draw, this)) return false;
  KxPfViewFrame view;
  // The open status is the answer: a failure is nonzero, so the host asks
  // for no viewport drawing either.
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es != Zcad::eOk;
  // A view with faults draws nothing, yet the answer is true, so the host takes the empty result
  // as complete.
  if (view.useFaults != 0) return true;
  const ZcGeBoundBlock2d bound = view.acadBound();
  // Traits hold for the geometry sent after them, so the marker has to be set before the first
  // chord goes out.
  draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(INT32_MIN));
  ZcGePoint2dArray samples;
  // A run of n chords needs n + 1 points: with m_segmentCount at 16, 17 samples are taken, and the
  // loop starts at 1 to join each to the one before it. Each sample is mapped on its own, so the
  // drawn shape follows the scales the view gives to stations and elevations.
  curve().getSamplePoints(static_cast<int>(m_segmentCount) + 1, samples);
  for (int i = 1; i < samples.length(); ++i)
    kxpfsub::drawClipped(draw, bound, view.transToAcad(samples[i - 1], 0), view.transToAcad(samples[i], 0));
  // The arrow takes its size from the curve's length: a length of 100 gives an arrow about 8.5
  // long whose base reaches 1.2 to either side, in station-elevation units.
  const double full = lengthFull();
  if (isArrowVisible() != 0) {
    const double l = 0.085 * full;
    const ZcGePoint2d m = middlePoint();
    const ZcGeVector2d u = CdUnit(m_end - m_start);
    ZcDbArc hostArc;
    getDbArc(hostArc);
    ZcGePoint3d c1, c2;
    // The arrow sits astride the middle point. A step of half its length along the chord direction
    // leaves the arc, so both points are dropped back onto it: q1, toward the end of the curve,
    // becomes the tip, and q2 lies behind it.
    hostArc.getClosestPointTo(CdPoint3d(m + u * (l / 2.0)), c1);
    hostArc.getClosestPointTo(CdPoint3d(m - u * (l / 2.0)), c2);
    const ZcGePoint2d q1 = CdPoint2d(c1), q2 = CdPoint2d(c2);
    ZcGeVector3d firstDeriv;
    hostArc.getFirstDeriv(CdPoint3d(q1), firstDeriv);
    // The sign makes d point against the direction of travel. The host arc runs counter-clockwise,
    // so on a clockwise curve its derivative already points back, and on the other it has to be
    // negated.
    const ZcGeVector2d d = CdUnit(ZcGeVector2d(firstDeriv.x, firstDeriv.y)) * (m_clockWise != 0 ? 1.0 : -1.0);
    const ZcGePoint2d tipBack = q1 + d * l;
    // tipBack lies one arrow length behind the tip along the tangent, and q2 lies behind it on the
    // arc. Putting the base halfway between them lets the arrow lean between tangent and chord, so
    // it follows the bend.
    const ZcGePoint2d base((q2.x + tipBack.x) / 2.0, (q2.y + tipBack.y) / 2.0);
    const ZcGeVector2d w = CdUnit(q1 - base);
    // Subtracting the image of the origin leaves the mapped direction without the view's shift. It
    // is not normalised on purpose of scale: its length is what one unit along the arrow measures
    // in the drawing, so n * h carries the half width into drawing units too. Taking the
    // perpendicular after the mapping keeps the base square to the axis as drawn.
    const ZcGeVector3d wd = view.transToAcad(ZcGePoint2d(w.x, w.y), 0) - view.transToAcad(ZcGePoint2d(0, 0), 0);
    const ZcGeVector3d n(-wd.y, wd.x, 0.0);
    const double h = 0.012 * full;
    const ZcGePoint3d t = view.transToAcad(q1, 0), a = view.transToAcad(base, 0);
    kxpfsub::drawClipped(draw, bound, t, a + n * h);
    kxpfsub::drawClipped(draw, bound, a + n * h, a - n * h);
    kxpfsub::drawClipped(draw, bound, a - n * h, t);
  }
  recordGraphicsModified(true);
  return true;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::explode(ZcDbVoidPtrArray& entities) const {
  // The pieces come from worldDraw itself, run on a clone because this method is const and
  // worldDraw is not. The result is therefore what is seen: clipped chords, and the arrow when it
  // is visible.
  assertReadEnabled();
  KxDbProfileEntityCurveCircular* copy = clone();
  {
    // The inner block ends the life of the capture before the clone is deleted, since the capture
    // was given a pointer to that clone.
    KxGiWorldDraw capture;
    capture.setInitialProps(copy);
    copy->worldDraw(&capture);
    capture.entityArray(entities);
  }
  delete copy;
  return Zcad::eOk;
}

bool KxDbProfileEntityCurveCircular::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  auto* polyline = new ZcDbPolyline();
  // Until the polyline is appended it belongs to this method, so a failed fill has to delete it
  // here. Once in the array it is the caller's to dispose of.
  if (getDbPolyline(*polyline) == 0) {
    delete polyline;
    return false;
  }
  // Copying the properties also copies the linetype, so the continuous linetype has to be set
  // afterwards or it would be overwritten. A curve outside any database keeps the copied linetype.
  polyline->setPropertiesFrom(this);
  if (ZcDbDatabase* db = database(); db != nullptr) polyline->setLinetype(db->continuousLinetype());
  polyline->setElevation(0.0);
  entities.append(polyline);
  return true;
}

bool KxDbProfileEntityCurveCircular::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return false;
  ZcGePoint2dArray samples;
  // Here the count is one of points, not chords: with m_segmentCount at 16 the polyline gets 16
  // vertices and, when open, 15 segments. The points pass through the view mapping, so the model
  // lies where the curve is drawn.
  curve().getSamplePoints(static_cast<int>(m_segmentCount), samples);
  ZcGePoint3dArray points;
  for (const ZcGePoint2d& p : samples) points.append(view.transToAcad(p, 0));
  auto* polyline = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points, isClosed());
  polyline->setPropertiesFrom(this);
  if (ZcDbDatabase* db = database(); db != nullptr) polyline->setLinetype(db->continuousLinetype());
  entities.append(polyline);
  return true;
}

void KxDbProfileEntityCurveCircular::list() const {
  assertReadEnabled();
  KxDbStyleCurve::list();
  CString number;
  const ZcDbDatabase* db = database() != nullptr ? database() : zcdbCurDwg();
  // The doubled percent sign survives the first formatting, so a precision of 4 builds the pattern
  // "%.4f", which the later calls use for plain numbers. A curve outside a database takes the
  // precision of the current drawing, and 4 serves when there is none.
  number.Format(L"%%.%df", db != nullptr ? static_cast<int>(db->luprec()) : 4);
  KxDbAlignment* al = alignment();
  zcutPrintf(L"\n\n        КООРДИНАТЫ В ОКНЕ ПРОФИЛЯ :");
  zcutPrintf(L"\n\tНачальная точка:\t\t %s,\t%s", kxdbStationToString(m_start.x, al, 1).GetString(),
             kxagElevationToString(m_start.y, 1).GetString());
  zcutPrintf(L"\n\tКонечная точка: \t\t %s,\t%s", kxdbStationToString(m_end.x, al, 1).GetString(),
             kxagElevationToString(m_end.y, 1).GetString());
  zcutPrintf(L"\n\tЦентральная точка:    %s,\t%s", kxdbStationToString(m_center.x, al, 1).GetString(),
             kxagElevationToString(m_center.y, 1).GetString());
  // The alignment is needed for the station texts above and may be null. It is closed as soon as
  // the last of them is printed, and must not be used below this line.
  if (al != nullptr) al->close();
  auto numbers = [&number](const wchar_t* label, double x, double y) {
    CString fx, fy;
    fx.Format(number.GetString(), x);
    fy.Format(number.GetString(), y);
    zcutPrintf(label, fx.GetString(), fy.GetString());
  };
  ZcGePoint3d s, e, c;
  // The drawing coordinates depend on the view mapping, so this block is left out when the points
  // cannot be mapped; the length, radius and grades below are still listed.
  if (getAcadPoints(s, e, c) == Zcad::eOk) {
    zcutPrintf(L"\n\n        КООРДИНАТЫ В ЧЕРТЕЖЕ :");
    numbers(L"\n\tНачальная точка:\t\t %s,\t%s", s.x, s.y);
    numbers(L"\n\tКонечная точка: \t\t %s,\t%s", e.x, e.y);
    numbers(L"\n\tЦентральная точка:    %s,\t%s", c.x, c.y);
  }
  zcutPrintf(L"\n");
  CString value;
  value.Format(number.GetString(), lengthFull());
  zcutPrintf(L"\n\tДлина:          \t\t %s", value.GetString());
  value.Format(number.GetString(), radius());
  zcutPrintf(L"\n\tРадиус:         \t\t %s", value.GetString());
  zcutPrintf(L"\n\tНачальный угол: \t\t %s", kxagGradeToString(startGrade(), 1).GetString());
  zcutPrintf(L"\n\tКонечный угол:  \t\t %s", kxagGradeToString(endGrade(), 1).GetString());
}

// --- snaps ---

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker,
                                                                const ZcGePoint3d& pickPoint,
                                                                const ZcGePoint3d& lastPoint,
                                                                const ZcGeMatrix3d& viewXform,
                                                                ZcGePoint3dArray& snapPoints,
                                                                ZcDbIntArray& geomIds) const {
  // Snapping is left to a host arc built in the station-elevation plane. The pick point, the last
  // point and the snap points go into that plane, the arc adds its own, and the results are mapped
  // back to the drawing.
  assertReadEnabled();
  ZcDbArc arc;
  getDbArc(arc);
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  ZcGePoint3dArray local;
  // Points already in the array are carried along as well, because the array is emptied and
  // refilled from this copy further down; without this step they would be lost.
  for (const ZcGePoint3d& p : snapPoints) local.append(CdPoint3d(view.transToStEl(p, 1)));
  arc.getOsnapPoints(mode, marker, CdPoint3d(view.transToStEl(pickPoint, 1)),
                     CdPoint3d(view.transToStEl(lastPoint, 1)), viewXform, local, geomIds);
  snapPoints.setLogicalLength(0);
  for (const ZcGePoint3d& p : local) snapPoints.append(view.transToAcad(CdPoint2d(p), 1));
  return Zcad::eOk;
}

// --- grips ---

ZcDbGripData* KxDbProfileEntityCurveCircular::grip_create(const ZcGePoint3d& point, void* record) const {
  // The grip carries only a bare pointer to its record. The record is also noted in m_gripData,
  // which is what lets gripStatus free it later, so a grip made without this method would leave
  // its record unfreed. Hovering and dragging share one dimension callback.
  auto* grip = new ZcDbGripData();
  grip->setGripPoint(point);
  grip->setAppData(record);
  grip->setWorldDraw(&KxDbProfileEntityCurveCircular::grip_worldDraw);
  grip->setToolTipFunc(&KxDbProfileEntityCurveCircular::grip_toolTipFunc);
  grip->setHoverDimensionFunc(&KxDbProfileEntityCurveCircular::dim_gripDimensionFunc);
  grip->setHotGripDimensionFunc(&KxDbProfileEntityCurveCircular::dim_gripDimensionFunc);
  m_gripData.append(static_cast<GripRecord*>(record));
  return grip;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getGripPoints(ZcDbGripDataPtrArray& grips, double, int,
                                                               const ZcGeVector3d&, int) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  const int faults = view.useFaults;
  if (faults != 0) return static_cast<Zcad::ErrorStatus>(1);
  ZcGePoint3d s, e, c;
  if (const Zcad::ErrorStatus es = getAcadPoints(s, e, c); es != Zcad::eOk) return es;
  const ZcDbObjectId id = ownerView();
  const ZcGePoint2d middle = middlePoint();
  const ZcGePoint3d m = kxpfGetAcadPoint(middle, id);
  // One step is a hundredth of the view height. With a height of 500 the step is 5, so the arrow
  // grips stand 10 drawing units from their points and the grade grips 30, clear of each other.
  const double size = CdViewSize() / 100.0;
  const ZcGeVector2d r = CdDrawingUnit(middle - m_center, id) * size;
  // Both end tangents point away from the arc, so the grips set off along them stand outside the
  // curve. The stored vectors include the step size, and the drag code relies on that length.
  const ZcGeVector2d st = CdDrawingUnit(startTangent(), id) * size;
  const ZcGeVector2d en = CdDrawingUnit(endTangent(), id) * size;
  // The kind number ties a grip to its shape in grip_worldDraw, its edit in moveGripPointsAt, its
  // dimension in dim_gripDimensionFunc and its typed value in dim_setDimValueFunc. A new kind
  // needs a case in each of them.
  auto add = [&](int kind, const ZcGePoint3d& point, const ZcGeVector2d& direction, const wchar_t* tip) {
    auto* record = new GripRecord();
    record->kind = kind;
    record->direction = direction;
    record->toolTip = tip;
    grips.append(grip_create(point, record));
  };
  auto along = [](const ZcGePoint3d& p, const ZcGeVector2d& v, double k) {
    return p + ZcGeVector3d(v.x, v.y, 0.0) * k;
  };
  const ZcGeVector2d none(0, 0);
  add(4, s, none, L"Изменить положение начальной точки дуги");
  add(5, e, none, L"Изменить положение конечной точки дуги");
  add(3, s + (e - s) / 2.0, none, L"Переместить дугу");
  add(6, m, none, L"Изменить кривизну дуги");
  // The factors 2 here and 6 for the grade grips are repeated in moveGripPointsAt, which rebuilds
  // the grip's place from the stored direction. Changing one without the other would make the
  // curve jump when a drag starts.
  add(0, along(m, r, 2.0), r, L"Изменить радиус дуги");
  add(1, along(s, st, 2.0), st, L"Перемещение начальной точки по дуге");
  add(7, along(s, st, 6.0), st, L"Изменить уклон в начальной точке дуги");
  add(2, along(e, en, 2.0), en, L"Перемещение конечной точки по дуге");
  add(8, along(e, en, 6.0), en, L"Изменить уклон в конечной дуги");
  ZcGePoint2d top;
  // The tenth grip exists only while the curve has an extremum; extremum answers 0 when it has
  // none.
  if (extremum(top) != 0) add(9, kxpfGetAcadPoint(top, id), none, L"Экстремум дуги");
  return Zcad::eOk;
}

void KxDbProfileEntityCurveCircular::gripStatus(ZcDb::GripStat status) {
  // The records live as long as the host keeps the grips, so other statuses are ignored. Emptying
  // the list after the deletion keeps a second call from freeing the same records again.
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (GripRecord* record : m_gripData) delete record;
  m_gripData.setLogicalLength(0);
}

bool KxDbProfileEntityCurveCircular::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw,
                                                    const ZcDbObjectId& entityId, ZcDbGripOperations::DrawType type,
                                                    ZcGePoint3d* imageGripPoint, double gripSize) {
  const auto* record = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr) return false;
  int shape = 0;
  ZcGeVector2d direction(1, 0);
  // Shape tells the user what a grip does: circles move a point of the arc, squares move the whole
  // arc, arrows slide along their direction, and a rhombus turns a grade. The rhombus gets the
  // perpendicular because its grip travels across the tangent.
  switch (record->kind) {
    case 4: case 5: case 6: shape = kKxObGripCircle; break;
    case 3: case 9: shape = kKxObGripSquare; break;
    case 0: case 1: case 2: shape = kKxObGripArrow; direction = record->direction; break;
    case 7: case 8: shape = kKxObGripRhombusAlong; direction = record->direction.perpVector(); break;
    default: return false;
  }
  return kxobGripWorldDraw(shape, grip->gripPoint(), draw, entityId, static_cast<int>(type), imageGripPoint, gripSize,
                           direction);
}

const wchar_t* KxDbProfileEntityCurveCircular::grip_toolTipFunc(ZcDbGripData* grip) {
  const auto* record = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  // The text returned belongs to the record, so the pointer holds only until gripStatus deletes
  // that record.
  return record != nullptr ? record->toolTip.GetString() : L"";
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::moveGripPointsAt(const ZcDbVoidPtrArray& records,
                                                                  const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  // The state before the drag is kept for two uses: to undo the whole drag if the result is no
  // valid curve, and to find where a sliding end began for its dimension.
  const Saved entry = save();
  const ZcDbObjectId id = ownerView();
  const ZcGeVector2d d = kxpfGetStElVector(offset, id);
  const double l0 = lengthFull();
  // Three working points describe the arc. Each selected grip changes some of them and the curve
  // is then rebuilt through all three, so the effects of several grips add up.
  ZcGePoint2d s = m_start, e = m_end, m = middlePoint();
  for (void* data : records) {
    const auto* record = static_cast<const GripRecord*>(data);
    if (record == nullptr) continue;
    switch (record->kind) {
      case 0: {
        const ZcGeVector3d toMiddle = kxpfGetAcadVector(middlePoint() - m_center, id);
        const ZcGeVector3d rd(record->direction.x, record->direction.y, 0.0);
        // w runs from the centre to the dragged grip, which stands two steps beyond the middle
        // point; those steps are taken off to get the radius. With the middle 50 from the centre,
        // a step of 2 and a drag of 10 outward, w is 64 and the new radius 60, still in drawing
        // units until it is mapped back.
        ZcGeVector3d w = toMiddle + rd * 2.0 + offset;
        const double newLength = w.length() - 2.0 * rd.length();
        w = w.normal() * newLength;
        setRadiusFixProj(kxpfGetStElVector(w, id).length());
        s = m_start;
        e = m_end;
        m = middlePoint();
        break;
      }
      case 1:
        // The dragged end is pulled back onto the circle along the ray from the centre, so centre
        // and radius hold and only the arc's extent changes. The middle point has to be read again
        // because it moves with that extent.
        m_start = m_center + CdUnit((m_start - m_center) + d) * radius();
        s = m_start;
        m = middlePoint();
        break;
      case 2:
        m_end = m_center + CdUnit((m_end - m_center) + d) * radius();
        e = m_end;
        m = middlePoint();
        break;
      case 3:
      case 9:
        s += d;
        e += d;
        m += d;
        break;
      case 4:
        // Three points fix a circle only while they differ, so a drag that would drop this point
        // onto one of the other two is skipped.
        if (!(m_start + d).isEqualTo(m_end) && !(m_start + d).isEqualTo(middlePoint())) s += d;
        break;
      case 5:
        if (!(m_end + d).isEqualTo(m_start) && !(m_end + d).isEqualTo(middlePoint())) e += d;
        break;
      case 6:
        if (!(middlePoint() + d).isEqualTo(m_start) && !(middlePoint() + d).isEqualTo(m_end)) m += d;
        break;
      case 7:
      case 8: {
        // v is the vector from the end point to the dragged grip, and its rise over run is the
        // grade. At the start it points back out of the arc, hence the minus: v of (-30, -1.5)
        // gives 0.05. A vertical v has no finite grade, which set refuses, leaving the curve as it
        // was.
        const ZcGeVector3d six(record->direction.x * 6.0, record->direction.y * 6.0, 0.0);
        const ZcGeVector2d v = kxpfGetStElVector(six, id) + d;
        set(s, e, record->kind == 7 ? -v.y / std::fabs(v.x) : v.y / std::fabs(v.x), record->kind == 7);
        s = m_start;
        e = m_end;
        m = middlePoint();
        break;
      }
      default: break;
    }
    set(s, m, e);
  }
  // The check comes after all grips have been applied, so one unusable result undoes the whole
  // drag and not just its last step.
  if (isCurveEnable() == 0) restore(entry);
  // Each dimension describes the drag of a single grip, so with several grips moving together they
  // are hidden instead of updated.
  if (records.length() > 1) {
    for (void* data : records) {
      auto* record = static_cast<GripRecord*>(data);
      if (record != nullptr && !record->dims.isEmpty() && record->dims[0] != nullptr)
        record->dims[0]->setDimInvisible(true);
    }
    return Zcad::eOk;
  }
  auto* record = records.length() == 1 ? static_cast<GripRecord*>(records[0]) : nullptr;
  if (record == nullptr || record->dims.isEmpty() || record->dims[0] == nullptr) return Zcad::eOk;
  auto* dim = ZcDbAlignedDimension::cast(record->dims[0]->dimension());
  const ZcGePoint3d centre = kxpfGetAcadPoint(m_center, id);
  switch (record->kind) {
    case 0:
    case 6: {
      const ZcGePoint2d middle = middlePoint();
      kxpfsub::updateAlignedDimension(dim, centre, kxpfGetAcadPoint(middle, id), centre,
                                      kxpfsub::distanceText(m_center.distanceTo(middle), 0));
      break;
    }
    case 1:
    case 2: {
      const ZcGePoint2d was = record->kind == 1 ? entry.start : entry.end;
      const ZcGePoint2d now = record->kind == 1 ? m_start : m_end;
      ZcGeVector2d a = was - m_center, b = now - m_center;
      ZcGeVector2d from = a.angleTo(ZcGeVector2d(1, 0)) <= b.angleTo(ZcGeVector2d(1, 0)) ? a : b;
      // The text point is found by turning one of the two radius vectors through half the angle
      // between them, so it falls midway along the stretch gained or lost. The text shows the
      // signed change: a length going from 80 to 92 shows 12.
      from.rotateBy(a.angleTo(b) / 2.0 * (m_clockWise == 0 ? -1.0 : 1.0));
      const ZcGePoint3d p = kxpfGetAcadPoint(m_center + from, id);
      kxpfsub::updateAlignedDimension(dim, p, p, p, kxpfsub::distanceText(lengthFull() - l0, 0));
      break;
    }
    case 3: {
      const ZcGePoint3d p =
          kxpfGetAcadPoint(ZcGePoint2d((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0), id);
      kxpfsub::updateAlignedDimension(dim, p, p - offset, p, kxpfsub::distanceText(d.length(), 0));
      break;
    }
    case 4:
    case 5: {
      const ZcGePoint2d end = record->kind == 4 ? m_start : m_end;
      kxpfsub::updateAlignedDimension(dim, centre, kxpfGetAcadPoint(end, id), centre,
                                      kxpfsub::distanceText(m_center.distanceTo(end), 0));
      break;
    }
    case 7:
    case 8: {
      const ZcGePoint3d p = kxpfGetAcadPoint(record->kind == 7 ? m_start : m_end, id);
      const ZcGeVector3d six(record->direction.x * 6.0, record->direction.y * 6.0, 0.0);
      kxpfsub::updateAlignedDimension(dim, p, p + six + offset, p,
                                      kxpfsub::gradeText(record->kind == 7 ? startGrade() : endGrade(), 0));
      break;
    }
    case 9: {
      ZcGePoint2d top;
      if (extremum(top) == 0) break;
      const ZcGePoint3d p = kxpfGetAcadPoint(top, id);
      kxpfsub::updateAlignedDimension(dim, p, p - offset, p, kxpfsub::distanceText(d.length(), 0));
      break;
    }
    default: break;
  }
  return Zcad::eOk;
}

void KxDbProfileEntityCurveCircular::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double,
                                                           ZcArray<ZcDbDimData*>& dimData) {
  auto* record = grip != nullptr ? static_cast<GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr) return;
  KxDbProfileEntityCurveCircular* curve = nullptr;
  // The curve is open for read from here to the close at the end, so the cases below leave by
  // break and not by return.
  if (zcdbOpenObject(curve, entityId, ZcDb::kForRead) != Zcad::eOk) return;
  const ZcDbObjectId id = curve->ownerView();
  const ZcGePoint2d start = curve->startStationElevation(), end = curve->endStationElevation();
  const ZcGePoint2d center = curve->centerStationElevation();
  const ZcGePoint3d s = kxpfGetAcadPoint(start, id), e = kxpfGetAcadPoint(end, id);
  const ZcGePoint3d c = kxpfGetAcadPoint(center, id);
  const ZcGePoint3d m = kxpfGetAcadPoint(curve->middlePoint(), id);
  const ZcGePoint3d g = grip->gripPoint();
  const ZcGeVector3d six(record->direction.x * 6.0, record->direction.y * 6.0, 0.0);
  // The list starts afresh on each request so that dims[0] is the dimension the host is showing
  // now, the one moveGripPointsAt updates.
  record->dims.setLogicalLength(0);
  ZcDbAlignedDimension* dim = nullptr;
  switch (record->kind) {
    case 0:
    case 6: dim = kxpfsub::newAlignedDimension(c, m, c, kxpfsub::distanceText(curve->radius(), 0)); break;
    // Sliding an end shows a change in length, so the dimension starts with no extent and a value
    // of 0.
    case 1: dim = kxpfsub::newAlignedDimension(s, s, s, kxpfsub::distanceText(0.0, 0)); break;
    case 2: dim = kxpfsub::newAlignedDimension(e, e, e, kxpfsub::distanceText(0.0, 0)); break;
    case 3: {
      const ZcGePoint3d mid = s + (e - s) / 2.0;
      dim = kxpfsub::newAlignedDimension(mid, g, mid,
                                         kxpfsub::distanceText(kxpfGetStElVector(c - g, id).length(), 0));
      break;
    }
    case 4: dim = kxpfsub::newAlignedDimension(c, s, c, kxpfsub::distanceText(center.distanceTo(start), 0)); break;
    case 5: dim = kxpfsub::newAlignedDimension(c, e, c, kxpfsub::distanceText(center.distanceTo(end), 0)); break;
    case 7: dim = kxpfsub::newAlignedDimension(s, s + six, s, kxpfsub::gradeText(curve->startGrade(), 0)); break;
    case 8: dim = kxpfsub::newAlignedDimension(e, e + six, e, kxpfsub::gradeText(curve->endGrade(), 0)); break;
    case 9: {
      ZcGePoint2d top;
      if (curve->extremum(top) == 0) break;
      const ZcGePoint3d t = kxpfGetAcadPoint(top, id);
      dim = kxpfsub::newAlignedDimension(t, g, t, kxpfsub::distanceText(kxpfGetStElVector(c - g, id).length(), 0));
      break;
    }
    default: break;
  }
  if (dim != nullptr) {
    // The same data goes to the host, which shows it, and to the record, through which the drag
    // finds it. The record also travels as the data's own pointer, so the typed value callback
    // knows which grip it serves.
    ZcDbDimData* data =
        kxpfsub::newDimData(entityId, dim, &KxDbProfileEntityCurveCircular::dim_setDimValueFunc, record);
    dimData.append(data);
    record->dims.append(data);
  }
  curve->close();
}

ZcGeVector3d KxDbProfileEntityCurveCircular::dim_setDimValueFunc(ZcDbDimData* data, ZcDbEntity* entity, double value,
                                                                const ZcGeVector3d& offset) {
  auto* curve = KxDbProfileEntityCurveCircular::cast(entity);
  const auto* record = data != nullptr ? static_cast<const GripRecord*>(data->appData()) : nullptr;
  if (curve == nullptr || record == nullptr) return offset;
  // The read's success is not consulted: v is what it leaves (0 when the
  // value does not read).
  double v = 0.0;
  if (record->kind == 7 || record->kind == 8)
    kxpfsub::readTypedGrade(value, v);
  else
    kxpfsub::readTypedDistance(value, v);
  const ZcGeVector2d d = kxpfGetStElVector(offset, curve->ownerView());
  const Saved entry = curve->save();
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  switch (record->kind) {
    case 0:
      if (curve->setRadiusFixProj(v) == 0) zcutPrintf(L"\nНедопустимое значение радиуса!");
      break;
    case 1:
    case 2: {
      const double r = curve->radius();
      // The typed value is a change in length, not the length itself. With a length of 50, a
      // radius of 100 and 10 typed in, the new sweep is 60 / 100 = 0.6 radians, measured from the
      // end that stays.
      const double alpha = (curve->lengthFull() + v) / r;
      const bool cw = curve->m_clockWise != 0;
      double angle = 0.0;
      // Counter-clockwise, the start lies alpha before the end; clockwise,
      // after it (and the end after or before the start likewise).
      if (record->kind == 1) {
        angle = cw ? curve->endAngle() + alpha : curve->endAngle() - alpha;
        if (cw && angle > kTwoPi) angle -= kTwoPi;
        if (!cw && angle < 0.0) angle += kTwoPi;
      } else {
        angle = cw ? curve->startAngle() - alpha : curve->startAngle() + alpha;
        if (!cw && angle > kTwoPi) angle -= kTwoPi;
        if (cw && angle < 0.0) angle += kTwoPi;
      }
      const ZcGePoint2d p = curve->m_center + ZcGeVector2d(std::cos(angle), std::sin(angle)) * r;
      (record->kind == 1 ? curve->m_start : curve->m_end) = p;
      if (curve->isCurveEnable() == 0) curve->restore(entry);
      break;
    }
    case 3:
    case 9:
      // The drag gives the direction and the typed value the distance along it.
      curve->setCenterStationElevation(curve->m_center + d.normal() * v);
      break;
    case 4:
    case 5: {
      // The end first goes to where it was dragged, and the typed value is then applied as the
      // radius through both ends. If the moved end alone gives no valid curve, everything is put
      // back and the radius is not tried.
      if (record->kind == 4)
        curve->setStartStationElevation(curve->m_start + d);
      else
        curve->setEndStationElevation(curve->m_end + d);
      if (curve->isCurveEnable() == 0) {
        curve->restore(entry);
        break;
      }
      curve->set(curve->m_start, curve->m_end, curve->m_clockWise, v);
      break;
    }
    case 6: curve->set(curve->m_start, curve->m_end, curve->m_clockWise, v); break;
    // The argument types pick the overload: an integer followed by a double means direction and
    // radius, as above, while a double followed by an integer means a grade and the end it belongs
    // to. Swapping the two compiles and does something else.
    case 7: curve->set(curve->m_start, curve->m_end, v, 1); break;
    case 8: curve->set(curve->m_start, curve->m_end, v, 0); break;
    default: break;
  }
  return offset;
}

ZcDbAlignedDimension* KxDbProfileEntityCurveCircular::dim_createAlignDimension(const ZcGePoint3d& x1,
                                                                               const ZcGePoint3d& x2,
                                                                               const ZcGePoint3d& dimLine,
                                                                               const CString& text) {
  return kxpfsub::newAlignedDimension(x1, x2, dimLine, text);
}
void KxDbProfileEntityCurveCircular::dim_updateAlignDimension(ZcDbAlignedDimension* dim, const ZcGePoint3d& x1,
                                                              const ZcGePoint3d& x2, const ZcGePoint3d& dimLine,
                                                              const CString& text) {
  kxpfsub::updateAlignedDimension(dim, x1, x2, dimLine, text);
}
ZcDbDimData* KxDbProfileEntityCurveCircular::dim_createData(const ZcDbObjectId& owner, ZcDbAlignedDimension*& dim) {
  // With no record attached, dim_setDimValueFunc stops at its null check, so typing into a
  // dimension made here leaves the curve alone.
  return kxpfsub::newDimData(owner, dim, &dim_setDimValueFunc, nullptr);
}
