// KxDbCorridorStyleSurface: the code style of corridor surface strips (style
// type 73, node "Corridor_Surface"). Four components, the same in the plan
// (2D) and the model (3D) list: "Граница" (border, visible), "Поверхность"
// (shaded faces, visible), "Откос" (slope strokes) and "Штриховка" (the hatch
// of the strip's plan outline); one hatch style in each hatch list,
// "Штриховка поверхности". The slope strokes' parameters: which boundary is
// the stroke's first edge, and for long and short strokes their length (in
// drawing units or as a fraction of the slope's plan width), line weight and
// line type.
//
// Record after the object style's part: UInt32 version (1); Boolean slope
// from start; long: Boolean by percent, Double length, Double percent, UInt8
// line weight (its low 8 bits: 253, 254, 255 read as -3, -2, -1),
// HardPointerId line type; short: the same five. A stored 2D list of three
// components (older styles) gets "Штриховка" appended to both lists; such a
// style has no hatch style. A newer version fails with eMakeMeProxy (301); a
// record that breaks off keeps what was read up to there. When the style
// changes, every corridor of its drawing is redrawn.
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <db/DbEnums.h>
#include <db/ObjectId.h>

#include <cstdint>

class ZcGiWorldDraw;

class KxDbCorridorStyleSurface : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorStyleSurface);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbCorridorStyleSurface();
  KxDbCorridorStyleSurface(const KxDbCorridorStyleSurface& other);
  KxDbCorridorStyleSurface& operator=(const KxDbCorridorStyleSurface& other);
  ~KxDbCorridorStyleSurface() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void referenceUpdate() override;

  // The components and hatch styles by position; null when a stored list is
  // shorter.
  KxRsDisplayStyle* display2dBorder() const;
  KxRsDisplayStyle* display2dSurface() const;
  KxRsDisplayStyle* display2dSlope() const;
  KxRsDisplayStyle* display2dHatch() const;
  KxRsDisplayStyle* display3dBorder() const;
  KxRsDisplayStyle* display3dSurface() const;
  KxRsDisplayStyle* display3dSlope() const;
  KxRsDisplayStyle* display3dHatch() const;
  KxRsDisplayHatchStyle* display2dHatchSurface() const;
  KxRsDisplayHatchStyle* display3dHatchSurface() const;
  // The plan item in a plan view, else the model one.
  KxRsDisplayStyle* displayBorder(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displaySurface(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displaySlope(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayHatch(ZcGiWorldDraw* draw) const;
  KxRsDisplayHatchStyle* displayHatchSurface(ZcGiWorldDraw* draw) const;

  // Slope stroke parameters (no open-state assertion).
  int slopeFromStart() const { return m_bSlopeFromStart; }
  void setSlopeFromStart(int value) { m_bSlopeFromStart = value; }
  int slopeLongLengthByPercent() const { return m_bLongByPercent; }
  void setSlopeLongLengthByPercent(int value) { m_bLongByPercent = value; }
  double slopeLongLength() const { return m_dLongLength; }
  void setSlopeLongLength(double value) { m_dLongLength = value; }
  double slopeLongPercent() const { return m_dLongPercent; }
  void setSlopeLongPercent(double value) { m_dLongPercent = value; }
  ZcDb::LineWeight slopeLongLineWeight() const { return m_longLineWeight; }
  void setSlopeLongLineWeigth(ZcDb::LineWeight value) { m_longLineWeight = value; }
  ZcDbObjectId slopeLongLineTypeId() const { return m_idLongLineType; }
  void setSlopeLongLineTypeId(const ZcDbObjectId& id) { m_idLongLineType = id; }
  int slopeShortLengthByPercent() const { return m_bShortByPercent; }
  void setSlopeShortLengthByPercent(int value) { m_bShortByPercent = value; }
  double slopeShortLength() const { return m_dShortLength; }
  void setSlopeShortLength(double value) { m_dShortLength = value; }
  double slopeShortPercent() const { return m_dShortPercent; }
  void setSlopeShortPercent(double value) { m_dShortPercent = value; }
  ZcDb::LineWeight slopeShortLineWeight() const { return m_shortLineWeight; }
  void setSlopeShortLineWeigth(ZcDb::LineWeight value) { m_shortLineWeight = value; }
  ZcDbObjectId slopeShortLineTypeId() const { return m_idShortLineType; }
  void setSlopeShortLineTypeId(const ZcDbObjectId& id) { m_idShortLineType = id; }

private:
  KxRsDisplayStyle* component2d(int index) const;
  KxRsDisplayStyle* component3d(int index) const;

  int m_bSlopeFromStart = 1;
  int m_bLongByPercent = 1;
  double m_dLongLength = 10.0;
  double m_dLongPercent = 0.95;
  ZcDb::LineWeight m_longLineWeight = ZcDb::kLnWtByLayer;
  ZcDbObjectId m_idLongLineType;
  int m_bShortByPercent = 1;
  double m_dShortLength = 2.0;
  double m_dShortPercent = 0.33;
  ZcDb::LineWeight m_shortLineWeight = ZcDb::kLnWtByLayer;
  ZcDbObjectId m_idShortLineType;
};
