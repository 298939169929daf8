// The ground class and the geoindex of the geology classifier.
#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyClassGround.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoTypes.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

namespace {

// Makes a colour from an index, for the constructors below, whose colours start at index 7. The
// cast narrows to 16 bits, so the index must lie in 0 to 65535: 7 stays 7, while 65543 would wrap
// round to 7 as well.
ZcCmColor GeoClassIndexColor(int index) {
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(index));
  return color;
}

// Redraws the borehole logs, then the sections, of a referenced classifier.
void GeoClassRedraw(const KxDbStyleObject& object) {
  // A class that nothing refers to cannot change any drawing, so the redraw of the whole database
  // is skipped for it.
  if (object.referenceCount() <= 0) return;
  kxgo::updateObjects(KxGo::kObjectBoreholeView, object.database());
  kxgo::updateObjects(KxGo::kObjectSection, object.database());
}

}  // namespace

// --- KxDbGeologyClassGround ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyClassGround, L"KxDbStyleObject", 33, 4, 0, L"KXDBGEOLOGYCLASSGROUND",
                        kxgo::classAppText(L"Класс грунта"))

KxDbGeologyClassGround::KxDbGeologyClassGround()
    : m_mainName(L"SOLID"), m_mainColor(GeoClassIndexColor(7)), m_includeName(L"SOLID"),
      m_includeColor(GeoClassIndexColor(7)) {}
// Member-by-member copy. A field added to the class must also be added here, in operator= and in
// both filing methods, or it is lost on copying or on saving.
KxDbGeologyClassGround::KxDbGeologyClassGround(const KxDbGeologyClassGround& other)
    : KxDbStyleObject(other), m_mainName(other.m_mainName), m_mainAngle(other.m_mainAngle),
      m_mainScale(other.m_mainScale), m_mainColor(other.m_mainColor), m_includeName(other.m_includeName),
      m_includeAngle(other.m_includeAngle), m_includeScale(other.m_includeScale),
      m_includeColor(other.m_includeColor) {}
KxDbGeologyClassGround& KxDbGeologyClassGround::operator=(const KxDbGeologyClassGround& other) {
  // Must come before the first change: it checks the open mode and lets the library record the old
  // state for undo, which is taken through dwgOutFields.
  assertWriteEnabled();
  KxDbStyleObject::operator=(other);
  m_mainName = other.m_mainName, m_mainAngle = other.m_mainAngle, m_mainScale = other.m_mainScale;
  m_mainColor = other.m_mainColor;
  m_includeName = other.m_includeName, m_includeAngle = other.m_includeAngle;
  m_includeScale = other.m_includeScale, m_includeColor = other.m_includeColor;
  return *this;
}
KxDbGeologyClassGround::~KxDbGeologyClassGround() = default;

// The macros pair a getter with a setter for one member. The REF form serves the strings and
// colours, the plain form the doubles. The main set describes the ground itself, the include set
// its inclusions, with the same four fields in each.
KXOB_REF_ACCESSORS(KxDbGeologyClassGround, CString, hatchMainName, setHatchMainName, m_mainName)
KXOB_ACCESSORS(KxDbGeologyClassGround, double, hatchMainAngle, setHatchMainAngle, m_mainAngle)
KXOB_ACCESSORS(KxDbGeologyClassGround, double, hatchMainScale, setHatchMainScale, m_mainScale)
KXOB_REF_ACCESSORS(KxDbGeologyClassGround, ZcCmColor, colorMain, setColorMain, m_mainColor)
KXOB_REF_ACCESSORS(KxDbGeologyClassGround, CString, hatchIncludeName, setHatchIncludeName, m_includeName)
KXOB_ACCESSORS(KxDbGeologyClassGround, double, hatchIncludeAngle, setHatchIncludeAngle, m_includeAngle)
KXOB_ACCESSORS(KxDbGeologyClassGround, double, hatchIncludeScale, setHatchIncludeScale, m_includeScale)
KXOB_REF_ACCESSORS(KxDbGeologyClassGround, ZcCmColor, colorInclude, setColorInclude, m_includeColor)

void KxDbGeologyClassGround::referenceUpdate() { GeoClassRedraw(*this); }

// Files the base part, then a version number, then the main hatch and the inclusion hatch. The
// order is the format: dwgInFields reads the same sequence with no field names to guide it, so a
// swap here must be matched there.
Zcad::ErrorStatus KxDbGeologyClassGround::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version goes ahead of the class's own fields, so the reader can decide what follows before
  // it touches any of them.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeString(m_mainName);
  filer->writeDouble(m_mainAngle);
  filer->writeDouble(m_mainScale);
  m_mainColor.dwgOut(filer);
  filer->writeString(m_includeName);
  filer->writeDouble(m_includeAngle);
  filer->writeDouble(m_includeScale);
  m_includeColor.dwgOut(filer);
  // The single writes are not checked; the filer keeps its error state, and this one result
  // reports a failure in any of them.
  return filer->filerStatus();
}

