// KxTcCurveStations: station queries for long station lists. A polyline in
// plan (the host polyline or the system's 3D polyline, normal +Z) has its
// segment lengths summed once; a station then finds its segment by binary
// search and sample points walk the segments once in order. Other curves
// are asked station by station through the curve adapter. The answers are
// the adapter's own.
#pragma once

#include <rx/ZcArray.h>

#include <vector>

class KxDbCurveDecorator;
class ZcDbPolyline;

class KxTcCurveStations {
public:
  // The adapter must outlive this object.
  explicit KxTcCurveStations(const KxDbCurveDecorator& decorator);

  // Whether the summed lengths answer (a polyline in plan).
  bool summed() const { return m_plan != nullptr; }
  // The wrapped curve's parameter at a station; -1e20 off the curve.
  double paramAtStation(double station) const;
  // Appends the stations of the vertices; 1 when there were any.
  int vertexStations(ZcArray<double>& out) const;
  // Appends the stations of the sample points between two curve parameters
  // at a chord height; 1 when there were any.
  int sampleStations(double fromParam, double toParam, double chordHeight, ZcArray<double>& out) const;
  // Segment i of a summed polyline: 1 with the stations of its two ends
  // when it is a straight (a coincident pair counts as one; the closing
  // straight of a closed polyline ends at the total), 0 when it is
  // an arc; -1 when the lengths are not summed or i is no segment (ask
  // the curve then).
  int straightStations(int i, double& from, double& to) const;

private:
  const KxDbCurveDecorator& m_decorator;
  const ZcDbPolyline* m_plan = nullptr;
  std::vector<double> m_length;  // per segment
  std::vector<double> m_start;   // station of each vertex; the last is the total
};
