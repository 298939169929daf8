// A transient reactor on database objects (added with
// ZcDbObject::addReactor, not filed). Every notification does nothing by
// default; a reactor overrides the ones it needs.
#pragma once

#include <db/ObjectId.h>
#include <rx/ZcRxObject.h>

class ZcDbObject;

class ZcDbObjectReactor : public ZcRxObject {
public:
  ~ZcDbObjectReactor() override = default;

  virtual void cancelled(const ZcDbObject*) {}
  virtual void copied(const ZcDbObject*, const ZcDbObject*) {}
  virtual void erased(const ZcDbObject*, bool /*erasing*/ = true) {}
  virtual void goodbye(const ZcDbObject*) {}
  virtual void openedForModify(const ZcDbObject*) {}
  virtual void modified(const ZcDbObject*) {}
  virtual void modifiedXData(const ZcDbObject*) {}
  virtual void unappended(const ZcDbObject*) {}
  virtual void reappended(const ZcDbObject*) {}
  virtual void objectClosed(const ZcDbObjectId) {}

protected:
  ZcDbObjectReactor() = default;
};
