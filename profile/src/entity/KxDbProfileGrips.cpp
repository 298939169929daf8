// The profile's grips in its views (PVIs, tangent middles, curve points,
// asymmetric junctions), their grade and radius dimensions, and the bulk
// edits of PVIs over a station range.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxPfViewFrame.h"
#include "KxPfViewMapping.h"

#include <db/Database.h>
#include <dbent/AlignedDimension.h>
#include <dbent/RadialDimension.h>
#include <ge/BoundBlock2d.h>
#include <ge/GeTol.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using KxPf::ProfileGripData;

namespace {

// Only x and y are compared, so the z of a drawing point plays no part in whether it lies inside a
// view.
bool PfInBox(const ZcGeBoundBlock2d& box, const ZcGePoint3d& p) { return box.contains(ZcGePoint2d(p.x, p.y)); }
bool PfInBox(const ZcGeBoundBlock2d& box, const ZcGePoint2d& p) { return box.contains(p); }

// Asymmetric curves are left out on purpose: they have a junction grip of their own and get no
// radius dimension.
bool PfHasRadius(const KxRsProfilePVI* pvi) {
  return pvi->curveType() == KxRsProfilePVI::kCurveCircular || pvi->curveType() == KxRsProfilePVI::kCurveParabolic;
}

// The number of decimals follows the drawing's linear precision; a profile without a database gets
// 4.
CString PfRadiusText(const KxRsProfilePVI* pvi, const ZcDbDatabase* db) {
  const int precision = db != nullptr ? db->luprec() : 4;
  CString text;
  text.Format(L"R%s", kxutDoubleToStr(pvi->curveRadius(), precision, TRUE).GetString());
  return text;
}

// Lays a grade dimension out from p1 to p2 with the grade's text.
void PfLayOutGrade(ZcDbAlignedDimension* dim, const ZcGePoint3d& p1, const ZcGePoint3d& p2, double dimScale,
                   double grade) {
  // Two coincident points leave u as the zero vector: the angle becomes 0 and the dimension line
  // passes through p1, with no division by a zero length.
  ZcGeVector3d u = p2 - p1;
  if (u.length() > 0.0) u = u.normal();
  const double a = std::atan2(u.y, u.x);
  dim->setHorizontalRotation(a);
  dim->setXLine1Point(p1);
  dim->setXLine2Point(p2);
  dim->setTextRotation(2.0 * a);
  // This is u turned a quarter turn to the left, so the dimension line lies beside the tangent,
  // not on it. With p1 (0,0), p2 (10,0) and a scale of 5, u is (1,0), across is (0,1) and the
  // dimension line point is (0,1).
  const ZcGeVector3d across(-u.y, u.x, 0.0);
  const ZcGePoint3d at = p1 + across * (0.2 * dimScale);
  dim->setDimLinePoint(ZcGePoint3d(at.x, at.y, 0.0));
  CString text;
  // The grade is set as explicit text because the dimension would otherwise show the measured
  // distance between the two points.
  text.Format(L"%s", kxutDoubleToStr(grade, 3, TRUE).GetString());
  dim->setDimensionText(text.GetString());
}

// Common setup for the grade and radius dimensions. The record travels along as application data,
// which is how dim_setDimValueFunc finds the PVI again when a value is typed in. A dimension that
// is not editable gets no value callback at all.
ZcDbDimData* PfNewDimData(ZcDbDimension* dim, const ZcDbObjectId& owner, bool editable, bool hideAtZero,
                          ProfileGripData* record, ZcDbDatabase* db) {
  dim->setDatabaseDefaults(db);
  dim->setNormal(ZcGeVector3d::kZAxis);
  dim->setElevation(0.0);
  dim->setDynamicDimension(true);
  auto* data = new ZcDbDimData(dim, editable ? &KxDbProfile::dim_setDimValueFunc : nullptr, 0, record);
  data->setOwnerId(owner);
  data->setDimFocal(true);
  data->setDimEditable(editable);
  data->setDimHideIfValueIsZero(hideAtZero);
  return data;
}

// A grade dimension is drawn along its tangent: its dimension line is kept
// between the PVIs with the text inside, and no extension lines are drawn.
void PfGradeDimensionSettings(ZcDbDimension* dim) {
  dim->setDimtofl(true);
  dim->setDimtix(true);
  dim->setDimse1(true);
  dim->setDimse2(true);
}

}  // namespace

