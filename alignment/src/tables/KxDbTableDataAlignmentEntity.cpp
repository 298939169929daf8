#include "KxDbTableDataAlignmentEntity.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentEntity, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTENTITY", kxagClassAppText(L"Класс ведомости трассы - Разбивочная"))

KxDbTableDataAlignmentEntity::KxDbTableDataAlignmentEntity() = default;
KxDbTableDataAlignmentEntity::~KxDbTableDataAlignmentEntity() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataAlignmentEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}

void KxDbTableDataAlignmentEntity::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(0);
  style->setCanBeShifted(1);
  const wchar_t* const coordinates = L"Координаты точки";
  const wchar_t* const part = L"Параметры участка";
  kxag::appendTableColumns(style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
                                   {nullptr, L"Тип точки", 0, L"Точка - Тип", KxSt::kValueString},
                                   {nullptr, L"Пикетаж", 0, L"Точка - Пикет", KxSt::kValueStation},
                                   {coordinates, L"X", 0, L"Точка - Восток", KxSt::kValueCoordinate},
                                   {coordinates, L"Y", 0, L"Точка - Север", KxSt::kValueCoordinate},
                                   {nullptr, L"Вид участка", 1, L"Элемент - Тип", KxSt::kValueString},
                                   {part, L"D", 1, L"Элемент - Направление", KxSt::kValueDirection},
                                   {part, L"L", 1, L"Элемент - Длина", KxSt::kValueDistance},
                                   {part, L"A", 1, L"Кривая - Угол", KxSt::kValueAngle},
                                   {part, L"R", 1, L"Кривая - Радиус", KxSt::kValueDistance},
                                   {part, L"T", 1, L"Кривая - Тангенс", KxSt::kValueDistance},
                                   {part, L"K", 1, L"Кривая - Длина", KxSt::kValueDistance},
                                   {part, L"Б", 1, L"Кривая - Биссектриса", KxSt::kValueDistance},
                                   {part, L"Д", 1, L"Кривая - Домер", KxSt::kValueDistance}});
}
