// KxDbPolyline: the design polyline, a chain of constrained segments
// (KxRsPolyEntityTangent, KxRsPolyEntityCurve, KxRsPolyEntitySpline). The
// polyline owns its records; the array holds them in creation order and the
// chain order follows the records' neighbour links (ids, never positions).
//
// Segments are fixed (given fully), floating (hung on one neighbour, the
// anchor) or free (solved between both neighbours). Construction operations
// append one record each and answer 1, or 0 leaving the polyline unchanged;
// grip editing changes one segment, re-solves the chain up to the next fixed
// segment and restores the whole chain when the re-solving fails.
//
// The curve protocol builds a temporary host lightweight polyline from the
// chain (getAcPoly) and forwards most queries to it.
//
// DWG fields after the entity's: UInt32 version (1), Int32 record count,
// Boolean show-direction flag, then per record Int32 type and its fields
// (see KxDbPolyline.cpp). No DXF fields of its own.
#pragma once

#include <cstdint>

#include <ge/GeArrays.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <primitives/KxDbCurve.h>
#include <primitives/KxRsPolyEntity.h>
#include <rx/ZcArray.h>

class KxRsPolyEntityCurve;
class KxRsPolyEntitySpline;
class KxRsPolyEntityTangent;
class ZcDb2dPolyline;
class ZcDbArc;
class ZcDbPolyline;
class ZcDbSpline;
class ZcGiWorldDraw;

