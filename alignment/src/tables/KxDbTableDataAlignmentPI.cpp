/*
 * Builds the rows of a table of an alignment's points of intersection (PIs) and hands their values
 * to the table layout by name. startCreateTable opens the alignment and lets buildRows fill a
 * static row array; the layout then calls layout_FeatureGetValue for single cells, and
 * finishCreateTable ends the build. The rows and the open alignment are static, shared by all
 * objects of the class, so builds have to run one after another. A compound PI can be split into
 * several rows: PiSplit finds the parts and PiSplitValues fills them, while unsplit PIs go through
 * PiCurveValues.
 */
#include "KxDbTableDataAlignmentPI.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"
#include "KxAgTableShared.h"
#include "KxDbAlignment.h"

#include "KxAgStationText.h"
#include "KxAgTableLinks.h"

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlaneGeometry.h>
#include <toolkit/KxUtConversion.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>

#include <cmath>
#include <string>
#include <vector>

#include <ge/LinearEnt2d.h>
#include <numerics/KxGeSpiral.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentPI, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTPI", kxagClassAppText(L"Класс ведомости трассы - Углы поворота"))

KxDbTableDataAlignmentPI::KxDbTableDataAlignmentPI() { KxDbTableData::setName(CString(L"Ведомость углов поворота")); }
KxDbTableDataAlignmentPI::~KxDbTableDataAlignmentPI() = default;

// The base class copies its own settings; the two fields of this class are copied here by hand. A
// new field has to be added here, in operator=, and in both dwgOutFields and dwgInFields, or it is
// lost on copying or saving.
KxDbTableDataAlignmentPI::KxDbTableDataAlignmentPI(const KxDbTableDataAlignmentPI& other) : KxDbTableData(other), m_alignmentId(other.m_alignmentId) {
  m_breakMultiCurveType = other.m_breakMultiCurveType;
}

KxDbTableDataAlignmentPI& KxDbTableDataAlignmentPI::operator=(const KxDbTableDataAlignmentPI& other) {
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  m_alignmentId = other.m_alignmentId;
  m_breakMultiCurveType = other.m_breakMultiCurveType;
  return *this;
}


Zcad::ErrorStatus KxDbTableDataAlignmentPI::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The order is the record head, the alignment id, then the split mode as one byte. dwgInFields
  // reads the id and the byte in the same order, so a change on one side needs the same change on
  // the other, and drawings already saved keep the old layout.
  if (const Zcad::ErrorStatus es = kxag::writeTableRecordHead(*this, filer); es != Zcad::eOk) return es;
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  filer->writeUInt8(static_cast<std::uint8_t>(m_breakMultiCurveType));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataAlignmentPI::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxag::readTableRecord(*this, filer, [&](kxst::FieldReader& in) {
    kxag::readTableAlignmentId(in, m_alignmentId);
    // The byte starts from the current mode, so a read that leaves it untouched keeps that mode
    // instead of storing an undefined one.
    std::uint8_t type = static_cast<std::uint8_t>(m_breakMultiCurveType);
    kxag::readTableByte(in, type);
    m_breakMultiCurveType = static_cast<KxAg::BreakMultiCurveType>(type);
  });
}

KxSt::DocumentType KxDbTableDataAlignmentPI::documentType() const { return KxSt::kAlignmentTablePI; }

ZcDbObjectId KxDbTableDataAlignmentPI::alignmentId() const {
  assertReadEnabled();
  return kxag::checkedTableAlignmentId(m_alignmentId);
}

void KxDbTableDataAlignmentPI::setAlignmentId(const ZcDbObjectId& id) {
  kxag::setTableOption(*this, m_alignmentId, id);
}

KxAg::BreakMultiCurveType KxDbTableDataAlignmentPI::breakMultiCurveType() const {
  assertReadEnabled();
  return m_breakMultiCurveType;
}

void KxDbTableDataAlignmentPI::setBreakMultiCurveType(const KxAg::BreakMultiCurveType& value) {
  kxag::setTableOption(*this, m_breakMultiCurveType, value);
}

