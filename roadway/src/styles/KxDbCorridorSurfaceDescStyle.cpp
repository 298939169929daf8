/*
 * Keeps the build and drawing settings of a corridor surface as a database style object. Copying
 * follows one path: the copy constructor, clone() and copyFrom() end in operator=, which copies
 * the base style and then calls copyFields(). dwgOutFields() and dwgInFields() walk the fields in
 * one shared order behind a version number, so that shorter records of lower versions can still be
 * read. A new setting has to be added to copyFields() and to both filing methods, or it is lost on
 * copying or saving.
 */
#include "KxDbCorridorSurfaceDescStyle.h"

#include "KxCrHooks.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorSurfaceDescStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORSURFACEDESCSTYLE",
                        kxcr::classAppText(L"KxRoadwayModel", L"Стиль описания поверхности коридора "))

const unsigned long KxDbCorridorSurfaceDescStyle::kCurrentVersionNumber = 3;

KxDbCorridorSurfaceDescStyle::KxDbCorridorSurfaceDescStyle() = default;

// The base is default-constructed here because operator= brings over the base fields together with
// the style's own, which leaves a single copy path to maintain.
KxDbCorridorSurfaceDescStyle::KxDbCorridorSurfaceDescStyle(const KxDbCorridorSurfaceDescStyle& other)
    : KxDbObjectStyle() {
  *this = other;
}

KxDbCorridorSurfaceDescStyle& KxDbCorridorSurfaceDescStyle::operator=(const KxDbCorridorSurfaceDescStyle& other) {
  // The check stands before the self-assignment test, so even assigning a style to itself needs it
  // open for write.
  assertWriteEnabled();
  if (this == &other) return *this;
  // The base class copies its own part; copyFields() knows only the members declared by this
  // style.
  KxDbObjectStyle::operator=(other);
  copyFields(other);
  return *this;
}

// A plain member-by-member copy without open-mode checks, which operator= has already made. The
// members stand in the order in which they are filed, so this list can be compared with
// dwgOutFields() when a setting is added.
void KxDbCorridorSurfaceDescStyle::copyFields(const KxDbCorridorSurfaceDescStyle& o) {
  m_zoomAfterBuild = o.m_zoomAfterBuild;
  m_drawAfterBuild = o.m_drawAfterBuild;
  m_saveAfterBuild = o.m_saveAfterBuild;
  m_drawType = o.m_drawType;
  m_surfaceColor = o.m_surfaceColor;
  m_layerPrefix = o.m_layerPrefix;
  m_layerView = o.m_layerView;
  m_layerBoundaries = o.m_layerBoundaries;
  m_layerBreaklines = o.m_layerBreaklines;
  m_layerBorders = o.m_layerBorders;
  m_layerRedPrefix = o.m_layerRedPrefix;
  m_layerRedContours = o.m_layerRedContours;
  m_layerRedContoursMinor = o.m_layerRedContoursMinor;
  m_layerRedContoursMajor = o.m_layerRedContoursMajor;
  m_drawContours = o.m_drawContours;
  m_stepMin = o.m_stepMin;
  m_stepMaj = o.m_stepMaj;
  m_colorMin = o.m_colorMin;
  m_colorMaj = o.m_colorMaj;
  m_countourType = o.m_countourType;
  m_smoothingType = o.m_smoothingType;
  m_desegmentation = o.m_desegmentation;
  m_desegmentationAngle = o.m_desegmentationAngle;
  m_fix = o.m_fix;
  m_generalization = o.m_generalization;
  m_smoothSegLen = o.m_smoothSegLen;
  m_generalizationDiam = o.m_generalizationDiam;
  m_splineFactor = o.m_splineFactor;
  m_widthMin = o.m_widthMin;
  m_widthMaj = o.m_widthMaj;
  m_buildSurface = o.m_buildSurface;
  m_clearBreaklinesLayer = o.m_clearBreaklinesLayer;
  m_breaklinesColor = o.m_breaklinesColor;
  m_breaklinesWidth = o.m_breaklinesWidth;
}

