/*
 * Holds two related styles, the section style and the older surface style, with their components,
 * text settings and filing. Tables give the components' names, visibility and colours, and a
 * component's row is also its position in the list, which the display methods and the filing rely
 * on. Reading fills up short lists saved with three components. An old surface style is carried
 * into a section style by converFromOldStyle, which works because the first six positions of both
 * tables correspond.
 */
#include "KxDbSectionStyleSection.h"
#include "KxDbSectionStyleSurface.h"

#include "KxScHooks.h"

#include <ap/DocManager.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/StandardContents.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtColor.h>

#include <algorithm>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStyleSection, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONSTYLESECTION",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль сечения"))

namespace {

// One row of a component table, used by both styles below.
struct SssComponent {
  const wchar_t* name;
  int visible;
  const wchar_t* color;  // colour index as text; null: by layer
};
// Row order is part of the contract: the display methods ask by number, completeComponents appends
// rows 3 to 9, and converFromOldStyle takes names from here. Moving a row would make stored lists
// answer with the wrong component.
const SssComponent kSssComponents[KxDbSectionStyleSection::kComponentCount] = {
    {L"Точка сечения", 1, L"6"},
    {L"Линия сечения", 1, L"153"},
    {L"Линия к низу окна", 0, L"6"},
    {L"Проектирование - Отметки насыпи", 0, nullptr},
    {L"Проектирование - Отметки выемки", 0, nullptr},
    {L"Проектирование - Линия между сечениями", 0, nullptr},
    {L"Проектирование - Площадь насыпи", 0, nullptr},
    {L"Проектирование - Площадь выемки", 0, nullptr},
    {L"Проектирование - Подпись площади насыпи", 0, nullptr},
    {L"Проектирование - Подпись площади выемки", 0, nullptr},
};
// Fill first, then cut: displayHatchAreaFill takes position 0 and displayHatchAreaCut position 1.
const wchar_t* const kSssHatchNames[KxDbSectionStyleSection::kHatchCount] = {L"Площадь насыпи", L"Площадь выемки"};

// Gives null when there are no host services, so the constructors test the result before asking
// for a text style.
ZcDbDatabase* SssWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The drawing's format of values of one type, when a drawing is current;
// the format stays as it is otherwise.
void SssDrawingFormat(ZcDbDatabase* db, KxSt::ValueType type, CString& format) {
  // A database alone is not enough: the settings are asked for only when the document manager has
  // a current document.
  if (db == nullptr || zcDocManager == nullptr || zcDocManager->curDocument() == nullptr) return;
  if (KxStValue* value = kxstSettingsValue(type, db, nullptr); value != nullptr) format = value->formatString();
}

}  // namespace

// Makes the ten plan components and two hatch styles in table order. No model components are made,
// which is why dwgInFields discards any it reads.
KxDbSectionStyleSection::KxDbSectionStyleSection() {
  for (const SssComponent& c : kSssComponents) {
    auto* display = new KxRsDisplayStyle(CString(c.name), this, c.visible, 0);
    // A row without a colour text skips this call and keeps the colour the display style was
    // constructed with.
    if (c.color != nullptr) display->setColor(kxedStringToColor(CString(c.color)));
    m_arrDisplayStyles2d.append(display);
  }
  for (const wchar_t* name : kSssHatchNames)
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
  // Without a working database the text styles and formats keep the values `m` was initialised
  // with.
  ZcDbDatabase* db = SssWorkingDatabase();
  // The drawing's standard text style, not its current one.
  if (db != nullptr) m.workTextStyle = m.volumeTextStyle = kxp::StandardTextStyleId(db);
  SssDrawingFormat(db, KxSt::kValueElevation, m.workTextFormat);
  SssDrawingFormat(db, KxSt::kValueArea, m.volumeTextFormat);
}

// Starts from the bare base, not from the default constructor, so the table components are not
// created only to be replaced, and the working database is not consulted.
KxDbSectionStyleSection::KxDbSectionStyleSection(const KxDbSectionStyleSection& other) : KxDbObjectStyle() {
  *this = other;
}

