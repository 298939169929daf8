// The places of the net's name inscriptions and the profile points.
#include "KxDbNet.h"

#include <primitives/KxDb3dPolyline.h>

#include <cmath>

// The place is stored as a parameter of the net, not as a point: 2.5 lies on the span from vertex
// 2 to vertex 3. Each failed step returns 0 before the list is touched.
int KxDbNet::addInscription(const ZcGePoint3d& point) {
  assertWriteEnabled();
  KxDb3dPolyline poly(1.0, 0.0);
  ZcArray<int> flags, pipes;
  get3dPolyline(poly, &flags, &pipes);
  ZcGePoint3d onNet;
  double local = 0.0;
  if (poly.getClosestPointTo(point, onNet, false) != Zcad::eOk)
    return 0;
  // The parameter is looked up at the elevation of the plan polyline, not at the one the closest
  // point came with.
  onNet.z = poly.polyline()->elevation();
  if (poly.getParamAtPoint(onNet, local) != Zcad::eOk)
    return 0;
  const double param = convertParamToGlobal(local, poly, flags, pipes);
  // Written as a negated comparison so that NaN is refused too. With 4 vertices 0 to 3 is
  // accepted; without vertices the upper limit is -1 and nothing passes.
  if (!(param >= 0.0) || param > m_vertices.length() - 1) return 0;
  m_inscriptions.append(param);
  return 1;
}

void KxDbNet::delAllInscriptions() {
  assertWriteEnabled();
  m_inscriptions.setLogicalLength(0);
}

int KxDbNet::numberInscriptions() const {
  assertReadEnabled();
  return m_inscriptions.length();
}

double KxDbNet::inscription(int index) const {
  assertReadEnabled();
  // 0.0 is also a valid place, the first vertex, so only the index range tells the two apart.
  return index >= 0 && index < m_inscriptions.length() ? m_inscriptions[index] : 0.0;
}

void KxDbNet::getInscriptions(ZcArray<double>& list) const {
  assertReadEnabled();
  list = m_inscriptions;
}

// --- profile points ---

ZcArray<ZcGePoint2d>& KxDbNet::prfPoints(int kind) { return kind != 0 ? m_prfPoints1 : m_prfPoints0; }

const ZcArray<ZcGePoint2d>& KxDbNet::prfPoints(int kind) const { return kind != 0 ? m_prfPoints1 : m_prfPoints0; }

// Keeps the list ascending in x with one point per x: an x within 1e-10 of a stored one replaces
// its y.
int KxDbNet::addPrfPoint(double x, double y, int kind) {
  assertWriteEnabled();
  ZcArray<ZcGePoint2d>& points = prfPoints(kind);
  for (int i = 0; i < points.length(); ++i) {
    if (std::fabs(points[i].x - x) <= 1e-10) {
      points[i].y = y;
      return 1;
    }
  }
  // Appending is the default, for an empty list or an x past the last. With x at 0, 10 and 20, 15
  // goes to index 2 and 25 to index 3.
  int at = points.length();
  if (at > 0 && x < points[0].x) at = 0;
  else
    for (int i = 0; i + 1 < points.length(); ++i)
      if (points[i].x < x && x < points[i + 1].x) {
        at = i + 1;
        break;
      }
  points.insertAt(at, ZcGePoint2d(x, y));
  return 1;
}

// Later points move down by one index.
int KxDbNet::removePrfPoint(int index, int kind) {
  assertWriteEnabled();
  ZcArray<ZcGePoint2d>& points = prfPoints(kind);
  if (index < 0 || index >= points.length()) return 0;
  points.removeAt(index);
  return 1;
}

int KxDbNet::getPrfPoint(int index, double& x, double& y, int kind) const {
  assertReadEnabled();
  const ZcArray<ZcGePoint2d>& points = prfPoints(kind);
  if (index < 0 || index >= points.length()) return 0;
  x = points[index].x;
  y = points[index].y;
  return 1;
}

int KxDbNet::numberPrfPoints(int kind) const {
  assertReadEnabled();
  return prfPoints(kind).length();
}

void KxDbNet::resetPrfPoints() {
  assertWriteEnabled();
  m_prfPoints1.setLogicalLength(0);
  m_prfPoints0.setLogicalLength(0);
}

// Points stay in call order, neither sorted nor merged by x.
void KxDbNet::addViewPrfPoint(double x, double y) {
  assertWriteEnabled();
  m_viewPrfPoints.append(ZcGePoint2d(x, y));
}

int KxDbNet::numberViewPrfPoints() const {
  assertReadEnabled();
  return m_viewPrfPoints.length();
}

// A bad index leaves x and y as the caller set them, with no result to tell.
void KxDbNet::getViewPrfPoint(int index, double& x, double& y) const {
  assertReadEnabled();
  if (index < 0 || index >= m_viewPrfPoints.length()) return;
  x = m_viewPrfPoints[index].x;
  y = m_viewPrfPoints[index].y;
}

void KxDbNet::resetViewPrfPoints() {
  assertWriteEnabled();
  m_viewPrfPoints.setLogicalLength(0);
}
