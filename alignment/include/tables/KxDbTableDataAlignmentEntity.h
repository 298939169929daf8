// KxDbTableDataAlignmentEntity: The setting-out table of an alignment: one row per geometry point of its plan.
// Filed after the table's own record: UInt32 version (1), then the alignment
// (soft pointer) and the options in their filing order; a newer version is
// refused with status 301; a read that fails part-way keeps the fields
// read before the failure.
#pragma once

#include <appearance/KxDbTableData.h>
#include <appearance/KxStNoValue.h>

class KxDbAlignment;
struct KxAgTableCaptions;
class KxDbTableStyle;
class KxStFeatureData;
class KxStValue;
class COleVariant;

#include <db/ObjectId.h>

#include <cstdint>

#include <mfc/CString.h>

class KxDbTableDataAlignmentEntity : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentEntity);

  KxDbTableDataAlignmentEntity();
  // Copies the table base, the alignment and the options.
  KxDbTableDataAlignmentEntity(const KxDbTableDataAlignmentEntity& other);
  KxDbTableDataAlignmentEntity& operator=(const KxDbTableDataAlignmentEntity& other);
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

  // One row: a geometry point of the plan; the start row of an element and
  // its points along a curve carry the element's type and parameters.
  struct TableItem {
    int number = -1;
    CString pointType;
    double station = KxSt::kNoValue;
    double easting = KxSt::kNoValue, northing = KxSt::kNoValue;
    CString entityType;
    double direction = KxSt::kNoValue, length = KxSt::kNoValue, curveAngle = KxSt::kNoValue, radius = KxSt::kNoValue, tangent = KxSt::kNoValue,
           curveLength = KxSt::kNoValue, external = KxSt::kNoValue, excess = KxSt::kNoValue;
  };
  // The rows of the table being built and its alignment, open for read
  // from startCreateTable to finishCreateTable.
  static ZcArray<TableItem> feature_table_data;
  static KxDbAlignment* feature_current_alignment;

  int approximateItemCount() const override;
  int itemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  int startCreateTable(KxDbTableStyle* style) const override;
  void finishCreateTable(KxDbTableStyle* style) const override;
  static void connectToTableStyleData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

  // Fills a table style with this table's default settings and columns.
  static void makeDefaultTableStyle(KxDbTableStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // Appends the rows of the plan, numbered from 1.
  void buildRows(KxDbAlignment* alignment, const KxAgTableCaptions& captions, ZcArray<TableItem>& rows) const;
  ZcDbObjectId m_alignmentId;
  int m_useEntityMinLength = 1;
  double m_entityMinLength = 1.0;
  int m_usePointOnCurve = 0;
  double m_pointOnCurveStep = 10.0;
};
