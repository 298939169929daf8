// The exported functions of the sections module (plain C names): the style
// manager and its roots, values formatted by the drawing's settings, the
// reactor switches, the callbacks outside modules install, the current
// section item, the create-in-project hooks, the conversion of old drawings
// and the question asked before erasing an object of the module.
#pragma once

#include "KxScHooks.h"
#include "KxScTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxScStyleManager;
class KxStValue;
class ZcDbDatabase;

extern "C" {

KxScStyleManager* kxscStyleManager();
ZcDbObjectId kxscModuleStylesRoot(ZcDbDatabase* db);
ZcDbObjectId kxscStylesRoot(KxSc::StyleType type, ZcDbDatabase* db);
ZcDbObjectId kxscLineStylesRoot(ZcDbDatabase* db);
ZcDbObjectId kxscSectionStylesRoot(ZcDbDatabase* db);
ZcDbObjectId kxscViewStylesRoot(ZcDbDatabase* db);

// The working drawing settings' value of a KxSt::ValueType (not to be
// deleted), and numbers formatted by it.
KxStValue* kxscSettingsValue(int valueType);
CString kxscDoubleToString(double value);
CString kxscDistanceToString(double value);
CString kxscCoordinateToString(double value);
CString kxscElevationToString(double value);
CString kxscAngleToString(double value);
CString kxscDirectionToString(double value);
CString kxscAreaToString(double value);
CString kxscVolumeToString(double value);
CString kxscGradeToString(double value);
CString kxscPaperToString(double value);

int kxscIsViewRactorActive();
void kxscSetViewRactorActive(int value);
int kxscIsRedSectionRactorActive();
void kxscSetRedSectionRactorActive(int value);
int kxscIsVolumeSectionRactorActive();
void kxscSetVolumeSectionRactorActive(int value);
int kxscIsGroupRactorActive();
void kxscSetGroupRactorActive(int value);
int kxscIsLineRactorActive();
void kxscSetLineRactorActive(int value);
int kxscIsSectionRactorActive();
void kxscSetSectionRactorActive(int value);
int kxscIsSourceRactorActive();
void kxscSetSourceRactorActive(int value);
void kxscSetAlignmentRactorActive(int value);
void kxscSetSectionByLineRactorActive(int value);

void kxscSetSectionsRactorAppendFunc(KxScNotifyFunc func);
void kxscSetSourceRactorAppendFunc(KxScNotifyFunc func);
void kxscSetSourceRactorModifiedFunc(KxScNotifyFunc func);
void kxscSetSourceRactorErasedFunc(KxScNotifyFunc func);
void kxscSetSectionRactorAppendFunc(KxScNotifyFunc func);
void kxscSetSectionRactorModifiedFunc(KxScNotifyFunc func);
void kxscSetSectionRactorErasedFunc(KxScNotifyFunc func);
void kxscSetGroupRactorModifiedFunc(KxScNotifyFunc func);
void kxscSetGroupRactorErasedFunc(KxScNotifyFunc func);
void kxscSetLineRactorModifiedFunc(KxScNotifyFunc func);
void kxscSetLineRactorErasedFunc(KxScNotifyFunc func);
void kxscSetReliefSurfaceElevationFunc(KxScSurfaceElevationFunc func);
void kxscSetRedSectionBoundFunc(KxScBoundsFunc func);
void kxscSetSectionViewGetGeologySectionBorderFunc(KxScBoundsFunc func);
void kxscSetCreateInProjectSampleLineFunc(KxScCreateInProjectFunc func);
void kxscSetCreateInProjectSectionSourceFunc(KxScCreateInProjectFunc func);
void kxscSetCreateInProjectCrossSectionFunc(KxScCreateInProjectFunc func);
int kxscCreateInProjectSampleLine(ZcDbEntity* entity);
int kxscCreateInProjectSectionSource(ZcDbEntity* entity);
int kxscCreateInProjectCrossSection(ZcDbEntity* entity);

CString kxscCurrentSectionItem();
void kxscSetCurrentSectionItem(const CString& item);

// Converts the legacy sections of the working drawing; nothing to convert in
// this form.
void kxscConvertOldSections();
// "Удалить объект из чертежа ?", or the question naming the object's kind
// and name.
CString kxscRemoveMessage(const ZcDbObjectId& id);

}  // extern "C"
