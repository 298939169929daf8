// KxDbGeologyBoreholeStyle: how a borehole's plan marker looks: a host point,
// a drawn base shape (dot, cross, diagonal cross, tick) with additional
// shapes (rectangle, ellipse), or a block; its size, scale and rotation.
// Component 0 is the marker, component 1 the 3D column of the intervals.
#pragma once

#include "KxGoTypes.h"

#include <appearance/KxDbObjectStyle.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>

#include <cstdint>

class ZcGiWorldDraw;

class KxDbGeologyBoreholeStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeStyle();
  KxDbGeologyBoreholeStyle(const KxDbGeologyBoreholeStyle& other);
  KxDbGeologyBoreholeStyle& operator=(const KxDbGeologyBoreholeStyle& other);
  ~KxDbGeologyBoreholeStyle() override;
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  KxGo::MarkerType markerType() const;
  void setMarkerType(KxGo::MarkerType type);
  unsigned char additionalMarkerType() const;
  void setAdditionalMarkerType(unsigned char flags);
  KxGo::MarkerRotationType markerRotationType() const;
  bool setMarkerRotationType(KxGo::MarkerRotationType type);
  double markerRotation() const;
  void setMarkerRotation(double rotation);
  int useIndividualMarkerRotation() const;
  void setUseIndividualMarkerRotation(int value);
  KxGo::MarkerSizeType markerSizeType() const;
  void setMarkerSizeType(KxGo::MarkerSizeType type);
  double markerSize() const;
  // A negative size is refused (0).
  int setMarkerSize(double size);
  ZcGeScale3d markerScale() const;
  void setMarkerScale(double x, double y, double z);
  KxGo::MarkerFormType markerForm() const;
  void setMarkerForm(KxGo::MarkerFormType form);
  ZcDbObjectId markerBlock() const;
  // 1 when the id is a block of the working drawing.
  int setMarkerBlock(const ZcDbObjectId& id);
  int useClassColor() const;
  void setUseClassColor(int value);

  KxRsDisplayStyle* displayMarker(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayView3d(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dMarker() const;
  KxRsDisplayStyle* display2dView3d() const;
  KxRsDisplayStyle* display3dMarker() const;
  KxRsDisplayStyle* display3dView3d() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  virtual int drawBaseMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const;
  virtual int drawAdditionalMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const;

private:
  // The borehole sizes and draws its marker through these.
  friend class KxDbGeologyBorehole;
  friend struct KxGoBoreholeStyleTesting;
  // Half height and half width of the marker; 0 when the size cannot be had
  // (VIEWSIZE unknown, or not finite).
  int getMarkerSize(double& halfHeight, double& halfWidth) const;
  // Draws the marker at a point with a world rotation.
  int drawMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const;

  int m_markerType = 2;
  std::uint8_t m_additional = 2;
  int m_rotationType = 0;
  double m_rotation = 0.0;
  int m_useIndividual = 0;
  int m_sizeType = 1;
  double m_size = 0.3;
  ZcGeScale3d m_scale{1.0, 1.0, 1.0};
  int m_form = 1;
  ZcDbObjectId m_block;
  int m_useClassColor = 1;
};
