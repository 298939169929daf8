// KxDbGeneralLabelTwoPoints: the two-point label, a general label of the
// topographic-plan module on the straight line between two 3D points with
// its length, direction, grade and end coordinates; the label point is
// halfway. It labels no object and has no marker.
//
// Filed after the label's fields: UInt32 version (1) and nothing more.
#pragma once

#include "KxTcTypes.h"

#include <appearance/KxDbLabel.h>

#include <ge/Point3d.h>

#include <cstdint>

class COleVariant;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;

class KxDbGeneralLabelTwoPoints : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeneralLabelTwoPoints);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  struct LayoutData {
    KxDbGeneralLabelTwoPoints* label = nullptr;
  };
  static LayoutData layout_data;

  KxDbGeneralLabelTwoPoints();
  KxDbGeneralLabelTwoPoints(const ZcDbObjectId& styleId, const ZcGePoint3d& start, const ZcGePoint3d& end);
  KxDbGeneralLabelTwoPoints(const KxDbGeneralLabelTwoPoints& other);
  KxDbGeneralLabelTwoPoints& operator=(const KxDbGeneralLabelTwoPoints& other);
  ~KxDbGeneralLabelTwoPoints() override;

  KxTc::StyleType type() const { return KxTc::kStyleGeneralLabelTwoPoints; }
  ZcGePoint3d startPoint() const;
  void setStartPoint(const ZcGePoint3d& point);
  ZcGePoint3d endPoint() const;
  void setEndPoint(const ZcGePoint3d& point);
  // The label point: at the placement's fraction between start and end.
  ZcGePoint2d coordinate() const;

  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  CString labelTypeString() const override;
  CString labeledObjectString() const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  static void connectToLabelStyleDataTwoPoints(KxStFeatureData& data);
  static int layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;
  void connectToLabelStyle(KxDbLabelStyle* style) override;
};
