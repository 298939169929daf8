// The members that the site plan's three civil schedules share: the rows of
// the working drawing in feature_table_data (of the class's own TableItem),
// copying, the table style's hooks and the filing. Used inside the class
// body after the class's TableItem.
#pragma once

#include <appearance/KxDbTableData.h>
#include <mfc/CString.h>

#include <vector>

class KxStFeatureData;
class KxDbTableStyle;

#define KX_CIVIL_COMMON_SCHEDULE_MEMBERS(CLASS)                                                      \
public:                                                                                              \
  ZCRX_DECLARE_MEMBERS(CLASS);                                                                       \
  static std::vector<TableItem> feature_table_data;                                                  \
                                                                                                     \
  CLASS();                                                                                           \
  CLASS(const CLASS& other);                                                                         \
  CLASS& operator=(const CLASS& other);                                                              \
  ~CLASS() override;                                                                                 \
                                                                                                     \
  KxSt::DocumentType documentType() const override;                                                  \
  int approximateItemCount() const override;                                                         \
  static void makeDefaultTableStyle(KxDbTableStyle* style);                                          \
  /* Prepares the feature data; a style node that does not open stops the host. */                   \
  static void connectToTableStyleData(KxStFeatureData& data);                                        \
                                                                                                     \
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;                                \
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;                                       \
                                                                                                     \
protected:                                                                                           \
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* definition); \
  /* The rows of the working drawing, sorted and numbered. */                                        \
  void makeFeatureDataArray() const;                                                                 \
  void connectToTableStyle(KxDbTableStyle* style) const override;                                    \
  int startCreateTable(KxDbTableStyle* style) const override;                                        \
  int itemCount() const override;                                                                    \
  void finishCreateTable(KxDbTableStyle* style) const override;
