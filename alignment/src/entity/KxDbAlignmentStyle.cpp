// The alignment object style: components, options, copying and filing.
#include "KxDbAlignmentStyle.h"

#include "KxAgClassText.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

// Keeps the display components and editing options of an alignment style and moves them between
// objects and drawing records. Two parallel component lists, one for plan and one for model views,
// are addressed by fixed indices, and the display accessors choose between them by the kind of
// view. The options are plain members that pass through operator=, dwgOutFields and dwgInFields,
// so a new option has to be added in all three places. Filing runs the base class first, then a
// version number, then the options in a fixed order that the reader follows by version.
ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBALIGNMENTSTYLE",
                        kxagClassAppText(L"Стиль трассы"))

namespace {

// The components, by index: tangent, curve, spiral, break, arrow,
// extension, PI, whole line.
constexpr int kAgStyleComponentCount = 8;
// Must stay the index of the whole line in the names below; dwgInFields uses it to complete
// records of seven components.
constexpr int kAgStyleSolidLine = 7;
// The order is part of the stored format: components are found by position, so reordering the
// names would give existing records other meanings. New ones can only go at the end.
const wchar_t* const kAgStyleComponentNames[kAgStyleComponentCount] = {
    L"Прямая", L"Кривая", L"Клотоида", L"Излом", L"Стрелка направления", L"Продолжение прямых",
    L"Точка вершины угла", L"Цельная линия трассы"};
// Initial plan visibility, index for index with the names. The PI and the whole line start hidden.
const int kAgStyleVisible2d[kAgStyleComponentCount] = {1, 1, 1, 1, 1, 1, 0, 0};

}  // namespace

// Builds both lists in the order of the names, so that one index means the same component in each.
// All model components start hidden, whatever their plan setting is.
KxDbAlignmentStyle::KxDbAlignmentStyle() {
  for (int i = 0; i < kAgStyleComponentCount; ++i)
    m_arrDisplayStyles2d.append(
        new KxRsDisplayStyle(CString(kAgStyleComponentNames[i]), this, kAgStyleVisible2d[i], 0));
  for (int i = 0; i < kAgStyleComponentCount; ++i)
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(kAgStyleComponentNames[i]), this, 0, 0));
}