void KxDbTableDataAlignmentPI::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;  // no style to fill: a null one would be dereferenced
  style->makeDefault();
  // Rows follow the alignment, and the distance and straight columns of a row refer to the point
  // after it. Sorted rows would put those values beside the wrong neighbour.
  style->setCanBeSorted(0);
  style->setCanBeShifted(1);
  // The fourth text of each column below is the key by which the cell is later filled, and it has
  // to match an entry of kPiValueNames letter for letter. The first two texts are headings and can
  // differ from it.
  const wchar_t* const coordinates = L"Координаты точки";
  const wchar_t* const curve = L"Элементы кривой";
  // "KК": a Latin K, then a Cyrillic К, as stored styles have it.
  kxag::appendTableColumns(
      style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
              {nullptr, L"Обозначение точки", 0, L"ВУ - Тип", KxSt::kValueString},
              {coordinates, L"А", 0, L"ВУ - Восток", KxSt::kValueCoordinate},
              {coordinates, L"Б", 0, L"ВУ - Север", KxSt::kValueCoordinate},
              {nullptr, L"Расстояние между точками", 1, L"Расстояние между ВУ", KxSt::kValueDistance},
              {curve, L"Угол", 0, L"Кривая - Угол", KxSt::kValueAngle},
              {curve, L"Радиус", 0, L"Кривая - Радиус", KxSt::kValueDistance},
              {curve, L"Тангенс", 0, L"Кривая - Входной тангенс", KxSt::kValueDistance},
              {curve, L"Кривая", 0, L"Кривая - Длина", KxSt::kValueDistance},
              {curve, L"Длина переходной кривой", 0, L"Кривая - Длина начальной клотоиды", KxSt::kValueDistance},
              {L"Пикет", L"НК", 0, L"Пикетаж - Начало кривой", KxSt::kValueStation},
              {L"Пикет", L"K\u041a", 0, L"Пикетаж - Конец кривой", KxSt::kValueStation},
              {nullptr, L"Прямая вставка", 1, L"Прямая вставка - Длина", KxSt::kValueDistance}});
}

// --- building the rows ---

ZcArray<KxDbTableDataAlignmentPI::TableItem> KxDbTableDataAlignmentPI::feature_table_data;
// Set by a successful startCreateTable and used by PiStation to format stations, so the alignment
// has to stay open until finishCreateTable.
KxDbAlignment* KxDbTableDataAlignmentPI::feature_current_alignment = nullptr;

