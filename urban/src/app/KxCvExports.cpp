/*
 * Turns numbers, points and variants into text in the formats of the working drawing's settings,
 * and hands out the module's two managers with their root ids. A value function passes its value
 * type to CivilValueText, which fetches the format through kxcvSettingsValue and writes the text.
 * The Ex functions go through CivilWithPrecision, which changes that format for a moment and puts
 * it back. Offsets and stations are tested for the no-value marker first, and a station also asks
 * the civil settings which format applies.
 */
#include "KxCvExports.h"

#include "KxCvStyleManager.h"
#include "KxDbSettingsCivil.h"

#include <appearance/KxStFail.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>
#include <db/HostApplicationServices.h>

namespace {

ZcDbDatabase* CivilExportDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// Gives an empty text when the settings have no format for the type or the format is not a numeric
// one. A nonzero prompt picks the prompt form, 0 the display form.
CString CivilValueText(KxSt::ValueType type, double value, int prompt) {
  KxStValue* format = kxcvSettingsValue(type);
  KxStValueDouble* number = format != nullptr ? format->asDouble() : nullptr;
  if (number == nullptr) return CString();
  return prompt != 0 ? number->valueToPrompt(value) : number->valueString(value);
}

// The prompt text with a precision set for the call only.
CString CivilWithPrecision(KxSt::ValueType type, double value, int precision) {
  KxStValue* format = kxcvSettingsValue(type);
  KxStValueDouble* number = format != nullptr ? format->asDouble() : nullptr;
  if (number == nullptr) return CString();
  const KxSt::PrecisionType previous = number->precision();
  // The int is cast unchecked, so the caller must pass a number that PrecisionType defines.
  number->setPrecision(static_cast<KxSt::PrecisionType>(precision));
  const CString text = number->valueToPrompt(value);
  // The format is reached by pointer and outlives the call: without this step later texts of the
  // same type would keep the caller's precision. It has to follow valueToPrompt, which reads the
  // precision.
  number->setPrecision(previous);
  return text;
}

}  // namespace

ZcDbObjectId kxcvObjectsRoot(ZcDbDatabase* db) { return KxCvObjectManager::instance().root(db); }
KxCvObjectManager* kxcvObjectManager() { return &KxCvObjectManager::instance(); }
ZcDbObjectId kxcvStylesRoot(KxCv::StyleType type, ZcDbDatabase* db) {
  return KxCvStyleManager::instance().styleRoot(type, db);
}
KxCvStyleManager* kxcvStyleManager() { return &KxCvStyleManager::instance(); }
// The working database is asked for at each call, so a switch to another drawing shows in the next
// text.
KxStValue* kxcvSettingsValue(KxSt::ValueType type) { return kxstSettingsValue(type, CivilExportDatabase(), nullptr); }

CString kxcvDoubleToString(double value) { return CivilValueText(KxSt::kValueDouble, value, 1); }
CString kxcvDistanceToString(double value, int prompt) { return CivilValueText(KxSt::kValueDistance, value, prompt); }
CString kxcvCoordinateToString(double value, int prompt) {
  return CivilValueText(KxSt::kValueCoordinate, value, prompt);
}
CString kxcvElevationToString(double value, int prompt) {
  return CivilValueText(KxSt::kValueElevation, value, prompt);
}
CString kxcvAngleToString(double value, int prompt) { return CivilValueText(KxSt::kValueAngle, value, prompt); }
CString kxcvDirectionToString(double value, int prompt) {
  return CivilValueText(KxSt::kValueDirection, value, prompt);
}
CString kxcvAreaToString(double value, int prompt) { return CivilValueText(KxSt::kValueArea, value, prompt); }
CString kxcvVolumeToString(double value, int prompt) { return CivilValueText(KxSt::kValueVolume, value, prompt); }
CString kxcvGradeToString(double value, int prompt) { return CivilValueText(KxSt::kValueGrade, value, prompt); }
CString kxcvPaperToString(double value, int prompt) { return CivilValueText(KxSt::kValuePaper, value, prompt); }

CString kxcvOffsetToString(double value, int prompt) {
  // An exact comparison with the marker, made before formatting; otherwise the marker would be
  // printed as if it were a distance.
  if (value == KxSt::kNoValue) return CString(L"?????");
  return kxcvDistanceToString(value, prompt);
}

CString kxcvStationToString(double value, int prompt) {
  if (value == KxSt::kNoValue) return CString(L"?????");
  // With the flag set, 125.0 is written in the station format; with 0 it takes the same path as
  // kxcvDistanceToString. The marker test comes first, so an absent station does not open the
  // settings.
  if (kxcvUseStationFormatForDistance() != 0) return CivilValueText(KxSt::kValueStation, value, prompt);
  return kxcvDistanceToString(value, prompt);
}

CString kxcvVariantToString(const VARIANT& value) { return kxstVariantToString(value, nullptr); }
CString kxcvIntegerToString(int value) { return kxstIntegerToString(value, 0, L'0'); }

CString kxcvPoint2dToString(const ZcGePoint2d& point, int prompt) {
  CString text;
  // The temporary strings live until the end of the whole statement, so the pointers from
  // GetString stay valid while Format reads them.
  text.Format(L"X: %s, Y: %s", kxcvCoordinateToString(point.x, prompt).GetString(),
              kxcvCoordinateToString(point.y, prompt).GetString());
  return text;
}

CString kxcvPoint3dToString(const ZcGePoint3d& point, int prompt) {
  CString text;
  // Z takes the elevation format while X and Y take the coordinate format, so the three numbers
  // may differ in precision.
  text.Format(L"X: %s, Y: %s, Z: %s", kxcvCoordinateToString(point.x, prompt).GetString(),
              kxcvCoordinateToString(point.y, prompt).GetString(), kxcvElevationToString(point.z, prompt).GetString());
  return text;
}

CString kxcvAngleToStringEx(double value, int precision) {
  return CivilWithPrecision(KxSt::kValueAngle, value, precision);
}
CString kxcvDistanceToStringEx(double value, int precision) {
  return CivilWithPrecision(KxSt::kValueDistance, value, precision);
}
CString kxcvDoubleToStringEx(double value, int precision) {
  return CivilWithPrecision(KxSt::kValueDouble, value, precision);
}

int kxcvUseStationFormatForDistance() {
  KxDbSettingsCivil* settings = nullptr;
  const ZcDbObjectId id = KxCvStyleManager::instance().settings(CivilExportDatabase());
  const Zcad::ErrorStatus es = zcdbOpenObject(settings, id, ZcDb::kForRead);
  // Missing settings are an error here, unlike in KxCvObjectManager::objectLayer, which falls back
  // to a default.
  if (es != Zcad::eOk || settings == nullptr) kxst::failStatus(L"KxUrbanModel", 256, es);
  const int use = settings->useStationFormatForDistance();
  settings->close();
  return use;
}
