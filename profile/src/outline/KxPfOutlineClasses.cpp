// The module's classes whose behaviour comes with the later parts of the
// module (views, bands, view labels, sub-entities, tables, settings): they
// are registered so that drawings holding them read as themselves, and file
// the own part of their record as a version only.
#include "KxDbProfileViewStyle.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyle.h"
#include "KxDbProfileViewBandStyleProfile.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxDbProfileViewBandStyleHG.h"
#include "KxDbProfileViewBandStyleSD.h"
#include "KxDbProfileViewBandStyleError.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewLabel.h"
#include "KxDbSettingsProfile.h"
#include "KxDbProfileEntity.h"
#include "KxDbProfileEntityTangent.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurve.h"
#include "KxDbTableDataProfileElevation.h"
#include "KxDbTableDataProfileEntity.h"
#include "KxDbTableDataProfileStationData.h"

#include "KxPfClassText.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleProfile, L"KxDbProfileViewBandStyle", 33, 4, 0, L"KXDBPROFILEVIEWBANDSTYLEPROFILE", kxpfClassAppText(L"Стиль полоски окна профиля - Данные профиля"))
KxDbProfileViewBandStyleProfile::KxDbProfileViewBandStyleProfile() = default;
KxDbProfileViewBandStyleProfile::~KxDbProfileViewBandStyleProfile() = default;

Zcad::ErrorStatus KxDbProfileViewBandStyleProfile::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleProfile::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleVG, L"KxDbProfileViewBandStyle", 33, 4, 0, L"KXDBPROFILEVIEWBANDSTYLEVG", kxpfClassAppText(L"Стиль полоски окна профиля - Вертикальная геометрия"))
KxDbProfileViewBandStyleVG::KxDbProfileViewBandStyleVG() = default;
KxDbProfileViewBandStyleVG::~KxDbProfileViewBandStyleVG() = default;

Zcad::ErrorStatus KxDbProfileViewBandStyleVG::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleVG::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleHG, L"KxDbProfileViewBandStyle", 33, 4, 0, L"KXDBPROFILEVIEWBANDSTYLEHG", kxpfClassAppText(L"Стиль полоски окна профиля - Горизонтальная геометрия"))
KxDbProfileViewBandStyleHG::KxDbProfileViewBandStyleHG() = default;
KxDbProfileViewBandStyleHG::~KxDbProfileViewBandStyleHG() = default;

Zcad::ErrorStatus KxDbProfileViewBandStyleHG::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleHG::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleSD, L"KxDbProfileViewBandStyle", 33, 4, 0, L"KXDBPROFILEVIEWBANDSTYLESD", kxpfClassAppText(L"Стиль полоски окна профиля - Пикетажные данные"))
KxDbProfileViewBandStyleSD::KxDbProfileViewBandStyleSD() = default;
KxDbProfileViewBandStyleSD::~KxDbProfileViewBandStyleSD() = default;

Zcad::ErrorStatus KxDbProfileViewBandStyleSD::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleSD::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleError, L"KxDbProfileViewBandStyle", 33, 4, 0, L"KXDBPROFILEVIEWBANDSTYLEERROR", kxpfClassAppText(L"Стиль полоски окна профиля - Контроль нарушений"))
KxDbProfileViewBandStyleError::KxDbProfileViewBandStyleError() = default;
KxDbProfileViewBandStyleError::~KxDbProfileViewBandStyleError() = default;

Zcad::ErrorStatus KxDbProfileViewBandStyleError::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleError::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewLabel, L"KxDbLabel", 33, 4, 0, L"KXDBPROFILEVIEWLABEL", kxpfClassAppText(L"Подпись окна профиля"))
KxDbProfileViewLabel::KxDbProfileViewLabel() = default;
KxDbProfileViewLabel::~KxDbProfileViewLabel() = default;

Zcad::ErrorStatus KxDbProfileViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsProfile, L"KxDbSettings", 33, 4, 0, L"KXDBSETTINGSPROFILE", kxpfClassAppText(L"Установки профиля"))
KxDbSettingsProfile::KxDbSettingsProfile() = default;
KxDbSettingsProfile::~KxDbSettingsProfile() = default;

