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

// The fields of the style with their types and defaults, in declaration
// order: switches are flags (Int32), the others doubles unless noted.
#define KX_AG_ERROR_STYLE_DOUBLES(X)           \
  X(planSignOffset, PlanSignOffset, 1.0)       \
  X(planSignSize, PlanSignSize, 3.0)           \
  X(tangentMaxAngle, TangentMaxAngle, 0.0)     \
  X(tangentMinLengthSameDegree, TangentMinLengthSameDegree, 100.0) \
  X(tangentMinLengthDifferentDegree, TangentMinLengthDifferentDegree, 100.0) \
  X(tangentMaxLengthSameDegree, TangentMaxLengthSameDegree, 5000.0) \
  X(tangentMaxLengthDifferentDegree, TangentMaxLengthDifferentDegree, 5000.0) \
  X(curveMinRadius, CurveMinRadius, 1200.0)    \
  X(curveMaxRadius, CurveMaxRadius, 4000.0)    \
  X(curveMinLength, CurveMinLength, 200.0)     \
  X(curveMaxLength, CurveMaxLength, 200.0)     \
  X(curveMaxDeltaSameDegree, CurveMaxDeltaSameDegree, 0.01) \
  X(spiralMinLength, SpiralMinLength, 50.0)    \
  X(spiralMaxLength, SpiralMaxLength, 100.0)   \
  X(spiralSamplingStep, SpiralSamplingStep, 5.0) \
  X(profileSignOffset, ProfileSignOffset, -1.0) \
  X(profileSignSize, ProfileSignSize, 3.0)     \
  X(profileVerticalCurveLeftOffset, ProfileVerticalCurveLeftOffset, 0.0) \
  X(profileVerticalCurveRightOffset, ProfileVerticalCurveRightOffset, 1.0) \
  X(profileGradeMinimumLeftOffset, ProfileGradeMinimumLeftOffset, -1.0) \
  X(profileGradeMinimumRightOffset, ProfileGradeMinimumRightOffset, 0.0) \
  X(profileGradeMinimum, ProfileGradeMinimum, 0.005) \
  X(profileGradeIn, ProfileGradeIn, 0.008)     \
  X(profileGradeOut, ProfileGradeOut, 0.018)   \
  X(profileGradeChangeCrest, ProfileGradeChangeCrest, 0.012) \
  X(profileGradeChangeSag, ProfileGradeChangeSag, 0.012) \
  X(profileRadiusCrest, ProfileRadiusCrest, 10000.0) \
  X(profileRadiusSag, ProfileRadiusSag, 10000.0) \
  X(profileLength, ProfileLength, 200.0)

#define KX_AG_ERROR_STYLE_INTS(X)                          \
  X(tangentCheckAngle, TangentCheckAngle, 1)               \
  X(tangentCheckMinLength, TangentCheckMinLength, 1)       \
  X(tangentCheckMaxLength, TangentCheckMaxLength, 0)       \
  X(curveCheckMinRadius, CurveCheckMinRadius, 0)           \
  X(curveCheckMaxRadius, CurveCheckMaxRadius, 0)           \
  X(curveCheckMinLength, CurveCheckMinLength, 0)           \
  X(curveCheckMaxLength, CurveCheckMaxLength, 0)           \
  X(curveCheckSameDegreeCount, CurveCheckSameDegreeCount, 0) \
  X(curveSameDegreeCount, CurveSameDegreeCount, 3)         \
  X(curveCheckMaxDeltaSameDegree, CurveCheckMaxDeltaSameDegree, 0) \
  X(spiralCheckMinLength, SpiralCheckMinLength, 0)         \
  X(spiralCheckMaxLength, SpiralCheckMaxLength, 0)         \
  X(spiralCheckSamplingStep, SpiralCheckSamplingStep, 0)   \
  X(spiralUseSpiralLengthArray, SpiralUseSpiralLengthArray, 0) \
  X(borderCheck, BorderCheck, 0)                           \
  X(profileCheckGeometry, ProfileCheckGeometry, 1)         \
  X(profileCheckGradeMinimum, ProfileCheckGradeMinimum, 1) \
  X(profileCheckGrade, ProfileCheckGrade, 1)               \
  X(profileCheckGradeChange, ProfileCheckGradeChange, 1)   \
  X(profileCheckRadius, ProfileCheckRadius, 1)             \
  X(profileCheckLength, ProfileCheckLength, 1)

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

#define KX_AG_DECLARE_DOUBLE(name, Name, def) \
  double name() const;                        \
  void set##Name(double value);
#define KX_AG_DECLARE_INT(name, Name, def) \
  int name() const;                        \
  void set##Name(int value);
  KX_AG_ERROR_STYLE_DOUBLES(KX_AG_DECLARE_DOUBLE)
  KX_AG_ERROR_STYLE_INTS(KX_AG_DECLARE_INT)
#undef KX_AG_DECLARE_DOUBLE
#undef KX_AG_DECLARE_INT
  ZcDbObjectId planTextStyle() const;
  void setPlanTextStyle(const ZcDbObjectId& id);
  ZcDbObjectId profileTextStyle() const;
  void setProfileTextStyle(const ZcDbObjectId& id);
  ZcDbObjectId borderLayerId() const;
  void setBorderLayerId(const ZcDbObjectId& id);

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
  ZcArray<SpiralLength>& spiralLengthArray() { return m_spiralLengths; }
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
  struct Fields {
#define KX_AG_FIELD_DOUBLE(name, Name, def) double name = def;
#define KX_AG_FIELD_INT(name, Name, def) int name = def;
    KX_AG_ERROR_STYLE_DOUBLES(KX_AG_FIELD_DOUBLE)
    KX_AG_ERROR_STYLE_INTS(KX_AG_FIELD_INT)
#undef KX_AG_FIELD_DOUBLE
#undef KX_AG_FIELD_INT
    ZcDbObjectId planTextStyle;
    ZcDbObjectId profileTextStyle;
    ZcDbObjectId borderLayerId;
  };
  // The steps of validatePlan and what they share (KxAgErrorChecks.cpp).
  struct PlanChecks;
  KxRsDisplayStyle* component(int index) const;
  Fields m_fields;
  ZcArray<SpiralLength> m_spiralLengths;
};

// The deflection angle of a PI record: the unsigned angle (0 to π) from the
// direction curveStart→PI to the direction PI→curveEnd.
double piDeflectionAngle(const KxRsAlignmentPlan::PIInfo& pi);
