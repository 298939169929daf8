// KxDbTableDataCivilCommonLandscape: the schedule of landscaping elements
// of the site plan. Its rows come from the drawing's settings section
// "\ARDENTA\Genplan\Blagoystroistvo\Vedom_Ozel": trees and bushes
// ("Count_TB"; "NumberTB_k", "NameTB_k", "OldTB_k", "CountTB_k", "CntnsTB_k"),
// lawns ("Count_L"; "NumberL_k", "NameL_k", "AreaL_k", "CntnsL_k") and flower
// beds ("Count_FB"; the same with "FB"), sorted by the position number across
// the three groups and numbered from 1. The area of a lawn or flower bed
// stands in the quantity column, decimals included; they have no age.
//
// Record: the schedule base's, then UInt32 version 1 (a later one is
// refused with eMakeMeProxy).
#pragma once

#include <appearance/KxDbTableData.h>
#include <mfc/CString.h>

#include <vector>

class KxStFeatureData;
class KxDbTableStyle;

class KxDbTableDataCivilCommonLandscape : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCivilCommonLandscape);

  struct TableItem {
    int rowNumber = -1;
    int position = -1;
    CString name;
    int age = -1;
    double quantity = -1.0;
    CString note;
  };
  static std::vector<TableItem> feature_table_data;

  KxDbTableDataCivilCommonLandscape();
  KxDbTableDataCivilCommonLandscape(const KxDbTableDataCivilCommonLandscape& other);
  KxDbTableDataCivilCommonLandscape& operator=(const KxDbTableDataCivilCommonLandscape& other);
  ~KxDbTableDataCivilCommonLandscape() override;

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
