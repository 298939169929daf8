// KxDbTableDataAlignmentEntity: The setting-out table of an alignment: one row per geometry point of its plan.
// Filed after the table's own record: UInt32 version (1), then the alignment
// (soft pointer) and the options in their filing order; a newer version is
// refused with status 301 and a failed read changes nothing.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableStyle;

#include <db/ObjectId.h>

#include <cstdint>

class KxDbTableDataAlignmentEntity : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentEntity);

  KxDbTableDataAlignmentEntity();
  ~KxDbTableDataAlignmentEntity() override;

  KxSt::DocumentType documentType() const override;
  // The alignment when the stored id opens as one; the null id otherwise.
  ZcDbObjectId alignmentId() const;
  // A different id marks the table as needing an update.
  void setAlignmentId(const ZcDbObjectId& id);
  int useEntityMinLength() const;
  void setUseEntityMinLength(const int& value);
  double entityMinLength() const;
  void setEntityMinLength(const double& value);
  int usePointOnCurve() const;
  void setUsePointOnCurve(const int& value);
  double pointOnCurveStep() const;
  void setPointOnCurveStep(const double& value);

  // Fills a table style with this table's default settings and columns.
  static void makeDefaultTableStyle(KxDbTableStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectId m_alignmentId;
  int m_useEntityMinLength = 1;
  double m_entityMinLength = 1.0;
  int m_usePointOnCurve = 0;
  double m_pointOnCurveStep = 10.0;
};
