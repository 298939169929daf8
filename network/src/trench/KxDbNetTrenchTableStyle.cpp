#include "KxDbNetTrenchTableStyle.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetTrenchTableStyle, L"KxDbTableStyle", 33, 4, 3071, L"KXDBNETTRENCHTABLESTYLE",
                        kxntClassAppText(L"Object of KxDbNetTrenchTableStyle"))

KxDbNetTrenchTableStyle::KxDbNetTrenchTableStyle() = default;

KxDbNetTrenchTableStyle::KxDbNetTrenchTableStyle(TableType type) : m_tableType(type) {}

KxDbNetTrenchTableStyle::~KxDbNetTrenchTableStyle() = default;

void KxDbNetTrenchTableStyle::createDefault() { assertWriteEnabled(); }

Zcad::ErrorStatus KxDbNetTrenchTableStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_tableType);
  filer->writeString(m_emptyItemText);
  filer->writeDouble(m_rowHeight);
  filer->writeString(m_cadTableStyle);
  filer->writeString(m_separator);
  filer->writeBoolean(m_totalValuesEnabled != 0 ? 1 : 0);
  filer->writeBoolean(m_singleRow != 0 ? 1 : 0);
  filer->writeBoolean(m_groupByTypeNet != 0 ? 1 : 0);
  filer->writeInt32(columnCount());
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNetTrenchTableStyle::readOwnFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return kxnt::refuse(filer, Zcad::eMakeMeProxy);
  std::int32_t tableType = 0;
  CString emptyText, cadStyle, separator;
  double rowHeight = 0.0;
  int totals = 0, single = 0, group = 0;
  std::int32_t columns = 0;
  filer->readInt32(&tableType);
  filer->readString(emptyText);
  filer->readDouble(&rowHeight);
  filer->readString(cadStyle);
  filer->readString(separator);
  filer->readBoolean(&totals);
  filer->readBoolean(&single);
  filer->readBoolean(&group);
  filer->readInt32(&columns);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Columns are not kept by this version of the module: a record that lists
  // any is refused rather than read in part.
  if (columns != 0) return kxnt::refuse(filer, Zcad::eMakeMeProxy);
  m_tableType = tableType;
  m_emptyItemText = emptyText;
  m_rowHeight = rowHeight;
  m_cadTableStyle = cadStyle;
  m_separator = separator;
  m_totalValuesEnabled = totals != 0 ? 1 : 0;
  m_singleRow = single != 0 ? 1 : 0;
  m_groupByTypeNet = group != 0 ? 1 : 0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNetTrenchTableStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The base record is read first; when the whole record fails the style is
  // put back as it was.
  kxp::MemoryDwgFiler saved(ZcDb::kCopyFiler, database());
  const bool haveSaved = dwgOutFields(&saved) == Zcad::eOk;
  Zcad::ErrorStatus es = KxDbTableStyle::dwgInFields(filer);
  if (es == Zcad::eOk) es = readOwnFields(filer);
  if (es != Zcad::eOk && haveSaved) {
    saved.rewind();
    if (KxDbTableStyle::dwgInFields(&saved) == Zcad::eOk) readOwnFields(&saved);
  }
  return es;
}
