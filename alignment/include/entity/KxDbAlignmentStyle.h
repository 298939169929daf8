// KxDbAlignmentStyle: the object style of alignments, kept in the style tree
// under style type 20. It fixes the alignment's eight display components
// (plan and model lists, the index is the meaning) and the options of its
// interactive editing.
//
// Record (version 3) after the object style's part: six grip Booleans
// (PI, tangent middle, curve middle, curve start and end, PI along a
// tangent, implicit PI), UInt32 spiralSegmentCount, Boolean showDimRadius,
// Boolean useSnapRadius, Double snapRadius, Boolean enableEntCountChanging,
// then Boolean/Double pairs of the left and right tooltip offsets. Version
// 1 holds the first four grips, the count and the radius snap; version 2
// adds the other two grips and enableEntCountChanging; version 0 nothing. A
// record of seven components gains the whole-line component 7. A newer
// version fails with eMakeMeProxy (301) after the object style's part and
// that upgrade, the options keeping their values; a failed read keeps what
// was read before the failure.
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <cstdint>

class KxDbAlignmentStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignmentStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  KxDbAlignmentStyle();
  KxDbAlignmentStyle(const KxDbAlignmentStyle& other);
  KxDbAlignmentStyle& operator=(const KxDbAlignmentStyle& other);
  ~KxDbAlignmentStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  int gripPI() const;
  void setGripPI(int value);
  int gripTangentMid() const;
  void setGripTangentMid(int value);
  int gripCurveMid() const;
  void setGripCurveMid(int value);
  int gripCurveStartEnd() const;
  void setGripCurveStartEnd(int value);
  int gripPIOnTangent() const;
  void setGripPIOnTangent(int value);
  int gripPIImplicit() const;
  void setGripPIImplicit(int value);
  std::uint32_t spiralSegmentCount() const;
  void setSpiralSegmentCount(std::uint32_t value);
  int showDimRadius() const;
  void setShowDimRadius(int value);
  int useSnapRadius() const;
  void setUseSnapRadius(int value);
  double snapRadius() const;
  void setSnapRadius(double value);
  int enableEntCountChanging() const;
  void setEnableEntCountChanging(int value);
  int useLeftTooltipOffset() const;
  void setUseLeftTooltipOffset(int value);
  double leftTooltipOffset() const;
  void setLeftTooltipOffset(double value);
  int useRightTooltipOffset() const;
  void setUseRightTooltipOffset(int value);
  double rightTooltipOffset() const;
  void setRightTooltipOffset(double value);

  KxRsDisplayStyle* display2dTangent() const;
  KxRsDisplayStyle* display2dCurve() const;
  KxRsDisplayStyle* display2dSpiral() const;
  KxRsDisplayStyle* display2dBreak() const;
  KxRsDisplayStyle* display2dArrow() const;
  KxRsDisplayStyle* display2dExtension() const;
  KxRsDisplayStyle* display2dPI() const;
  KxRsDisplayStyle* display2dSolidLine() const;
  KxRsDisplayStyle* display3dTangent() const;
  KxRsDisplayStyle* display3dCurve() const;
  KxRsDisplayStyle* display3dSpiral() const;
  KxRsDisplayStyle* display3dBreak() const;
  KxRsDisplayStyle* display3dArrow() const;
  KxRsDisplayStyle* display3dExtension() const;
  KxRsDisplayStyle* display3dPI() const;
  KxRsDisplayStyle* display3dSolidLine() const;
  // The plan component in a plan view, the model component otherwise.
  KxRsDisplayStyle* displayTangent(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayCurve(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displaySpiral(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayBreak(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayArrow(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayExtension(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayPI(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displaySolidLine(ZcGiWorldDraw* draw) const;

private:
  // The options, in filing order.
  int m_gripPI = 1;
  int m_gripTangentMid = 1;
  int m_gripCurveMid = 1;
  int m_gripCurveStartEnd = 1;
  int m_gripPIOnTangent = 1;
  int m_gripPIImplicit = 1;
  std::uint32_t m_spiralSegmentCount = 20;
  int m_showDimRadius = 1;
  int m_useSnapRadius = 1;
  double m_snapRadius = 10.0;
  int m_enableEntCountChanging = 1;
  int m_useLeftTooltipOffset = 0;
  double m_leftTooltipOffset = 100.0;
  int m_useRightTooltipOffset = 0;
  double m_rightTooltipOffset = 100.0;
};
