/*
 * Gives other modules plain functions for the corridor application: its managers, subassembly
 * types, callbacks and settings, and the conversion of numbers to text and back. Calls that need
 * the application object fetch it anew and, while there is none, answer null or 0 or do nothing;
 * the converters go on with default formats instead. Apart from the integer pair, the converters
 * run through CrxText and CrxParse, which build a value object from a format in the working
 * drawing's settings. The two directions of a pair must name the same kind and format code.
 */
#include "KxCrExports.h"

#include "KxCrObjectsApp.h"
#include "KxDbSettingsCorridor.h"

#include <appearance/KxStConversion.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>
#include <ge/GeTol.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtDatabase.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// The format of a value kind in the working drawing's settings. A settings
// object that fails to open stops the host, except when the drawing itself
// is the cause (no settings entry, an erased or foreign object): then the
// format is empty and the value keeps its defaults, since converters run
// from labels and tooltips of any drawing and a stop there would lose the
// user's unsaved work.
CString CrxFormat(KxSt::ValueType type) {
  KxCrObjectsApp* app = kxcrGetApp();
  ZcDbDatabase* db = kxcr::workingDatabase();
  if (app == nullptr || db == nullptr) return CString();
  KxDbSettingsCorridor* settings = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(settings, app->styleManager().settings(db), ZcDb::kForRead);
  if (es != Zcad::eOk) {
    if (kxcr::isDrawingDamage(es)) return CString();
    kxst::failStatus(L"KxRoadwayModel", __LINE__, es);
  }
  // Here settings is open, since a failed open has either returned or stopped the host.
  const CString format = settings->valueFormat(type);
  settings->close();
  return format;
}

// A value of the kind built from a format text (the kind's defaults for an
// empty one).
std::unique_ptr<KxStValue> CrxValue(KxSt::ValueType kind, const CString& format) {
  // The raw pointer is owned from here on, so early returns in the callers free it too. An empty
  // format is passed as null, not as an empty string.
  return std::unique_ptr<KxStValue>(kxstDefaultValue(kind, nullptr, format.IsEmpty() ? nullptr : format.GetString()));
}

// kind selects the value class, formatCode the settings entry its format comes from; they differ
// just for slopes, which are grades with the kValueNone entry. A non-empty given replaces the
// settings format, and the settings are then not opened. The text is empty when no numeric value
// object can be made.
CString CrxText(KxSt::ValueType kind, KxSt::ValueType formatCode, double value, int prompt,
                const CString& given = CString()) {
  const std::unique_ptr<KxStValue> v = CrxValue(kind, given.IsEmpty() ? CrxFormat(formatCode) : given);
  KxStValueDouble* number = v != nullptr ? v->asDouble() : nullptr;
  if (number == nullptr) return CString();
  // valueToPrompt is the counterpart of promptToValue in CrxParse, so text meant to be read back
  // should be asked for with a non-zero prompt.
  return prompt != 0 ? number->valueToPrompt(value) : number->valueString(value);
}

// Returns the answer of promptToValue, or 0 with value unchanged when no numeric value object can
// be made. The format is fetched for each call, so a change in the settings counts from the next
// one.
int CrxParse(KxSt::ValueType kind, KxSt::ValueType formatCode, const CString& text, double& value) {
  const std::unique_ptr<KxStValue> v = CrxValue(kind, CrxFormat(formatCode));
  KxStValueDouble* number = v != nullptr ? v->asDouble() : nullptr;
  return number != nullptr ? number->promptToValue(text, value) : 0;
}

// Tidies a grade before it is written. Magnitudes above kNoValueAbove, infinity included, become
// the single mark kNoValue; those below the point tolerance become 0. With a tolerance of 1e-10, a
// rounding remainder of -4e-12 is written as plain zero, without a stray minus sign.
double CrxClampGrade(double value) {
  if (std::fabs(value) > KxSt::kNoValueAbove) value = KxSt::kNoValue;
  if (std::fabs(value) < ZcGeContext::gTol.equalPoint()) value = 0.0;
  return value;
}

}  // namespace

