// The default table styles of the curve schedules (points along a curve,
// segments of a curve) and of the two material quantity tables.
#include "KxDbTableDataCurveEntityPointOn.h"
#include "KxDbTableDataCurveEntitySegment.h"
#include "KxDbTableDataQuantityDetailed.h"
#include "KxDbTableDataQuantitySummary.h"

#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStTemplateFill.h>

#include <initializer_list>

namespace {

// One column of a default style: upper header (null: none), header, the
// content's value type and name (null name: an empty content).
struct CqColumn {
  const wchar_t* group;
  const wchar_t* header;
  KxSt::ValueType type;
  // For the two quantity tables this name must match, character for character, one that their
  // layout_FeatureGetValueByItem() compares; the header above it is free text. The "№" column, for
  // example, asks for "Номер строки".
  const wchar_t* value;
  // Non-zero marks the column as shifted; of the lists in this file only the distance along the
  // curve sets it.
  int shifted;
};

CString CqContent(KxSt::ValueType type, const wchar_t* value) {
  return value != nullptr ? kxstDefaultValueFormatString(type, value, nullptr) : CString();
}

// makeDefault() runs first, so the settings made after it stand whatever defaults it lays down.
void CqStart(KxDbTableStyle* style) {
  style->makeDefault();
  style->setCanBeSorted(1);
  // This is the table-wide switch. It is set apart from the shifted mark of a single column, which
  // CqColumnOf() may still set.
  style->setCanBeShifted(0);
}

// Returns a raw pointer that nothing here deletes; CqFill() passes it straight to the style's
// append().
KxRsTableStyleColumn* CqColumnOf(const CqColumn& c) {
  auto* column = new KxRsTableStyleColumn();
  if (c.group != nullptr) column->setUpperHeaderText(CString(c.group));
  column->setHeaderText(CString(c.header));
  column->setContentValue(CqContent(c.type, c.value));
  if (c.shifted != 0) column->setIsShifted(1);
  return column;
}

// A null style is ignored. The columns are appended in list order, so reordering a list reorders
// the table.
void CqFill(KxDbTableStyle* style, std::initializer_list<CqColumn> columns) {
  if (style == nullptr) return;
  CqStart(style);
  for (const CqColumn& c : columns) style->append(CqColumnOf(c));
}

// The value name of the row number, asked for by the first column of each of the four styles.
constexpr const wchar_t* kCqRow = L"Номер строки";

}  // namespace

// X and Y are formatted as coordinates but Z as an elevation, so Z follows the elevation format
// although it shares their upper header.
void KxDbTableDataCurveEntityPointOn::makeDefaultTableStyle(KxDbTableStyle* style) {
  CqFill(style, {{nullptr, L"№", KxSt::kValueInteger, kCqRow, 0},
                 {nullptr, L"Расстояние", KxSt::kValueDistance, L"Расстояние", 1},
                 {L"Координаты", L"X", KxSt::kValueCoordinate, L"Координата - X", 0},
                 {L"Координаты", L"Y", KxSt::kValueCoordinate, L"Координата - Y", 0},
                 {L"Координаты", L"Z", KxSt::kValueElevation, L"Координата - Z", 0},
                 {nullptr, L"Направление", KxSt::kValueDirection, L"Направление", 0}});
}

