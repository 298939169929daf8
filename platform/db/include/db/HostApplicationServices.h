// The host's application services: the working database and the few host
// facts database code asks for. One instance per process; a host may install
// its own subclass.
#pragma once

#include <rx/ZcRxObject.h>

class ZcDbDatabase;

class ZcDbHostApplicationServices : public ZcRxObject {
public:
  ZcDbHostApplicationServices() = default;
  ~ZcDbHostApplicationServices() override = default;

  // The database that commands and database code work on by default.
  virtual ZcDbDatabase* workingDatabase() const { return mpWorking; }
  virtual void setWorkingDatabase(ZcDbDatabase* db) { mpWorking = db; }
  // The name of the program, for messages.
  virtual const wchar_t* program() { return L"kxhost"; }

private:
  ZcDbDatabase* mpWorking = nullptr;
};

// The process's services object (never null).
ZcDbHostApplicationServices* zcdbHostApplicationServices();
// Installs services (null restores the built-in object) and returns the
// previous one. The caller keeps ownership of what it installs.
ZcDbHostApplicationServices* zcdbSetHostApplicationServices(ZcDbHostApplicationServices* services);
// The working database.
inline ZcDbDatabase* zcdbCurDwg() { return zcdbHostApplicationServices()->workingDatabase(); }
