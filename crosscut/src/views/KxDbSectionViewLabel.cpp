// The standalone label of section views: its kind, cross-section names and
// filing.
#include "KxDbSectionViewLabel.h"

#include "KxScFiling.h"
#include "KxScHooks.h"

#include <appearance/KxStPlacement.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewLabel, L"KxDbLabel", 33, 4, 0, L"KXDBSECTIONVIEWLABEL",
                        kxsc::classAppText(L"KxCrossCutModel", L"Класс подписи окна сечения"))

KxDbSectionViewLabel::KxDbSectionViewLabel() = default;

KxDbSectionViewLabel::KxDbSectionViewLabel(const ZcDbObjectId& labelStyle, const ZcDbObjectId& markerStyle,
                                           const ZcGePoint2d& point, const ZcDbObjectId& view)
    : KxDbLabel(labelStyle, markerStyle, view), m_type(81) {
  placement().initOffsetElevation(point.x, point.y);
}

KxDbSectionViewLabel::KxDbSectionViewLabel(const ZcDbObjectId& labelStyle, const ZcGePoint2d& start,
                                           const ZcGePoint2d& end, const ZcDbObjectId& view)
    : KxDbLabel(labelStyle, view), m_type(82) {
  placement().initGradeOE(start, end, 0.5);
}

KxDbSectionViewLabel::~KxDbSectionViewLabel() = default;

int KxDbSectionViewLabel::type() const { assertReadEnabled(); return m_type; }
CString KxDbSectionViewLabel::sectionName1() const { assertReadEnabled(); return m_name1; }
void KxDbSectionViewLabel::setSectionName1(const CString& name) { assertWriteEnabled(); m_name1 = name; }
CString KxDbSectionViewLabel::sectionName2() const { assertReadEnabled(); return m_name2; }
void KxDbSectionViewLabel::setSectionName2(const CString& name) { assertWriteEnabled(); m_name2 = name; }

Zcad::ErrorStatus KxDbSectionViewLabel::getClassID(GUID* clsid) const {
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0xEE19DAD2, 0x15A6, 0x4EF1, {0x90, 0x47, 0x3E, 0x71, 0x63, 0x19, 0xBA, 0xA0}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writeString(m_name1);
  filer->writeString(m_name2);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxsc::readOrRestore(this, filer, [this](ZcDbDwgFiler* f) { return readRecord(f); });
}

Zcad::ErrorStatus KxDbSectionViewLabel::readRecord(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = filer->readUInt32(&version); es != Zcad::eOk) return es;
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  // The record of the label's first form held nothing of its own.
  if (version == 0) return filer->filerStatus();
  std::uint8_t kind = 0;
  CString name1, name2;
  filer->readUInt8(&kind);
  filer->readString(name1);
  filer->readString(name2);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_type = kind;
  m_name1 = name1;
  m_name2 = name2;
  return Zcad::eOk;
}