// --- the record cache ---

KxDbProfile::GripRecordCache::~GripRecordCache() { clear(); }

// The grips hold plain pointers to these records, so this may run only once the grips are no
// longer used. Setting the length to 0 afterwards keeps a later clear(), such as the one in the
// destructor, from deleting the records twice.
void KxDbProfile::GripRecordCache::clear() {
  for (ProfileGripData* record : items) delete record;
  items.setLogicalLength(0);
}

// The cache takes ownership of the record and the grip merely borrows it, so callers must not
// delete it. The dimension callback is passed twice, for the hovered and for the hot grip, so both
// build their dimensions in the same way.
ZcDbGripData* KxDbProfile::grip_create(const ZcGePoint3d& point, ProfileGripData* record) const {
  m_gripRecords.items.append(record);
  return new ZcDbGripData(point, record, &KxDbProfile::grip_hotGripFunc, &KxDbProfile::grip_hoverFunc,
                          &KxDbProfile::grip_rtClk, &KxDbProfile::grip_worldDraw, &KxDbProfile::grip_viewportDraw,
                          &KxDbProfile::grip_gripOpStatFunc, &KxDbProfile::grip_toolTipFunc,
                          &KxDbProfile::dim_gripDimensionFunc, &KxDbProfile::dim_gripDimensionFunc);
}

// --- grip callbacks ---

ZcDbGripOperations::ReturnValue KxDbProfile::grip_hotGripFunc(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}

ZcDbGripOperations::ReturnValue KxDbProfile::grip_hoverFunc(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}

ZcDbGripOperations::ReturnValue KxDbProfile::grip_rtClk(ZcDbGripDataArray&, const ZcDbObjectIdArray&, wchar_t*&,
                                                        HMENU&, ContextMenuItemIndexPtr&) {
  return ZcDbGripOperations::eOk;
}

void KxDbProfile::grip_contextMenuItemIndexFunc(unsigned int) {}

void KxDbProfile::grip_gripOpStatFunc(ZcDbGripData*, const ZcDbObjectId&, ZcDbGripOperations::GripStatus) {}

void KxDbProfile::grip_viewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&,
                                    ZcDbGripOperations::DrawType, ZcGePoint3d*, int) {}

// Null means that the grip has no tooltip.
const wchar_t* KxDbProfile::grip_toolTipFunc(ZcDbGripData*) { return nullptr; }

bool KxDbProfile::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                 ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize) {
  // Indexed by the record's kind, so the entries must stay in the order of the kind values. A new
  // kind needs an entry here and a wider range check below, or it is not drawn.
  static constexpr int kGlyphs[] = {kKxObGripTriangleUp, kKxObGripSquare, kKxObGripCircle, kKxObGripCircle,
                                    kKxObGripCircle,     kKxObGripCircle, kKxObGripDiamond};
  const auto* record = grip != nullptr ? static_cast<const ProfileGripData*>(grip->appData()) : nullptr;
  if (record == nullptr || record->kind < 0 || record->kind > 6) return true;
  return kxobGripWorldDraw(kGlyphs[record->kind], grip->gripPoint(), draw, entityId, static_cast<int>(type),
                           imageGripPoint, gripSize, ZcGeVector2d(1, 0));
}

// --- grips ---

