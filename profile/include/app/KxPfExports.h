// The exported functions of the profiles module: its style manager and
// style roots, the working drawing's value formats and value texts, the
// reactor switches and hooks, the geology hooks, and the conversion of
// points and vectors between drawing space and a profile view's station-
// elevation space.
#pragma once

#include "KxPfObjectsApp.h"
#include "KxPfTypes.h"
#include "KxPfViewMapping.h"

#include <appearance/KxStValueTypes.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class KxStValue;
class ZcDbDatabase;
class ZcDbObject;

// --- module access ---
// (kxpfStyleManager is declared with the application object.)
// The working drawing's value object of a kind; it belongs to the drawing's
// settings and is never deleted by the caller.
KxStValue* kxpfSettingsValue(KxSt::ValueType valueKind);
ZcDbObjectId kxpfStylesRoot(KxPf::StyleType type, ZcDbDatabase* db);
ZcDbObjectId kxpfProfileStylesRoot(ZcDbDatabase* db);
ZcDbObjectId kxpfViewStylesRoot(ZcDbDatabase* db);

// --- reactor switches and hooks (null removes a hook) ---
void kxpfSetProfileRactorActive(int active);
void kxpfSetProfileRactorModifiedFunc(KxPfProfileModifiedFunc func);
void kxpfSetProfileRactorErasedFunc(KxPfProfileErasedFunc func);

// --- geology ---
void kxpfSetProfileGetGeologyElementNameFunc(KxPfGeologyElementNameFunc func);
void kxpfSetProfileGetGeologySectionBorderFunc(KxPfGeologySectionBorderFunc func);
void kxpfSetProfileGetGeologyProfileByViewFunc(KxPfGeologyProfileByViewFunc func);
CString kxpfGeologyElementNameByPointForSection(const ZcDbObjectId& geologyId, const ZcGePoint2d& point,
                                                ZcDbObject* labelled);

// --- value texts of the working drawing (prompt non-zero: prompt form) ---
CString kxpfIntegerToString(int value);
CString kxpfDoubleToString(double value);
CString kxpfDistanceToString(double value, int prompt);
CString kxpfCoordinateToString(double value, int prompt);
CString kxpfElevationToString(double value, int prompt);
CString kxpfAngleToString(double value, int prompt);
CString kxpfDirectionToString(double value, int prompt);
CString kxpfAreaToString(double value, int prompt);
CString kxpfVolumeToString(double value, int prompt);
CString kxpfGradeToString(double value, int prompt);
CString kxpfPaperToString(double value, int prompt);
// Non-zero when the text was understood; "." reads as 0x80000000.
int kxpfStringToInteger(const CString& text, int& value);
// Non-zero when the text was understood.
int kxpfStringToDouble(const CString& text, double& value);
int kxpfStringToDistance(const CString& text, double& value);
int kxpfStringToCoordinate(const CString& text, double& value);
int kxpfStringToElevation(const CString& text, double& value);
int kxpfStringToAngle(const CString& text, double& value);
int kxpfStringToDirection(const CString& text, double& value);
int kxpfStringToArea(const CString& text, double& value);
int kxpfStringToVolume(const CString& text, double& value);
int kxpfStringToGrade(const CString& text, double& value);
int kxpfStringToPaper(const CString& text, double& value);

// The points and vectors of a profile view come from KxPfViewMapping.h.
