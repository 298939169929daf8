#include "KxDbTableDataAlignmentPI.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentPI, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTPI", kxagClassAppText(L"Класс ведомости трассы - Углы поворота"))

KxDbTableDataAlignmentPI::KxDbTableDataAlignmentPI() = default;
KxDbTableDataAlignmentPI::~KxDbTableDataAlignmentPI() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentPI::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataAlignmentPI::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}

void KxDbTableDataAlignmentPI::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(0);
  style->setCanBeShifted(1);
  const wchar_t* const coordinates = L"Координаты точки";
  const wchar_t* const curve = L"Элементы кривой";
  // "KК": a Latin K, then a Cyrillic К, as stored styles have it.
  kxag::appendTableColumns(
      style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
              {nullptr, L"Обозначение точки", 0, L"ВУ - Тип", KxSt::kValueString},
              {coordinates, L"А", 0, L"ВУ - Восток", KxSt::kValueCoordinate},
              {coordinates, L"Б", 0, L"ВУ - Север", KxSt::kValueCoordinate},
              {nullptr, L"Расстояние между точками", 1, L"Расстояние между ВУ", KxSt::kValueDistance},
              {curve, L"Угол", 0, L"Кривая - Угол", KxSt::kValueAngle},
              {curve, L"Радиус", 0, L"Кривая - Радиус", KxSt::kValueDistance},
              {curve, L"Тангенс", 0, L"Кривая - Входной тангенс", KxSt::kValueDistance},
              {curve, L"Кривая", 0, L"Кривая - Длина", KxSt::kValueDistance},
              {curve, L"Длина переходной кривой", 0, L"Кривая - Длина начальной клотоиды", KxSt::kValueDistance},
              {L"Пикет", L"НК", 0, L"Пикетаж - Начало кривой", KxSt::kValueStation},
              {L"Пикет", L"K\u041a", 0, L"Пикетаж - Конец кривой", KxSt::kValueStation},
              {nullptr, L"Прямая вставка", 1, L"Прямая вставка - Длина", KxSt::kValueDistance}});
}
