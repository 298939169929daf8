// KxDbSlope2dStyle: the slope style's properties, components, record and
// the update of the slopes that use it.
#include "KxDbSlope2dStyle.h"

#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/AdsNames.h>
#include <ed/EntityUpdate.h>

#include "KxTcFail.h"
#include <toolkit/KxUtDatabase.h>

namespace {

// Holds the settings of a 2D slope style and passes changes on to the slopes that use it. Each
// enum, size, line weight and line type has a getter and a setter, and a setter that refuses a
// value returns eInvalidInput and keeps the old one. Four display components, addressed by fixed
// index, describe the two borders and the two kinds of strokes. The record is written and read in
// one fixed field order behind a version number. After an edit, referenceUpdate makes the
// referencing slopes reload the style, so it has to be called once the new values are set.
const wchar_t* const kSlope2dComponentNames[4] = {L"Бровка", L"Подошва", L"Короткие штрихи", L"Длинные штрихи"};

}  // namespace

// Builds one 2D display component per name and starts both borders on the same line type. The
// plain fields are not touched here, so they keep the initial values given in the class
// declaration.
KxDbSlope2dStyle::KxDbSlope2dStyle() {
  // The append order fixes the component indices: 0 is the upper border, 1 the bottom border, 2
  // the short strokes, 3 the long strokes. The display2d getters and component() rely on these
  // numbers, so a name inserted in the middle would shift the later ones.
  for (const wchar_t* name : kSlope2dComponentNames)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  // The status is not looked at, so the lookup may fail without stopping the construction. The
  // bottom border then takes whatever the upper one holds.
  kxdbGetLinetypeIdFromString(L"Continuous", m_linetypeUp);
  m_linetypeDown = m_linetypeUp;
}

