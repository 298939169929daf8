#include "KxRsNetTrenchTableColumn.h"

#include <db/DwgFiler.h>

namespace {

const wchar_t* const kNtSegmentPropertyNames[] = {
    L"Номер",
    L"Сеть",
    L"Труба",
    L"Пикет начала",
    L"Пикет конца",
    L"Длина",
    L"Глубина от, м",
    L"Отметка земли в начале",
    L"Глубина до, м",
    L"Отметка земли в конце",
    L"Средняя глубина",
    L"Площадь начального сечения",
    L"Площадь конечного сечения",
    L"Среднее сечение",
    L"Откос",
    L"Рабочая зона",
    L"Толщина недобора",
    L"Объем труб",
    L"Объем",
    L"Высота подсыпки",
    L"Высота засыпки",
    L"Объем подсыпки песка",
    L"Местный грунт",
    L"Объем ручной копки",
    L"Объем механизированной копки",
    L"Объем лишнего грунта",
    L"Вес лишнего грунта",
    L"Плотность грунта",
    L"Описание",
};

// Property 17 is the pit's volume less the well's, as its value is.
const wchar_t* const kNtDitchPropertyNames[] = {
    L"Номер",
    L"Номер колодца",
    L"Имя сети",
    L"Марка колодца",
    L"Диаметр колодца",
    L"A",
    L"B",
    L"Откос",
    L"Высота песчаного основания",
    L"Высота колодца",
    L"Плотность грунта",
    L"Толщина недобора",
    L"Размер рабочей зоны",
    L"Площадь основания",
    L"Площадь верха",
    L"Объем котлована",
    L"Объем колодца",
    L"Объем котлована - объем колодца",
    L"Объем песка",
    L"Объем ручной копки",
    L"Объем механизированной копки",
    L"Объем засыпки",
    L"Объем лишнего грунта",
    L"Вес лишнего грунта",
    L"Периметр",
    L"Описание",
};

template <std::size_t N>
CString NtTableName(const wchar_t* const (&names)[N], int type) {
  return type >= 0 && type < static_cast<int>(N) ? CString(names[type]) : CString();
}

}  // namespace

KxRsNetTrenchTableColumn::KxRsNetTrenchTableColumn(int tableType, int propertyType)
    : m_tableType(tableType), m_propertyType(propertyType) {}

CString KxRsNetTrenchTableColumn::segmentPropertyName(int propertyType) {
  return NtTableName(kNtSegmentPropertyNames, propertyType);
}

CString KxRsNetTrenchTableColumn::ditchPropertyName(int propertyType) {
  return NtTableName(kNtDitchPropertyNames, propertyType);
}

CString KxRsNetTrenchTableColumn::name(int tableType, int propertyType) {
  if (tableType == 0) return segmentPropertyName(propertyType);
  if (tableType == 1) return ditchPropertyName(propertyType);
  return CString();
}

Zcad::ErrorStatus KxRsNetTrenchTableColumn::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (filer->writeUInt32(kCurrentVersionNumber) != Zcad::eOk) return filer->filerStatus();
  filer->writeInt32(m_propertyType);
  filer->writeString(m_caption);
  filer->writeBoolean(m_captionSet != 0 ? 1 : 0);
  filer->writeBoolean(m_visibility != 0 ? 1 : 0);
  filer->writeBoolean(m_editable != 0 ? 1 : 0);
  filer->writeDouble(m_width);
  filer->writeString(m_prefix);
  filer->writeString(m_suffix);
  filer->writeString(m_formatString);
  filer->writeInt32(m_valueType);
  filer->writeBoolean(m_totalValueEnabled != 0 ? 1 : 0);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsNetTrenchTableColumn::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  std::int32_t propertyType = 0, valueType = 0;
  int captionSet = 0, visible = 0, editable = 0, total = 0;
  double width = 0.0;
  CString caption, prefix, suffix, format;
  filer->readInt32(&propertyType);
  filer->readString(caption);
  filer->readBoolean(&captionSet);
  filer->readBoolean(&visible);
  filer->readBoolean(&editable);
  filer->readDouble(&width);
  filer->readString(prefix);
  filer->readString(suffix);
  filer->readString(format);
  filer->readInt32(&valueType);
  filer->readBoolean(&total);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_propertyType = propertyType;
  m_caption = caption;
  m_captionSet = captionSet != 0 ? 1 : 0;
  m_visibility = visible != 0 ? 1 : 0;
  m_editable = editable != 0 ? 1 : 0;
  m_width = width;
  m_prefix = prefix;
  m_suffix = suffix;
  m_formatString = format;
  m_valueType = valueType;
  m_totalValueEnabled = total != 0 ? 1 : 0;
  return Zcad::eOk;
}
