/*
 * Offers the model's settings, managers and value formatting to other modules as plain functions
 * with C linkage. Functions that need the application object look it up on each call and do
 * nothing, or answer null, an empty string or 0, when there is none. Formatting goes through the
 * value objects that the application object owns, so what is changed on one of them shows in later
 * texts too. The last four functions read and set the two switches that the database reactor
 * tests.
 */
#include "KxNtExports.h"

#include <db/HostApplicationServices.h>

#include "KxNtDatabaseReactor.h"
#include "KxNtTypes.h"

#include <appearance/KxStConversion.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueTypes.h>

#include <memory>

namespace {

// The value object stays the property of the application object, whose destructor deletes it. The
// type is used as an index without a check, so it must already be in range.
KxStValue* Value(KxSt::ValueType type) {
  KxNtObjectsApp* app = kxntGetApp();
  return app != nullptr ? app->m_values[type] : nullptr;
}

// A value object without a numeric side falls back to valueString, even when the unit is asked
// for.
CString ValueText(KxSt::ValueType type, double value, int withUnit) {
  KxStValue* format = Value(type);
  if (format == nullptr) return CString();
  KxStValueDouble* number = format->asDouble();
  if (withUnit != 0 && number != nullptr) return number->valueToPrompt(value);
  return format->valueString(value);
}

// A clone of the distance value in millimetres with one decimal.
std::unique_ptr<KxStValueDistance> MillimetreFormat() {
  KxStValue* format = Value(KxSt::kValueDistance);
  if (format == nullptr) return nullptr;
  std::unique_ptr<KxStValue> copy(format->clone());
  KxStValueDistance* distance = copy != nullptr ? copy->asDistance() : nullptr;
  if (distance == nullptr) return nullptr;
  // Both pointers lead to the same clone, so the first owner lets go before the second takes over;
  // otherwise it would be deleted twice.
  copy.release();
  std::unique_ptr<KxStValueDistance> mm(distance);
  // The changes go to the clone, so the shared distance value keeps its own unit and precision.
  mm->setUnit(KxSt::kDistanceMillimeter);
  mm->setPrecision(static_cast<KxSt::PrecisionType>(1));
  return mm;
}

}  // namespace

