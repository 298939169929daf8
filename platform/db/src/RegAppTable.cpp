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

#include "SymbolTableInternal.h"

// Defines the registered-application table and its records, and adds names to that table. A record
// files its base-class data first and then its own part, so reading has to follow the same order
// as writing. RegisterApplication works on a given database, while zcdbRegApp applies it to the
// host's working database and reduces the status to RTNORM or RTERROR.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbRegAppTable, L"AcDbRegAppTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbRegAppTableRecord, L"AcDbRegAppTableRecord", ZcDbSymbolTableRecord, L"APPID")

namespace {
// 2: on the symbol-table base (1 kept its own name index and record layout).
constexpr std::uint32_t kRecordVersion = 2;
}  // namespace

// --- record ---

ZcDbRegAppTableRecord::ZcDbRegAppTableRecord() = default;
ZcDbRegAppTableRecord::~ZcDbRegAppTableRecord() = default;

const wchar_t* ZcDbRegAppTableRecord::getName() const {
  const wchar_t* name = nullptr;
  ZcDbSymbolTableRecord::getName(name);
  return name;
}

ZcDbObjectId ZcDbRegAppTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->regAppTableId() : ZcDbObjectId();
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The base fields go first and the version number follows; dwgInFields reads them back in
  // exactly this order.
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kRecordVersion);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A record stamped with a higher number, such as 3, has a layout this code does not know, so it
  // is refused with eMakeMeProxy instead of being half read.
  if (version > kRecordVersion) return Zcad::eMakeMeProxy;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbRegAppTableRecord");
  dxfOutNameAndFlags(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRegAppTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  return dxfInItems(filer, L"AcDbRegAppTableRecord", [](const resbuf&) {});
}

// --- table ---

ZcDbRegAppTable::ZcDbRegAppTable() = default;
ZcDbRegAppTable::~ZcDbRegAppTable() = default;

namespace kxp {

Zcad::ErrorStatus RegisterApplication(ZcDbDatabase* db, const wchar_t* appName) {
  if (db == nullptr) return Zcad::eNoDatabase;
  // The false forbids a vertical bar, so "A|B" is rejected here before the table is opened.
  Zcad::ErrorStatus es = zcdbSNValid(appName, false);
  if (es != Zcad::eOk) return es;
  ZcDbRegAppTable* table = nullptr;
  es = db->getRegAppTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  // Registering a name twice succeeds and changes nothing. The table is open only for read up to
  // here, so a known name never needs write access.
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
  // After a successful add the record belongs to the database and is only closed; after a failed
  // one it still belongs to this function and must be deleted.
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
