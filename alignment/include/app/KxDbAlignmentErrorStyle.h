// KxDbAlignmentErrorStyle: the design norms an alignment is held to and the
// appearance of the violations found, kept in the style tree under style
// type 60. Plan norms (deflection angle, tangent lengths, curve radii and
// lengths, compound curves, curvature change, spiral lengths fixed or from a
// table by radius, spiral length step) are checked by validatePlan; the
// profile norms are only kept here and handed to the profile module's
// error-data callback. draw marks the violations of both along the
// alignment in plan views.
//
// Seven plan display components (plan sign, plan symbol, contour
// constraints, profile sign, profile symbol, the pens of the minimum-grade
// and vertical-curve zones) and two hatch components (the two zones).
//
// Record (version 2) after the object style's part: planTextStyle
// [HardPointerId], planSignOffset, planSignSize [Double]; the tangent, curve
// and spiral norms, borderCheck, borderLayerId [HardPointerId],
// profileTextStyle [HardPointerId], the profile offsets and norms; in 2 the
// table switch and the rows [Int32 count, three Doubles each]. Version 1
// ends before the table, 0 holds nothing. A newer version fails with
// eMakeMeProxy (301) after the object style's part, the own fields keeping
// their values; a failed read keeps what was read before the failure. A
// null border layer is read as layer "0".
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbAlignment;
class ZcGiWorldDraw;

class KxDbAlignmentErrorStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignmentErrorStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  // One row of the spiral length table (metres); -1e20 is no value.
  struct SpiralLength {
    double radius = KxSt::kNoValue;
    double minLength = KxSt::kNoValue;
    double maxLength = KxSt::kNoValue;
  };

  KxDbAlignmentErrorStyle();
  KxDbAlignmentErrorStyle(const KxDbAlignmentErrorStyle& other);
  KxDbAlignmentErrorStyle& operator=(const KxDbAlignmentErrorStyle& other);
  ~KxDbAlignmentErrorStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // Redraws the alignments of the drawing when the style is in use.
  void referenceUpdate() override;

  // --- fields (getters assert read access, setters write access) ---
  ZcDbObjectId planTextStyle() const;
  void setPlanTextStyle(const ZcDbObjectId& id);
  double planSignOffset() const;
  void setPlanSignOffset(double value);
  double planSignSize() const;
  void setPlanSignSize(double value);
  int tangentCheckAngle() const;
  void setTangentCheckAngle(int value);
  double tangentMaxAngle() const;
  void setTangentMaxAngle(double value);
  int tangentCheckMinLength() const;
  void setTangentCheckMinLength(int value);
  double tangentMinLengthSameDegree() const;
  void setTangentMinLengthSameDegree(double value);
  double tangentMinLengthDifferentDegree() const;
  void setTangentMinLengthDifferentDegree(double value);
  int tangentCheckMaxLength() const;
  void setTangentCheckMaxLength(int value);
  double tangentMaxLengthSameDegree() const;
  void setTangentMaxLengthSameDegree(double value);
  double tangentMaxLengthDifferentDegree() const;
  void setTangentMaxLengthDifferentDegree(double value);
  int curveCheckMinRadius() const;
  void setCurveCheckMinRadius(int value);
  double curveMinRadius() const;
  void setCurveMinRadius(double value);
  int curveCheckMaxRadius() const;
  void setCurveCheckMaxRadius(int value);
  double curveMaxRadius() const;
  void setCurveMaxRadius(double value);
  int curveCheckMinLength() const;
  void setCurveCheckMinLength(int value);
  double curveMinLength() const;
  void setCurveMinLength(double value);
  int curveCheckMaxLength() const;
  void setCurveCheckMaxLength(int value);
  double curveMaxLength() const;
  void setCurveMaxLength(double value);
  int curveCheckSameDegreeCount() const;
  void setCurveCheckSameDegreeCount(int value);
  int curveSameDegreeCount() const;
  void setCurveSameDegreeCount(int value);
  int curveCheckMaxDeltaSameDegree() const;
  void setCurveCheckMaxDeltaSameDegree(int value);
  double curveMaxDeltaSameDegree() const;
  void setCurveMaxDeltaSameDegree(double value);
  int spiralCheckMinLength() const;
  void setSpiralCheckMinLength(int value);
  double spiralMinLength() const;
  void setSpiralMinLength(double value);
  int spiralCheckMaxLength() const;
  void setSpiralCheckMaxLength(int value);
  double spiralMaxLength() const;
  void setSpiralMaxLength(double value);
  int spiralCheckSamplingStep() const;
  void setSpiralCheckSamplingStep(int value);
  double spiralSamplingStep() const;
  void setSpiralSamplingStep(double value);
  int spiralUseSpiralLengthArray() const;
  void setSpiralUseSpiralLengthArray(int value);
  int borderCheck() const;
  void setBorderCheck(int value);
  ZcDbObjectId borderLayerId() const;
  void setBorderLayerId(const ZcDbObjectId& id);
  ZcDbObjectId profileTextStyle() const;
  void setProfileTextStyle(const ZcDbObjectId& id);
  double profileSignOffset() const;
  void setProfileSignOffset(double value);
  double profileSignSize() const;
  void setProfileSignSize(double value);
  double profileVerticalCurveLeftOffset() const;
  void setProfileVerticalCurveLeftOffset(double value);
  double profileVerticalCurveRightOffset() const;
  void setProfileVerticalCurveRightOffset(double value);
  double profileGradeMinimumLeftOffset() const;
  void setProfileGradeMinimumLeftOffset(double value);
  double profileGradeMinimumRightOffset() const;
  void setProfileGradeMinimumRightOffset(double value);
  int profileCheckGeometry() const;
  void setProfileCheckGeometry(int value);
  int profileCheckGradeMinimum() const;
  void setProfileCheckGradeMinimum(int value);
  double profileGradeMinimum() const;
  void setProfileGradeMinimum(double value);
  int profileCheckGrade() const;
  void setProfileCheckGrade(int value);
  double profileGradeIn() const;
  void setProfileGradeIn(double value);
  double profileGradeOut() const;
  void setProfileGradeOut(double value);
  int profileCheckGradeChange() const;
  void setProfileCheckGradeChange(int value);
  double profileGradeChangeCrest() const;
  void setProfileGradeChangeCrest(double value);
  double profileGradeChangeSag() const;
  void setProfileGradeChangeSag(double value);
  int profileCheckRadius() const;
  void setProfileCheckRadius(int value);
  double profileRadiusCrest() const;
  void setProfileRadiusCrest(double value);
  double profileRadiusSag() const;
  void setProfileRadiusSag(double value);
  int profileCheckLength() const;
  void setProfileCheckLength(int value);
  double profileLength() const;
  void setProfileLength(double value);

  KxRsDisplayStyle* displayPlanSign() const;
  KxRsDisplayStyle* displayPlanSymbol() const;
  KxRsDisplayStyle* displayBorderSign() const;
  KxRsDisplayStyle* displayProfileSign() const;
  KxRsDisplayStyle* displayProfileSymbol() const;
  KxRsDisplayStyle* displayProfileRegionGrade() const;
  KxRsDisplayStyle* displayProfileRegionCurve() const;
  KxRsDisplayHatchStyle* displayHatchProfileRegionGrade() const;
  KxRsDisplayHatchStyle* displayHatchProfileRegionCurve() const;

  // --- spiral length table ---
  ZcArray<SpiralLength>& spiralLengthArray() { return m_spiralLengthArray; }
  // Ascending by radius, in place.
  void sortSpiralLengthArray();
  // The first row of exactly this radius, else -1.
  int findRadius(double radius) const;
  // The least and greatest spiral length for a radius, interpolated between
  // the rows (extended past the ends with `extrapolate`); -1e20 where the
  // table gives none. Sorts the table.
  void getSpiralLength(double radius, double& minLength, double& maxLength, int extrapolate);
  // For a spiral between two radii: the greater least and the smaller
  // greatest length, both no value when they do not overlap.
  void getSpiralLength(double radius1, double radius2, double& minLength, double& maxLength, int extrapolate);

  // --- design-norm checks ---
  // The plan's violations sorted by station; 1 when there is any. In
  // combined mode one record per PI and per element.
  int validatePlan(KxDbAlignment* alignment, ZcArray<int>& kinds, ZcArray<double>& stations, ZcArray<CString>& texts,
                   int combined);
  // Signs, symbols and zones of the plan's and the profile's violations in
  // a plan view; the marks go to the alignment's scratch lists.
  void draw(ZcGiWorldDraw* draw, KxDbAlignment* alignment, const ZcDbObjectId& profileId);

