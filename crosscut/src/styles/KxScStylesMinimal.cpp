// The section point style and the volume style: fixed lists of components,
// each plan component with a hidden model copy.
#include "KxDbSectionStylePoint.h"
#include "KxDbSectionStyleVolume.h"
#include <primitives/KxDbFiling.h>

#include "KxScHooks.h"

#include <KxAgObjectManager.h>
#include <KxAgExports.h>
#include <db/DwgFiler.h>
#include <toolkit/KxUtColor.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStylePoint, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONSTYLEPOINT",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль точек сечения"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStyleVolume, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONSTYLEVOLUME",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль обемов сечения"))

namespace {

// A plan component with its colour, and its hidden model copy.
void SpvAppend(KxDbObjectStyle* style, ZcArray<KxRsDisplayStyle*>& plan, ZcArray<KxRsDisplayStyle*>& model,
               const wchar_t* name, int visible, const wchar_t* color) {
  auto* display = new KxRsDisplayStyle(CString(name), style, visible, 0);
  display->setColor(kxedStringToColor(CString(color)));
  plan.append(display);
  auto* copy = new KxRsDisplayStyle(*display);
  copy->setVisible(0);
  model.append(copy);
}

// Reads the object style's part and the version in place; 301 for a later
// one, after the object style's part has been read.
Zcad::ErrorStatus SpvReadVersion(KxDbObjectStyle* style, ZcDbDwgFiler* filer, std::uint32_t current) {
  if (const Zcad::ErrorStatus es = style->KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, current, version); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

}  // namespace

// --- point style ---

KxDbSectionStylePoint::KxDbSectionStylePoint() {
  SpvAppend(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Точка сечения", 1, L"6");
  SpvAppend(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Линия к низу окна", 0, L"6");
}

KxDbSectionStylePoint::KxDbSectionStylePoint(const KxDbSectionStylePoint& other) : KxDbObjectStyle() {
  *this = other;
}

KxDbSectionStylePoint& KxDbSectionStylePoint::operator=(const KxDbSectionStylePoint& other) {
  assertWriteEnabled();
  if (this != &other) KxDbObjectStyle::operator=(other);
  return *this;
}

KxDbSectionStylePoint::~KxDbSectionStylePoint() = default;

ZcRxObject* KxDbSectionStylePoint::clone() const {
  assertReadEnabled();
  return new KxDbSectionStylePoint(*this);
}

Zcad::ErrorStatus KxDbSectionStylePoint::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const auto* style = KxDbSectionStylePoint::cast(other);
  // An object of another class would be read as one of this class: refused.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

KxRsDisplayStyle* KxDbSectionStylePoint::displayPoint(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  const auto& list = isView2D(draw) ? m_arrDisplayStyles2d : m_arrDisplayStyles3d;
  return list.length() > 0 ? list[0] : nullptr;
}

KxRsDisplayStyle* KxDbSectionStylePoint::displayLineDown(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  const auto& list = isView2D(draw) ? m_arrDisplayStyles2d : m_arrDisplayStyles3d;
  return list.length() > 1 ? list[1] : nullptr;
}

// Cross sections draw their points with the style: a referenced style
// redraws them all. Without the alignment module there is no object manager,
// and asking through a null one would stop the host.
void KxDbSectionStylePoint::referenceUpdate() {
  assertReadEnabled();
  if (referenceCount() > 0 && kxagObjectManager() != nullptr)
    kxagObjectManager()->updateObjects(KxAg::kObjectCrossSection, database());
}

Zcad::ErrorStatus KxDbSectionStylePoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

// The lists stay as stored; a position they lack reads as null.
Zcad::ErrorStatus KxDbSectionStylePoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return SpvReadVersion(this, filer, kCurrentVersionNumber);
}

// --- volume style ---

KxDbSectionStyleVolume::KxDbSectionStyleVolume() {
  appendDisplay(L"Граница объема", 0, L"53");
  appendDisplay(L"Площадь объема", 1, L"252");
  appendHatch(L"Площадь объема");
  appendDisplay(L"Граница насыпи", 0, L"53");
  appendDisplay(L"Граница выемки", 0, L"53");
  appendDisplay(L"Площадь насыпи", 0, L"5");
  appendDisplay(L"Площадь выемки", 0, L"1");
  appendHatch(L"Площадь насыпи");
  appendHatch(L"Площадь выемки");
}

KxDbSectionStyleVolume::KxDbSectionStyleVolume(const KxDbSectionStyleVolume& other) : KxDbObjectStyle() {
  *this = other;
}

KxDbSectionStyleVolume& KxDbSectionStyleVolume::operator=(const KxDbSectionStyleVolume& other) {
  assertWriteEnabled();
  if (this != &other) KxDbObjectStyle::operator=(other);
  return *this;
}

KxDbSectionStyleVolume::~KxDbSectionStyleVolume() = default;

void KxDbSectionStyleVolume::appendDisplay(const wchar_t* name, int visible, const wchar_t* color) {
  SpvAppend(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, name, visible, color);
}

void KxDbSectionStyleVolume::appendHatch(const wchar_t* name) {
  auto* hatch = new KxRsDisplayHatchStyle(CString(name), this);
  m_arrDisplayHatchStyles2d.append(hatch);
  m_arrDisplayHatchStyles3d.append(new KxRsDisplayHatchStyle(*hatch));
}

ZcRxObject* KxDbSectionStyleVolume::clone() const {
  assertReadEnabled();
  return new KxDbSectionStyleVolume(*this);
}

Zcad::ErrorStatus KxDbSectionStyleVolume::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const auto* style = KxDbSectionStyleVolume::cast(other);
  // An object of another class would be read as one of this class: refused.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionStyleVolume::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

// A volume style saved before fill and cut existed (two plan components)
// gets them and their hatch styles; any other count stays.
Zcad::ErrorStatus KxDbSectionStyleVolume::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  const Zcad::ErrorStatus es = SpvReadVersion(this, filer, kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  if (m_arrDisplayStyles2d.length() == 2) {
    appendDisplay(L"Граница насыпи", 0, L"53");
    appendDisplay(L"Граница выемки", 0, L"53");
    appendDisplay(L"Площадь насыпи", 0, L"5");
    appendDisplay(L"Площадь выемки", 0, L"1");
    appendHatch(L"Площадь насыпи");
    appendHatch(L"Площадь выемки");
  }
  return filer->filerStatus();
}
