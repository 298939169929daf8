// What the module's classes ask of the module's style manager, settings and
// geology hooks. Those lie in the application part, above these classes, so
// the classes call these functions, which the application's code defines.
// Each answers "nothing" (a null id, 0, an empty string) once the module's
// application object is gone.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>

class ZcDbDatabase;
class ZcDbObject;

// The node of a style kind (a style type number) in a drawing's style tree.
ZcDbObjectId kxpfStyleRootOf(int styleType, ZcDbDatabase* db);
// The style named "Стандартный" of a style kind in a drawing.
ZcDbObjectId kxpfStandardStyleOf(int styleType, ZcDbDatabase* db);
// The node of the station-data band styles in a drawing's style tree.
ZcDbObjectId kxpfStationDataBandStyleRoot(ZcDbDatabase* db);
// The expression storage of a style kind in a drawing.
ZcDbObjectId kxpfExpressionStorageOf(int styleType, ZcDbDatabase* db);
// The caption of a profile element type in the drawing's profile settings;
// 0 when the settings do not open.
int kxpfEntityTypeCaption(ZcDbDatabase* db, int type, CString& caption);
// Lowest and highest elevation of an alignment's geology section: nonzero
// when it has one.
int kxpfGeologySectionBorder(const ZcDbObjectId& geologyId, ZcGePoint2d& lower, ZcGePoint2d& upper);
// The name of the geology element at a point of a view.
CString kxpfGeologyElementName(const ZcDbObjectId& geologyId, const ZcGePoint2d& point, ZcDbObject* labelled);
