// The stairs: data with clamped setters, the run's geometry (side lists and
// end point), redistribution over a new length, drawing, grips and record.
#include "KxDbStairs.h"


#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <db/AdsDefs.h>
#include <db/Resbuf.h>
#include <ed/ColorSettings.h>
#include <ed/SysVars.h>
#include <ed/Units.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <algorithm>
#include <cmath>

namespace {

// Models a straight stair run as a plan position and direction, a list of step counts for the
// flights, and a list of landing lengths between them. Setters clamp single values, and
// CalculateSides walks the run once into two paired side lists that drawing, shading and exploding
// all use. GetLastPoint repeats that walk for the end grip. Dragging that grip passes through
// reCalculateStair, which rebuilds both lists for the new length. worldDraw also stores the side
// points that getOsnapPoints later offers, so end snaps depend on an earlier draw. The record
// functions write and read the fields in one fixed order.
constexpr double kStairsMax = 1e8;

// A riser moves a centre point down (or up) by one step height and a little
// along the run, so that no riser is exactly vertical.
void StairsRiser(ZcGePoint3d& q, const ZcGeVector3d& d, int down, double stepHeight) {
  // Going down, a step height of 0.15 changes z by -0.15 and shifts the point 0.001 forward along
  // d; going up, z gains 0.15 and the point shifts 0.001 back. Only the value 1 selects the
  // downward branch.
  q = down == 1 ? q + ZcGeVector3d(0, 0, -stepHeight) + d * 0.001 : q + ZcGeVector3d(0, 0, stepHeight) - d * 0.001;
}

}  // namespace

// Starts with three flights of 11 steps and two landings of 1.5, keeping the rule that there is
// one landing fewer than there are flights.
KxDbStairs::KxDbStairs() {
  for (int i = 0; i < 3; ++i) m_steps.append(11);
  m_middle.append(1.5);
  m_middle.append(1.5);
}

ZcGePoint3d KxDbStairs::position() const { assertReadEnabled(); return m_position; }
void KxDbStairs::setPosition(const ZcGePoint3d& p) { assertWriteEnabled(); m_position = p; }
ZcGeVector3d KxDbStairs::direction() const { assertReadEnabled(); return m_direction; }
// The z part is dropped before normalising, so the run stays horizontal and a multiple of
// m_direction is a true plan distance.
void KxDbStairs::setDirection(const ZcGeVector3d& v) {
  assertWriteEnabled();
  m_direction = ZcGeVector3d(v.x, v.y, 0.0).normal();
}
// The angle is taken between two points, the position and the point one direction vector further
// on, because zcutAngle works on points and not on vectors.
double KxDbStairs::directionRad() const {
  assertReadEnabled();
  const ZcGePoint3d to = m_position + m_direction;
  const ads_point from{m_position.x, m_position.y, m_position.z}, end{to.x, to.y, to.z};
  return zcutAngle(from, end);
}
// Turns the X axis about Z, so the result has no z part: an angle of pi/2 gives (0, 1, 0).
void KxDbStairs::setDirectionRad(double a) {
  assertWriteEnabled();
  m_direction = ZcGeVector3d::kXAxis;
  m_direction.rotateBy(a, ZcGeVector3d::kZAxis);
  m_direction.normalize();
}
double KxDbStairs::directionDeg() const { return directionRad() * 180.0 / M_PI; }
void KxDbStairs::setDirectionDeg(double d) { setDirectionRad(d * M_PI / 180.0); }
double KxDbStairs::stairsWidth() const { assertReadEnabled(); return m_width; }
// The 0 forbids a zero width, so a width of 0 is stored as 0.01. The step length and step height
// follow the same rule.
void KxDbStairs::setStairsWidth(double x) { assertWriteEnabled(); m_width = CorrectDoubleValue(x, 0); }
double KxDbStairs::stepLength() const { assertReadEnabled(); return m_stepLength; }
void KxDbStairs::setStepLength(double x) { assertWriteEnabled(); m_stepLength = CorrectDoubleValue(x, 0); }
double KxDbStairs::stepHeight() const { assertReadEnabled(); return m_stepHeight; }
void KxDbStairs::setStepHeight(double x) { assertWriteEnabled(); m_stepHeight = CorrectDoubleValue(x, 0); }
double KxDbStairs::landingFirstLength() const { assertReadEnabled(); return m_first; }
// The 1 permits zero, which CalculateSides takes as no landing at this end of the stairs.
void KxDbStairs::setLandingFirstLength(double x) { assertWriteEnabled(); m_first = CorrectDoubleValue(x, 1); }
double KxDbStairs::landingLastLength() const { assertReadEnabled(); return m_last; }
void KxDbStairs::setLandingLastLength(double x) { assertWriteEnabled(); m_last = CorrectDoubleValue(x, 1); }

