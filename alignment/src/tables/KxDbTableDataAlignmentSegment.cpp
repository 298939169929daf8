#include "KxDbTableDataAlignmentSegment.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentSegment, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTSEGMENT", kxagClassAppText(L"Класс ведомости трассы - Элементы плана"))

KxDbTableDataAlignmentSegment::KxDbTableDataAlignmentSegment() = default;
KxDbTableDataAlignmentSegment::~KxDbTableDataAlignmentSegment() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentSegment::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbTableDataAlignmentSegment::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxag::dwgInEmptyRecord(filer);
}

void KxDbTableDataAlignmentSegment::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  style->setMultiContent(1);
  for (const wchar_t* variant : {L"Прямая", L"Кривая", L"Клотоида"}) style->arrayMultiContentName().Add(CString(variant));
  // One template per element type: tangent, circular curve, transition curve.
  struct Column {
    const wchar_t* upperHeader;
    const wchar_t* header;
    CString templates[3];
  };
  auto field = [](KxSt::ValueType type, const wchar_t* name) { return kxstDefaultValueFormatString(type, name); };
  const CString number = field(KxSt::kValueInteger, L"Номер строки");
  const CString kind = field(KxSt::kValueString, L"Тип элемента");
  const CString length = field(KxSt::kValueDistance, L"Длина");
  const CString start = field(KxSt::kValueStation, L"Начало - Пикет");
  const CString end = field(KxSt::kValueStation, L"Конец - Пикет");
  const Column columns[] = {
      {nullptr, L"№", {number, number, number}},
      {nullptr, L"Тип элемента", {kind, kind, kind}},
      {L"Элемент", L"Длина элемента", {length, length, length}},
      {L"Элемент", L"Радиус кривой", {CString(), field(KxSt::kValueDistance, L"Радиус"), CString()}},
      {L"Пикетаж", L"Пикет начала", {start, start, start}},
      {L"Пикетаж", L"Пикет конца", {end, end, end}},
  };
  for (const Column& c : columns) {
    auto* column = new KxRsTableStyleColumn();
    if (c.upperHeader != nullptr) column->setUpperHeaderText(CString(c.upperHeader));
    column->setHeaderText(CString(c.header));
    for (const CString& t : c.templates) column->arrayMultiContentValue().Add(t);
    style->append(column);
  }
}
