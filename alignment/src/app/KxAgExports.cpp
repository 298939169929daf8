/*
 * Offers free functions through which other modules reach the alignment application: its managers
 * and roots, texts of values, and the registration of hooks and callbacks. State such as the
 * managers, hook lists and callback slots lives in the application object from kxagGetApp; when
 * that is null, the getters return null and the registrations do nothing. The value texts go
 * through one helper that takes the format from the settings of the working database. Callbacks
 * stored here are called from elsewhere, as the drawing of alignment errors does with the
 * profile's violations.
 */
#include "KxAgExports.h"

#include "KxAgAppInternal.h"

#include <appearance/KxStConversion.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>

namespace {

// The common path of the value texts: the format is looked up by kind, and the prompt form is used
// only if it is asked for and the format is numeric. Without a format the text is empty, so
// callers get no error to test for.
CString ValueText(int kind, double value, int prompt) {
  KxStValue* format = kxagSettingsValue(kind);
  if (format == nullptr) return CString();
  KxStValueDouble* number = format->asDouble();
  if (prompt != 0 && number != nullptr) return number->valueToPrompt(value);
  return format->valueString(value);
}

}  // namespace

// --- managers and roots ---

KxAgStyleManager* kxagStyleManager() {
  KxAgObjectsApp* app = kxagGetApp();
  return app != nullptr ? &app->m_styleManager : nullptr;
}

// The pointer leads into the application object and is not the caller's to delete. It is null
// without an application, which callers such as referenceUpdate test for.
KxAgObjectManager* kxagObjectManager() {
  KxAgObjectsApp* app = kxagGetApp();
  return app != nullptr ? &app->m_objectManager : nullptr;
}

KxAgTableSuperElevationManager* kxagTableSuperElevationManager() {
  KxAgObjectsApp* app = kxagGetApp();
  return app != nullptr ? &app->m_tableSuperElevationManager : nullptr;
}

ZcDbObjectId kxagModuleStylesRoot(ZcDbDatabase* db) { return kxag::styles().root(db); }
ZcDbObjectId kxagStylesRoot(KxAg::StyleType type, ZcDbDatabase* db) { return kxag::styles().styleRoot(type, db); }
ZcDbObjectId kxagAlignmentStylesRoot(ZcDbDatabase* db) { return kxag::styles().alignmentRoot(db); }
ZcDbObjectId kxagAlignmentObjectsRoot(ZcDbDatabase* db) {
  return kxag::objects().root(KxAg::kObjectAlignment, db);
}

// The formats come from the working database, not from the database of the object being described,
// so the same value may read differently after the working drawing changes.
KxStValue* kxagSettingsValue(int valueKind) {
  return kxstSettingsValue(static_cast<KxSt::ValueType>(valueKind), kxag::workingDatabase(), nullptr);
}

// --- value texts ---

CString kxagDoubleToString(double value) { return ValueText(KxSt::kValueDouble, value, 1); }
CString kxagDistanceToString(double value, int prompt) { return ValueText(KxSt::kValueDistance, value, prompt); }
CString kxagCoordinateToString(double value, int prompt) {
  return ValueText(KxSt::kValueCoordinate, value, prompt);
}
CString kxagElevationToString(double value, int prompt) { return ValueText(KxSt::kValueElevation, value, prompt); }
CString kxagAngleToString(double value, int prompt) { return ValueText(KxSt::kValueAngle, value, prompt); }
CString kxagDirectionToString(double value, int prompt) { return ValueText(KxSt::kValueDirection, value, prompt); }
CString kxagAreaToString(double value, int prompt) { return ValueText(KxSt::kValueArea, value, prompt); }
CString kxagVolumeToString(double value, int prompt) { return ValueText(KxSt::kValueVolume, value, prompt); }
CString kxagGradeToString(double value, int prompt) { return ValueText(KxSt::kValueGrade, value, prompt); }
CString kxagPaperToString(double value, int prompt) { return ValueText(KxSt::kValuePaper, value, prompt); }

// An offset without a value is shown as question marks, because the number that stands for no
// value would otherwise be formatted like a real distance.
CString kxagOffsetToString(double value, int prompt) {
  if (value == KxSt::kNoValue) return CString(L"?????");
  return kxagDistanceToString(value, prompt);
}

CString kxagIntegerToString(int value) { return kxstIntegerToString(value, 0, L'0'); }

