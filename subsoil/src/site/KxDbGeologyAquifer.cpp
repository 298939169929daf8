// The aquifer of a site.
#include "KxDbGeologyAquifer.h"
#include <primitives/KxDbFiling.h>

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologySite.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxStFail.h>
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
  if (!erasing) {
    // Unerased on its own (not while an undo restores the site's list
    // itself): back into its site's list when the site opens.
    if (isUndoing() || (!m_siteId.isNull() && idParenForErase() == m_siteId)) return Zcad::eOk;
    KxDbGeologySite* site = nullptr;
    if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) != Zcad::eOk) return Zcad::eOk;
    site->aquiferAppend(objectId());
    site->close();
    return Zcad::eOk;
  }
  // Erased by its site when the parent-for-erase is the site. A null site id
  // equals the null parent-for-erase of an aquifer erased alone; taking that
  // as "erased by the site" would walk the boreholes of a null site, so the
  // parent-for-erase must also be a site.
  KxDbGeologySite* erasingSite = idParenForErase() == m_siteId ? KxDbGeologySite::cast(parenForErase()) : nullptr;
  KxDbGeologySite* site = erasingSite;
  if (site == nullptr) {
    if (const Zcad::ErrorStatus es = zcdbOpenObject(site, m_siteId, ZcDb::kForWrite); es != Zcad::eOk)
      kxst::failStatus(L"KxDbGeologyAquifer", 93, es);
    site->aquiferRemove(objectId());
  }
  ZcDbObjectIdArray boreholes;
  site->boreholeObjectIdArray(boreholes);
  for (int i = 0; i < boreholes.length(); ++i) {
    KxDbGeologyBorehole* borehole = nullptr;
    if (zcdbOpenObject(borehole, boreholes[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    borehole->aquiferRemove(objectId());
    borehole->close();
  }
  if (erasingSite == nullptr) site->close();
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