namespace {

using PiItem = KxDbTableDataAlignmentPI::TableItem;
using PiInfo = KxRsAlignmentPlan::PIInfo;

// Null counts as no match in both tests, so callers can pass a missing neighbour straight in. A
// true result is also what justifies the static_casts to the curve and spiral classes further
// down.
bool PiIsSpiral(const KxRsPlanEntity* e) { return e != nullptr && e->type() == KxSt::kPlanEntitySpiral; }
bool PiIsCurve(const KxRsPlanEntity* e) { return e != nullptr && e->type() == KxSt::kPlanEntityCurve; }

// The curve values of an inner PI (not the start or the end), its
// elements read with the full-length argument `full`.
void PiCurveValues(const KxRsAlignmentPlan& plan, const PiInfo& pi, int full, PiItem& row) {
  const ZcGeVector2d in = pi.point - pi.backPoint;
  const ZcGeVector2d out = pi.aheadPoint - pi.point;
  // angleTo gives an unsigned angle from 0 to pi, so the side comes from the record's flag. With
  // back (0,0), PI (100,0) and ahead (100,100) the turn is pi/2; for a counterclockwise record
  // turnLeft is pi/2 and curveAngle is -pi/2, and turnRight is not set.
  const double turn = in.angleTo(out);
  if (pi.isCounterClockWise != 0)
    row.turnLeft = turn;
  else
    row.turnRight = turn;
  row.curveAngle = pi.isCounterClockWise != 0 ? -turn : turn;
  const int kind = static_cast<int>(pi.type);
  const int first = pi.firstIndex;
  const int last = pi.lastIndex;
  // Element indexes outside the plan would be read past its elements: such
  // a record counts as one without elements.
  const bool hasElements = first >= 0 && last >= first && last < plan.count();
  KxRsPlanEntity* firstCurve = nullptr;
  KxRsPlanEntity* lastCurve = nullptr;
  double elementsLength = 0.0;
  if (hasElements) {
    for (int k = first; k <= last; ++k) {
      KxRsPlanEntity* e = plan.at(k);
      elementsLength += e->length(full);
      if (PiIsCurve(e)) {
        if (firstCurve == nullptr) firstCurve = e;
        lastCurve = e;
      }
    }
  }
  // The first circular curve gives the radius, even when a compound record holds several with
  // different radii. The absolute value drops any sign that tells the side of the curve.
  if (firstCurve != nullptr) row.radius = std::abs(static_cast<KxRsPlanEntityCurve*>(firstCurve)->radius());
  if (kind != KxSt::kPITangents) {
    row.tangentIn = pi.backPoint.distanceTo(pi.point);
    row.tangentOut = pi.aheadPoint.distanceTo(pi.point);
    double station = 0.0;
    double offset = 0.0;
    // The offset of the PI from the alignment is the distance from the tangents' corner to the
    // curve; its sign tells just the side and is dropped below. The station is not used here.
    plan.stationOffset(pi.point, station, offset);
    row.external = std::abs(offset);
    // The excess is what the path along both tangents has over the path along the elements. With
    // tangents of 100 each and elements 157.08 long it is 42.92. Without any element length it
    // would equal the whole tangent sum, so it is left unset then.
    if (hasElements && elementsLength != 0.0) row.excess = row.tangentIn + row.tangentOut - elementsLength;
  }
  // For these two kinds the curve length is that of the circular arc alone, without its transition
  // curves. A compound record instead takes the summed length of its elements, transition curves
  // included, with the circular stations running from its first arc to its last.
  if ((kind == KxSt::kPICurve || kind == KxSt::kPISpiralCurveSpiral) && lastCurve != nullptr) {
    row.curveLength = lastCurve->length(full);
    row.circularStart = lastCurve->startStation(full);
    row.circularEnd = lastCurve->endStation(full);
  } else if (kind == KxSt::kPIGroup && hasElements) {
    if (elementsLength != 0.0) row.curveLength = elementsLength;
    if (firstCurve != nullptr) {
      row.circularStart = firstCurve->startStation(full);
      row.circularEnd = lastCurve->endStation(full);
    }
  }
  // This test depends on the numeric order of the PI kinds: those from kPICurve to kPIGroup go on
  // to the stations of the whole curve. Renumbering or adding a kind can change which records
  // pass.
  if (!hasElements || kind < KxSt::kPICurve || kind > KxSt::kPIGroup) return;
  KxRsPlanEntity* firstElement = plan.at(first);
  KxRsPlanEntity* lastElement = plan.at(last);
  row.curveStart = firstElement->startStation(full);
  row.curveEnd = lastElement->endStation(full);
  if (kind == KxSt::kPISpiralSpiral || kind == KxSt::kPISpiralCurveSpiral) {
    if (PiIsSpiral(firstElement)) {
      // The length argument is fixed at 1 here and at 0 in the compound branch below, while the
      // stations follow `full`. The lengths therefore do not change with the split mode, though
      // the stations may.
      row.spiralIn = firstElement->length(1);
      row.spiralInStart = firstElement->startStation(full);
    }
    if (PiIsSpiral(lastElement)) {
      row.spiralOut = lastElement->length(1);
      row.spiralOutEnd = lastElement->endStation(full);
    }
  } else if (kind == KxSt::kPIGroup) {
    // A compound record may start with its first arc, the transition curve lying just before its
    // index range. The neighbour is then taken from the plan, and the index test keeps the lookup
    // inside it when the record starts at element 0. The end is handled the same way with the
    // element after `last`.
    KxRsPlanEntity* in = PiIsSpiral(firstElement) ? firstElement : (first > 0 ? plan.at(first - 1) : nullptr);
    if (PiIsSpiral(in)) {
      row.spiralIn = in->length(0);
      row.spiralInStart = in->startStation(full);
    }
    KxRsPlanEntity* outE =
        PiIsSpiral(lastElement) ? lastElement : (last + 1 < plan.count() ? plan.at(last + 1) : nullptr);
    if (PiIsSpiral(outE)) {
      row.spiralOut = outE->length(0);
      row.spiralOutEnd = outE->endStation(full);
    }
  }
}

// One row of a split compound curve: a circular curve (with the transition
// curves it takes in) or a transition curve of its own, with its tangent
// points and the meeting point of the tangents there.
struct PiPart {
  // Index into the plan's elements, not into the record, so neighbours are reached with element -
  // 1 and element + 1 after a bounds check.
  int element = -1;
  bool spiral = false;
  // Left empty when PiSplit collects the parts and filled in its second loop, because the tangent
  // points depend on which parts stand before and after.
  ZcGePoint2d before, pi, after;
};

ZcGeVector2d PiUnit(double angle) { return ZcGeVector2d(std::cos(angle), std::sin(angle)); }

// The point at half the clothoid length of a transition curve and the
// tangent direction there.
void PiSpiralMiddle(const KxRsPlanEntity* e, ZcGePoint2d& point, ZcGeVector2d& direction) {
  // The caller has to make sure that the element is a transition curve, as the cast does not check
  // it. The direction need not have unit length: it is used just to lay a line through the point.
  const KxGeSpiral spiral = static_cast<const KxRsPlanEntitySpiral*>(e)->spiral();
  const double half = spiral.length() / 2.0;
  ZcGeVector2d tangent;
  if (spiral.math_getPointAtDist(half, point) != 0 || spiral.math_getTangentAtDist(half, tangent) != 0) {
    // A clothoid that cannot be evaluated would leave the point and the
    // direction unset and put garbage into the row: the chord's middle and
    // direction stand in.
    point = e->startPoint(0) + (e->endPoint(0) - e->startPoint(0)) / 2.0;
    tangent = e->endPoint(0) - e->startPoint(0);
  }
  direction = tangent;
}

// The parts of a compound PI (kind 4) under split mode 1 or 2: every circular
// curve, and the transition curves that stand on their own under the mode;
// none for other records or other modes (they stay one row).
std::vector<PiPart> PiSplit(const KxRsAlignmentPlan& plan, const PiInfo& pi, int mode) {
  std::vector<PiPart> parts;
  const int first = pi.firstIndex;
  const int last = pi.lastIndex;
  // A record whose element indexes lie outside the plan would be read past
  // its elements: it stays one row.
  if (mode == 0 || pi.type != KxSt::kPIGroup || first < 0 || last < first || last >= plan.count()) return parts;
  // True while the last arc has not yet taken in a transition curve. In mode 1 an arc takes the
  // one after it and the one before it; any other gets a row. For arc, spiral, spiral, spiral,
  // arc, the first and third spirals go to the arcs and the middle one becomes a part, giving
  // three parts.
  bool afterCurve = false;
  for (int k = first; k <= last; ++k) {
    const KxRsPlanEntity* e = plan.at(k);
    const bool nextIsCurve = k < last && PiIsCurve(plan.at(k + 1));
    if (PiIsCurve(e)) {
      parts.push_back(PiPart{k, false, {}, {}, {}});
      afterCurve = true;
    } else if (PiIsSpiral(e)) {
      if (mode == 1) {
        if (afterCurve)
          afterCurve = false;
        else if (!nextIsCurve)
          parts.push_back(PiPart{k, true, {}, {}, {}});
      } else if (mode == KxAg::kBreakMultiCurveBySpiral) {
        // In this mode an inner transition curve gets its own part even next to an arc, while one
        // at either end of the record joins a neighbouring arc. Spiral, arc, spiral, arc, spiral
        // thus gives three parts: arc, spiral, arc.
        if (k != first && k != last) {
          parts.push_back(PiPart{k, true, {}, {}, {}});
          afterCurve = false;
        } else if (!afterCurve && !nextIsCurve) {
          parts.push_back(PiPart{k, true, {}, {}, {}});
        }
      }
    }
  }
  const int w = static_cast<int>(parts.size());
  // Where a curve part's tangents stay at the middle of its transition
  // curves at the ends of the record.
  const bool middleAtEnds = plan.useFullLength() != 0 && plan.useFullLengthExcludeLast() == 0 && mode == 1;
  for (int p = 0; p < w; ++p) {
    PiPart& part = parts[static_cast<std::size_t>(p)];
    const KxRsPlanEntity* e = plan.at(part.element);
    ZcGePoint2d back = e->startPoint(0);
    ZcGeVector2d backDir = PiUnit(e->startDirection(0));
    ZcGePoint2d ahead = e->endPoint(0);
    ZcGeVector2d aheadDir = PiUnit(e->endDirection(0));
    if (!part.spiral) {
      const int k = part.element;
      // In mode 1 each arc reaches into its transition curves. Otherwise the first part alone
      // reaches back and the last alone reaches ahead, since the inner transition curves are parts
      // themselves and would be covered twice. The test against `first` keeps the reach inside the
      // record.
      if ((mode == 1 || p == 0) && k != first && PiIsSpiral(plan.at(k - 1))) {
        const KxRsPlanEntity* in = plan.at(k - 1);
        PiSpiralMiddle(in, back, backDir);
        // Two arcs in a row share the transition curve between them and meet at its middle, so for
        // arc, spiral, arc the first part's `after` is the second one's `before`. If the previous
        // part is a transition curve of its own, the arc takes the whole one on its side, back to
        // its start. At the record's ends middleAtEnds decides.
        const bool toStart = p != 0 ? parts[static_cast<std::size_t>(p - 1)].spiral : !middleAtEnds;
        if (toStart) {
          back = in->startPoint(0);
          backDir = PiUnit(in->startDirection(0));
        }
      }
      if ((mode == 1 || p == w - 1) && k != last && PiIsSpiral(plan.at(k + 1))) {
        const KxRsPlanEntity* out = plan.at(k + 1);
        PiSpiralMiddle(out, ahead, aheadDir);
        const bool toEnd = p != w - 1 ? parts[static_cast<std::size_t>(p + 1)].spiral : !middleAtEnds;
        if (toEnd) {
          ahead = out->endPoint(0);
          aheadDir = PiUnit(out->endDirection(0));
        }
      }
    }
    part.before = back;
    part.after = ahead;
    // The tangents are taken as endless lines, so their meeting point can lie beyond the two
    // tangent points. A line from (0,0) along (1,0) and one through (100,100) along (0,1) meet at
    // (100,0).
    const ZcGeLine2d backLine(back, backDir);
    const ZcGeLine2d aheadLine(ahead, aheadDir);
    if (!backLine.intersectWith(aheadLine, part.pi)) part.pi = ZcGePoint2d(0, 0);
  }
  return parts;
}

// The values of one part of a split compound PI (an inner record).
void PiSplitValues(const KxDbAlignment& alignment, const PiInfo& pi, const std::vector<PiPart>& parts, int p,
                   int mode, int full, PiItem& row) {
  const KxRsAlignmentPlan& plan = alignment.plan();
  const PiPart& part = parts[static_cast<std::size_t>(p)];
  const int w = static_cast<int>(parts.size());
  const int k = part.element;
  const KxRsPlanEntity* e = plan.at(k);
  const ZcGeVector2d in = part.pi - part.before;
  const ZcGeVector2d out = part.after - part.pi;
  // The angle is the part's own, but the side is that of the whole record, so all parts of one PI
  // fill the same turn column.
  const double turn = in.angleTo(out);
  (pi.isCounterClockWise != 0 ? row.turnLeft : row.turnRight) = turn;
  row.curveAngle = pi.isCounterClockWise != 0 ? -turn : turn;
  row.tangentIn = in.length();
  row.tangentOut = out.length();
  double station = 0.0;
  double offset = 0.0;
  plan.stationOffset(part.pi, station, offset);
  row.external = std::abs(offset);
  double distBefore = 0.0;
  double distAfter = 0.0;
  // The length along the alignment between the tangent points is the difference of their
  // distances. With tangents of 60 and 60 and distances of 200 and 310 the excess is 120 - 110 =
  // 10. If a lookup fails or the difference is zero, the excess is left unset.
  if (alignment.getDistAtPoint(ZcGePoint3d(part.before.x, part.before.y, 0), distBefore) == Zcad::eOk &&
      alignment.getDistAtPoint(ZcGePoint3d(part.after.x, part.after.y, 0), distAfter) == Zcad::eOk &&
      distAfter - distBefore != 0.0)
    row.excess = row.tangentIn + row.tangentOut - (distAfter - distBefore);
  // These calls write the stations straight into the row and overwrite `offset`, so the external
  // distance has to be taken before them.
  alignment.stationOffset(part.before, row.curveStart, offset);
  alignment.stationOffset(part.after, row.curveEnd, offset);
  if (part.spiral) {
    // A transition curve of its own shows its length as both the entry and the exit value. The
    // return is needed because the code below casts the element to a circular curve.
    row.spiralIn = e->length(0);
    row.spiralOut = e->length(0);
    row.spiralInStart = e->startStation(full);
    row.spiralOutEnd = e->endStation(full);
    return;
  }
  const auto* curve = static_cast<const KxRsPlanEntityCurve*>(e);
  row.radius = std::abs(curve->radius());
  if (const double length = curve->length(full); length != 0.0) row.curveLength = length;
  row.circularStart = curve->startStation(full);
  row.circularEnd = curve->endStation(full);
  // The neighbours are bounded by the plan and not by the record, so a transition curve just
  // outside the record still shows up with its arc.
  const KxRsPlanEntity* before = k > 0 ? plan.at(k - 1) : nullptr;
  const KxRsPlanEntity* after = k + 1 < plan.count() ? plan.at(k + 1) : nullptr;
  if (PiIsSpiral(before)) {
    row.spiralIn = before->length(full);
    // When inner transition curves have rows of their own, those rows carry the stations. An arc
    // then gives its entry station just as the first part and its exit station just as the last,
    // though both lengths are still filled.
    if (mode == 1 || p == 0) row.spiralInStart = before->startStation(full);
  }
  if (PiIsSpiral(after)) {
    row.spiralOut = after->length(full);
    if (mode == 1 || p == w - 1) row.spiralOutEnd = after->endStation(full);
  }
}

}  // namespace

