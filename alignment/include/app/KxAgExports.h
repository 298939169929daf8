// The exported functions of the alignment module through which the other
// modules and the product's outside modules reach its managers, format
// values with the working drawing's formats, register hooks and callbacks,
// and switch the alignment reactor. The station text functions are in
// KxAgStationText.h.
#pragma once

#include "KxAgObjectsApp.h"
#include "KxAgStationText.h"
#include "KxAgTypes.h"

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <mfc/Variant.h>

class KxStValue;
class ZcDbDatabase;

// Exported under their plain names (C linkage), all but kxagSetRiseEventFunc.
extern "C" {

// --- managers and roots ---
KxAgStyleManager* kxagStyleManager();
KxAgObjectManager* kxagObjectManager();
KxAgTableSuperElevationManager* kxagTableSuperElevationManager();
ZcDbObjectId kxagModuleStylesRoot(ZcDbDatabase* db);
ZcDbObjectId kxagStylesRoot(KxAg::StyleType type, ZcDbDatabase* db);
ZcDbObjectId kxagAlignmentStylesRoot(ZcDbDatabase* db);
ZcDbObjectId kxagAlignmentObjectsRoot(ZcDbDatabase* db);
// The working drawing's value of a kind (not to be deleted); null without.
KxStValue* kxagSettingsValue(int valueKind);

// --- value texts of the working drawing (prompt non-zero: prompt form) ---
CString kxagDoubleToString(double value);
CString kxagDistanceToString(double value, int prompt);
CString kxagCoordinateToString(double value, int prompt);
CString kxagElevationToString(double value, int prompt);
CString kxagAngleToString(double value, int prompt);
CString kxagDirectionToString(double value, int prompt);
CString kxagAreaToString(double value, int prompt);
CString kxagVolumeToString(double value, int prompt);
CString kxagGradeToString(double value, int prompt);
CString kxagPaperToString(double value, int prompt);
// "?????" for -1e20, else the distance text.
CString kxagOffsetToString(double value, int prompt);
CString kxagIntegerToString(int value);
CString kxagVariantToString(const VARIANT& value);
CString kxagPoint2dToString(const ZcGePoint2d& point, int prompt);
CString kxagPoint3dToString(const ZcGePoint3d& point, int prompt);
int kxagStringToOffset(const CString& text, double& value);

// --- reactor switch, hooks and callbacks (null empties a slot) ---
void kxagSetAlignmentRactorActive(int active);
void kxagAppendAlignmentRactorModifiedFunc(KxAgModifiedFunc func);
void kxagAppendAlignmentRactorErasedFunc(KxAgErasedFunc func);
void kxagSetAlignmentGetProfileDataAtStationFunc(KxAgProfileDataAtStationFunc func);
void kxagSetAlignmentGetProfileSegmentAtStationFunc(KxAgProfileSegmentAtStationFunc func);
void kxagSetAlignmentGetProfileDataVGPFunc(KxAgProfileStationsFunc func);
void kxagSetAlignmentGetProfileDataExtremumFunc(KxAgProfileStationsFunc func);
void kxagSetAlignmentGetProfileDataPVIFunc(KxAgProfilePVIFunc func);
void kxagSetAlignmentGetProfileErrorDataFunc(KxAgProfileErrorFunc func);
void kxagSetAlignmentGetBorderErrorDataFunc(KxAgBorderErrorFunc func);
void kxagSetAlignmentSubEraseFunc(KxAgSubEraseFunc func);

// Always 0.
int kxagIsAlignmentExist();

}  // extern "C"

// Exported under its decorated name, which carries its signature.
void kxagSetRiseEventFunc(KxAgRiseEventFunc func);