Zcad::ErrorStatus KxDbSettingsProfile::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  return dwgOutVersionRecord(filer, 0);
}

Zcad::ErrorStatus KxDbSettingsProfile::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  return dwgInVersionRecord(filer, 0);
}

ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbProfileEntity, L"KxDbStyleCurve")
KxDbProfileEntity::KxDbProfileEntity() = default;
KxDbProfileEntity::~KxDbProfileEntity() = default;

Zcad::ErrorStatus KxDbProfileEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityTangent, L"KxDbProfileEntity", 33, 4, 0, L"KXDBPROFILEENTITYTANGENT", kxpfClassAppText(L"Примитив профиля - Прямая"))
KxDbProfileEntityTangent::KxDbProfileEntityTangent() = default;
KxDbProfileEntityTangent::~KxDbProfileEntityTangent() = default;

Zcad::ErrorStatus KxDbProfileEntityTangent::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileEntityTangent::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurveParabolic, L"KxDbProfileEntity", 33, 4, 0, L"KXDBPROFILEENTITYCURVEPARABOLIC", kxpfClassAppText(L"Примитив профиля - Параболическая кривая"))
KxDbProfileEntityCurveParabolic::KxDbProfileEntityCurveParabolic() = default;
KxDbProfileEntityCurveParabolic::~KxDbProfileEntityCurveParabolic() = default;

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurveCircular, L"KxDbProfileEntity", 33, 4, 0, L"KxDbProfileEntityCurveCircular", kxpfClassAppText(L"Примитив профиля - Круговая кривая"))
KxDbProfileEntityCurveCircular::KxDbProfileEntityCurveCircular() = default;
KxDbProfileEntityCurveCircular::~KxDbProfileEntityCurveCircular() = default;

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurveAsymmetric, L"KxDbProfileEntity", 33, 4, 0, L"KXDBPROFILEENTITYCURVEASYMMETRIC", kxpfClassAppText(L"Примитив профиля - Несимметричная кривая"))
KxDbProfileEntityCurveAsymmetric::KxDbProfileEntityCurveAsymmetric() = default;
KxDbProfileEntityCurveAsymmetric::~KxDbProfileEntityCurveAsymmetric() = default;

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurve, L"KxDbProfileEntity", 33, 4, 0, L"KXDBPROFILEENTITYCURVE", kxpfClassAppText(L"Примитив профиля - Кривая"))
KxDbProfileEntityCurve::KxDbProfileEntityCurve() = default;
KxDbProfileEntityCurve::~KxDbProfileEntityCurve() = default;

Zcad::ErrorStatus KxDbProfileEntityCurve::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbProfileEntityCurve::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataProfileElevation, L"KxDbTableData", 33, 4, 0, L"KXDBTABLEDATAPROFILEELEVATION", kxpfClassAppText(L"Ведомость отметок профиля"))
KxDbTableDataProfileElevation::KxDbTableDataProfileElevation() = default;
KxDbTableDataProfileElevation::~KxDbTableDataProfileElevation() = default;

Zcad::ErrorStatus KxDbTableDataProfileElevation::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataProfileElevation::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataProfileEntity, L"KxDbTableData", 33, 4, 0, L"KXDBTABLEDATAPROFILEENTITY", kxpfClassAppText(L"Ведомость элементов профиля"))
KxDbTableDataProfileEntity::KxDbTableDataProfileEntity() = default;
KxDbTableDataProfileEntity::~KxDbTableDataProfileEntity() = default;

Zcad::ErrorStatus KxDbTableDataProfileEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataProfileEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataProfileStationData, L"KxDbTableData", 33, 4, 0, L"KXDBTABLEDATAPROFILESTATIONDATA", kxpfClassAppText(L"Ведомость пикетажных данных профиля"))
KxDbTableDataProfileStationData::KxDbTableDataProfileStationData() = default;
KxDbTableDataProfileStationData::~KxDbTableDataProfileStationData() = default;

Zcad::ErrorStatus KxDbTableDataProfileStationData::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataProfileStationData::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}
