// KxRsProfilePVI: a point of vertical intersection of a profile. A station
// and an elevation through which the profile's grade lines pass, with an
// optional vertical curve (circular, parabolic, or asymmetric of two
// parabolas) defined by its projected length, its radius or a point it
// passes through. The record is owned by its profile (KxDbProfile), which
// keeps the PVIs in station order, links each to its neighbours, numbers
// them and files them inline.
//
// The curve is computed from the grade lines left free by the neighbours'
// curves: incoming from the previous PVI's curve end, outgoing to the next
// PVI's curve start. Setters that recompute take a snapshot of the record
// and put it back (and recompute again) when the computation fails.
//
// Record (version 6): UInt32 version, UInt32 number, Double station,
// Double elevation, UInt8 kind, UInt8 condition, Boolean visibility, Point2d
// plan coordinate, Double conditional length, part lengths 1 and 2, middle
// shift and radius, Point2d through point, Boolean use in report, the arc
// (host arc record), the parabola and the two asymmetric parts (three
// points each, evenly spaced in station), String description. Version 5
// stops before the description; versions 0 to 4 have an older layout. A
// newer version is refused with eMakeMeProxy (301); a record that breaks off
// keeps what was read before the break.
#pragma once

#include "KxGeParabola.h"

#include <db/EntityEnums.h>
#include <db/ObjectId.h>
#include <ge/CircArc2d.h>
#include <ge/GeArrays.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <appearance/KxStNoValue.h>

#include <cstdint>

class COleVariant;
class KxDbProfile;
class KxDbProfileStyle;
class KxDbProfileView;
struct KxPfViewFrame;
class KxRsPlanEntityCurve;
class KxStFeatureData;
class KxStValue;
class ZcDbDwgFiler;
class ZcDbEntity;
class ZcGeMatrix3d;
class ZcGiWorldDraw;

