// KxDbTableDataAlignmentPI: The PI table of an alignment: one row per PI (or per part of a split compound curve).
// Filed after the table's own record: UInt32 version (1), then the alignment
// (soft pointer) and the options in their filing order; a newer version is
// refused with status 301; a read that fails part-way keeps the fields
// read before the failure.
#pragma once

#include "KxAgTypes.h"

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

class KxDbTableDataAlignmentPI : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentPI);

  KxDbTableDataAlignmentPI();
  // Copies the table base, the alignment and the options.
  KxDbTableDataAlignmentPI(const KxDbTableDataAlignmentPI& other);
  KxDbTableDataAlignmentPI& operator=(const KxDbTableDataAlignmentPI& other);
  ~KxDbTableDataAlignmentPI() override;

  KxSt::DocumentType documentType() const override;
  // The alignment when the stored id opens as one; the null id otherwise.
  ZcDbObjectId alignmentId() const;
  // A different id marks the table as needing an update.
  void setAlignmentId(const ZcDbObjectId& id);
  KxAg::BreakMultiCurveType breakMultiCurveType() const;
  void setBreakMultiCurveType(const KxAg::BreakMultiCurveType& value);

  // One row: a PI of the plan (the start and the end included).
  struct TableItem {
    int number = -1;
    CString alignmentName;
    int piNumber = -1;
    CString designation;
    CString description;
    double station = KxSt::kNoValue;
    double easting = KxSt::kNoValue, northing = KxSt::kNoValue;
    double distanceToNext = KxSt::kNoValue;
    double turnLeft = KxSt::kNoValue, turnRight = KxSt::kNoValue;
    double curveAngle = KxSt::kNoValue, radius = KxSt::kNoValue, tangentIn = KxSt::kNoValue, tangentOut = KxSt::kNoValue, curveLength = KxSt::kNoValue,
           external = KxSt::kNoValue, excess = KxSt::kNoValue;
    double spiralIn = KxSt::kNoValue, spiralOut = KxSt::kNoValue;
    double curveStart = KxSt::kNoValue, curveEnd = KxSt::kNoValue, spiralInStart = KxSt::kNoValue, circularStart = KxSt::kNoValue,
           circularEnd = KxSt::kNoValue, spiralOutEnd = KxSt::kNoValue;
    double straightLength = KxSt::kNoValue, straightDirection = KxSt::kNoValue;
  };
  // The rows of the table being built and its alignment, open for read
  // from startCreateTable to finishCreateTable.
  static ZcArray<TableItem> feature_table_data;
  static KxDbAlignment* feature_current_alignment;

  int isDataUsingRange() const override;
  double rangeEndValue() const override;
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
  // Builds the rows into `rows` and returns their number; with no rows
  // given only counts them. -1 when the plan gives no PI records.
  int buildRows(KxDbAlignment* alignment, ZcArray<TableItem>* rows) const;
  ZcDbObjectId m_alignmentId;
  KxAg::BreakMultiCurveType m_breakMultiCurveType = KxAg::kBreakMultiCurveNone;
};
