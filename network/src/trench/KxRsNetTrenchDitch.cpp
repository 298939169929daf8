/*
 * Models the pit dug around one network shaft: it works out the areas and volumes, draws the
 * outline in plan, tests points against it and files it all. Callers set the shaft's size and the
 * user's settings, then call calculate(), which runs the steps in dependency order and flags the
 * owning trench for an update. The areas, volumes and plan outline share one shape: a rectangular
 * bottom, the shaft plus a work zone on both sides, with walls that widen upwards by the grade.
 * Property codes give generic access to the same fields.
 */
#include "KxRsNetTrenchDitch.h"

#include "KxDbNetTrench.h"
#include "KxNtFiling.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <dbent/Polyline.h>
#include <dbent/Ray.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <ge/Matrix3d.h>
#include <ge/Polyline3d.h>
#include <numerics/KxMtMathematics.h>

#include <cmath>
#include <numbers>

KxRsNetTrenchDitch::KxRsNetTrenchDitch() { resetAll(); }

KxRsNetTrenchDitch::~KxRsNetTrenchDitch() = default;

// The owner object is expected to be the trench. The result can be null when there is no such
// owner, so callers here test it before use.
KxDbNetTrench* KxRsNetTrenchDitch::trench() const { return KxDbNetTrench::cast(ownerDbObject()); }

void KxRsNetTrenchDitch::resetInputParams() {
  assertWriteEnabled();
  // -1 stands for "not set". For m_indexInGroup it also decides how getProperty() finds the pit's
  // number: from the group index, or by searching the trench.
  m_shaftId = m_number = m_indexInGroup = -1;
  m_netName.Empty();
  m_shaftDiameter = m_shaftA = m_shaftB = m_workZone = m_shaftHeight = 0.0;
}

void KxRsNetTrenchDitch::resetUserParams() {
  assertWriteEnabled();
  m_shaftMark.Empty();
  m_description.Empty();
  // Type 3 goes with a bucket described by its volume: setBucketType() takes m_bucketVolume for
  // it. 5 is the volume type that setBucketVolume() stores.
  m_bucketType = 3;
  m_bucketVolumeType = 5;
  // The grade is depth over horizontal run, so 2.0 moves each wall out by 1 m for every 2 m of
  // depth.
  m_grade = 2.0;
  m_sandBaseHeight = m_density = m_shortage = 0.0;
}

void KxRsNetTrenchDitch::resetOutputParams() {
  assertWriteEnabled();
  m_bottomArea = m_upArea = m_ditchVolume = m_shaftVolume = m_sandVolume = m_filingUpVolume = 0.0;
  m_excessVolume = m_excessWeight = m_manualDiggingVolume = m_mechanizedDiggingVolume = m_perimeter = 0.0;
  // The bucket volume goes to zero together with the results, so a caller that resets only the
  // outputs has to set it again.
  m_bucketVolume = 0.0;
}

void KxRsNetTrenchDitch::resetAll() {
  resetInputParams();
  resetUserParams();
  resetOutputParams();
}

// Returns a new pit that the caller owns. The calculated areas and volumes are not taken over;
// they stay at the zeros set by the constructor until calculate() runs on the copy.
KxRsNetTrenchDitch* KxRsNetTrenchDitch::getCopy() const {
  assertReadEnabled();
  auto* c = new KxRsNetTrenchDitch;
  c->m_number = m_number;
  c->m_shaftId = m_shaftId;
  c->m_netName = m_netName;
  c->m_shaftNumber = m_shaftNumber;
  c->m_shaftDiameter = m_shaftDiameter;
  c->m_shaftA = m_shaftA;
  c->m_shaftB = m_shaftB;
  c->m_shaftHeight = m_shaftHeight;
  c->m_direction = m_direction;
  // Must cover the settings not assigned above, among them the work zone, which resetInputParams()
  // clears as an input but which is copied as a user setting.
  c->copyUserParams(*this);
  return c;
}

