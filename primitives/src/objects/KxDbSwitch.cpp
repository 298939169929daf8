// KxDbSwitch: data, branches, frog mark and hand, models, snaps, grips,
// transformation, listing and filing of the railway switch. The drawing and
// exploding are in KxDbSwitchDraw.cpp.
#include <primitives/KxDbSwitch.h>

#include "KxDbPlanCommon.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxObClassText.h>

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <ed/CommandLine.h>
#include <ge/Matrix2d.h>
#include <ge/Matrix3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Plane.h>
#include <mfc/Guid.h>
#include <numerics/KxUtMathematics.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>

namespace {

// The vector turned to a polar angle, its length kept.
ZcGeVector2d KxDbSwitchTurned(const ZcGeVector2d& v, double polarAngle) {
  const double len = v.length();
  // A zero vector has no direction to turn and stays zero, so an absent branch stays absent.
  if (len == 0.0) return v;
  return ZcGeVector2d(len * std::cos(polarAngle), len * std::sin(polarAngle));
}

}  // namespace

// Written ahead of the fields by dwgOutFields and tested by dwgInFields. A newly filed field needs
// a higher number, a place at the end of the record and a matching version test when reading.
const std::uint32_t KxDbSwitch::kCurrentVersionNumber = 6;
// These are indices into m_branches. The loops from A or B up to D rely on the values being
// consecutive.
const int KxDbSwitch::A = 0;
const int KxDbSwitch::B = 1;
const int KxDbSwitch::C = 2;
const int KxDbSwitch::D = 3;

ZCRX_DXF_DEFINE_MEMBERS(KxDbSwitch, L"KxDbEntity", 33, 4, 3071, L"KXDBSWITCH",
                        kxobClassAppText(L"Железнодорожная стрелка", KxObAppTextSeparator::kSixTabsBlank))

// --- construction ---

KxDbSwitch::KxDbSwitch(const ZcGePoint3d& position, int transit)
    : m_switchType(kSwitchOrdinary),
      m_transferType(kTransferNone),
      m_position(position),
      m_normal(ZcGeVector3d::kZAxis),
      m_transit(transit),
      m_branches(4, 4),
      m_markerRadius(2.0),
      m_markerHeight(6.0),
      m_showMarker(0),
      m_markerDistance(0.0),
      m_showHatch(1),
      m_hatchPattern(L"SOLID"),
      m_showCenterLine(1),
      m_centerLineLength(1.5),
      m_joinEnds(0),
      m_offsetLines(0),
      m_offsetDistance(1.0),
      m_showOstrjakLine(1),
      m_sideOstrjakLine(1),
      m_showNumberText(1),
      m_numberTextHeight(0.27),
      m_numberTextStyle(L"Standard"),
      m_numberTextOffset(1.0),
      m_ostrjakDistance(1.0),
      m_showIzostyk(1),
      m_izostykDistance(10.0),
      m_izostykColor(kxedStringToColor(CString(L"BYLAYER"))),
      m_railType(kRailNone) {
  // Gives the four branches length 1 along X. B and C then coincide, so mark() returns 0 until
  // real branches are set.
  for (int i = 0; i < 4; ++i) m_branches.append(ZcGeVector2d(1.0, 0.0));
}

// The base part is built afresh and copyFields brings over this class's own fields, so data held
// by the base is not copied here.
KxDbSwitch::KxDbSwitch(const KxDbSwitch& other) : KxDbEntity() { copyFields(other); }

KxDbSwitch& KxDbSwitch::operator=(const KxDbSwitch& other) {
  if (this != &other) copyFields(other);
  return *this;
}

KxDbSwitch::~KxDbSwitch() = default;

