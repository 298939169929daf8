#include "KxDbTableDataAlignmentAlongPoint.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentAlongPoint, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTALONGPOINT", kxagClassAppText(L"Класс ведомости трассы - Объекты вдоль трассы"))

KxDbTableDataAlignmentAlongPoint::KxDbTableDataAlignmentAlongPoint() = default;
KxDbTableDataAlignmentAlongPoint::~KxDbTableDataAlignmentAlongPoint() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentAlongPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataAlignmentAlongPoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}

void KxDbTableDataAlignmentAlongPoint::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  kxag::appendTableColumns(style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
                                   {L"Общие", L"тип", 0, L"Тип объекта", KxSt::kValueString},
                                   {L"Общие", L"слой", 0, L"Имя слоя", KxSt::kValueString},
                                   {L"Пикетаж", L"пикет", 0, L"Пикет", KxSt::kValueStation, 10},
                                   {L"Пикетаж", L"плюс", 0, L"Пикет", KxSt::kValueStation, 12},
                                   {L"Расстояние", L"вправо", 0, L"Расстояние вправо", KxSt::kValueDistance},
                                   {L"Расстояние", L"влево", 0, L"Расстояние влево", KxSt::kValueDistance},
                                   {L"Координаты", L"X", 0, L"Координата - X", KxSt::kValueCoordinate},
                                   {L"Координаты", L"Y", 0, L"Координата - Y", KxSt::kValueCoordinate},
                                   {L"Координаты", L"Z", 0, L"Координата - Z", KxSt::kValueElevation}});
}