extern "C" {

// Each setter keeps a single pointer, so a later call replaces the earlier one.
void kxntSetRtClkHandler(GripRtClkHandler handler) {
  if (KxNtObjectsApp* app = kxntGetApp()) app->m_pRtClkHandler = handler;
}

void kxntSetElevationAtPointPtr(KxNtElevationAtPointFunc func) {
  if (KxNtObjectsApp* app = kxntGetApp()) app->m_pElevationAtPoint = func;
}

void kxntSetGripFixTypeGetFunc(KxNtGripFixTypeGetFunc func) {
  if (KxNtObjectsApp* app = kxntGetApp()) app->m_pGripFixTypeGet = func;
}

void kxntSetGripFixTypeSetFunc(KxNtGripFixTypeSetFunc func) {
  if (KxNtObjectsApp* app = kxntGetApp()) app->m_pGripFixTypeSet = func;
}

ZcDbObjectId kxntObjectsRoot(ZcDbDatabase* db) {
  KxNtObjectsApp* app = kxntGetApp();
  return app != nullptr ? app->m_objectManager.root(db) : ZcDbObjectId::kNull;
}

// The pointer leads to a member of the application object: callers must not delete it.
KxNtObjectManager* kxntObjectManager() {
  KxNtObjectsApp* app = kxntGetApp();
  return app != nullptr ? &app->m_objectManager : nullptr;
}

KxNtStyleManager* kxntStyleManager() {
  KxNtObjectsApp* app = kxntGetApp();
  return app != nullptr ? &app->m_styleManager : nullptr;
}

// A temporary manager is enough, since the lookup reads only the drawing's tree and the static
// kind table.
ZcDbObjectId kxntStylesRoot(KxNt::StyleType type, ZcDbDatabase* db) { return KxNtStyleManager().styleRoot(type, db); }

// Types 0, 1 and 2 select the three consecutive table kinds that start at
// kStyleTrenchTableSegment.
ZcDbObjectId kxntGetNetTrenchTableStyle(int tableType) {
  if (tableType < 0 || tableType > 2) return ZcDbObjectId::kNull;
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return KxNtStyleManager().styleStandard(static_cast<KxNt::StyleType>(KxNt::kStyleTrenchTableSegment + tableType), db);
}

KxStValue* kxntSettingsValue(KxSt::ValueType valueType) {
  // The range is checked here because Value indexes the array directly.
  if (static_cast<int>(valueType) < 0 || static_cast<int>(valueType) >= KxNtObjectsApp::kValueCount) return nullptr;
  return Value(valueType);
}

CString kxntDoubleToString(double value) { return ValueText(KxSt::kValueDouble, value, 1); }

CString kxntDoubleToStringEx(double value, int precision) {
  KxStValue* format = Value(KxSt::kValueDouble);
  KxStValueDouble* number = format != nullptr ? format->asDouble() : nullptr;
  if (number == nullptr) return CString();
  // The shared value object is changed for one call, so its precision is kept and put back.
  const KxSt::PrecisionType kept = number->precision();
  number->setPrecision(static_cast<KxSt::PrecisionType>(precision));
  const CString text = number->valueToPrompt(value);
  number->setPrecision(kept);
  return text;
}

CString kxntDistanceToString(double value, int withUnit) { return ValueText(KxSt::kValueDistance, value, withUnit); }

CString kxntDistanceToStringEx(double value, int precision) {
  KxStValue* format = Value(KxSt::kValueDistance);
  KxStValueDouble* number = format != nullptr ? format->asDouble() : nullptr;
  if (number == nullptr) return CString();
  const KxSt::PrecisionType kept = number->precision();
  number->setPrecision(static_cast<KxSt::PrecisionType>(precision));
  // This call looks up the same shared object again and therefore uses the precision just set.
  const CString text = kxntDistanceToString(value, 1);
  number->setPrecision(kept);
  return text;
}

CString kxntDirectionToString(double value, int withUnit) { return ValueText(KxSt::kValueDirection, value, withUnit); }
CString kxntAreaToString(double value, int withUnit) { return ValueText(KxSt::kValueArea, value, withUnit); }
CString kxntVolumeToString(double value, int withUnit) { return ValueText(KxSt::kValueVolume, value, withUnit); }
CString kxntPaperToString(double value, int withUnit) { return ValueText(KxSt::kValuePaper, value, withUnit); }

CString kxntOffsetToString(double value, int withUnit) {
  // The marker value is compared exactly and never reaches the formatter.
  if (value == KxNt::kNoValue) return CString(L"?????");
  return kxntDistanceToString(value, withUnit);
}

CString kxntStationToString(double value, int withUnit) {
  if (value == KxNt::kNoValue) return CString(L"?????");
  return ValueText(KxSt::kValueStation, value, withUnit);
}

CString kxntIntegerToString(int value) { return kxstIntegerToString(value, 0, L'0'); }

CString kxntVariantToString(VARIANT* value) {
  // A null variant would be read through a null pointer.
  if (value == nullptr) return CString();
  return kxstVariantToString(*value, nullptr);
}

CString kxntDistanceInMillimeterToString(double value) {
  const std::unique_ptr<KxStValueDistance> mm = MillimetreFormat();
  return mm != nullptr ? mm->valueToPrompt(value) : CString();
}

int kxntStringToDistanceInMillimeter(CString& text, double& value) {
  const std::unique_ptr<KxStValueDistance> mm = MillimetreFormat();
  // Without a format the answer is 0 and value stays as the caller passed it.
  return mm != nullptr ? mm->promptToValue(text, value) : 0;
}

int kxntIsNetworkRactorActive() { return KxNtDatabaseReactor::networkSwitch(); }
// With 0 the reactor ignores modified nets and labels alike; any other value counts as on.
void kxntSetNetworkRactorActive(int active) { KxNtDatabaseReactor::networkSwitch() = active; }
int kxntIsNetworkLabelRactorActive() { return KxNtDatabaseReactor::labelSwitch(); }
// Only the value 1 lets the reactor act on a modified label. A modified net updates its labels
// whatever is set here.
void kxntSetNetworkLabelRactorActive(int active) { KxNtDatabaseReactor::labelSwitch() = active; }

}  // extern "C"
