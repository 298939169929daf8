// KxDbTableDataAlignmentAlongPoint: The table of drawing objects within a distance left or right of an alignment.
// Filed after the table's own record: UInt32 version (1), then the alignment
// (soft pointer) and the options in their filing order; a newer version is
// refused with status 301 and a failed read changes nothing.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableStyle;

#include <db/ObjectId.h>

#include <cstdint>

class KxDbTableDataAlignmentAlongPoint : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentAlongPoint);

  KxDbTableDataAlignmentAlongPoint();
  ~KxDbTableDataAlignmentAlongPoint() override;

  KxSt::DocumentType documentType() const override;
  // The alignment when the stored id opens as one; the null id otherwise.
  ZcDbObjectId alignmentId() const;
  // A different id marks the table as needing an update.
  void setAlignmentId(const ZcDbObjectId& id);
  double leftOffset() const;
  void setLeftOffset(const double& value);
  double rightOffset() const;
  void setRightOffset(const double& value);

  // Fills a table style with this table's default settings and columns.
  static void makeDefaultTableStyle(KxDbTableStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectId m_alignmentId;
  double m_leftOffset = 10.0;
  double m_rightOffset = 10.0;
};