class KxDbPolyline : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbPolyline);

  static const std::uint32_t kCurrentVersionNumber;

  // Grip types of getPointAndTypesByIndex.
  enum PointType {
    kFirstPoint = 0,
    kFloatingMiddle = 1,
    kMiddlePoint = 2,
    kLastPoint = 3,
    kCirclePoint = 4,
    kCenterPoint = 5,
    kQuadrant0 = 6,
    kQuadrant90 = 7,
    kQuadrant180 = 8,
    kQuadrant270 = 9,
    kFitPoint = 10,
    kNoPoint = 11
  };

  KxDbPolyline();
  KxDbPolyline(const KxDbPolyline& other);
  KxDbPolyline& operator=(const KxDbPolyline&) = delete;
  ~KxDbPolyline() override;

  // --- data model ---
  int numSegments() const;

  void setPolyline(ZcDbPolyline* source);
  void setPolyline(ZcDb2dPolyline* source);
  void setPolyline(ZcDbSpline* source);

  int getSegmentById(KxRsPolyEntity*& segment, int id) const;
  int getSegmentByCenter(KxRsPolyEntityCurve*& curve, const ZcGePoint3d& point) const;
  int checkEntityBefore(const KxRsPolyEntity* segment, bool before) const;
  int idOfSegments(ZcArray<int>& ids, const ZcGePoint3d& point) const;
  int indexInArrayById(int id) const;
  int idByIndexInArray(int index) const;

  // --- tangent constructions ---
  int addFixedLine1(const ZcGePoint3d& start, const ZcGePoint3d& end);
  int addFixedLine2(int id, double length);
  int isOkAddFloatingLine1(int id, ZcGePoint3d& joint, const ZcGePoint3d& point, int addedAtEnd) const;
  int addFloatingLine1(int id, const ZcGePoint3d& point, int addedAtEnd);
  int isOkAddFloatingLine2(int id, double unused, ZcGePoint3d& joint, ZcGeVector3d& dir, int addedAtEnd) const;
  int addFloatingLine2(int id, double length, int addedAtEnd);
  int addFreeLine(int idBefore, int idAfter);

  // --- curve constructions ---
  int addFixedCurve1(int idBefore, const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end);
  int addFixedCurve2(const ZcGePoint3d& center, double radius, int clockwise);
  int addFixedCurve3(const ZcGePoint3d& center, const ZcGePoint3d& circlePoint, int clockwise);
  int addFixedCurve4(const ZcGePoint3d& start, const ZcGeVector3d& dirStart, const ZcGePoint3d& end);
  int addFixedCurve5(const ZcGePoint3d& start, const ZcGePoint3d& end, const ZcGeVector3d& dirEnd);
  int addFixedCurve6(const ZcGePoint3d& start, const ZcGePoint3d& end, double radius, int side);
  int addFixedCurve7(const ZcGePoint3d& point, const ZcGeVector3d& dir, double radius, int clockwise);
  int addFixedCurve8(int id, const ZcGePoint3d& end);
  int AddFloatingCurve1(int id, const ZcGePoint3d& point, double radius, int great, int internal, int addedAtEnd);
  int isOkAddFloatingCurve2(int id, ZcGePoint3d& middle, const ZcGePoint3d& end, int addedAtEnd);
  int AddFloatingCurve2(int id, const ZcGePoint3d& end, int addedAtEnd);
  int AddFloatingCurve3(int id, double radius, double length, int clockwise, int addedAtEnd);
  int AddFloatingCurve4(int id, const ZcGePoint3d& point, const ZcGeVector3d& dir, int addedAtEnd);
  int AddFreeCurve1(int idBefore, int idAfter, int unused, double radius, int great, int sense);
  int AddFreeCurve2(int idBefore, int idAfter, const ZcGePoint3d& point);

  // --- splines and deletion ---
  int addSpline(int idBefore, int idAfter, const ZcGePoint3dArray& points, int order, const ZcGeVector3d& dirStart,
                const ZcGeVector3d& dirEnd, double angleStart, double angleEnd);
  int deleteSegment(int id);

  // --- solvers (read only; results in the new segment's travel order) ---
  ZcGePoint3dArray pntOfLine(int id1, int id2) const;
  ZcGePoint3dArray pntOfArc(int id, const ZcGePoint3d& point, double radius, int great, int internal,
                            int addedAtEnd) const;
  ZcGePoint3dArray pntOfArc(int id, double radius, double length, int clockwise, int addedAtEnd) const;
  ZcGePoint3dArray pntOfArc(int id, const ZcGePoint3d& point, const ZcGeVector3d& dir, int addedAtEnd) const;
  ZcGePoint3dArray pntOfArc(int id1, int id2, int unused, double radius, int great, int sense) const;
  ZcGePoint3dArray pntOfArc(int id1, int id2, const ZcGePoint3d& point) const;

  // --- arc constructions ---
  // Both leave the arc unchanged when the points give no arc.
  void getDbArc(ZcDbArc& arc, const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c) const;
  void getDbArc(ZcDbArc& arc, const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGeVector3d& direction,
                bool atStart) const;
  void updateSecondPoint(KxRsPolyEntity* segment, const ZcGeVector3d& direction, bool atStart);

  // --- re-solving ---
  int changeNeighbour(KxRsPolyEntity* segment);
  int reBuildRightSegment(int id, const ZcGePoint3d& gripPoint, const ZcGeVector3d& offset);
  int reBuildLeftSegment(int id, const ZcGePoint3d& gripPoint, const ZcGeVector3d& offset);
  int updateTangents(int id, bool towardStart);
  // Appends deep copies of every record (owned by the caller).
  void saveOldPoly(ZcArray<KxRsPolyEntity*>& copies) const;

  // --- drawing and grips ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  using KxDbCurve::getGripPoints;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  using KxDbCurve::moveGripPointsAt;
  int getPointAndTypesByIndex(int index, ZcGePoint3d& point, int& type) const;

  // --- host object protocol ---
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;

  // --- curve protocol ---
  // Fills an empty host polyline with the chain's plan figure.
  void getAcPoly(ZcDbPolyline* out) const;
  bool isPlanar() const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  using KxDbCurve::getOsnapPoints;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;

  bool isClosed() const override;
  bool isPeriodic() const override;
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const override;
  Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const override;
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& secDeriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus getArea(double& area) const override;

