/*
 * Offers the profile module's services as free functions that hold no state of their own. Style
 * roots are asked of the style manager, hooks are stored in the application object, and number
 * texts go through the value objects of the host's working drawing. The reactor switch set here is
 * the same variable that the database reactor tests before it handles a profile.
 */
#include "KxPfExports.h"
#include "KxPfProfileRactorSwitch.h"

#include "KxDbProfileView.h"

#include <appearance/KxStConversion.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>
#include <db/HostApplicationServices.h>

namespace {

// The to-text and from-text forms of a value through the working drawing's
// value object of its kind (kinds 2 to 12 are numbers).
CString PxValueText(KxSt::ValueType kind, double value, int prompt) {
  // Nonzero prompt selects the form meant for input, the counterpart of promptToValue below; zero
  // selects the display form. asDouble() needs a numeric kind, so text kinds must not be passed
  // here.
  KxStValue* format = kxpfSettingsValue(kind);
  return prompt != 0 ? format->asDouble()->valueToPrompt(value) : format->valueString(value);
}

int PxTextValue(KxSt::ValueType kind, const CString& text, double& value) {
  // Reads text by the rules of the same value object that writes it, and returns the status of
  // promptToValue unchanged.
  return kxpfSettingsValue(kind)->asDouble()->promptToValue(text, value);
}

}  // namespace

// --- module access ---

KxStValue* kxpfSettingsValue(KxSt::ValueType valueKind) {
  // Looked up on each call, so a text follows the settings of whichever drawing is the working one
  // at that moment, not of the drawing that owns the labelled object.
  return kxstSettingsValue(valueKind, zcdbHostApplicationServices()->workingDatabase(), nullptr);
}

// The three root functions take the drawing explicitly, unlike the value texts, which use the
// working one.
ZcDbObjectId kxpfStylesRoot(KxPf::StyleType type, ZcDbDatabase* db) { return kxpfStyleManager()->styleRoot(type, db); }
ZcDbObjectId kxpfProfileStylesRoot(ZcDbDatabase* db) { return kxpfStyleManager()->profileRoot(db); }
ZcDbObjectId kxpfViewStylesRoot(ZcDbDatabase* db) { return kxpfStyleManager()->viewRoot(db); }

// --- reactor switches and hooks ---

void kxpfSetProfileRactorActive(int active) { profileRactorActive = active; }
// The hook is called at the end of onProfileModified; passing nullptr switches it off.
void kxpfSetProfileRactorModifiedFunc(KxPfProfileModifiedFunc func) {
  kxpfGetApp()->setProfileRactorModifiedFunc(func);
}
// The hook is called for erasing and for restoring, told apart by its second argument; nullptr
// switches it off.
void kxpfSetProfileRactorErasedFunc(KxPfProfileErasedFunc func) {
  kxpfGetApp()->setProfileRactorErasedFunc(func);
}

// --- geology ---

void kxpfSetProfileGetGeologyElementNameFunc(KxPfGeologyElementNameFunc func) {
  // The three geology hooks are plain fields of the application object, and a new function
  // replaces the one before it.
  kxpfGetApp()->geologyElementNameFunc = func;
}
void kxpfSetProfileGetGeologySectionBorderFunc(KxPfGeologySectionBorderFunc func) {
  kxpfGetApp()->geologySectionBorderFunc = func;
}
void kxpfSetProfileGetGeologyProfileByViewFunc(KxPfGeologyProfileByViewFunc func) {
  kxpfGetApp()->geologyProfileByViewFunc = func;
}
CString kxpfGeologyElementNameByPointForSection(const ZcDbObjectId& geologyId, const ZcGePoint2d& point,
                                                ZcDbObject* labelled) {
  // Goes through the application object's geologyElementName method and not straight through the
  // stored pointer.
  return kxpfGetApp()->geologyElementName(geologyId, point, labelled);
}

// --- value texts ---

CString kxpfIntegerToString(int value) { return kxpfSettingsValue(KxSt::kValueInteger)->valueString(value); }
// Has no prompt parameter: a plain double is written in its input form, so kxpfStringToDouble
// reads the same notation.
CString kxpfDoubleToString(double value) { return PxValueText(KxSt::kValueDouble, value, 1); }
// This and the similar functions below differ only in the value kind, which picks the units and
// precision.
CString kxpfDistanceToString(double value, int prompt) { return PxValueText(KxSt::kValueDistance, value, prompt); }
CString kxpfCoordinateToString(double value, int prompt) {
  return PxValueText(KxSt::kValueCoordinate, value, prompt);
}
CString kxpfElevationToString(double value, int prompt) { return PxValueText(KxSt::kValueElevation, value, prompt); }
CString kxpfAngleToString(double value, int prompt) { return PxValueText(KxSt::kValueAngle, value, prompt); }
CString kxpfDirectionToString(double value, int prompt) { return PxValueText(KxSt::kValueDirection, value, prompt); }
CString kxpfAreaToString(double value, int prompt) { return PxValueText(KxSt::kValueArea, value, prompt); }
CString kxpfVolumeToString(double value, int prompt) { return PxValueText(KxSt::kValueVolume, value, prompt); }
CString kxpfGradeToString(double value, int prompt) { return PxValueText(KxSt::kValueGrade, value, prompt); }
CString kxpfPaperToString(double value, int prompt) { return PxValueText(KxSt::kValuePaper, value, prompt); }

// The exception among the readers: integers are parsed without the working drawing's value object.
int kxpfStringToInteger(const CString& text, int& value) { return kxstStringToInteger(text, value); }
// From here on each reader names the same kind as its writer above. Pairing different kinds would
// read a text by the wrong units.
int kxpfStringToDouble(const CString& text, double& value) { return PxTextValue(KxSt::kValueDouble, text, value); }
int kxpfStringToDistance(const CString& text, double& value) {
  return PxTextValue(KxSt::kValueDistance, text, value);
}
int kxpfStringToCoordinate(const CString& text, double& value) {
  return PxTextValue(KxSt::kValueCoordinate, text, value);
}
int kxpfStringToElevation(const CString& text, double& value) {
  return PxTextValue(KxSt::kValueElevation, text, value);
}
int kxpfStringToAngle(const CString& text, double& value) { return PxTextValue(KxSt::kValueAngle, text, value); }
int kxpfStringToDirection(const CString& text, double& value) {
  return PxTextValue(KxSt::kValueDirection, text, value);
}
int kxpfStringToArea(const CString& text, double& value) { return PxTextValue(KxSt::kValueArea, text, value); }
int kxpfStringToVolume(const CString& text, double& value) { return PxTextValue(KxSt::kValueVolume, text, value); }
int kxpfStringToGrade(const CString& text, double& value) { return PxTextValue(KxSt::kValueGrade, text, value); }
int kxpfStringToPaper(const CString& text, double& value) { return PxTextValue(KxSt::kValuePaper, text, value); }