// A single flight has nothing between flights, so it reports failure even if the landing list
// still holds entries. On failure out is 0.0, not the caller's old value.
int KxDbStairs::getLandingMiddleLength(int i, double& out) const {
  assertReadEnabled();
  out = 0.0;
  if (m_steps.length() == 1 || i < 0 || i >= m_middle.length()) return 0;
  out = m_middle[i];
  return 1;
}
int KxDbStairs::setLandingMiddleLength(int i, double x) {
  assertWriteEnabled();
  if (m_steps.length() == 1 || i < 0 || i >= m_middle.length()) return 0;
  m_middle[i] = CorrectDoubleValue(x, 1);
  return 1;
}
int KxDbStairs::flightNumber() const { assertReadEnabled(); return m_steps.length(); }
int KxDbStairs::landingMiddleNumber() const { assertReadEnabled(); return m_middle.length(); }
ZcArray<int> KxDbStairs::stepsNumber() const { assertReadEnabled(); return m_steps; }
ZcArray<double> KxDbStairs::landNumber() const { assertReadEnabled(); return m_middle; }
// Appends to the flights already present, so a caller who wants to replace them calls removeSteps
// first. On a new object, adding two flights gives five.
void KxDbStairs::setSteps(const ZcArray<int>& steps) {
  assertWriteEnabled();
  for (int i = 0; i < steps.length(); ++i) m_steps.append(steps[i]);
}
// Appends as setSteps does; removeMiddleLands empties the list beforehand when the landings are to
// be replaced.
void KxDbStairs::setMiddleLands(const ZcArray<double>& lands) {
  assertWriteEnabled();
  for (int i = 0; i < lands.length(); ++i) m_middle.append(lands[i]);
}
void KxDbStairs::removeSteps() { assertWriteEnabled(); m_steps.setLogicalLength(0); }
void KxDbStairs::removeMiddleLands() { assertWriteEnabled(); m_middle.setLogicalLength(0); }

// Supplies a landing for any non-negative index: with {1.2, 2.0}, index 0 gives 1.2 and index 5
// repeats the last value, 2.0. An empty list gives the same 1.5 as the constructor.
double KxDbStairs::landLengthByIndex(const ZcArray<double>& list, int i) {
  if (list.length() == 0) return 1.5;
  return i < list.length() ? list[i] : list[list.length() - 1];
}
// The lower bound is 0.0 where zero has a meaning and 0.01 where it would collapse the geometry;
// the upper bound is the same for both.
double KxDbStairs::CorrectDoubleValue(double x, int allowZero) {
  return std::clamp(x, allowZero != 0 ? 0.0 : 0.01, kStairsMax);
}
int KxDbStairs::CorrectIntegerValue(int n) { return std::clamp(n, 1, 10000); }

