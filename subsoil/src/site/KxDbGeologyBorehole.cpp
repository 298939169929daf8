// The borehole in the form the site needs.
#include "KxDbGeologyBorehole.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxStFilingLimits.h>

#include <algorithm>

ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBorehole, L"KxDbStyleEntity", 33, 4, 0, L"KXDBGEOLOGYBOREHOLE",
                        kxgo::classAppText(L"Выработка"))

KxDbGeologyBorehole::KxDbGeologyBorehole() = default;
KxDbGeologyBorehole::~KxDbGeologyBorehole() = default;

ZcDbObjectId KxDbGeologyBorehole::geologySiteId() const {
  assertReadEnabled();
  return m_siteId;
}
void KxDbGeologyBorehole::setGeologySiteId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_siteId = id;
}
ZcGePoint3d KxDbGeologyBorehole::position() const {
  assertReadEnabled();
  return m_position;
}
void KxDbGeologyBorehole::setPosition(const ZcGePoint3d& position) {
  assertWriteEnabled();
  m_position = position;
}

int KxDbGeologyBorehole::elementCount() const {
  assertReadEnabled();
  return static_cast<int>(m_elements.size());
}
KxDbGeologyBorehole::ElementInterval KxDbGeologyBorehole::elementAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < elementCount() ? m_elements[static_cast<std::size_t>(index)] : ElementInterval();
}
void KxDbGeologyBorehole::elementAppend(const ZcDbObjectId& element, double power) {
  assertWriteEnabled();
  m_elements.push_back({element, power});
}
void KxDbGeologyBorehole::elementRemove(const ZcDbObjectId& element) {
  assertWriteEnabled();
  std::erase_if(m_elements, [&](const ElementInterval& e) { return e.element == element; });
}
int KxDbGeologyBorehole::aquiferCount() const {
  assertReadEnabled();
  return static_cast<int>(m_aquifers.size());
}
KxDbGeologyBorehole::AquiferObservation KxDbGeologyBorehole::aquiferAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < aquiferCount() ? m_aquifers[static_cast<std::size_t>(index)] : AquiferObservation();
}
void KxDbGeologyBorehole::aquiferAppend(const ZcDbObjectId& aquifer, double depth) {
  assertWriteEnabled();
  m_aquifers.push_back({aquifer, depth});
}
void KxDbGeologyBorehole::aquiferRemove(const ZcDbObjectId& aquifer) {
  assertWriteEnabled();
  std::erase_if(m_aquifers, [&](const AquiferObservation& a) { return a.aquifer == aquifer; });
}
ZcDbObjectIdArray KxDbGeologyBorehole::extendedDataArray() const {
  assertReadEnabled();
  return ZcDbObjectIdArray();
}

Zcad::ErrorStatus KxDbGeologyBorehole::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbGeologyBorehole::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxgo::readOrRestore(*this, filer, [this](ZcDbDwgFiler* in) {
    if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(in); es != Zcad::eOk) return es;
    return kxst::dwgInEmptyRecord(in);
  });
}