// Assigns the fields directly instead of calling the setters. setBucketType() and its relatives
// would work out m_shortage anew and so lose a value the user typed in.
void KxRsNetTrenchDitch::copyUserParams(const KxRsNetTrenchDitch& o) {
  assertWriteEnabled();
  m_shaftMark = o.m_shaftMark;
  m_grade = o.m_grade;
  m_sandBaseHeight = o.m_sandBaseHeight;
  m_density = o.m_density;
  m_bucketType = o.m_bucketType;
  m_bucketVolumeType = o.m_bucketVolumeType;
  m_bucketVolume = o.m_bucketVolume;
  m_shortage = o.m_shortage;
  m_workZone = o.m_workZone;
  m_description = o.m_description;
  m_color = o.m_color;
}

KXOB_ACCESSORS(KxRsNetTrenchDitch, int, number, setNumber, m_number)
KXOB_ACCESSORS(KxRsNetTrenchDitch, int, shaftId, setShaftId, m_shaftId)
KXOB_REF_ACCESSORS(KxRsNetTrenchDitch, CString, netName, setNetName, m_netName)
KXOB_ACCESSORS(KxRsNetTrenchDitch, int, shaftNumber, setShaftNumber, m_shaftNumber)
KXOB_REF_ACCESSORS(KxRsNetTrenchDitch, CString, shaftMark, setShaftMark, m_shaftMark)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, shaftHeight, setShaftHeight, m_shaftHeight)
KXOB_REF_ACCESSORS(KxRsNetTrenchDitch, ZcGePoint3d, shaftPosition, setShaftPosition, m_shaftPosition)
KXOB_REF_ACCESSORS(KxRsNetTrenchDitch, ZcGeVector2d, direction, setDirection, m_direction)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, workZone, setWorkZone, m_workZone)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, sandBaseHeight, setSandBaseHeight, m_sandBaseHeight)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, density, setDensity, m_density)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, shortage, setShortage, m_shortage)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, bottomArea, setBottomArea, m_bottomArea)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, upArea, setUpArea, m_upArea)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, ditchVolume, setDitchVolume, m_ditchVolume)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, shaftVolume, setShaftVolume, m_shaftVolume)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, sandVolume, setSandVolume, m_sandVolume)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, filingUpVolume, setFilingUpVolume, m_filingUpVolume)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, excessVolume, setExcessVolume, m_excessVolume)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, excessWeight, setExcessWeight, m_excessWeight)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, manualDiggingVolume, setManualDiggingVolume, m_manualDiggingVolume)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, mechanizedDiggingVolume, setMechanizedDiggingVolume,
               m_mechanizedDiggingVolume)
KXOB_ACCESSORS(KxRsNetTrenchDitch, double, perimeter, setPerimeter, m_perimeter)