CString kxagVariantToString(const VARIANT& value) { return kxstVariantToString(value, nullptr); }

CString kxagPoint2dToString(const ZcGePoint2d& point, int prompt) {
  CString text;
  // The temporary strings live until the end of the whole statement, so the pointers from
  // GetString stay valid during Format; they must not be stored for later use.
  text.Format(L"X: %s, Y: %s", kxagCoordinateToString(point.x, prompt).GetString(),
              kxagCoordinateToString(point.y, prompt).GetString());
  return text;
}

// Z goes through the elevation format, while X and Y use the coordinate format, so their precision
// may differ.
CString kxagPoint3dToString(const ZcGePoint3d& point, int prompt) {
  CString text;
  text.Format(L"X: %s, Y: %s, Z: %s", kxagCoordinateToString(point.x, prompt).GetString(),
              kxagCoordinateToString(point.y, prompt).GetString(),
              kxagElevationToString(point.z, prompt).GetString());
  return text;
}

// The reverse of the prompt form of a distance. Returns 0 without touching value when there is no
// numeric distance format, so the caller must test the result before using value.
int kxagStringToOffset(const CString& text, double& value) {
  KxStValue* format = kxagSettingsValue(KxSt::kValueDistance);
  KxStValueDouble* number = format != nullptr ? format->asDouble() : nullptr;
  return number != nullptr ? number->promptToValue(text, value) : 0;
}

// --- reactor switch, hooks and callbacks ---

void kxagSetAlignmentRactorActive(int active) { kxag::reactorSwitch() = active; }

// A null hook is not appended: the reactor calls every hook it holds, and a
// null one would crash the host on the next change of an alignment.
void kxagAppendAlignmentRactorModifiedFunc(KxAgModifiedFunc func) {
  // Hooks add up: each call appends, with no test for duplicates, so a function registered twice
  // is held twice.
  if (KxAgObjectsApp* app = kxagGetApp(); app != nullptr && func != nullptr) app->m_modifiedHooks.append(func);
}

// Likewise: a null hook would crash the host on the next erase.
void kxagAppendAlignmentRactorErasedFunc(KxAgErasedFunc func) {
  if (KxAgObjectsApp* app = kxagGetApp(); app != nullptr && func != nullptr) app->m_erasedHooks.append(func);
}

// Each setter fills a slot that holds one function: a second call replaces the first, and null
// clears the slot. Unlike the hook lists null is accepted here, so the code that calls a slot has
// to test it first, as the drawing of errors does with m_pProfileErrorData.
#define KXAG_SLOT_SETTER(Name, Type, Member)                  \
  void Name(Type func) {                                     \
    if (KxAgObjectsApp* app = kxagGetApp()) app->Member = func; \
  }

// The type given must be that of the slot, since the macro assigns without a cast; a mismatch then
// fails at compile time.
KXAG_SLOT_SETTER(kxagSetRiseEventFunc, KxAgRiseEventFunc, m_pRiseEvent)
KXAG_SLOT_SETTER(kxagSetAlignmentGetProfileDataAtStationFunc, KxAgProfileDataAtStationFunc, m_pProfileDataAtStation)
KXAG_SLOT_SETTER(kxagSetAlignmentGetProfileSegmentAtStationFunc, KxAgProfileSegmentAtStationFunc,
                 m_pProfileSegmentAtStation)
KXAG_SLOT_SETTER(kxagSetAlignmentGetProfileDataVGPFunc, KxAgProfileStationsFunc, m_pProfileDataVGP)
KXAG_SLOT_SETTER(kxagSetAlignmentGetProfileDataExtremumFunc, KxAgProfileStationsFunc, m_pProfileDataExtremum)
KXAG_SLOT_SETTER(kxagSetAlignmentGetProfileDataPVIFunc, KxAgProfilePVIFunc, m_pProfileDataPVI)
KXAG_SLOT_SETTER(kxagSetAlignmentGetProfileErrorDataFunc, KxAgProfileErrorFunc, m_pProfileErrorData)
KXAG_SLOT_SETTER(kxagSetAlignmentGetBorderErrorDataFunc, KxAgBorderErrorFunc, m_pBorderErrorData)
KXAG_SLOT_SETTER(kxagSetAlignmentSubEraseFunc, KxAgSubEraseFunc, m_pSubErase)

#undef KXAG_SLOT_SETTER

int kxagIsAlignmentExist() { return 0; }
