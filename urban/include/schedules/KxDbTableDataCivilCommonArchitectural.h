// KxDbTableDataCivilCommonArchitectural: the schedule of small architectural
// forms of the site plan. Its rows come from the drawing's settings section
// "\ARDENTA\Genplan\Blagoystroistvo\Vedom_MAF" written by the product's
// landscaping commands ("Count_MAF", then per item k "NumberMAF_k",
// "MarkMAF_k", "NameMAF_k", "CountMAF_k", "CntnsMAF_k"), sorted by the
// position number and numbered from 1.
//
// Record: the schedule base's, then UInt32 version 1 (a later one is
// refused with eMakeMeProxy).
#pragma once

#include <appearance/KxDbTableData.h>
#include <mfc/CString.h>

#include <vector>

class KxStFeatureData;
class KxDbTableStyle;

class KxDbTableDataCivilCommonArchitectural : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCivilCommonArchitectural);

  struct TableItem {
    int rowNumber = -1;
    int position = -1;
    CString designation;
    CString name;
    int quantity = -1;
    CString note;
  };
  static std::vector<TableItem> feature_table_data;

  KxDbTableDataCivilCommonArchitectural();
  KxDbTableDataCivilCommonArchitectural(const KxDbTableDataCivilCommonArchitectural& other);
  KxDbTableDataCivilCommonArchitectural& operator=(const KxDbTableDataCivilCommonArchitectural& other);
  ~KxDbTableDataCivilCommonArchitectural() override;

  KxSt::DocumentType documentType() const override;
  int approximateItemCount() const override;
  static void makeDefaultTableStyle(KxDbTableStyle* style);
  // Prepares the feature data; eOk, or the status of a missing style node
  // (the user expressions are then not attached).
  static Zcad::ErrorStatus connectToTableStyleData(KxStFeatureData& data);
  // The rows of the working drawing, sorted and numbered.
  static void makeFeatureDataArray();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* definition);
  void connectToTableStyle(KxDbTableStyle* style) override;
  int startCreateTable(KxDbTableStyle* style) override;
  int itemCount() const override;
  void finishCreateTable(KxDbTableStyle* style) override;
};