Zcad::ErrorStatus KxDbStairs::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eInvalidInput;
  *pClsid = {0x3F6A9C21, 0x7B4D, 0x4C0E, {0x8D, 0x52, 0xA1, 0x6E, 0x0B, 0x97, 0x3C, 0x48}};
  return Zcad::eOk;
}
// On a bad index out keeps the caller's value, unlike getLandingMiddleLength, so the return value
// has to be tested.
int KxDbStairs::getStepNumber(int i, int& out) const {
  assertReadEnabled();
  if (i < 0 || i >= m_steps.length()) return 0;
  out = m_steps[i];
  return 1;
}
int KxDbStairs::setStepNumber(int i, int n) {
  assertWriteEnabled();
  if (i < 0 || i >= m_steps.length()) return 0;
  m_steps[i] = CorrectIntegerValue(n);
  return 1;
}
// Rebuilds both lists together so that they stay matched: set(3, 11, 1.5) gives steps {11, 11, 11}
// and landings {1.5, 1.5}. One flight gives no landings.
void KxDbStairs::set(int flights, int stepsPerFlight, double landing) {
  assertWriteEnabled();
  const int n = CorrectIntegerValue(flights);
  m_steps.setLogicalLength(0);
  m_middle.setLogicalLength(0);
  for (int i = 0; i < n; ++i) m_steps.append(CorrectIntegerValue(stepsPerFlight));
  for (int i = 0; i + 1 < n; ++i) m_middle.append(CorrectDoubleValue(landing, 1));
}
bool KxDbStairs::isDownStairs() const { assertReadEnabled(); return m_down == 1; }
void KxDbStairs::setIsDownStairs(int down) { assertWriteEnabled(); m_down = down; }
int KxDbStairs::isDrawSubstrate() const { assertReadEnabled(); return m_substrate; }
void KxDbStairs::setDrawSubstrate(int draw) { assertWriteEnabled(); m_substrate = draw; }
CString KxDbStairs::description() const { assertReadEnabled(); return m_description; }
void KxDbStairs::setDescription(const CString& s) { assertWriteEnabled(); m_description = s; }

// Counts the flights' steps alone: 33 steps of 0.15 make 4.95.
double KxDbStairs::stairsHeight() const {
  int sum = 0;
  for (int i = 0; i < m_steps.length(); ++i) sum += m_steps[i];
  return sum * m_stepHeight;
}
// Adds both end landings, the landings between flights and one step length per step. With 33 steps
// of 0.3, two landings of 1.5 and no end landings this is 9.9 + 3.0 = 12.9.
double KxDbStairs::stairsLength() const {
  int sum = 0;
  for (int i = 0; i < m_steps.length(); ++i) sum += m_steps[i];
  double lands = 0.0;
  for (int i = 0; i < m_middle.length(); ++i) lands += m_middle[i];
  return m_first + lands + m_last + sum * m_stepLength;
}

// Appends 2 * steps + 1 pairs and moves current from the flight's start to the far side of its
// last riser. Going up 2 steps of 0.3 by 0.15 from the origin, the centre passes (0, 0), (0.3, 0),
// (0.299, 0.15), (0.599, 0.15) and (0.598, 0.30), as distance and height.
void KxDbStairs::CalculateFlight(int steps, ZcGePoint3d& current, ZcArray<ZcGePoint3d>& first,
                                 ZcArray<ZcGePoint3d>& second) const {
  const ZcGeVector3d d(m_direction.x, m_direction.y, 0.0);
  const ZcGeVector3d h = d.perpVector() * (m_width / 2.0);
  auto record = [&](const ZcGePoint3d& m) {
    first.append(m + h);
    second.append(m - h);
  };
  record(current);
  ZcGePoint3d q = current + d * m_stepLength;
  for (int k = 1; k <= steps; ++k) {
    record(q);
    StairsRiser(q, d, m_down, m_stepHeight);
    record(q);
    // No tread follows the last riser, since the next piece, a landing or another flight, sets out
    // from there.
    if (k < steps) q = q + d * m_stepLength;
  }
  current = q;
}

