// Turning the system's entities into plain host geometry: each entity's
// drawing becomes an anonymous block of host entities with a reference to it
// in the entity's own space; the originals can then be erased. And the
// drawing preview made by the host's block module.
#pragma once

#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class ZcDbDatabase;
class ZcDbEntity;

// Converts every entity of `ids` that is one of the system's (a KxDbEntity or
// a KxDbCurve) in the working database: its drawing is captured into a new
// anonymous block ("*U") with origin (0, 0, 0), and a reference to that block
// at (0, 0, 0) with the entity's colour, linetype, linetype scale and
// lineweight is appended to the entity's owner block. The reference goes on
// the target layer (made with colour 7 when missing):
//   layerMode 0  the entity's layer;
//   layerMode 1  layerName;
//   layerMode 2  the entity's layer with prefix in front and suffix behind
//                (each only when not null).
// setLayerOnParts puts the block's entities on that layer too; flatten
// projects them onto the plane of the current user coordinate system;
// transfer draws with KxGiWorldDraw::g_transferInProgress raised. The
// sources stay in place; ids is left holding exactly the converted ones (ids
// that cannot be opened or are not the system's are removed). Fails only
// when the block table cannot be opened (its status).
Zcad::ErrorStatus kxobConvertKxEntityToBlock(ZcArray<ZcDbObjectId>& ids, int layerMode, const wchar_t* layerName,
                                             const wchar_t* prefix, const wchar_t* suffix, bool setLayerOnParts,
                                             bool flatten, bool transfer);

// Erases the objects of ids with the module's erase-enabled flag raised (it
// is 0 afterwards). Objects already erased count as done. Ids that cannot be
// opened or erased go to failed (emptied first, when given); true when none
// failed.
bool kxobEraseEntitiesForConvertToBlock(const ZcArray<ZcDbObjectId>& ids, ZcArray<ZcDbObjectId>* failed);

// Loads the host's block application ("AcadBlock") and calls its
// "acdbMakeDrawingPreview" in "acblock.arx" with the database; false when the
// application or the function is missing or the function does not answer 0.
bool kxobMakeDrawingThumbnail(ZcDbDatabase* pDb);
