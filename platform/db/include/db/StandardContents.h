// The content every drawing has: the symbol tables, layer "0", the line
// types "ByBlock", "ByLayer" and "Continuous", text style and dimension style
// "Standard", application "ACAD", the blocks "*Model_Space" and
// "*Paper_Space", the layouts "Model" and "Layout1", viewport "*Active", the
// named-objects dictionary with "ACAD_GROUP", "ACAD_LAYOUT" and
// "ACAD_PLOTSTYLENAME", and the header's current layer (CLAYER "0"), line
// type (CELTYPE "ByLayer"), text style and dimension style ("Standard").
//
// ZcDbDatabase(true) gets it through the database's content hook, which
// this code installs when the library loads. Readers of drawing files call
// CreateStandardContents after reading to add what a file lacked.
#pragma once

#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>

class ZcDbDatabase;

namespace kxp {

// Creates the tables and dictionaries a database lacks (no records).
Zcad::ErrorStatus CreateSymbolTables(ZcDbDatabase* db);
// Creates whatever part of the standard content is missing; what exists is
// kept. Header values are set only when they are null.
Zcad::ErrorStatus CreateStandardContents(ZcDbDatabase* db);
// Ids of the standard line types and layer "0" of a database (null when
// missing).
ZcDbObjectId ByLayerLinetypeId(const ZcDbDatabase* db);
ZcDbObjectId ByBlockLinetypeId(const ZcDbDatabase* db);
ZcDbObjectId ContinuousLinetypeId(const ZcDbDatabase* db);
ZcDbObjectId LayerZeroId(const ZcDbDatabase* db);
// The text style "Standard" of a database (the current text style may be
// another one); null when missing.
ZcDbObjectId StandardTextStyleId(const ZcDbDatabase* db);

}  // namespace kxp
