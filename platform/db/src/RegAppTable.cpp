// The registered-application table and its records.
#include <db/RegAppTable.h>
#include <db/RegAppTableRecord.h>

#include <db/AdsDefs.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/HostApplicationServices.h>
#include <db/SymbolNames.h>

#include "DbInternal.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbRegAppTable, L"AcDbRegAppTable", ZcDbObject, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbRegAppTableRecord, L"AcDbRegAppTableRecord", ZcDbObject, L"APPID")

namespace {
constexpr std::uint32_t kTableVersion = 1;
constexpr std::uint32_t kMaxRecords = 1u << 24;
}  // namespace

// --- record ---

ZcDbRegAppTableRecord::ZcDbRegAppTableRecord() = default;
ZcDbRegAppTableRecord::~ZcDbRegAppTableRecord() = default;

Zcad::ErrorStatus ZcDbRegAppTableRecord::getName(const wchar_t*& pName) const {
  assertReadEnabled();
  pName = mName.GetString();
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbRegAppTableRecord::getName(CString& name) const {
  assertReadEnabled();
  name = mName;
  return Zcad::eOk;
}
const wchar_t* ZcDbRegAppTableRecord::getName() const {
  assertReadEnabled();
  return mName.GetString();
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::setName(const wchar_t* pName) {
  if (zcdbSNValid(pName, false) != Zcad::eOk) return Zcad::eInvalidSymbolTableName;
  assertWriteEnabled();
  const CString old = mName;
  mName = pName;
  // Keep the table's index in step when the record is already in it.
  if (!ownerId().isNull() && !old.IsEmpty()) {
    ZcDbRegAppTable* table = nullptr;
    if (zcdbOpenObject(table, ownerId(), ZcDb::kForWrite) == Zcad::eOk) {
      table->recordRenamed(objectId(), old, mName);
      table->close();
    }
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kTableVersion);
  filer->writeString(mName);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > kTableVersion) return Zcad::eMakeMeProxy;
  CString name;
  filer->readString(name);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  mName = name;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbSymbolTableRecord");
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbRegAppTableRecord");
  filer->writeString(ZcDb::kDxfSymTableRecName, mName);
  filer->writeInt16(ZcDb::kDxfInt16, 0);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  filer->atSubclassData(L"AcDbSymbolTableRecord");
  if (!filer->atSubclassData(L"AcDbRegAppTableRecord"))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", L"AcDbRegAppTableRecord");
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    if (rb.restype == ZcDb::kDxfSymTableRecName && rb.resval.rstring) mName = rb.resval.rstring;
  }
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  if (zcdbSNValid(mName, false) != Zcad::eOk)
    return filer->setError(Zcad::eInvalidSymbolTableName, L"\nError: invalid application name");
  return filer->filerStatus();
}

// --- table ---

ZcDbRegAppTable::ZcDbRegAppTable() = default;
ZcDbRegAppTable::~ZcDbRegAppTable() = default;

