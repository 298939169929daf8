// KxDbProfileViewBandStyleHG: the style of a horizontal-geometry band: the
// plan of an alignment along the view's stations as a curvature diagram
// (tangents at mid height, clockwise curves above, counter-clockwise below,
// spirals as ramps), element borders, and labels for elements, PIs, breaks
// and spiral combinations from 21 layouts; or, with `useProjectGraphic`, a
// drafting strip of the plan with plain texts.
//
// Record (version 10), after the band style base's: UInt32 version, the 21
// layouts, Int32 reserved value, Booleans curve PI visibility, combinations
// only, projected graphic, the five projected formats, six doubles (the
// projected heights and the curve shift), Booleans round curve and round
// spiral. Versions 0 to 9 read with their own lists and bring the component
// list up to the current 33. `useProjectGraphic` is never restored by
// reading. A newer version is refused with 301 (after the component list
// has been brought forward); a failed read keeps what it read.
#pragma once

#include "KxDbProfileViewBandStyle.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStNoValue.h>
#include <ge/LinearEnt2d.h>

class KxDbProfile;
class KxDbProfileView;
class KxRsLabelEntity;
class KxRsStyleSelector;
class ZcGeVector2d;

class KxDbProfileViewBandStyleHG : public KxDbProfileViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyleHG);

  static constexpr std::uint32_t kCurrentVersionNumber = 10;

  // What the band drawing tells the label callbacks about the element or PI
  // being labelled (one record for every band; filled before each label).
  struct LayoutData {
    int elementIndex = -1;
    int curveIndex = -1;
    int spiral1Index = -1;
    int spiral2Index = -1;
    KxDbProfile* profile1 = nullptr;
    KxDbProfile* profile2 = nullptr;
    KxRsAlignmentPlan::PIInfo piInfo{ZcGePoint2d(0.0, 0.0), 0.0};
    ZcArray<KxRsAlignmentPlan::PIInfo> piList = ZcArray<KxRsAlignmentPlan::PIInfo>(0, 8);
    int piNumber = 0;
    CString piDescription;
    double labelStartX = 0.0, labelEndX = 0.0;
    double bandTopY = 0.0, bandBottomY = 0.0;
    double spiral1StartX = KxSt::kNoValue, spiral1EndX = KxSt::kNoValue;
    double curveStartX = KxSt::kNoValue, curveEndX = KxSt::kNoValue;
    double spiral2StartX = KxSt::kNoValue, spiral2EndX = KxSt::kNoValue;
    int hasGraphSegment = 0;
    ZcGeLineSeg2d graphSegment;
    int graphReversed = 0;
    int useNegateOffset = 0;
  };
  static LayoutData layout_data;

  KxDbProfileViewBandStyleHG();
  KxDbProfileViewBandStyleHG(const KxDbProfileViewBandStyleHG& other);
  KxDbProfileViewBandStyleHG& operator=(const KxDbProfileViewBandStyleHG& other);
  ~KxDbProfileViewBandStyleHG() override;

  ZcRxObject* clone() const override;
  // Refuses (eWrongObjectType) an object of another class.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Extended-mode labels hidden in simple mode, the three simple spiral
  // labels in extended mode, the projected components always.
  void updateDisplayStyleForDrawLabelMode() override;
  // The 21 default texts and lines in 16 layouts (replacing what they held).
  void createDefault() override;
  // Fills the empty spiral-in-combination layouts an older style lacks.
  void updateDefaultCurve();

  KxRsLabelLayout& layoutTangent() { return ownLayout(kTangent); }
  KxRsLabelLayout& layoutSpiralPlus_T_C() { return ownLayout(kSpiralPlus_T_C); }
  KxRsLabelLayout& layoutCurvePlus() { return ownLayout(kCurvePlus); }
  KxRsLabelLayout& layoutSpiralPlus_C_T() { return ownLayout(kSpiralPlus_C_T); }
  KxRsLabelLayout& layoutSpiralMinus_T_C() { return ownLayout(kSpiralMinus_T_C); }
  KxRsLabelLayout& layoutCurveMinus() { return ownLayout(kCurveMinus); }
  KxRsLabelLayout& layoutSpiralMinus_C_T() { return ownLayout(kSpiralMinus_C_T); }
  KxRsLabelLayout& layoutSpiralPlus_C_C() { return ownLayout(kSpiralPlus_C_C); }
  KxRsLabelLayout& layoutSpiralMinus_C_C() { return ownLayout(kSpiralMinus_C_C); }
  KxRsLabelLayout& layoutComboSpiCurSpiPlus() { return ownLayout(kComboSpiCurSpiPlus); }
  KxRsLabelLayout& layoutComboSpiCurSpiMinus() { return ownLayout(kComboSpiCurSpiMinus); }
  KxRsLabelLayout& layoutComboSpiSpiPlus() { return ownLayout(kComboSpiSpiPlus); }
  KxRsLabelLayout& layoutComboSpiSpiMinus() { return ownLayout(kComboSpiSpiMinus); }
  KxRsLabelLayout& layoutMultiCurve() { return ownLayout(kMultiCurve); }
  KxRsLabelLayout& layoutSpiralStart() { return ownLayout(kSpiralStart); }
  KxRsLabelLayout& layoutSpiralMiddle() { return ownLayout(kSpiralMiddle); }
  KxRsLabelLayout& layoutSpiralEnd() { return ownLayout(kSpiralEnd); }
  KxRsLabelLayout& layoutBreakLeft() { return ownLayout(kBreakLeft); }
  KxRsLabelLayout& layoutBreakRight() { return ownLayout(kBreakRight); }
  KxRsLabelLayout& layoutPI_Left() { return ownLayout(kPI_Left); }
  KxRsLabelLayout& layoutPI_Right() { return ownLayout(kPI_Right); }

  KxRsDisplayStyle* displayGraphVerticalTick() const { return displayAt(3); }
  KxRsDisplayStyle* displayGraphTangent() const { return displayAt(4); }
  KxRsDisplayStyle* displayGraphCurve() const { return displayAt(5); }
  KxRsDisplayStyle* displayGraphSpiral() const { return displayAt(6); }
  KxRsDisplayStyle* displayLabelTangent() const { return displayAt(7); }
  KxRsDisplayStyle* displayLabelSpiralPlus_T_C() const { return displayAt(8); }
  KxRsDisplayStyle* displayLabelCurvePlus() const { return displayAt(9); }
  KxRsDisplayStyle* displayLabelSpiralPlus_C_T() const { return displayAt(10); }
  KxRsDisplayStyle* displayLabelSpiralMinus_T_C() const { return displayAt(11); }
  KxRsDisplayStyle* displayLabelCurveMinus() const { return displayAt(12); }
  KxRsDisplayStyle* displayLabelSpiralMinus_C_T() const { return displayAt(13); }
  KxRsDisplayStyle* displayLabelSpiralPlus_C_C() const { return displayAt(14); }
  KxRsDisplayStyle* displayLabelSpiralMinus_C_C() const { return displayAt(15); }
  KxRsDisplayStyle* displayLabelComboSpiCurSpiPlus() const { return displayAt(16); }
  KxRsDisplayStyle* displayLabelComboSpiCurSpiMinus() const { return displayAt(17); }
  KxRsDisplayStyle* displayLabelComboSpiSpiPlus() const { return displayAt(18); }
  KxRsDisplayStyle* displayLabelComboSpiSpiMinus() const { return displayAt(19); }
  KxRsDisplayStyle* displayLabelMultiCurve() const { return displayAt(20); }
  KxRsDisplayStyle* displayLabelSpiralStart() const { return displayAt(21); }
  KxRsDisplayStyle* displayLabelSpiralMiddle() const { return displayAt(22); }
  KxRsDisplayStyle* displayLabelSpiralEnd() const { return displayAt(23); }
  KxRsDisplayStyle* displayLabelBreak() const { return displayAt(24); }
  KxRsDisplayStyle* displayLabelPI_Left() const { return displayAt(25); }
  KxRsDisplayStyle* displayLabelPI_Right() const { return displayAt(26); }
  KxRsDisplayStyle* displayProjTangent() const { return displayAt(27); }
  KxRsDisplayStyle* displayProjCurve() const { return displayAt(28); }
  KxRsDisplayStyle* displayProjTangentLabel() const { return displayAt(29); }
  KxRsDisplayStyle* displayProjCurveLabel() const { return displayAt(30); }
  KxRsDisplayStyle* displayProjSpiralLabel() const { return displayAt(31); }
  KxRsDisplayStyle* displayProjBordersLabel() const { return displayAt(32); }

  int curvePIVisibility() const;
  void setCurvePIVisibility(int value);
  int useProjectGraphic() const;
  void setUseProjectGraphic(int value);
  int drawComboOnly() const;
  void setDrawComboOnly(int value);
  CString projStationFormat() const;
  void setProjStationFormat(const CString& value);
  CString projTangentFormat() const;
  void setProjTangentFormat(const CString& value);
  CString projCurveAngFormat() const;
  void setProjCurveAngFormat(const CString& value);
  CString projCurveLenFormat() const;
  void setProjCurveLenFormat(const CString& value);
  CString projSpiralFormat() const;
  void setProjSpiralFormat(const CString& value);
  double projStationTextHeight() const;
  void setProjStationTextHeight(double value);
  double projMinTextHeight() const;
  void setProjMinTextHeight(double value);
  double projTangentTextHeight() const;
  void setProjTangentTextHeight(double value);
  double projCurveTextHeight() const;
  void setProjCurveTextHeight(double value);
  double projSpiralTextHeight() const;
  void setProjSpiralTextHeight(double value);
  double graphCurveShift() const;
  void setGraphCurveShift(double value);
  int graphRoundCurve() const;
  void setGraphRoundCurve(int value);
  int graphRoundSpiral() const;
  void setGraphRoundSpiral(int value);

  // The band of the alignment held by KxMtProfile's band slot between the
  // two stations: the projected strip when switched on, else the full
  // drawing of the label mode. 1 drawn, 0 not.
  int drawBand(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view, KxDbProfile* profile1,
               KxDbProfile* profile2, double stationFrom, double stationTo, KxRsStyleSelector* selector);
  int drawBandFullExtend(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view, KxDbProfile* profile1,
                         KxDbProfile* profile2, KxRsStyleSelector* selector, double stationFrom, double stationTo);
  int drawBandFullSimple(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view, KxDbProfile* profile1,
                         KxDbProfile* profile2, KxRsStyleSelector* selector, double stationFrom, double stationTo);
  int drawBandProj(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view, const KxRsAlignmentPlan& plan,
                   double stationFrom, double stationTo);

  // One element's diagram piece (kind, prev, next: element kind codes, -1
  // for none) from `layout_data`'s x range and band lines.
  void drawFullBandGrahp(ZcGiWorldDraw* draw, KxPf::BandHG_Type kind, KxPf::BandHG_Type prev, KxPf::BandHG_Type next);
  // The straight segment that stands for that piece (none for tangents and
  // breaks).
  void calculateGrahpSegment(KxPf::BandHG_Type kind, KxPf::BandHG_Type prev, KxPf::BandHG_Type next);

