// KxDbProfileViewBandStyleVG: the style of a vertical-geometry band: one
// cell per tangent and per vertical curve of a profile, a small graph in
// each (uphill, downhill or level line; crest or sag figure) and label texts
// from fifteen layouts (three tangent kinds, two curve kinds for the simple
// label mode, ten sign-specific curve kinds for the extended mode).
//
// Record (version 8), after the band style base's: UInt32 version, the
// fifteen layouts, then the settings (see dwgOutFields). Versions 1 to 7
// read with their own lists and bring the component list up to the current
// twenty-seven. `useProjectGraphic` is never restored by reading. A newer
// version is refused with 301; after an error what was read so far stays.
#pragma once

#include "KxDbProfileViewBandStyle.h"

#include <appearance/KxRsLabelLayout.h>
#include <dbent/MText.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class KxDbProfile;
class KxDbProfileView;
class KxRsDisplayStyle;
class KxRsLabelEntity;
class KxRsProfilePVI;
class KxRsStyleSelector;
class ZcGeVector2d;

class KxDbProfileViewBandStyleVG : public KxDbProfileViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyleVG);

  static constexpr std::uint32_t kCurrentVersionNumber = 8;

  // What the band drawing tells the callbacks about the element labelled:
  // kind 1 the tangent before PVI `pviIndex`, 2 the one after it, 3 its
  // crest curve, 4 its sag curve.
  struct LayoutData {
    KxDbProfileView* view = nullptr;
    KxDbProfileViewBandStyleVG* style = nullptr;
    KxDbProfile* profile = nullptr;
    int pviIndex = -1;
    int elementKind = 0;
    double bandTopY = 0.0;
    double bandBottomY = 0.0;
    int noCurves = 0;
    int hasGraphSegment = 0;
    ZcGeLineSeg2d graphSegment;
    int graphReversed = 0;
    int useNegateOffset = 0;
  };
  static LayoutData layout_data;

  KxDbProfileViewBandStyleVG();
  KxDbProfileViewBandStyleVG(const KxDbProfileViewBandStyleVG& other);
  KxDbProfileViewBandStyleVG& operator=(const KxDbProfileViewBandStyleVG& other);
  ~KxDbProfileViewBandStyleVG() override;

  ZcRxObject* clone() const override;
  // Refuses (eWrongObjectType) an object of another class.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Curve label components 12, 13 hidden in the extended mode, 14..23 in
  // the simple one; the projected components 24..26 always hidden.
  void updateDisplayStyleForDrawLabelMode() override;
  void createDefault() override;
  // Design-profile texts (grade, length, stations, curve data).
  void createDefaultFG();
  // Existing-ground texts: a grade per tangent, nothing for curves.
  void createDefaultEG();
  // Fills the empty crest, sag and same-sign curve layouts an older style
  // lacks.
  void updateDefaultCurve();

  KxRsLabelLayout& layoutUphillTangent() { return ownLayout(kUphillTangent); }
  KxRsLabelLayout& layoutDownhillTangent() { return ownLayout(kDownhillTangent); }
  KxRsLabelLayout& layoutHorizontalTangent() { return ownLayout(kHorizontalTangent); }
  KxRsLabelLayout& layoutCrestCurve() { return ownLayout(kCrestCurve); }
  KxRsLabelLayout& layoutSagCurve() { return ownLayout(kSagCurve); }
  KxRsLabelLayout& layoutCrestCurvePlusMinus() { return ownLayout(kCrestCurvePlusMinus); }
  KxRsLabelLayout& layoutCrestCurvePlusPlus() { return ownLayout(kCrestCurvePlusPlus); }
  KxRsLabelLayout& layoutCrestCurveMinusMinus() { return ownLayout(kCrestCurveMinusMinus); }
  KxRsLabelLayout& layoutCrestCurveStartZeroGrade() { return ownLayout(kCrestCurveStartZeroGrade); }
  KxRsLabelLayout& layoutCrestCurveEndZeroGrade() { return ownLayout(kCrestCurveEndZeroGrade); }
  KxRsLabelLayout& layoutSagCurveMinusPlus() { return ownLayout(kSagCurveMinusPlus); }
  KxRsLabelLayout& layoutSagCurveMinusMinus() { return ownLayout(kSagCurveMinusMinus); }
  KxRsLabelLayout& layoutSagCurvePlusPlus() { return ownLayout(kSagCurvePlusPlus); }
  KxRsLabelLayout& layoutSagCurveStartZeroGrade() { return ownLayout(kSagCurveStartZeroGrade); }
  KxRsLabelLayout& layoutSagCurveEndZeroGrade() { return ownLayout(kSagCurveEndZeroGrade); }

  KxRsDisplayStyle* displayGraphVerticalTick() const { return displayAt(3); }
  KxRsDisplayStyle* displayGraphUphillTangent() const { return displayAt(4); }
  KxRsDisplayStyle* displayGraphDownhillTangent() const { return displayAt(5); }
  KxRsDisplayStyle* displayGraphHorizontalTangent() const { return displayAt(6); }
  KxRsDisplayStyle* displayGraphCrestCurve() const { return displayAt(7); }
  KxRsDisplayStyle* displayGraphSagCurve() const { return displayAt(8); }
  KxRsDisplayStyle* displayLabelUphillTangent() const { return displayAt(9); }
  KxRsDisplayStyle* displayLabelDownhillTangent() const { return displayAt(10); }
  KxRsDisplayStyle* displayLabelHorizontalTangent() const { return displayAt(11); }
  KxRsDisplayStyle* displayLabelCrestCurve() const { return displayAt(12); }
  KxRsDisplayStyle* displayLabelSagCurve() const { return displayAt(13); }
  KxRsDisplayStyle* displayLabelCrestCurvePlusMinus() const { return displayAt(14); }
  KxRsDisplayStyle* displayLabelCrestCurvePlusPlus() const { return displayAt(15); }
  KxRsDisplayStyle* displayLabelCrestCurveMinusMinus() const { return displayAt(16); }
  KxRsDisplayStyle* displayLabelCrestCurveStartZeroGrade() const { return displayAt(17); }
  KxRsDisplayStyle* displayLabelCrestCurveEndZeroGrade() const { return displayAt(18); }
  KxRsDisplayStyle* displayLabelSagCurveMinusPlus() const { return displayAt(19); }
  KxRsDisplayStyle* displayLabelSagCurveMinusMinus() const { return displayAt(20); }
  KxRsDisplayStyle* displayLabelSagCurvePlusPlus() const { return displayAt(21); }
  KxRsDisplayStyle* displayLabelSagCurveStartZeroGrade() const { return displayAt(22); }
  KxRsDisplayStyle* displayLabelSagCurveEndZeroGrade() const { return displayAt(23); }
  KxRsDisplayStyle* displayProjStationLabel() const { return displayAt(24); }
  KxRsDisplayStyle* displayProjTangentLabel() const { return displayAt(25); }
  KxRsDisplayStyle* displayProjCurveLabel() const { return displayAt(26); }

  int gradePrecision() const;
  void setGradePrecision(int value);
  int curveVisibility() const;
  void setCurveVisibility(int value);
  int useProjectGraphic() const;
  void setUseProjectGraphic(int value);
  double projMinTextHeight() const;
  // 0 and no change for a negative height.
  int setProjMinTextHeight(double height);
  double projStationTextHeight() const;
  void setProjStationTextHeight(double value);
  CString projStationFormat() const;
  void setProjStationFormat(const CString& value);
  double projTangentTextHeight() const;
  void setProjTangentTextHeight(double value);
  CString projTangentGradeFormat() const;
  void setProjTangentGradeFormat(const CString& value);
  CString projTangentLengthFormat() const;
  void setProjTangentLengthFormat(const CString& value);
  double projCurveTextHeight() const;
  void setProjCurveTextHeight(double value);
  CString projCurveRadiusFormat() const;
  void setProjCurveRadiusFormat(const CString& value);
  CString projCurveLengthFormat() const;
  void setProjCurveLengthFormat(const CString& value);
  double graphTangentShift() const;
  void setGraphTangentShift(double value);
  double graphCurveCrestShiftBottom() const;
  void setGraphCurveCrestShiftBottom(double value);
  double graphCurveSagShiftTop() const;
  void setGraphCurveSagShiftTop(double value);
  double graphCurveCrestShiftMiddle() const;
  void setGraphCurveCrestShiftMiddle(double value);
  double graphCurveSagShiftMiddle() const;
  void setGraphCurveSagShiftMiddle(double value);
  double graphCurveAngle() const;
  void setGraphCurveAngle(double value);
  int graphAutoSmallSegmentLength() const;
  void setGraphAutoSmallSegmentLength(int value);
  double graphSmallSegmentLength() const;
  void setGraphSmallSegmentLength(double value);
  int graphCurveSplitSameSign() const;
  void setGraphCurveSplitSameSign(int value);

  // Draws the band's cells for one profile between the two stations: the
  // projected form when it is switched on, else the full form; 0 for a
  // superimposed profile or when nothing can be drawn.
  int drawBand(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view, KxDbProfile* profile,
               double startStation, double endStation, KxRsStyleSelector* selector);
  int drawBandFull(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view, KxDbProfile* profile,
                   double startStation, double endStation, KxRsStyleSelector* selector);
  int drawBandProj(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view, KxDbProfile* profile,
                   double startStation, double endStation, KxRsStyleSelector* selector);

  // The drawing points of one tangent of the projected form: its start and
  // end verticals and its graph line.
  struct BandProjLineData {
    ZcGePoint2d startLower, startUpper, slopeStart, slopeEnd, endLower, endUpper;
  };
  // The drawing points of one curve of the projected form: its verticals,
  // the slopes in and out and the flat line between them.
  struct BandProjCurveData {
    ZcGePoint2d startLower, startUpper, entryStart, flatStart, flatEnd, exitEnd, endLower, endUpper;
  };
  // The texts of the projected form; each drawn only with a visible
  // component.
  struct BandProjLineLabelsData {
    struct {
      CString text;
      double height = 1.0;
      KxRsDisplayStyle* component = nullptr;
    } grade, length, station;
  };
  struct BandProjCurveLabelsData {
    decltype(BandProjLineLabelsData::grade) radius, length, station;
  };

  // The layouts' callbacks; they read only `layout_data`.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* definition);
  static int layout_FeatureGetLocation(unsigned long location, ZcGePoint2d& point, const KxRsLabelEntity* label);
  static int layout_FeatureGetDirectionOnLocation(ZcGeVector2d& direction, unsigned long location);
  static int layout_FeatureGetIsGraphReversed(int& reversed);

