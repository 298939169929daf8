// KxRsPlanEntity: one element of the horizontal geometry of an alignment (a
// tangent, circular curve, clothoid spiral, break or switch). Elements are
// plain records kept and filed by their plan (KxRsAlignmentPlan); they carry a
// number handed out by the plan and the links to their neighbours.
//
// Stations and offsets of an element are local: 0 at its start, offsets
// positive to the right of the direction of travel. The "full" flag of the
// queries asks for the element's full extent under the plan's full-length
// options (curves and tangents take shares of the adjoining spirals); 0 means
// the element itself. Queries that cannot answer give the markers: the
// invalid point / vector (-1e20 in each coordinate) or -1e20.
#pragma once

#include <appearance/KxStPlanTypes.h>

#include <primitives/KxRsObject.h>

#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class ZcDbDwgFiler;
class ZcDbEntity;
class ZcGiWorldDraw;
class KxRsAlignmentPlan;
class KxRsPlanEntityTangent;
class KxRsPlanEntityCurve;
class KxRsPlanEntitySpiral;
class KxRsPlanEntityBreak;
class KxRsPlanEntitySwitch;

class KxRsPlanEntity : public KxRsObject {
public:
  static constexpr unsigned kCurrentVersionNumber = 1;

  ~KxRsPlanEntity() override;
  // Asserts the owner's write access and drops the owning plan's stationing
  // and tree of element boxes: every change of an element passes here or
  // through PlanEdit.
  void assertWriteEnabled(int autoUndo = 1, int recordModified = 1) override;

  virtual int intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const;
  virtual int getSamplePoints(ZcArray<ZcGePoint2d>& points, KxSt::FixingType fixing, double step, int count,
                              int flag) const;
  virtual void set(ZcDbEntity* entity);
  virtual KxSt::PlanEntityType type() const;
  virtual ZcGePoint2d startPoint(int full = 0) const;
  virtual double startEasting(int full = 0) const;
  virtual double startNorthing(int full = 0) const;
  virtual ZcGePoint2d endPoint(int full = 0) const;
  virtual double endEasting(int full = 0) const;
  virtual double endNorthing(int full = 0) const;
  virtual double startStation(int full = 0) const;
  virtual double startOffset(int full = 0) const;
  virtual double endStation(int full = 0) const;
  virtual double endOffset(int full = 0) const;
  virtual double startDirection(int full = 0) const;
  virtual double endDirection(int full = 0) const;
  virtual double startAzimuth(int full = 0) const;
  virtual double endAzimuth(int full = 0) const;
  virtual double startDegree() const;
  virtual double endDegree() const;
  virtual double length(int full = 0) const;
  virtual void move(const ZcGeVector2d& offset);
  virtual void rotateBy(double angle, const ZcGePoint2d& base);
  virtual void flip();
  virtual KxRsPlanEntity* clone() const;
  virtual ZcDbEntity* acadEntity() const;
  virtual ZcGePoint2d stationOffset(const ZcGePoint2d& point) const;
  virtual void stationOffset(const ZcGePoint2d& point, double& station, double& offset) const;
  virtual ZcGePoint2d pointLocation(const ZcGePoint2d& stationOffset) const;
  virtual ZcGePoint2d pointLocation(double station, double offset) const;
  virtual ZcGePoint2d pointAtParam(double param) const;
  virtual ZcGeVector2d directionAtParam(double param) const;
  virtual double paramAtPoint(const ZcGePoint2d& point) const;
  virtual ZcGeVector2d direction(double station) const;
  virtual double degree(double station) const;
  virtual int getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to, KxRsPlanEntity*& piece) const = 0;
  virtual int getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before, KxRsPlanEntity*& after) const = 0;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  virtual void draw(ZcGiWorldDraw* draw) const;

  int number() const;
  void setNumber(int number);
  KxRsPlanEntity* prevEntity() const { return m_prev; }
  KxRsPlanEntity* nextEntity() const { return m_next; }
  KxRsAlignmentPlan* plan() const { return m_plan; }

  // The element viewed as its kind; null for any other kind.
  KxRsPlanEntityTangent* asTangent() const;
  KxRsPlanEntityCurve* asCurve() const;
  KxRsPlanEntitySpiral* asSpiral() const;
  KxRsPlanEntityBreak* asBreak() const;
  KxRsPlanEntitySwitch* asSwitch() const;

protected:
  explicit KxRsPlanEntity(ZcDbObject* owner = nullptr);
  KxRsPlanEntity(const KxRsPlanEntity& other);
  KxRsPlanEntity& operator=(const KxRsPlanEntity& other);

  // The split of an element at one of its ends (or at no point): 1 when the
  // rule decided the outputs, 0 when the point lies inside the element.
  int createSplitCurveIfItOne(const ZcGePoint2d& at, KxRsPlanEntity*& before, KxRsPlanEntity*& after) const;
  // The plan's station of a point of this element; -1e20 without a plan.
  double planStationOf(const ZcGePoint2d& point) const;

  // A change of the element that does not assert write access: the owning
  // plan's stationing and tree are dropped when the change starts and again
  // when it ends, so that no query made meanwhile keeps the old shape.
  class PlanEdit {
  public:
    explicit PlanEdit(const KxRsPlanEntity* entity) : m_entity(entity) { m_entity->dropPlanStationIndex(); }
    ~PlanEdit() { m_entity->dropPlanStationIndex(); }
    PlanEdit(const PlanEdit&) = delete;
    PlanEdit& operator=(const PlanEdit&) = delete;

  private:
    const KxRsPlanEntity* m_entity;
  };
  void dropPlanStationIndex() const;

private:
  friend class KxRsAlignmentPlan;
  int m_number = -1;
  KxRsPlanEntity* m_prev = nullptr;
  KxRsPlanEntity* m_next = nullptr;
  KxRsAlignmentPlan* m_plan = nullptr;
};

namespace kxp {
// The markers of the plan and its elements: no point, no vector.
inline const ZcGePoint2d kInvalidPlanPoint(-1e20, -1e20);
inline const ZcGeVector2d kInvalidPlanVector(-1e20, -1e20);
// Angle of a vector in [0, 2pi), an angle within tolerance of 2pi read as 0.
double planAngleOf(const ZcGeVector2d& v);
// Clockwise azimuth from north of a direction angle, in [0, 2pi).
double planAzimuthOf(double direction);
bool planPointsEqual(const ZcGePoint2d& a, const ZcGePoint2d& b);
bool isInvalidPoint(const ZcGePoint2d& p);
}  // namespace kxp