// The manager is part of the application object: callers must not delete it or keep the pointer
// longer than the application lives.
KxCrStyleManager* kxcrStyleManager() { return kxcrGetApp() != nullptr ? &kxcrGetApp()->styleManager() : nullptr; }
KxCrObjectManager* kxcrObjectManager() {
  return kxcrGetApp() != nullptr ? &kxcrGetApp()->objectManager() : nullptr;
}

// Without an application object the type is dropped silently, so registration has to come after
// the application is created.
void kxcrRegisterSubassemblyBaseClass(KxCrSubassembly* type) {
  if (KxCrObjectsApp* app = kxcrGetApp(); app != nullptr) app->registerSubassembly(type);
}
void kxcrUnregisterSubassemblyBaseClasses() {
  if (KxCrObjectsApp* app = kxcrGetApp(); app != nullptr) app->unregisterSubassemblies();
}
KxCrSubassembly* kxcrSubassemblyBaseClass(const CString& name) {
  return kxcrGetApp() != nullptr ? kxcrGetApp()->subassembly(name) : nullptr;
}
KxCrSubassembly* kxcrSubassemblyBaseClass(int index) {
  return kxcrGetApp() != nullptr ? kxcrGetApp()->subassembly(index) : nullptr;
}
int kxcrSubassembliesRegisteredCount() { return kxcrGetApp() != nullptr ? kxcrGetApp()->subassemblyCount() : 0; }

// Forces the global erase switch on for this one erase and then puts it back as found: a caller
// that had set it to 0 finds 0 again, also when the erase fails.
int kxcrEraseEntity(const ZcDbObjectId& id) {
  const int enabled = kxobIsEraseEnabled();
  kxobSetEraseEnabled(1);
  const int erased = kxdbEraseEntity(id) ? 1 : 0;
  kxobSetEraseEnabled(enabled);
  return erased;
}

// INT_MIN marks a missing value and is shown as a dot. Integers do not go through CrxText, which
// needs a value object that answers asDouble.
CString kxcrIntegerToString(int value) {
  if (value == INT_MIN) return CString(L".");
  const std::unique_ptr<KxStValue> v = CrxValue(KxSt::kValueInteger, CrxFormat(KxSt::kValueInteger));
  return v != nullptr ? v->valueString(value) : CString();
}
// Gives the prompt form, as there is no parameter to ask for the other.
CString kxcrDoubleToString(double value) { return CrxText(KxSt::kValueDouble, KxSt::kValueDouble, value, 1); }
// An empty format means the one in the settings.
CString kxcrDistanceToString(double value, int prompt, CString format) {
  return CrxText(KxSt::kValueDistance, KxSt::kValueDistance, value, prompt, format);
}
CString kxcrCoordinateToString(double value, int prompt) {
  return CrxText(KxSt::kValueCoordinate, KxSt::kValueCoordinate, value, prompt);
}
CString kxcrElevationToString(double value, int prompt) {
  return CrxText(KxSt::kValueElevation, KxSt::kValueElevation, value, prompt);
}
CString kxcrAngleToString(double value, int prompt) {
  return CrxText(KxSt::kValueAngle, KxSt::kValueAngle, value, prompt);
}
CString kxcrDirectionToString(double value, int prompt) {
  return CrxText(KxSt::kValueDirection, KxSt::kValueDirection, value, prompt);
}
CString kxcrAreaToString(double value, int prompt) { return CrxText(KxSt::kValueArea, KxSt::kValueArea, value, prompt); }
CString kxcrVolumeToString(double value, int prompt) {
  return CrxText(KxSt::kValueVolume, KxSt::kValueVolume, value, prompt);
}
// The clamping applies on the way to text; kxcrStringToGrade hands back the parsed number as it
// is.
CString kxcrGradeToString(double value, int prompt) {
  return CrxText(KxSt::kValueGrade, KxSt::kValueGrade, CrxClampGrade(value), prompt);
}
// A grade value with the format filed under kValueNone. kxcrStringToSlope names the same pair, and
// changing one side alone would make text be read with a format it was not written in.
CString kxcrSlopeToString(double value, int prompt) {
  return CrxText(KxSt::kValueGrade, KxSt::kValueNone, CrxClampGrade(value), prompt);
}