double KxRsNetTrenchDitch::shaftDiameter() const {
  assertReadEnabled();
  return m_shaftDiameter;
}
// A shaft is either round or rectangular. Setting the diameter clears both sides, and a non-zero
// diameter is what isCircular() looks for.
void KxRsNetTrenchDitch::setShaftDiameter(double v) {
  assertWriteEnabled();
  m_shaftA = m_shaftB = 0.0;
  m_shaftDiameter = v;
}
double KxRsNetTrenchDitch::shaftA() const {
  assertReadEnabled();
  return m_shaftA;
}
// Setting a side drops the diameter and so turns the shaft rectangular. The other side keeps its
// value, so after a round shaft both sides have to be set: setShaftA(1.5) alone leaves B at 0.
void KxRsNetTrenchDitch::setShaftA(double v) {
  assertWriteEnabled();
  m_shaftDiameter = 0.0;
  m_shaftA = v;
}
double KxRsNetTrenchDitch::shaftB() const {
  assertReadEnabled();
  return m_shaftB;
}
void KxRsNetTrenchDitch::setShaftB(double v) {
  assertWriteEnabled();
  m_shaftDiameter = 0.0;
  m_shaftB = v;
}
double KxRsNetTrenchDitch::grade() const {
  assertReadEnabled();
  return m_grade;
}
// Keeps the grade positive because the widening of the walls is divided by it. Zero and negative
// values are stored as 1e-10.
void KxRsNetTrenchDitch::setGrade(double v) {
  assertWriteEnabled();
  m_grade = v > 1e-10 ? v : 1e-10;
}
int KxRsNetTrenchDitch::bucketType() const {
  assertReadEnabled();
  return m_bucketType;
}
// Works out m_shortage again from the new type, replacing any value set by hand, so setShortage()
// has to come after the bucket setters. Type 3 looks the shortage up by the bucket's volume, the
// other types by the volume type.
void KxRsNetTrenchDitch::setBucketType(int v) {
  assertWriteEnabled();
  m_bucketType = v;
  m_shortage = v == 3 ? KxDbNetTrench::shortageByBucketParams(static_cast<KxDbNetTrench::BucketType>(3), m_bucketVolume)
                      : KxDbNetTrench::shortageByBucketParams(
                            static_cast<KxDbNetTrench::BucketType>(v),
                            static_cast<KxDbNetTrench::BucketVolumeType>(m_bucketVolumeType));
}
int KxRsNetTrenchDitch::bucketVolumeType() const {
  assertReadEnabled();
  return m_bucketVolumeType;
}
// The cast of the second argument selects the overload: a plain int does not convert to an enum,
// but it would convert to double and be taken for a volume.
void KxRsNetTrenchDitch::setBucketVolumeType(int v) {
  assertWriteEnabled();
  m_bucketVolumeType = v;
  m_shortage = KxDbNetTrench::shortageByBucketParams(static_cast<KxDbNetTrench::BucketType>(m_bucketType),
                                                     static_cast<KxDbNetTrench::BucketVolumeType>(v));
}
double KxRsNetTrenchDitch::bucketVolume() const {
  assertReadEnabled();
  return m_bucketVolume;
}
// Giving a volume directly also switches the volume type to 5, so the two fields do not describe
// different buckets. The shortage is then looked up by the volume itself.
void KxRsNetTrenchDitch::setBucketVolume(double v) {
  assertWriteEnabled();
  m_bucketVolumeType = 5;
  m_bucketVolume = v;
  m_shortage = KxDbNetTrench::shortageByBucketParams(static_cast<KxDbNetTrench::BucketType>(m_bucketType), v);
}
double KxRsNetTrenchDitch::deltaVolume() const {
  assertReadEnabled();
  return m_ditchVolume - m_shaftVolume;
}

ZcCmColor KxRsNetTrenchDitch::color() const {
  assertReadEnabled();
  return m_color;
}
Zcad::ErrorStatus KxRsNetTrenchDitch::setColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_color = color;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxRsNetTrenchDitch::setColorIndex(std::uint16_t index) {
  assertWriteEnabled();
  m_color.setColorIndex(index);
  return Zcad::eOk;
}

// --- properties ---

CString KxRsNetTrenchDitch::propertyName(int code) {
  // A name's position is its property code, so this table, the pointer table in setProperty() and
  // the codes must keep the same order. A code outside the range gives an empty string.
  static const wchar_t* const names[kPropertyCount] = {
      L"Номер", L"Номер колодца", L"Имя сети", L"Марка колодца", L"Диаметр колодца", L"A", L"B", L"Откос",
      L"Высота песчаного основания", L"Высота колодца", L"Плотность грунта", L"Толщина недобора",
      L"Размер рабочей зоны", L"Площадь основания", L"Площадь верха", L"Объем котлована", L"Объем колодца",
      L"Объем колодца - объем котлована", L"Объем песка", L"Объем ручной копки", L"Объем механизированной копки",
      L"Объем засыпки", L"Объем лишнего грунта", L"Вес лишнего грунта", L"Периметр", L"Описание"};
  return code >= 0 && code < kPropertyCount ? CString(names[code]) : CString();
}