class KxRsProfilePVI : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 6;

  enum CurveType : std::uint8_t { kCurveNone = 0, kCurveCircular = 1, kCurveParabolic = 2, kCurveAsymmetric = 3 };
  enum CurveCondition : std::uint8_t { kConditionLength = 0, kConditionRadius = 1, kConditionThroughPoint = 2 };
  enum CurveSide { kSideUndetermined = 0, kSideCrest = 1, kSideSag = 2 };

  // The PVI being described and its running number while `description`
  // builds a text; {-1, null} otherwise.
  struct LayoutData {
    int counter = -1;
    const KxRsProfilePVI* pvi = nullptr;
  };
  static LayoutData layout_data;

  KxRsProfilePVI(double station, double elevation);
  // A copy has no neighbours; number, owner and description are copied.
  KxRsProfilePVI(const KxRsProfilePVI& other);
  KxRsProfilePVI& operator=(const KxRsProfilePVI& other);
  ~KxRsProfilePVI() override;

  // --- plain data ---
  std::uint32_t number() const;
  double station() const;
  double elevation() const;
  ZcGePoint2d position() const;
  int visibility() const;
  void setVisibility(int visibility);
  ZcGePoint2d coordinatePlan() const;
  void setCoordinatePlan(const ZcGePoint2d& point);
  int useInReport() const;
  void setUseInReport(int use);
  CurveType curveType() const;
  CurveCondition curveCondition() const;
  // Stores the condition only; recomputes nothing.
  void setCurveCondition(CurveCondition condition);
  double curveConditionalLengthProjection() const;
  double curveConditionalRadius() const;
  ZcGePoint2d curveConditionalThroughPoint() const;
  double curveConditionalAsymmetricLengthProjection1() const;
  double curveConditionalAsymmetricLengthProjection2() const;
  double curveConditionalAsymmetricMidShift() const;
  double midShiftAsymmetric() const;
  ZcGeCircArc2d curveCircular() const;
  KxGeParabola curveParabolic() const;
  KxGeParabola curveAsymmetric1() const;
  KxGeParabola curveAsymmetric2() const;

  KxDbProfile* ownerProfile() const;
  void setOwnerProfile(KxDbProfile* profile);
  KxRsProfilePVI* prevPVI() const { return m_pPrev; }
  KxRsProfilePVI* nextPVI() const { return m_pNext; }
  // The number of PVIs before this one (through the previous links).
  int index() const;

  // All values at once, without recomputing; number and description stay.
  void setData(int visibility, int useInReport, double station, double elevation, int kind, int condition,
               double lengthProjection, double lengthProjection1, double lengthProjection2, double radius,
               const ZcGePoint2d& throughPoint, double midShift, const ZcGePoint2d& coordinatePlan,
               const ZcGeCircArc2d& arc, const KxGeParabola& parabola, const KxGeParabola& asymmetric1,
               const KxGeParabola& asymmetric2);
  void getData(int& visibility, int& useInReport, double& station, double& elevation, int& kind, int& condition,
               double& lengthProjection, double& lengthProjection1, double& lengthProjection2, double& radius,
               ZcGePoint2d& throughPoint, double& midShift, ZcGePoint2d& coordinatePlan, ZcGeCircArc2d& arc,
               KxGeParabola& parabola, KxGeParabola& asymmetric1, KxGeParabola& asymmetric2) const;

  // --- description ---
  // The stored text, possibly "%def%" (the text built from the profile's
  // templates).
  CString descriptionFormatString() const;
  void setDescription(const CString& text);
  void setNullDescription();
  int isUserDescription() const;
  // The text to show: the user's, else the profile's start, middle (with a
  // running counter) or end template filled in; "ВУ" without a profile.
  CString description() const;
  static void connectToPVINameData(KxStFeatureData& featureData, int noCounter);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

  // --- grades and curve computation ---
  double gradeIn(int rounded = 0) const;
  double gradeOut(int rounded = 0) const;
  double gradeChange(int rounded = 0) const;
  int calculate();
  void resetCurve();
  int setCurve(int kind, int condition, double value1, double value2, double value3);
  int setCurve(const KxRsProfilePVI* other);
  int setCurveCircular(int condition, double value1, double value2);
  int setCurveParabolic(int condition, double value1, double value2);
  int setCurveAsymmetric(int condition, double lengthProjection1, double lengthProjection2, double midShift);
  int setCurveConditionalLengthProjection(double value);
  int setCurveConditionalRadius(double value);
  int setCurveConditionalThroughPoint(const ZcGePoint2d& point);
  int setCurveConditionalAsymmetricLengthProjection1(double value);
  int setCurveConditionalAsymmetricLengthProjection2(double value);
  int setCurveConditionalAsymmetricMidShift(double value);
  // Inverse editing from a dragged point: rewrites the defining value of the
  // current condition; recomputes nothing.
  int setCurveStartPoint(const ZcGePoint2d& point);
  int setCurveEndPoint(const ZcGePoint2d& point);
  int setCurveMidPoint(const ZcGePoint2d& point);
  int setStation(double station, int recalc = 1);
  int setElevation(double elevation, int recalc = 1);
  int setPosition(const ZcGePoint2d& point, int recalc = 1);
  int setGradeIn(double grade, int recalc = 1);
  int setGradeOut(double grade, int recalc = 1);
  // Validates the PVI and (re)computes its curve.
  int isValid(int checkNext = 0);

  // The curve's ends; the PVI's own point without a computed curve.
  ZcGePoint2d curveStartPoint() const;
  ZcGePoint2d curveEndPoint() const;
  double curveStartStation() const { return curveStartPoint().x; }
  double curveStartElevation() const { return curveStartPoint().y; }
  double curveEndStation() const { return curveEndPoint().x; }
  double curveEndElevation() const { return curveEndPoint().y; }

  // --- measures of the computed curve ---
  double lengthFull() const;
  double lengthProjection() const;
  double lengthProjectionAsymmetric1() const;
  double lengthProjectionAsymmetric2() const;
  double curveRadius() const;
  ZcGePoint2d curveCenter() const;
  CurveSide curveSide() const;
  int curveIsExtremumPointExist() const;
  ZcGePoint2d curveExtremumPoint() const;
  ZcGePoint2d curveHighPoint() const;
  ZcGePoint2d curveLowPoint() const;
  ZcGePoint2d curveMidPoint() const;
  double curveMidStation() const { return curveMidPoint().x; }
  double curveMidElevation() const { return curveMidPoint().y; }
  double curveTangent() const;
  double curveChord() const;
  double curveBisector() const;
  double curveDomer() const;
  double curveMaxRadius(int kind = 0) const;
  ZcGeLineSeg2d tangent() const;
  ZcGeLineSeg2d tangentBefore(int full = 0) const;
  ZcGeLineSeg2d tangentAfter(int full = 0) const;
  ZcGeLineSeg2d tangentBeforeDimension(int full = 0) const;
  ZcGeLineSeg2d tangentAfterDimension(int full = 0) const;
  ZcGeLineSeg2d curveDimension() const;
  int isGradeInBreak() const;
  int isGradeOutBreak() const;
  int getCurveCircular(ZcGeCircArc2d& arc) const;
  int getCurveCircular(KxRsPlanEntityCurve& curve) const;

  // --- the PVI's piece: its curve and the free tangent after it ---
  // Elevation and grade at a station of the piece (within gTol of its ends,
  // moved onto them); the radius output, when given, is the curve's radius
  // there (signed for parabolas: positive on a crest) or -1e20 on the
  // tangent. 0 when the station is off the piece; the outputs then stay.
  int getDataAt(double station, double& elevation, double& grade, double* radius = nullptr) const;
  // Area between the piece raised by `shift` and elevation 0 over [a, b]
  // (either order); -1e20 for a equal to b, 0 off the piece.
  double areaAt(double a, double b, double shift) const;
  ZcGePoint2d closestPointTo(const ZcGePoint2d& point) const;
  double distanceTo(const ZcGePoint2d& point) const;
  double distanceTo(const ZcGePoint2d& point, ZcGePoint2d& nearest) const;
  // Snaps on the piece in the view: the curve's (or one of its parts')
  // when it lies nearer the pick point than the tangent after it, else the
  // tangent's.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   const ZcDbObjectId& viewId, ZcGePoint3dArray& snapPoints,
                                   ZcArray<int>& geomIds) const;
  // Appends the crossings of the piece in the view (drawing coordinates)
  // with the entity; always success.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* entity, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker,
                                  const ZcDbObjectId& viewId) const;
  // The piece as station-elevation points, the curve sampled as the style
  // says (every point of a PVI without curve: itself), then the next PVI's
  // curve start when the tangent after is not empty.
  void getPolyline(const KxDbProfileStyle* style, ZcGePoint2dArray& points) const;
  // The piece mapped into the view and clipped to its extent; 1 when more
  // than one point results.
  int getPointsForClip(ZcGePoint2dArray& points, KxDbProfileView* view, const KxDbProfileStyle* style) const;
  // Draws into the view: the PVI's cross, and after the first PVI the
  // tangent (or the arrow) from the previous curve and the curve, each with
  // the style's component (0 tangent, 1 circle, 2 parabola, 3 arrow, 4
  // extension lines, 5 through point, 6 PVI), clipped to the view.
  void worldDraw(ZcGiWorldDraw* draw, KxDbProfileView* view, const KxDbProfileStyle* style) const;
  void drawCurveCircular(ZcGiWorldDraw* draw, KxDbProfileView* view, const KxDbProfileStyle* style) const;
  void drawCurveParabolic(ZcGiWorldDraw* draw, KxDbProfileView* view, const KxDbProfileStyle* style) const;
  void drawCurveAsymmetric(ZcGiWorldDraw* draw, KxDbProfileView* view, const KxDbProfileStyle* style) const;

  // --- filing ---
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  friend class KxDbProfile;

  void markProfileRecalculated();
  int recalcProfile();
  int calculateCurveCircular();
  int calculateCurveParabolic();
  int calculateCurveAsymmetric();
  // The grade lines P1-V and V-P2 between the neighbours' curves.
  void gradeLines(ZcGePoint2d& p1, ZcGePoint2d& v, ZcGePoint2d& p2) const;
  // Stores a defining value after a kind check, with snapshot and rollback.
  template <class Store>
  int setConditional(bool kindAccepted, Store store);
  int inverseEdit(int which, const ZcGePoint2d& point);
  Zcad::ErrorStatus readOldLayout(ZcDbDwgFiler* filer, std::uint32_t version);
  // The work of the view calls above, on the frame the view fills (a value
  // that maps as the view does): the profile fills it once per view, and
  // the parts of a broken grid exist only as frames.
  int pointsForClipInFrame(ZcGePoint2dArray& points, const KxPfViewFrame& view, const KxDbProfileStyle* style) const;
  void worldDrawInFrame(ZcGiWorldDraw* draw, const KxPfViewFrame& view, const KxDbProfileStyle* style) const;
  // The curve of the PVI's kind (nothing without a curve).
  void drawCurveInFrame(ZcGiWorldDraw* draw, const KxPfViewFrame& view, const KxDbProfileStyle* style) const;

  std::uint32_t m_number = 0xFFFFFFFFu;
  double m_station = 0.0;
  double m_elevation = 0.0;
  std::uint8_t m_curveKind = kCurveNone;
  std::uint8_t m_curveCondition = kConditionLength;
  int m_visibility = 1;
  ZcGePoint2d m_coordinatePlan{KxSt::kNoValue, KxSt::kNoValue};
  int m_useInReport = 1;
  double m_lengthProjection = 0.0;
  double m_lengthProjection1 = 0.0;
  double m_lengthProjection2 = 0.0;
  // Neighbour links, kept by the owning profile's list; not owned, and
  // neither copied nor put back by a snapshot.
  KxRsProfilePVI* m_pPrev = nullptr;
  KxRsProfilePVI* m_pNext = nullptr;
  double m_midShift = 0.0;
  double m_radius = 0.0;
  ZcGePoint2d m_throughPoint{0.0, 0.0};
  ZcGeCircArc2d m_arc;
  KxGeParabola m_parabola;
  KxGeParabola m_asymmetric1;
  KxGeParabola m_asymmetric2;
  CString m_description{L"%def%"};
};
