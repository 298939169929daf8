// The exported functions of the geology module: the managers, the callback
// setters and reactor switches, values formatted and parsed by the working
// drawing's geology settings, value objects carrying those formats, the
// names of borehole types, consistencies and probe types (also sorted for
// pick lists) and an element's colours by its element style. Plain C names,
// except the two station functions.
#pragma once

#include "KxGoHooks.h"
#include "KxGoTypes.h"

#include <appearance/KxStValueAngle.h>
#include <appearance/KxStValueCoordinate.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueStation.h>
#include <db/CmColor.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbGeologyElement;
class KxGoObjectManager;
class KxGoStyleManager;
class ZcDbDatabase;
class ZcGiWorldDraw;

extern "C" {

KxGoObjectManager* kxgoObjectManager();
KxGoStyleManager* kxgoStyleManager();
void kxgoSetGeologyGetSampleLineProfileBySurfaceFunc(KxGoGetSampleLineProfileBySurfaceFunc func);
void kxgoSetGeologyUpdateBoreholeFormFunc(KxGoUpdateBoreholeFormFunc func);
void kxgoSetGeologyUpdateProfileListSampleLineForm(KxGoUpdateProfileListSampleLineFormFunc func);
void kxgoSetRactorActive(int active);
void kxgoSetSectionRactorActive(int active);

// Display form, or prompt form when `flag` is non-zero. 0x80000000 gives ".".
CString kxgoIntegerToString(int value);
CString kxgoDoubleToString(double value);
CString kxgoDistanceToString(double value, int flag);
CString kxgoCoordinateToString(double value, int flag);
CString kxgoElevationToString(double value, int flag);
CString kxgoAngleToString(double value, int flag);
CString kxgoDirectionToString(double value, int flag);
CString kxgoAreaToString(double value, int flag);
CString kxgoVolumeToString(double value, int flag);
CString kxgoGradeToString(double value, int flag);
CString kxgoPaperToString(double value, int flag);

// Non-zero on success; "." reads as 0x80000000.
int kxgoStringToInteger(const CString& text, int& value);
int kxgoStringToDouble(const CString& text, double& value);
int kxgoStringToDistance(const CString& text, double& value);
int kxgoStringToCoordinate(const CString& text, double& value);
int kxgoStringToElevation(const CString& text, double& value);
int kxgoStringToAngle(const CString& text, double& value);
int kxgoStringToDirection(const CString& text, double& value);
int kxgoStringToArea(const CString& text, double& value);
int kxgoStringToVolume(const CString& text, double& value);
int kxgoStringToGrade(const CString& text, double& value);
int kxgoStringToPaper(const CString& text, double& value);

KxStValueInteger kxgoSettingsValueInteger(ZcDbDatabase* db);
KxStValueDouble kxgoSettingsValueDouble(ZcDbDatabase* db);
KxStValueDistance kxgoSettingsValueDistance(ZcDbDatabase* db);
KxStValueCoordinate kxgoSettingsValueCoordinate(ZcDbDatabase* db);
KxStValueElevation kxgoSettingsValueElevation(ZcDbDatabase* db);
KxStValueAngle kxgoSettingsValueAngle(ZcDbDatabase* db);
KxStValueDirection kxgoSettingsValueDirection(ZcDbDatabase* db);
KxStValueArea kxgoSettingsValueArea(ZcDbDatabase* db);
KxStValueVolume kxgoSettingsValueVolume(ZcDbDatabase* db);
KxStValueGrade kxgoSettingsValueGrade(ZcDbDatabase* db);
KxStValueStation kxgoSettingsValueStation(ZcDbDatabase* db);
KxStValuePaper kxgoSettingsValuePaper(ZcDbDatabase* db);

// "Неизвестно" outside the tables.
CString kxgoBoreholeTypeString(int type);
CString kxgoConsistencyTypeString(int type);
CString kxgoProbeTypeString(int type);
// Names with their values, sorted by name without regard to case.
void kxgoGetBoreholeTypeNameSorted(ZcArray<CString>& names, ZcArray<int>& types);
void kxgoGetConsistencyTypeNameSorted(ZcArray<CString>& names, ZcArray<int>& types);
void kxgoGetProbeTypeNameSorted(ZcArray<CString>& names, ZcArray<int>& types);

// The element's plan hatch and background colours by its element style
// (outputs the style leaves alone keep their value); 0 without an element
// or a style that opens.
int kxgoGetElementColors(KxDbGeologyElement* element, ZcCmColor& hatchMain, ZcCmColor& hatchInclude,
                         ZcCmColor& background, ZcGiWorldDraw* draw);

}  // extern "C"

// The station in the format of `format` when one is given, else in the
// settings' station format.
CString kxgoStationToString(double value, int flag, const KxStValue* format = nullptr);
int kxgoStringToStation(const CString& text, double& value);