private:
  // Record queries: the added-at-end flag (1 for a spline) and the modified
  // flag (0 for a spline).
  int addToEnd(const KxRsPolyEntity* segment) const;
  int isModified(const KxRsPolyEntity* segment) const;
  // Gives a segment back its own end (atEnd) or start after a neighbour went.
  void reLoadData(KxRsPolyEntity* segment, bool atEnd);
  // Plan helpers: the angle of the second vector minus that of the first
  // (2 pi added below minus the tolerance), a point's plan point and the
  // point of an arc at the mean of its start and end parameters.
  double angleBetweenVectors(const ZcGeVector2d& first, const ZcGeVector2d& second) const;
  ZcGePoint2d asPoint2d(const ZcGePoint3d& point) const;
  ZcGePoint3d midPoint(const ZcDbArc& arc) const;
  // Replaces every record by the copies (which the polyline then owns) and
  // empties the array.
  void restoreSnapshot(ZcArray<KxRsPolyEntity*>& snapshot);
  // Puts a construction's snapshot back on scope exit unless committed.
  class EditGuard;

  // A record of the same kind with the same fields, owned by this polyline.
  KxRsPolyEntity* copyRecord(const KxRsPolyEntity* source) const;
  void clearSegments();
  int newId() const;
  KxRsPolyEntity* byId(int id) const;
  // Links a new record whose start / end is the given point to the record
  // ending / starting there (both ways).
  void linkPredecessor(KxRsPolyEntity* seg, const ZcGePoint3d& start);
  void linkSuccessor(KxRsPolyEntity* seg, const ZcGePoint3d& end);
  void append(KxRsPolyEntity* seg);
  static void setLinks(KxRsPolyEntity* seg, int id, int before, int after);
  static void setBefore(KxRsPolyEntity* seg, int before);
  static void setAfter(KxRsPolyEntity* seg, int after);
  // Joint trimming of a neighbour (see the construction operations).
  enum class TrimVariant { kKeepFarEnd, kReDeriveFarEnd };
  void trimCircle(KxRsPolyEntityCurve* k, const ZcGePoint3d& t, int side, const ZcGeVector3d& d,
                  bool reDeriveMiddle);
  bool trimThreePoint(KxRsPolyEntity* k, const ZcGePoint3d& t, int side, TrimVariant variant, bool failOnBadDeriv);
  // Applies an edit and re-solving step inside a grip move.
  Zcad::ErrorStatus moveGrip(int index, const ZcGeVector3d& offset);
  // The steps of a grip move. The segments at the grip point of a kind, the
  // one to change first in `moved`; false when the grip lies on none.
  bool gripSegments(int type, const ZcGePoint3d& grip, KxRsPolyEntity*& moved, KxRsPolyEntity*& other) const;
  // The moved segment changed by its kind for the grip `grip` of a kind
  // moved by `offset`; a status other than eOk asks for the snapshot back.
  Zcad::ErrorStatus moveCurveGrip(KxRsPolyEntityCurve* curve, const ZcGePoint3d& grip, int type,
                                  const ZcGeVector3d& offset);
  Zcad::ErrorStatus moveSplineGrip(KxRsPolyEntitySpline* spline, const ZcGePoint3d& grip, const ZcGeVector3d& offset);
  Zcad::ErrorStatus moveTangentGrip(KxRsPolyEntityTangent* tangent, const ZcGePoint3d& grip,
                                    const ZcGeVector3d& offset);
  void relinkMovedSegment(KxRsPolyEntity* moved);
  // Re-solves the neighbours on the sides asked; `ok` turns false when a
  // step fails, and eNotApplicable answers a linked neighbour that is
  // missing.
  Zcad::ErrorStatus resolveGripNeighbours(KxRsPolyEntity* moved, KxRsPolyEntity* other, bool left, bool right,
                                          bool both, const ZcGePoint3d& grip, const ZcGeVector3d& offset, bool& ok);
  // The temporary host entity of a record's shape; null with the host's
  // status when the host refuses it.
  ZcDbEntity* tempEntityOf(const KxRsPolyEntity* seg, Zcad::ErrorStatus* status = nullptr) const;

  ZcArray<KxRsPolyEntity*> m_segments;
  int m_showDirection = 0;
};