KxDbSectionStyleSection& KxDbSectionStyleSection::operator=(const KxDbSectionStyleSection& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  // The style's own settings live together in `m`, so a field added to it is copied here without
  // further change; dwgOutFields and dwgInFields list the fields one by one and need it added.
  m = other.m;
  return *this;
}

KxDbSectionStyleSection::~KxDbSectionStyleSection() = default;

// A style saved before the design components existed (three plan
// components) gets components 3 to 9, hidden and without a colour, and the
// two hatch styles.
void KxDbSectionStyleSection::completeComponents() {
  // Starts at 3 because positions 0 to 2 are already stored: 3 + 7 gives the full ten. The caller
  // must have checked that the list holds exactly three, or the new components would land at the
  // wrong positions.
  for (int i = 3; i < kComponentCount; ++i)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(kSssComponents[i].name), this, 0, 0));
  for (const wchar_t* name : kSssHatchNames)
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
}

ZcRxObject* KxDbSectionStyleSection::clone() const {
  assertReadEnabled();
  return new KxDbSectionStyleSection(*this);
}

Zcad::ErrorStatus KxDbSectionStyleSection::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbSectionStyleSection* style = KxDbSectionStyleSection::cast(other);
  // An object of another class would be read as one of this class: refused.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// A position the stored list lacks gives null; the drawing skips it.
KxRsDisplayStyle* KxDbSectionStyleSection::component(int position) const {
  assertReadEnabled();
  return position >= 0 && position < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[position] : nullptr;
}

// The drawing context is ignored in these methods, since the style keeps a plan list only; the
// numbers are rows of kSssComponents. Each may return null.
KxRsDisplayStyle* KxDbSectionStyleSection::displayPoint(ZcGiWorldDraw*) const { return component(0); }
KxRsDisplayStyle* KxDbSectionStyleSection::displaySegment(ZcGiWorldDraw*) const { return component(1); }
KxRsDisplayStyle* KxDbSectionStyleSection::displayLineDown(ZcGiWorldDraw*) const { return component(2); }
KxRsDisplayStyle* KxDbSectionStyleSection::displayElevationFillLabel(ZcGiWorldDraw*) const { return component(3); }
KxRsDisplayStyle* KxDbSectionStyleSection::displayElevationCutLabel(ZcGiWorldDraw*) const { return component(4); }
KxRsDisplayStyle* KxDbSectionStyleSection::displayElevationLine(ZcGiWorldDraw*) const { return component(5); }
KxRsDisplayStyle* KxDbSectionStyleSection::displayVolumeFillArea(ZcGiWorldDraw*) const { return component(6); }
KxRsDisplayStyle* KxDbSectionStyleSection::displayVolumeCutArea(ZcGiWorldDraw*) const { return component(7); }
KxRsDisplayStyle* KxDbSectionStyleSection::displayVolumeFillLabel(ZcGiWorldDraw*) const { return component(8); }
KxRsDisplayStyle* KxDbSectionStyleSection::displayVolumeCutLabel(ZcGiWorldDraw*) const { return component(9); }

// Null when no hatch style is stored, as for a missing component.
KxRsDisplayHatchStyle* KxDbSectionStyleSection::displayHatchAreaFill(ZcGiWorldDraw*) const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles2d.length() > 0 ? m_arrDisplayHatchStyles2d[0] : nullptr;
}

KxRsDisplayHatchStyle* KxDbSectionStyleSection::displayHatchAreaCut(ZcGiWorldDraw*) const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles2d.length() > 1 ? m_arrDisplayHatchStyles2d[1] : nullptr;
}

KXOB_REF_ACCESSORS(KxDbSectionStyleSection, ZcDbObjectId, workTextStyle, setWorkTextStyle, m.workTextStyle)
KXOB_ACCESSORS(KxDbSectionStyleSection, double, workTextHeight, setWorkTextHeight, m.workTextHeight)
KXOB_ACCESSORS(KxDbSectionStyleSection, double, workTextOffset, setWorkTextOffset, m.workTextOffset)
KXOB_REF_ACCESSORS(KxDbSectionStyleSection, CString, workTextFormat, setWorkTextFormat, m.workTextFormat)
KXOB_ACCESSORS(KxDbSectionStyleSection, int, useCurrentSurfacePoints, setUseCurrentSurfacePoints, m.useCurrentSurfacePoints)
KXOB_ACCESSORS(KxDbSectionStyleSection, int, useOtherSurfacePoints, setUseOtherSurfacePoints, m.useOtherSurfacePoints)
KXOB_REF_ACCESSORS(KxDbSectionStyleSection, ZcDbObjectId, volumeTextStyle, setVolumeTextStyle, m.volumeTextStyle)
KXOB_ACCESSORS(KxDbSectionStyleSection, double, volumeTextHeight, setVolumeTextHeight, m.volumeTextHeight)
KXOB_REF_ACCESSORS(KxDbSectionStyleSection, CString, volumeTextFormat, setVolumeTextFormat, m.volumeTextFormat)