protected:
  // Each registers the layout with the base under its name and mode and
  // wires its feature data (callbacks, values, locations) for its kind.
  void connectToTangentLayout(KxRsLabelLayout* layout, const CString& name, int mode);
  void connectToCurveLayout(KxRsLabelLayout* layout, const CString& name, int mode);

private:
  enum LayoutIndex : int {
    kUphillTangent, kDownhillTangent, kHorizontalTangent, kCrestCurve, kSagCurve, kCrestCurvePlusMinus,
    kCrestCurvePlusPlus, kCrestCurveMinusMinus, kCrestCurveStartZeroGrade, kCrestCurveEndZeroGrade,
    kSagCurveMinusPlus, kSagCurveMinusMinus, kSagCurvePlusPlus, kSagCurveStartZeroGrade, kSagCurveEndZeroGrade,
    kLayoutCount
  };
  // The owned layouts by registration index.
  KxRsLabelLayout& layoutAt(int index) { return ownLayout(index); }
  // Display components 3..26 (null when the list is shorter): 3 element
  // borders, 4..8 graphs, 9..23 labels, 24..26 projected labels.
  KxRsDisplayStyle* displayAt(int index) const;
  // The projected form, element by element: a tangent from PVI i to the
  // next (its lines, then its grade, length and station texts), a circular
  // or asymmetric curve, a parabolic curve (its radius from the parabola);
  // the ...Only members draw the lines and report their points, or place
  // and draw the texts. 0 when the element is not drawn.
  int drawBandProjLine(int i, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view, KxDbProfile* profile,
                       double startStation, double endStation, KxRsStyleSelector* selector);
  int drawBandProjLineOnly(int i, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view, KxDbProfile* profile,
                           double startStation, double endStation, KxRsStyleSelector* selector,
                           BandProjLineData* data);
  int drawBandProjLineLabelsOnly(int i, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                 KxDbProfile* profile, double startStation, double endStation,
                                 KxRsStyleSelector* selector, const BandProjLineData& data,
                                 const BandProjLineLabelsData& labels);
  int drawBandProjCurve(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                        KxDbProfile* profile, double startStation, double endStation, KxRsStyleSelector* selector);
  int drawBandProjParabola(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                           KxDbProfile* profile, double startStation, double endStation,
                           KxRsStyleSelector* selector);
  int drawBandProjAsymmetric(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                             KxDbProfile* profile, double startStation, double endStation,
                             KxRsStyleSelector* selector);
  int drawBandProjCurveOnly(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                            KxDbProfile* profile, double startStation, double endStation,
                            KxRsStyleSelector* selector, BandProjCurveData* data);
  int drawBandProjCurveLabelsOnly(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                  KxDbProfile* profile, double startStation, double endStation,
                                  KxRsStyleSelector* selector, BandProjCurveData& data,
                                  const BandProjCurveLabelsData& labels);
  int drawBandProjCurveWithRadius(KxRsProfilePVI* pvi, const CString& radius, ZcGiWorldDraw* draw, double bottom,
                                  KxDbProfileView* view, KxDbProfile* profile, double startStation,
                                  double endStation, KxRsStyleSelector* selector);
  // 1 for a PVI with a circular, parabolic or asymmetric curve.
  static int pviHasCurveType(const KxRsProfilePVI* pvi);
  // With `flag` set: the number negated, the vector's x negated, or the
  // attachment's left and right columns swapped; the result is returned.
  static double mirrorInX(bool flag, double& value);
  static ZcGeVector2d mirrorInX(bool flag, ZcGeVector2d& vector);
  static ZcGeVector3d mirrorInX(bool flag, ZcGeVector3d& vector);
  static ZcDbMText::AttachmentPoint mirrorInX(bool flag, ZcDbMText::AttachmentPoint& attachment);

  int drawFullBandTangent(ZcGiWorldDraw* draw, double grade, const ZcGePoint2d& p1, const ZcGePoint2d& p2,
                          KxDbProfileView* view, KxRsStyleSelector* selector);
  int drawFullBandCurve(ZcGiWorldDraw* draw, int curveSide, double gradeIn, double gradeOut, const ZcGePoint2d& p1,
                        const ZcGePoint2d& p2, KxDbProfileView* view, KxRsStyleSelector* selector);
  void drawCellLabel(ZcGiWorldDraw* draw, int component, int layout, double width, KxDbProfileView* view,
                     KxRsStyleSelector* selector);
  void connectAll();
  void connectLayout(KxRsLabelLayout* layout, const CString& name, int mode, bool tangent);
  Zcad::ErrorStatus readFields(ZcDbDwgFiler* filer, std::uint32_t version);
  void createDefaultCrestCurve(KxRsLabelLayout& layout, int withExtremum);
  void createDefaultSagCurve(KxRsLabelLayout& layout, int withExtremum);

  // The owned layout at `index`, asserting read access.
  KxRsLabelLayout& ownLayout(int index) {
    assertReadEnabled();
    return m_layoutsOwn[index];
  }

  KxRsLabelLayout m_layoutsOwn[kLayoutCount];
  int m_gradePrecision = 4;
  int m_curveVisibility = 1;
  int m_useProjectGraphic = 0;
  double m_projMinTextHeight = 0.5;
  double m_projStationTextHeight = 1.6;
  CString m_projStationFormat;
  double m_projTangentTextHeight = 1.6;
  CString m_projTangentGradeFormat;
  CString m_projTangentLengthFormat;
  double m_projCurveTextHeight = 1.6;
  CString m_projCurveRadiusFormat;
  CString m_projCurveLengthFormat;
  double m_graphTangentShift = 0.5;
  double m_graphCurveCrestShiftBottom = 0.0;
  double m_graphCurveSagShiftTop = 1.0;
  double m_graphCurveCrestShiftMiddle = 0.7;
  double m_graphCurveSagShiftMiddle = 0.3;
  double m_graphCurveAngle = 0.0;
  int m_graphAutoSmallSegmentLength = 1;
  double m_graphSmallSegmentLength = 20.0;
  int m_graphCurveSplitSameSign = 0;
};
