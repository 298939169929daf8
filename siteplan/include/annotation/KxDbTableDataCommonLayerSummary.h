// KxDbTableDataCommonLayerSummary: the summary of the drawing's objects by
// layer: one row per layer and kind of object (point, line, area) with the
// count and the summed lengths, or areas and perimeters. Objects without a
// value add nothing to a sum.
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

class KxDbTableDataCommonLayerSummary : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCommonLayerSummary);

  struct TableItem {
    int rowNumber = -1;
    CString localisationCaption;
    int objectCount = 0;
    CString layerName;
    double sumLength = KxSt::kNoValue;
    double sumLength3d = KxSt::kNoValue;
    double sumArea = KxSt::kNoValue;
    double sumPerimeter = KxSt::kNoValue;
    int localisationType = -1;
  };

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbTableDataCommonLayerSummary();
  KxDbTableDataCommonLayerSummary(const KxDbTableDataCommonLayerSummary& other);
  KxDbTableDataCommonLayerSummary& operator=(const KxDbTableDataCommonLayerSummary& other);
  ~KxDbTableDataCommonLayerSummary() override;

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

private:
  friend struct KxTcScheduleAccess;
  // The rows of the table being built (one table is built at a time).
  static ZcArray<TableItem> feature_table_data;
};