Zcad::ErrorStatus KxDbSectionStyleSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The fields that follow are in the order dwgInFields reads them back; the record has no field
  // names, so a change of order or type needs a new version there.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Filed as a hard pointer, which keeps the text style from being purged while this style refers
  // to it.
  filer->writeHardPointerId(m.workTextStyle);
  filer->writeDouble(m.workTextHeight);
  filer->writeDouble(m.workTextOffset);
  filer->writeString(m.workTextFormat);
  filer->writeBoolean(m.useCurrentSurfacePoints != 0 ? 1 : 0);
  filer->writeBoolean(m.useOtherSurfacePoints != 0 ? 1 : 0);
  filer->writeHardPointerId(m.volumeTextStyle);
  filer->writeDouble(m.volumeTextHeight);
  filer->writeString(m.volumeTextFormat);
  return filer->filerStatus();
}

// Reads in place: a refused version leaves the object style's part read and
// the own fields as they were; a filer error after the version surfaces as
// the filer's status at the end.
Zcad::ErrorStatus KxDbSectionStyleSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The count of stored components, not the version number, marks the older style, so this is done
  // for any version that was accepted.
  if (m_arrDisplayStyles2d.length() == 3) completeComponents();
  // Any other accepted version has no own fields read here, and `m` keeps its present values.
  if (version == 2) {
    kxst::FieldReader r(filer);
    r.id(m.workTextStyle).dbl(m.workTextHeight).dbl(m.workTextOffset).str(m.workTextFormat);
    r.boolean(m.useCurrentSurfacePoints).boolean(m.useOtherSurfacePoints);
    r.id(m.volumeTextStyle).dbl(m.volumeTextHeight).str(m.volumeTextFormat);
  }
  // The list holds bare pointers, so the components are deleted before the length is set to 0;
  // clearing first would leak them. This is reached only after the version was accepted.
  for (int i = 0; i < m_arrDisplayStyles3d.length(); ++i) delete m_arrDisplayStyles3d[i];
  m_arrDisplayStyles3d.setLogicalLength(0);
  return filer->filerStatus();
}

// Takes over the look of the old style's plan components by position. Text style, heights, offsets
// and formats are not carried over, and neither are the old style's model components; `old` itself
// is left unchanged.
void KxDbSectionStyleSection::converFromOldStyle(KxDbSectionStyleSurface* old) {
  assertWriteEnabled();
  // Without an old style there is nothing to take over (and nothing to read
  // through a null pointer).
  if (old == nullptr) return;
  // Only positions present in both lists are replaced: with 6 old components and 10 here, 0 to 5
  // are replaced and 6 to 9 stay.
  const int n = std::min(old->displayStyle2dCount(), m_arrDisplayStyles2d.length());
  for (int i = 0; i < n; ++i) {
    auto* copy = new KxRsDisplayStyle(*old->displayStyle2dAt(i));
    // The copy must belong to this style, not to the old one it was copied from.
    copy->setOwnerDbObject(this);
    // The copy already exists by now, so the slot goes from the old component to the new one
    // without being left empty.
    delete m_arrDisplayStyles2d[i];
    m_arrDisplayStyles2d[i] = copy;
  }
  // The copies brought the old style's names with them. These four positions are the ones whose
  // names differ between the two tables; 0 and 2 read the same in both. The length test guards a
  // list shorter than six.
  for (int i : {1, 3, 4, 5})
    if (i < m_arrDisplayStyles2d.length()) m_arrDisplayStyles2d[i]->setName(CString(kSssComponents[i].name));
}

