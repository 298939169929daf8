// KxDbTableDataAlignmentSegment: The plan elements table of an alignment: one row per plan element.
// Filed after the table's own record: UInt32 version (1), then the alignment
// (soft pointer) and the options in their filing order; a newer version is
// refused with status 301; a read that fails part-way keeps the fields
// read before the failure.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbAlignment;
struct KxAgTableCaptions;
class KxDbTableStyle;
class KxRsPlanEntity;
class KxStFeatureData;
class KxStValue;
class COleVariant;

#include <db/ObjectId.h>

#include <cstdint>

#include <mfc/CString.h>

class KxDbTableDataAlignmentSegment : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataAlignmentSegment);

  KxDbTableDataAlignmentSegment();
  // Copies the table base, the alignment and the options.
  KxDbTableDataAlignmentSegment(const KxDbTableDataAlignmentSegment& other);
  KxDbTableDataAlignmentSegment& operator=(const KxDbTableDataAlignmentSegment& other);
  ~KxDbTableDataAlignmentSegment() override;

  KxSt::DocumentType documentType() const override;
  // The alignment when the stored id opens as one; the null id otherwise.
  ZcDbObjectId alignmentId() const;
  // A different id marks the table as needing an update.
  void setAlignmentId(const ZcDbObjectId& id);
  int useTangent() const;
  void setUseTangent(const int& value);
  int useCurve() const;
  void setUseCurve(const int& value);
  int useSpiral() const;
  void setUseSpiral(const int& value);

  // One row: a plan element of the open alignment (not owned).
  struct TableItem {
    int number = -1;
    CString typeCaption;
    KxRsPlanEntity* element = nullptr;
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
  // The variant of the current row: its element's type.
  static int layout_FeatureGetMultiTypeFeatureIndex(int& index);

  // Fills a table style with this table's default settings and columns.
  static void makeDefaultTableStyle(KxDbTableStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // Appends the rows of the plan, numbered from 1.
  void buildRows(KxDbAlignment* alignment, const KxAgTableCaptions& captions, ZcArray<TableItem>& rows) const;
  ZcDbObjectId m_alignmentId;
  int m_useTangent = 1;
  int m_useCurve = 1;
  int m_useSpiral = 1;
};