// Takes no format from the settings, unlike the parsers below.
int kxcrStringToInteger(const CString& text, int& value) { return kxstStringToInteger(text, value); }
int kxcrStringToDouble(const CString& text, double& value) {
  return CrxParse(KxSt::kValueDouble, KxSt::kValueDouble, text, value);
}
int kxcrStringToDistance(const CString& text, double& value) {
  return CrxParse(KxSt::kValueDistance, KxSt::kValueDistance, text, value);
}
int kxcrStringToCoordinate(const CString& text, double& value) {
  return CrxParse(KxSt::kValueCoordinate, KxSt::kValueCoordinate, text, value);
}
int kxcrStringToElevation(const CString& text, double& value) {
  return CrxParse(KxSt::kValueElevation, KxSt::kValueElevation, text, value);
}
int kxcrStringToAngle(const CString& text, double& value) {
  return CrxParse(KxSt::kValueAngle, KxSt::kValueAngle, text, value);
}
int kxcrStringToDirection(const CString& text, double& value) {
  return CrxParse(KxSt::kValueDirection, KxSt::kValueDirection, text, value);
}
int kxcrStringToArea(const CString& text, double& value) {
  return CrxParse(KxSt::kValueArea, KxSt::kValueArea, text, value);
}
int kxcrStringToVolume(const CString& text, double& value) {
  return CrxParse(KxSt::kValueVolume, KxSt::kValueVolume, text, value);
}
int kxcrStringToGrade(const CString& text, double& value) {
  return CrxParse(KxSt::kValueGrade, KxSt::kValueGrade, text, value);
}
int kxcrStringToSlope(const CString& text, double& value) {
  return CrxParse(KxSt::kValueGrade, KxSt::kValueNone, text, value);
}

// C linkage keeps the exported name undecorated, so a module can look the function up by its plain
// name at run time.
extern "C" void kxcrSetCorridorGetSurfaceSectionFunc(KxCrSurfaceSectionFunc func) {
  if (KxCrObjectsApp* app = kxcrGetApp(); app != nullptr) app->setSurfaceSectionFunc(func);
}

// Passes the request to the installed function and returns its answer. With none installed the
// result is 0 and both arrays stay as they were, so test the result before using them.
int kxcrGetSurfaceSectionPtr(const CString& surfaceName, ZcGePolyline2d* planLine, ZcArray<void*>& polylines3d,
                             ZcArray<void*>& polylines2d) {
  KxCrObjectsApp* app = kxcrGetApp();
  const KxCrSurfaceSectionFunc func = app != nullptr ? app->m_surfaceSectionFunc : nullptr;
  return func != nullptr ? func(surfaceName, planLine, polylines3d, polylines2d) : 0;
}

void kxcrSetRiseEventFunc(KxCrRiseEventFunc func) {
  if (KxCrObjectsApp* app = kxcrGetApp(); app != nullptr) app->setRiseEventFunc(func);
}

// On success the object is returned open in the given mode and the caller must close it, or later
// opens that conflict with that mode fail. Null stands for no application, no working drawing, no
// settings entry or a failed open; unlike in CrxFormat, a failure here does not stop the host.
KxDbSettingsCorridor* kxcrOpenCorridorSettings(ZcDb::OpenMode mode) {
  KxCrObjectsApp* app = kxcrGetApp();
  ZcDbDatabase* db = kxcr::workingDatabase();
  if (app == nullptr || db == nullptr) return nullptr;
  const ZcDbObjectId id = app->styleManager().settings(db);
  KxDbSettingsCorridor* settings = nullptr;
  if (id.isNull() || zcdbOpenObject(settings, id, mode) != Zcad::eOk) return nullptr;
  return settings;
}

// Missing settings give 0, the same as automatic update switched off. The value is read before the
// close, after which the pointer must not be used.
int kxcrUseAutomaticalUpdate() {
  KxDbSettingsCorridor* settings = kxcrOpenCorridorSettings(ZcDb::kForRead);
  if (settings == nullptr) return 0;
  const int update = settings->updateAutomatically();
  settings->close();
  return update;
}
