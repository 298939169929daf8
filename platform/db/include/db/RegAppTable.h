// The table of registered applications of a drawing. Names are compared
// without regard to letter case. Every database has one, holding "ACAD".
// Extended data may only be stored under a name registered here.
//
// DWG fields: those of every symbol table (the ordered record ids) and of
// every record (name, flags) followed by the record's UInt32 version.
#pragma once

#include <db/RegAppTableRecord.h>
#include <db/SymbolTable.h>

class ZcDbRegAppTableIterator : public kxp::SymbolTableIteratorOf<ZcDbRegAppTableRecord> {};

class ZcDbRegAppTable : public kxp::SymbolTableOf<ZcDbRegAppTableRecord, ZcDbRegAppTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRegAppTable);
  ZcDbRegAppTable();
  ~ZcDbRegAppTable() override;
};

// Registers an application name in the working database (adds the record
// when missing). RTNORM on success (also when already registered), RTERROR
// for an invalid name or without a working database.
int zcdbRegApp(const wchar_t* appName);

namespace kxp {
// The same for a given database: eOk, or the status of the name check/add.
Zcad::ErrorStatus RegisterApplication(ZcDbDatabase* db, const wchar_t* appName);
}  // namespace kxp
