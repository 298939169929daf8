// Queries of a drawing: the roots of the object tree, the document of a
// database, the drawing version and validity, per-drawing settings and the
// names and project state of the system's objects.
//
// A drawing is valid for this system when its "DRAWING_VERSION" is 0 or
// lies in 2..41 (compared unsigned, so negative versions are invalid); -1
// stands for a drawing without the record.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>

class ZcApDocument;
class ZcDbDatabase;

// "Objects", "Styles", "Documents" under "ARDENTA"; null when missing.
ZcDbObjectId kxstGetObjectsRoot(ZcDbDatabase* db);
ZcDbObjectId kxstGetStylesRoot(ZcDbDatabase* db);
ZcDbObjectId kxstGetDocumentsRoot(ZcDbDatabase* db);
// The id that holds the raw stub pointer of an old-style id value, unchanged.
ZcDbObjectId kxstObjectIdFromOldId(kxp::DbStub* oldId);
// The open document showing `db`; the current document when none does.
ZcApDocument* kxstGetDocument(ZcDbDatabase* db);
int kxstDrawingVersion(ZcApDocument* doc);
int kxstIsDrawingValid(ZcApDocument* doc);
double kxstOutputScale(ZcDbDatabase* db);
double kxstOutputScaleSize(double size, double scale);
int kxstUpdateDrawingOnRegenAll(ZcDbDatabase* db);
// Stop the host when the id is not a record of that kind.
CString kxstGetLayerName(const ZcDbObjectId& layerId);
CString kxstGetTextStyleName(const ZcDbObjectId& styleId);
// The name of a style object, styled entity or styled curve; otherwise
// "<НЕТ ЗНАЧЕНИЯ>".
CString kxstGetObjectName(const ZcDbObjectId& id);
// 1 for an object that does not open.
int kxstIsErasedFromProject(const ZcDbObjectId& id);
int kxstIsDrawingOnlyObject(const ZcDbObjectId& id);