protected:
  // The outline of the strip between two stations and two offsets, closed.
  int getRegion(KxDbAlignment* alignment, double station1, double station2, double offset1, double offset2,
                ZcArray<ZcGePoint2d>& points, ZcArray<double>& bulges) const;

private:
  // The steps of validatePlan and what they share (KxAgErrorChecks.cpp).
  struct PlanChecks;
  KxRsDisplayStyle* component(int index) const;

  // Fields, in declaration order; switches are flags (0 off, non-zero on).
  ZcDbObjectId m_planTextStyle;
  double m_planSignOffset = 1.0;
  double m_planSignSize = 3.0;
  int m_tangentCheckAngle = 1;
  double m_tangentMaxAngle = 0.0;
  int m_tangentCheckMinLength = 1;
  double m_tangentMinLengthSameDegree = 100.0;
  double m_tangentMinLengthDifferentDegree = 100.0;
  int m_tangentCheckMaxLength = 0;
  double m_tangentMaxLengthSameDegree = 5000.0;
  double m_tangentMaxLengthDifferentDegree = 5000.0;
  int m_curveCheckMinRadius = 0;
  double m_curveMinRadius = 1200.0;
  int m_curveCheckMaxRadius = 0;
  double m_curveMaxRadius = 4000.0;
  int m_curveCheckMinLength = 0;
  double m_curveMinLength = 200.0;
  int m_curveCheckMaxLength = 0;
  double m_curveMaxLength = 200.0;
  int m_curveCheckSameDegreeCount = 0;
  int m_curveSameDegreeCount = 3;
  int m_curveCheckMaxDeltaSameDegree = 0;
  double m_curveMaxDeltaSameDegree = 0.01;
  int m_spiralCheckMinLength = 0;
  double m_spiralMinLength = 50.0;
  int m_spiralCheckMaxLength = 0;
  double m_spiralMaxLength = 100.0;
  int m_spiralCheckSamplingStep = 0;
  double m_spiralSamplingStep = 5.0;
  int m_spiralUseSpiralLengthArray = 0;
  ZcArray<SpiralLength> m_spiralLengthArray;
  int m_borderCheck = 0;
  ZcDbObjectId m_borderLayerId;
  ZcDbObjectId m_profileTextStyle;
  double m_profileSignOffset = -1.0;
  double m_profileSignSize = 3.0;
  double m_profileVerticalCurveLeftOffset = 0.0;
  double m_profileVerticalCurveRightOffset = 1.0;
  double m_profileGradeMinimumLeftOffset = -1.0;
  double m_profileGradeMinimumRightOffset = 0.0;
  int m_profileCheckGeometry = 1;
  int m_profileCheckGradeMinimum = 1;
  double m_profileGradeMinimum = 0.005;
  int m_profileCheckGrade = 1;
  double m_profileGradeIn = 0.008;
  double m_profileGradeOut = 0.018;
  int m_profileCheckGradeChange = 1;
  double m_profileGradeChangeCrest = 0.012;
  double m_profileGradeChangeSag = 0.012;
  int m_profileCheckRadius = 1;
  double m_profileRadiusCrest = 10000.0;
  double m_profileRadiusSag = 10000.0;
  int m_profileCheckLength = 1;
  double m_profileLength = 200.0;
};

// The deflection angle of a PI record: the unsigned angle (0 to π) from the
// direction curveStart→PI to the direction PI→curveEnd.
double piDeflectionAngle(const KxRsAlignmentPlan::PIInfo& pi);