Zcad::ErrorStatus ZcDbRegAppTable::getAt(const wchar_t* entryName, ZcDbObjectId& recordId, bool getErasedRecord) const {
  assertReadEnabled();
  recordId.setNull();
  if (entryName == nullptr) return Zcad::eInvalidInput;
  auto it = mRecords.find(ZcDbDictionary::foldKey(entryName));
  if (it == mRecords.end()) return Zcad::eKeyNotFound;
  if (it->second.isErased() && !getErasedRecord) return Zcad::eWasErased;
  recordId = it->second;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRegAppTable::getAt(const wchar_t* entryName, ZcDbRegAppTableRecord*& pRec,
                                         ZcDb::OpenMode openMode, bool openErasedRec) const {
  pRec = nullptr;
  ZcDbObjectId id;
  Zcad::ErrorStatus es = getAt(entryName, id, openErasedRec);
  if (es != Zcad::eOk) return es;
  return zcdbOpenObject(pRec, id, openMode, openErasedRec);
}

bool ZcDbRegAppTable::has(const wchar_t* name) const {
  ZcDbObjectId id;
  return getAt(name, id) == Zcad::eOk;
}

bool ZcDbRegAppTable::has(ZcDbObjectId id) const {
  assertReadEnabled();
  for (const auto& kv : mRecords)
    if (kv.second == id) return !id.isErased();
  return false;
}

Zcad::ErrorStatus ZcDbRegAppTable::add(ZcDbRegAppTableRecord* pRecord) {
  ZcDbObjectId id;
  return add(id, pRecord);
}

Zcad::ErrorStatus ZcDbRegAppTable::add(ZcDbObjectId& recordId, ZcDbRegAppTableRecord* pRecord) {
  recordId.setNull();
  if (pRecord == nullptr) return Zcad::eNullObjectPointer;
  if (pRecord->isDatabaseResident()) return Zcad::eAlreadyInDb;
  const CString name = pRecord->getName();
  if (zcdbSNValid(name, false) != Zcad::eOk) return Zcad::eInvalidSymbolTableName;
  ZcDbDatabase* db = database();
  if (db == nullptr) return Zcad::eNoDatabase;
  const CString key = ZcDbDictionary::foldKey(name);
  auto it = mRecords.find(key);
  if (it != mRecords.end() && !it->second.isErased()) return Zcad::eDuplicateRecordName;
  assertWriteEnabled();
  Zcad::ErrorStatus es = db->addZcDbObject(recordId, pRecord);
  if (es != Zcad::eOk) return es;
  pRecord->setOwnerId(objectId());
  mRecords[key] = recordId;
  return Zcad::eOk;
}

ZcDbObjectIdArray ZcDbRegAppTable::recordIds(bool includeErased) const {
  assertReadEnabled();
  ZcDbObjectIdArray ids;
  for (const auto& kv : mRecords)
    if (includeErased || !kv.second.isErased()) ids.append(kv.second);
  return ids;
}

void ZcDbRegAppTable::recordRenamed(ZcDbObjectId recordId, const wchar_t* oldName, const wchar_t* newName) {
  assertWriteEnabled();
  auto it = mRecords.find(ZcDbDictionary::foldKey(oldName));
  if (it != mRecords.end() && it->second == recordId) mRecords.erase(it);
  mRecords[ZcDbDictionary::foldKey(newName)] = recordId;
}

Zcad::ErrorStatus ZcDbRegAppTable::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kTableVersion);
  filer->writeUInt32(static_cast<std::uint32_t>(mRecords.size()));
  for (const auto& kv : mRecords) {
    filer->writeString(kv.first);
    filer->writeHardOwnershipId(kv.second);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRegAppTable::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0, count = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > kTableVersion) return Zcad::eMakeMeProxy;
  filer->readUInt32(&count);
  if (count > kMaxRecords) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  std::map<CString, ZcDbObjectId> records;
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    CString key;
    ZcDbHardOwnershipId id;
    filer->readString(key);
    filer->readHardOwnershipId(&id);
    if (!id.isNull() && !key.IsEmpty()) records[ZcDbDictionary::foldKey(key)] = id;
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  mRecords = std::move(records);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRegAppTable::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbSymbolTable");
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(mRecords.size()));
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRegAppTable::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbSymbolTable"))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", L"AcDbSymbolTable");
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
  }
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  // The records are entered by the DXF reader as it reads them.
  return filer->filerStatus();
}

namespace kxp {

Zcad::ErrorStatus RegisterApplication(ZcDbDatabase* db, const wchar_t* appName) {
  if (db == nullptr) return Zcad::eNoDatabase;
  Zcad::ErrorStatus es = zcdbSNValid(appName, false);
  if (es != Zcad::eOk) return es;
  ZcDbRegAppTable* table = nullptr;
  es = db->getRegAppTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  if (table->has(appName)) {
    table->close();
    return Zcad::eOk;
  }
  es = table->upgradeOpen();
  if (es != Zcad::eOk) {
    table->close();
    return es;
  }
  auto* rec = new ZcDbRegAppTableRecord();
  rec->setName(appName);
  es = table->add(rec);
  if (es == Zcad::eOk) rec->close();
  else delete rec;
  table->close();
  return es;
}

}  // namespace kxp

int zcdbRegApp(const wchar_t* appName) {
  return kxp::RegisterApplication(zcdbHostApplicationServices()->workingDatabase(), appName) == Zcad::eOk ? RTNORM
                                                                                                          : RTERROR;
}
