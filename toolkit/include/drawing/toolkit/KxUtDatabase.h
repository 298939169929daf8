// Drawing database helpers: symbol-table look-ups, layers and text styles,
// appending, erasing, updating and redrawing entities, document locks,
// selection sets, name lists and the vertices of 3D polylines.
//
// Everything works on the host's working database (kxdbGetDb). Results are
// the host's status numbers (0 success; 15 no working database, 22 key not
// found, 33 invalid key, 95 duplicate name), TRUE/FALSE or null; nothing is
// thrown and no message is shown.
#pragma once

#include <ap/ApTypes.h>
#include <db/AdsDefs.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/WinTypes.h>
#include <rx/ErrorStatus.h>

class ZcApDocument;
class ZcDb3dPolyline;
class ZcDbBlockTableRecord;
class ZcDbDatabase;
class ZcDbDictionary;
class ZcDbEntity;
class ZcDbLayerTableRecord;
class ZcDbPolyline;

// --- look-ups (the id is written only on success) ---
ZcDbDatabase* kxdbGetDb();
// 33 for null, 22 for an empty name or a name held only by a shape file.
Zcad::ErrorStatus kxdbGetTextStyleIdFromString(const wchar_t* name, ZcDbObjectId& id);
Zcad::ErrorStatus kxdbGetDimStyleIdFromString(const wchar_t* name, ZcDbObjectId& id);
Zcad::ErrorStatus kxdbGetLinetypeIdFromString(const wchar_t* name, ZcDbObjectId& id);
Zcad::ErrorStatus kxdbGetLayerIdFromString(const wchar_t* name, ZcDbObjectId& id);
// The entry of the table-style dictionary; FALSE (id unchanged) when missing.
BOOL kxdbGetTableStyleIdFromString(const wchar_t* name, ZcDbObjectId& id);
// Open records (the caller closes them), or null.
ZcDbLayerTableRecord* kxdbGetLayerObject(const wchar_t* name, ZcDb::OpenMode mode);
ZcDbBlockTableRecord* kxdbGetBlockDefinition(CString name, ZcDb::OpenMode mode);
BOOL kxdbIsEntityLayerLocked(const ZcDbObjectId& entity);
BOOL kxdbIsLayerLocked(const ZcDbObjectId& layer);

// --- creation ---
// A blank name means layer "0"; an existing layer is switched on, thawed
// and unlocked and its id returned.
Zcad::ErrorStatus kxdbAddLayer(const wchar_t* name, ZcDbObjectId& id, int colorIndex, ZcDb::LineWeight weight);
// An existing style of the name is answered as it is.
Zcad::ErrorStatus kxdbAddTextStyle(ZcDbObjectId& id, const wchar_t* name, const wchar_t* fontFile, double textSize,
                                   double xScale, double obliqueDegrees, int flagBits);
// The drafting-standard presets "ESKD1" and "ГОСТ 2.304", created once.
Zcad::ErrorStatus kxutCreateTextStyleESKD1();
Zcad::ErrorStatus kxutCreateTextStyleGost2304();
// The named-objects dictionary's entry (made when missing), open for write.
ZcDbDictionary* kxutGetDictionary(const wchar_t* name);
// Makes the model space of a drawing file the block definition blockName.
Zcad::ErrorStatus kxdbReadBlockFromDrawing(const CString& blockName, const CString& fileName, ZcDbObjectId& id);

// --- appending, erasing, updating ---
// Space 1 model space, any other paper space. On success the entity stays
// open for write; a failed append deletes it.
Zcad::ErrorStatus kxdbAppendEntity(ZcDbEntity* entity, int space);
Zcad::ErrorStatus kxdbAppendEntityWithID(ZcDbEntity* entity, ZcDbObjectId& id, int space);
// Model space open for write for a batch of appends (one batch at a time).
ZcDbBlockTableRecord* kxdbOpenDatabase();
void kxdbCloseDatabase();
// TRUE when the object opened (kxdbEraseObject) / the erase succeeded.
BOOL kxdbEraseObject(const ZcDbObjectId& id);
BOOL kxdbEraseEntity(const ZcDbObjectId& id);
// Erases every entity on the layer (the name is a pattern: wildcards in it
// select the entities of several layers); answers how many were selected.
int kxutEraseAllEntitiesByLayer(CString layer);
int kxdbUpdateEntity(const ZcDbObjectId& id);
void kxdbRedrawEntity(const ZcDbObjectId& id, int mode);
Zcad::ErrorStatus kxedSetCurrentDimStyle(const CString& name);

// --- documents and selections ---
// Null doc: the current document.
Zcad::ErrorStatus kxdbLockDocument(ZcApDocument* doc, ZcAp::DocLockMode mode, const wchar_t* globalCommandName,
                                   const wchar_t* localCommandName, bool prompt);
Zcad::ErrorStatus kxdbUnlockDocument(ZcApDocument* doc);
void kxdbAdsNameToObjectId(const ads_name selectionSet, ZcDbObjectIdArray& ids);
// Frees the nodes of a chain; texts held by the nodes are not freed.
void kxutRelResbuf(resbuf* chain);

// --- name lists (appended; kxedLayCopyAll empties first) ---
void kxedLayCopyAll(CStringArray& names);
Zcad::ErrorStatus kxutGetLineTypeNames(CStringArray& names);
Zcad::ErrorStatus kxutGetTextStyleNames(CStringArray& names);
Zcad::ErrorStatus kxutGetDimStyleNames(CStringArray& names);

// --- 3D polyline vertices ---
// The vertex at the index (control and fit vertices counted); the origin
// when there is none.
ZcGePoint3d kxutAcDb3dPolylineGetAt(ZcDb3dPolyline* polyline, int index);
ZcGePoint3d kxutAcDb3dPolylineSetAt(ZcDb3dPolyline* polyline, int index, ZcGePoint3d point);
// A lightweight polyline of the simple and fit vertices (owned by the
// caller), or null when there are none.
ZcDbPolyline* kxutAcDb3dPolylineConvertTo2d(ZcDb3dPolyline* polyline);
