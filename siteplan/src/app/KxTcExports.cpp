/*
 * Gives other code free functions for reaching the managers and for turning numbers into text and
 * back. The text functions take the value format of the host's working database through
 * kxtcSettingsValue and let that format do the conversion. Station texts first ask the drawing's
 * general settings whether the station format applies, and fall back to distances. A format that
 * is absent or not numeric gives an empty text or 0.
 */
#include "KxTcExports.h"

#include "KxDbSettingsGeneral.h"
#include "KxTcAppInternal.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>

namespace {

// With a nonzero prompt the text takes the form that kxtcStringToValue reads through
// promptToValue; with 0 it is the format's ordinary value string.
CString ValueText(KxSt::ValueType type, double value, int prompt) {
  KxStValue* format = kxtcSettingsValue(type);
  KxStValueDouble* number = format != nullptr ? format->asDouble() : nullptr;
  if (number == nullptr) return CString();
  return prompt != 0 ? number->valueToPrompt(value) : number->valueString(value);
}

// The prompt text with a precision set for the call only.
CString WithPrecision(KxSt::ValueType type, double value, int precision) {
  KxStValue* format = kxtcSettingsValue(type);
  KxStValueDouble* number = format != nullptr ? format->asDouble() : nullptr;
  if (number == nullptr) return CString();
  // The format comes from the settings and is not a private copy, so its precision is put back
  // before returning. If it was 3 and the call asks for 1, the text is made with 1 and later calls
  // find 3 again.
  const KxSt::PrecisionType previous = number->precision();
  number->setPrecision(static_cast<KxSt::PrecisionType>(precision));
  const CString text = number->valueToPrompt(value);
  number->setPrecision(previous);
  return text;
}

}  // namespace

// --- managers and roots ---

KxTcEventLineTypeManager* kxtcEventLineTypeManagerPtr() {
  // Null when there is no application object, so callers must check. The two root functions below
  // go through kxtc::objects() and kxtc::styles() instead, which return references.
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  return app != nullptr ? app->eventLineTypeManager() : nullptr;
}

KxTcObjectManager* kxtcObjectManager() {
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  return app != nullptr ? &app->objectManager() : nullptr;
}

KxTcStyleManager* kxtcStyleManager() {
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  return app != nullptr ? &app->styleManager() : nullptr;
}

ZcDbObjectId kxtcObjectsRoot(ZcDbDatabase* db) { return kxtc::objects().root(db); }

ZcDbObjectId kxtcStylesRoot(KxTc::StyleType type, ZcDbDatabase* db) { return kxtc::styles().styleRoot(type, db); }

KxStValue* kxtcSettingsValue(KxSt::ValueType type) { return kxstSettingsValue(type, kxtc::workingDatabase(), nullptr); }

// --- value texts ---

CString kxtcDoubleToString(double value) { return ValueText(KxSt::kValueDouble, value, 1); }
CString kxtcDistanceToString(double value, int prompt) { return ValueText(KxSt::kValueDistance, value, prompt); }
CString kxtcCoordinateToString(double value, int prompt) { return ValueText(KxSt::kValueCoordinate, value, prompt); }
CString kxtcElevationToString(double value, int prompt) { return ValueText(KxSt::kValueElevation, value, prompt); }
CString kxtcAngleToString(double value, int prompt) { return ValueText(KxSt::kValueAngle, value, prompt); }
CString kxtcDirectionToString(double value, int prompt) { return ValueText(KxSt::kValueDirection, value, prompt); }
CString kxtcAreaToString(double value, int prompt) { return ValueText(KxSt::kValueArea, value, prompt); }
CString kxtcVolumeToString(double value, int prompt) { return ValueText(KxSt::kValueVolume, value, prompt); }
CString kxtcGradeToString(double value, int prompt) { return ValueText(KxSt::kValueGrade, value, prompt); }
CString kxtcPaperToString(double value, int prompt) { return ValueText(KxSt::kValuePaper, value, prompt); }

CString kxtcOffsetToString(double value, int prompt) {
  // The marker for a missing value is compared exactly and caught before formatting, as it would
  // otherwise print as a number.
  if (value == KxSt::kNoValue) return CString(L"?????");
  return kxtcDistanceToString(value, prompt);
}

CString kxtcStationToString(double value, int prompt) {
  if (value == KxSt::kNoValue) return CString(L"?????");
  // The setting is read from the drawing on each call, so a change takes effect at once.
  if (kxtcUseStationFormatForDistance() != 0) return ValueText(KxSt::kValueStation, value, prompt);
  return kxtcDistanceToString(value, prompt);
}

CString kxtcValueToString(double value, KxSt::ValueType type, int prompt) { return ValueText(type, value, prompt); }

int kxtcStringToValue(const CString& text, double& value, KxSt::ValueType type) {
  KxStValue* format = kxtcSettingsValue(type);
  KxStValueDouble* number = format != nullptr ? format->asDouble() : nullptr;
  // Without a numeric format the result is 0 and value is left untouched.
  return number != nullptr ? number->promptToValue(text, value) : 0;
}

CString kxtcIntegerToString(int value) { return kxstIntegerToString(value, 0, L'0'); }

CString kxtcPoint2dToString(const ZcGePoint2d& point, int prompt) {
  CString text;
  // The temporary strings live until the end of the whole statement, so their pointers stay valid
  // while Format reads them.
  text.Format(L"X: %s, Y: %s", kxtcCoordinateToString(point.x, prompt).GetString(),
              kxtcCoordinateToString(point.y, prompt).GetString());
  return text;
}

CString kxtcPoint3dToString(const ZcGePoint3d& point, int prompt) {
  CString text;
  // Z uses the elevation format, which may differ from the coordinate format of X and Y.
  text.Format(L"X: %s, Y: %s, Z: %s", kxtcCoordinateToString(point.x, prompt).GetString(),
              kxtcCoordinateToString(point.y, prompt).GetString(), kxtcElevationToString(point.z, prompt).GetString());
  return text;
}

CString kxtcAngleToStringEx(double value, int precision) {
  return WithPrecision(KxSt::kValueAngle, value, precision);
}

CString kxtcDistanceToStringEx(double value, int precision) {
  return WithPrecision(KxSt::kValueDistance, value, precision);
}

CString kxtcDoubleToStringEx(double value, int precision) {
  return WithPrecision(KxSt::kValueDouble, value, precision);
}

int kxtcUseStationFormatForDistance() {
  // A drawing without the general settings (one this system refused to
  // prepare) uses distances: stopping the host there would bring it down on
  // any drawing of an unknown version that an outside module formats for.
  KxDbSettingsGeneral* settings = nullptr;
  const ZcDbObjectId id = kxtc::styles().settingsGeneral(kxtc::workingDatabase());
  if (id.isNull() || zcdbOpenObject(settings, id, ZcDb::kForRead) != Zcad::eOk) return 0;
  // Read while the object is still open; the settings are closed before the copy is returned.
  const int use = settings->useStationFormatForDistance();
  settings->close();
  return use;
}
