// What a profile's view record needs of the module's style manager: the
// drawing's standard profile style. The record lies below the style
// manager, so it calls this function, which the application's code defines.
#pragma once

#include <db/ObjectId.h>

class ZcDbDatabase;

// The standard style of the profile object style kind in the drawing's
// profile style tree; null when the drawing has no such tree (or no drawing
// is given).
ZcDbObjectId kxpfStandardProfileStyle(ZcDbDatabase* db);