protected:
  // The layouts' callbacks; they read only `layout_data`.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long id, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetLocationCombo(unsigned long id, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirectionOnLocation(ZcGeVector2d& direction, unsigned long id);
  static int layout_FeatureGetIsGraphReversed(int& reversed);

  // Each registers the layout with the base under its name and mode and
  // wires its feature data (values, locations, callbacks) for its kind.
  void connectToTangentLayout(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);
  void connectToCurveLayout(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);
  void connectToSpiralLayout(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);
  void connectToBreakLayout(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);
  void connectToPILayout(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);
  void connectToComboSpiCurSpi(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);
  void connectToComboSpiSpi(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);
  void connectToMultiCurve(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);

private:
  // The layouts in registration (and filing) order.
  enum LayoutIndex : int {
    kTangent, kSpiralPlus_T_C, kCurvePlus, kSpiralPlus_C_T, kSpiralMinus_T_C, kCurveMinus, kSpiralMinus_C_T,
    kSpiralPlus_C_C, kSpiralMinus_C_C, kComboSpiCurSpiPlus, kComboSpiCurSpiMinus, kComboSpiSpiPlus,
    kComboSpiSpiMinus, kMultiCurve, kSpiralStart, kSpiralMiddle, kSpiralEnd, kBreakLeft, kBreakRight, kPI_Left,
    kPI_Right, kLayoutCount
  };

  // The owned layouts by registration index (no access check).
  KxRsLabelLayout& layoutAt(int index) { return own(index); }
  const KxRsLabelLayout& layoutAt(int index) const { return own(index); }
  // Display components 3..32 (null when the list is shorter): 3 element
  // borders, 4..6 diagram, 7..26 labels, 27..32 projected graphic.
  KxRsDisplayStyle* displayAt(int index) const;
  KxRsLabelLayout& ownLayout(int index) {
    assertReadEnabled();
    return own(index);
  }
  void connectLayout(KxRsLabelLayout* layout, const CString& name, int mode, int kind);
  int drawFull(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view, KxDbProfile* profile1,
               KxDbProfile* profile2, KxRsStyleSelector* selector, double stationFrom, double stationTo, bool extended);
  void drawLabel(ZcGiWorldDraw* draw, int layout, double width, KxDbProfileView* view, KxRsStyleSelector* selector);
  void connectAll();
  Zcad::ErrorStatus readFields(ZcDbDwgFiler* filer, std::uint32_t version);

  // The owned layouts by registration index.
  KxRsLabelLayout& own(int index) { return this->*kLayoutMembers[index]; }
  const KxRsLabelLayout& own(int index) const { return this->*kLayoutMembers[index]; }
  static KxRsLabelLayout KxDbProfileViewBandStyleHG::* const kLayoutMembers[kLayoutCount];

  KxRsLabelLayout m_layoutTangent;
  KxRsLabelLayout m_layoutSpiralPlus_T_C;
  KxRsLabelLayout m_layoutCurvePlus;
  KxRsLabelLayout m_layoutSpiralPlus_C_T;
  KxRsLabelLayout m_layoutSpiralMinus_T_C;
  KxRsLabelLayout m_layoutCurveMinus;
  KxRsLabelLayout m_layoutSpiralMinus_C_T;
  KxRsLabelLayout m_layoutSpiralPlus_C_C;
  KxRsLabelLayout m_layoutSpiralMinus_C_C;
  KxRsLabelLayout m_layoutPI_Left;
  KxRsLabelLayout m_layoutPI_Right;
  KxRsLabelLayout m_layoutBreakLeft;
  int m_legacyFlag = 0;
  int m_curvePIVisibility = 1;
  KxRsLabelLayout m_layoutBreakRight;
  int m_reservedValue = 0;
  int m_useProjectGraphic = 0;
  CString m_projStationFormat;
  CString m_projTangentFormat;
  CString m_projCurveAngFormat;
  CString m_projCurveLenFormat;
  CString m_projSpiralFormat;
  double m_projStationTextHeight = 1.6;
  double m_projMinTextHeight = 0.5;
  double m_projTangentTextHeight = 1.6;
  double m_projCurveTextHeight = 1.6;
  double m_projSpiralTextHeight = 1.6;
  KxRsLabelLayout m_layoutComboSpiCurSpiPlus;
  KxRsLabelLayout m_layoutComboSpiCurSpiMinus;
  KxRsLabelLayout m_layoutComboSpiSpiPlus;
  KxRsLabelLayout m_layoutComboSpiSpiMinus;
  KxRsLabelLayout m_layoutMultiCurve;
  KxRsLabelLayout m_layoutSpiralStart;
  KxRsLabelLayout m_layoutSpiralMiddle;
  KxRsLabelLayout m_layoutSpiralEnd;
  double m_graphCurveShift = 0.2;
  int m_graphRoundCurve = 0;
  int m_graphRoundSpiral = 0;
  int m_drawComboOnly = 0;
};
