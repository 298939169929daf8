// KxDbTableDataCivilCommonPavement: the schedule of pavements, paths and
// grounds of the site plan. Its rows come from the drawing's hatches that
// carry extended data of "KXCV_PLOSCHADKA" (after the application name: the
// pavement type as text, the name as text, the position number as a 16- or
// 32-bit integer, the note as text) with the hatch's area; hatches of one
// position make one row with the sum of their areas. Hatches whose data do
// not have that form are left out.
//
// Record: the schedule base's, then UInt32 version 1 (a later one is
// refused with eMakeMeProxy).
#pragma once

#include <appearance/KxDbTableData.h>
#include <mfc/CString.h>

#include <vector>

class KxStFeatureData;
class KxDbTableStyle;

class KxDbTableDataCivilCommonPavement : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCivilCommonPavement);

  struct TableItem {
    int rowNumber = -1;
    int position = -1;
    CString name;
    CString pavementType;
    double area = 0.0;
    CString note;
  };
  static std::vector<TableItem> feature_table_data;

  KxDbTableDataCivilCommonPavement();
  KxDbTableDataCivilCommonPavement(const KxDbTableDataCivilCommonPavement& other);
  KxDbTableDataCivilCommonPavement& operator=(const KxDbTableDataCivilCommonPavement& other);
  ~KxDbTableDataCivilCommonPavement() override;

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
