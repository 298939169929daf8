// A label of a geology section view: kept at a station and elevation of the
// view (placement type 11), it shows them and the element of the view's
// section at that point with its geoindex. Its anchor and values are read
// anew from the view at every draw. Erased or unerased by itself, it takes
// its id out of the view's label set or puts it back.
//
// Record after the label's: UInt32 version (1), UInt8 kind (73).
#pragma once

#include "KxGoTypes.h"
#include <appearance/KxDbLabel.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>

#include <cstdint>

class COleVariant;
class KxDbGeologySectionView;
class KxRsLabelEntity;
class KxStValue;

class KxDbGeologyViewLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyViewLabel);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr KxGo::StyleType kLabelKind = KxGo::kStyleSectionViewLabelPoint;

  // The view and label being drawn; set only while a label inside its
  // view's frame (or of a view that does not clip) draws.
  struct LayoutData {
    KxDbGeologySectionView* view = nullptr;
    KxDbGeologyViewLabel* label = nullptr;
  };
  static LayoutData layout_data;

  KxDbGeologyViewLabel();
  // A label of `view` at (station, elevation) = the point, marker on.
  KxDbGeologyViewLabel(const ZcDbObjectId& labelStyle, const ZcDbObjectId& markerStyle,
                       const ZcGePoint2d& stationElevation, const ZcDbObjectId& view);
  KxDbGeologyViewLabel(const KxDbGeologyViewLabel& other);
  KxDbGeologyViewLabel& operator=(const KxDbGeologyViewLabel& other);
  ~KxDbGeologyViewLabel() override;

  KxGo::StyleType type() const;
  // Only kind 73 is taken.
  void setType(KxGo::StyleType kind);

  CString labelTypeString() const override;
  CString labeledObjectString() const override;
  ZcGePoint3d markerPosition() const override;
  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  void connectToLabelStyle(KxDbLabelStyle* style) override;

  static void connectToLabelStylePoint(KxDbLabelStyle* style);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* definition);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

  Zcad::ErrorStatus subErase(bool erasing) override;
  Zcad::ErrorStatus getClassID(GUID* classId) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  std::uint8_t m_kind = kLabelKind;
};
