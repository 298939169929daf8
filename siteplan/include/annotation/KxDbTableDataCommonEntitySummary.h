// KxDbTableDataCommonEntitySummary: the schedule of every point, line and
// area object of the drawing, one row per object; each row uses the content
// variant and the values of its kind's schedule, read from the drawing when
// they are asked.
// Rows exist only while a table is built; the record holds the table's
// settings and the version (1).
#pragma once

#include <appearance/KxDbTableData.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxStFeatureData;
class KxStValue;

class KxDbTableDataCommonEntitySummary : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCommonEntitySummary);

  struct TableItem {
    int rowNumber = -1;
    CString localisationCaption;
    int localisationType = -1;
  };

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbTableDataCommonEntitySummary();
  KxDbTableDataCommonEntitySummary(const KxDbTableDataCommonEntitySummary& other);
  KxDbTableDataCommonEntitySummary& operator=(const KxDbTableDataCommonEntitySummary& other);
  ~KxDbTableDataCommonEntitySummary() override;

  KxSt::DocumentType documentType() const override;
  int approximateItemCount() const override;
  int itemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  int startCreateTable(KxDbTableStyle* style) const override;
  void finishCreateTable(KxDbTableStyle* style) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  static void makeDefaultTableStyle(KxDbTableStyle* style);

  static void connectToTableStyleData(KxStFeatureData& data);

protected:
  // The callbacks of the feature data, for the current row of the build.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetMultiTypeFeatureIndex(int& index);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);

private:
  friend struct KxTcScheduleAccess;
  // The rows of the table being built (one table is built at a time).
  static ZcArray<TableItem> feature_table_data;
};