bool KxRsNetTrenchDitch::getProperty(int code, int& value) const {
  assertReadEnabled();
  if (code == kNumber) {
    // An index assigned within a group takes precedence over the pit's place in the trench.
    if (m_indexInGroup != -1) {
      value = m_indexInGroup;
      return true;
    }
    // The one-based position of this pit in its trench's list.
    int position = -1;
    if (const KxDbNetTrench* t = trench()) {
      for (int i = 0; i < t->ditchNumber() && position < 0; ++i)
        if (t->ditchAt(i) == this) position = i;
    }
    // Turns the zero-based position into a one-based number. With no trench, or with the pit not
    // in its list, position is still -1 and the value is 0.
    value = position + 1;
    return true;
  }
  if (code == kShaftNumber) {
    value = m_shaftNumber;
    return true;
  }
  return false;
}

// Answers the codes held as doubles; false means the code belongs to another overload or is
// unknown, and value is then left untouched.
bool KxRsNetTrenchDitch::getProperty(int code, double& value) const {
  assertReadEnabled();
  switch (code) {
    case kShaftDiameter: value = m_shaftDiameter; return true;
    case kShaftA: value = m_shaftA; return true;
    case kShaftB: value = m_shaftB; return true;
    case kGrade: value = m_grade; return true;
    case kSandBaseHeight: value = m_sandBaseHeight; return true;
    case kShaftHeight: value = m_shaftHeight; return true;
    case kDensity: value = m_density; return true;
    case kShortage: value = m_shortage; return true;
    case kWorkZone: value = m_workZone; return true;
    case kBottomArea: value = m_bottomArea; return true;
    case kUpArea: value = m_upArea; return true;
    case kDitchVolume: value = m_ditchVolume; return true;
    case kShaftVolume: value = m_shaftVolume; return true;
    // Calculated on each read from two stored results, so it has no field of its own and
    // setProperty() refuses it.
    case kDeltaVolume: value = m_ditchVolume - m_shaftVolume; return true;
    case kSandVolume: value = m_sandVolume; return true;
    case kManualDiggingVolume: value = m_manualDiggingVolume; return true;
    case kMechanizedDiggingVolume: value = m_mechanizedDiggingVolume; return true;
    case kFilingUpVolume: value = m_filingUpVolume; return true;
    case kExcessVolume: value = m_excessVolume; return true;
    case kExcessWeight: value = m_excessWeight; return true;
    case kPerimeter: value = m_perimeter; return true;
    default: return false;
  }
}

bool KxRsNetTrenchDitch::getProperty(int code, CString& value) const {
  assertReadEnabled();
  switch (code) {
    case kNetName: value = m_netName; return true;
    case kShaftMark: value = m_shaftMark; return true;
    case kDescription: value = m_description; return true;
    default: return false;
  }
}

bool KxRsNetTrenchDitch::setProperty(int code, int& value) {
  assertWriteEnabled();
  if (code != kShaftNumber) return false;
  m_shaftNumber = value;
  return true;
}

bool KxRsNetTrenchDitch::setProperty(int code, double& value) {
  assertWriteEnabled();
  // Maps a property code to the field it writes. A null entry marks a code that cannot be set as a
  // double: the texts and numbers, the volume difference at 17, and the manual and mechanized
  // digging volumes at 19 and 20.
  double* const fields[kPropertyCount] = {
      nullptr, nullptr, nullptr, nullptr, &m_shaftDiameter, &m_shaftA, &m_shaftB, &m_grade, &m_sandBaseHeight,
      &m_shaftHeight, &m_density, &m_shortage, &m_workZone, &m_bottomArea, &m_upArea, &m_ditchVolume,
      &m_shaftVolume, nullptr, &m_sandVolume, nullptr, nullptr, &m_filingUpVolume, &m_excessVolume,
      &m_excessWeight, &m_perimeter, nullptr};
  double* field = code >= 0 && code < kPropertyCount ? fields[code] : nullptr;
  if (field == nullptr) return false;
  *field = value;
  // Only the field is stored. Results that depend on it stay as they were until calculate() is
  // called.
  return true;
}

bool KxRsNetTrenchDitch::setProperty(int code, CString& value) {
  assertWriteEnabled();
  switch (code) {
    case kNetName: m_netName = value; return true;
    case kShaftMark: m_shaftMark = value; return true;
    case kDescription: m_description = value; return true;
    default: return false;
  }
}

// --- calculation ---