// Does not go through CqFill(), because each column here carries two contents, one for straights
// and one for curves, instead of a single one.
void KxDbTableDataCurveEntitySegment::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  CqStart(style);
  style->setMultiContent(1);
  // The order of these names is the order of the contents added per column below: index 0 is the
  // straight, index 1 the curve. Change both together.
  style->arrayMultiContentName().Add(CString(L"Прямая"));
  style->arrayMultiContentName().Add(CString(L"Кривая"));
  // Per column: the straight's content and the arc's (a null name: empty);
  // the variants are the column's content, its single content stays empty.
  struct Multi {
    const wchar_t* group;
    const wchar_t* header;
    KxSt::ValueType type;
    const wchar_t* straight;
    const wchar_t* arc;
  };
  const Multi columns[] = {
      {nullptr, L"№", KxSt::kValueInteger, kCqRow, kCqRow},
      {nullptr, L"Тип сегмента", KxSt::kValueString, L"Тип элемента", L"Тип элемента"},
      {L"Сегмент", L"Длина сегмента, м", KxSt::kValueDistance, L"Длина", L"Длина"},
      {L"Сегмент", L"Радиус кривой, м", KxSt::kValueDistance, nullptr, L"Радиус"},
      {L"Расстояния", L"начала, м", KxSt::kValueDistance, L"Начало - Расстояние", L"Начало - Расстояние"},
      {L"Расстояния", L"конца, м", KxSt::kValueDistance, L"Конец - Расстояние", L"Конец - Расстояние"},
  };
  for (const Multi& c : columns) {
    auto* column = new KxRsTableStyleColumn();
    if (c.group != nullptr) column->setUpperHeaderText(CString(c.group));
    column->setHeaderText(CString(c.header));
    // Both contents are added for each column, even an empty one. If the null straight content of
    // the radius column were skipped, the arc's "Радиус" would land at index 0 and show under the
    // straight.
    column->arrayMultiContentValue().Add(CqContent(c.type, c.straight));
    column->arrayMultiContentValue().Add(CqContent(c.type, c.arc));
    style->append(column);
  }
}

// One row stands for one material on one object, so the consumption is a plain number here and the
// lengths and area are those of that object.
void KxDbTableDataQuantityDetailed::makeDefaultTableStyle(KxDbTableStyle* style) {
  CqFill(style, {{nullptr, L"№", KxSt::kValueInteger, kCqRow, 0},
                 {nullptr, L"Название", KxSt::kValueString, L"Название", 0},
                 {nullptr, L"Описание", KxSt::kValueString, L"Описание", 0},
                 {nullptr, L"Тип присоединения", KxSt::kValueString, L"Тип присоединения", 0},
                 {nullptr, L"Единица измерения", KxSt::kValueString, L"Единица измерения", 0},
                 {nullptr, L"Расход", KxSt::kValueDouble, L"Расход", 0},
                 {nullptr, L"Объем", KxSt::kValueDouble, L"Объем", 0},
                 {nullptr, L"Примечание", KxSt::kValueString, L"Примечание", 0},
                 {nullptr, L"Длина", KxSt::kValueDistance, L"Длина", 0},
                 {nullptr, L"Длина 3D", KxSt::kValueDistance, L"Длина 3D", 0},
                 {nullptr, L"Площадь", KxSt::kValueArea, L"Площадь", 0}});
}

// One row stands for a group of objects. "Расход" is therefore a string, unlike in the detailed
// table: the group's text may be the mark for differing values, which a number format could not
// hold.
void KxDbTableDataQuantitySummary::makeDefaultTableStyle(KxDbTableStyle* style) {
  CqFill(style, {{nullptr, L"№", KxSt::kValueInteger, kCqRow, 0},
                 {nullptr, L"Название", KxSt::kValueString, L"Название", 0},
                 {nullptr, L"Описание", KxSt::kValueString, L"Описание", 0},
                 {nullptr, L"Тип присоединения", KxSt::kValueString, L"Тип присоединения", 0},
                 {nullptr, L"Единица измерения", KxSt::kValueString, L"Единица измерения", 0},
                 {nullptr, L"Расход", KxSt::kValueString, L"Расход", 0},
                 {nullptr, L"Объем", KxSt::kValueDouble, L"Объем", 0},
                 {nullptr, L"Примечание", KxSt::kValueString, L"Примечание", 0},
                 {nullptr, L"Количество объектов", KxSt::kValueInteger, L"Количество объектов", 0},
                 {nullptr, L"Суммарная длина", KxSt::kValueDistance, L"Суммарная длина", 0},
                 {nullptr, L"Суммарная длина 3D", KxSt::kValueDistance, L"Суммарная длина 3D", 0},
                 {nullptr, L"Суммарная площадь", KxSt::kValueArea, L"Суммарная площадь", 0}});
}
