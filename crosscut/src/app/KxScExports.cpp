/*
 * Offers plain functions over the one application object that kxscGetApp returns, so callers need
 * not know its class. Style lookups go through its style manager, and callbacks set here land in
 * its members, where the creation calls further down pick them up. The reactor switches are
 * reached apart from it, through kxsc::switches(). Numbers become text through the settings of the
 * working database, so the same value can read differently in another drawing. The last function
 * builds the question asked before an object is deleted.
 */
#include "KxScExports.h"

#include "KxDbCrossSection.h"
#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSampleLine.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewGroup.h"
#include "KxScObjectsApp.h"

#include <appearance/KxStDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueBase.h>
#include <appearance/KxStValueNumeric.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

namespace {

// Gives an empty string when there is no working database, no settings value for the type, or one
// that asDouble() does not give as a double; callers get no other sign of failure. The pointer
// from kxscSettingsValue is used here and not deleted.
CString SettingsText(KxSt::ValueType type, double value) {
  KxStValue* settings = kxscSettingsValue(type);
  KxStValueDouble* number = settings != nullptr ? settings->asDouble() : nullptr;
  return number != nullptr ? number->valueToPrompt(value) : CString();
}

ZcDbDatabase* ExportsWorkingDatabase() { return zcdbHostApplicationServices()->workingDatabase(); }

// Stores a provider or text in the application object's member, replacing
// the one before.
template <class T, class V>
void ScSetAppMember(T KxScObjectsApp::*member, const V& value) {
  // Without an application object the value is dropped silently, so a callback has to be set once
  // that object exists. The member pointer picks the field, which lets one template serve the
  // function pointers and the CString of the current section item alike.
  if (KxScObjectsApp* app = kxscGetApp()) app->*member = value;
}

}  // namespace

KxScStyleManager* kxscStyleManager() { return kxscGetApp() != nullptr ? &kxscGetApp()->m_styleManager : nullptr; }
// This and the four lookups below only forward to KxScStyleManager. The branch they search is
// built by its createDatabase, which OnkLoadDwgMsg runs when a drawing loads.
ZcDbObjectId kxscModuleStylesRoot(ZcDbDatabase* db) { return kxscStyleManager()->root(db); }
// A retired type code makes styleRoot show a message and return a null id.
ZcDbObjectId kxscStylesRoot(KxSc::StyleType type, ZcDbDatabase* db) { return kxscStyleManager()->styleRoot(type, db); }
ZcDbObjectId kxscLineStylesRoot(ZcDbDatabase* db) { return kxscStyleManager()->lineRoot(db); }
ZcDbObjectId kxscSectionStylesRoot(ZcDbDatabase* db) { return kxscStyleManager()->sectionRoot(db); }
ZcDbObjectId kxscViewStylesRoot(ZcDbDatabase* db) { return kxscStyleManager()->viewRoot(db); }

// Answers null while there is no working database, which SettingsText turns into an empty string.
KxStValue* kxscSettingsValue(int valueType) {
  ZcDbDatabase* db = ExportsWorkingDatabase();
  return db != nullptr ? kxstSettingsValue(static_cast<KxSt::ValueType>(valueType), db, nullptr) : nullptr;
}
// The ten functions from here to kxscPaperToString differ only in the value type, which selects
// the settings entry that does the formatting.
CString kxscDoubleToString(double value) { return SettingsText(KxSt::kValueDouble, value); }
CString kxscDistanceToString(double value) { return SettingsText(KxSt::kValueDistance, value); }
CString kxscCoordinateToString(double value) { return SettingsText(KxSt::kValueCoordinate, value); }
CString kxscElevationToString(double value) { return SettingsText(KxSt::kValueElevation, value); }
CString kxscAngleToString(double value) { return SettingsText(KxSt::kValueAngle, value); }
CString kxscDirectionToString(double value) { return SettingsText(KxSt::kValueDirection, value); }
CString kxscAreaToString(double value) { return SettingsText(KxSt::kValueArea, value); }
CString kxscVolumeToString(double value) { return SettingsText(KxSt::kValueVolume, value); }
CString kxscGradeToString(double value) { return SettingsText(KxSt::kValueGrade, value); }
CString kxscPaperToString(double value) { return SettingsText(KxSt::kValuePaper, value); }