// The one list of fields behind the copy constructor, assignment and clone. A member left out here
// silently keeps its default in a copy, so extend this list together with dwgOutFields and
// dwgInFields.
void KxDbSwitch::copyFields(const KxDbSwitch& o) {
  m_switchType = o.m_switchType;
  m_transferType = o.m_transferType;
  m_position = o.m_position;
  m_normal = o.m_normal;
  m_number = o.m_number;
  m_name = o.m_name;
  m_description = o.m_description;
  m_station = o.m_station;
  m_transit = o.m_transit;
  m_branches = o.m_branches;
  m_markerRadius = o.m_markerRadius;
  m_markerHeight = o.m_markerHeight;
  m_showMarker = o.m_showMarker;
  m_markerDistance = o.m_markerDistance;
  m_showHatch = o.m_showHatch;
  m_hatchPattern = o.m_hatchPattern;
  m_showCenterLine = o.m_showCenterLine;
  m_centerLineLength = o.m_centerLineLength;
  m_joinEnds = o.m_joinEnds;
  m_offsetLines = o.m_offsetLines;
  m_offsetDistance = o.m_offsetDistance;
  m_showOstrjakLine = o.m_showOstrjakLine;
  m_sideOstrjakLine = o.m_sideOstrjakLine;
  m_showNumberText = o.m_showNumberText;
  m_numberTextHeight = o.m_numberTextHeight;
  m_numberTextStyle = o.m_numberTextStyle;
  m_numberTextOffset = o.m_numberTextOffset;
  m_ostrjakDistance = o.m_ostrjakDistance;
  m_showIzostyk = o.m_showIzostyk;
  m_izostykDistance = o.m_izostykDistance;
  m_izostykColor = o.m_izostykColor;
  m_railType = o.m_railType;
  m_projectNumber = o.m_projectNumber;
}

ZcRxObject* KxDbSwitch::clone() const {
  // The base creates the new object and the assignment then fills this class's fields. If the cast
  // fails, the result is null.
  KxDbSwitch* copy = KxDbSwitch::cast(KxDbEntity::clone());
  if (copy != nullptr) *copy = *this;
  return copy;
}

// Sets position and kinds together; the normal and the branches keep their values.
void KxDbSwitch::set(const ZcGePoint3d& position, SwitchType kind, TransferType transfer) {
  assertWriteEnabled();
  m_position = position;
  m_switchType = kind;
  m_transferType = transfer;
}

// --- plain accessors ---

KxDbSwitch::SwitchType KxDbSwitch::switchType() const {
  assertReadEnabled();
  // The member is a plain integer, which lets the filer read it directly; the enumeration appears
  // at the accessors.
  return static_cast<SwitchType>(m_switchType);
}
KXOB_SETTER(KxDbSwitch, SwitchType, setSwitchType, m_switchType)

KxDbSwitch::TransferType KxDbSwitch::transferType() const {
  assertReadEnabled();
  return static_cast<TransferType>(m_transferType);
}
KXOB_SETTER(KxDbSwitch, TransferType, setTransferType, m_transferType)
KXOB_REF_ACCESSORS(KxDbSwitch, ZcGePoint3d, position, setPosition, m_position)
KXOB_REF_ACCESSORS(KxDbSwitch, ZcGeVector3d, normal, setNormal, m_normal)
KXOB_REF_ACCESSORS(KxDbSwitch, CString, number, setNumber, m_number)
KXOB_REF_ACCESSORS(KxDbSwitch, CString, name, setName, m_name)
KXOB_REF_ACCESSORS(KxDbSwitch, CString, description, setDescription, m_description)
KXOB_REF_ACCESSORS(KxDbSwitch, CString, railStation, setRailStation, m_station)

