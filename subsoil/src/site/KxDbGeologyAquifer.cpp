// The aquifer of a site.
#include "KxDbGeologyAquifer.h"
#include <primitives/KxDbFiling.h>

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologySite.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoSiteMember.h"

#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyAquifer, L"KxDbStyleObject", 33, 4, 0, L"KXDBGEOLOGYWATERLAYER",
                        kxgo::classAppText(L"Водоносный горизонт"))

KxDbGeologyAquifer::KxDbGeologyAquifer() = default;
KxDbGeologyAquifer::KxDbGeologyAquifer(const KxDbGeologyAquifer& other)
    : KxDbStyleObject(other), m_siteId(other.m_siteId) {
  assertWriteEnabled();
}
KxDbGeologyAquifer& KxDbGeologyAquifer::operator=(const KxDbGeologyAquifer& other) {
  assertWriteEnabled();
  KxDbStyleObject::operator=(other);
  m_siteId = other.m_siteId;
  return *this;
}
KxDbGeologyAquifer::~KxDbGeologyAquifer() = default;

ZcDbObjectId KxDbGeologyAquifer::geologySiteId() const {
  assertReadEnabled();
  return m_siteId;
}
void KxDbGeologyAquifer::setGeologySiteId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_siteId = id;
}

void KxDbGeologyAquifer::updateReferences() {
  assertWriteEnabled();
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) != Zcad::eOk) return;
  site->aquiferAppend(objectId());
  site->close();
}

Zcad::ErrorStatus KxDbGeologyAquifer::subErase(bool erasing) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::subErase(erasing); es != Zcad::eOk) return es;
  if (isUndoing()) return Zcad::eOk;
  const bool bySite = !m_siteId.isNull() && idParenForErase() == m_siteId;
  KxGoEraseSiteMember(objectId(), m_siteId, bySite, bySite ? KxDbGeologySite::cast(parenForErase()) : nullptr, erasing,
                      &KxDbGeologySite::aquiferRemove, &KxDbGeologySite::aquiferAppend, &KxDbGeologyBorehole::aquiferRemove);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologyAquifer::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeHardPointerId(ZcDbHardPointerId(m_siteId));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyAquifer::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  ZcDbHardPointerId site;
  if (filer->readHardPointerId(&site) != Zcad::eOk) return filer->filerStatus();
  m_siteId = site;
  return filer->filerStatus();
}
