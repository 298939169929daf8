#include "KxDbNodeScheme.h"

#include "KxDbNet.h"

#include <db/DwgFiler.h>

KxDbNodeScheme::KxDbNodeScheme(KxDbNet* net) : m_pOwnerNet(net) {}

KxDbNodeScheme::KxDbNodeScheme(KxDbNet* net, KxDbVertex* node) : m_pOwnerNet(net), m_pOwnerNode(node) {}

KxDbNodeScheme::~KxDbNodeScheme() = default;

int KxDbNodeScheme::copyFrom(const KxDbNodeScheme* other) {
  if (other == nullptr || other == this) return 1;
  m_strScheme = other->m_strScheme;
  copyDrawingParam(other);
  return 1;
}

int KxDbNodeScheme::copyDrawingParam(const KxDbNodeScheme* other) {
  if (other == nullptr || other == this) return 1;
  m_strBlockName = other->m_strBlockName;
  m_vecMainWay = other->m_vecMainWay;
  m_vecOffset = other->m_vecOffset;
  return 1;
}

Zcad::ErrorStatus KxDbNodeScheme::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeString(m_strScheme);
  filer->writeString(m_strBlockName);
  filer->writeVector2d(m_vecMainWay);
  filer->writeVector2d(m_vecOffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNodeScheme::dwgInFields(ZcDbDwgFiler* filer) {
  std::int16_t version = 0;
  if (m_pOwnerNet == nullptr || m_pOwnerNet->versionKxDbNet() >= 6) {
    if (filer->readInt16(&version) != Zcad::eOk) return filer->filerStatus();
  }
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (version < 0) return Zcad::eDwgObjectImproperlyRead;
  if (version == 1) {
    CString scheme, block;
    ZcGeVector2d main, offset;
    filer->readString(scheme);
    filer->readString(block);
    filer->readVector2d(&main);
    filer->readVector2d(&offset);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    m_strScheme = scheme;
    m_strBlockName = block;
    m_vecMainWay = main;
    m_vecOffset = offset;
  }
  m_nVersion = version;
  return filer->filerStatus();
}
