// KxDbProfileViewLabel: the standalone label of a profile view, placed in the
// view's station-elevation coordinates. Kind 81 labels one point (its
// station and elevation, the elevations of up to two profiles there and
// their differences); kind 82 labels the segment between two points (grade,
// horizontal and sloped length, elevation differences). The view keeps the
// ids of its labels in its label set.
//
// Record, after the label's: UInt32 version (1), UInt8 kind, String name,
// String description (the label's own, not those of the label base),
// SoftPointerId profile 1 and 2. A newer version is
// refused (eMakeMeProxy, 301).
#pragma once

#include <appearance/KxDbLabel.h>

#include <cstdint>

class COleVariant;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;

class KxDbProfileViewLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewLabel);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kStationElevation = 81;
  static constexpr int kTwoPoint = 82;

  // The view and the label being drawn; valid between initLabelDraw and
  // endLabelDraw of one label.
  struct LayoutData {
    ZcDbEntity* view = nullptr;
    KxDbProfileViewLabel* label = nullptr;
  };
  static LayoutData layout_data;

  KxDbProfileViewLabel();
  KxDbProfileViewLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                       const ZcGePoint2d& stationElevation, const ZcDbObjectId& viewId);
  KxDbProfileViewLabel(const ZcDbObjectId& styleId, const ZcGePoint2d& start, const ZcGePoint2d& end,
                       const ZcDbObjectId& viewId);
  KxDbProfileViewLabel(const KxDbProfileViewLabel& other);
  KxDbProfileViewLabel& operator=(const KxDbProfileViewLabel& other);
  ~KxDbProfileViewLabel() override;

  int type() const;
  CString name() const;
  // Assigns only a text that differs from the stored one.
  void setName(const CString& name) override;
  CString description() const;
  void setDescription(const CString& description);
  // The stored id, or null when it no longer opens.
  ZcDbObjectId profile1() const;
  ZcDbObjectId profile2() const;
  void setProfile1(const ZcDbObjectId& id);
  void setProfile2(const ZcDbObjectId& id);
  // Exchanges the start and end points of a two-point label.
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

  static void connectToLabelStyleDataStationElevation(KxStFeatureData& data);
  static void connectToLabelDataStyleDepth(KxStFeatureData& data);
  // 1 when a value was given.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

protected:
  // A view on a locked layer refuses (87) with nothing changed, its style
  // references kept; otherwise the label leaves its view's label set.
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  std::uint8_t m_type = 0;
  CString m_name;
  CString m_description;
  ZcDbObjectId m_profile1;
  ZcDbObjectId m_profile2;
};
