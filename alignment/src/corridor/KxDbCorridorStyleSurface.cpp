/*
 * A display style for corridor surfaces with four components (border, surface, slope, hatch) and a
 * hatch style, each held for 2D and for 3D views, plus the settings of the long and short slope
 * lines. The base class copies and files the component lists; this class does the same for the
 * slope settings and adds the missing hatch component when it reads an older style. Accessors find
 * components by fixed index and may answer null, and those taking a draw context choose between 2D
 * and 3D. A redraw is requested through the shared links.
 */
#include "KxDbCorridorStyleSurface.h"
#include <primitives/KxDbFiling.h>

#include "KxAgClassText.h"
#include "KxAgCorridorLinks.h"

#include <db/DwgFiler.h>
#include <toolkit/KxUtDatabase.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorStyleSurface, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORSTYLESURFACE",
                        kxagClassAppText(L"Стиль поверхности коридора"))

namespace {

// One row of the default component table: the name and whether the component starts out visible.
struct CssComponent {
  const wchar_t* name;
  int visible;
};
// The row number is the component's index in both lists, and the accessors count on it: 0 border,
// 1 surface, 2 slope, 3 hatch. Slope and hatch start hidden.
const CssComponent kCssComponents[] = {{L"Граница", 1}, {L"Поверхность", 1}, {L"Откос", 0}, {L"Штриховка", 0}};
const wchar_t* const kCssHatchSurface = L"Штриховка поверхности";

// The line weight as its low byte, and back: 253..255 are the logical
// weights -3..-1, every other byte hundredths of a millimetre.
std::uint8_t CssWeightByte(ZcDb::LineWeight weight) { return static_cast<std::uint8_t>(static_cast<int>(weight) & 0xFF); }
// The inverse of CssWeightByte. For example, -3 is stored as 253 and comes back as 253 - 256 = -3,
// while 25 (0.25 mm) is stored and returned unchanged.
ZcDb::LineWeight CssWeightFromByte(std::uint8_t byte) {
  return static_cast<ZcDb::LineWeight>(byte >= 253 ? static_cast<int>(byte) - 256 : static_cast<int>(byte));
}

}  // namespace

KxDbCorridorStyleSurface::KxDbCorridorStyleSurface() {
  // The 2D and 3D lists get separate component objects, so a change made for one view does not
  // show in the other.
  for (ZcArray<KxRsDisplayStyle*>* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d})
    for (const CssComponent& c : kCssComponents) list->append(new KxRsDisplayStyle(CString(c.name), this, c.visible, 0));
  m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(kCssHatchSurface), this));
  m_arrDisplayHatchStyles3d.append(new KxRsDisplayHatchStyle(CString(kCssHatchSurface), this));
  // Long and short slope lines both start with the layer's linetype; one lookup serves for both.
  kxdbGetLinetypeIdFromString(L"ByLayer", m_idLongLineType);
  m_idShortLineType = m_idLongLineType;
}

// The base is built directly, so the default components and the linetype lookup of the default
// constructor are skipped; the assignment supplies the contents.
KxDbCorridorStyleSurface::KxDbCorridorStyleSurface(const KxDbCorridorStyleSurface& other) : KxDbObjectStyle() {
  *this = other;
}

KxDbCorridorStyleSurface& KxDbCorridorStyleSurface::operator=(const KxDbCorridorStyleSurface& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  // The base copies the component lists; the slope settings below belong to this class and are
  // copied field by field. A new setting has to be added here as well as in dwgOutFields and
  // dwgInFields, or copies would lose it.
  KxDbObjectStyle::operator=(other);
  m_bSlopeFromStart = other.m_bSlopeFromStart;
  m_bLongByPercent = other.m_bLongByPercent;
  m_dLongLength = other.m_dLongLength;
  m_dLongPercent = other.m_dLongPercent;
  m_longLineWeight = other.m_longLineWeight;
  m_idLongLineType = other.m_idLongLineType;
  m_bShortByPercent = other.m_bShortByPercent;
  m_dShortLength = other.m_dShortLength;
  m_dShortPercent = other.m_dShortPercent;
  m_shortLineWeight = other.m_shortLineWeight;
  m_idShortLineType = other.m_idShortLineType;
  return *this;
}

KxDbCorridorStyleSurface::~KxDbCorridorStyleSurface() = default;

ZcRxObject* KxDbCorridorStyleSurface::clone() const {
  assertReadEnabled();
  return new KxDbCorridorStyleSurface(*this);
}

