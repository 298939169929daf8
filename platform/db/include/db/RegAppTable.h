// The table of registered applications of a drawing. Names are compared
// without regard to letter case. Every database has one, holding "ACAD".
// Extended data may only be stored under a name registered here.
#pragma once

#include <map>

#include <db/Object.h>
#include <mfc/CString.h>

class ZcDbRegAppTableRecord;

class ZcDbRegAppTable : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRegAppTable);

  ZcDbRegAppTable();
  ~ZcDbRegAppTable() override;

  Zcad::ErrorStatus getAt(const wchar_t* entryName, ZcDbObjectId& recordId, bool getErasedRecord = false) const;
  Zcad::ErrorStatus getAt(const wchar_t* entryName, ZcDbRegAppTableRecord*& pRec, ZcDb::OpenMode openMode,
                          bool openErasedRec = false) const;
  bool has(const wchar_t* name) const;
  bool has(ZcDbObjectId id) const;
  // Adds a record (not yet in a database): it joins this table's database,
  // owned by the table, and is left open for write for the caller to close.
  // eDuplicateRecordName when a record of that name exists (not erased),
  // eInvalidSymbolTableName for an unnamed record.
  Zcad::ErrorStatus add(ZcDbRegAppTableRecord* pRecord);
  Zcad::ErrorStatus add(ZcDbObjectId& recordId, ZcDbRegAppTableRecord* pRecord);
  // Record ids in name order.
  ZcDbObjectIdArray recordIds(bool includeErased = false) const;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  // Platform: keeps the name index right after a record was renamed.
  void recordRenamed(ZcDbObjectId recordId, const wchar_t* oldName, const wchar_t* newName);

private:
  std::map<CString, ZcDbObjectId> mRecords;  // folded name -> record
};

// Registers an application name in the working database (adds the record
// when missing). RTNORM on success (also when already registered), RTERROR
// for an invalid name or without a working database.
int zcdbRegApp(const wchar_t* appName);

namespace kxp {
// The same for a given database: eOk, or the status of the name check/add.
Zcad::ErrorStatus RegisterApplication(ZcDbDatabase* db, const wchar_t* appName);
}