double KxDbSwitch::isTransit() const {
  assertReadEnabled();
  // The flag is kept as an integer and handed out as a floating-point number, so 1 comes back as
  // 1.0.
  return static_cast<double>(m_transit);
}
KXOB_SETTER(KxDbSwitch, int, setTransit, m_transit)
KXOB_ACCESSORS(KxDbSwitch, double, markerRadius, setMarkerRadius, m_markerRadius)
KXOB_ACCESSORS(KxDbSwitch, double, markerHeight, setMarkerHeight, m_markerHeight)
KXOB_ACCESSORS(KxDbSwitch, double, markerDistance, setMarkerDistance, m_markerDistance)
KXOB_ACCESSORS(KxDbSwitch, int, showMarker, setShowMarker, m_showMarker)
KXOB_ACCESSORS(KxDbSwitch, int, showHatch, setShowHatch, m_showHatch)
KXOB_REF_ACCESSORS(KxDbSwitch, CString, hatchPattern, setHatchPattern, m_hatchPattern)
KXOB_ACCESSORS(KxDbSwitch, int, showCenterLine, setShowCenterLine, m_showCenterLine)
KXOB_ACCESSORS(KxDbSwitch, double, centerLineLength, setCenterLineLength, m_centerLineLength)
KXOB_ACCESSORS(KxDbSwitch, int, joinEnds, setJoinEnds, m_joinEnds)
KXOB_ACCESSORS(KxDbSwitch, int, offsetLines, setOffsetLines, m_offsetLines)
KXOB_ACCESSORS(KxDbSwitch, double, offsetDistance, setOffsetDistance, m_offsetDistance)
KXOB_ACCESSORS(KxDbSwitch, int, showOstrjakLine, setShowOstrjakLine, m_showOstrjakLine)
KXOB_ACCESSORS(KxDbSwitch, int, sideOstrjakLine, setSideOstrjakLine, m_sideOstrjakLine)
KXOB_ACCESSORS(KxDbSwitch, int, showNumberText, setShowNumberText, m_showNumberText)
KXOB_ACCESSORS(KxDbSwitch, double, numberTextHeight, setNumberTextHeight, m_numberTextHeight)
KXOB_REF_ACCESSORS(KxDbSwitch, CString, numberTextStyle, setNumberTextStyle, m_numberTextStyle)
KXOB_ACCESSORS(KxDbSwitch, double, numberTextOffset, setNumberTextOffset, m_numberTextOffset)
KXOB_ACCESSORS(KxDbSwitch, double, ostrjakDistance, setOstrjakDistance, m_ostrjakDistance)
KXOB_ACCESSORS(KxDbSwitch, int, showIzostyk, setShowIzostyk, m_showIzostyk)
KXOB_ACCESSORS(KxDbSwitch, double, izostykDistance, setIzostykDistance, m_izostykDistance)
KXOB_REF_ACCESSORS(KxDbSwitch, ZcCmColor, izostykColor, setIzostykColor, m_izostykColor)

KxDbSwitch::RailType KxDbSwitch::railType() const {
  assertReadEnabled();
  return static_cast<RailType>(m_railType);
}
KXOB_SETTER(KxDbSwitch, RailType, setRailType, m_railType)
KXOB_REF_ACCESSORS(KxDbSwitch, CString, projectNumber, setProjectNumber, m_projectNumber)

// --- branches ---

ZcGeVector2d KxDbSwitch::branch(int index) const {
  // A record read from a file may hold fewer than four branches: reading past
  // the array would run off its end, so a missing branch is absent (zero).
  assertReadEnabled();
  if (index < 0 || index >= m_branches.length()) return ZcGeVector2d(0.0, 0.0);
  return m_branches[index];
}

void KxDbSwitch::setBranch(int index, const ZcGeVector2d& vector) {
  // The index is tested before write access is asserted, so a bad index leaves the object
  // untouched.
  if (index < 0 || index > D) return;
  assertWriteEnabled();
  while (m_branches.length() <= index) m_branches.append(ZcGeVector2d(0.0, 0.0));
  // The array has been padded with zero vectors up to this index. Setting D when just A exists
  // adds three entries, and B and C remain absent.
  m_branches[index] = vector;
}