// The base is default-built and everything is then taken over by the assignment. This constructor
// makes no components itself, so they have to come from the base class's operator=.
KxDbAlignmentStyle::KxDbAlignmentStyle(const KxDbAlignmentStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbAlignmentStyle& KxDbAlignmentStyle::operator=(const KxDbAlignmentStyle& other) {
  // Write access is checked before the test for self-assignment, so even assigning a style to
  // itself needs the object open for writing.
  assertWriteEnabled();
  if (this == &other) return *this;
  // The base part goes first; the lines below cover the options declared by this class.
  KxDbObjectStyle::operator=(other);
  m_gripPI = other.m_gripPI;
  m_gripTangentMid = other.m_gripTangentMid;
  m_gripCurveMid = other.m_gripCurveMid;
  m_gripCurveStartEnd = other.m_gripCurveStartEnd;
  m_gripPIOnTangent = other.m_gripPIOnTangent;
  m_gripPIImplicit = other.m_gripPIImplicit;
  m_spiralSegmentCount = other.m_spiralSegmentCount;
  m_showDimRadius = other.m_showDimRadius;
  m_useSnapRadius = other.m_useSnapRadius;
  m_snapRadius = other.m_snapRadius;
  m_enableEntCountChanging = other.m_enableEntCountChanging;
  m_useLeftTooltipOffset = other.m_useLeftTooltipOffset;
  m_leftTooltipOffset = other.m_leftTooltipOffset;
  m_useRightTooltipOffset = other.m_useRightTooltipOffset;
  m_rightTooltipOffset = other.m_rightTooltipOffset;
  return *this;
}

KxDbAlignmentStyle::~KxDbAlignmentStyle() = default;

// Returns a new object made by the copy constructor, which the caller owns.
ZcRxObject* KxDbAlignmentStyle::clone() const {
  assertReadEnabled();
  return new KxDbAlignmentStyle(*this);
}

Zcad::ErrorStatus KxDbAlignmentStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbAlignmentStyle* style = KxDbAlignmentStyle::cast(other);
  // Another class is refused: assigning from it would read memory that is
  // not an alignment style.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// The base record comes first and its failure stops the writing, since nothing after it could be
// read back in place.
Zcad::ErrorStatus KxDbAlignmentStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version tells dwgInFields which options follow. It has to be raised whenever the sequence
  // below changes, because the fields carry no names or tags by which a reader could recognise
  // them.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Flags are held as int, so any nonzero value is reduced to 1 before it is written as a boolean.
  filer->writeBoolean(m_gripPI != 0 ? 1 : 0);
  filer->writeBoolean(m_gripTangentMid != 0 ? 1 : 0);
  filer->writeBoolean(m_gripCurveMid != 0 ? 1 : 0);
  filer->writeBoolean(m_gripCurveStartEnd != 0 ? 1 : 0);
  filer->writeBoolean(m_gripPIOnTangent != 0 ? 1 : 0);
  filer->writeBoolean(m_gripPIImplicit != 0 ? 1 : 0);
  filer->writeUInt32(m_spiralSegmentCount);
  filer->writeBoolean(m_showDimRadius != 0 ? 1 : 0);
  filer->writeBoolean(m_useSnapRadius != 0 ? 1 : 0);
  filer->writeDouble(m_snapRadius);
  filer->writeBoolean(m_enableEntCountChanging != 0 ? 1 : 0);
  filer->writeBoolean(m_useLeftTooltipOffset != 0 ? 1 : 0);
  filer->writeDouble(m_leftTooltipOffset);
  filer->writeBoolean(m_useRightTooltipOffset != 0 ? 1 : 0);
  filer->writeDouble(m_rightTooltipOffset);
  // The results of the single writes are not looked at; a failure among them is reported through
  // the status the filer keeps.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbAlignmentStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Nothing is rolled back: a record that fails part way keeps what was
  // read before the failure.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // Records of seven components predate the whole-line component.
  if (m_arrDisplayStyles2d.length() == 7) {
    // The component is added to both lists, so that index 7 exists in each, and it is hidden in
    // both so that an old drawing does not start to show an extra line.
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(kAgStyleComponentNames[kAgStyleSolidLine]), this, 0, 0));
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(kAgStyleComponentNames[kAgStyleSolidLine]), this, 0, 0));
  }
  // Zero matches neither branch below, so if no version arrives the options keep the values they
  // had.
  std::uint32_t version = 0;
  // A newer record: the options are not read and keep their values.
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  // Version 1 has no PI-on-tangent, implicit-PI or entity-count option. Those members are not
  // touched and keep their present values.
  if (version == 1) {
    filer->readBoolean(&m_gripPI);
    filer->readBoolean(&m_gripTangentMid);
    filer->readBoolean(&m_gripCurveMid);
    filer->readBoolean(&m_gripCurveStartEnd);
    filer->readUInt32(&m_spiralSegmentCount);
    filer->readBoolean(&m_showDimRadius);
    filer->readBoolean(&m_useSnapRadius);
    filer->readDouble(&m_snapRadius);
  } else if (version >= 2) {
    // Version 2 put two flags before the spiral segment count and one after the snap radius. The
    // fields therefore sit at other positions than in version 1, and reading one layout with the
    // other's sequence would shift every later value.
    filer->readBoolean(&m_gripPI);
    filer->readBoolean(&m_gripTangentMid);
    filer->readBoolean(&m_gripCurveMid);
    filer->readBoolean(&m_gripCurveStartEnd);
    filer->readBoolean(&m_gripPIOnTangent);
    filer->readBoolean(&m_gripPIImplicit);
    filer->readUInt32(&m_spiralSegmentCount);
    filer->readBoolean(&m_showDimRadius);
    filer->readBoolean(&m_useSnapRadius);
    filer->readDouble(&m_snapRadius);
    filer->readBoolean(&m_enableEntCountChanging);
    // Version 3 only added fields at the end, so it shares the sequence above. A version 2 record
    // stops here and leaves the tooltip offsets unchanged.
    if (version >= 3) {
      filer->readBoolean(&m_useLeftTooltipOffset);
      filer->readDouble(&m_leftTooltipOffset);
      filer->readBoolean(&m_useRightTooltipOffset);
      filer->readDouble(&m_rightTooltipOffset);
    }
  }
  // As in writing, the single reads are not checked and the filer's status stands for them all.
  return filer->filerStatus();
}

