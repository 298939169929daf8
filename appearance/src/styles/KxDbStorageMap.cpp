// The storage map and the style copy list.
#include <appearance/KxDbStorageMap.h>
#include <appearance/KxDbStyleCopyHelper.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>

#include "KxStInternal.h"

#include <algorithm>

namespace {
constexpr UINT kBuckets = 5000;
constexpr INT_PTR kBlockSize = 10;
// A count read from a file sizes the table up to this many entries only: an
// absurd count from a damaged file would otherwise allocate without bound.
constexpr std::int32_t kReserveLimit = 1 << 16;
}  // namespace

ZCRX_DXF_DEFINE_MEMBERS(KxDbStorageMap, L"AcDbObject", 33, 4, 3071, L"KXDBSTORAGEMAP",
                        kxstClassAppText(L"KxAppearance", L"Хранилище ID объектов", KxStAppTextStyle::kStandard))

KxDbStorageMap::KxDbStorageMap() : m_map(kBlockSize) { m_map.InitHashTable(kBuckets); }
KxDbStorageMap::~KxDbStorageMap() = default;

Zcad::ErrorStatus KxDbStorageMap::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(static_cast<std::int32_t>(m_map.GetCount()));
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    std::int32_t key = 0;
    ZcDbObjectId id;
    m_map.GetNextAssoc(pos, key, id);
    filer->writeInt32(key);
    filer->writeSoftPointerId(id);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStorageMap::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // No layout was ever filed as version 1.
  if (version == 1) return Zcad::eMakeMeProxy;
  m_map.RemoveAll();
  if (version == 0) return filer->filerStatus();
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  m_map.InitHashTable(static_cast<UINT>(static_cast<double>(std::clamp(count, 0, kReserveLimit)) * 1.2));
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t key = 0;
    ZcDbSoftPointerId id;
    if (filer->readInt32(&key) != Zcad::eOk || filer->readSoftPointerId(&id) != Zcad::eOk)
      return filer->filerStatus();
    m_map.SetAt(key, id);  // a repeated key keeps the later id
  }
  return filer->filerStatus();
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbStyleCopyHelper, L"AcDbObject", 33, 4, 1, L"KXDBSTYLECOPYHELPER",
                        kxstClassAppText(L"KxAppearance", L"Помощник копирования стилей",
                                         KxStAppTextStyle::kStandard))

KxDbStyleCopyHelper::KxDbStyleCopyHelper() : m_ids(0, 8) {}
KxDbStyleCopyHelper::~KxDbStyleCopyHelper() = default;

Zcad::ErrorStatus KxDbStyleCopyHelper::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) KXST_FAIL(es);
  if (filer->writeUInt32(kCurrentVersionNumber) != Zcad::eOk) KXST_FAIL(filer->filerStatus());
  if (filer->writeInt32(m_ids.length()) != Zcad::eOk) KXST_FAIL(filer->filerStatus());
  for (const ZcDbObjectId& id : m_ids)
    if (filer->writeHardPointerId(id) != Zcad::eOk) KXST_FAIL(filer->filerStatus());
  return filer->filerStatus();
}

// Reading returns a failed read's status instead of stopping the host: the
// failure comes from the bytes of a drawing, and a damaged drawing must not
// stop the host.
Zcad::ErrorStatus KxDbStyleCopyHelper::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  m_ids.removeAll();
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
    m_ids.append(id);  // null ids included
  }
  return filer->filerStatus();
}
