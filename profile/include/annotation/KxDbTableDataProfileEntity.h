// KxDbTableDataProfileEntity: the source of the profile element schedule:
// one row per element of a profile's design line in order along it, a
// tangent or a vertical curve, each showing the values the profile's
// tangent and curve labels show. The columns hold one content per element
// kind (tangent 0, curve 1) and the row's kind picks it.
//
// Record after the KxDbTableData fields: UInt32 version (1), SoftPointerId
// alignment, SoftPointerId profile. A newer version is refused with 301; a
// failed read keeps what was read before the failure.
#pragma once

#include <appearance/KxDbTableData.h>
#include <rx/ZcArray.h>

class KxDbProfile;
class KxRsProfilePVI;

class KxDbTableDataProfileEntity : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataProfileEntity);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  struct TableItem {
    int number = -1;
    CString type;
    KxRsProfilePVI* pvi = nullptr;
    bool curve = false;
  };
  // The rows of the table being built, and its profile (open for read
  // between startCreateTable and finishCreateTable; the rows' PVIs are its).
  static ZcArray<TableItem> feature_table_data;
  static KxDbProfile* feature_current_object;

  KxDbTableDataProfileEntity();
  KxDbTableDataProfileEntity(const KxDbTableDataProfileEntity& other);
  KxDbTableDataProfileEntity& operator=(const KxDbTableDataProfileEntity& other);
  ~KxDbTableDataProfileEntity() override;

  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  ZcDbObjectId profileId() const;
  void setProfileId(const ZcDbObjectId& id);

  KxSt::DocumentType documentType() const override;
  int isDataUsingRange() const override;
  double rangeEndValue() const override;
  int approximateItemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  // 0 when the profile does not open or has no alignment, or when the
  // working drawing's profile settings (element captions) do not open.
  int startCreateTable(KxDbTableStyle* style) const override;
  int itemCount() const override;
  void finishCreateTable(KxDbTableStyle* style) const override;

  static void makeDefaultTableStyle(KxDbTableStyle* style);
  static void connectToTableStyleData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetMultiTypeFeatureIndex(int& index);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectId m_alignment;
  ZcDbObjectId m_profile;
};
