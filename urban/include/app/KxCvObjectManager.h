// KxCvObjectManager: the civil-objects module's objects in a drawing: its
// object root, the layers of the three site-plan schedules (kept in the
// civil settings) and the schedules themselves. No state.
#pragma once

#include "KxCvTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

class ZcDbDatabase;

class KxCvObjectManager {
public:
  static KxCvObjectManager& instance();

  KxCvObjectManager() = default;
  virtual ~KxCvObjectManager();

  // 1: the module keeps no object tree of its own.
  int createDatabase(ZcDbDatabase* db);
  // The entry "Civli_Root" of the drawing's objects root; null when absent.
  ZcDbObjectId root(ZcDbDatabase* db) const;
  // Types 20..22: the layer name of the civil settings; "0" otherwise or
  // without settings.
  CString objectLayer(KxCv::ObjectType type, ZcDbDatabase* db) const;
  void setObjectLayer(KxCv::ObjectType type, const CString& name, ZcDbDatabase* db);
  // The layer named by the pattern with every "*" replaced by `starText` and
  // every "#" by `hashText`, made when missing; the id of layer "0" when the
  // layer cannot be made.
  ZcDbObjectId objectLayerId(KxCv::ObjectType type, const CString& pattern, const CString& starText,
                             const CString& hashText, ZcDbDatabase* db) const;
  // The layer of the type in the working drawing, made when missing.
  ZcDbObjectId objectLayerId(KxCv::ObjectType type) const;
  // -1: no object kind is recognised from an id.
  int objectType(const ZcDbObjectId& id) const;
  // Types 20..22: the schedules of the type in the current drawing; whether
  // any were found.
  int getObjectArray(KxCv::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const;
  void updateObjects(KxCv::ObjectType type, ZcDbDatabase* db) const;
  // Whether a schedule of the type bears the table name (letter case
  // ignored).
  int isNameExists(KxCv::ObjectType type, const CString& name, ZcDbDatabase* db) const;
  void testBD() const {}
};
