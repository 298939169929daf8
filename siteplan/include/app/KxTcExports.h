// The exported functions of the topographic-plan module (the kxtc family)
// through which the product's outside modules reach its managers and
// format values with the working drawing's formats ("prompt" non-zero: the
// text a prompt shows).
#pragma once

#include "KxSitePlanModelApp.h"
#include "KxTcTypes.h"

#include <appearance/KxStValueTypes.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>

class KxStValue;
class KxTcEventLineTypeManager;
class ZcDbDatabase;

// --- managers and roots ---
KxTcEventLineTypeManager* kxtcEventLineTypeManagerPtr();
KxTcObjectManager* kxtcObjectManager();
KxTcStyleManager* kxtcStyleManager();
ZcDbObjectId kxtcObjectsRoot(ZcDbDatabase* db);
ZcDbObjectId kxtcStylesRoot(KxTc::StyleType type, ZcDbDatabase* db);
// The working drawing's value of a type (not a copy: never delete it).
KxStValue* kxtcSettingsValue(KxSt::ValueType type);

// --- value texts of the working drawing ---
CString kxtcDoubleToString(double value);
CString kxtcDistanceToString(double value, int prompt);
CString kxtcCoordinateToString(double value, int prompt);
CString kxtcElevationToString(double value, int prompt);
CString kxtcAngleToString(double value, int prompt);
CString kxtcDirectionToString(double value, int prompt);
CString kxtcAreaToString(double value, int prompt);
CString kxtcVolumeToString(double value, int prompt);
CString kxtcGradeToString(double value, int prompt);
CString kxtcPaperToString(double value, int prompt);
// "?????" for -1e20, else the distance text.
CString kxtcOffsetToString(double value, int prompt);
// "?????" for -1e20, else the station text when the general settings ask
// for stations in place of distances, the distance text otherwise.
CString kxtcStationToString(double value, int prompt);
CString kxtcValueToString(double value, KxSt::ValueType type, int prompt);
// Non-zero when the text parses as a value of the type.
int kxtcStringToValue(const CString& text, double& value, KxSt::ValueType type);
CString kxtcIntegerToString(int value);
CString kxtcPoint2dToString(const ZcGePoint2d& point, int prompt);
CString kxtcPoint3dToString(const ZcGePoint3d& point, int prompt);
// The prompt text with the given number of decimals; the value's own
// precision is restored afterwards.
CString kxtcAngleToStringEx(double value, int precision);
CString kxtcDistanceToStringEx(double value, int precision);
CString kxtcDoubleToStringEx(double value, int precision);
// The general settings' "UseStationFormatForDistance"; 0 for a drawing
// without them.
int kxtcUseStationFormatForDistance();