// Both lists grow by one point per recorded place, so equal indices face each other across the
// stairs. Drawing, shading and exploding rely on this pairing.
void KxDbStairs::CalculateSides(ZcArray<ZcGePoint3d>& first, ZcArray<ZcGePoint3d>& second,
                                ZcGePoint3d* endPoint) const {
  const ZcGeVector3d d(m_direction.x, m_direction.y, 0.0);
  const ZcGeVector3d h = d.perpVector() * (m_width / 2.0);
  auto record = [&](const ZcGePoint3d& m) {
    first.append(m + h);
    second.append(m - h);
  };
  // The position marks the start of the first flight, so the first landing reaches backwards from
  // it: with length 1.2 its outer edge lies 1.2 behind the position.
  if (m_first != 0.0) record(m_position - d * m_first);
  ZcGePoint3d m = m_position;
  for (int i = 0; i < m_steps.length(); ++i) {
    CalculateFlight(m_steps[i], m, first, second);
    if (i + 1 < m_steps.length()) {
      // A landing that is zero or has no entry is replaced by one riser, so the two flights meet
      // at a step instead of on the same level.
      if (i < m_middle.length() && m_middle[i] != 0.0)
        m = m + d * m_middle[i];
      else
        StairsRiser(m, d, m_down, m_stepHeight);
      record(m);
    }
  }
  // Taken before the last landing is added, so this is the end of the last flight, the same place
  // GetLastPoint returns.
  if (endPoint != nullptr) *endPoint = m;
  if (m_last != 0.0) record(m + d * m_last);
}

// Has to make the same moves in the same order as CalculateSides and CalculateFlight. If one
// changes alone, the end grip leaves the drawn stairs.
ZcGePoint3d KxDbStairs::GetLastPoint() const {
  // The walk of the side lists without recording them.
  const ZcGeVector3d d(m_direction.x, m_direction.y, 0.0);
  ZcGePoint3d m = m_position;
  for (int i = 0; i < m_steps.length(); ++i) {
    m = m + d * m_stepLength;
    for (int k = 1; k <= m_steps[i]; ++k) {
      StairsRiser(m, d, m_down, m_stepHeight);
      if (k < m_steps[i]) m = m + d * m_stepLength;
    }
    if (i + 1 < m_steps.length()) {
      if (i < m_middle.length() && m_middle[i] != 0.0)
        m = m + d * m_middle[i];
      else
        StairsRiser(m, d, m_down, m_stepHeight);
    }
  }
  return m;
}
double KxDbStairs::endElevation() const { return GetLastPoint().z; }

// Spreads the length x over flights of 11 steps with landings between them. With steps of 0.3 and
// landings of 1.5, x = 6.1 leaves 2.8 after 11 steps and 1.3 after a landing, which holds 4 more
// steps: flights {11, 4}, landings {1.5}. A change smaller than one step length returns 0 and
// leaves the lists alone.
int KxDbStairs::reCalculateStair(double x) {
  assertWriteEnabled();
  if (m_stepLength > std::fabs(stairsLength() - x)) return 0;
  // Copied before the lists are emptied, because the new landings take their lengths from the old
  // ones.
  const ZcArray<double> old = m_middle;
  m_steps.setLogicalLength(0);
  m_middle.setLogicalLength(0);
  int count = 0, j = 0;
  bool stop = false;
  while (x > m_stepLength && !stop) {
    x -= m_stepLength;
    ++count;
    if (count == 11) {
      m_steps.append(11);
      count = 0;
      const double land = landLengthByIndex(old, j);
      if (x > land) {
        x -= land;
        m_middle.append(land);
      } else {
        // What is left does not exceed a landing, so the stairs end with this full flight: x = 4
        // leaves 0.7 after 11 steps of 0.3, and the result is {11}.
        stop = true;
      }
      ++j;
    }
  }
  // After a stop the last full flight is already in the list and count is 0, so appending again
  // would add an empty flight.
  if (!stop) m_steps.append(count);
  return 1;
}

