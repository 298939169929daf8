// KxRsAlignmentPlan: the horizontal geometry of an alignment, an ordered
// chain of plan elements laid end to end. Stations are plan distances from
// the start of the first element (0) growing by the element lengths; offsets
// are positive to the right of travel. The plan owns its elements.
//
// The plan keeps an index of its element start stations (the lengths summed
// from the first element, in order) for the station queries, and a tree of
// the element boxes for the station of a point, which asks the elements
// nearest to the point first. Both are built on the first query that needs
// them; any edit of the plan or of one of its elements drops them, and the
// next query builds them again.
#pragma once

#include <appearance/KxRsPlanEntity.h>
#include <appearance/KxStNoValue.h>

#include <ge/Polyline2d.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <memory>
#include <mutex>

class ZcDbCurve;
class ZcDbPolyline;
class KxDb3dPolyline;

class KxRsAlignmentPlan : public KxRsObject {
public:
  static constexpr unsigned kCurrentVersionNumber = 3;

  // One PI derived from the chain (see getTangentIntersectionPoints).
  struct PIInfo {
    ZcGePoint2d point{KxSt::kNoValue, KxSt::kNoValue};
    double station = KxSt::kNoValue;
    double nearestStation = KxSt::kNoValue;
    ZcGePoint2d backPoint{KxSt::kNoValue, KxSt::kNoValue};
    ZcGePoint2d aheadPoint{KxSt::kNoValue, KxSt::kNoValue};
    int firstIndex = -1;
    int lastIndex = -1;
    int isCounterClockWise = 0;
    KxSt::PIType type = KxSt::kPINone;
    int isAdditional = 0;
    int isSplit = 0;
    int isParametric = 0;
    int isEditable = 0;
    double radius = KxSt::kNoValue;
    double spiralInLength = KxSt::kNoValue;
    double spiralOutLength = KxSt::kNoValue;
  };

  explicit KxRsAlignmentPlan(ZcDbObject* owner = nullptr);
  KxRsAlignmentPlan(const KxRsAlignmentPlan& other);
  // A plan from a host line/arc/lightweight polyline or the own line, arc or
  // 3D polyline; empty for any other curve.
  KxRsAlignmentPlan(const ZcDbCurve* curve, ZcDbObject* owner);
  ~KxRsAlignmentPlan() override;
  KxRsAlignmentPlan& operator=(const KxRsAlignmentPlan& other);
  void setOwnerDbObject(ZcDbObject* owner) override;

  // --- elements ---
  int count() const;
  KxRsPlanEntity* at(int index) const;
  KxRsPlanEntity* atNumber(int number) const;
  KxRsPlanEntity* first() const;
  KxRsPlanEntity* last() const;

  // --- stations and extent ---
  double startStation() const;
  double endStation() const;
  double length() const;
  int isValid() const;
  int isStationValid(double station) const;
  ZcGePoint2d startPoint() const;
  ZcGePoint2d endPoint() const;
  double startDirection() const;
  double endDirection() const;

  // --- queries ---
  int findEntity(double station, double* relative = nullptr) const;
  int findEntity(const ZcGePoint2d& point, double* relative = nullptr) const;
  double paramAtStation(double station) const;
  double stationAtParam(double param) const;
  virtual ZcGePoint2d stationOffset(const ZcGePoint2d& point) const;
  virtual void stationOffset(const ZcGePoint2d& point, double& station, double& offset) const;
  virtual ZcGePoint2d pointLocation(const ZcGePoint2d& stationOffset) const;
  virtual ZcGePoint2d pointLocation(double station, double offset) const;
  virtual ZcGeVector2d direction(double station) const;
  virtual double degree(double station) const;
  int intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const;
  int intersectWith(const ZcGeLine2d& line, const ZcGePoint2d& nearPoint, ZcGePoint2d& result) const;
  // Sample points from station `from` to `to` (-1e20: the plan's ends; both
  // -1e20: everything), each element sampled with the triple of its kind.
  int getPolyline(ZcGePolyline2d& result, double from, double to, KxSt::FixingType tangentFixing,
                  double tangentStep, int tangentCount, KxSt::FixingType curveFixing, double curveStep,
                  int curveCount, KxSt::FixingType spiralFixing, double spiralStep, int spiralCount) const;
  int getHorizontalGeometryPoints(ZcArray<double>& stations, ZcArray<double>* normals, ZcArray<int>* kinds,
                                  int orient) const;
  int isTangentValid(ZcArray<ZcGePoint2d>& points) const;
  int isDegreeValid(double maxJump, ZcArray<ZcGePoint2d>& points) const;

