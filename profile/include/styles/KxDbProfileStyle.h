// KxDbProfileStyle: the display style of profiles, kept in the style tree
// under style kind 20. Its thirteen display components (the 2D list for plan
// views, the 3D list otherwise; the index is the meaning) and two hatch
// components govern the drawing of tangents, curves, PVIs and fill and cut;
// its settings choose how curves are broken into chords, which grips and
// grip dimensions are offered, the snaps, and the fill/cut height texts.
//
// Record (version 6) after the object style's part: five grip Booleans,
// UInt8 curveFixingType, UInt32 curveSegmentCount, Double curveSegmentStep,
// UInt32 tangentSegmentCount, Double chain3dStep, Booleans showDimRadius and
// showDimGrade, four snap pairs (Boolean, Double), HardPointerId
// workTextStyle, Double workTextHeight and workTextOffset, String
// workTextFormat, thirteen work-point Booleans, Double
// workPointStationMinorStep. Versions 1 to 5 carry fewer items (version 5
// one trailing String, dropped). Component lists of 6, 7, 11 and 12 entries
// of older styles are brought to the current 13. A newer version is refused
// with eMakeMeProxy (301) after the object style's part and the version; a
// record that breaks off keeps what was read before the break.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class KxRsDisplayHatchStyle;
class KxRsDisplayStyle;
class ZcGiWorldDraw;

class KxDbProfileStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileStyle);

  static constexpr unsigned long kCurrentVersionNumber = 6;
  // How curves are broken into chords: by a count, or (any other value) by
  // a step.
  enum FixingType : std::uint8_t { kFixingByCount = 0, kFixingByStep = 1 };
  enum Component {
    kTangent = 0,
    kCurve = 1,
    kParabola = 2,
    kArrow = 3,
    kExtension = 4,
    kThrough = 5,
    kPVI = 6,
    kChain3d = 7,
    kSolidLine = 8,
    kElevationFill = 9,
    kElevationCut = 10,
    kAreaFill = 11,
    kAreaCut = 12,
    kComponentCount = 13
  };
  enum HatchComponent { kHatchAreaFill = 0, kHatchAreaCut = 1, kHatchCount = 2 };

  KxDbProfileStyle();
  KxDbProfileStyle(const KxDbProfileStyle& other);
  KxDbProfileStyle& operator=(const KxDbProfileStyle& other);
  ~KxDbProfileStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;

  int gripPVI() const;
  void setGripPVI(int value);
  int gripTangentMid() const;
  void setGripTangentMid(int value);
  int gripCurveMid() const;
  void setGripCurveMid(int value);
  int gripCurveStartEnd() const;
  void setGripCurveStartEnd(int value);
  int gripCurveThrough() const;
  void setGripCurveThrough(int value);
  int showDimRadius() const;
  void setShowDimRadius(int value);
  int showDimGrade() const;
  void setShowDimGrade(int value);
  int useSnapRadius() const;
  void setUseSnapRadius(int value);
  int useSnapGrade() const;
  void setUseSnapGrade(int value);
  int useSnapStation() const;
  void setUseSnapStation(int value);
  int useSnapElevation() const;
  void setUseSnapElevation(int value);
  int workPointStart() const;
  void setWorkPointStart(int value);
  int workPointEnd() const;
  void setWorkPointEnd(int value);
  int workPointKilometre() const;
  void setWorkPointKilometre(int value);
  int workPointStationMajor() const;
  void setWorkPointStationMajor(int value);
  int workPointStationMinor() const;
  void setWorkPointStationMinor(int value);
  int workPointPVIProfile1() const;
  void setWorkPointPVIProfile1(int value);
  int workPointPVIProfile2() const;
  void setWorkPointPVIProfile2(int value);
  int workPointVGProfile1() const;
  void setWorkPointVGProfile1(int value);
  int workPointVGProfile2() const;
  void setWorkPointVGProfile2(int value);
  int workPointIntersect() const;
  void setWorkPointIntersect(int value);
  int workPointExtremumProfile1() const;
  void setWorkPointExtremumProfile1(int value);
  int workPointExtremumProfile2() const;
  void setWorkPointExtremumProfile2(int value);
  int workPointStationData() const;
  void setWorkPointStationData(int value);
  FixingType curveFixingType() const;
  void setCurveFixingType(FixingType type);
  unsigned long curveSegmentCount() const;
  void setCurveSegmentCount(unsigned long count);
  double curveSegmentStep() const;
  // Stored as given; the drawing treats a step that is not positive as no
  // sampling.
  void setCurveSegmentStep(double step);
  unsigned long tangentSegmentCount() const;
  void setTangentSegmentCount(unsigned long count);
  double chain3dStep() const;
  void setChain3dStep(double step);
  double snapRadius() const;
  void setSnapRadius(double value);
  double snapGrade() const;
  void setSnapGrade(double value);
  double snapStation() const;
  void setSnapStation(double value);
  double snapElevation() const;
  void setSnapElevation(double value);
  ZcDbObjectId workTextStyle() const;
  void setWorkTextStyle(const ZcDbObjectId& id);
  double workTextHeight() const;
  void setWorkTextHeight(double value);
  double workTextOffset() const;
  void setWorkTextOffset(double value);
  CString workTextFormat() const;
  void setWorkTextFormat(const CString& format);
  double workPointStationMinorStep() const;
  void setWorkPointStationMinorStep(double value);

  KxRsDisplayStyle* displayTangent(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dTangent() const;
  KxRsDisplayStyle* display3dTangent() const;
  KxRsDisplayStyle* displayCurve(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dCurve() const;
  KxRsDisplayStyle* display3dCurve() const;
  KxRsDisplayStyle* displayParabola(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dParabola() const;
  KxRsDisplayStyle* display3dParabola() const;
  KxRsDisplayStyle* displayArrow(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dArrow() const;
  KxRsDisplayStyle* display3dArrow() const;
  KxRsDisplayStyle* displayExtension(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dExtension() const;
  KxRsDisplayStyle* display3dExtension() const;
  KxRsDisplayStyle* displayThrough(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dThrough() const;
  KxRsDisplayStyle* display3dThrough() const;
  KxRsDisplayStyle* displayPVI(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dPVI() const;
  KxRsDisplayStyle* display3dPVI() const;
  KxRsDisplayStyle* displayChain3d(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dChain3d() const;
  KxRsDisplayStyle* display3dChain3d() const;
  KxRsDisplayStyle* displaySolidLine(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dSolidLine() const;
  KxRsDisplayStyle* display3dSolidLine() const;
  KxRsDisplayStyle* displayElevationFill(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dElevationFill() const;
  KxRsDisplayStyle* display3dElevationFill() const;
  KxRsDisplayStyle* displayElevationCut(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dElevationCut() const;
  KxRsDisplayStyle* display3dElevationCut() const;
  KxRsDisplayStyle* displayAreaFill(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dAreaFill() const;
  KxRsDisplayStyle* display3dAreaFill() const;
  KxRsDisplayStyle* displayAreaCut(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dAreaCut() const;
  KxRsDisplayStyle* display3dAreaCut() const;
  KxRsDisplayHatchStyle* displayHatchAreaFill(ZcGiWorldDraw* draw) const;
  KxRsDisplayHatchStyle* display2dHatchAreaFill() const;
  KxRsDisplayHatchStyle* display3dHatchAreaFill() const;
  KxRsDisplayHatchStyle* displayHatchAreaCut(ZcGiWorldDraw* draw) const;
  KxRsDisplayHatchStyle* display2dHatchAreaCut() const;
  KxRsDisplayHatchStyle* display3dHatchAreaCut() const;

private:
  // The component of a list position, null when the list is shorter: a list
  // read from a damaged drawing can hold fewer, and indexing past its end
  // would read freed or foreign memory.
  KxRsDisplayStyle* component(int index, ZcGiWorldDraw* draw, int list) const;
  KxRsDisplayHatchStyle* hatchComponent(int index, ZcGiWorldDraw* draw, int list) const;
  // Brings component lists of older styles to the current thirteen.
  void upgradeComponents();

  // Own settings, in the order they are filed.
  int m_gripPVI = 1;
  int m_gripTangentMid = 1;
  int m_gripCurveMid = 1;
  int m_gripCurveStartEnd = 1;
  int m_gripCurveThrough = 1;
  std::uint8_t m_curveFixingType = 0;
  std::uint32_t m_curveSegmentCount = 20;
  double m_curveSegmentStep = 1.0;
  std::uint32_t m_tangentSegmentCount = 10;
  double m_chain3dStep = 1.0;
  int m_showDimRadius = 1;
  int m_showDimGrade = 1;
  int m_useSnapRadius = 1;
  double m_snapRadius = 10.0;
  int m_useSnapGrade = 0;
  double m_snapGrade = 0.001;
  int m_useSnapStation = 0;
  double m_snapStation = 10.0;
  int m_useSnapElevation = 0;
  double m_snapElevation = 1.0;
  ZcDbObjectId m_workTextStyle;
  double m_workTextHeight = 2.5;
  double m_workTextOffset = 0.5;
  CString m_workTextFormat;
  int m_workPointStart = 1;
  int m_workPointEnd = 1;
  int m_workPointKilometre = 1;
  int m_workPointStationMajor = 1;
  int m_workPointStationMinor = 1;
  int m_workPointPVIProfile1 = 1;
  int m_workPointPVIProfile2 = 1;
  int m_workPointVGProfile1 = 1;
  int m_workPointVGProfile2 = 1;
  int m_workPointIntersect = 1;
  int m_workPointExtremumProfile1 = 1;
  int m_workPointExtremumProfile2 = 1;
  int m_workPointStationData = 1;
  double m_workPointStationMinorStep = 20.0;
};