// With null `rows` it returns the number of rows a build would give; otherwise it appends the rows
// and returns how many it added. -1 means that no PIs were found, and nothing has been appended by
// then. Callers check first that the plan is valid.
int KxDbTableDataAlignmentPI::buildRows(KxDbAlignment* alignment, ZcArray<TableItem>* rows) const {
  const KxRsAlignmentPlan& plan = alignment->plan();
  ZcArray<PiInfo> pis;
  if (plan.getTangentIntersectionPoints(pis, 1, 1, 0) == 0) return -1;
  const int n = pis.length();
  const int mode = static_cast<int>(m_breakMultiCurveType);
  // The parts are worked out for every record, even those outside the range, because the last row
  // of a record measures its distance to the first part of the next one.
  std::vector<std::vector<PiPart>> split(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) split[static_cast<std::size_t>(i)] = PiSplit(plan, pis[i], mode);
  if (rows == nullptr) {
    // Counting only: one row per part of every record inside the range.
    int count = 0;
    for (int i = 0; i < n; ++i) {
      // The range test looks at the station of the whole record, so a split PI is counted with all
      // its parts or not at all. The filling loop uses the same test and the same number of parts;
      // the two have to change together or the count no longer fits the table.
      if (isInsideRange(pis[i].station) == 0) continue;
      const std::size_t w = split[static_cast<std::size_t>(i)].size();
      count += w == 0 ? 1 : static_cast<int>(w);
    }
    return count;
  }
  const KxAgTableCaptions captions = kxag::readTableCaptions(alignment->database(), L"KxDbTableDataAlignmentPI", 639);
  const int full = mode != KxAg::kBreakMultiCurveBySpiral ? 1 : 0;
  int counter = 1;
  for (int i = 0; i < n; ++i) {
    const PiInfo& pi = pis[i];
    if (isInsideRange(pi.station) == 0) continue;
    const std::vector<PiPart>& parts = split[static_cast<std::size_t>(i)];
    const int w = parts.empty() ? 1 : static_cast<int>(parts.size());
    for (int p = 0; p < w; ++p) {
      // Before point, PI point and after point of the part (of the record
      // when it is not split).
      const ZcGePoint2d before = parts.empty() ? pi.backPoint : parts[static_cast<std::size_t>(p)].before;
      const ZcGePoint2d point = parts.empty() ? pi.point : parts[static_cast<std::size_t>(p)].pi;
      TableItem row;
      // Row numbers run without gaps over the rows written, while piNumber keeps the place in the
      // alignment. If the first two records are out of range, the first row has number 1 and
      // piNumber 3.
      row.number = counter++;
      row.alignmentName = alignment->name();
      row.piNumber = i + 1;
      row.description = alignment->descriptionPI(i);
      if (i == 0) {
        row.designation = captions.point[KxAg::kPointStart];
        row.station = plan.startStation();
      } else if (i == n - 1) {
        row.designation = captions.point[KxAg::kPointEnd];
        row.station = plan.endStation();
      } else {
        // The start point takes index 0, so the first inner PI is labelled 1 although its piNumber
        // is 2. A part suffix is added when there are several parts: record 3 in two parts ends in
        // 3-1 and 3-2.
        row.designation = captions.point[KxAg::kPointPI] + kxutIntToStr(i, 0);
        if (w > 1) row.designation += CString(L"-") + kxutIntToStr(p + 1, 0);
        double station = 0.0;
        double offset = 0.0;
        // The PI lies off the curve, so its station is reckoned along the tangent: the station of
        // the point before it plus the straight distance. From station 250 and 40 units to the PI
        // it is 290.
        plan.stationOffset(before, station, offset);
        row.station = station + before.distanceTo(point);
      }
      const ZcGePoint2d where = i == 0 ? plan.startPoint() : (i == n - 1 ? plan.endPoint() : point);
      // The translation is for the displayed coordinates alone. The distances and directions below
      // use the untranslated points, and mixing the two would falsify them.
      const ZcGePoint2d translated = KxStFeatureData::coordinateTranslate(where);
      row.easting = translated.x;
      row.northing = translated.y;
      if (i < n - 1) {
        // The next part's PI, else the next record's (its first part when split).
        const std::vector<PiPart>& next = split[static_cast<std::size_t>(i + 1)];
        ZcGePoint2d target = pis[i + 1].point;
        if (mode != KxAg::kBreakMultiCurveNone) {
          if (!parts.empty() && p + 1 < w)
            target = parts[static_cast<std::size_t>(p + 1)].pi;
          else if (!next.empty())
            target = next.front().pi;
        }
        const ZcGeVector2d toNext = target - point;
        row.distanceToNext = toNext.length();
        row.straightDirection = kxgeDirectionToAzimuth(toNext.angle(), false, 3.14159265358979323846 / 2.0, true);
        // The straight after a PI belongs to the last of its parts, so it shows once per record.
        if (p == w - 1) {
          const int from = pi.lastIndex;
          const int to = pis[i + 1].firstIndex;
          double straight = 0.0;
          bool any = false;
          // Both end indexes are included, and the type test drops the arcs and transition curves
          // there. With lastIndex 3, the next firstIndex 5 and element 4 the sole tangent, 80
          // long, the straight is 80. `any` tells a missing tangent, which leaves the value unset,
          // from one of zero length.
          for (int k = from; k <= to; ++k) {
            // An index outside the plan (a record without elements) names no
            // element to read.
            const KxRsPlanEntity* e = k >= 0 && k < plan.count() ? plan.at(k) : nullptr;
            if (e == nullptr || e->type() != KxSt::kPlanEntityTangent) continue;
            straight += e->length(full);
            any = true;
          }
          if (any) row.straightLength = straight;
        }
      }
      // The start and end records have no curve, so their curve columns stay as a new TableItem
      // has them.
      if (i > 0 && i < n - 1) {
        if (parts.empty()) {
          PiCurveValues(plan, pi, full, row);
        } else {
          PiSplitValues(*alignment, pi, parts, p, mode, full, row);
        }
      }
      rows->append(row);
    }
  }
  return counter - 1;
}

