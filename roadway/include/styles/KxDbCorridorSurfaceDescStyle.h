// KxDbCorridorSurfaceDescStyle: the style a corridor surface description
// names: whether a surface built from it is built, drawn, zoomed to and
// saved, its colour, the layers and layer-name patterns of its view,
// borders, boundaries, breaklines and contours, the contour steps and
// colours and the smoothing of contour polylines. The corridors module
// creates, copies and files it; surface-building modules read it.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <db/CmColor.h>
#include <db/DbEnums.h>

#include <cstdint>

// Keeps its settings as plain values with in-class defaults, so a new style is usable before
// anything is set. Surface and contour colours go in as a ZcCmColor or an index and come out as a
// ZcCmColor. The accessors work on single fields, copyFields takes over those of another style,
// and the two filing methods carry them to and from the drawing. A new field therefore needs a
// default here, a place in copyFields and one in both filing methods, under a higher version
// number.
class KxDbCorridorSurfaceDescStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorSurfaceDescStyle);
  // Raise this when the filed fields or their order change, so that a program knowing just the
  // older layouts answers 301 instead of misreading the record.
  static const unsigned long kCurrentVersionNumber;

  KxDbCorridorSurfaceDescStyle();
  KxDbCorridorSurfaceDescStyle(const KxDbCorridorSurfaceDescStyle& other);
  KxDbCorridorSurfaceDescStyle& operator=(const KxDbCorridorSurfaceDescStyle& other);
  ~KxDbCorridorSurfaceDescStyle() override;

  ZcRxObject* clone() const override;
  // 15 for null, 0 for itself, 46 for another class.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  // The order and width of the fields written must match dwgInFields, since a DWG record is read
  // by position and carries no field names.
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // Versions 1 to 3; a newer one gives 301. A record that breaks off keeps
  // the fields read before the break.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  int zoomAfterBuild() const;
  // The spelling Buid is part of the interface, as is countour further down: renaming a method
  // breaks its callers.
  void setZoomAfterBuid(int value);
  int drawAfterBuild() const;
  void setDrawAfterBuid(int value);
  int saveAfterBuild() const;
  void setSaveAfterBuid(int value);
  int drawType() const;
  void setDrawType(int value);
  ZcCmColor surfaceColor() const;
  void setSurfaceColor(const ZcCmColor& color);
  // Both setters end in a 16-bit field, too narrow for a 24-bit RGB value, so the style keeps a
  // colour index and not a true colour.
  void setSurfaceColorIndex(std::uint16_t index);
  CString layerPrefix() const;
  void setLayerPrefix(const CString& value);
  CString layerView() const;
  void setLayerView(const CString& value);
  CString layerBoundaries() const;
  void setLayerBoundaries(const CString& value);
  CString layerBreaklines() const;
  void setLayerBreaklines(const CString& value);
  CString layerBorders() const;
  void setLayerBorders(const CString& value);
  CString layerRedPrefix() const;
  void setLayerRedPrefix(const CString& value);
  CString layerRedContours() const;
  void setLayerRedContours(const CString& value);
  CString layerRedContoursMinor() const;
  void setLayerRedContoursMinor(const CString& value);
  CString layerRedContoursMajor() const;
  void setLayerRedContoursMajor(const CString& value);
  int drawContours() const;
  void setDrawContours(int value);
  double countourStepMin() const;
  void setCountourStepMin(double value);
  double countourStepMaj() const;
  void setCountourStepMaj(double value);
  ZcCmColor countourColorMin() const;
  void setCountourColorMin(const ZcCmColor& color);
  void setCountourColorMinIndex(std::uint16_t index);
  ZcCmColor countourColorMaj() const;
  void setCountourColorMaj(const ZcCmColor& color);
  void setCountourColorMajIndex(std::uint16_t index);
  int countourType() const;
  void setCountourType(int value);
  int countourPolySmoothingType() const;
  void setCountourPolySmoothingType(int value);
  int countourPolyDesegmentation() const;
  void setCountourPolyDesegmentation(int value);
  double countourPolyDesegmentationAngle() const;
  void setCountourPolyDesegmentationAngle(double value);
  int countourPolyFix() const;
  void setCountourPolyFix(int value);
  int countourPolyGeneralization() const;
  void setCountourPolyGeneralization(int value);
  double countourPolySmoothSegLen() const;
  void setCountourPolySmoothSegLen(double value);
  double countourPolyGeneralizationDiam() const;
  void setCountourPolyGeneralizationDiam(double value);
  int countourPolySplineFactor() const;
  void setCountourPolySplineFactor(int value);
  double countourPolyWidthMin() const;
  void setCountourPolyWidthMin(double value);
  double countourPolyWidthMaj() const;
  void setCountourPolyWidthMaj(double value);
  int buildSurface() const;
  void setBuildSurface(int value);
  int clearBreaklinesLayer() const;
  void setClearBreaklinesLayer(int value);
  unsigned long breaklinesColor() const;
  void setBreaklinesColor(unsigned long value);
  ZcDb::LineWeight breaklinesWidth() const;
  void setBreaklinesWidth(ZcDb::LineWeight value);

private:
  void copyFields(const KxDbCorridorSurfaceDescStyle& other);

  int m_zoomAfterBuild = 1;
  int m_drawAfterBuild = 1;
  int m_saveAfterBuild = 1;
  int m_drawType = 1;
  std::uint16_t m_surfaceColor = 1;
  // This default and m_layerRedPrefix hold a * and are patterns; the other layer defaults are
  // plain names.
  CString m_layerPrefix{L"R_*_"};
  CString m_layerView{L"SRF-VIEW"};
  CString m_layerBoundaries{L"SRF-BND"};
  CString m_layerBreaklines{L"SRF-BRK"};
  CString m_layerBorders{L"SRF-BRD"};
  CString m_layerRedPrefix{L"V_*_"};
  CString m_layerRedContours{L"OPOR-CNT"};
  CString m_layerRedContoursMinor{L"RED-CNT-MIN"};
  CString m_layerRedContoursMajor{L"RED-CNT-MAJ"};
  int m_drawContours = 1;
  // The major step is a whole number of minor ones, 2.0 / 0.5 = 4, so counted from the same level
  // a major contour falls on every fourth minor one.
  double m_stepMin = 0.5;
  double m_stepMaj = 2.0;
  std::uint16_t m_colorMin = 44;
  std::uint16_t m_colorMaj = 42;
  // Eight bits wide although the accessors use int: just 0 to 255 fit, and a plain conversion
  // turns 256 into 0.
  std::uint8_t m_countourType = 0;
  int m_smoothingType = 0;
  int m_desegmentation = 0;
  // In radians: the default is pi / 60, which is 3 degrees.
  double m_desegmentationAngle = 0.05235987755982988;
  int m_fix = 0;
  int m_generalization = 0;
  double m_smoothSegLen = 1.0;
  double m_generalizationDiam = 3.0;
  int m_splineFactor = 2;
  // A polyline of width 0 shows as a hairline at whatever zoom, while 0.3 is in drawing units and
  // scales with the view, so major contours stand out.
  double m_widthMin = 0.0;
  double m_widthMaj = 0.3;
  int m_buildSurface = 1;
  int m_clearBreaklinesLayer = 1;
  // Fixed at 32 bits, while the accessors use unsigned long, whose size depends on the platform.
  std::uint32_t m_breaklinesColor = 0;
  // The enum takes no plain integer, hence the cast. 0 is a real width, the thinnest; by-layer and
  // by-block are negative values.
  ZcDb::LineWeight m_breaklinesWidth = static_cast<ZcDb::LineWeight>(0);
};