  // --- PIs ---
  int getTangentIntersectionPoints(ZcArray<PIInfo>& pis, int applyFullLength, int withEnds, int withBreaks) const;
  int getTangentIntersectionPoints(ZcArray<ZcGePoint2d>& points, ZcArray<double>& stations,
                                   ZcArray<int>& counterClockWise, ZcArray<ZcGePoint2d>* backPoints = nullptr,
                                   ZcArray<ZcGePoint2d>* aheadPoints = nullptr,
                                   ZcArray<int>* firstIndices = nullptr, ZcArray<int>* lastIndices = nullptr) const;

  // --- editing ---
  int append(KxRsPlanEntity* entity);
  int append(KxRsAlignmentPlan* plan);
  int append(ZcDbPolyline* polyline);
  int append(const ZcGePolyline2d& polyline);
  int append(KxDb3dPolyline* polyline);
  void removeAt(int index);
  void removeFirst();
  void removeLast();
  void removeAll();
  void move(const ZcGeVector2d& offset);
  void rotateBy(double angle, const ZcGePoint2d& base);

  // --- options ---
  int blockStartPoint() const;
  void setBlockStartPoint(int value);
  int blockStartDirection() const;
  void setBlockStartDirection(int value);
  int blockEndPoint() const;
  void setBlockEndPoint(int value);
  int blockEndDirection() const;
  void setBlockEndDirection(int value);
  int lastNumber() const;
  void setLastNumber(int value);
  int useFullLength() const;
  void setUseFullLength(int value);
  int useFullLengthExcludeLast() const;
  void setUseFullLengthExcludeLast(int value);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  void createCurvePIInfo(const ZcArray<void*>& elements, int firstIndex, ZcArray<PIInfo>& pis, KxSt::PIType type,
                         int applyFullLength, int isSplit, double radius, double spiralInLength,
                         double spiralOutLength) const;

private:
  friend class KxRsPlanEntity;
  struct Stationing;
  struct StationIndex;
  // The element start stations, built when missing.
  std::shared_ptr<const Stationing> stationing() const;
  // The tree of the elements' boxes, built when missing.
  std::shared_ptr<const StationIndex> stationIndex() const;
  // Every element asked in order: the rule of stationOffset as written.
  ZcGePoint2d stationOffsetByScan(const ZcGePoint2d& point) const;
  // Drops the stationing and the tree after a change of the chain or of an
  // element.
  void dropStationIndex() const;

  // Index of the first element with station < S(i) + L(i) and its start S(i);
  // -1 when none, with `start` then the plan length.
  int walkTo(double station, double& start) const;
  void relink();
  void deleteAll();
  // Shared part of the polyline appends: segment i of n by its kind.
  template <class Poly>
  int appendSegments(const Poly* polyline);

  ZcArray<KxRsPlanEntity*> m_entities;  // grows by 8 (the default step)
  int m_lastNumber = 1;
  int m_blockStartPoint = 1;
  int m_blockStartDirection = 1;
  int m_blockEndPoint = 1;
  int m_blockEndDirection = 1;
  int m_useFullLength = 0;
  int m_useFullLengthExcludeLast = 0;
  mutable std::mutex m_stationIndexMutex;
  mutable std::shared_ptr<const Stationing> m_stationing;
  mutable std::shared_ptr<const StationIndex> m_stationIndex;
};