Zcad::ErrorStatus KxDbProfile::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                             int) const {
  assertReadEnabled();
  // A profile of a project offers grips only while that same project is open and the profile has
  // not been erased from it; the GUIDs are compared byte by byte.
  if (hasProject() != 0) {
    int open = 0;
    GUID current{};
    kxutGetProjectData(open, current);
    const GUID own = projectGUID();
    if (open == 0 || std::memcmp(&current, &own, sizeof(GUID)) != 0 || isErasedFromProject() != 0)
      return Zcad::eNotImplementedYet;
  }
  // Superimposed and offset profiles offer no grips, whatever their style says.
  if (m_profileType == KxPf::kProfileSuperimposed || m_profileType == KxPf::kProfileOffset)
    return Zcad::eNotImplementedYet;
  // The style is open from here on and is closed once after the loop. That is why failures inside
  // the loop set the result and break instead of returning.
  KxDbProfileStyle* st = style();
  if (st == nullptr) return Zcad::eNotImplementedYet;
  Zcad::ErrorStatus result = Zcad::eOk;
  for (int i = 0; i < m_views.length(); ++i) {
    KxPfViewFrame viewFrame;
    const KxPfViewFrame* view = viewFrameAt(i, viewFrame) ? &viewFrame : nullptr;
    if (view == nullptr) {
      result = Zcad::eNotImplementedYet;
      break;
    }
    // A view that uses faults, or one whose number differs from the profile's own, ends the search
    // for grips.
    if (view->useFaults != 0 || view->number != number()) {
      result = Zcad::eNotImplementedYet;
      break;
    }
    const ZcGeBoundBlock2d box = view->acadBound();
    // Takes a point in station and elevation, maps it to the drawing and drops it when it falls
    // outside the view. The record is created after that test, so a dropped point leaves nothing
    // behind. The view and PVI indices stored here are what moveGripPointsAt and the dimension
    // callbacks use to find their way back.
    const auto add = [&](int kind, int j, const ZcGePoint2d& at) {
      const ZcGePoint3d p = view->transToAcad(at, 0);
      if (!PfInBox(box, p)) return;
      auto* record = new ProfileGripData();
      record->kind = kind;
      record->viewIndex = i;
      record->pviIndex = j;
      grips.append(grip_create(p, record));
    };
    for (int j = 0; j < m_pvis.length(); ++j) {
      const KxRsProfilePVI* pvi = m_pvis[j];
      if (st->gripPVI() != 0) add(KxPf::kGripPVI, j, pvi->position());
      // The middle stored under index j belongs to the tangent that arrives at PVI j. The first
      // PVI has none, so four PVIs give at most three such grips. A tangent of zero length is
      // skipped too.
      if (st->gripTangentMid() != 0 && j > 0) {
        const ZcGeLineSeg2d before = pvi->tangentBefore(0);
        if (before.length() > 0.0) add(KxPf::kGripTangentMid, j, before.midPoint());
      }
      // An asymmetric curve gets this one curve grip, at the base point of its second part, and no
      // style switch governs it.
      if (pvi->curveType() == KxRsProfilePVI::kCurveAsymmetric) {
        add(KxPf::kGripAsymmetricJunction, j, pvi->curveAsymmetric2().basePoint());
      } else if (PfHasRadius(pvi)) {
        // A curve defined by a point it passes through is edited by that point alone; the start,
        // middle and end grips are offered for the other conditions.
        if (pvi->curveCondition() == KxRsProfilePVI::kConditionThroughPoint) {
          if (st->gripCurveThrough() != 0) add(KxPf::kGripCurveThrough, j, pvi->curveConditionalThroughPoint());
        } else {
          if (st->gripCurveStartEnd() != 0) {
            // A curve end that coincides with the start or end of the profile gets no grip.
            if (pvi->curveStartStation() != startStation()) add(KxPf::kGripCurveStart, j, pvi->curveStartPoint());
            if (pvi->curveEndStation() != endStation()) add(KxPf::kGripCurveEnd, j, pvi->curveEndPoint());
          }
          if (st->gripCurveMid() != 0) add(KxPf::kGripCurveMid, j, pvi->curveMidPoint());
        }
      }
    }
  }
  st->close();
  return result;
}

void KxDbProfile::gripStatus(ZcDb::GripStat status) {
  // The records go when the grips go; every other status (the dimension
  // data being deleted among them) leaves them as they are.
  if (status == ZcDb::kGripsToBeDeleted) m_gripRecords.clear();
}

