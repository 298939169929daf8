// Drawing helpers of the corridor module: a layer found or made by name, and
// the active view zoomed to an object.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>

class ZcDbDatabase;

namespace kxcr {

// The layer of the name (erased ones not counted); created with default
// properties when missing and `create` is not 0, else a null id.
ZcDbObjectId getLayerId(const CString& name, int create, ZcDbDatabase* db);
// Zooms the active view to the object's extents widened by a tenth on
// every side; nothing for an object without extent.
void zoomObject(const ZcDbObjectId& id);

}  // namespace kxcr