int KxDbTableDataAlignmentPI::isDataUsingRange() const { return 1; }

double KxDbTableDataAlignmentPI::rangeEndValue() const {
  assertReadEnabled();
  // With the automatic end on, the stored range end is passed over and the alignment is asked on
  // each call, so the range follows changes to its length.
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  return kxag::tableAlignmentEndStation(m_alignmentId);
}

// Counts from the alignment itself, without a running build, and leaves the shared rows alone. A
// missing alignment, an invalid plan and a plan without PIs all give 0.
int KxDbTableDataAlignmentPI::approximateItemCount() const {
  assertReadEnabled();
  KxDbAlignment* alignment = kxag::openTableAlignment(m_alignmentId);
  if (alignment == nullptr) return 0;
  const int count = alignment->plan().isValid() != 0 ? buildRows(alignment, nullptr) : 0;
  alignment->close();
  return count < 0 ? 0 : count;
}

// The length of the shared row array, so it means something just between startCreateTable and
// finishCreateTable; approximateItemCount serves outside a build.
int KxDbTableDataAlignmentPI::itemCount() const { return feature_table_data.length(); }

int KxDbTableDataAlignmentPI::startCreateTable(KxDbTableStyle* /*style*/) const {
  // The rows are appended to those there: the previous build was ended by
  // finishCreateTable, which emptied them.
  KxDbAlignment* alignment = kxag::openTableAlignment(m_alignmentId);
  if (alignment == nullptr) return 0;
  // Failure is a negative result; a range that holds no PI gives zero rows and still counts as a
  // started build. On failure the alignment is closed here, and feature_current_alignment is not
  // touched.
  if (alignment->plan().isValid() == 0 || buildRows(alignment, &feature_table_data) < 0) {
    alignment->close();
    return 0;
  }
  feature_current_alignment = alignment;
  return 1;
}