bool KxRsNetTrenchDitch::isCircular() const { return std::fabs(m_shaftDiameter) > 1e-10; }
// The work zone counts on both sides: a diameter of 1.0 with a work zone of 0.5 gives 2.0. For a
// round shaft bottomX() and bottomY() are equal, so the pit is square, not round.
double KxRsNetTrenchDitch::bottomX() const { return (isCircular() ? m_shaftDiameter : m_shaftA) + 2.0 * m_workZone; }
double KxRsNetTrenchDitch::bottomY() const { return (isCircular() ? m_shaftDiameter : m_shaftB) + 2.0 * m_workZone; }

// The volume of the pit's lowest t metres: bottom plus top plus four times
// the middle section, times t / 6.
double KxRsNetTrenchDitch::prismoid(double t) const {
  // k is how much wider the pit is at height t than at its bottom, both walls together. With a 2
  // by 2 bottom, t = 3 and grade 2, k is 3 and the result is 3 / 6 * (25 + 49 + 4) = 39. The
  // factor 4 of the middle section is already inside (2x + k)(2y + k). A height of 0 gives 0.
  const double x = bottomX(), y = bottomY(), k = 2.0 * t / m_grade;
  return t / 6.0 * ((x + k) * (y + k) + (2.0 * x + k) * (2.0 * y + k) + x * y);
}

void KxRsNetTrenchDitch::calculateBottomArea() {
  assertWriteEnabled();
  m_bottomArea = bottomX() * bottomY();
}
void KxRsNetTrenchDitch::calculateUpArea() {
  assertWriteEnabled();
  // The pit is as deep as the sand base and the shaft together. A depth of 3 at grade 2 widens a 2
  // by 2 bottom to 5 by 5, an area of 25. upContour() repeats this widening, so change both
  // together.
  const double k = 2.0 * (m_sandBaseHeight + m_shaftHeight) / m_grade;
  m_upArea = (bottomX() + k) * (bottomY() + k);
}
void KxRsNetTrenchDitch::calculateDitchVolume() {
  assertWriteEnabled();
  m_ditchVolume = prismoid(m_sandBaseHeight + m_shaftHeight);
}
void KxRsNetTrenchDitch::calculateShaftVolume() {
  assertWriteEnabled();
  // A cylinder for a round shaft, a box for a rectangular one. Diameter 1 and height 2 give about
  // 1.57; sides 1 by 1.5 and height 2 give 3.
  m_shaftVolume = isCircular() ? std::numbers::pi * m_shaftDiameter * m_shaftDiameter * m_shaftHeight / 4.0
                               : m_shaftA * m_shaftB * m_shaftHeight;
}
// The sand fills the full width of the pit's lowest layer, sloping walls included, so it is the
// same prismoid cut off at the sand base height.
void KxRsNetTrenchDitch::calculateSundVolume() {
  assertWriteEnabled();
  m_sandVolume = prismoid(m_sandBaseHeight);
}
void KxRsNetTrenchDitch::calculateFilingUpVolume() {
  assertWriteEnabled();
  // What is left of the pit once the shaft and the sand are in it. All three volumes must already
  // be calculated.
  m_filingUpVolume = m_ditchVolume - m_shaftVolume - m_sandVolume;
}
void KxRsNetTrenchDitch::calculateExcessVolume() {
  assertWriteEnabled();
  // The shaft and the sand take the place of this much soil, which does not go back into the pit.
  // Together with the filing-up volume it adds up to the ditch volume.
  m_excessVolume = m_shaftVolume + m_sandVolume;
  m_excessWeight = m_excessVolume * m_density;
}
void KxRsNetTrenchDitch::calculateManualDiggingVolume() {
  assertWriteEnabled();
  // The shortage is the thickness of the layer left at the bottom for digging by hand, so its
  // volume is the prismoid of that height.
  m_manualDiggingVolume = prismoid(m_shortage);
}
void KxRsNetTrenchDitch::calculateMechanizedDiggingVolume() {
  assertWriteEnabled();
  m_mechanizedDiggingVolume = m_ditchVolume - m_manualDiggingVolume;
}
void KxRsNetTrenchDitch::calculatePerimeter() {
  assertWriteEnabled();
  // This is the perimeter of the shaft itself, without the work zone, not that of the pit.
  m_perimeter = isCircular() ? std::numbers::pi * m_shaftDiameter : 2.0 * (m_shaftA + m_shaftB);
}