// Lays out the existing grade dimensions again after their PVI has moved. It relies on the
// pointers and the scale that dim_gripDimensionFunc left in the record; a side without a dimension
// is skipped.
void KxDbProfile::moveGradeDimensions(ProfileGripData* record, const KxPfViewFrame* view, const KxDbProfileStyle* style,
                                      bool single) {
  if (style->showDimGrade() == 0) return;
  const KxRsProfilePVI* pvi = pviAt(record->pviIndex);
  for (int side = 0; side < 2; ++side) {
    ZcDbDimData* data = side == 0 ? record->gradeInDim : record->gradeOutDim;
    if (data == nullptr) continue;
    // When several grips are dragged together the dimensions are hidden, not updated.
    if (!single) {
      data->setDimInvisible(true);
      continue;
    }
    const KxRsProfilePVI* other = side == 0 ? pvi->prevPVI() : pvi->nextPVI();
    auto* dim = ZcDbAlignedDimension::cast(data->dimension());
    if (other == nullptr || dim == nullptr) continue;
    // Both points are read after the move. Side 0 runs from the previous PVI to this one and side
    // 1 from this one to the next, so each dimension is laid out in the direction in which its
    // grade is taken.
    const ZcGePoint3d here = view->transToAcad(pvi->position(), 0), there = view->transToAcad(other->position(), 0);
    if (side == 0)
      PfLayOutGrade(dim, there, here, record->dimScale, pvi->gradeIn(0));
    else
      PfLayOutGrade(dim, here, there, record->dimScale, pvi->gradeOut(0));
  }
}

