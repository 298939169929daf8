// KxDbTableDataProfileElevation: the source of the profile elevation
// schedule: one row per chosen station along an alignment (major and
// additional stations, plan geometry points, geometry, extremum and PVI
// stations of an existing-ground and a design profile, manual stations),
// with both elevations, the work elevation split into fill and cut, the
// grades and the design curve radius.
//
// Record after the KxDbTableData fields: UInt32 version (1), three
// SoftPointerIds (alignment, black and red profile), Boolean use major,
// Boolean use additional, Double step, eight Booleans (horizontal geometry,
// black geometry, extremum, PVI, red geometry, extremum, PVI, manual) and
// the manual stations as an array of doubles. A newer version is refused
// with 301; a failed read keeps what was read before the failure.
#pragma once

#include <appearance/KxDbTableData.h>
#include <appearance/KxStNoValue.h>
#include <rx/ZcArray.h>

class KxDbAlignment;
class KxStFeatureData;
class KxStValue;

class KxDbTableDataProfileElevation : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataProfileElevation);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  struct TableItem {
    int number = -1;
    double station = KxSt::kNoValue;
    double distance = KxSt::kNoValue;
    double blackElevation = KxSt::kNoValue;
    double redElevation = KxSt::kNoValue;
    double workElevation = KxSt::kNoValue;
    double fill = KxSt::kNoValue;
    double cut = KxSt::kNoValue;
    double blackGrade = KxSt::kNoValue;
    double redGrade = KxSt::kNoValue;
    double redGradeIn = KxSt::kNoValue;
    double redGradeOut = KxSt::kNoValue;
    double redRadius = KxSt::kNoValue;
  };
  // The rows of the table being built, and its alignment (open for read
  // between startCreateTable and finishCreateTable).
  static ZcArray<TableItem> feature_table_data;
  static KxDbAlignment* feature_current_alignment;

  KxDbTableDataProfileElevation();
  KxDbTableDataProfileElevation(const KxDbTableDataProfileElevation& other);
  KxDbTableDataProfileElevation& operator=(const KxDbTableDataProfileElevation& other);
  ~KxDbTableDataProfileElevation() override;

  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  ZcDbObjectId profileBlackId() const;
  void setProfileBlackId(const ZcDbObjectId& id);
  ZcDbObjectId profileRedId() const;
  void setProfileRedId(const ZcDbObjectId& id);
  int useMajorStation() const;
  void setUseMajorStation(int value);
  int useAdditionalStation() const;
  void setUseAdditionalStation(int value);
  double additionalStationStep() const;
  void setAdditionalStationStep(double value);
  int useHorizontalGeometry() const;
  void setUseHorizontalGeometry(int value);
  int useBlackGeometry() const;
  void setUseBlackGeometry(int value);
  int useBlackExtremum() const;
  void setUseBlackExtremum(int value);
  int useBlackPVI() const;
  void setUseBlackPVI(int value);
  int useRedGeometry() const;
  void setUseRedGeometry(int value);
  int useRedExtremum() const;
  void setUseRedExtremum(int value);
  int useRedPVI() const;
  void setUseRedPVI(int value);
  int useManualStation() const;
  void setUseManualStation(int value);
  ZcArray<double> arrayManualStation() const;
  void setArrayManualStation(const ZcArray<double>& stations);

  KxSt::DocumentType documentType() const override;
  int isDataUsingRange() const override;
  double rangeEndValue() const override;
  int approximateItemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  int startCreateTable(KxDbTableStyle* style) const override;
  int itemCount() const override;
  void finishCreateTable(KxDbTableStyle* style) const override;

  static void makeDefaultTableStyle(KxDbTableStyle* style);
  static void connectToTableStyleData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void makeStationList(KxDbAlignment* alignment, ZcArray<double>& stations) const;

private:
  template <class T>
  void setOption(T& field, const T& value);

  ZcDbObjectId m_alignment;
  ZcDbObjectId m_profileBlack;
  ZcDbObjectId m_profileRed;
  int m_useMajorStation = 1;
  int m_useAdditionalStation = 1;
  double m_additionalStationStep = 20.0;
  int m_useHorizontalGeometry = 0;
  int m_useBlackGeometry = 1;
  int m_useBlackExtremum = 0;
  int m_useBlackPVI = 0;
  int m_useRedGeometry = 1;
  int m_useRedExtremum = 0;
  int m_useRedPVI = 0;
  int m_useManualStation = 0;
  ZcArray<double> m_arrayManualStation;
};