// The lengths go through branch(), so a branch missing from a short array has length 0.
double KxDbSwitch::lengthA() const { return branch(A).length(); }
double KxDbSwitch::lengthB() const { return branch(B).length(); }
double KxDbSwitch::lengthC() const { return branch(C).length(); }
double KxDbSwitch::lengthD() const { return branch(D).length(); }
double KxDbSwitch::directionA() const { return branch(A).angle(); }
double KxDbSwitch::directionB() const { return branch(B).angle(); }
double KxDbSwitch::directionC() const { return branch(C).angle(); }
double KxDbSwitch::directionD() const { return branch(D).angle(); }
// A is the reference for the other three, so its angle is the polar direction itself.
double KxDbSwitch::angleA() const { return directionA(); }
double KxDbSwitch::baseAngle() const { return directionA(); }
// Angles of B, C and D are measured clockwise from A: with A at 90 degrees and B at 84 the result
// is 6. The plain difference is returned without being reduced to one turn.
double KxDbSwitch::angleB() const { return directionA() - directionB(); }
double KxDbSwitch::angleC() const { return directionA() - directionC(); }
double KxDbSwitch::angleD() const { return directionA() - directionD(); }

// The direction is taken from the vector itself. Length 0 therefore erases it, and a later call
// cannot bring it back; a negative length points the branch the opposite way.
void KxDbSwitch::setLengthA(double length) { setBranch(A, branch(A).normal(ZcGeContext::gTol) * length); }
void KxDbSwitch::setLengthB(double length) { setBranch(B, branch(B).normal(ZcGeContext::gTol) * length); }
void KxDbSwitch::setLengthC(double length) { setBranch(C, branch(C).normal(ZcGeContext::gTol) * length); }
void KxDbSwitch::setLengthD(double length) { setBranch(D, branch(D).normal(ZcGeContext::gTol) * length); }

// Keeps the length and replaces the direction by a polar angle in plan, not by an angle relative
// to A.
void KxDbSwitch::turnBranch(int index, double polarAngle) { setBranch(index, KxDbSwitchTurned(branch(index), polarAngle)); }

// Turns A alone. The directions of the others stay, so their angles relative to A change by the
// same amount; use setBaseAngle to turn the whole switch.
void KxDbSwitch::setAngleA(double angle) { turnBranch(A, angle); }
// The inverse of angleB: with A at 90 degrees, an angle of 6 puts B at 84. Set A before B, C and
// D, since its current direction enters the result.
void KxDbSwitch::setAngleB(double angle) { turnBranch(B, angleA() - angle); }
void KxDbSwitch::setAngleC(double angle) { turnBranch(C, angleA() - angle); }
void KxDbSwitch::setAngleD(double angle) { turnBranch(D, angleA() - angle); }

void KxDbSwitch::setBaseAngle(double angle) {
  // The turn is computed before the loop, because the first pass already changes A.
  const double turn = angle - angleA();
  // Adding the same turn to the four directions keeps the angles between them.
  for (int i = A; i <= D; ++i) turnBranch(i, branch(i).angle() + turn);
}

// --- derived values ---

long KxDbSwitch::mark() const {
  assertReadEnabled();
  // The mark is the denominator of the tangent between B and C, with numerator 2 for a double
  // switch. A tangent of 1/9 gives 9 for an ordinary switch, and 2/9 gives 9 for a double one.
  const double k = m_switchType == kSwitchDouble ? 2.0 : 1.0;
  // This angle is unsigned, so the mark does not depend on which side C leaves; side() decides
  // that.
  const double alpha = branch(B).angleTo(branch(C));
  const double t = std::tan(alpha);
  // Parallel or absent branches have no frog mark.
  if (t == 0.0 || !std::isfinite(k / t)) return 0;
  return kxutRound(k / t, 10);
}

CString KxDbSwitch::markString() const {
  CString text;
  // The numerator must match the factor used in mark(). Without a frog mark the text ends in 0, as
  // in "1/0".
  text.Format(switchType() == kSwitchDouble ? L"2/%d" : L"1/%d", static_cast<int>(mark()));
  return text;
}

