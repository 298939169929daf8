// The exported functions of the corridors module (the kxcr family): the
// managers, the registry of subassembly types, erasing, the value
// converters in the formats of the working drawing's corridor settings (a
// drawing without settings formats with the values' defaults), the
// surface-section provider and the event sink, and settings access.
#pragma once

#include "KxCrHooks.h"

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxCrObjectManager;
class KxCrStyleManager;
class KxCrSubassembly;
class KxDbSettingsCorridor;

KxCrStyleManager* kxcrStyleManager();
KxCrObjectManager* kxcrObjectManager();

void kxcrRegisterSubassemblyBaseClass(KxCrSubassembly* type);
void kxcrUnregisterSubassemblyBaseClasses();
KxCrSubassembly* kxcrSubassemblyBaseClass(const CString& name);
KxCrSubassembly* kxcrSubassemblyBaseClass(int index);
int kxcrSubassembliesRegisteredCount();

// Erases with the primitives module's erase switch on for the call.
int kxcrEraseEntity(const ZcDbObjectId& id);

// "." for -2147483648.
CString kxcrIntegerToString(int value);
CString kxcrDoubleToString(double value);
// A non-empty `format` is used instead of the settings' distance format.
CString kxcrDistanceToString(double value, int prompt, CString format = CString());
CString kxcrCoordinateToString(double value, int prompt);
CString kxcrElevationToString(double value, int prompt);
CString kxcrAngleToString(double value, int prompt);
CString kxcrDirectionToString(double value, int prompt);
CString kxcrAreaToString(double value, int prompt);
CString kxcrVolumeToString(double value, int prompt);
// Values beyond 1e20 in magnitude are no value, below the point tolerance 0.
CString kxcrGradeToString(double value, int prompt);
CString kxcrSlopeToString(double value, int prompt);
int kxcrStringToInteger(const CString& text, int& value);
int kxcrStringToDouble(const CString& text, double& value);
int kxcrStringToDistance(const CString& text, double& value);
int kxcrStringToCoordinate(const CString& text, double& value);
int kxcrStringToElevation(const CString& text, double& value);
int kxcrStringToAngle(const CString& text, double& value);
int kxcrStringToDirection(const CString& text, double& value);
int kxcrStringToArea(const CString& text, double& value);
int kxcrStringToVolume(const CString& text, double& value);
int kxcrStringToGrade(const CString& text, double& value);
int kxcrStringToSlope(const CString& text, double& value);

// Found by name at run time by the surfaces module, which installs its
// provider through it: unmangled.
extern "C" void kxcrSetCorridorGetSurfaceSectionFunc(KxCrSurfaceSectionFunc func);
// The provider's answer; 0 without one, the arrays untouched.
int kxcrGetSurfaceSectionPtr(const CString& surfaceName, ZcGePolyline2d* planLine, ZcArray<void*>& polylines3d,
                             ZcArray<void*>& polylines2d);
void kxcrSetRiseEventFunc(KxCrRiseEventFunc func);

// The working drawing's settings opened in the mode (the caller closes
// them); null when they do not open.
KxDbSettingsCorridor* kxcrOpenCorridorSettings(ZcDb::OpenMode mode);
int kxcrUseAutomaticalUpdate();