// Starts from a default base and leaves all copying to operator=, so a new field has to be added
// there to be copied at all. Unlike the default constructor, it appends no components of its own.
KxDbSlope2dStyle::KxDbSlope2dStyle(const KxDbSlope2dStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbSlope2dStyle& KxDbSlope2dStyle::operator=(const KxDbSlope2dStyle& other) {
  // Checked even for self-assignment, because the test for that comes after it.
  assertWriteEnabled();
  if (this == &other) return *this;
  // The base part goes first; the fields below belong to this class alone. clone, copyFrom and
  // dwgInFields all end in this operator, so a field left out of the list would be lost in copies
  // and on reading a drawing.
  KxDbObjectStyle::operator=(other);
  m_slopeType = other.m_slopeType;
  m_buildMethod = other.m_buildMethod;
  m_shadeDirection = other.m_shadeDirection;
  m_shadeDeadMethod = other.m_shadeDeadMethod;
  m_percentMethodLong = other.m_percentMethodLong;
  m_percentMethodShort = other.m_percentMethodShort;
  m_stepShading = other.m_stepShading;
  m_lengthLong = other.m_lengthLong;
  m_lengthShort = other.m_lengthShort;
  m_lineWeightUp = other.m_lineWeightUp;
  m_lineWeightDown = other.m_lineWeightDown;
  m_lineWeightLong = other.m_lineWeightLong;
  m_lineWeightShort = other.m_lineWeightShort;
  m_linetypeUp = other.m_linetypeUp;
  m_linetypeDown = other.m_linetypeDown;
  m_backgroundFill = other.m_backgroundFill;
  m_weedAngle = other.m_weedAngle;
  return *this;
}

KxDbSlope2dStyle::~KxDbSlope2dStyle() = default;

ZcRxObject* KxDbSlope2dStyle::clone() const {
  assertReadEnabled();
  // The caller owns the new object.
  return new KxDbSlope2dStyle(*this);
}

Zcad::ErrorStatus KxDbSlope2dStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // The cast gives null for an object of another class, and this style then stays as it was.
  const KxDbSlope2dStyle* style = KxDbSlope2dStyle::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// Makes a getter that asserts read access and returns the field by value. The macro is undefined
// after its last use; the setter macro that follows does the same for writing, with the refusal
// test written in terms of its parameter "value".
#define KXTC_SLOPE2DSTYLE_GET(Type, name, field) \
  Type KxDbSlope2dStyle::name() const {         \
    assertReadEnabled();                        \
    return field;                               \
  }
KXTC_SLOPE2DSTYLE_GET(KxDbSlope2d::SlopeType, slopeType, m_slopeType)
KXTC_SLOPE2DSTYLE_GET(KxDbSlope2d::BuildMethod, buildMethod, m_buildMethod)
KXTC_SLOPE2DSTYLE_GET(KxDbSlope2d::ShadeDirection, shadeDirection, m_shadeDirection)
KXTC_SLOPE2DSTYLE_GET(KxDbSlope2d::ShadeDeadMethod, shadeDeadMethod, m_shadeDeadMethod)
KXTC_SLOPE2DSTYLE_GET(KxDbSlope2d::PercentMethod, percentMethodLong, m_percentMethodLong)
KXTC_SLOPE2DSTYLE_GET(KxDbSlope2d::PercentMethod, percentMethodShort, m_percentMethodShort)
KXTC_SLOPE2DSTYLE_GET(double, stepShading, m_stepShading)
KXTC_SLOPE2DSTYLE_GET(double, lengthLong, m_lengthLong)
KXTC_SLOPE2DSTYLE_GET(double, lengthShort, m_lengthShort)
KXTC_SLOPE2DSTYLE_GET(ZcDb::LineWeight, lineWeightUp, m_lineWeightUp)
KXTC_SLOPE2DSTYLE_GET(ZcDb::LineWeight, lineWeightDown, m_lineWeightDown)
KXTC_SLOPE2DSTYLE_GET(ZcDb::LineWeight, lineWeightLong, m_lineWeightLong)
KXTC_SLOPE2DSTYLE_GET(ZcDb::LineWeight, lineWeightShort, m_lineWeightShort)
KXTC_SLOPE2DSTYLE_GET(ZcDbObjectId, linetypeUp, m_linetypeUp)
KXTC_SLOPE2DSTYLE_GET(ZcDbObjectId, linetypeDown, m_linetypeDown)
KXTC_SLOPE2DSTYLE_GET(int, backgroundFill, m_backgroundFill)
KXTC_SLOPE2DSTYLE_GET(double, weedAngle, m_weedAngle)
#undef KXTC_SLOPE2DSTYLE_GET

#define KXTC_SLOPE2DSTYLE_SET(Type, name, field, refused) \
  Zcad::ErrorStatus KxDbSlope2dStyle::name(Type value) {  \
    assertWriteEnabled();                                 \
    if (refused) return Zcad::eInvalidInput;              \
    field = value;                                        \
    return Zcad::eOk;                                     \
  }
KXTC_SLOPE2DSTYLE_SET(KxDbSlope2d::SlopeType, setSlopeType, m_slopeType, value > 3)
KXTC_SLOPE2DSTYLE_SET(KxDbSlope2d::BuildMethod, setBuildMethod, m_buildMethod, value > 1)
KXTC_SLOPE2DSTYLE_SET(KxDbSlope2d::ShadeDirection, setShadeDirection, m_shadeDirection, value > 1)
KXTC_SLOPE2DSTYLE_SET(KxDbSlope2d::ShadeDeadMethod, setShadeDeadMethod, m_shadeDeadMethod, value > 2)
KXTC_SLOPE2DSTYLE_SET(KxDbSlope2d::PercentMethod, setPercentMethodLong, m_percentMethodLong, value > 3)
KXTC_SLOPE2DSTYLE_SET(KxDbSlope2d::PercentMethod, setPercentMethodShort, m_percentMethodShort, value > 3)
KXTC_SLOPE2DSTYLE_SET(double, setStepShading, m_stepShading, !(value > 0.0))
KXTC_SLOPE2DSTYLE_SET(double, setLengthLong, m_lengthLong, false)
KXTC_SLOPE2DSTYLE_SET(double, setLengthShort, m_lengthShort, false)
KXTC_SLOPE2DSTYLE_SET(ZcDb::LineWeight, setLineWeightUp, m_lineWeightUp, !ZcDbDatabase::isValidLineWeight(value))
KXTC_SLOPE2DSTYLE_SET(ZcDb::LineWeight, setLineWeightDown, m_lineWeightDown, !ZcDbDatabase::isValidLineWeight(value))
KXTC_SLOPE2DSTYLE_SET(ZcDb::LineWeight, setLineWeightLong, m_lineWeightLong, !ZcDbDatabase::isValidLineWeight(value))
KXTC_SLOPE2DSTYLE_SET(ZcDb::LineWeight, setLineWeightShort, m_lineWeightShort,
                      !ZcDbDatabase::isValidLineWeight(value))
KXTC_SLOPE2DSTYLE_SET(ZcDbObjectId, setLinetypeUp, m_linetypeUp, false)
KXTC_SLOPE2DSTYLE_SET(ZcDbObjectId, setLinetypeDown, m_linetypeDown, false)
#undef KXTC_SLOPE2DSTYLE_SET

Zcad::ErrorStatus KxDbSlope2dStyle::setLinetypeUp(const wchar_t* name) {
  assertWriteEnabled();
  ZcDbObjectId id;
  const Zcad::ErrorStatus es = kxdbGetLinetypeIdFromString(name, id);
  // The name is resolved into a local id first, so an unknown line type leaves the current one in
  // place and the caller gets the lookup's error.
  if (es == Zcad::eOk) m_linetypeUp = id;
  return es;
}

Zcad::ErrorStatus KxDbSlope2dStyle::setLinetypeDown(const wchar_t* name) {
  assertWriteEnabled();
  ZcDbObjectId id;
  const Zcad::ErrorStatus es = kxdbGetLinetypeIdFromString(name, id);
  // Same rule as for the upper border: the field changes only after a successful lookup.
  if (es == Zcad::eOk) m_linetypeDown = id;
  return es;
}

void KxDbSlope2dStyle::setBackgroundFill(int fill) {
  assertWriteEnabled();
  // Stored as a flag: 0 stays 0, and any other number, such as 5 or -1, becomes 1.
  m_backgroundFill = fill != 0 ? 1 : 0;
}

void KxDbSlope2dStyle::setWeedAngle(const double& angle) {
  assertWriteEnabled();
  // The angle is in radians, from 0 to pi/6 (30 degrees), both ends included. A value outside is
  // dropped without a report: 0.5 is stored, 0.6 leaves the old angle. A caller that needs to know
  // must read weedAngle() back.
  if (angle >= 0.0 && angle <= 3.14159265358979323846 / 6.0) m_weedAngle = angle;
}

KxRsDisplayStyle* KxDbSlope2dStyle::display2dUpperBorder() const {
  // The count is tested first, so a style with fewer components gives null instead of an index out
  // of range. Callers have to allow for null in all four of these getters.
  return displayStyle2dCount() > 0 ? displayStyle2dAt(0) : nullptr;
}
KxRsDisplayStyle* KxDbSlope2dStyle::display2dBottomBorder() const {
  return displayStyle2dCount() > 1 ? displayStyle2dAt(1) : nullptr;
}
KxRsDisplayStyle* KxDbSlope2dStyle::display2dShortTouches() const {
  return displayStyle2dCount() > 2 ? displayStyle2dAt(2) : nullptr;
}
KxRsDisplayStyle* KxDbSlope2dStyle::display2dLongTouches() const {
  return displayStyle2dCount() > 3 ? displayStyle2dAt(3) : nullptr;
}

// Chooses between the 2D and 3D component for the view being drawn. With no draw context the view
// counts as plan.
KxRsDisplayStyle* KxDbSlope2dStyle::component(ZcGiWorldDraw* draw, int index) const {
  const bool plan = draw == nullptr || isView2D(draw) != 0;
  // A 3D component is used only when the style has one at this index. With two 3D components,
  // index 1 gives the 3D one, while index 2 fails the test and falls back to the 2D component.
  if (!plan && displayStyle3dCount() > index) return displayStyle3dAt(index);
  return displayStyle2dCount() > index ? displayStyle2dAt(index) : nullptr;
}
KxRsDisplayStyle* KxDbSlope2dStyle::displayUpperBorder(ZcGiWorldDraw* draw) const { return component(draw, 0); }
KxRsDisplayStyle* KxDbSlope2dStyle::displayBottomBorder(ZcGiWorldDraw* draw) const { return component(draw, 1); }
KxRsDisplayStyle* KxDbSlope2dStyle::displayShortTouches(ZcGiWorldDraw* draw) const { return component(draw, 2); }
KxRsDisplayStyle* KxDbSlope2dStyle::displayLongTouches(ZcGiWorldDraw* draw) const { return component(draw, 3); }

Zcad::ErrorStatus KxDbSlope2dStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version goes right after the base data, since dwgInFields needs it before it can interpret
  // anything else.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt8(static_cast<std::int8_t>(m_slopeType));
  filer->writeInt8(static_cast<std::int8_t>(m_buildMethod));
  filer->writeInt8(static_cast<std::int8_t>(m_shadeDirection));
  filer->writeInt8(static_cast<std::int8_t>(m_shadeDeadMethod));
  filer->writeInt8(static_cast<std::int8_t>(m_percentMethodLong));
  filer->writeInt8(static_cast<std::int8_t>(m_percentMethodShort));
  // The three lengths are filed as long, short, step, which is not the order used in operator=.
  // The reader follows this order, and existing drawings depend on it.
  filer->writeDouble(m_lengthLong);
  filer->writeDouble(m_lengthShort);
  filer->writeDouble(m_stepShading);
  filer->writeInt32(m_lineWeightUp);
  filer->writeInt32(m_lineWeightDown);
  filer->writeInt32(m_lineWeightLong);
  filer->writeInt32(m_lineWeightShort);
  // Hard pointers keep the referenced line types from being purged while the style exists.
  filer->writeHardPointerId(m_linetypeUp);
  filer->writeHardPointerId(m_linetypeDown);
  filer->writeInt32(m_backgroundFill);
  filer->writeDouble(m_weedAngle);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSlope2dStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Read into a copy, so that a record that fails changes nothing.
  KxDbSlope2dStyle temp;
  // The qualified call reads only the base part into the copy; an unqualified one would enter this
  // method again.
  if (const Zcad::ErrorStatus es = temp.KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = filer->readUInt32(&version); es != Zcad::eOk) return es;
  // A record newer than this code knows is handed back as a proxy instead of being read with the
  // wrong layout.
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  std::int8_t b[6] = {};
  for (std::int8_t& v : b) filer->readInt8(&v);
  // The byte passes through uint8_t so that it widens without a sign: a stored 200 comes back as
  // 200, not as -56.
  temp.m_slopeType = static_cast<KxDbSlope2d::SlopeType>(static_cast<std::uint8_t>(b[0]));
  temp.m_buildMethod = static_cast<KxDbSlope2d::BuildMethod>(static_cast<std::uint8_t>(b[1]));
  temp.m_shadeDirection = static_cast<KxDbSlope2d::ShadeDirection>(static_cast<std::uint8_t>(b[2]));
  temp.m_shadeDeadMethod = static_cast<std::uint8_t>(b[3]);
  temp.m_percentMethodLong = static_cast<KxDbSlope2d::PercentMethod>(static_cast<std::uint8_t>(b[4]));
  temp.m_percentMethodShort = static_cast<KxDbSlope2d::PercentMethod>(static_cast<std::uint8_t>(b[5]));
  filer->readDouble(&temp.m_lengthLong);
  filer->readDouble(&temp.m_lengthShort);
  filer->readDouble(&temp.m_stepShading);
  std::int32_t w[4] = {};
  for (std::int32_t& v : w) filer->readInt32(&v);
  temp.m_lineWeightUp = static_cast<ZcDb::LineWeight>(w[0]);
  temp.m_lineWeightDown = static_cast<ZcDb::LineWeight>(w[1]);
  temp.m_lineWeightLong = static_cast<ZcDb::LineWeight>(w[2]);
  temp.m_lineWeightShort = static_cast<ZcDb::LineWeight>(w[3]);
  ZcDbHardPointerId up, down;
  filer->readHardPointerId(&up);
  filer->readHardPointerId(&down);
  temp.m_linetypeUp = up;
  temp.m_linetypeDown = down;
  filer->readInt32(&temp.m_backgroundFill);
  filer->readDouble(&temp.m_weedAngle);
  // The separate reads above are not checked, so this one test of the filer's status decides
  // whether the copy is taken over.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  *this = temp;
  return Zcad::eOk;
}

// Brings every entity that refers to this style up to date with it, then refreshes the display
// once at the end.
void KxDbSlope2dStyle::referenceUpdate() {
  assertReadEnabled();
  ZcDbObjectIdArray ids;
  referenceEntityGetArray(ids);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbSlope2d* slope = nullptr;
    // An entity that cannot be opened for writing as a slope is passed over, and the loop goes on
    // with the next one.
    if (zcdbOpenObject(slope, ids[i], ZcDb::kForWrite) == Zcad::eOk) {
      // The style is loaded before the shading is calculated, so that the new strokes are built
      // from the new settings.
      slope->LoadFromStyle();
      slope->calculateModelShade();
      slope->recordGraphicsModified(true);
      // Closed before zcdbEntUpd below, which redraws the entity by name from its stored state.
      slope->close();
    }
    ads_name name;
    const Zcad::ErrorStatus es = zcdbGetZdsName(name, ids[i]);
    if (es != Zcad::eOk) kxtc::failStatus(L"KxDbSlope2dStyle", 592, es);
    zcdbEntUpd(name);
  }
  zcedUpdateDisplay();
}
