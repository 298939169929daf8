// KxAgObjectManager: keeper of the object tree of a project and of the
// per-drawing choices of the alignment settings object.
//
//   named-objects dictionary
//     "ARDENTA"                                   product dictionary
//       "{project GUID}"                          project dictionary
//         "Alignment_Root", "Corridor_Root"       tree nodes
//           "<number>" -> alignment / corridor    soft references
//
// The current project is the one the project module has set (the project
// flag and GUID of kxutGetProjectData); without it there is none. Missing
// levels give null ids or 0; lookups create nothing. An object that must open
// and does not stops the host ("!KxAgObjectManager@<line>: <status>"),
// unless what the drawing holds caused it (an erased or foreign object, a
// missing sections object or settings object): that one is passed over.
#pragma once

#include "KxAgTypes.h"

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <rx/ZcArray.h>

class KxDbAlignment;
class ZcDbDatabase;

class KxAgObjectManager {
public:
  KxAgObjectManager() = default;
  virtual ~KxAgObjectManager();

  // --- project roots and numbered objects ---
  // The corridor root for type 6, the alignment root for every other type.
  ZcDbObjectId root(KxAg::ObjectType type, ZcDbDatabase* db) const;
  ZcDbObjectId root(KxAg::ObjectType type, const GUID& project, ZcDbDatabase* db) const;
  ZcDbObjectId projectRoot(const GUID& project, ZcDbDatabase* db) const;
  ZcDbObjectId alignmentId(int number, ZcDbDatabase* db) const;
  ZcDbObjectId corridorId(int number, ZcDbDatabase* db) const;
  // Opened in the mode; the caller closes it. Null when absent.
  KxDbAlignment* alignment(int number, ZcDb::OpenMode mode, ZcDbDatabase* db) const;
  // Creates the missing levels of the current project's tree down to the
  // alignment root; 0 without a current project.
  int createDatabase(ZcDbDatabase* db);
  // 0 for exactly an alignment, 6 for exactly a corridor, else -1.
  int objectType(const ZcDbObjectId& id) const;

  // --- object lists and redraw ---
  // Types 0 and 6 replace `ids` by the root's entries; other types append
  // the objects of that kind of every alignment. 1 when `ids` is not empty.
  int getObjectArray(KxAg::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const;
  // Every object of the drawing of the type's class (types 0..12).
  int getObjectArrayBySSGet(KxAg::ObjectType type, ZcDbObjectIdArray& ids) const;
  void updateObjects(KxAg::ObjectType type, ZcDbDatabase* db) const;
  // Purges the roots of dead entries and files every alignment of the
  // drawing that is missing from its project's root.
  void fixDatabase(ZcDbDatabase* db);
  // Adds the style references of drawings older than version 37.
  void createStyleReferences();

  // --- settings (the defaults when the drawing has no settings object) ---
  CString objectLayer(KxAg::ObjectType type, ZcDbDatabase* db) const;
  void setObjectLayer(KxAg::ObjectType type, const CString& name, ZcDbDatabase* db);
  int objectShowTooltip(KxAg::ObjectType type, ZcDbDatabase* db) const;
  int objectNewObjectTooltip(KxAg::ObjectType type, ZcDbDatabase* db) const;
  int useCurrentAlignment(ZcDbDatabase* db) const;
  void setUseCurrentAlignment(int value, ZcDbDatabase* db);
  int checkErrorAlignment(ZcDbDatabase* db) const;
  int useFullLength(ZcDbDatabase* db) const;
  int useFullLengthExcludeLast(ZcDbDatabase* db) const;
  int useCurrentProfile(ZcDbDatabase* db) const;
  void setUseCurrentProfile(int value, ZcDbDatabase* db);
  ZcDbObjectId currentAlignment(ZcDbDatabase* db) const;
  void setCurrentAlignment(const ZcDbObjectId& id, ZcDbDatabase* db);
  ZcDbObjectId currentProfile(ZcDbDatabase* db) const;
  void setCurrentProfile(const ZcDbObjectId& id, ZcDbDatabase* db);
  int currentAlignmentNumber(ZcDbDatabase* db) const;
  CString negativeSymbol(ZcDbDatabase* db) const;
  // The layer named by the pattern with "*" replaced by `star` and then "#"
  // by `hash`, made when the drawing has none; the null id when it can
  // neither be found nor made.
  ZcDbObjectId objectLayerId(KxAg::ObjectType type, const CString& pattern, const CString& star,
                             const CString& hash, ZcDbDatabase* db) const;
};
