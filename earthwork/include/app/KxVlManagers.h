// The volumes module's object and style managers. They keep no data: every
// operation takes the drawing it works on.
//
//   named objects → "ARDENTA" → "Volume" (dictionary) → "Volume" (tree node):
//       the registry of compute-materials objects, trimmed name → id
//   corridors style root → "Material_Set" (tree node):
//       material sets kept as styles
#pragma once

#include "KxVlTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbVolumeComputeMaterials;
class ZcDbDatabase;
class ZcDbObject;

class KxVlObjectManager {
public:
  // Makes what is missing of "ARDENTA" / "Volume" / the registry node; 1.
  int createDatabase(ZcDbDatabase* db);
  // The "Volume" dictionary; null when missing.
  ZcDbObjectId root(ZcDbDatabase* db) const;
  // Type 0: the registry node; null for any other type or when missing.
  ZcDbObjectId root(int type, ZcDbDatabase* db) const;
  // Adds a new (not database-resident) object to db with a unique name,
  // builds its material sections from the sample group (when given), links
  // its alignment and registers it. The null id (object untouched and still
  // the caller's) when the "Volume" dictionary is missing.
  ZcDbObjectId kxdbAppendComputeMaterial(KxDbVolumeComputeMaterials* object, const ZcDbObjectId& sampleGroupId,
                                         ZcDbDatabase* db);
  int addObject(int type, const CString& name, const ZcDbObjectId& id, ZcDbDatabase* db);
  int removeObject(int type, const ZcDbObjectId& id, ZcDbDatabase* db);
  // 1 when the (trimmed) name is taken among the type's objects of the
  // working drawing and no free name was asked for or found; 0 otherwise,
  // name then holding a free one when makeUnique is set.
  int isObjectExist(int type, CString& name, int makeUnique) const;
  int renameObject(int type, const CString& oldName, const CString& newName, ZcDbDatabase* db);
  // Type 0: the registered objects; 1: their material sections. 1 when any.
  int getObjectArray(int type, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const;
  void updateObjects(int type, ZcDbDatabase* db);
};

class KxVlStyleManager {
public:
  virtual ~KxVlStyleManager();

  // Makes the "Material_Set" node under the corridors style root; stops the
  // host when that root does not open. 1.
  int createDatabase(ZcDbDatabase* db);
  ZcDbObjectId root(ZcDbDatabase* db) const;
  // 1: the corridors style root; 15: its "Material_Set" node; else null.
  ZcDbObjectId styleRoot(int type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(int type, ZcDbDatabase* db) const;
  static CString styleTypeString(int type);
  static CString styleHelpTheme(int type);
  KxVl::StyleType styleType(const ZcDbObject* object) const;
  KxVl::StyleType styleType(const ZcDbObjectId& id) const;
};
