// KxDbSlope2dStyle: the style that slopes follow, kept in the node
// "Slope2d_Styles" of the "Topoplan" tree. It carries the slope's drawing
// properties and four plan display components: 0 "Бровка" (crest),
// 1 "Подошва" (toe), 2 "Короткие штрихи" (short strokes and dots),
// 3 "Длинные штрихи" (long strokes).
//
// Record after the object style's: UInt32 version (1), the property block
// of a slope without a style (six Int8, three Double, four Int32, two hard
// pointer line types, Int32 fill, Double weed angle). Version 0 reads as 1;
// a newer version is refused with eMakeMeProxy.
#pragma once

#include <cstdint>

#include <appearance/KxDbObjectStyle.h>

#include "KxDbSlope2d.h"

class KxDbSlope2dStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSlope2dStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSlope2dStyle();
  KxDbSlope2dStyle(const KxDbSlope2dStyle& other);
  KxDbSlope2dStyle& operator=(const KxDbSlope2dStyle& other);
  ~KxDbSlope2dStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // Reloads and recomputes every slope that uses the style.
  void referenceUpdate() override;

  KXTC_SLOPE2D_PROPERTY_DECLARATIONS
  Zcad::ErrorStatus setLinetypeUp(const wchar_t* name);
  Zcad::ErrorStatus setLinetypeDown(const wchar_t* name);

  // Plan components 0 to 3.
  KxRsDisplayStyle* display2dUpperBorder() const;
  KxRsDisplayStyle* display2dBottomBorder() const;
  KxRsDisplayStyle* display2dShortTouches() const;
  KxRsDisplayStyle* display2dLongTouches() const;
  // The plan or model component for a drawing; outside plan view a style
  // without model components answers with its plan ones.
  KxRsDisplayStyle* displayUpperBorder(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayBottomBorder(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayShortTouches(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayLongTouches(ZcGiWorldDraw* draw) const;

private:
  friend struct KxTcSlope2dPropertyFiling;
  KxRsDisplayStyle* component(ZcGiWorldDraw* draw, int index) const;

  KxDbSlope2d::SlopeType m_slopeType = KxDbSlope2d::kReinforced;
  KxDbSlope2d::BuildMethod m_buildMethod = KxDbSlope2d::kBuildByMathematics;
  KxDbSlope2d::ShadeDirection m_shadeDirection = KxDbSlope2d::kShadeForward;
  KxDbSlope2d::ShadeDeadMethod m_shadeDeadMethod = 2;
  KxDbSlope2d::PercentMethod m_percentMethodLong = KxDbSlope2d::kPercentOfCurrentStroke;
  KxDbSlope2d::PercentMethod m_percentMethodShort = KxDbSlope2d::kPercentOfCurrentStroke;
  double m_stepShading = 2.0;
  double m_lengthLong = 100.0;
  double m_lengthShort = 4.0;
  ZcDb::LineWeight m_lineWeightUp = ZcDb::kLnWtByLayer;
  ZcDb::LineWeight m_lineWeightDown = ZcDb::kLnWtByLayer;
  ZcDb::LineWeight m_lineWeightLong = ZcDb::kLnWtByLayer;
  ZcDb::LineWeight m_lineWeightShort = ZcDb::kLnWtByLayer;
  ZcDbObjectId m_linetypeUp;
  ZcDbObjectId m_linetypeDown;
  std::int32_t m_backgroundFill = 1;
  double m_weedAngle = 0.0;

  friend class KxDbSlope2d;
};