void KxDbTableDataAlignmentPI::finishCreateTable(KxDbTableStyle* /*style*/) const {
  kxag::closeTableBuild(feature_current_alignment, feature_table_data);
}

void KxDbTableDataAlignmentPI::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());  // null: nothing to dereference
}

namespace {

// The position of an entry is the case number in layout_FeatureGetValue, so a new value goes at
// the end with a new case. Inserting one in the middle would shift the later names onto the wrong
// fields. The names are also the keys used by makeDefaultTableStyle.
const kxag::TableValueName kPiValueNames[] = {
    {L"Номер строки", KxSt::kValueInteger},
    {L"Название трассы", KxSt::kValueString},
    {L"ВУ - Номер", KxSt::kValueInteger},
    {L"ВУ - Тип", KxSt::kValueString},
    {L"ВУ - Описание", KxSt::kValueString},
    {L"ВУ - Пикет", KxSt::kValueStation},
    {L"ВУ - Восток", KxSt::kValueCoordinate},
    {L"ВУ - Север", KxSt::kValueCoordinate},
    {L"Расстояние между ВУ", KxSt::kValueDistance},
    {L"Поворот влево", KxSt::kValueAngle},
    {L"Поворот вправо", KxSt::kValueAngle},
    {L"Кривая - Угол", KxSt::kValueAngle},
    {L"Кривая - Радиус", KxSt::kValueDistance},
    {L"Кривая - Входной тангенс", KxSt::kValueDistance},
    {L"Кривая - Выходной тангенс", KxSt::kValueDistance},
    {L"Кривая - Длина", KxSt::kValueDistance},
    {L"Кривая - Биссектриса", KxSt::kValueDistance},
    {L"Кривая - Домер", KxSt::kValueDistance},
    {L"Кривая - Длина начальной клотоиды", KxSt::kValueDistance},
    {L"Кривая - Длина конечной клотоиды", KxSt::kValueDistance},
    {L"Пикетаж - Начало кривой", KxSt::kValueStation},
    {L"Пикетаж - Конец кривой", KxSt::kValueStation},
    {L"Пикетаж - Начало переходной кривой", KxSt::kValueStation},
    {L"Пикетаж - Начало круговой кривой", KxSt::kValueStation},
    {L"Пикетаж - Конец круговой кривой", KxSt::kValueStation},
    {L"Пикетаж - Конец переходной кривой", KxSt::kValueStation},
    {L"Прямая вставка - Длина", KxSt::kValueDistance},
    {L"Прямая вставка - Направление", KxSt::kValueDirection},
};

// Returns 0 and leaves `value` alone when the row has no such station; otherwise the cell gets the
// station as text. The const_cast is there because the formatting call takes a non-const pointer.
int PiStation(COleVariant& value, double v, const KxStValue* format) {
  if (v == KxSt::kNoValue) return 0;
  value = COleVariant(kxdbStationToString(v, KxDbTableDataAlignmentPI::feature_current_alignment, 0,
                                          const_cast<KxStValue*>(format))
                          .GetString());
  return 1;
}

}  // namespace

