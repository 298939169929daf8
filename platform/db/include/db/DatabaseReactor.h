// A reactor on a whole database (ZcDbDatabase::addReactor). Every
// notification does nothing by default.
#pragma once

#include <rx/ZcRxObject.h>

class ZcDbDatabase;
class ZcDbObject;

class ZcDbDatabaseReactor : public ZcRxObject {
public:
  ~ZcDbDatabaseReactor() override = default;

  // A new object was added (it is open for write while this runs).
  virtual void objectAppended(const ZcDbDatabase*, const ZcDbObject*) {}
  // Undo removed a new object again / redo brought it back.
  virtual void objectUnAppended(const ZcDbDatabase*, const ZcDbObject*) {}
  virtual void objectReAppended(const ZcDbDatabase*, const ZcDbObject*) {}
  // The object is being opened for write; it has not changed yet.
  virtual void objectOpenedForModify(const ZcDbDatabase*, const ZcDbObject*) {}
  // The object was closed after a change.
  virtual void objectModified(const ZcDbDatabase*, const ZcDbObject*) {}
  virtual void objectErased(const ZcDbDatabase*, const ZcDbObject*, bool /*erased*/ = true) {}
  // A header variable (by its system-variable name) is about to change / has
  // changed.
  virtual void headerSysVarWillChange(const ZcDbDatabase*, const wchar_t* /*name*/) {}
  virtual void headerSysVarChanged(const ZcDbDatabase*, const wchar_t* /*name*/, bool /*success*/) {}
  virtual void proxyResurrectionCompleted(const ZcDbDatabase*, const wchar_t* /*appName*/) {}
  // The database is being destroyed.
  virtual void goodbye(const ZcDbDatabase*) {}

protected:
  ZcDbDatabaseReactor() = default;
};