// Applies one drag offset to each grip record in turn, stopping at the first failure. The changed
// PVI indices are collected in m_draggedPVIs, which worldDraw uses to draw just that part of the
// line while dragging.
Zcad::ErrorStatus KxDbProfile::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  KxDbProfileStyle* st = style();
  if (st == nullptr) return Zcad::eNotImplementedYet;
  m_draggedPVIs.setLogicalLength(0);
  const bool single = records.length() == 1;
  Zcad::ErrorStatus result = Zcad::eOk;
  for (void* data : records) {
    auto* record = static_cast<ProfileGripData*>(data);
    KxRsProfilePVI* pvi = record != nullptr ? pviAt(record->pviIndex) : nullptr;
    KxPfViewFrame viewFrame;
    const KxPfViewFrame* view = record != nullptr && viewFrameAt(record->viewIndex, viewFrame) ? &viewFrame : nullptr;
    if (pvi == nullptr || view == nullptr) {
      result = Zcad::eNotImplementedYet;
      break;
    }
    // The offset arrives in drawing units; d is the same move as station and elevation in this
    // record's view.
    const ZcGeVector2d d = kxpfGetStElVector(offset, viewIdAt(record->viewIndex));
    if (d.length() == 0.0) {
      break;
    }
    const int j = record->pviIndex;
    // Moving a PVI changes the tangents on both sides, so its neighbours must be redrawn as well.
    // Index 3 of six PVIs adds 2, 3 and 4; index 0 adds 0 and 1. Indices already present from
    // another grip are not added again.
    for (int k : {j - 1, j, j + 1})
      if (k >= 0 && k < m_pvis.length() && !m_draggedPVIs.contains(k)) m_draggedPVIs.append(k);
    // worldDrawProfileLine joins two PVIs into one polyline only when the second index is the
    // first plus 1. The order 2, 3, 4 gives one run, while 3, 2, 4 would give three separate ones.
    std::sort(m_draggedPVIs.begin(), m_draggedPVIs.end());
    // Two boxes for two coordinate systems: box is in station and elevation and goes with points
    // moved by d, drawingBox is in drawing coordinates and goes with points moved by offset. They
    // must not be mixed.
    const ZcGeBoundBlock2d box = view->bound(), drawingBox = view->acadBound();
    ZcGePoint2d newGrip(0, 0);
    bool hasNewGrip = false;
    switch (record->kind) {
      case KxPf::kGripPVI: {
        // The PVI is moved in the drawing and then mapped back to station and elevation. Leaving
        // the view or a refused position both count as failure.
        const ZcGePoint3d p = view->transToAcad(pvi->position(), 0) + offset;
        if (!PfInBox(drawingBox, p) || pvi->setPosition(view->transToStEl(p, 0), 1) == 0)
          result = Zcad::eNotImplementedYet;
        else
          moveGradeDimensions(record, view, st, single);
        break;
      }
      // Both ends of the tangent move by the same vector, so its grade is kept. PVIs at (100, 10)
      // and (200, 12) moved by (5, 1) become (105, 11) and (205, 13), still 2 in 100. Both new
      // positions must lie within the view.
      case KxPf::kGripTangentMid: {
        KxRsProfilePVI* prev = pvi->prevPVI();
        if (prev == nullptr || !PfInBox(box, prev->position() + d) || !PfInBox(box, pvi->position() + d)) {
          result = Zcad::eNotImplementedYet;
          break;
        }
        // The copy is taken before anything moves, since validity can be judged only after both
        // ends have been set; it is loaded back if the check fails.
        KxDbProfile copy;
        copy.loadPVIs(this);
        prev->setPosition(prev->position() + d, 0);
        pvi->setPosition(pvi->position() + d, 0);
        // The outer neighbours are included because their tangents towards the moved pair change
        // too. At the ends of the profile they are null. All curves are reset before the first
        // validity check, so no PVI is judged against a neighbour's old curve.
        KxRsProfilePVI* touched[] = {prev->prevPVI(), prev, pvi, pvi->nextPVI()};
        for (KxRsProfilePVI* t : touched)
          if (t != nullptr) t->resetCurve();
        bool valid = true;
        for (KxRsProfilePVI* t : touched)
          if (t != nullptr && valid) valid = t->isValid(0) != 0;
        if (!valid) {
          loadPVIs(&copy);
          result = Zcad::eNotImplementedYet;
        } else {
          setRecalcualted(1);
        }
        break;
      }
      // These three grips share one path and differ only in the point that is read and set.
      case KxPf::kGripCurveStart:
      case KxPf::kGripCurveMid:
      case KxPf::kGripCurveEnd: {
        const ZcGePoint2d from = record->kind == KxPf::kGripCurveStart ? pvi->curveStartPoint()
                                 : record->kind == KxPf::kGripCurveMid ? pvi->curveMidPoint()
                                                                       : pvi->curveEndPoint();
        const ZcGePoint2d to = from + d;
        if (!PfInBox(box, to)) {
          result = Zcad::eNotImplementedYet;
          break;
        }
        const int done = record->kind == KxPf::kGripCurveStart ? pvi->setCurveStartPoint(to)
                         : record->kind == KxPf::kGripCurveMid ? pvi->setCurveMidPoint(to)
                                                               : pvi->setCurveEndPoint(to);
        // The curve refused the new point, for which the caller gets a different status than for a
        // point outside the view.
        if (done == 0) {
          result = Zcad::eInvalidInput;
          break;
        }
        // The grip point is read back after the calculation, so the radius dimension below ends on
        // the resulting curve and not on the requested point.
        pvi->calculate();
        newGrip = record->kind == KxPf::kGripCurveStart ? pvi->curveStartPoint()
                  : record->kind == KxPf::kGripCurveMid ? pvi->curveMidPoint()
                                                        : pvi->curveEndPoint();
        hasNewGrip = true;
        break;
      }
      case KxPf::kGripCurveThrough: {
        const ZcGePoint3d p = view->transToAcad(pvi->curveConditionalThroughPoint(), 0) + offset;
        if (!PfInBox(drawingBox, p)) {
          result = Zcad::eNotImplementedYet;
          break;
        }
        newGrip = view->transToStEl(p, 0);
        pvi->setCurveConditionalThroughPoint(newGrip);
        hasNewGrip = true;
        break;
      }
      case KxPf::kGripAsymmetricJunction: {
        if (!PfInBox(box, pvi->curveAsymmetric2().basePoint() + d)) {
          result = Zcad::eNotImplementedYet;
          break;
        }
        // Only the station part of the move counts: the junction shifts along the profile while
        // the condition and both projected lengths are passed on unchanged. A shift of 2 moved by
        // (3, 1.5) becomes 5.
        if (pvi->setCurveAsymmetric(pvi->curveCondition(), pvi->lengthProjectionAsymmetric1(),
                                    pvi->lengthProjectionAsymmetric2(), pvi->midShiftAsymmetric() + d.x) == 0) {
          result = Zcad::eInvalidInput;
          break;
        }
        pvi->calculate();
        break;
      }
      default:
        break;
    }
    // radiusDim stays null until dim_gripDimensionFunc has built the dimension, so a move without
    // displayed dimensions passes by here.
    if (result == Zcad::eOk && hasNewGrip && st->showDimRadius() != 0 && PfHasRadius(pvi) &&
        record->radiusDim != nullptr) {
      if (!single) {
        record->radiusDim->setDimInvisible(true);
      } else if (auto* radial = ZcDbRadialDimension::cast(record->radiusDim->dimension()); radial != nullptr) {
        radial->setCenter(view->transToAcad(pvi->curveCenter(), 0));
        radial->setChordPoint(view->transToAcad(newGrip, 0));
        radial->setDimensionText(PfRadiusText(pvi, database()).GetString());
      }
    }
    if (result != Zcad::eOk) break;
  }
  st->close();
  return result;
}

