#include "KxDbRule.h"

#include "CTpDataFiling.h"
#include "KxTcClassText.h"

#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <primitives/KxDbFiling.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbRule, L"AcDbObject", 33, 4, 3071, L"KXDBRULE",
                        kxtcClassAppText(L"Object of KxDbRule", KxTcClassGroup::kObject))

std::uint32_t KxDbRule::kFilerVersionNumber = 0xFFFFFFFFu;

namespace {

// Publishes the version being read for the nested line reader.
class PublishedVersion {
public:
  explicit PublishedVersion(std::uint32_t version) { KxDbRule::kFilerVersionNumber = version; }
  ~PublishedVersion() { KxDbRule::kFilerVersionNumber = 0xFFFFFFFFu; }
  PublishedVersion(const PublishedVersion&) = delete;
  PublishedVersion& operator=(const PublishedVersion&) = delete;
};

}  // namespace

KxDbRule::KxDbRule() = default;

KxDbRule::KxDbRule(const CTpDataRule* rule) {
  if (rule != nullptr) m_rule = *rule;
}

KxDbRule::~KxDbRule() = default;

const CTpDataRule& KxDbRule::rule() const {
  assertReadEnabled();
  return m_rule;
}

void KxDbRule::setRule(const CTpDataRule& rule) {
  assertWriteEnabled();
  m_rule = rule;
}

ZcDbObjectId KxDbRule::linetypeId() const {
  assertReadEnabled();
  return m_linetypeId;
}

void KxDbRule::setLinetypeId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_linetypeId = id;
}

Zcad::ErrorStatus KxDbRule::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt16(kCurrentVersionNumber);
  if (filer->filerType() == ZcDb::kWblockCloneFiler) filer->writeHardPointerId(ownerId());
  if (Zcad::ErrorStatus es = m_rule.dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeHardPointerId(m_linetypeId);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbRule::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint16_t version = 0;
  // Version 0 is no layout of a rule: it is refused like a newer one.
  if (Zcad::ErrorStatus es = kxob::dwgInVersionUInt16(filer, kCurrentVersionNumber, version,
                                                      kxob::NewerVersion::kProxy, 1);
      es != Zcad::eOk)
    return es;
  PublishedVersion published(version);
  if (filer->filerType() == ZcDb::kWblockCloneFiler) {
    ZcDbHardPointerId owner;  // the clone gets its owner from the copy
    filer->readHardPointerId(&owner);
  }
  // The rule is read into a new one, which keeps the views read before a
  // failing one.
  CTpDataRule rule;
  const Zcad::ErrorStatus es = rule.dwgInFields(filer);
  m_rule = std::move(rule);
  if (es != Zcad::eOk) return filer->filerStatus();
  if (version >= 4) {
    ZcDbHardPointerId linetype;
    filer->readHardPointerId(&linetype);
    m_linetypeId = linetype;
  }
  return filer->filerStatus();
}

// DXF files only the object's own fields: the rule is not carried by DXF.
Zcad::ErrorStatus KxDbRule::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  return ZcDbObject::dxfOutFields(filer);
}

Zcad::ErrorStatus KxDbRule::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  return ZcDbObject::dxfInFields(filer);
}
