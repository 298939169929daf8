// KxCrObjectManager: the corridors module's access to its objects in a
// drawing. It keeps the node "CorridorAssembly" of the dictionary "Corridor"
// (under the product dictionary "ARDENTA"), where assemblies are filed by
// name as references, makes names unique, collects the ids of one kind of
// corridor object, finds the legacy surface descriptions that alignments
// keep and answers per-kind questions from the corridor settings. It has no
// state; a node or object that does not open is skipped or gives null, 0 or
// the documented default, except the settings object asked for a layer,
// whose failed open stops the host unless the drawing itself is the cause.
#pragma once

#include "KxCrTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbCorridorSurfaceDesc;
class KxRsCorridorSurfaceDescription;
class KxDbTreeNode;
class ZcDbDatabase;

class KxCrObjectManager {
public:
  static const wchar_t* const kDictionaryKey;  // "Corridor"
  static const wchar_t* const kAssemblyKey;    // "CorridorAssembly"

  // Makes what is missing of "ARDENTA" / "Corridor" / "CorridorAssembly";
  // 0 when the named-objects dictionary does not open.
  int createDatabase(ZcDbDatabase* db);
  ZcDbObjectId root(ZcDbDatabase* db) const;
  // The assembly node for kind 1; null for every other kind.
  ZcDbObjectId root(KxCr::ObjectType type, ZcDbDatabase* db) const;

  // Files the id under the trimmed name as a reference (replacing an entry
  // of that key); 0 without a node for the kind.
  int addObject(KxCr::ObjectType type, const CString& name, const ZcDbObjectId& id, ZcDbDatabase* db);
  int removeObject(KxCr::ObjectType type, const ZcDbObjectId& id, ZcDbDatabase* db);
  int renameObject(KxCr::ObjectType type, const CString& oldName, const CString& newName, ZcDbDatabase* db);

  // Whether an object of the kind (working drawing) carries the trimmed
  // name, compared with letter case (assemblies: in any case, as the tree's
  // keys are). With makeUnique the
  // name receives the first free of the name and name + " (1)" .. " (998)"
  // and the answer is 0; 1 when all are taken (the name unchanged).
  int isObjectExist(KxCr::ObjectType type, CString& name, int makeUnique) const;
  // The same over the subassemblies of one assembly; 1 when the assembly
  // does not open.
  int isSubassemblyExist(const ZcDbObjectId& assemblyId, CString& name, int makeUnique) const;

  // Each empties the array first and answers 1 when it ends up non-empty;
  // a kind outside the table leaves the array as it was.
  int getObjectArray(KxCr::ObjectType type, ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) const;
  int getSubassemblyArray(ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) const;
  int getRedSectionArray(ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) const;
  int getVolumeMaterialSectionArray(ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) const;
  // The first filed assembly whose name equals `name` in any case.
  ZcDbObjectId getAssembly(const CString& name, ZcDbDatabase* db) const;
  // Every object of the kind that has an entity name is regenerated on
  // screen and its graphics marked modified; then the display is updated.
  void updateObjects(KxCr::ObjectType type, ZcDbDatabase* db);

  // Legacy surface descriptions of the alignments of the working drawing.
  ZcDbObjectId getSurfaceDescription(const CString& name) const;
  ZcDbObjectId getSurfaceDescription(KxDbTreeNode* node, const CString& name) const;
  void getSurfaceDescriptionArray(ZcArray<ZcDbObjectId>& ids) const;
  void getSurfaceDescription(KxDbTreeNode* node, ZcArray<ZcDbObjectId>& ids) const;
  // Erases the description of the name; nonzero when it was erased.
  int removeSurfaceDescription(const CString& name);
  // Adds the object to the database of the corridor dictionary (no owner)
  // and closes it; null, the object staying with the caller, without one.
  ZcDbObjectId kxdbAppendSurfaceDescription(KxDbCorridorSurfaceDesc* desc, ZcDbDatabase* db);
  // The name of a surface built from a corridor surface description: the
  // settings' prefix and separator, the name of the corridor data's
  // alignment, the separator and the description's name; the description's
  // own name when the settings or the alignment do not open.
  CString formatSurfaceName(const KxRsCorridorSurfaceDescription* desc) const;

  // Questions to the working drawing's corridor settings; without settings
  // (see kxcr::isDrawingDamage) the layer is empty, tooltips are off and the
  // line limit is 2.
  CString objectLayer(KxCr::ObjectType type, ZcDbDatabase* db) const;
  int objectShowTooltip(KxCr::ObjectType type, ZcDbDatabase* db) const;
  int objectMaxTooltipStrings(KxCr::ObjectType type, ZcDbDatabase* db) const;
};
