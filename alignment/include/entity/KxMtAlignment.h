// KxMtAlignment: the geometry workbench of alignment plans. It is a plan
// with two lists that say how the corners of a polyline of tangents are
// rounded (VertexSmooth: one per rounded or broken vertex) and which of its
// segments are free-standing clothoids (SegmentSpiral). With them it turns
// a plan into a lightweight polyline of PIs and back, and it rounds single
// corners with a curve, a clothoid-curve-clothoid transition or two
// clothoids. The static fillets work on the PI records of a plan and serve
// the alignment's plan calculation and its grips.
//
// Every operation answers 1 for success and 0 for failure; a failed fillet
// changes neither its segments, nor its outputs, nor its record.
#pragma once

#include <appearance/KxRsAlignmentPlan.h>

#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <numerics/KxMtNoValue.h>
#include <rx/ZcArray.h>

class KxRsPlanEntityCurve;
class KxRsPlanEntitySpiral;
class ZcDbPolyline;

class KxMtAlignment : public KxRsAlignmentPlan {
public:
  // One rounded or broken vertex of the PI polyline.
  struct VertexSmooth {
    int vertex = 0;
    double curveRadius = 0.0;  // sign ignored; for two clothoids the first one's end radius
    double inSpiralLength = 0.0;
    int useCurve = 0;  // 1: clothoid, curve, clothoid; 0: two clothoids
    double outSpiralLength = 0.0;
    int indexInSpiral = -1;
    int indexCurve = -1;
    int indexOutSpiral = -1;
    int bBreak = 0;  // a break follows the segment that ends at the vertex
  };
  // One polyline segment that is a clothoid.
  struct SegmentSpiral {
    int vertex = 0;
    int startGripIndex = -1;
    int endGripIndex = -1;
    ZcGePoint2d basePoint;
    double startAngle = 0.0;  // clothoid start direction minus the chord's direction
    double startRadius = kxmt::kInfiniteRadius;
    double endRadius = kxmt::kInfiniteRadius;
    double baseLength = 0.0;
    double offset = 0.0;
  };

  KxMtAlignment();
  explicit KxMtAlignment(const KxRsAlignmentPlan& plan);
  KxMtAlignment(const KxMtAlignment& other);
  KxMtAlignment& operator=(const KxMtAlignment& other);
  ~KxMtAlignment() override;

  void loadPlan(const KxRsAlignmentPlan& plan);
  void savePlan(KxRsAlignmentPlan& plan) const;
  ZcArray<VertexSmooth>& getVertexes() { return m_vertexSmooths; }
  ZcArray<SegmentSpiral>& getSpirals() { return m_segmentSpirals; }

  void getPIs(ZcArray<ZcGePoint2d>& curveStarts, ZcArray<ZcGePoint2d>& pis, ZcArray<ZcGePoint2d>& curveEnds,
              ZcArray<int>* before, ZcArray<int>* after) const;
  // A new polyline (the caller owns it); the lists receive the records of
  // its rounded corners and clothoid segments.
  int getPolyline(ZcDbPolyline*& polyline);
  // The plan rebuilt from a polyline and the two lists; empty on failure.
  int setPolyline(ZcDbPolyline* polyline);

  int filletVertex(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, const VertexSmooth& smooth, KxRsPlanEntitySpiral*& inSpiral,
                   KxRsPlanEntityCurve*& curve, KxRsPlanEntitySpiral*& outSpiral) const;
  int filletVertexByPoint(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, VertexSmooth& smooth, const ZcGePoint2d& point) const;
  int filletVertexByStartPoint(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, VertexSmooth& smooth,
                               const ZcGePoint2d& point) const;
  int filletVertexByEndPoint(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, VertexSmooth& smooth,
                             const ZcGePoint2d& point) const;

  static int filletVertex(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, KxRsAlignmentPlan::PIInfo& pi,
                          KxRsPlanEntitySpiral*& inSpiral, KxRsPlanEntityCurve*& curve,
                          KxRsPlanEntitySpiral*& outSpiral);
  static int filletVertexByStartPoint(const KxRsAlignmentPlan& plan, KxRsAlignmentPlan::PIInfo& pi,
                                      const ZcGePoint2d& point);
  static int filletVertexByEndPoint(const KxRsAlignmentPlan& plan, KxRsAlignmentPlan::PIInfo& pi,
                                    const ZcGePoint2d& point);
  static int filletVertexByPoint(const KxRsAlignmentPlan& plan, KxRsAlignmentPlan::PIInfo& pi,
                                 const ZcGePoint2d& point);

private:
  ZcArray<VertexSmooth> m_vertexSmooths;
  ZcArray<SegmentSpiral> m_segmentSpirals;
};