// The order matters: filing up needs the ditch, shaft and sand volumes, the excess needs the shaft
// and the sand, and mechanized digging needs the ditch and manual volumes. A step moved ahead of
// its inputs would use results of the previous run.
void KxRsNetTrenchDitch::calculate() {
  calculateBottomArea();
  calculateUpArea();
  calculateDitchVolume();
  calculateShaftVolume();
  calculateSundVolume();
  calculateFilingUpVolume();
  calculateExcessVolume();
  calculateManualDiggingVolume();
  calculateMechanizedDiggingVolume();
  calculatePerimeter();
  if (KxDbNetTrench* t = trench()) {
    // The trench is changed as well, so it must be open for write when a pit that belongs to it is
    // recalculated.
    t->assertWriteEnabled();
    t->setNeedToUpdate(1);
  }
}

// --- plan ---

ZcDbPolyline* KxRsNetTrenchDitch::upContour() const {
  // Builds the upper edge of the pit as a new polyline, which the caller must delete. It is laid
  // out square to the axes around the shaft position and then turned about that point to the pit's
  // direction.
  assertReadEnabled();
  const double k = 2.0 * (m_sandBaseHeight + m_shaftHeight) / m_grade;
  const double hx = (bottomX() + k) / 2.0, hy = (bottomY() + k) / 2.0;
  const ZcGePoint3d& p = m_shaftPosition;
  auto* contour = new ZcDbPolyline;
  // The fifth corner repeats the first, which closes the outline by its vertices instead of by a
  // closed flag.
  const ZcGePoint2d corners[5] = {{p.x - hx, p.y - hy}, {p.x - hx, p.y + hy}, {p.x + hx, p.y + hy},
                                  {p.x + hx, p.y - hy}, {p.x - hx, p.y - hy}};
  for (const ZcGePoint2d& c : corners) contour->addVertexAt(contour->numVerts(), c);
  const double angle = m_direction.angle();
  if (angle != 0.0)
    contour->transformBy(ZcGeMatrix3d::rotation(angle, ZcGeVector3d::kZAxis, ZcGePoint3d(p.x, p.y, 0.0)));
  return contour;
}

bool KxRsNetTrenchDitch::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  ZcDbPolyline* contour = upContour();
  draw->geometry().draw(contour);
  delete contour;
  // True tells the graphics system that the drawing is complete and no separate drawing per
  // viewport is needed.
  return true;
}

bool KxRsNetTrenchDitch::isPointInside(const ZcGePoint3d& point, double tolerance) const {
  ZcDbPolyline* contour = upContour();
  if (contour == nullptr) return false;
  ZcGePoint3dArray pts;
  for (unsigned int i = 0; i < contour->numVerts(); ++i) {
    ZcGePoint3d v;
    contour->getPointAt(i, v);
    pts.append(v);
  }
  KxMtMathematics math;
  int location = 0;
  // The outline lies at height 0, so the point is flattened too; otherwise its elevation would
  // count in the distance below.
  const ZcGePoint3d flat(point.x, point.y, 0.0);
  bool inside =
      math.kxmtPointLocationContour(ZcGePolyline3d(pts), flat, location) == 0 && (location == 1 || location == 2);
  // A point not accepted by the contour test still counts when it lies within the tolerance of the
  // outline. A tolerance of 0 turns this second test off.
  if (!inside && tolerance > 1e-10) {
    ZcGePoint3d closest;
    if (contour->getClosestPointTo(flat, closest) == Zcad::eOk) inside = closest.distanceTo(flat) <= tolerance;
  }
  delete contour;
  return inside;
}

