#include "KxRsNetTrenchTableColumn.h"
#include <primitives/KxDbFiling.h>

#include "KxRsNetTrenchDitch.h"
#include "KxRsNetTrenchSegment.h"

#include <db/DwgFiler.h>

KxRsNetTrenchTableColumn::KxRsNetTrenchTableColumn(int tableType, int propertyType)
    : m_tableType(tableType), m_propertyType(propertyType) {}

KxRsNetTrenchTableColumn::KxRsNetTrenchTableColumn(int tableType) : KxRsNetTrenchTableColumn(tableType, -1) {}

CString KxRsNetTrenchTableColumn::name(int tableType, int propertyType) {
  if (tableType == 0) return KxRsNetTrenchSegment::propertyName(propertyType);
  if (tableType == 1) return KxRsNetTrenchDitch::propertyName(propertyType);
  return CString();
}

Zcad::ErrorStatus KxRsNetTrenchTableColumn::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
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
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  std::int32_t value = 0;
  if (filer->readInt32(&value) == Zcad::eOk) m_propertyType = value;
  filer->readString(m_caption);
  filer->readBoolean(&m_captionSet);
  filer->readBoolean(&m_visibility);
  filer->readBoolean(&m_editable);
  filer->readDouble(&m_width);
  filer->readString(m_prefix);
  filer->readString(m_suffix);
  filer->readString(m_formatString);
  if (filer->readInt32(&value) == Zcad::eOk) m_valueType = value;
  filer->readBoolean(&m_totalValueEnabled);
  // A record cut short answers the filer's failure, not success: the style
  // ends its own reading with success, so a style record cut inside a column
  // would read as whole (a failure reported as success) and would go on
  // making columns out of a failed filer for as many as a damaged count says.
  return filer->filerStatus();
}