void KxDbTableDataAlignmentPI::connectToTableStyleData(KxStFeatureData& data) {
  // Cleared first, so that connecting the same style again does not list the values twice.
  data.clearData();
  data.setFeatureGetValueFunc(&KxDbTableDataAlignmentPI::layout_FeatureGetValue);
  kxag::appendTableValues(data, kPiValueNames, KxAg::kStyleTablePI);
}

int KxDbTableDataAlignmentPI::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                     const KxStValue* format) {
  const int index = currentItem();
  // A current item outside the rows would read past their end.
  if (index < 0 || index >= feature_table_data.length()) return 0;
  const TableItem& r = feature_table_data[index];
  switch (kxag::tableValueIndex(kPiValueNames, name)) {
    case 0: value = static_cast<long>(r.number); return 1;
    case 1: value = COleVariant(r.alignmentName.GetString()); return 1;
    case 2: value = static_cast<long>(r.piNumber); return 1;
    case 3: value = COleVariant(r.designation.GetString()); return 1;
    case 4: value = COleVariant(r.description.GetString()); return 1;
    case 5: return PiStation(value, r.station, format);
    // The coordinates need no test for a missing value, because buildRows sets them in each row.
    // Stations go through PiStation, and lengths and angles through tableReal.
    case 6: value = r.easting; return 1;
    case 7: value = r.northing; return 1;
    case 8: return kxag::tableReal(value, r.distanceToNext);
    case 9: return kxag::tableReal(value, r.turnLeft);
    case 10: return kxag::tableReal(value, r.turnRight);
    case 11: return kxag::tableReal(value, r.curveAngle);
    case 12: return kxag::tableReal(value, r.radius);
    case 13: return kxag::tableReal(value, r.tangentIn);
    case 14: return kxag::tableReal(value, r.tangentOut);
    case 15: return kxag::tableReal(value, r.curveLength);
    case 16: return kxag::tableReal(value, r.external);
    case 17: return kxag::tableReal(value, r.excess);
    case 18: return kxag::tableReal(value, r.spiralIn);
    case 19: return kxag::tableReal(value, r.spiralOut);
    case 20: return PiStation(value, r.curveStart, format);
    case 21: return PiStation(value, r.curveEnd, format);
    case 22: return PiStation(value, r.spiralInStart, format);
    case 23: return PiStation(value, r.circularStart, format);
    case 24: return PiStation(value, r.circularEnd, format);
    case 25: return PiStation(value, r.spiralOutEnd, format);
    case 26: return kxag::tableReal(value, r.straightLength);
    case 27: return kxag::tableReal(value, r.straightDirection);
    default: return 1;  // not a value of this table: the cell keeps its value
  }
}
