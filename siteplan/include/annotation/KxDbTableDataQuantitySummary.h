// KxDbTableDataQuantitySummary: the material quantities grouped
// ("Суммарная ведомость объемов материалов"): per chosen material one row
// for each group of objects carrying it (groups optionally split by the
// value's description and attach type), with merged texts, the object
// count and totals. Rows exist only while a table is built; the record
// holds the settings after the base table's (version 1; newer: 301).
#pragma once

#include <appearance/KxDbTableData.h>
#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbTableStyle;
class KxStFeatureData;
class KxStValue;

class KxDbTableDataQuantitySummary : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataQuantitySummary);

  struct TableItem {
    int rowNumber = -1;
    CString name;
    CString description;
    CString unitName;
    CString attachTypeName;
    CString consumptionText;
    double quantity = KxSt::kNoValue;
    CString note;
    int objectCount = 0;
    double totalLength = KxSt::kNoValue;
    double totalLength3d = KxSt::kNoValue;
    double totalArea = KxSt::kNoValue;
  };

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbTableDataQuantitySummary();
  KxDbTableDataQuantitySummary(const KxDbTableDataQuantitySummary& other);
  KxDbTableDataQuantitySummary& operator=(const KxDbTableDataQuantitySummary& other);
  ~KxDbTableDataQuantitySummary() override;

  KxSt::DocumentType documentType() const override;
  int approximateItemCount() const override;
  int itemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  int startCreateTable(KxDbTableStyle* style) const override;
  void finishCreateTable(KxDbTableStyle* style) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The chosen quantity definitions by number, copied in and out as they are.
  void setMaterialTypes(const ZcArray<int>& types);
  ZcArray<int> materialTypes() const;
  void setAllowedAttachTypes(int count, int length, int area);
  void allowedAttachTypes(int& count, int& length, int& area) const;
  void setCalcLineByLength(int byLength);
  int calcLineByLength() const;
  void setSplitSettings(int byDescription, int byAttachType);
  void splitSettings(int& byDescription, int& byAttachType) const;

  // Turns a table style into the default style of this table.
  static void makeDefaultTableStyle(KxDbTableStyle* style);
  static void connectToTableStyleData(KxStFeatureData& data, int append);

protected:
  static int layout_FeatureGetValueByItem(const TableItem& item, const CString& name, COleVariant& value,
                                          const KxStValue* format);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

private:
  // The rows of the table being built (one table is built at a time).
  static ZcArray<TableItem> feature_table_data;
  friend struct KxTcQuantityRows;
  ZcArray<int> m_materialTypes;
  int m_allowedAttachCount = 1;
  int m_allowedAttachLength = 1;
  int m_allowedAttachArea = 1;
  int m_calcLineByLength = 1;
  int m_splitByDescription = 0;
  int m_splitByAttachType = 0;
};
