// KxDbSectionViewLabel: the standalone label of a section view, placed in
// the view's offset-elevation coordinates. Kind 81 labels one point (its
// offset and elevation, the elevations of two named cross sections there
// and their differences); kind 82 labels the segment between two points
// (grade, horizontal and sloped length, elevation differences).
//
// Record, after the label's: UInt32 version (1), UInt8 kind, String
// sectionName1, String sectionName2. A newer version is refused
// (eMakeMeProxy, 301); a failed read leaves the label as it was.
#pragma once

#include <appearance/KxDbLabel.h>

#include <cstdint>

class COleVariant;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;

class KxDbSectionViewLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewLabel);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kOffsetElevation = 81;
  static constexpr int kGrade = 82;

  // The view and the label being drawn, between initLabelDraw and
  // endLabelDraw of one label; empty for a label outside its view.
  struct LayoutData {
    ZcDbEntity* view = nullptr;
    KxDbSectionViewLabel* label = nullptr;
  };
  static LayoutData layout_data;

  KxDbSectionViewLabel();
  KxDbSectionViewLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId, const ZcGePoint2d& position,
                       const ZcDbObjectId& viewId);
  KxDbSectionViewLabel(const ZcDbObjectId& styleId, const ZcGePoint2d& start, const ZcGePoint2d& end,
                       const ZcDbObjectId& viewId);
  KxDbSectionViewLabel(const KxDbSectionViewLabel& other);
  KxDbSectionViewLabel& operator=(const KxDbSectionViewLabel& other);
  ~KxDbSectionViewLabel() override;

  int type() const;
  CString sectionName1() const;
  void setSectionName1(const CString& name);
  CString sectionName2() const;
  void setSectionName2(const CString& name);
  ZcGePoint2d startOE() const;
  ZcGePoint2d endOE() const;
  ZcGePoint2d middleOE() const;
  // Exchanges the placement's start and end points.
  void swap();

  CString labelTypeString() const override;
  CString labeledObjectString() const override;
  ZcGePoint3d markerPosition() const override;
  void connectToLabelStyle(KxDbLabelStyle* style) override;
  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* view) override;
  void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* view) override;
  Zcad::ErrorStatus getClassID(GUID* clsid) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  static void connectToLabelStyleDataOffsetElevation(KxStFeatureData& data);
  static void connectToLabelStyleDataGrade(KxStFeatureData& data);
  // 1 when they deliver, 0 when not (no layout data, an unknown name).
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  int m_type = 0;
  CString m_sectionName1, m_sectionName2;
};