// Each line ties a public name to its member. Flags have both accessors from macros; the segment
// count, the snap radius and the two offsets have macro setters, with their getters written out
// below.
KXOB_GETTER(KxDbAlignmentStyle, int, gripPI, m_gripPI)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripPI, m_gripPI)
KXOB_GETTER(KxDbAlignmentStyle, int, gripTangentMid, m_gripTangentMid)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripTangentMid, m_gripTangentMid)
KXOB_GETTER(KxDbAlignmentStyle, int, gripCurveMid, m_gripCurveMid)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripCurveMid, m_gripCurveMid)
KXOB_GETTER(KxDbAlignmentStyle, int, gripCurveStartEnd, m_gripCurveStartEnd)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripCurveStartEnd, m_gripCurveStartEnd)
KXOB_GETTER(KxDbAlignmentStyle, int, gripPIOnTangent, m_gripPIOnTangent)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripPIOnTangent, m_gripPIOnTangent)
KXOB_GETTER(KxDbAlignmentStyle, int, gripPIImplicit, m_gripPIImplicit)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripPIImplicit, m_gripPIImplicit)
KXOB_SETTER(KxDbAlignmentStyle, std::uint32_t, setSpiralSegmentCount, m_spiralSegmentCount)
KXOB_GETTER(KxDbAlignmentStyle, int, showDimRadius, m_showDimRadius)
KXOB_SETTER(KxDbAlignmentStyle, int, setShowDimRadius, m_showDimRadius)
KXOB_GETTER(KxDbAlignmentStyle, int, useSnapRadius, m_useSnapRadius)
KXOB_SETTER(KxDbAlignmentStyle, int, setUseSnapRadius, m_useSnapRadius)
KXOB_SETTER(KxDbAlignmentStyle, double, setSnapRadius, m_snapRadius)
KXOB_GETTER(KxDbAlignmentStyle, int, enableEntCountChanging, m_enableEntCountChanging)
KXOB_SETTER(KxDbAlignmentStyle, int, setEnableEntCountChanging, m_enableEntCountChanging)
KXOB_GETTER(KxDbAlignmentStyle, int, useLeftTooltipOffset, m_useLeftTooltipOffset)
KXOB_SETTER(KxDbAlignmentStyle, int, setUseLeftTooltipOffset, m_useLeftTooltipOffset)
KXOB_SETTER(KxDbAlignmentStyle, double, setLeftTooltipOffset, m_leftTooltipOffset)
KXOB_GETTER(KxDbAlignmentStyle, int, useRightTooltipOffset, m_useRightTooltipOffset)
KXOB_SETTER(KxDbAlignmentStyle, int, setUseRightTooltipOffset, m_useRightTooltipOffset)
KXOB_SETTER(KxDbAlignmentStyle, double, setRightTooltipOffset, m_rightTooltipOffset)

std::uint32_t KxDbAlignmentStyle::spiralSegmentCount() const {
  assertReadEnabled();
  return m_spiralSegmentCount;
}
// Returns the stored radius whether or not useSnapRadius is on; a caller has to ask for the flag
// separately.
double KxDbAlignmentStyle::snapRadius() const {
  assertReadEnabled();
  return m_snapRadius;
}
// The stored offset is returned even while useLeftTooltipOffset is off, so the flag has to be
// checked as well. The right-hand offset works the same way.
double KxDbAlignmentStyle::leftTooltipOffset() const {
  assertReadEnabled();
  return m_leftTooltipOffset;
}
double KxDbAlignmentStyle::rightTooltipOffset() const {
  assertReadEnabled();
  return m_rightTooltipOffset;
}

