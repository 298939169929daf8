#include "KxRsNetTrenchTableColumn.h"

#include "KxRsNetTrenchDitch.h"
#include "KxRsNetTrenchSegment.h"

#include <db/DwgFiler.h>

KxRsNetTrenchTableColumn::KxRsNetTrenchTableColumn(int tableType, int propertyType)
    : m_tableType(tableType), m_propertyType(propertyType) {}

KxRsNetTrenchTableColumn::KxRsNetTrenchTableColumn(int tableType) : KxRsNetTrenchTableColumn(tableType, -1) {}

CString KxRsNetTrenchTableColumn::segmentPropertyName(int propertyType) {
  return KxRsNetTrenchSegment::propertyName(propertyType);
}

CString KxRsNetTrenchTableColumn::ditchPropertyName(int propertyType) {
  return KxRsNetTrenchDitch::propertyName(propertyType);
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
  // A record cut short answers the filer's failure rather than success:
  // reported as success, the style would go on making columns out of a
  // failed filer for as many as a damaged count says.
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
