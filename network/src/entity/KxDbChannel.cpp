#include "KxDbChannel.h"

#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"

#include <db/DwgFiler.h>

KxDbChannel::KxDbChannel() = default;

KxDbChannel::KxDbChannel(KxDbSegmentInfo* owner) : m_pOwnerSegment(owner) {}

KxDbChannel::~KxDbChannel() = default;

void KxDbChannel::copyFrom(const KxDbChannel* other) {
  if (other == nullptr) return;
  m_dWidth = other->m_dWidth;
  m_dHeight = other->m_dHeight;
  m_dThickness = other->m_dThickness;
}

Zcad::ErrorStatus KxDbChannel::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeInt32(m_nId);
  filer->writeDouble(m_dWidth);
  filer->writeDouble(m_dHeight);
  filer->writeDouble(m_dThickness);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbChannel::dwgInFields(ZcDbDwgFiler* filer) {
  if (m_pOwnerSegment == nullptr) return Zcad::eOk;
  const KxDbNet* net = m_pOwnerSegment->ownerNet();
  std::int16_t version = 0;
  if (net == nullptr || net->versionKxDbNet() >= 6) {
    if (filer->readInt16(&version) != Zcad::eOk) return filer->filerStatus();
  }
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (version < 0) return Zcad::eDwgObjectImproperlyRead;
  std::int32_t id = 0;
  double width = 0, height = 0, thickness = 0;
  filer->readInt32(&id);
  filer->readDouble(&width);
  filer->readDouble(&height);
  filer->readDouble(&thickness);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_nId = id;
  m_dWidth = width;
  m_dHeight = height;
  m_dThickness = thickness;
  m_nVersion = version;
  return Zcad::eOk;
}