Zcad::ErrorStatus KxDbCorridorStyleSurface::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class is refused: read as this style, fields it
  // does not have would be copied from memory past its end.
  const KxDbCorridorStyleSurface* style = KxDbCorridorStyleSurface::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCorridorStyleSurface::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // The fields carry no names in the file, so dwgInFields must read them in exactly this order and
  // with the same types. A new field belongs at the end, with a higher version.
  filer->writeBoolean(m_bSlopeFromStart != 0);
  filer->writeBoolean(m_bLongByPercent != 0);
  filer->writeDouble(m_dLongLength);
  filer->writeDouble(m_dLongPercent);
  // The weight takes a single byte, so the negative logical weights have to be wrapped, as
  // CssWeightByte does.
  filer->writeUInt8(CssWeightByte(m_longLineWeight));
  filer->writeHardPointerId(m_idLongLineType);
  filer->writeBoolean(m_bShortByPercent != 0);
  filer->writeDouble(m_dShortLength);
  filer->writeDouble(m_dShortPercent);
  filer->writeUInt8(CssWeightByte(m_shortLineWeight));
  filer->writeHardPointerId(m_idShortLineType);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorStyleSurface::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // Styles of three components predate the hatch: its component is appended
  // to both lists (no hatch style; the strips draw no hatch without one).
  if (m_arrDisplayStyles2d.length() == 3) {
    // With three components present the new one lands at index 3, where display2dHatch looks for
    // it. It is added hidden, so an upgraded style looks as it did before. The length of the 2D
    // list decides for both lists.
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(kCssComponents[3].name), this, 0, 0));
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(kCssComponents[3].name), this, 0, 0));
  }
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // These two temporaries serve the long and then the short line.
  std::uint8_t weight = 0;
  ZcDbHardPointerId lineType;
  filer->readBoolean(&m_bSlopeFromStart);
  filer->readBoolean(&m_bLongByPercent);
  filer->readDouble(&m_dLongLength);
  filer->readDouble(&m_dLongPercent);
  // The weight is taken over only after a successful read; on failure the member keeps its former
  // value.
  if (filer->readUInt8(&weight) == Zcad::eOk) m_longLineWeight = CssWeightFromByte(weight);
  if (filer->readHardPointerId(&lineType) == Zcad::eOk) m_idLongLineType = lineType;
  filer->readBoolean(&m_bShortByPercent);
  filer->readDouble(&m_dShortLength);
  filer->readDouble(&m_dShortPercent);
  // The status check matters here: the variable still holds the long line's byte, and without the
  // check a failed read would give the short line the long line's weight. The linetype below is
  // guarded for the same reason.
  if (filer->readUInt8(&weight) == Zcad::eOk) m_shortLineWeight = CssWeightFromByte(weight);
  if (filer->readHardPointerId(&lineType) == Zcad::eOk) m_idShortLineType = lineType;
  return filer->filerStatus();
}

void KxDbCorridorStyleSurface::referenceUpdate() {
  assertReadEnabled();
  // The redraw goes up through the link the alignments module installs;
  // without it (the module not started) there is no object manager to ask.
  const KxAgCorridorLinks& links = kxagCorridorLinks();
  // The redraw request names just the database and not the style, and it is skipped while nothing
  // refers to this style.
  if (referenceCount() > 0 && links.updateCorridors != nullptr) links.updateCorridors(database());
}

// Stored lists of other lengths (and styles upgraded without a hatch style)
// are kept as read: an index past the end would read outside the array, so
// the component and hatch accessors answer null instead.
KxRsDisplayStyle* KxDbCorridorStyleSurface::component2d(int index) const {
  assertReadEnabled();
  return index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}
KxRsDisplayStyle* KxDbCorridorStyleSurface::component3d(int index) const {
  assertReadEnabled();
  return index < m_arrDisplayStyles3d.length() ? m_arrDisplayStyles3d[index] : nullptr;
}
// The numbers in these accessors are row numbers of kCssComponents; changing the table's order
// means changing them too.
KxRsDisplayStyle* KxDbCorridorStyleSurface::display2dBorder() const { return component2d(0); }
KxRsDisplayStyle* KxDbCorridorStyleSurface::display2dSurface() const { return component2d(1); }
KxRsDisplayStyle* KxDbCorridorStyleSurface::display2dSlope() const { return component2d(2); }
KxRsDisplayStyle* KxDbCorridorStyleSurface::display2dHatch() const { return component2d(3); }
KxRsDisplayStyle* KxDbCorridorStyleSurface::display3dBorder() const { return component3d(0); }
KxRsDisplayStyle* KxDbCorridorStyleSurface::display3dSurface() const { return component3d(1); }
KxRsDisplayStyle* KxDbCorridorStyleSurface::display3dSlope() const { return component3d(2); }
KxRsDisplayStyle* KxDbCorridorStyleSurface::display3dHatch() const { return component3d(3); }
KxRsDisplayHatchStyle* KxDbCorridorStyleSurface::display2dHatchSurface() const {
  assertReadEnabled();
  // The list is empty for styles stored before the hatch existed, since the upgrade in dwgInFields
  // adds a component but no hatch style.
  return m_arrDisplayHatchStyles2d.isEmpty() ? nullptr : m_arrDisplayHatchStyles2d[0];
}
KxRsDisplayHatchStyle* KxDbCorridorStyleSurface::display3dHatchSurface() const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles3d.isEmpty() ? nullptr : m_arrDisplayHatchStyles3d[0];
}
// The view of the draw context selects the list; the component may be null when the stored list
// was short.
KxRsDisplayStyle* KxDbCorridorStyleSurface::displayBorder(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dBorder() : display3dBorder();
}
KxRsDisplayStyle* KxDbCorridorStyleSurface::displaySurface(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dSurface() : display3dSurface();
}
KxRsDisplayStyle* KxDbCorridorStyleSurface::displaySlope(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dSlope() : display3dSlope();
}
// The hatch component and the hatch style are separate objects: after an upgrade this one exists
// while displayHatchSurface can still answer null, so drawing code has to check both.
KxRsDisplayStyle* KxDbCorridorStyleSurface::displayHatch(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dHatch() : display3dHatch();
}
KxRsDisplayHatchStyle* KxDbCorridorStyleSurface::displayHatchSurface(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dHatchSurface() : display3dHatchSurface();
}
