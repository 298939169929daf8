// The display styles of corridor links, shapes and slopes, kept in the
// corridor style tree and chosen per code through a code style set.
//
// - KxDbCorridorLinkStyle: one component "Звено"; draws a link as a
//   two-vertex polyline whose linetype scale follows the section view by
//   the settings' line scale type.
// - KxDbCorridorShapeStyle: a border "Граница фигуры" (visible) and an area
//   "Площадь фигуры" (hidden) with its hatch; draws a closed outline and its
//   plane hatch at elevation 0.
// - KxDbCorridorSlopeStyle: the slope-mark settings ("Длинные штрихи",
//   "Короткие штрихи", "Границы откоса" and ten fields); draws nothing.
//
// Filing: the object style's record, then UInt32 version (link and shape 0,
// slope 1 followed by its fields). A later version fails with eMakeMeProxy
// (301); a record that breaks off keeps what was read before the break. A
// version 0 slope style gains the "Границы откоса" component in both lists.
#pragma once

#include "KxCrTypes.h"
#include "KxDbCorridorSurfaceDescStyle.h"

#include <appearance/KxDbObjectStyle.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbSectionView;
class KxDbSettingsCorridor;
class ZcDbEntity;

class KxDbCorridorLinkStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorLinkStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 0;

  KxDbCorridorLinkStyle();
  KxDbCorridorLinkStyle(const KxDbCorridorLinkStyle& other);
  KxDbCorridorLinkStyle& operator=(const KxDbCorridorLinkStyle& other);
  ~KxDbCorridorLinkStyle() override;

  ZcRxObject* clone() const override;
  // 15 for null, 46 for another class; the object itself changes nothing.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  KxRsDisplayStyle* displayView3d(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dView3d() const;
  KxRsDisplayStyle* display3dView3d() const;

  // One link from start to end; with a view and settings the traits'
  // linetype scale is multiplied by the view's horizontal (line scale type
  // 1) or vertical (2) scale first. The caller applies the component.
  void drawLink(ZcGiWorldDraw* draw, const ZcGePoint3d& start, const ZcGePoint3d& end, KxDbSectionView* view,
                KxDbSettingsCorridor* settings) const;
};

class KxDbCorridorShapeStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorShapeStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 0;

  KxDbCorridorShapeStyle();
  KxDbCorridorShapeStyle(const KxDbCorridorShapeStyle& other);
  KxDbCorridorShapeStyle& operator=(const KxDbCorridorShapeStyle& other);
  ~KxDbCorridorShapeStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  KxRsDisplayStyle* displayBorder(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayArea(ZcGiWorldDraw* draw) const;
  KxRsDisplayHatchStyle* displayHatchArea(ZcGiWorldDraw* draw) const;

  // A closed outline (first point repeated at the end): the border when its
  // component is visible, the area as a hatch when its component is.
  void drawShape(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcArray<ZcGePoint3d>& outline, KxDbSectionView* view,
                 KxDbSettingsCorridor* settings) const;
};

class KxDbCorridorSlopeStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorSlopeStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbCorridorSlopeStyle();
  KxDbCorridorSlopeStyle(const KxDbCorridorSlopeStyle& other);
  KxDbCorridorSlopeStyle& operator=(const KxDbCorridorSlopeStyle& other);
  ~KxDbCorridorSlopeStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  int longLinesLengthType() const;
  void setLongLinesLengthType(int value);
  double longLinesLength() const;
  void setLongLinesLength(double value);
  double longLinesPercent() const;
  void setLongLinesPercent(double value);
  int shortLinesLengthType() const;
  void setShortLinesLengthType(int value);
  double shortLinesLength() const;
  void setShortLinesLength(double value);
  double shortLinesPercent() const;
  void setShortLinesPercent(double value);
  int slopeDirectionType() const;
  void setSlopeDirectionType(int value);
  int clearLayer() const;
  void setClearLayer(int value);
  int createIn2DMode() const;
  void setCreateIn2DMode(int value);
  CString layerNamePrefix() const;
  void setLayerNamePrefix(const CString& value);

  // Components 0, 1 and 2 of the plan list, whatever the view. Short
  // strokes use component 0 and long strokes component 1, the reverse of
  // the default names; stored styles keep the names they were saved with.
  KxRsDisplayStyle* displayShortLines() const;
  KxRsDisplayStyle* displayLongLines() const;
  KxRsDisplayStyle* displayBoundaries() const;

private:
  int m_longType = 1;
  double m_longLength = 10.0;
  double m_longPercent = 0.95;
  int m_shortType = 1;
  double m_shortLength = 2.0;
  double m_shortPercent = 0.33;
  int m_directionType = 0;
  int m_clearLayer = 1;
  int m_createIn2D = 0;
  CString m_layerPrefix{L"_Откос"};
};