// Mirror of dwgOutFields. The base part must be consumed first, or the version would be read from
// the base's data.
Zcad::ErrorStatus KxDbGeologyClassGround::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 means none of the fields below are read; the members keep the values they had.
  if (version == 0) return filer->filerStatus();
  filer->readString(m_mainName);
  filer->readDouble(&m_mainAngle);
  filer->readDouble(&m_mainScale);
  m_mainColor.dwgIn(filer);
  filer->readString(m_includeName);
  filer->readDouble(&m_includeAngle);
  filer->readDouble(&m_includeScale);
  m_includeColor.dwgIn(filer);
  return filer->filerStatus();
}

// --- KxDbGeologyClassGeoindex ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyClassGeoindex, L"KxDbStyleObject", 33, 4, 0, L"KXDBGEOLOGYCLASSGEOINDEX",
                        kxgo::classAppText(L"Геоиндекс"))

KxDbGeologyClassGeoindex::KxDbGeologyClassGeoindex() : m_color(GeoClassIndexColor(7)) {}
KxDbGeologyClassGeoindex::KxDbGeologyClassGeoindex(const KxDbGeologyClassGeoindex& other)
    : KxDbStyleObject(other), m_color(other.m_color) {
  // Three groups of three texts, nine in all, copied one by one; the base and the colour are
  // already set by the initializer list.
  for (int g = 0; g < 3; ++g)
    for (int t = 0; t < 3; ++t) m_texts[g][t] = other.m_texts[g][t];
}
KxDbGeologyClassGeoindex& KxDbGeologyClassGeoindex::operator=(const KxDbGeologyClassGeoindex& other) {
  // Checked before the base and the texts change, so that undo sees the object as it was.
  assertWriteEnabled();
  KxDbStyleObject::operator=(other);
  for (int g = 0; g < 3; ++g)
    for (int t = 0; t < 3; ++t) m_texts[g][t] = other.m_texts[g][t];
  m_color = other.m_color;
  return *this;
}
KxDbGeologyClassGeoindex::~KxDbGeologyClassGeoindex() = default;

// Text t of group g: 0 main, 1 upper, 2 lower.
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, n1, setN1, m_texts[0][0])
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, h1, setH1, m_texts[0][1])
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, l1, setL1, m_texts[0][2])
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, n2, setN2, m_texts[1][0])
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, h2, setH2, m_texts[1][1])
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, l2, setL2, m_texts[1][2])
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, n3, setN3, m_texts[2][0])
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, h3, setH3, m_texts[2][1])
KXOB_REF_ACCESSORS(KxDbGeologyClassGeoindex, CString, l3, setL3, m_texts[2][2])

ZcCmColor KxDbGeologyClassGeoindex::color() const {
  assertReadEnabled();
  return m_color;
}
void KxDbGeologyClassGeoindex::setColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_color = color;
}

// Builds the geoindex as one formatted MText string. After upright slant and centred alignment
// come three groups, each a main text followed by a stack at 0.6 of the height, upper over lower.
// The braces keep the smaller height inside the stack. With n1 = Q, h1 = a, l1 = b the first group
// becomes Q{\H0.6x;\Sa^b;}. A group with empty texts still adds its empty stack code,
// {\H0.6x;\S^;}.
CString KxDbGeologyClassGeoindex::indexFormat() const {
  CString text;
  text.Format(L"\\Q0;\\A1;%s{\\H0.6x;\\S%s^%s;}%s{\\H0.6x;\\S%s^%s;}%s{\\H0.6x;\\S%s^%s;}",
              m_texts[0][0].GetString(), m_texts[0][1].GetString(), m_texts[0][2].GetString(),
              m_texts[1][0].GetString(), m_texts[1][1].GetString(), m_texts[1][2].GetString(),
              m_texts[2][0].GetString(), m_texts[2][1].GetString(), m_texts[2][2].GetString());
  return text;
}

void KxDbGeologyClassGeoindex::referenceUpdate() { GeoClassRedraw(*this); }

Zcad::ErrorStatus KxDbGeologyClassGeoindex::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Main text, lower index, upper index per group.
  for (int g = 0; g < 3; ++g) {
    filer->writeString(m_texts[g][0]);
    // The lower index (place 2) is filed before the upper one (place 1), unlike the array order.
    // With n1 = Q, h1 = a, l1 = b the filer receives Q, b, a.
    filer->writeString(m_texts[g][2]);
    filer->writeString(m_texts[g][1]);
  }
  m_color.dwgOut(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyClassGeoindex::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // As in the ground class, version 0 ends the reading here and leaves texts and colour unchanged.
  if (version == 0) return filer->filerStatus();
  // Main text, lower index, upper index per group.
  for (int g = 0; g < 3; ++g) {
    filer->readString(m_texts[g][0]);
    // Place 2 before place 1, to match the writer. Reading in array order would exchange upper and
    // lower indexes on every load.
    filer->readString(m_texts[g][2]);
    filer->readString(m_texts[g][1]);
  }
  m_color.dwgIn(filer);
  return filer->filerStatus();
}