KxDbCorridorSurfaceDescStyle::~KxDbCorridorSurfaceDescStyle() = default;

// The copy constructor does the work, and the caller owns the returned object.
ZcRxObject* KxDbCorridorSurfaceDescStyle::clone() const {
  assertReadEnabled();
  return new KxDbCorridorSurfaceDescStyle(*this);
}

// Copies from an object known only by its runtime class. Null gives eNullObjectPointer, the object
// itself gives eOk with nothing done, and an object of another class gives eNotThatKindOfClass; in
// these cases the style stays unchanged.
Zcad::ErrorStatus KxDbCorridorSurfaceDescStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  if (other == nullptr) return Zcad::eNullObjectPointer;
  if (other == this) return Zcad::eOk;
  // cast() yields null when the source is not of this class or derived from it, so the assignment
  // below never sees a foreign object.
  const KxDbCorridorSurfaceDescStyle* style = KxDbCorridorSurfaceDescStyle::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// Writes the base record, the version and then the fields. The order and width of each item are
// the file format: dwgInFields() reads by position, so swapping two lines here would put values
// into the wrong members. A new field belongs at the end, under a raised version number that the
// reader tests.
Zcad::ErrorStatus KxDbCorridorSurfaceDescStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The constant is an unsigned long, whose size differs between platforms; the cast fixes the
  // version at 32 bits in the record.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
      es != Zcad::eOk)
    return es;
  // The single writes from here on are not checked one by one. A failure is reported through the
  // filer's status, which is returned at the end.
  filer->writeBoolean(m_zoomAfterBuild);
  filer->writeBoolean(m_drawAfterBuild);
  filer->writeBoolean(m_saveAfterBuild);
  filer->writeInt32(m_drawType);
  filer->writeUInt16(m_surfaceColor);
  // The nine layer names go out without a count, so dwgInFields() must list the same nine in the
  // same order.
  for (const CString* text : {&m_layerPrefix, &m_layerView, &m_layerBoundaries, &m_layerBreaklines, &m_layerBorders,
                              &m_layerRedPrefix, &m_layerRedContours, &m_layerRedContoursMinor,
                              &m_layerRedContoursMajor})
    filer->writeString(*text);
  filer->writeBoolean(m_drawContours);
  filer->writeDouble(m_stepMin);
  filer->writeDouble(m_stepMaj);
  filer->writeUInt16(m_colorMin);
  filer->writeUInt16(m_colorMaj);
  // One byte since version 3; lower versions hold a boolean in this place.
  filer->writeUInt8(m_countourType);
  filer->writeInt32(m_smoothingType);
  filer->writeBoolean(m_desegmentation);
  filer->writeDouble(m_desegmentationAngle);
  filer->writeBoolean(m_fix);
  filer->writeBoolean(m_generalization);
  filer->writeDouble(m_smoothSegLen);
  filer->writeDouble(m_generalizationDiam);
  filer->writeInt32(m_splineFactor);
  filer->writeDouble(m_widthMin);
  filer->writeDouble(m_widthMaj);
  // The last four fields, from here to the breakline width, exist only from version 2 on.
  filer->writeBoolean(m_buildSurface);
  filer->writeBoolean(m_clearBreaklinesLayer);
  filer->writeUInt32(m_breaklinesColor);
  // Line weights can be negative. Through the cast, -1 is written as 4294967295, and the reader's
  // cast back to a signed 32-bit value restores -1.
  filer->writeUInt32(static_cast<std::uint32_t>(m_breaklinesWidth));
  return filer->filerStatus();
}

