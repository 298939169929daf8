// Point queries on an open plan polyline in logarithmic time: a tree of
// boxes over the segments (in segment order, each box holding its segment
// whole) finds the few segments near the point, and each of them is asked
// through a polyline of that one segment, so that every distance and
// segment parameter is the one the whole polyline computes. The answers are
// those of the polyline's own getParamAtPoint and getClosestPointTo (the
// first segment at the least distance wins); where a tie or a tolerance
// decides too narrowly to be sure of that, the whole polyline answers.
#pragma once

#include <dbent/Polyline.h>
#include <ge/Point3d.h>
#include <rx/ErrorStatus.h>

#include <vector>

class KxNtPlanSearch {
public:
  // The polyline must outlive the search and stay unchanged.
  explicit KxNtPlanSearch(const ZcDbPolyline& plan);

  Zcad::ErrorStatus paramAtPoint(const ZcGePoint3d& point, double& param) const;
  Zcad::ErrorStatus closestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve) const;

private:
  struct Box {
    double x0, y0, x1, y1;
  };
  // The plan distance from (x, y) to the box (0 inside).
  static double boxDistance(const Box& box, double x, double y);
  // Segments whose box comes within `reach` of (x, y), in segment order.
  void near(double x, double y, double reach, std::vector<int>& found) const;
  // A polyline of segment i alone, on the plane of the plan polyline.
  void loadSegment(ZcDbPolyline& single, int i) const;

  const ZcDbPolyline& m_plan;
  // Whether the tree answers (an open polyline of two vertices or more on a
  // plane square to the z axis); otherwise the polyline answers itself.
  bool m_usable = false;
  int m_segs = 0;
  int m_leaves = 1;
  // Node k holds the box of its children 2k and 2k + 1; leaves from
  // m_leaves on, one per segment.
  std::vector<Box> m_boxes;
};
