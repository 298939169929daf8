// The profile's index of its PVIs' pieces and stations, and the runs of
// PVIs a station or a range reaches, found by bisection. Each search gives
// exactly the PVIs that asking every PVI in list order would not turn away,
// so the callers still ask those in list order and answer as before.
#include "KxDbProfile.h"

#include <ge/GeTol.h>

#include <cmath>

namespace {

// The first index in [0, n) at which `turned` holds, n when none; `turned`
// must be false up to some index and true from there on.
template <class Pred>
int PixFirst(int n, Pred turned) {
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (turned(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

}  // namespace

const KxDbProfile::PieceIndex& KxDbProfile::pieceIndex() const {
  PieceIndex& index = m_pieceIndex;
  const std::size_t n = static_cast<std::size_t>(m_pvis.length());
  if (index.built && index.serial == writeSerial() && index.starts.size() == n) return index;
  index.starts.resize(n);
  index.ends.resize(n);
  index.stations.resize(n);
  bool piecesOrdered = true, stationsOrdered = true;
  for (std::size_t i = 0; i < n; ++i) {
    const KxRsProfilePVI* pvi = m_pvis[static_cast<int>(i)];
    // The very values getDataAt and areaAt compare a station with.
    const double start = pvi->curveStartPoint().x, end = pvi->tangentAfter(0).endPoint().x;
    const double station = pvi->m_station;
    index.starts[i] = start;
    index.ends[i] = end;
    index.stations[i] = station;
    if (!std::isfinite(start) || !std::isfinite(end)) piecesOrdered = false;
    if (!std::isfinite(station)) stationsOrdered = false;
    if (i > 0) {
      if (start < index.starts[i - 1] || end < index.ends[i - 1]) piecesOrdered = false;
      if (station < index.stations[i - 1]) stationsOrdered = false;
    }
  }
  index.piecesOrdered = piecesOrdered;
  index.stationsOrdered = stationsOrdered;
  index.serial = writeSerial();
  index.built = true;
  return index;
}

void KxDbProfile::piecesAtStation(double station, int& first, int& last) const {
  const PieceIndex& index = pieceIndex();
  first = 0;
  last = m_pvis.length();
  const double tol = ZcGeContext::gTol.equalPoint();
  if (!index.piecesOrdered || !std::isfinite(station) || !std::isfinite(tol)) return;
  // getDataAt turns the station away above end + tol and below start - tol;
  // both bounds grow along the list, so the PVIs it keeps form one run.
  first = PixFirst(last, [&](int i) { return !(station > index.ends[static_cast<std::size_t>(i)] + tol); });
  last = PixFirst(last, [&](int i) { return station < index.starts[static_cast<std::size_t>(i)] - tol; });
}

void KxDbProfile::piecesOverlapping(double from, double to, int& first, int& last) const {
  const PieceIndex& index = pieceIndex();
  first = 0;
  last = m_pvis.length();
  if (!index.piecesOrdered || !std::isfinite(from) || !std::isfinite(to)) return;
  // A piece adds area only when from < end and start < to.
  first = PixFirst(last, [&](int i) { return from < index.ends[static_cast<std::size_t>(i)]; });
  last = PixFirst(last, [&](int i) { return !(index.starts[static_cast<std::size_t>(i)] < to); });
}

void KxDbProfile::piecesTouching(double from, double to, int& first, int& last) const {
  const PieceIndex& index = pieceIndex();
  first = 0;
  last = m_pvis.length();
  if (!index.piecesOrdered || !std::isfinite(from) || !std::isfinite(to)) return;
  first = PixFirst(last, [&](int i) { return !(index.ends[static_cast<std::size_t>(i)] < from); });
  last = PixFirst(last, [&](int i) { return index.starts[static_cast<std::size_t>(i)] > to; });
}

int KxDbProfile::pviIndexAtStation(double station) const {
  const PieceIndex& index = pieceIndex();
  const int n = m_pvis.length();
  const double tol = ZcGeContext::gTol.equalPoint();
  const auto near = [&](int i) { return std::fabs(m_pvis[i]->m_station - station) <= tol; };
  if (!index.stationsOrdered || !std::isfinite(station) || !std::isfinite(tol)) {
    for (int i = 0; i < n; ++i)
      if (near(i)) return i;
    return -1;
  }
  // The difference to the station grows along the list: the stations within
  // tol of it form one run, which starts at the first difference not below
  // -tol.
  const int i = PixFirst(n, [&](int k) { return !(index.stations[static_cast<std::size_t>(k)] - station < -tol); });
  return i < n && near(i) ? i : -1;
}