KxDbSwitch::SwitchSide KxDbSwitch::side() const {
  assertReadEnabled();
  // A hand is worked out for the ordinary switch alone; other kinds report unknown.
  if (m_switchType != kSwitchOrdinary) return kSideUnknown;
  const ZcGePoint2d origin(m_position.x, m_position.y);
  const ZcGeLineSeg2d segment(origin, origin + branch(B));
  // The probe lies one unit along C from the switch point, and its side of B gives the hand. With
  // B = (30, 0) and C = (30, -3) it falls to the right. The test is made in plan, without
  // elevation or normal.
  const ZcGePoint2d probe = origin + branch(C).normal(ZcGeContext::gTol);
  ZcGePoint2d foot;
  double distance = 0.0;
  // The signed distance: positive when the probe lies to the right of B.
  if (KxUtMathematics::getNormalPoint(segment, probe, foot, distance) != 1) return kSideUnknown;
  if (distance > 0.0) return kSideRight;
  if (distance < 0.0) return kSideLeft;
  // Reached when the probe lies on B itself, so there is no side to name.
  return kSideUnknown;
}

CString KxDbSwitch::railTypeName(RailType type) {
  switch (type) {
    case kRailR43: return CString(L"Р43");
    case kRailR50: return CString(L"Р50");
    case kRailR65: return CString(L"Р65");
    case kRailR75: return CString(L"Р75");
    // Covers kRailNone and also a value read from a file that matches no known rail.
    default: return CString(L"Не задан");
  }
}

// --- models ---

bool KxDbSwitch::model2d(ZcDbVoidPtrArray& entities) const {
  // The new entities are handed over through the array as raw pointers, and this method keeps no
  // hold on them; the receiver has to release them or add them to a database.
  auto* point = new ZcDbPoint(m_position);
  point->setNormal(m_normal);
  point->setPropertiesFrom(this, true);
  entities.append(point);
  for (int i = A; i <= D; ++i) {
    const ZcGeVector2d v = branch(i);
    // An absent branch would give a line of zero length, so it is skipped.
    if (v.length() == 0.0) continue;
    // Branches are plan vectors: with z = 0 the line stays at the elevation of the switch point.
    auto* line = new ZcDbLine(m_position, m_position + ZcGeVector3d(v.x, v.y, 0.0));
    line->setPropertiesFrom(this, true);
    entities.append(line);
  }
  return true;
}

// The spatial model is the same point and lines, so a change to model2d shows up here too.
bool KxDbSwitch::model3d(ZcDbVoidPtrArray& entities) const { return model2d(entities); }

// --- snaps, grips, transformation ---

Zcad::ErrorStatus KxDbSwitch::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                             const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                             ZcDbIntArray&) const {
  assertReadEnabled();
  if (osnapMode == ZcDb::kOsModeEnd) {
    const ZcGeVector2d a = branch(A);
    // The end of A is taken against its vector, while B, C and D are followed forwards. With the
    // point at the origin and A = (10, 0), the snap is at (-10, 0). A zero A gives the switch
    // point itself.
    snapPoints.append(m_position - ZcGeVector3d(a.x, a.y, 0.0));
    for (int i = B; i <= D; ++i) {
      const ZcGeVector2d v = branch(i);
      // Absent branches are left out, as they would add the switch point again as an end point.
      if (v.lengthSqrd() > 0.0) snapPoints.append(m_position + ZcGeVector3d(v.x, v.y, 0.0));
    }
  } else if (osnapMode == ZcDb::kOsModeNode) {
    snapPoints.append(m_position);
  }
  // Other snap modes add no points and still count as success.
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSwitch::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  // The single grip, with index 0, which is the index moveGripPointsAt looks for.
  gripPoints.append(m_position);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSwitch::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  // Without index 0 the object is not touched, so no write access is needed.
  if (indices.contains(0)) {
    assertWriteEnabled();
    // Branches are stored relative to the position, so moving it carries the whole switch along.
    m_position += offset;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSwitch::transformBy(const ZcGeMatrix3d& xform) {
  // Changes position, normal and branches. Sizes such as m_markerRadius and m_numberTextHeight
  // keep their values even when the matrix scales.
  assertWriteEnabled();
  m_position.transformBy(xform);
  m_normal.transformBy(xform);
  ZcGeVector3d planeNormal = ZcGeVector3d::kZAxis;
  double elevation = 0.0;
  // The spatial matrix is reduced to a plan matrix because the branches are two-dimensional. The
  // normal and elevation are required outputs of the call and are not used further.
  const ZcGeMatrix2d plan = xform.convertToLocal(planeNormal, elevation);
  // Runs over the branches really stored, which may be fewer than four. As vectors they take up
  // rotation and scale but no displacement.
  for (int i = 0; i < m_branches.length(); ++i) m_branches[i].transformBy(plan);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSwitch::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  assertReadEnabled();
  return kxp::plan::TransformedCopy(this, xform, pEnt);
}

Zcad::ErrorStatus KxDbSwitch::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(m_position, m_normal);
  planarity = ZcDb::kNonPlanar;
  return Zcad::eOk;
}

// COM uses this identifier to find the wrapper class for the entity, so it has to remain equal to
// the one registered for that wrapper.
Zcad::ErrorStatus KxDbSwitch::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0x4D97F0C6, 0x6B2F, 0x4108, {0xB1, 0x3F, 0x29, 0x1E, 0x8C, 0x8F, 0xB6, 0x05}};
  return Zcad::eOk;
}

