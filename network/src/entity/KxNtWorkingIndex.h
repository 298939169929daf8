// Net and working parameters of one built working polyline converted in
// constant time: the distances at the working vertices and the working
// index of every vertex centre are tabled once. Gives the same answers as
// KxDbNet::convertParamToLocal / convertParamToGlobal over that polyline
// (the distance along a span grows in proportion to its parameter).
#pragma once

#include <primitives/KxDb3dPolyline.h>
#include <rx/ZcArray.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Converts between net parameters, where whole number k is the centre of vertex k, and parameters
// on the working polyline, by matching the share of the length covered between neighbouring
// centres. The constructor tables the running distances and the flagged vertices, and toLocal and
// toGlobal read those tables. It keeps no link to the polyline, so a change there needs a new
// index.
class KxNtWorkingIndex {
public:
  KxNtWorkingIndex(const KxDb3dPolyline& poly, const ZcArray<int>& vertexFlags) {
    const ZcDbPolyline* plan = poly.polyline();
    const int count = static_cast<int>(plan->numVerts());
    m_dist.assign(static_cast<std::size_t>(std::max(count, 1)), 0.0);
    for (int i = 0; i + 1 < count; ++i) {
      ZcGePoint2d a, b;
      double bulge = 0.0;
      plan->getPointAt(static_cast<unsigned int>(i), a);
      plan->getPointAt(static_cast<unsigned int>(i + 1), b);
      plan->getBulgeAt(static_cast<unsigned int>(i), bulge);
      const double chord = a.distanceTo(b);
      double length = chord;
      if (std::fabs(bulge) > 1e-12 && chord > 0.0) {
        const double sweep = 4.0 * std::atan(std::fabs(bulge));
        // Radius times sweep: a bulge of 1 over a chord of 2 sweeps pi at radius 1, so the length
        // is pi. Nearly straight segments keep the chord, as the sine would approach zero.
        length = chord / (2.0 * std::sin(sweep / 2.0)) * sweep;
      }
      m_dist[static_cast<std::size_t>(i) + 1] = m_dist[static_cast<std::size_t>(i)] + length;
    }
    for (int i = 0; i < vertexFlags.length() && i < count; ++i) {
      // Flags 1, 0, 0, 1 give centres 0 and 3 and last centres 0, 0, 0, 1.
      if (vertexFlags[i] != 0) m_centre.push_back(i);
      m_lastCentre.push_back(m_centre.empty() ? -1 : static_cast<int>(m_centre.size()) - 1);
    }
  }

  int workingCount() const { return static_cast<int>(m_lastCentre.size()); }
  int centre(int vertex) const { return m_centre[static_cast<std::size_t>(vertex)]; }

  double distAt(double t) const {
    const int last = static_cast<int>(m_dist.size()) - 1;
    // The clamp puts the end parameter on the last span, so that i + 1 stays inside the table.
    const int i = std::clamp(static_cast<int>(std::floor(t)), 0, std::max(last - 1, 0));
    if (last <= 0) return 0.0;
    return m_dist[i] + (t - i) * (m_dist[i + 1] - m_dist[i]);
  }

  double toLocal(double p) const {
    const int n = static_cast<int>(m_centre.size());
    // Written as a negation so that NaN is turned away too; -1 means no answer.
    if (!(p >= 0.0) || p >= n || n == 1) return -1.0;
    const int k = static_cast<int>(std::floor(p));
    const int b = m_centre[k];
    const double f = p - k;
    if (f < 1e-10) return b;
    const int e = k + 1 < n ? m_centre[k + 1] : workingCount() - 1;
    // With centres 0 and 3 and distances 0, 2, 4, 10, p = 0.5 aims at 5, a sixth into the span
    // from 2, giving about 2.167.
    const double target = m_dist[b] + f * (m_dist[e] - m_dist[b]);
    for (int j = b; j < e; ++j) {
      if (target <= m_dist[j + 1] || j + 1 == e) {
        const double len = m_dist[j + 1] - m_dist[j];
        return len > 0.0 ? j + std::clamp((target - m_dist[j]) / len, 0.0, 1.0) : j;
      }
    }
    return b;
  }

  double toGlobal(double t) const {
    const int n = static_cast<int>(m_centre.size());
    if (!(t >= 0.0) || t >= workingCount() || n == 1) return -1.0;
    const int k = m_lastCentre[static_cast<std::size_t>(std::floor(t))];
    if (k < 0) return -1.0;
    const int c = m_centre[k];
    const int e = k + 1 < n ? m_centre[k + 1] : workingCount() - 1;
    const double span = m_dist[e] - m_dist[c];
    // Centres at the same distance would divide by zero, so the vertex itself is the answer.
    if (std::fabs(span) < 1e-10) return k;
    return k + (distAt(t) - m_dist[c]) / span;
  }

private:
  std::vector<double> m_dist;
  std::vector<int> m_centre;
  std::vector<int> m_lastCentre;
};
