// KxDbTableDataCommonEntityArea: the schedule of the area objects of the
// drawing (hatches, regions, buildings): one row per object with its type,
// layer, colour, perimeter, area and hatch pattern.
// Rows exist only while a table is built; the record holds the table's
// settings and the version (1).
#pragma once

#include <appearance/KxDbTableData.h>
#include <appearance/KxStNoValue.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxStFeatureData;
class KxStValue;

class KxDbTableDataCommonEntityArea : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCommonEntityArea);

  struct TableItem {
    int rowNumber = -1;
    CString typeCaption;
    CString layerName;
    CString colorName;
    double perimeter = KxSt::kNoValue;
    double area = KxSt::kNoValue;
    CString hatchName;
  };

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbTableDataCommonEntityArea();
  KxDbTableDataCommonEntityArea(const KxDbTableDataCommonEntityArea& other);
  KxDbTableDataCommonEntityArea& operator=(const KxDbTableDataCommonEntityArea& other);
  ~KxDbTableDataCommonEntityArea() override;

  KxSt::DocumentType documentType() const override;
  int approximateItemCount() const override;
  int itemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  int startCreateTable(KxDbTableStyle* style) const override;
  void finishCreateTable(KxDbTableStyle* style) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  static void makeDefaultTableStyle(KxDbTableStyle* style);

  // Declares the values (with "Номер строки" and the callbacks when flag is
  // 0, else only the own values) and attaches the kind's expressions.
  static void connectToTableStyleData(KxStFeatureData& data, int flag);
  // A row of the gathered object at index (row number index + 1).
  static int layout_FeatureGetValueMakeItem(int index, TableItem& item);
  static int layout_FeatureGetValueByItem(const TableItem& item, const CString& name, COleVariant& value,
                                          const KxStValue* format);

protected:
  // The callbacks of the feature data, for the current row of the build.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);

private:
  friend struct KxTcScheduleAccess;
  // The rows of the table being built (one table is built at a time).
  static ZcArray<TableItem> feature_table_data;
};
