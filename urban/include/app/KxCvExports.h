// The exported functions of the civil-objects module (the kxcv family)
// through which the product's outside modules reach its managers and format
// values with the working drawing's formats ("prompt" non-zero: the text a
// prompt shows).
#pragma once

#include "KxCvObjectManager.h"
#include "KxCvTypes.h"

#include <appearance/KxStValueTypes.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <mfc/Variant.h>

class KxCvStyleManager;
class KxStValue;
class ZcDbDatabase;


ZcDbObjectId kxcvObjectsRoot(ZcDbDatabase* db);
KxCvObjectManager* kxcvObjectManager();
ZcDbObjectId kxcvStylesRoot(KxCv::StyleType type, ZcDbDatabase* db);
KxCvStyleManager* kxcvStyleManager();
// The working drawing's value of a type (not a copy: never delete it).
KxStValue* kxcvSettingsValue(KxSt::ValueType type);

CString kxcvDoubleToString(double value);
CString kxcvDistanceToString(double value, int prompt);
CString kxcvCoordinateToString(double value, int prompt);
CString kxcvElevationToString(double value, int prompt);
CString kxcvAngleToString(double value, int prompt);
CString kxcvDirectionToString(double value, int prompt);
CString kxcvAreaToString(double value, int prompt);
CString kxcvVolumeToString(double value, int prompt);
CString kxcvGradeToString(double value, int prompt);
CString kxcvPaperToString(double value, int prompt);
// "?????" for -1e20, else the distance text.
CString kxcvOffsetToString(double value, int prompt);
// "?????" for -1e20, else the station text when the civil settings ask for
// stations in place of distances, the distance text otherwise.
CString kxcvStationToString(double value, int prompt);
CString kxcvVariantToString(const VARIANT& value);
CString kxcvIntegerToString(int value);
CString kxcvPoint2dToString(const ZcGePoint2d& point, int prompt);
CString kxcvPoint3dToString(const ZcGePoint3d& point, int prompt);
// The prompt text with the given precision; the drawing's value keeps its
// own precision.
CString kxcvAngleToStringEx(double value, int precision);
CString kxcvDistanceToStringEx(double value, int precision);
CString kxcvDoubleToStringEx(double value, int precision);
// The civil settings' "UseStationFormatForDistance"; 0 for a drawing
// without them.
int kxcvUseStationFormatForDistance();
