// KxDbTableDataAlignmentPI: The PI table of an alignment: one row per PI (or per part of a split compound curve).
// Filed after the table's own record: UInt32 version (1), then the alignment
// (soft pointer) and the options in their filing order; a newer version is
// refused with status 301 and a failed read changes nothing.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableStyle;

#include <db/ObjectId.h>

#include <cstdint>

class KxDbTableDataAlignmentPI : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentPI);

  KxDbTableDataAlignmentPI();
  ~KxDbTableDataAlignmentPI() override;

  KxSt::DocumentType documentType() const override;
  // The alignment when the stored id opens as one; the null id otherwise.
  ZcDbObjectId alignmentId() const;
  // A different id marks the table as needing an update.
  void setAlignmentId(const ZcDbObjectId& id);
  std::uint8_t breakMultiCurveType() const;
  void setBreakMultiCurveType(const std::uint8_t& value);

  // Fills a table style with this table's default settings and columns.
  static void makeDefaultTableStyle(KxDbTableStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectId m_alignmentId;
  std::uint8_t m_breakMultiCurveType = 0;
};