// Builds the dimensions shown at a grip and stores them in its record as well as in the output
// array. The stored pointers let later moves update the dimensions and let dim_setDimValueFunc
// tell which one was edited.
void KxDbProfile::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                        ZcDbDimDataPtrArray& dimensions) {
  auto* record = grip != nullptr ? static_cast<ProfileGripData*>(grip->appData()) : nullptr;
  if (record == nullptr) return;
  // Kept for moveGradeDimensions, which has no scale of its own when it lays the dimensions out
  // again.
  record->dimScale = dimScale;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, entityId, ZcDb::kForRead) != Zcad::eOk) return;
  KxDbProfileStyle* st = profile->style();
  KxPfViewFrame viewFrame;
  // The view stays null when the style could not be opened, so the test below also protects each
  // use of st inside the block.
  const KxPfViewFrame* view =
      st != nullptr && profile->viewFrameAt(record->viewIndex, viewFrame) ? &viewFrame : nullptr;
  const KxRsProfilePVI* pvi = profile->pviAt(record->pviIndex);
  if (view != nullptr && pvi != nullptr) {
    ZcDbDatabase* db = profile->database();
    const int kind = record->kind;
    // The range test relies on the curve kinds from start to through point having consecutive
    // values.
    if (kind >= KxPf::kGripCurveStart && kind <= KxPf::kGripCurveThrough && st->showDimRadius() != 0 &&
        PfHasRadius(pvi)) {
      auto* dim = new ZcDbRadialDimension(view->transToAcad(pvi->curveCenter(), 0), grip->gripPoint(), 0.0,
                                          PfRadiusText(pvi, db).GetString());
      // The radius at a through point grip is for display only, which matches dim_setDimValueFunc:
      // it accepts a radius for the start, middle and end grips.
      record->radiusDim = PfNewDimData(dim, entityId, kind != KxPf::kGripCurveThrough, true, record, db);
      dimensions.append(record->radiusDim);
    } else if (kind == KxPf::kGripPVI && st->showDimGrade() != 0) {
      const ZcGePoint3d here = view->transToAcad(pvi->position(), 0);
      if (const KxRsProfilePVI* prev = pvi->prevPVI(); prev != nullptr) {
        auto* dim = new ZcDbAlignedDimension();
        PfLayOutGrade(dim, view->transToAcad(prev->position(), 0), here, dimScale, pvi->gradeIn(0));
        // Hiding at zero is off here because 0 is an ordinary grade, that of a level tangent.
        record->gradeInDim = PfNewDimData(dim, entityId, true, false, record, db);
        // Set after PfNewDimData, which applies the database defaults first, so that these
        // settings have the last word.
        PfGradeDimensionSettings(dim);
        dimensions.append(record->gradeInDim);
      }
      if (const KxRsProfilePVI* next = pvi->nextPVI(); next != nullptr) {
        auto* dim = new ZcDbAlignedDimension();
        PfLayOutGrade(dim, here, view->transToAcad(next->position(), 0), dimScale, pvi->gradeOut(0));
        record->gradeOutDim = PfNewDimData(dim, entityId, true, false, record, db);
        PfGradeDimensionSettings(dim);
        dimensions.append(record->gradeOutDim);
      }
    }
  }
  if (st != nullptr) st->close();
  profile->close();
}

