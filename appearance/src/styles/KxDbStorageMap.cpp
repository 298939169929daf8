// The storage map and the style copy list.
#include <appearance/KxDbStorageMap.h>
#include <appearance/KxDbStyleCopyHelper.h>

#include <db/DwgFiler.h>

#include "KxStInternal.h"

#include <algorithm>

namespace {
constexpr std::size_t kBuckets = 5000;
// A count read from a file only sizes the table up to this many entries.
constexpr std::int32_t kReserveLimit = 1 << 16;
}  // namespace

ZCRX_DXF_DEFINE_MEMBERS(KxDbStorageMap, L"AcDbObject", 33, 4, 3071, L"KXDBSTORAGEMAP",
                        kxstClassAppText(L"KxAppearance", L"Хранилище ID объектов", KxStAppTextStyle::kStandard))

KxDbStorageMap::KxDbStorageMap() : m_map(kBuckets) {}
KxDbStorageMap::~KxDbStorageMap() = default;

Zcad::ErrorStatus KxDbStorageMap::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(static_cast<std::int32_t>(m_map.size()));
  for (const auto& [key, id] : m_map) {
    filer->writeInt32(key);
    filer->writeSoftPointerId(id);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStorageMap::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version == 1 || version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (version == 0) {
    m_map.clear();
    return filer->filerStatus();
  }
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (count < 0) return Zcad::eDwgObjectImproperlyRead;
  std::unordered_map<std::int32_t, ZcDbObjectId> read;
  read.reserve(static_cast<std::size_t>(std::min(count, kReserveLimit)) * 6 / 5);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t key = 0;
    ZcDbSoftPointerId id;
    if (filer->readInt32(&key) != Zcad::eOk || filer->readSoftPointerId(&id) != Zcad::eOk)
      return filer->filerStatus();
    read[key] = id;  // a repeated key keeps the later id
  }
  m_map = std::move(read);
  return filer->filerStatus();
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbStyleCopyHelper, L"AcDbObject", 33, 4, 1, L"KXDBSTYLECOPYHELPER",
                        kxstClassAppText(L"KxAppearance", L"Помощник копирования стилей",
                                         KxStAppTextStyle::kStandard))

KxDbStyleCopyHelper::KxDbStyleCopyHelper() : m_ids(0, 8) {}
KxDbStyleCopyHelper::~KxDbStyleCopyHelper() = default;

Zcad::ErrorStatus KxDbStyleCopyHelper::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_ids.length());
  for (const ZcDbObjectId& id : m_ids) filer->writeHardPointerId(id);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStyleCopyHelper::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (count < 0) return Zcad::eDwgObjectImproperlyRead;
  ZcDbObjectIdArray ids(0, 8);
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
    ids.append(id);  // null ids included
  }
  m_ids = ids;
  return filer->filerStatus();
}