namespace {

// The component of an index in the plan or the model list. A list read
// from a damaged record may hold fewer components than the style fixes:
// past its end the list's storage holds pointers to the components that
// the read deleted, so a component beyond the end is null instead of a
// deleted object.
KxRsDisplayStyle* AgComponent(const KxDbAlignmentStyle* style, bool plan, int index) {
  // The count is taken from the list that is asked, as the plan and model lists may differ in
  // length. Only the upper end is tested, since the indices come from the constants 0 to 7 below.
  const int count = plan ? style->displayStyle2dCount() : style->displayStyle3dCount();
  if (index >= count) return nullptr;
  return plan ? style->displayStyle2dAt(index) : style->displayStyle3dAt(index);
}

}  // namespace

// The numbers in these accessors repeat the order of kAgStyleComponentNames and have to change
// together with it. Any of them can return null for a list that is too short.
KxRsDisplayStyle* KxDbAlignmentStyle::display2dTangent() const { return AgComponent(this, true, 0); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dCurve() const { return AgComponent(this, true, 1); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dSpiral() const { return AgComponent(this, true, 2); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dBreak() const { return AgComponent(this, true, 3); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dArrow() const { return AgComponent(this, true, 4); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dExtension() const { return AgComponent(this, true, 5); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dPI() const { return AgComponent(this, true, 6); }
// In a record of seven components this index exists because dwgInFields added the component after
// the base had been read.
KxRsDisplayStyle* KxDbAlignmentStyle::display2dSolidLine() const { return AgComponent(this, true, 7); }
// The model accessors use the same indices on the other list.
KxRsDisplayStyle* KxDbAlignmentStyle::display3dTangent() const { return AgComponent(this, false, 0); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dCurve() const { return AgComponent(this, false, 1); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dSpiral() const { return AgComponent(this, false, 2); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dBreak() const { return AgComponent(this, false, 3); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dArrow() const { return AgComponent(this, false, 4); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dExtension() const { return AgComponent(this, false, 5); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dPI() const { return AgComponent(this, false, 6); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dSolidLine() const { return AgComponent(this, false, 7); }
// Drawing code asks through these methods, which choose the list by the view being drawn. The null
// of a missing component is passed through, so the result has to be tested before use.
KxRsDisplayStyle* KxDbAlignmentStyle::displayTangent(ZcGiWorldDraw* d) const {
  return isView2D(d) ? display2dTangent() : display3dTangent();
}
KxRsDisplayStyle* KxDbAlignmentStyle::displayCurve(ZcGiWorldDraw* d) const {
  return isView2D(d) ? display2dCurve() : display3dCurve();
}
KxRsDisplayStyle* KxDbAlignmentStyle::displaySpiral(ZcGiWorldDraw* d) const {
  return isView2D(d) ? display2dSpiral() : display3dSpiral();
}
KxRsDisplayStyle* KxDbAlignmentStyle::displayBreak(ZcGiWorldDraw* d) const {
  return isView2D(d) ? display2dBreak() : display3dBreak();
}
KxRsDisplayStyle* KxDbAlignmentStyle::displayArrow(ZcGiWorldDraw* d) const {
  return isView2D(d) ? display2dArrow() : display3dArrow();
}
KxRsDisplayStyle* KxDbAlignmentStyle::displayExtension(ZcGiWorldDraw* d) const {
  return isView2D(d) ? display2dExtension() : display3dExtension();
}
KxRsDisplayStyle* KxDbAlignmentStyle::displayPI(ZcGiWorldDraw* d) const {
  return isView2D(d) ? display2dPI() : display3dPI();
}
// Both lists carry the whole line under the same index, so the two branches differ only in the
// settings they return.
KxRsDisplayStyle* KxDbAlignmentStyle::displaySolidLine(ZcGiWorldDraw* d) const {
  return isView2D(d) ? display2dSolidLine() : display3dSolidLine();
}