// These pairs do not go through kxscGetApp, unlike the callback setters below. Code that changes a
// switch for a while should read the old value first and put that back, not assume it was 1.
int kxscIsViewRactorActive() { return kxsc::switches().view; }
void kxscSetViewRactorActive(int value) { kxsc::switches().view = value; }
int kxscIsRedSectionRactorActive() { return kxsc::switches().redSection; }
void kxscSetRedSectionRactorActive(int value) { kxsc::switches().redSection = value; }
int kxscIsVolumeSectionRactorActive() { return kxsc::switches().volumeSection; }
void kxscSetVolumeSectionRactorActive(int value) { kxsc::switches().volumeSection = value; }
int kxscIsGroupRactorActive() { return kxsc::switches().group; }
void kxscSetGroupRactorActive(int value) { kxsc::switches().group = value; }
int kxscIsLineRactorActive() { return kxsc::switches().line; }
void kxscSetLineRactorActive(int value) { kxsc::switches().line = value; }
int kxscIsSectionRactorActive() { return kxsc::switches().section; }
void kxscSetSectionRactorActive(int value) { kxsc::switches().section = value; }
int kxscIsSourceRactorActive() { return kxsc::switches().source; }
void kxscSetSourceRactorActive(int value) { kxsc::switches().source = value; }
void kxscSetAlignmentRactorActive(int value) { kxsc::switches().alignment = value; }
void kxscSetSectionByLineRactorActive(int value) { kxsc::switches().sectionByLine = value; }

// One callback is held per event, so two listeners cannot share it: the later call wins.
void kxscSetSectionsRactorAppendFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::sectionsRactorAppendFunc, func);
}
void kxscSetSourceRactorAppendFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::sourceRactorAppendFunc, func);
}
void kxscSetSourceRactorModifiedFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::sourceRactorModifiedFunc, func);
}
void kxscSetSourceRactorErasedFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::sourceRactorErasedFunc, func);
}
void kxscSetSectionRactorAppendFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::sectionRactorAppendFunc, func);
}
void kxscSetSectionRactorModifiedFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::sectionRactorModifiedFunc, func);
}
void kxscSetSectionRactorErasedFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::sectionRactorErasedFunc, func);
}
void kxscSetGroupRactorModifiedFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::groupRactorModifiedFunc, func);
}
void kxscSetGroupRactorErasedFunc(KxScNotifyFunc func) { ScSetAppMember(&KxScObjectsApp::groupRactorErasedFunc, func); }
void kxscSetLineRactorModifiedFunc(KxScNotifyFunc func) {
  ScSetAppMember(&KxScObjectsApp::lineRactorModifiedFunc, func);
}
void kxscSetLineRactorErasedFunc(KxScNotifyFunc func) { ScSetAppMember(&KxScObjectsApp::lineRactorErasedFunc, func); }
// The constructor of KxScObjectsApp hands out the addresses of this member and of the two set just
// below, so a new function is seen through those slots without a further registration.
void kxscSetReliefSurfaceElevationFunc(KxScSurfaceElevationFunc func) {
  ScSetAppMember(&KxScObjectsApp::reliefSurfaceElevationFunc, func);
}
void kxscSetRedSectionBoundFunc(KxScBoundsFunc func) { ScSetAppMember(&KxScObjectsApp::redSectionBoundFunc, func); }
void kxscSetSectionViewGetGeologySectionBorderFunc(KxScBoundsFunc func) {
  ScSetAppMember(&KxScObjectsApp::geologySectionBorderFunc, func);
}
void kxscSetCreateInProjectSampleLineFunc(KxScCreateInProjectFunc func) {
  ScSetAppMember(&KxScObjectsApp::createInProjectSampleLineFunc, func);
}
void kxscSetCreateInProjectSectionSourceFunc(KxScCreateInProjectFunc func) {
  ScSetAppMember(&KxScObjectsApp::createInProjectSectionSourceFunc, func);
}
void kxscSetCreateInProjectCrossSectionFunc(KxScCreateInProjectFunc func) {
  ScSetAppMember(&KxScObjectsApp::createInProjectCrossSectionFunc, func);
}
// Returns what the registered callback answers, or 0 when there is no application object or no
// callback. A 0 therefore does not tell the caller whether the callback ran. The two functions
// below work the same way.
int kxscCreateInProjectSampleLine(ZcDbEntity* entity) {
  KxScCreateInProjectFunc f = kxscGetApp() != nullptr ? kxscGetApp()->createInProjectSampleLineFunc : nullptr;
  return f != nullptr ? f(entity) : 0;
}
int kxscCreateInProjectSectionSource(ZcDbEntity* entity) {
  KxScCreateInProjectFunc f = kxscGetApp() != nullptr ? kxscGetApp()->createInProjectSectionSourceFunc : nullptr;
  return f != nullptr ? f(entity) : 0;
}
int kxscCreateInProjectCrossSection(ZcDbEntity* entity) {
  KxScCreateInProjectFunc f = kxscGetApp() != nullptr ? kxscGetApp()->createInProjectCrossSectionFunc : nullptr;
  return f != nullptr ? f(entity) : 0;
}

