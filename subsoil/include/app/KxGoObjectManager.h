// KxGoObjectManager: the geology objects of a drawing, read from the object
// root "Geology_Root" (its entries are the sites, its data the counter of
// new object numbers) and from the sites' lists: lists by kind, layers and
// tooltip flags from the settings, redraws of a kind, the kind of an object
// and name tests. It holds no data.
#pragma once

#include "KxGoTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

class ZcDbDatabase;

class KxGoObjectManager {
public:
  // Makes "Geology_Root" under the objects root when missing; 0 when the
  // objects root cannot be opened.
  int createDatabase(ZcDbDatabase* db);
  ZcDbObjectId root(ZcDbDatabase* db) const;

  // The settings' layer of a kind (may be empty); "0" without settings.
  CString objectLayer(int objectType, ZcDbDatabase* db) const;
  // The layer named by the template ("*" replaced by text1, then "#" by
  // text2), made with the host's defaults when missing; layer "0" when it
  // can neither be found nor added. The object type takes no part.
  ZcDbObjectId objectLayerId(int objectType, const CString& nameTemplate, const CString& text1,
                             const CString& text2, ZcDbDatabase* db) const;
  int objectShowTooltip(int objectType, ZcDbDatabase* db) const;
  int objectNewObjectTooltip(int objectType, ZcDbDatabase* db) const;
  // Kinds 0..7 by exact class; -1 otherwise.
  KxGo::ObjectType objectType(const ZcDbObjectId& id) const;
  // Kind 0 replaces `ids`, every other kind appends; non-zero when `ids`
  // is not empty afterwards. 0, `ids` untouched, without sites.
  int getObjectArray(int objectType, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const;
  // Redraws every object of a kind; an id without a host entity name stops
  // the host.
  void updateObjects(int objectType, ZcDbDatabase* db) const;
  // Re-extrapolates and re-partitions every section of the style (strata
  // are rebuilt only when the extrapolation succeeded) and redraws all
  // sections.
  void updateSections(const ZcDbObjectId& styleId, ZcDbDatabase* db) const;
  int isNameExists(int objectType, const CString& name, ZcDbDatabase* db) const;
  // The counter of new numbers; a root that does not open stops the host.
  int geologyNewNumber(ZcDbDatabase* db) const;
  void setGeologyNewNumber(int number, ZcDbDatabase* db);
  // Every entity of a kind (3..8) in the drawing, by its DXF name.
  int getObjectArrayBySSGet(int objectType, ZcDbObjectIdArray& ids) const;
  // Registers the entities of drawings older than version 37 as users of
  // their styles.
  void createStyleReferences();
  // Gives every section line of an older drawing (one without source data)
  // its source data from the line's stored fields, linked to its site, base
  // and section; a line whose base was another object is erased.
  void refactorDB();
  // Diagnostic pass over the working drawing: every site's source data and
  // their base objects are opened for write and closed again, unchanged.
  void testBD();
};