bool KxDbStairs::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  ZcArray<ZcGePoint3d> a, b;
  CalculateSides(a, b, nullptr);
  // The first side followed by the second, kept for getOsnapPoints. It is refreshed at each draw,
  // before the regeneration type is looked at.
  m_sidePoints = a;
  for (int i = 0; i < b.length(); ++i) m_sidePoints.append(b[i]);
  // With no flights and no end landings there are no points, and the corner lookups below need at
  // least one.
  if (a.length() == 0) return true;
  const ZcGiRegenType type = draw->regenType();
  if (type == kZcGiStandardDisplay || type == kZcGiForExplode || type == kZcGiSaveWorldDrawForProxy) {
    // The underlay masks what lies beneath the stairs in plan.
    const double uz = kxutGetUcsNormal().z;
    // The mask is drawn when the UCS normal is exactly along Z, up or down, and left out while
    // dragging.
    if (m_substrate != 0 && !draw->isDragging() && (uz == 1.0 || uz == -1.0)) {
      ZcColorSettings colors{};
      std::uint32_t bk = 0;
      if (zcedGetCurrentColors(&colors)) {
        resbuf rb{};
        // A TILEMODE of 1 means the model tab. If the variable cannot be read, the model
        // background is used as well.
        const bool model = zcedGetVar(L"TILEMODE", &rb) != RTNORM || rb.resval.rint == 1;
        bk = static_cast<std::uint32_t>(model ? colors.dwGfxModelBkColor : colors.dwGfxLayoutBkColor);
      }
      ZcGiSubEntityTraits& traits = draw->subEntityTraits();
      const Adesk::UInt16 index = traits.color();
      // The packed colour holds red in its lowest byte, then green, then blue: 0x302010 gives red
      // 0x10, green 0x20 and blue 0x30.
      traits.setTrueColor(ZcCmEntityColor(static_cast<std::uint8_t>(bk & 0xFF),
                                          static_cast<std::uint8_t>((bk >> 8) & 0xFF),
                                          static_cast<std::uint8_t>((bk >> 16) & 0xFF)));
      traits.setFillType(kZcGiFillAlways);
      // The corners run round the outline, along one end and back along the other; taking both
      // sides in the same direction would cross the polygon over itself.
      const ZcGePoint3d corners[4] = {a[0], b[0], b[b.length() - 1], a[a.length() - 1]};
      draw->geometry().polygon(4, corners);
      // Colour and fill are put back before DrawStairs, otherwise the lines would take the
      // background colour. The underlay goes first so that the lines lie on top of it.
      traits.setColor(index);
      traits.setFillType(kZcGiFillNever);
    }
    DrawStairs(draw, a, b);
    return true;
  }
  if (type == kZcGiHideOrShadeCommand || type == kZcGiRenderCommand) {
    ShadeStairs(draw, a, b);
    return true;
  }
  return false;
}

// Draws the two sides and a cross line per pair. The length of a is used for both lists, so b must
// be at least as long.
void KxDbStairs::DrawStairs(ZcGiWorldDraw* draw, const ZcArray<ZcGePoint3d>& a,
                            const ZcArray<ZcGePoint3d>& b) const {
  draw->geometry().polyline(static_cast<Adesk::UInt32>(a.length()), a.asArrayPtr(), nullptr, -1);
  draw->geometry().polyline(static_cast<Adesk::UInt32>(a.length()), b.asArrayPtr(), nullptr, -1);
  for (int i = 0; i < a.length(); ++i) {
    const ZcGePoint3d rung[2] = {a[i], b[i]};
    draw->geometry().polyline(2, rung, nullptr, -1);
  }
}

