// What the object managers of the object modules share: the walk to a
// module's dictionary under the named objects dictionary with the tree node
// it keeps there, the selection of a module's entities by DXF name, their
// redraw, and the layer of a name or a name pattern.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <initializer_list>

class ZcDbDatabase;
class ZcDbDictionary;

namespace kxst {

// The walk an object manager makes at a drawing's load: in the named objects
// dictionary `nod` (open for write; closed here) the dictionary `productKey`,
// in that the dictionary `moduleKey`, each opened or made (an object of
// another class under a key stops the walk), and in that a new tree node
// with the caption `nodeKey` (data 0) under `nodeKey` when the key is free;
// with `keyed` the node takes `nodeKey` as its own key too. false when the
// walk stopped.
bool addModuleTreeNode(ZcDbDictionary* nod, const wchar_t* productKey, const wchar_t* moduleKey,
                       const wchar_t* nodeKey, bool keyed);
// The entry `key` of a dictionary; null when the dictionary is missing, does
// not open or lacks the key.
ZcDbObjectId dictionaryEntry(const ZcDbObjectId& dictId, const wchar_t* key);

// Appends the entities of the DXF name, or of any of the DXF names, in the
// working drawing to `ids`.
void selectByDxfName(const wchar_t* dxfName, ZcArray<ZcDbObjectId>& ids);
void selectByDxfNames(std::initializer_list<const wchar_t*> names, ZcArray<ZcDbObjectId>& ids);
// Updates each entity on screen and marks its graphics modified (an id that
// does not open is passed over), then the display.
void redrawEntities(const ZcArray<ZcDbObjectId>& ids);
// The same for ids the host's own selection gave: an id the host cannot name
// stops the host through the failed-open abort, with `source` and `line`.
void redrawSelectedEntities(const ZcArray<ZcDbObjectId>& ids, const wchar_t* source, int line);

// The layer named by `pattern` with each '*' replaced by `star` and each '#'
// by `hash` in one pass (marks inside the replacements stay as they are),
// made with the host's defaults when missing. A name that is no valid symbol
// name, or a layer that cannot be made, answers layer "0" (null without a
// layer table) and sets `status` to eInvalidInput; else eOk.
ZcDbObjectId patternLayerId(const CString& pattern, const CString& star, const CString& hash, ZcDbDatabase* db,
                            Zcad::ErrorStatus* status);
// The layer of the name in the drawing, made with the host's defaults when
// missing (an existing layer is answered as it is: not switched on, thawed
// or unlocked); null without a drawing or layer table, or when the layer
// cannot be made.
ZcDbObjectId layerIdOrNew(const CString& name, ZcDbDatabase* db);
// The layer of the name, made with the host's defaults when missing; layer
// "0" when it cannot be made.
ZcDbObjectId layerOrZero(const CString& name, ZcDbDatabase* db);
// Layer "0" of a drawing; null without a drawing or layer table.
ZcDbObjectId layerZero(ZcDbDatabase* db);

}  // namespace kxst
