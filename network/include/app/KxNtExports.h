// The exported functions of the network module (plain C names): the
// callbacks outside modules install, the object manager, the module's value
// objects and the texts made with them, and the reactor switches.
#pragma once

#include "KxNtObjectsApp.h"

#include <appearance/KxStValueTypes.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <mfc/Variant.h>

class KxStValue;
class ZcDbDatabase;

extern "C" {

// --- callbacks (each replaces the one installed before) ---
void kxntSetRtClkHandler(GripRtClkHandler handler);
void kxntSetElevationAtPointPtr(KxNtElevationAtPointFunc func);
void kxntSetGripFixTypeGetFunc(KxNtGripFixTypeGetFunc func);
void kxntSetGripFixTypeSetFunc(KxNtGripFixTypeSetFunc func);

// --- managers ---
// The null id: no object tree is kept for networks.
ZcDbObjectId kxntObjectsRoot(ZcDbDatabase* db);
KxNtObjectManager* kxntObjectManager();
KxNtStyleManager* kxntStyleManager();
// The folder of a style type in the module's style tree.
ZcDbObjectId kxntStylesRoot(KxNt::StyleType type, ZcDbDatabase* db);
// The standard trench table style of table type 0, 1 or 2 in the working
// drawing; the null id for another type.
ZcDbObjectId kxntGetNetTrenchTableStyle(int tableType);

// --- value objects and texts ---
// The module's value object of a KxSt::ValueType 0 to 12 (not to be
// deleted); null for another type or without the module.
KxStValue* kxntSettingsValue(KxSt::ValueType valueType);
CString kxntDoubleToString(double value);
// With the double value's precision set to `precision` for the call.
CString kxntDoubleToStringEx(double value, int precision);
// withUnit non-zero: the number and the unit caption.
CString kxntDistanceToString(double value, int withUnit);
// With unit, the distance value's precision set to `precision` for the call.
CString kxntDistanceToStringEx(double value, int precision);
CString kxntDirectionToString(double value, int withUnit);
CString kxntAreaToString(double value, int withUnit);
CString kxntVolumeToString(double value, int withUnit);
CString kxntPaperToString(double value, int withUnit);
// "?????" for exactly -1e20, else the distance / station text.
CString kxntOffsetToString(double value, int withUnit);
CString kxntStationToString(double value, int withUnit);
CString kxntIntegerToString(int value);
CString kxntVariantToString(VARIANT* value);
// A distance in metres as millimetres with one decimal and the unit.
CString kxntDistanceInMillimeterToString(double value);
// A text in millimetres (or with its own unit) as metres; non-zero when
// it was understood.
int kxntStringToDistanceInMillimeter(CString& text, double& value);

// --- reactor switches ---
int kxntIsNetworkRactorActive();
void kxntSetNetworkRactorActive(int active);
int kxntIsNetworkLabelRactorActive();
void kxntSetNetworkLabelRactorActive(int active);

}  // extern "C"
