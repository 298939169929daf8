// KxDbTableDataAlignmentAlongPoint: The table of drawing objects within a distance left or right of an alignment.
// Filed after the table's own record: UInt32 version (1), then the alignment
// (soft pointer) and the options in their filing order; a newer version is
// refused with status 301; a read that fails part-way keeps the fields
// read before the failure.
#pragma once

#include <appearance/KxDbTableData.h>
#include <appearance/KxStNoValue.h>

class KxDbAlignment;
class KxDbTableStyle;
class KxStFeatureData;
class KxStValue;
class COleVariant;

#include <db/ObjectId.h>

#include <cstdint>

#include <mfc/CString.h>

class KxDbTableDataAlignmentAlongPoint : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentAlongPoint);

  KxDbTableDataAlignmentAlongPoint();
  // Copies the table base, the alignment and the options.
  KxDbTableDataAlignmentAlongPoint(const KxDbTableDataAlignmentAlongPoint& other);
  KxDbTableDataAlignmentAlongPoint& operator=(const KxDbTableDataAlignmentAlongPoint& other);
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

  // One row: a drawing object near the alignment.
  struct TableItem {
    int number = -1;
    CString objectType, layer, color;
    double station = KxSt::kNoValue, offset = KxSt::kNoValue;  // offset negative to the left
    double easting = KxSt::kNoValue, northing = KxSt::kNoValue, elevation = KxSt::kNoValue;
    CString blockName, pointName, pointDescription, code1, code2, code3;
  };
  // The rows of the table being built and its alignment, open for read
  // from startCreateTable to finishCreateTable.
  static ZcArray<TableItem> feature_table_data;
  static KxDbAlignment* feature_current_alignment;

  ZcDbObjectId baseCurveObjectId() const override;
  int setBaseCurveObjectId(const ZcDbObjectId& id) override;
  int isDataUsingRange() const override;
  double rangeEndValue() const override;
  int approximateItemCount() const override;
  int itemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  int startCreateTable(KxDbTableStyle* style) const override;
  void finishCreateTable(KxDbTableStyle* style) const override;
  static void connectToTableStyleData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);
  // The row of candidate `index` of the candidate list; 0 when the object
  // is not taken (off the plan, outside the range or too far aside).
  static int layout_FeatureGetValueMakeItem(int index, TableItem& row, const KxDbTableDataAlignmentAlongPoint* table);
  static int layout_FeatureGetValueByItem(const TableItem& row, const CString& name, COleVariant& value,
                                          const KxStValue* format);

  // Fills a table style with this table's default settings and columns.
  static void makeDefaultTableStyle(KxDbTableStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectId m_alignmentId;
  double m_leftOffset = 10.0;
  double m_rightOffset = 10.0;
};