void KxDbStairs::ShadeStairs(ZcGiWorldDraw* draw, const ZcArray<ZcGePoint3d>& a,
                             const ZcArray<ZcGePoint3d>& b) const {
  // A face list gives the vertex count and then the vertex indices; the 5 passed to shell is the
  // length of this array.
  const Adesk::Int32 faces[5] = {4, 0, 1, 2, 3};
  // Neighbouring pairs span one face, so n pairs give n - 1 treads, risers and landings.
  for (int i = 0; i + 1 < a.length(); ++i) {
    const ZcGePoint3d quad[4] = {a[i], b[i], b[i + 1], a[i + 1]};
    draw->geometry().shell(4, quad, 5, faces);
  }
}

// The order matters: moveGripPointsAt takes index 0 for the position and a lone other index for
// the end.
Zcad::ErrorStatus KxDbStairs::getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  points.append(m_position);
  points.append(GetLastPoint());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStairs::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  // No grip named: nothing to move (there is no first index to look at).
  if (indices.length() == 0) return Zcad::eOk;
  // Dragging the position, or several grips at once, moves the whole run without changing its
  // direction or steps.
  if (indices.length() > 1 || indices[0] == 0) {
    m_position += offset;
    return Zcad::eOk;
  }
  // Read before the direction is changed below, since the end point depends on it.
  const ZcGePoint3d e = GetLastPoint();
  // The new end takes the position's elevation, not the offset's: measured
  // from a point at the offset's height, stairs standing off elevation 0
  // would take their own elevation into the run (stairs at 10 dragged back
  // onto their own end would grow by several metres).
  const ZcGePoint3d n(e.x + offset.x, e.y + offset.y, m_position.z);
  const ads_point from{m_position.x, m_position.y, m_position.z}, to{n.x, n.y, n.z};
  setDirectionRad(zcutAngle(from, to));
  // The flights are fitted to the new plan distance. When that differs from the present length by
  // less than a step, the drag only turns the stairs.
  reCalculateStair(n.distanceTo(m_position));
  return Zcad::eOk;
}

// Lengths are multiplied by the matrix scale while step counts stay, so a factor of 2 doubles the
// treads and does not add any. The direction is normalised again because the matrix may have
// stretched it.
Zcad::ErrorStatus KxDbStairs::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  m_position.transformBy(xform);
  m_direction.transformBy(xform);
  m_direction.normalize();
  const double s = xform.scale();
  m_width *= s;
  m_stepLength *= s;
  m_stepHeight *= s;
  m_first *= s;
  m_last *= s;
  for (int i = 0; i < m_middle.length(); ++i) m_middle[i] *= s;
  return Zcad::eOk;
}

// The order here is the format, and readRecord must follow it item by item. The underlay flag
// stands last because records before version 2 end without it.
Zcad::ErrorStatus KxDbStairs::writeRecord(ZcDbDwgFiler* filer) const {
  filer->writeUInt16(kCurrentVersion);
  filer->writePoint3d(m_position);
  filer->writeVector3d(m_direction);
  for (double v : {m_width, m_stepLength, m_stepHeight, m_first, m_last}) filer->writeDouble(v);
  filer->writeBoolean(m_down != 0);
  filer->writeString(m_description);
  ZcGeDwgIO::outFields(filer, m_steps);
  ZcGeDwgIO::outFields(filer, m_middle);
  filer->writeBoolean(m_substrate != 0);
  return filer->filerStatus();
}

