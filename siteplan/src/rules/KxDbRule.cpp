#include "KxDbRule.h"

#include "CTpDataFiling.h"
#include "KxTcClassText.h"
#include "KxTcRuleEvents.h"

#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbRule, L"AcDbObject", 33, 4, 3071, L"KXDBRULE",
                        kxtcClassAppText(L"Object of KxDbRule", KxTcClassGroup::kObject))

std::uint32_t KxDbRule::kFilerVersionNumber = 0xFFFFFFFFu;

namespace {

KxTcRuleChangedFunc g_changed = nullptr;

// Publishes the version being read for the nested line reader.
class PublishedVersion {
public:
  explicit PublishedVersion(std::uint32_t version) { KxDbRule::kFilerVersionNumber = version; }
  ~PublishedVersion() { KxDbRule::kFilerVersionNumber = 0xFFFFFFFFu; }
  PublishedVersion(const PublishedVersion&) = delete;
  PublishedVersion& operator=(const PublishedVersion&) = delete;
};

}  // namespace

void kxtcSetRuleChangedFunc(KxTcRuleChangedFunc func) { g_changed = func; }

void kxtcNotifyRuleChanged(const ZcDbObject* object, bool erased) {
  if (g_changed != nullptr && object != nullptr) g_changed(object, erased);
}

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

Zcad::ErrorStatus KxDbRule::subErase(bool erasing) {
  const Zcad::ErrorStatus es = ZcDbObject::subErase(erasing);
  if (es == Zcad::eOk) kxtcNotifyRuleChanged(this, erasing);
  return es;
}

Zcad::ErrorStatus KxDbRule::subClose() {
  const Zcad::ErrorStatus es = ZcDbObject::subClose();
  if (es == Zcad::eOk && isModified()) kxtcNotifyRuleChanged(this, isErased());
  return es;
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

Zcad::ErrorStatus KxDbRule::readFields(ZcDbDwgFiler* filer) {
  if (Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint16_t version = 0;
  if (Zcad::ErrorStatus es = filer->readUInt16(&version); es != Zcad::eOk) return es;
  if (version == 0 || version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (filer->filerType() == ZcDb::kWblockCloneFiler) {
    ZcDbHardPointerId owner;  // the clone gets its owner from the copy
    filer->readHardPointerId(&owner);
  }
  CTpDataRule rule;
  {
    PublishedVersion published(version);
    if (Zcad::ErrorStatus es = rule.dwgInFields(filer); es != Zcad::eOk) return es;
  }
  ZcDbHardPointerId linetype;
  if (version >= 4) filer->readHardPointerId(&linetype);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_rule = std::move(rule);
  m_linetypeId = linetype;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbRule::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A record that cannot be read leaves the object as it was.
  const Zcad::ErrorStatus es = kxst::readOrRestore(*this, filer, [this](ZcDbDwgFiler* f) { return readFields(f); });
  if (es != Zcad::eOk) return es;
  if (filer->filerType() == ZcDb::kUndoFiler) kxtcNotifyRuleChanged(this, isErased());
  return es;
}

// DXF carries the rule and its line type too: a drawing saved as DXF and opened again
// would otherwise lose every rule and sign its polylines draw with.
Zcad::ErrorStatus KxDbRule::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer); es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"KxDbRule");
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(kCurrentVersionNumber));
  if (Zcad::ErrorStatus es = m_rule.dxfOutFields(filer); es != Zcad::eOk) return es;
  filer->writeObjectId(ZcDb::kDxfHardPointerId, m_linetypeId);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbRule::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer); es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"KxDbRule"))
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d", 100);
  resbuf rb;
  if (Zcad::ErrorStatus es = kxtc::dxfExpectVersion(filer, ZcDb::kDxfInt16, rb); es != Zcad::eOk) return es;
  if (rb.resval.rint <= 0 || rb.resval.rint > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  CTpDataRule rule;
  ZcDbObjectId linetype;
  if (Zcad::ErrorStatus es = rule.dxfInFields(filer); es != Zcad::eOk) return es;
  if (Zcad::ErrorStatus es = kxtc::dxfReadObjectId(filer, ZcDb::kDxfHardPointerId, linetype); es != Zcad::eOk)
    return es;
  m_rule = std::move(rule);
  m_linetypeId = linetype;
  return Zcad::eOk;
}
