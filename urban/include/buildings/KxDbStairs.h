// KxDbStairs: outdoor stairs, a straight run from its position along one
// horizontal direction: flights of equal steps, landings between them and
// optional landings before the first and after the last flight, going up
// or down. Drawn as lines in plan and as faces in shaded views.
//
// Record, version 2 (UInt16): Point3d position; Vector3d direction; Double
// stairs width, step length, step height, first and last landing; Boolean
// down; String description; the steps (int array) and middle landings
// (double array) in the host's array form; Boolean draw substrate. Version
// 1 has no substrate flag (it reads as on); a newer one gives eMakeMeProxy.
// DXF carries the host entity's fields alone.
// Stairs are no curve, and like every entity of the system they stay out of
// block write-out.
#pragma once

#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbEntity.h>
#include <rx/ZcArray.h>

class ZcGiWorldDraw;

class KxDbStairs : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStairs);
  static constexpr int kCurrentVersion = 2;

  KxDbStairs();
  ~KxDbStairs() override = default;

  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& p);
  ZcGeVector3d direction() const;
  void setDirection(const ZcGeVector3d& v);
  double directionRad() const;
  void setDirectionRad(double a);
  double directionDeg() const;
  void setDirectionDeg(double d);
  double stairsWidth() const;
  void setStairsWidth(double x);
  double stepLength() const;
  void setStepLength(double x);
  double stepHeight() const;
  void setStepHeight(double x);
  double landingFirstLength() const;
  void setLandingFirstLength(double x);
  double landingLastLength() const;
  void setLandingLastLength(double x);
  int getLandingMiddleLength(int i, double& out) const;
  int setLandingMiddleLength(int i, double x);
  int flightNumber() const;
  int landingMiddleNumber() const;
  ZcArray<int> stepsNumber() const;
  ZcArray<double> landNumber() const;
  // Append every entry to the steps (or the middle landings) as it stands;
  // nothing is removed first and nothing is clamped.
  void setSteps(const ZcArray<int>& steps);
  void setMiddleLands(const ZcArray<double>& lands);
  void removeSteps();
  void removeMiddleLands();
  int getStepNumber(int i, int& out) const;
  int setStepNumber(int i, int n);
  void set(int flights, int stepsPerFlight, double landing);
  bool isDownStairs() const;
  void setIsDownStairs(int down);
  int isDrawSubstrate() const;
  void setDrawSubstrate(int draw);
  CString description() const;
  void setDescription(const CString& s);
  double stairsHeight() const;
  double stairsLength() const;
  double endElevation() const;
  // Redistributes flights of at most 11 steps and the landings over a new
  // run length; 0 when the length is within one step of the present one.
  int reCalculateStair(double length);

  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  // Open 3D polylines: both sides, then one rung per side point.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  // Breaklines for a drawing are the exploded pieces; stairs give a
  // surface none.
  Zcad::ErrorStatus getBreaklinesForDrawing(ZcDbVoidPtrArray& entities) const;
  Zcad::ErrorStatus getBreaklinesForSurface(ZcDbVoidPtrArray& entities) const;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  // Insertion: the position; endpoint: the side points of the last drawing.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geometryIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // The end point of the last flight (the end landing left out).
  ZcGePoint3d GetLastPoint() const;
  // Both side lists (first side, second side) of the run; the end point of
  // the last flight into endPoint when it is given.
  void CalculateSides(ZcArray<ZcGePoint3d>& first, ZcArray<ZcGePoint3d>& second, ZcGePoint3d* endPoint) const;
  // One flight of `steps` treads and risers from `current`, recorded on both
  // sides; `current` ends on the last riser (one step length on for 0 steps).
  void CalculateFlight(int steps, ZcGePoint3d& current, ZcArray<ZcGePoint3d>& first,
                       ZcArray<ZcGePoint3d>& second) const;
  // Landing i of a list: 1.5 for an empty list, the last entry past its end.
  static double landLengthByIndex(const ZcArray<double>& list, int i);
  // Clamp to [0.01, 1e8], or to [0, 1e8] when allowZero is not 0.
  static double CorrectDoubleValue(double x, int allowZero);
  // Clamp to [1, 10000].
  static int CorrectIntegerValue(int n);
  // Plan lines: both sides, then one rung per side point.
  void DrawStairs(ZcGiWorldDraw* draw, const ZcArray<ZcGePoint3d>& first, const ZcArray<ZcGePoint3d>& second) const;
  // One four-sided shell between each pair of neighbouring rungs.
  void ShadeStairs(ZcGiWorldDraw* draw, const ZcArray<ZcGePoint3d>& first,
                   const ZcArray<ZcGePoint3d>& second) const;

private:
  Zcad::ErrorStatus writeRecord(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  ZcGePoint3d m_position;
  ZcGeVector3d m_direction{1.0, 0.0, 0.0};
  double m_width = 1.5;
  double m_stepLength = 0.3;
  double m_stepHeight = 0.2;
  ZcArray<int> m_steps;
  ZcArray<double> m_middle;
  double m_first = 0.5;
  double m_last = 0.5;
  CString m_description;
  int m_down = 1;
  ZcArray<ZcGePoint3d> m_sidePoints;
  int m_substrate = 1;
};