// --- listing ---

void KxDbSwitch::list() const {
  assertReadEnabled();
  ZcDbEntity::list();
  // A number format that is spliced into the texts below, so the printed precision is set in one
  // place.
  const CString fmt = kxp::plan::PrecisionFormat();
  kxp::plan::PrintUcsXyz(fmt, L"\n\t\tМестоположение     = ", m_position);
  kxp::plan::PrintUcsXyz(fmt, L"\n\t\tНормаль            = ", ZcGePoint3d(m_normal.x, m_normal.y, m_normal.z));
  // The format appears twice, so exactly two numbers must follow, in the order of the labels.
  // Angles are kept in radians and converted just for printing.
  zcutPrintf(static_cast<const wchar_t*>(L"\n\t\tБазовое направление = " + fmt + L"; Длина А = " + fmt),
             kxutRadToDeg(angleA()), lengthA());
  zcutPrintf(static_cast<const wchar_t*>(L"\n\t\tУгол В = " + fmt + L"; Длина В = " + fmt), kxutRadToDeg(angleB()),
             lengthB());
  zcutPrintf(static_cast<const wchar_t*>(L"\n\t\tУгол C = " + fmt + L"; Длина C = " + fmt), kxutRadToDeg(angleC()),
             lengthC());
  zcutPrintf(static_cast<const wchar_t*>(L"\n\t\tУгол D = " + fmt + L"; Длина D = " + fmt), kxutRadToDeg(angleD()),
             lengthD());
  // GetString() is needed because %s in a variable argument list expects a character pointer, not
  // a CString object.
  zcutPrintf(L"\n\t\tНомер = %s", m_number.GetString());
  zcutPrintf(L"\n\t\tНомер типового проекта = %s", m_projectNumber.GetString());
  zcutPrintf(L"\n\t\tНазвание = %s", m_name.GetString());
  zcutPrintf(L"\n\t\tОписание = %s", m_description.GetString());
  zcutPrintf(L"\n\t\tСтанция = %s", m_station.GetString());
  zcutPrintf(L"\n\t\tМарка = %s", markString().GetString());
  zcutPrintf(L"\n\t\tТип рельса = %s", railTypeName(railType()).GetString());
  // Stays in place when side() finds no hand, which includes switches that are not ordinary.
  const wchar_t* hand = L"Неизвестно";
  if (const SwitchSide s = side(); s == kSideLeft) hand = L"Лево";
  else if (s == kSideRight) hand = L"Право";
  zcutPrintf(L"\n\t\tСторонность = %s", hand);
}

// --- filing ---