// --- the old surface style ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStyleSurface, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONSTYLESURFACE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль поверхностей сечения"))

namespace {

// Positions 0 to 5 have the same meaning as in kSssComponents, which lets converFromOldStyle copy
// by index.
const SssComponent kSsfComponents[6] = {
    {L"Точка сечения", 1, L"6"},
    {L"Поверхность сечения", 1, L"153"},
    {L"Линия к низу окна", 0, L"6"},
    {L"Отметки насыпи", 0, nullptr},
    {L"Отметки выемки", 0, nullptr},
    {L"Линия между поверхностями", 0, nullptr},
};

}  // namespace

// Unlike the section style, this one fills the model list too, so each plan component has a hidden
// counterpart at the same position.
KxDbSectionStyleSurface::KxDbSectionStyleSurface() {
  for (const SssComponent& c : kSsfComponents) {
    auto* display = new KxRsDisplayStyle(CString(c.name), this, c.visible, 0);
    if (c.color != nullptr) display->setColor(kxedStringToColor(CString(c.color)));
    m_arrDisplayStyles2d.append(display);
    // Copied only after the colour is set, so that the model component has it too.
    auto* model = new KxRsDisplayStyle(*display);
    model->setVisible(0);
    m_arrDisplayStyles3d.append(model);
  }
  ZcDbDatabase* db = SssWorkingDatabase();
  if (db != nullptr) m.workTextStyle = kxp::StandardTextStyleId(db);
  SssDrawingFormat(db, KxSt::kValueElevation, m.workTextFormat);
}

KxDbSectionStyleSurface::KxDbSectionStyleSurface(const KxDbSectionStyleSurface& other) : KxDbObjectStyle() {
  *this = other;
}

KxDbSectionStyleSurface& KxDbSectionStyleSurface::operator=(const KxDbSectionStyleSurface& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  // The component lists are the base class's part; `m` carries the text settings and the two point
  // switches.
  m = other.m;
  return *this;
}

KxDbSectionStyleSurface::~KxDbSectionStyleSurface() = default;

ZcRxObject* KxDbSectionStyleSurface::clone() const {
  assertReadEnabled();
  return new KxDbSectionStyleSurface(*this);
}

Zcad::ErrorStatus KxDbSectionStyleSurface::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbSectionStyleSurface* style = KxDbSectionStyleSurface::cast(other);
  // An object of another class would be read as one of this class: refused.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionStyleSurface::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // The same leading fields as in the section style's record, which goes on with the volume text
  // settings; this one ends after the switches.
  filer->writeHardPointerId(m.workTextStyle);
  filer->writeDouble(m.workTextHeight);
  filer->writeDouble(m.workTextOffset);
  filer->writeString(m.workTextFormat);
  filer->writeBoolean(m.useCurrentSurfacePoints != 0 ? 1 : 0);
  filer->writeBoolean(m.useOtherSurfacePoints != 0 ? 1 : 0);
  return filer->filerStatus();
}

// Reads in place, as the section style does.
Zcad::ErrorStatus KxDbSectionStyleSurface::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A list of three is filled up to six. The added components are hidden and get no colour,
  // whatever their table row says; only the name is taken from it.
  if (m_arrDisplayStyles2d.length() == 3) {
    for (int i = 3; i < 6; ++i) {
      auto* display = new KxRsDisplayStyle(CString(kSsfComponents[i].name), this, 0, 0);
      m_arrDisplayStyles2d.append(display);
      auto* model = new KxRsDisplayStyle(*display);
      model->setVisible(0);
      // Appended in step with the plan list, so a component and its model copy keep the same
      // position when both lists held three.
      m_arrDisplayStyles3d.append(model);
    }
  }
  // The reads follow the order of dwgOutFields; with another accepted version the settings stay as
  // they were.
  if (version == 2) {
    kxst::FieldReader r(filer);
    r.id(m.workTextStyle).dbl(m.workTextHeight).dbl(m.workTextOffset).str(m.workTextFormat);
    r.boolean(m.useCurrentSurfacePoints).boolean(m.useOtherSurfacePoints);
  }
  // Failures of the field reads above are not tested one by one; they reach the caller through
  // this status.
  return filer->filerStatus();
}
