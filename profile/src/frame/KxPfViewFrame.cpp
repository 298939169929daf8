// The profile view frame's conversions: the view's mapping on a plain value,
// the same arithmetic in the same order as the view's own.
#include "KxPfViewFrame.h"

#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>

namespace {

bool PvfSameStation(double a, double b) { return std::fabs(a - b) <= ZcGeContext::gTol.equalPoint(); }
ZcGePoint2d PvfXY(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

}  // namespace

// A station at a part's end belongs to the next part; by increasing entries
// the first part whose end lies beyond the station is found by bisection.
bool KxPfViewFrame::partAtStation(double station, Part& part) const {
  if (parts.isEmpty()) return false;
  auto beyond = [station](const Part& p) { return station < p.endStation && !PvfSameStation(station, p.endStation); };
  int k = 0;
  if (partsSorted == 0) {
    while (k + 1 < parts.length() && !beyond(parts[k])) ++k;
  } else {
    int hi = parts.length() - 1;
    while (k < hi) {
      const int mid = k + (hi - k) / 2;
      if (beyond(parts[mid])) hi = mid;
      else k = mid + 1;
    }
  }
  part = parts[k];
  return true;
}

bool KxPfViewFrame::partAtX(double x, Part& part) const {
  if (parts.isEmpty()) return false;
  const double direction = reversed != 0 ? -1.0 : 1.0;
  // The far axis of a part stands at the main view's x of its end station.
  auto beyond = [&](const Part& p) {
    const double axis = position.x + direction * (p.endStation - startStation) * scaleHorizontal;
    return direction * (axis - x) > ZcGeContext::gTol.equalPoint();
  };
  int k = 0;
  if (partsSorted == 0) {
    while (k + 1 < parts.length() && !beyond(parts[k])) ++k;
  } else {
    int hi = parts.length() - 1;
    while (k < hi) {
      const int mid = k + (hi - k) / 2;
      if (beyond(parts[mid])) hi = mid;
      else k = mid + 1;
    }
  }
  part = parts[k];
  return true;
}

ZcGePoint3d KxPfViewFrame::transToAcad(double station, double elevation, int applyFaults) const {
  double s0 = startStation, e0 = startElevation;
  ZcGePoint3d origin = position;
  int partReversed = reversed;
  Part part;
  // Faults in use but no part: the plain mapping.
  if (applyFaults != 0 && useFaults != 0 && partAtStation(station, part)) {
    s0 = part.startStation;
    e0 = part.startElevation;
    origin = part.position;
    partReversed = part.reversed;
  }
  return mapToAcad(station, elevation, s0, e0, origin, partReversed, scaleHorizontal, scaleVertical);
}

ZcGePoint3d KxPfViewFrame::mapToAcad(double station, double elevation, double s0, double e0, const ZcGePoint3d& origin,
                                     int reversed, double scaleHorizontal, double scaleVertical) {
  const double dx = (station - s0) * scaleHorizontal;
  const double dy = (elevation - e0) * scaleVertical;
  return ZcGePoint3d(origin.x + (reversed != 0 ? -dx : dx), origin.y + dy, 0.0);
}

ZcGePoint3d KxPfViewFrame::transToAcad(const ZcGePoint2d& p, int applyFaults) const {
  return transToAcad(p.x, p.y, applyFaults);
}

ZcGePoint2d KxPfViewFrame::transToStEl(const ZcGePoint3d& p, int applyFaults) const {
  double s0 = startStation, e0 = startElevation;
  ZcGePoint3d origin = position;
  int partReversed = reversed;
  Part part;
  if (applyFaults != 0 && useFaults != 0 && partAtX(p.x, part)) {
    s0 = part.startStation;
    e0 = part.startElevation;
    origin = part.position;
    partReversed = part.reversed;
  }
  return mapToStEl(p, s0, e0, origin, partReversed, scaleHorizontal, scaleVertical);
}

ZcGePoint2d KxPfViewFrame::mapToStEl(const ZcGePoint3d& p, double s0, double e0, const ZcGePoint3d& origin,
                                     int reversed, double scaleHorizontal, double scaleVertical) {
  // A zero scale gives the plain quotient (infinite, or undefined at the
  // origin); callers that store the result check it.
  double dx = p.x - origin.x;
  if (reversed != 0) dx = -dx;
  return ZcGePoint2d(s0 + dx / scaleHorizontal, e0 + (p.y - origin.y) / scaleVertical);
}

ZcGeBoundBlock2d KxPfViewFrame::bound() const {
  return ZcGeBoundBlock2d(ZcGePoint2d(startStation, startElevation), ZcGePoint2d(endStation, endElevation));
}

ZcGeBoundBlock2d KxPfViewFrame::acadBound() const {
  const ZcGePoint2d a = PvfXY(transToAcad(startStation, startElevation, 0));
  const ZcGePoint2d b = PvfXY(transToAcad(endStation, endElevation, 0));
  return ZcGeBoundBlock2d(ZcGePoint2d(std::min(a.x, b.x), std::min(a.y, b.y)),
                          ZcGePoint2d(std::max(a.x, b.x), std::max(a.y, b.y)));
}

ZcGeLineSeg2d KxPfViewFrame::acadDiagonal() const {
  return ZcGeLineSeg2d(PvfXY(transToAcad(startStation, startElevation, 0)),
                       PvfXY(transToAcad(endStation, endElevation, 0)));
}

int KxPfViewFrame::isStationValid(double station) const {
  return PvfSameStation(station, startStation) || PvfSameStation(station, endStation) ||
                 (station > startStation && station < endStation)
             ? 1
             : 0;
}
