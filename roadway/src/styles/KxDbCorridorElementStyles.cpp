/*
 * Defines how links, shapes and slopes of a corridor are displayed and stored. Each style keeps
 * its components in two lists, one for plan and one for model views, and finds a component by its
 * place in the list, so the order of the appends in the constructors is fixed. The drawing methods
 * scale line types and hatches by a section view's scale, chosen by type in the corridor settings.
 * Filing starts with the object style's record and a version; only the slope style adds fields of
 * its own after them.
 */
#include "KxDbCorridorElementStyles.h"

#include "KxCrHooks.h"
#include "KxDbSettingsCorridor.h"

#include <KxDbSectionView.h>
#include <appearance/KxStAnnotationDraw.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <dbent/Hatch.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

// The DXF names identify the styles in stored drawings and must stay as they are, including the
// mixed case of the shape style's name.
ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorLinkStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORLINKSTYLE",
                        kxcr::classAppText(L"KxRoadwayModel", L"Стиль звена"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorShapeStyle, L"KxDbObjectStyle", 33, 4, 0, L"KxDbCorridorShapeStyle",
                        kxcr::classAppText(L"KxRoadwayModel", L"Стиль фигуры"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorSlopeStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORSLOPESTYLE",
                        kxcr::classAppText(L"KxRoadwayModel", L"Стиль откоса коридора "))

namespace {

// A visible component in both lists.
void CesAppendComponent(KxDbObjectStyle* style, ZcArray<KxRsDisplayStyle*>& plan, ZcArray<KxRsDisplayStyle*>& model,
                        const wchar_t* name, int visible) {
  // Two separate objects are made, so the component can be set differently for plan and for model.
  // Both get the same place in their lists as long as the lists grow only in pairs.
  plan.append(new KxRsDisplayStyle(CString(name), style, visible, 0));
  model.append(new KxRsDisplayStyle(CString(name), style, visible, 0));
}

// Gives null when the list is too short, for instance after a record with fewer components was
// read. Only the upper end is checked, so the index must not be negative.
KxRsDisplayStyle* CesAt(const ZcArray<KxRsDisplayStyle*>& list, int index) {
  return index < list.length() ? list[index] : nullptr;
}

// Reads the object style's record and the version, refusing a later one.
Zcad::ErrorStatus CesReadHead(KxDbObjectStyle* style, ZcDbDwgFiler* filer, std::uint32_t current,
                              std::uint32_t& version) {
  // The qualified name calls the base version directly. A plain call would go to the derived
  // dwgInFields, which calls this function, and would never end.
  if (const Zcad::ErrorStatus es = style->KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, current, version); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

// Counterpart of CesReadHead: the base record first, then the version. The call is qualified for
// the same reason as there.
Zcad::ErrorStatus CesWriteHead(const KxDbObjectStyle* style, ZcDbDwgFiler* filer, std::uint32_t version) {
  if (const Zcad::ErrorStatus es = style->KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(version);
  return filer->filerStatus();
}

// The scale of a view that a scale type selects; 1 otherwise.
double CesViewFactor(KxDbSectionView* view, KxDbSettingsCorridor* settings, KxCr::ScaleType type) {
  if (view == nullptr || settings == nullptr) return 1.0;
  if (type == KxCr::kScaleHorizontal) return view->scaleHorizontal();
  if (type == KxCr::kScaleVertical) return view->scaleVertical();
  return 1.0;
}

// Common body of copyFrom for the three styles. Null and a foreign class are reported as different
// errors, and the style is changed only after both checks. The copying itself is left to the
// style's own operator=.
template <class Style>
Zcad::ErrorStatus CesCopyFrom(Style* self, const ZcRxObject* other) {
  self->assertWriteEnabled();
  if (other == nullptr) return Zcad::eNullObjectPointer;
  if (other == self) return Zcad::eOk;
  const Style* style = Style::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *self = *style;
  return Zcad::eOk;
}

// Reads a style with no own fields.
template <class Style>
Zcad::ErrorStatus CesReadPlain(Style* self, ZcDbDwgFiler* filer, std::uint32_t current) {
  // The derived dwgInFields of link and shape do not check write access themselves; it is done
  // here.
  self->assertWriteEnabled();
  std::uint32_t version = 0;
  return CesReadHead(self, filer, current, version);
}

}  // namespace

// --- link style ---

KxDbCorridorLinkStyle::KxDbCorridorLinkStyle() {
  // The only component, at place 0, from which display2dView3d and display3dView3d read it.
  CesAppendComponent(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Звено", 1);
}
// Builds an empty base and then assigns. No component is appended here, as the assignment of the
// base is what brings over the lists; an append would add a second "Звено".
KxDbCorridorLinkStyle::KxDbCorridorLinkStyle(const KxDbCorridorLinkStyle& other) : KxDbObjectStyle() { *this = other; }
KxDbCorridorLinkStyle& KxDbCorridorLinkStyle::operator=(const KxDbCorridorLinkStyle& other) {
  assertWriteEnabled();
  if (this != &other) KxDbObjectStyle::operator=(other);
  return *this;
}
KxDbCorridorLinkStyle::~KxDbCorridorLinkStyle() = default;

ZcRxObject* KxDbCorridorLinkStyle::clone() const {
  assertReadEnabled();
  return new KxDbCorridorLinkStyle(*this);
}
Zcad::ErrorStatus KxDbCorridorLinkStyle::copyFrom(const ZcRxObject* other) { return CesCopyFrom(this, other); }

Zcad::ErrorStatus KxDbCorridorLinkStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  return CesWriteHead(this, filer, kCurrentVersionNumber);
}
Zcad::ErrorStatus KxDbCorridorLinkStyle::dwgInFields(ZcDbDwgFiler* filer) {
  return CesReadPlain(this, filer, kCurrentVersionNumber);
}

// Picks the list by the kind of view being drawn.
KxRsDisplayStyle* KxDbCorridorLinkStyle::displayView3d(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dView3d() : display3dView3d();
}
KxRsDisplayStyle* KxDbCorridorLinkStyle::display2dView3d() const {
  assertReadEnabled();
  return CesAt(m_arrDisplayStyles2d, 0);
}
KxRsDisplayStyle* KxDbCorridorLinkStyle::display3dView3d() const {
  assertReadEnabled();
  return CesAt(m_arrDisplayStyles3d, 0);
}

// Draws one straight segment with the traits already set on draw; the link's display style is not
// applied here, so the caller must have done that.
void KxDbCorridorLinkStyle::drawLink(ZcGiWorldDraw* draw, const ZcGePoint3d& start, const ZcGePoint3d& end,
                                     KxDbSectionView* view, KxDbSettingsCorridor* settings) const {
  if (draw == nullptr) return;
  if (view != nullptr && settings != nullptr) {
    const double factor = CesViewFactor(view, settings, settings->scaleTypeLine());
    ZcGiSubEntityTraits& traits = draw->subEntityTraits();
    // Multiplies the scale in force instead of replacing it: a line type scale of 2 with a factor
    // of 10 gives 20. The change stays in the traits after the call, so they must be set anew
    // before the next link.
    traits.setLineTypeScale(traits.lineTypeScale() * factor);
  }
  const ZcGePoint3d points[2] = {start, end};
  draw->geometry().polyline(2, points, nullptr, -1);
}

// --- shape style ---

KxDbCorridorShapeStyle::KxDbCorridorShapeStyle() {
  // Place 0 is the border and place 1 the area, as displayBorder and displayArea expect. The area
  // starts invisible, so a new shape style draws only its outline.
  CesAppendComponent(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Граница фигуры", 1);
  CesAppendComponent(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Площадь фигуры", 0);
  // The area has two entries: the display style above decides on visibility and traits, the hatch
  // style here on the pattern. Both must exist for the fill to be drawn.
  m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(L"Площадь фигуры"), this));
  m_arrDisplayHatchStyles3d.append(new KxRsDisplayHatchStyle(CString(L"Площадь фигуры"), this));
}
KxDbCorridorShapeStyle::KxDbCorridorShapeStyle(const KxDbCorridorShapeStyle& other) : KxDbObjectStyle() {
  *this = other;
}
KxDbCorridorShapeStyle& KxDbCorridorShapeStyle::operator=(const KxDbCorridorShapeStyle& other) {
  assertWriteEnabled();
  if (this != &other) KxDbObjectStyle::operator=(other);
  return *this;
}
KxDbCorridorShapeStyle::~KxDbCorridorShapeStyle() = default;

ZcRxObject* KxDbCorridorShapeStyle::clone() const {
  assertReadEnabled();
  return new KxDbCorridorShapeStyle(*this);
}
Zcad::ErrorStatus KxDbCorridorShapeStyle::copyFrom(const ZcRxObject* other) { return CesCopyFrom(this, other); }

Zcad::ErrorStatus KxDbCorridorShapeStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  return CesWriteHead(this, filer, kCurrentVersionNumber);
}
Zcad::ErrorStatus KxDbCorridorShapeStyle::dwgInFields(ZcDbDwgFiler* filer) {
  return CesReadPlain(this, filer, kCurrentVersionNumber);
}

// Place 0 of the list that fits the view; null when that list is empty.
KxRsDisplayStyle* KxDbCorridorShapeStyle::displayBorder(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  return CesAt(isView2D(draw) ? m_arrDisplayStyles2d : m_arrDisplayStyles3d, 0);
}
KxRsDisplayStyle* KxDbCorridorShapeStyle::displayArea(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  return CesAt(isView2D(draw) ? m_arrDisplayStyles2d : m_arrDisplayStyles3d, 1);
}
KxRsDisplayHatchStyle* KxDbCorridorShapeStyle::displayHatchArea(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  // A reference, so choosing between the lists copies neither of them.
  const auto& list = isView2D(draw) ? m_arrDisplayHatchStyles2d : m_arrDisplayHatchStyles3d;
  return list.isEmpty() ? nullptr : list[0];
}

// Draws the outline and then the hatched area, each only if its component is visible for the
// entity. An empty outline draws nothing. The border keeps the z of the points, while the fill is
// built from x and y alone at elevation 0.
void KxDbCorridorShapeStyle::drawShape(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcArray<ZcGePoint3d>& outline,
                                       KxDbSectionView* view, KxDbSettingsCorridor* settings) const {
  const int n = outline.length();
  if (draw == nullptr || n == 0) return;
  // The settings are asked for the scale type before CesViewFactor can test them for null, so the
  // test is needed here as well.
  const double lineFactor =
      settings != nullptr ? CesViewFactor(view, settings, settings->scaleTypeLine()) : 1.0;
  const double hatchFactor =
      settings != nullptr ? CesViewFactor(view, settings, settings->scaleTypeHatch()) : 1.0;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  if (KxRsDisplayStyle* border = displayBorder(draw); border != nullptr && border->visibleForDraw(entity)) {
    // The border's traits come first, so that the factor multiplies the line type scale in force
    // once the style is applied.
    border->setSubEntityTraits(traits, entity);
    traits.setLineTypeScale(traits.lineTypeScale() * lineFactor);
    // The polyline is open: it closes only if the outline repeats its first point at the end.
    draw->geometry().polyline(static_cast<Adesk::UInt32>(n), outline.asArrayPtr(), nullptr, -1);
  }
  KxRsDisplayStyle* area = displayArea(draw);
  KxRsDisplayHatchStyle* pattern = displayHatchArea(draw);
  // Ends here when the fill is hidden or one of its two styles is missing; the border is already
  // drawn by then.
  if (area == nullptr || pattern == nullptr || !area->visibleForDraw(entity)) return;
  ZcGePoint2dArray loop;
  ZcGeDoubleArray bulges;
  for (int i = 0; i < n; ++i) {
    loop.append(ZcGePoint2d(outline[i].x, outline[i].y));
    // A polyline loop takes one bulge per vertex, and 0 stands for a straight edge.
    bulges.append(0.0);
  }
  // A temporary hatch that is not added to the database; it serves only to compute the pattern
  // lines for this drawing.
  ZcDbHatch hatch;
  hatch.setHatchObjectType(ZcDbHatch::kHatchObject);
  hatch.appendLoop(ZcDbHatch::kPolyline, loop, bulges);
  // Angle and scale are set before setPattern, because the pattern is built from the values in
  // force at that call.
  hatch.setPatternAngle(pattern->angle());
  hatch.setPatternScale(pattern->scale() * hatchFactor);
  hatch.setPattern(static_cast<ZcDbHatch::HatchPatternType>(pattern->type()), pattern->hatchName());
  // The loop comes from bare points, so there are no boundary objects the hatch could follow.
  hatch.setAssociative(false);
  hatch.setElevation(0.0);
  // Computes the fill from the loop and the pattern, so it must come after both and before the
  // hatch is drawn.
  hatch.evaluateHatch(true);
  // Replaces the border's traits, which would otherwise still apply to the fill.
  area->setSubEntityTraits(traits, entity);
  kxstDrawHatch(draw, &hatch);
}

// --- slope style ---

KxDbCorridorSlopeStyle::KxDbCorridorSlopeStyle() {
  // The components are found by place later on: the boundaries must stay third, because
  // displayBoundaries reads place 2.
  CesAppendComponent(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Длинные штрихи", 1);
  CesAppendComponent(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Короткие штрихи", 1);
  CesAppendComponent(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Границы откоса", 1);
}
KxDbCorridorSlopeStyle::KxDbCorridorSlopeStyle(const KxDbCorridorSlopeStyle& other) : KxDbObjectStyle() {
  *this = other;
}
// Unlike link and shape, this style has fields of its own beside the base's components. A new
// field must be added here as well as in both filing methods, or copies and clones lose it.
KxDbCorridorSlopeStyle& KxDbCorridorSlopeStyle::operator=(const KxDbCorridorSlopeStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_longType = other.m_longType;
  m_longLength = other.m_longLength;
  m_longPercent = other.m_longPercent;
  m_shortType = other.m_shortType;
  m_shortLength = other.m_shortLength;
  m_shortPercent = other.m_shortPercent;
  m_directionType = other.m_directionType;
  m_clearLayer = other.m_clearLayer;
  m_createIn2D = other.m_createIn2D;
  m_layerPrefix = other.m_layerPrefix;
  return *this;
}
KxDbCorridorSlopeStyle::~KxDbCorridorSlopeStyle() = default;

ZcRxObject* KxDbCorridorSlopeStyle::clone() const {
  assertReadEnabled();
  return new KxDbCorridorSlopeStyle(*this);
}
Zcad::ErrorStatus KxDbCorridorSlopeStyle::copyFrom(const ZcRxObject* other) { return CesCopyFrom(this, other); }

// Writes the fields in the exact order in which dwgInFields reads them. The record holds no names,
// so moving one line shifts every value after it. A new field belongs at the end, under a raised
// version.
Zcad::ErrorStatus KxDbCorridorSlopeStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = CesWriteHead(this, filer, kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(m_longType);
  filer->writeDouble(m_longLength);
  filer->writeDouble(m_longPercent);
  filer->writeInt32(m_shortType);
  filer->writeDouble(m_shortLength);
  filer->writeDouble(m_shortPercent);
  filer->writeInt32(m_directionType);
  // The flags are int fields but are stored as booleans, so a value such as 5 comes back as 1.
  filer->writeBoolean(m_clearLayer != 0);
  filer->writeString(m_layerPrefix);
  filer->writeBoolean(m_createIn2D != 0);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorSlopeStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = CesReadHead(this, filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Read straight into the style: a record that breaks off keeps what was
  // read before the break.
  std::int32_t i32 = 0;
  int flag = 0;
  // The number goes through i32, and the field is set only if the read succeeded. Without the
  // test, a failed read could store the number left over from the field before.
  if (filer->readInt32(&i32) == Zcad::eOk) m_longType = i32;
  // The lengths and percentages are read without looking at the result; a failure shows in the
  // filer status returned at the end.
  filer->readDouble(&m_longLength);
  filer->readDouble(&m_longPercent);
  if (filer->readInt32(&i32) == Zcad::eOk) m_shortType = i32;
  filer->readDouble(&m_shortLength);
  filer->readDouble(&m_shortPercent);
  if (filer->readInt32(&i32) == Zcad::eOk) m_directionType = i32;
  // The flag is brought to 0 or 1, whatever nonzero value the filer returns.
  if (filer->readBoolean(&flag) == Zcad::eOk) m_clearLayer = flag != 0 ? 1 : 0;
  filer->readString(m_layerPrefix);
  if (filer->readBoolean(&flag) == Zcad::eOk) m_createIn2D = flag != 0 ? 1 : 0;
  // The first styles had only the two stroke components.
  if (version == 0) CesAppendComponent(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Границы откоса", 1);
  return filer->filerStatus();
}

// The types are plain int and the setters are generated by macro, so a meaning or range for the
// numbers is not defined at this point.
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, int, longLinesLengthType, setLongLinesLengthType, m_longType)
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, double, longLinesLength, setLongLinesLength, m_longLength)
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, double, longLinesPercent, setLongLinesPercent, m_longPercent)
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, int, shortLinesLengthType, setShortLinesLengthType, m_shortType)
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, double, shortLinesLength, setShortLinesLength, m_shortLength)
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, double, shortLinesPercent, setShortLinesPercent, m_shortPercent)
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, int, slopeDirectionType, setSlopeDirectionType, m_directionType)
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, int, clearLayer, setClearLayer, m_clearLayer)
KXOB_ACCESSORS(KxDbCorridorSlopeStyle, int, createIn2DMode, setCreateIn2DMode, m_createIn2D)

CString KxDbCorridorSlopeStyle::layerNamePrefix() const {
  assertReadEnabled();
  return m_layerPrefix;
}
void KxDbCorridorSlopeStyle::setLayerNamePrefix(const CString& value) {
  assertWriteEnabled();
  m_layerPrefix = value;
}

// The three component getters of the slope style take no draw context and always read the plan
// list, unlike those of link and shape. A change made only in the model list therefore does not
// show through them.
KxRsDisplayStyle* KxDbCorridorSlopeStyle::displayShortLines() const {
  assertReadEnabled();
  return CesAt(m_arrDisplayStyles2d, 0);
}
KxRsDisplayStyle* KxDbCorridorSlopeStyle::displayLongLines() const {
  assertReadEnabled();
  return CesAt(m_arrDisplayStyles2d, 1);
}
// Null when the plan list has fewer than three components, so the result must be tested before
// use.
KxRsDisplayStyle* KxDbCorridorSlopeStyle::displayBoundaries() const {
  assertReadEnabled();
  return CesAt(m_arrDisplayStyles2d, 2);
}
