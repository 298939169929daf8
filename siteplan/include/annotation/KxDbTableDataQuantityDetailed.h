// KxDbTableDataQuantityDetailed: the material quantities by object
// ("Детальная ведомость объемов материалов"): one row for each chosen
// material and source object carrying it, with the value's attach type,
// consumption and quantity and the object's lengths and area.
// Rows exist only while a table is built; the record holds the settings
// after the base table's (version 1; a newer one: 301, nothing changed).
#pragma once

#include <appearance/KxDbTableData.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbTableStyle;
class KxStFeatureData;
class KxStValue;

class KxDbTableDataQuantityDetailed : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataQuantityDetailed);

  struct TableItem {
    int rowNumber = -1;
    CString name;
    CString description;
    CString attachTypeName;
    CString unitName;
    double consumption = 0;
    double quantity = 0;
    CString note;
    double length = 0;
    double length3d = 0;
    double area = 0;
  };

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbTableDataQuantityDetailed();
  KxDbTableDataQuantityDetailed(const KxDbTableDataQuantityDetailed& other);
  KxDbTableDataQuantityDetailed& operator=(const KxDbTableDataQuantityDetailed& other);
  ~KxDbTableDataQuantityDetailed() override;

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

  // Turns a table style into the default style of this table.
  static void makeDefaultTableStyle(KxDbTableStyle* style);
  static void connectToTableStyleData(KxStFeatureData& data, int append);

protected:
  static int layout_FeatureGetValueByItem(const TableItem& item, const CString& name, COleVariant& value,
                                          const KxStValue* format);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  // The row's own object.
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);

private:
  // The rows of the table being built (one table is built at a time).
  static ZcArray<TableItem> feature_table_data;
  friend struct KxTcQuantityRows;
  ZcArray<int> m_materialTypes;
  int m_allowedAttachCount = 1;
  int m_allowedAttachLength = 1;
  int m_allowedAttachArea = 1;
  int m_calcLineByLength = 1;
};