Zcad::ErrorStatus KxDbSwitch::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The record is the base data, the version and then the fields. It carries no names, so the
  // order here must equal the one in dwgInFields; a swap would shift what follows.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  kxob::dwgOutVersion(filer, kCurrentVersionNumber);
  filer->writeInt32(m_switchType);
  filer->writeInt32(m_transferType);
  filer->writePoint3d(m_position);
  filer->writeVector3d(m_normal);
  filer->writeString(m_number);
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeString(m_station);
  filer->writeBoolean(m_transit);
  // The array is filed whole, whatever its length, so a short one is still short when read back.
  ZcGeDwgIO::outFields(filer, m_branches);
  filer->writeDouble(m_markerRadius);
  filer->writeDouble(m_markerHeight);
  filer->writeDouble(m_markerDistance);
  filer->writeBoolean(m_showMarker);
  filer->writeBoolean(m_showHatch);
  filer->writeString(m_hatchPattern);
  filer->writeBoolean(m_showCenterLine);
  filer->writeDouble(m_centerLineLength);
  filer->writeBoolean(m_joinEnds);
  filer->writeBoolean(m_offsetLines);
  filer->writeDouble(m_offsetDistance);
  filer->writeBoolean(m_showOstrjakLine);
  filer->writeBoolean(m_sideOstrjakLine);
  filer->writeBoolean(m_showNumberText);
  filer->writeDouble(m_numberTextHeight);
  filer->writeString(m_numberTextStyle);
  filer->writeDouble(m_numberTextOffset);
  filer->writeDouble(m_ostrjakDistance);
  filer->writeBoolean(m_showIzostyk);
  filer->writeDouble(m_izostykDistance);
  m_izostykColor.dwgOut(filer);
  filer->writeInt32(m_railType);
  filer->writeString(m_projectNumber);
  // Single writes are not tested; the filer's status at the end reports whether the record was
  // written.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSwitch::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The base reads its part first, as it was written first; if that fails, the filer is not
  // positioned at the version.
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // With version 0 no fields are read and the object keeps its current values.
  if (version == 0) return filer->filerStatus();
  // Items the stored version lacks keep their values.
  filer->readInt32(&m_switchType);
  filer->readInt32(&m_transferType);
  filer->readPoint3d(&m_position);
  filer->readVector3d(&m_normal);
  filer->readString(m_number);
  filer->readString(m_name);
  filer->readString(m_description);
  filer->readString(m_station);
  filer->readBoolean(&m_transit);
  // Stops before the array is read, so a filer already in error cannot supply its length.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Emptied first so that the constructor's four vectors, or branches held earlier, cannot mix
  // with those read.
  m_branches.setLogicalLength(0);
  if (const Zcad::ErrorStatus es = ZcGeDwgIO::inFields(filer, m_branches); es != Zcad::eOk) return es;
  filer->readDouble(&m_markerRadius);
  filer->readDouble(&m_markerHeight);
  // The version tests add up: a version 3 record passes this one and the next and then stops,
  // while version 1 ends after the marker height.
  if (version >= 2) {
    filer->readDouble(&m_markerDistance);
    filer->readBoolean(&m_showMarker);
    filer->readBoolean(&m_showHatch);
    filer->readString(m_hatchPattern);
    filer->readBoolean(&m_showCenterLine);
    filer->readDouble(&m_centerLineLength);
    filer->readBoolean(&m_joinEnds);
    filer->readBoolean(&m_offsetLines);
    filer->readDouble(&m_offsetDistance);
  }
  if (version >= 3) {
    filer->readBoolean(&m_showOstrjakLine);
    filer->readBoolean(&m_sideOstrjakLine);
    filer->readBoolean(&m_showNumberText);
    filer->readDouble(&m_numberTextHeight);
    filer->readString(m_numberTextStyle);
    filer->readDouble(&m_numberTextOffset);
  }
  // Version 4 has no test of its own, so such a record is read just like version 3.
  if (version >= 5) filer->readDouble(&m_ostrjakDistance);
  if (version >= 6) {
    filer->readBoolean(&m_showIzostyk);
    filer->readDouble(&m_izostykDistance);
    // The colour has its own reader, so an earlier error is returned before that reader is called.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (const Zcad::ErrorStatus es = m_izostykColor.dwgIn(filer); es != Zcad::eOk) return es;
    filer->readInt32(&m_railType);
    filer->readString(m_projectNumber);
  }
  // Also reports a failure in the plain reads above, which are not tested one by one; fields read
  // before it have already been changed.
  return filer->filerStatus();
}