bool KxRsNetTrenchDitch::isPointInsidePolyline(const ZcDbPolyline& polyline, const ZcGePoint3d& point) const {
  double param = 0.0;
  // Points on the outline, or within 1e-6 of it, are settled first, because counting crossings is
  // unreliable for a ray that starts on the line itself.
  if (polyline.getParamAtPoint(point, param) == Zcad::eOk) return true;
  ZcGePoint3d closest;
  if (polyline.getClosestPointTo(point, closest) == Zcad::eOk && closest.distanceTo(point) <= 1e-6) return true;
  // A ray from the point towards the polyline's point at parameter 0.5: an
  // odd number of crossings puts the point inside.
  ZcGePoint3d toward;
  // Whole parameters are the polyline's vertices, so 0.5 lies within its first segment. Aiming
  // there gives the ray a point of the outline to hit.
  polyline.getPointAtParam(0.5, toward);
  ZcDbRay ray;
  ray.setBasePoint(point);
  ray.setSecondPoint(toward);
  ZcGePoint3dArray hits;
  if (ray.intersectWith(&polyline, ZcDb::kOnBothOperands, hits) != Zcad::eOk || hits.length() == 0) return false;
  // From inside a simple closed outline the ray leaves once, giving 1 hit; from outside it enters
  // and leaves, giving 2.
  return hits.length() % 2 == 1;
}

// --- filing ---

Zcad::ErrorStatus KxRsNetTrenchDitch::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order of the writes is the file format. dwgInFields() reads the same sequence with no
  // field tags, so a field added, removed or moved here must change there as well, along with the
  // version number.
  assertReadEnabled();
  if (filer->writeUInt32(kCurrentVersionNumber) != Zcad::eOk) return filer->filerStatus();
  filer->writeInt32(m_shaftId);
  filer->writeInt32(m_number);
  filer->writeString(m_netName);
  filer->writeInt32(m_number);
  filer->writeString(m_shaftMark);
  filer->writeDouble(m_shaftDiameter);
  filer->writeDouble(m_shaftA);
  filer->writeDouble(m_shaftB);
  filer->writePoint3d(m_shaftPosition);
  filer->writeVector2d(m_direction);
  for (double v : {m_grade, m_shaftHeight, m_sandBaseHeight, m_density, m_workZone, m_shortage, m_manualDiggingVolume,
                   m_mechanizedDiggingVolume, m_bottomArea, m_upArea, m_ditchVolume, m_shaftVolume, m_sandVolume,
                   m_filingUpVolume, m_excessVolume, m_excessWeight, m_perimeter})
    filer->writeDouble(v);
  filer->writeString(m_description);
  m_color.dwgOut(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsNetTrenchDitch::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // An error from the version check ends the read before any field has been assigned, so the pit
  // keeps its earlier values.
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  std::int32_t value = 0;
  // The integers go through a 32-bit local and are stored only after a successful read, so a
  // failed read leaves the member as it was.
  if (filer->readInt32(&value) == Zcad::eOk) m_shaftId = value;
  if (filer->readInt32(&value) == Zcad::eOk) m_number = value;
  filer->readString(m_netName);
  // The number is filed twice; the second copy is read into it again.
  if (filer->readInt32(&value) == Zcad::eOk) m_number = value;
  filer->readString(m_shaftMark);
  filer->readDouble(&m_shaftDiameter);
  filer->readDouble(&m_shaftA);
  filer->readDouble(&m_shaftB);
  filer->readPoint3d(&m_shaftPosition);
  filer->readVector2d(&m_direction);
  // These 17 doubles must stand in exactly the order of the list in dwgOutFields(); two swapped
  // entries would still read without an error but exchange their values.
  for (double* v : {&m_grade, &m_shaftHeight, &m_sandBaseHeight, &m_density, &m_workZone, &m_shortage,
                    &m_manualDiggingVolume, &m_mechanizedDiggingVolume, &m_bottomArea, &m_upArea, &m_ditchVolume,
                    &m_shaftVolume, &m_sandVolume, &m_filingUpVolume, &m_excessVolume, &m_excessWeight, &m_perimeter})
    filer->readDouble(v);
  filer->readString(m_description);
  m_color.dwgIn(filer);
  return filer->filerStatus();
}