// Reads field by field into the object: a read that fails keeps the fields
// read before the failure.
Zcad::ErrorStatus KxDbStairs::readRecord(ZcDbDwgFiler* filer) {
  std::uint16_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionUInt16(filer, kCurrentVersion, version); es != Zcad::eOk)
    return es;
  // A zero version leaves the object's fields as they were and reads nothing further.
  if (version == 0) return filer->filerStatus();
  filer->readPoint3d(&m_position);
  filer->readVector3d(&m_direction);
  for (double* x : {&m_width, &m_stepLength, &m_stepHeight, &m_first, &m_last}) filer->readDouble(x);
  // Starts from the present value, so a read that writes nothing leaves the flag's meaning as it
  // was. The result is reduced to 0 or 1.
  int down = m_down;
  filer->readBoolean(&down);
  m_down = down != 0 ? 1 : 0;
  filer->readString(m_description);
  ZcGeDwgIO::inFields(filer, m_steps);
  ZcGeDwgIO::inFields(filer, m_middle);
  if (version >= 2) {
    int substrate = m_substrate;
    filer->readBoolean(&substrate);
    m_substrate = substrate != 0 ? 1 : 0;
  } else {
    // Older records carry no flag, and their stairs get the underlay switched on.
    m_substrate = 1;
  }
  return filer->filerStatus();
}

// The base class data comes first, and dwgInFields reads in the same order; a base failure ends
// the work before the stairs' own record.
Zcad::ErrorStatus KxDbStairs::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return writeRecord(filer);
}

Zcad::ErrorStatus KxDbStairs::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return readRecord(filer);
}

Zcad::ErrorStatus KxDbStairs::getBreaklinesForDrawing(ZcDbVoidPtrArray& entities) const {
  return explode(entities);
}

// Reports success without adding entities, so stairs contribute nothing to a surface.
Zcad::ErrorStatus KxDbStairs::getBreaklinesForSurface(ZcDbVoidPtrArray&) const {
  assertReadEnabled();
  return Zcad::eOk;
}

// Computes the sides afresh, so it does not depend on an earlier draw. The new polylines are not
// added to a database here; they pass to the caller through the array.
Zcad::ErrorStatus KxDbStairs::explode(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  ZcArray<ZcGePoint3d> a, b;
  CalculateSides(a, b, nullptr);
  auto add = [&](const ZcGePoint3dArray& pts) {
    auto* poly = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, pts, false);
    poly->setColor(color());
    // A null layer id is skipped, leaving the polyline its own default layer.
    if (!layerId().isNull()) poly->setLayer(layerId());
    entities.append(poly);
  };
  add(a);
  add(b);
  for (int i = 0; i < a.length() && i < b.length(); ++i) {
    ZcGePoint3dArray rung;
    rung.append(a[i]);
    rung.append(b[i]);
    add(rung);
  }
  return Zcad::eOk;
}

bool KxDbStairs::model2d(ZcDbVoidPtrArray& entities) const { return explode(entities) == Zcad::eOk; }
bool KxDbStairs::model3d(ZcDbVoidPtrArray& entities) const { return explode(entities) == Zcad::eOk; }

Zcad::ErrorStatus KxDbStairs::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                             const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                             ZcDbIntArray&) const {
  assertReadEnabled();
  if (osnapMode == ZcDb::kOsModeIns) snapPoints.append(m_position);
  // These are the points of the latest worldDraw; before the first one the list is empty and no
  // end snap is offered.
  if (osnapMode == ZcDb::kOsModeEnd)
    for (int i = 0; i < m_sidePoints.length(); ++i) snapPoints.append(m_sidePoints[i]);
  return Zcad::eOk;
}

// The base clone creates the object and the stairs' fields are then copied one by one, so a new
// field has to be added here too.
ZcRxObject* KxDbStairs::clone() const {
  assertReadEnabled();
  auto* copy = static_cast<KxDbStairs*>(KxDbEntity::clone());
  if (copy == nullptr) return nullptr;
  copy->m_position = m_position;
  copy->m_direction = m_direction;
  copy->m_width = m_width;
  copy->m_stepLength = m_stepLength;
  copy->m_stepHeight = m_stepHeight;
  copy->m_steps = m_steps;
  copy->m_middle = m_middle;
  copy->m_first = m_first;
  copy->m_last = m_last;
  copy->m_description = m_description;
  copy->m_down = m_down;
  copy->m_substrate = m_substrate;
  copy->m_sidePoints = m_sidePoints;
  return copy;
}