CString kxscCurrentSectionItem() { return kxscGetApp() != nullptr ? kxscGetApp()->currentSectionItem : CString(); }
void kxscSetCurrentSectionItem(const CString& item) { ScSetAppMember(&KxScObjectsApp::currentSectionItem, item); }

// OnkLoadDwgMsg calls this for a drawing whose section node carries no conversion mark. The mark
// is tested and set there, not in this function.
void kxscConvertOldSections() { KxScObjectsApp::convertOldSections(); }

// Builds the question from the object's kind and name, and falls back to the general wording when
// either cannot be found, so the caller has a text to show in every case.
CString kxscRemoveMessage(const ZcDbObjectId& id) {
  const CString fallback(L"Удалить объект из чертежа ?");
  ZcDbObject* object = nullptr;
  // The null test comes first, so a null id is not opened. After a failed open there is nothing to
  // close, hence the direct return.
  if (id.isNull() || zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return fallback;
  CString kind;
  // The first match wins, and isKindOf also accepts classes derived from the one named. An object
  // of another class leaves kind empty and ends in the general question.
  if (object->isKindOf(KxDbCrossSection::desc())) kind = L" сечение ";
  else if (object->isKindOf(KxDbCrossSectionSource::desc())) kind = L" источник сечения ";
  else if (object->isKindOf(KxDbSampleLine::desc())) kind = L" линию сечения ";
  else if (object->isKindOf(KxDbSampleGroup::desc())) kind = L" группу линий сечений ";
  else if (object->isKindOf(KxDbSectionView::desc())) kind = L" окно сечения ";
  else if (object->isKindOf(KxDbSectionViewGroup::desc())) kind = L" группу окон сечений ";
  // Closed before the name is asked for: kxstGetObjectName works from the id and may have to open
  // the object itself.
  object->close();
  const CString name = kxstGetObjectName(id);
  // The placeholder for a missing value counts as no name; without this test it would stand in the
  // question as if it were one.
  if (kind.IsEmpty() || name.IsEmpty() || name == CString(L"<НЕТ ЗНАЧЕНИЯ>")) return fallback;
  return CString(L"Удалить ") + kind + CString(L"<") + name + CString(L">") + CString(L" из чертежа ?");
}
