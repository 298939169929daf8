// The section point style and the volume style: fixed lists of components,
// each plan component with a hidden model copy.
#include "KxDbSectionStylePoint.h"
#include "KxDbSectionStyleVolume.h"

#include "KxScHooks.h"

#include <KxAgObjectManager.h>
#include <KxAgExports.h>
#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStylePoint, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONSTYLEPOINT",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль точек сечения"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStyleVolume, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONSTYLEVOLUME",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль обемов сечения"))

namespace {

// A plan component with its colour, and its hidden model copy.
void SpvAppend(KxDbObjectStyle* style, ZcArray<KxRsDisplayStyle*>& plan, ZcArray<KxRsDisplayStyle*>& model,
               const wchar_t* name, int visible, int colorIndex) {
  auto* display = new KxRsDisplayStyle(CString(name), style, visible, 0);
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(colorIndex));
  display->setColor(color);
  plan.append(display);
  auto* copy = new KxRsDisplayStyle(*display);
  copy->setVisible(0);
  model.append(copy);
}

// Reads the object style's part and the version; 301 for a later one.
Zcad::ErrorStatus SpvReadVersion(KxDbObjectStyle* style, ZcDbDwgFiler* filer, std::uint32_t current) {
  if (const Zcad::ErrorStatus es = style->KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > current) return Zcad::eMakeMeProxy;
  return filer->filerStatus();
}

}  // namespace

// --- point style ---

KxDbSectionStylePoint::KxDbSectionStylePoint() {
  SpvAppend(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Точка сечения", 1, 6);
  SpvAppend(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, L"Линия к низу окна", 0, 6);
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
// redraws them all.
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

Zcad::ErrorStatus KxDbSectionStylePoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxst::readOrRestore(this, filer, [this](ZcDbDwgFiler* f) {
    const Zcad::ErrorStatus es = SpvReadVersion(this, f, kCurrentVersionNumber);
    // Positions the drawing reads are never missing.
    if (es == Zcad::eOk && m_arrDisplayStyles2d.length() < 2) {
      const wchar_t* names[] = {L"Точка сечения", L"Линия к низу окна"};
      for (int i = m_arrDisplayStyles2d.length(); i < 2; ++i)
        SpvAppend(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, names[i], i == 0 ? 1 : 0, 6);
    }
    while (es == Zcad::eOk && m_arrDisplayStyles3d.length() < m_arrDisplayStyles2d.length()) {
      auto* copy = new KxRsDisplayStyle(*m_arrDisplayStyles2d[m_arrDisplayStyles3d.length()]);
      copy->setVisible(0);
      m_arrDisplayStyles3d.append(copy);
    }
    return es;
  });
}

// --- volume style ---

KxDbSectionStyleVolume::KxDbSectionStyleVolume() {
  appendDisplay(L"Граница объема", 0, 53);
  appendDisplay(L"Площадь объема", 1, 252);
  appendHatch(L"Площадь объема");
  appendDisplay(L"Граница насыпи", 0, 53);
  appendDisplay(L"Граница выемки", 0, 53);
  appendDisplay(L"Площадь насыпи", 0, 5);
  appendDisplay(L"Площадь выемки", 0, 1);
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

void KxDbSectionStyleVolume::appendDisplay(const wchar_t* name, int visible, int colorIndex) {
  SpvAppend(this, m_arrDisplayStyles2d, m_arrDisplayStyles3d, name, visible, colorIndex);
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

Zcad::ErrorStatus KxDbSectionStyleVolume::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxst::readOrRestore(this, filer, [this](ZcDbDwgFiler* f) {
    const Zcad::ErrorStatus es = SpvReadVersion(this, f, kCurrentVersionNumber);
    if (es == Zcad::eOk && m_arrDisplayStyles2d.length() == 2) {
      appendDisplay(L"Граница насыпи", 0, 53);
      appendDisplay(L"Граница выемки", 0, 53);
      appendDisplay(L"Площадь насыпи", 0, 5);
      appendDisplay(L"Площадь выемки", 0, 1);
      appendHatch(L"Площадь насыпи");
      appendHatch(L"Площадь выемки");
    }
    return es;
  });
}