// Reads what dwgOutFields() wrote and adapts to lower versions: version 3 has the full layout,
// version 2 has a boolean for the contour type, and version 1 also lacks the last four fields.
// Members that a record does not supply keep the value they had before the call.
Zcad::ErrorStatus KxDbCorridorSurfaceDescStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // Must come before the fields, since the version decides how the contour type is read and where
  // the record ends. On failure none of the style's own fields is touched.
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  // Fields are read straight into the style: a record that breaks off keeps
  // what was read before the break.
  int flag = 0;
  std::int32_t i32 = 0;
  // Reads into a local first, so a failed read leaves the member as it was. Any nonzero value
  // becomes 1, which keeps the flags at 0 or 1.
  auto boolean = [&](int& out) {
    if (filer->readBoolean(&flag) == Zcad::eOk) out = flag ? 1 : 0;
  };
  // The detour through a fixed 32-bit local ties the width to the record rather than to int, and
  // again a failed read changes nothing.
  auto int32 = [&](int& out) {
    if (filer->readInt32(&i32) == Zcad::eOk) out = i32;
  };
  boolean(m_zoomAfterBuild);
  boolean(m_drawAfterBuild);
  boolean(m_saveAfterBuild);
  int32(m_drawType);
  filer->readUInt16(&m_surfaceColor);
  for (CString* text : {&m_layerPrefix, &m_layerView, &m_layerBoundaries, &m_layerBreaklines, &m_layerBorders,
                        &m_layerRedPrefix, &m_layerRedContours, &m_layerRedContoursMinor, &m_layerRedContoursMajor})
    filer->readString(*text);
  boolean(m_drawContours);
  filer->readDouble(&m_stepMin);
  filer->readDouble(&m_stepMaj);
  filer->readUInt16(&m_colorMin);
  filer->readUInt16(&m_colorMaj);
  if (version >= 3) {
    filer->readUInt8(&m_countourType);
  } else {
    // Starting from the present value means that a failed read writes the same value back. A
    // successful one gives 0 or 1, so a version 2 record can yield no other contour type.
    int type = m_countourType;
    boolean(type);
    m_countourType = static_cast<std::uint8_t>(type);
  }
  int32(m_smoothingType);
  boolean(m_desegmentation);
  filer->readDouble(&m_desegmentationAngle);
  boolean(m_fix);
  boolean(m_generalization);
  filer->readDouble(&m_smoothSegLen);
  filer->readDouble(&m_generalizationDiam);
  int32(m_splineFactor);
  filer->readDouble(&m_widthMin);
  filer->readDouble(&m_widthMaj);
  // For version 1 the record ends before this point. Reading on would take bytes that do not
  // belong to this style.
  if (version >= 2) {
    boolean(m_buildSurface);
    boolean(m_clearBreaklinesLayer);
    filer->readUInt32(&m_breaklinesColor);
    // Read into a local so that the line weight is replaced only after a successful read, not
    // reset to 0 by a failed one.
    std::uint32_t width = 0;
    if (filer->readUInt32(&width) == Zcad::eOk)
      m_breaklinesWidth = static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(width));
  }
  return filer->filerStatus();
}

// Each row names the value type, getter, setter and member. The contour type and the breakline
// colour and width have hand-written accessors further down, the first two because their public
// type differs from the stored one.
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, zoomAfterBuild, setZoomAfterBuid, m_zoomAfterBuild)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, drawAfterBuild, setDrawAfterBuid, m_drawAfterBuild)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, saveAfterBuild, setSaveAfterBuid, m_saveAfterBuild)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, drawType, setDrawType, m_drawType)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, drawContours, setDrawContours, m_drawContours)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, double, countourStepMin, setCountourStepMin, m_stepMin)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, double, countourStepMaj, setCountourStepMaj, m_stepMaj)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, countourPolySmoothingType, setCountourPolySmoothingType, m_smoothingType)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, countourPolyDesegmentation, setCountourPolyDesegmentation, m_desegmentation)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, double, countourPolyDesegmentationAngle, setCountourPolyDesegmentationAngle, m_desegmentationAngle)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, countourPolyFix, setCountourPolyFix, m_fix)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, countourPolyGeneralization, setCountourPolyGeneralization, m_generalization)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, double, countourPolySmoothSegLen, setCountourPolySmoothSegLen, m_smoothSegLen)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, double, countourPolyGeneralizationDiam, setCountourPolyGeneralizationDiam, m_generalizationDiam)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, countourPolySplineFactor, setCountourPolySplineFactor, m_splineFactor)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, double, countourPolyWidthMin, setCountourPolyWidthMin, m_widthMin)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, double, countourPolyWidthMaj, setCountourPolyWidthMaj, m_widthMaj)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, buildSurface, setBuildSurface, m_buildSurface)
KXOB_ACCESSORS(KxDbCorridorSurfaceDescStyle, int, clearBreaklinesLayer, setClearBreaklinesLayer, m_clearBreaklinesLayer)

KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerPrefix, setLayerPrefix, m_layerPrefix)
KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerView, setLayerView, m_layerView)
KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerBoundaries, setLayerBoundaries, m_layerBoundaries)
KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerBreaklines, setLayerBreaklines, m_layerBreaklines)
KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerBorders, setLayerBorders, m_layerBorders)
KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerRedPrefix, setLayerRedPrefix, m_layerRedPrefix)
KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerRedContours, setLayerRedContours, m_layerRedContours)
KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerRedContoursMinor, setLayerRedContoursMinor, m_layerRedContoursMinor)
KXOB_REF_ACCESSORS(KxDbCorridorSurfaceDescStyle, CString, layerRedContoursMajor, setLayerRedContoursMajor, m_layerRedContoursMajor)

// Each colour is stored as its colour index: the getter builds a colour from
// the index, the setters store an index.
#define KXCR_SDS_COLOR(GET, SET, SETINDEX, MEMBER)                          \
  ZcCmColor KxDbCorridorSurfaceDescStyle::GET() const {                     \
    assertReadEnabled();                                                    \
    ZcCmColor color;                                                        \
    color.setColorIndex(MEMBER);                                            \
    return color;                                                           \
  }                                                                         \
  void KxDbCorridorSurfaceDescStyle::SET(const ZcCmColor& color) {          \
    assertWriteEnabled();                                                   \
    MEMBER = color.colorIndex();                                            \
  }                                                                         \
  KXOB_SETTER(KxDbCorridorSurfaceDescStyle, std::uint16_t, SETINDEX, MEMBER)
KXCR_SDS_COLOR(surfaceColor, setSurfaceColor, setSurfaceColorIndex, m_surfaceColor)
KXCR_SDS_COLOR(countourColorMin, setCountourColorMin, setCountourColorMinIndex, m_colorMin)
KXCR_SDS_COLOR(countourColorMaj, setCountourColorMaj, setCountourColorMajIndex, m_colorMaj)
#undef KXCR_SDS_COLOR

int KxDbCorridorSurfaceDescStyle::countourType() const {
  assertReadEnabled();
  return m_countourType;
}
void KxDbCorridorSurfaceDescStyle::setCountourType(int value) {
  assertWriteEnabled();
  // Only the low 8 bits are kept, matching the single byte in the record: 3 stays 3, while 256
  // would be stored as 0.
  m_countourType = static_cast<std::uint8_t>(value);
}
unsigned long KxDbCorridorSurfaceDescStyle::breaklinesColor() const {
  assertReadEnabled();
  return m_breaklinesColor;
}
void KxDbCorridorSurfaceDescStyle::setBreaklinesColor(unsigned long value) {
  assertWriteEnabled();
  // Keeps the low 32 bits, the width that is filed, also where unsigned long is wider.
  m_breaklinesColor = static_cast<std::uint32_t>(value);
}
ZcDb::LineWeight KxDbCorridorSurfaceDescStyle::breaklinesWidth() const {
  assertReadEnabled();
  return m_breaklinesWidth;
}
void KxDbCorridorSurfaceDescStyle::setBreaklinesWidth(ZcDb::LineWeight value) {
  assertWriteEnabled();
  m_breaklinesWidth = value;
}