// Takes a value typed into one of the dimensions and applies it to the PVI of the record. The
// offset is handed back unchanged on each path, whether or not the value was used.
ZcGeVector3d KxDbProfile::dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                              const ZcGeVector3d& offset) {
  auto* profile = KxDbProfile::cast(entity);
  const auto* record = dimData != nullptr ? static_cast<const ProfileGripData*>(dimData->appData()) : nullptr;
  if (profile == nullptr || record == nullptr) return offset;
  KxPfViewFrame viewFrame;
  const KxPfViewFrame* view = profile->viewFrameAt(record->viewIndex, viewFrame) ? &viewFrame : nullptr;
  if (view == nullptr) return offset;
  KxRsProfilePVI* pvi = profile->pviAt(record->pviIndex);
  if (pvi == nullptr) return offset;
  if (record->kind == KxPf::kGripPVI) {
    // The two grade dimensions share one record, so the pointer comparison decides which side of
    // the PVI is changed.
    if (dimData == record->gradeInDim)
      pvi->setGradeIn(value, 1);
    else if (dimData == record->gradeOutDim)
      pvi->setGradeOut(value, 1);
  } else if (record->kind >= KxPf::kGripCurveStart && record->kind <= KxPf::kGripCurveEnd && PfHasRadius(pvi)) {
    // The sign is dropped: typing -500 sets a radius of 500.
    pvi->setCurveConditionalRadius(std::fabs(value));
  }
  return offset;
}

// --- bulk edits ---

int KxDbProfile::changeElevation(double value, int relative, double from, double to) {
  assertWriteEnabled();
  // A relative change smaller than the point tolerance counts as done, without copying or
  // recalculating the profile. An absolute value near zero is a real elevation and goes on.
  if (relative != 0 && std::fabs(value) < ZcGeContext::gTol.equalPoint()) return 1;
  // The three bulk edits work alike: copy the PVIs, change those in the range, calculate the whole
  // profile once, and load the copy back if that fails. They return 1 on success and 0 after
  // restoring.
  KxDbProfile snapshot;
  snapshot.loadPVIs(this);
  // Both range limits are included. With a relative value of 0.5 from 100 to 300, PVIs at 50, 100
  // and 300 keep, raise and raise their elevation.
  for (KxRsProfilePVI* pvi : m_pvis)
    if (pvi->station() >= from && pvi->station() <= to)
      pvi->setElevation(relative != 0 ? pvi->elevation() + value : value, 0);
  if (calculate() != 0) return 1;
  loadPVIs(&snapshot);
  return 0;
}

int KxDbProfile::changeGradeIn(double grade, double from, double to) {
  assertWriteEnabled();
  KxDbProfile snapshot;
  snapshot.loadPVIs(this);
  // Runs forward because the grade in belongs to the tangent from the previous PVI: that PVI has
  // had its turn before the next one is set.
  for (int i = 0; i < m_pvis.length(); ++i)
    if (m_pvis[i]->station() >= from && m_pvis[i]->station() <= to) m_pvis[i]->setGradeIn(grade, 0);
  if (calculate() != 0) return 1;
  loadPVIs(&snapshot);
  return 0;
}

int KxDbProfile::changeGradeOut(double grade, double from, double to) {
  assertWriteEnabled();
  KxDbProfile snapshot;
  snapshot.loadPVIs(this);
  // Runs backward, the mirror of changeGradeIn: the grade out belongs to the tangent towards the
  // next PVI, which has therefore been handled first.
  for (int i = m_pvis.length() - 1; i >= 0; --i)
    if (m_pvis[i]->station() >= from && m_pvis[i]->station() <= to) m_pvis[i]->setGradeOut(grade, 0);
  if (calculate() != 0) return 1;
  loadPVIs(&snapshot);
  return 0;
}
