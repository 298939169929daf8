// The stationing of an alignment plan and its five units of station equations.
#include <appearance/KxStStationEquations.h>

#include <db/DwgFiler.h>
#include <ge/GeTol.h>
#include <mfc/Archive.h>

#include <cmath>
#include <limits>

namespace {

// A boundary list longer than a list can count (a corrupt length or a tiny
// step) is refused rather than built: its length would overflow and the
// loops would run until memory is exhausted.
constexpr double kKxStStationEquationsMaxBoundaryEntries = std::numeric_limits<int>::max() - 2.0;

int unitIndex(KxSt::StationDelimiterDigitType digit) {
  const int d = static_cast<int>(digit);
  return d == 0 || d == 2 || d == 3 || d == 4 ? d : 1;
}

}  // namespace

KxStStationEquations::KxStStationEquations() {
  for (int k = 0; k < 5; ++k) m_equations[k].setDelimiterDigit(static_cast<KxSt::StationDelimiterDigitType>(k));
  adopt();
}

KxStStationEquations::KxStStationEquations(const KxStStationEquations& other)
    : m_startStation(other.m_startStation),
      m_order(other.m_order),
      m_length(other.m_length),
      m_useEquations(other.m_useEquations) {
  for (int k = 0; k < 5; ++k) m_equations[k] = other.m_equations[k];
  adopt();
}

KxStStationEquations& KxStStationEquations::operator=(const KxStStationEquations& other) {
  if (this == &other) return *this;
  m_startStation = other.m_startStation;
  m_order = other.m_order;
  m_length = other.m_length;
  m_useEquations = other.m_useEquations;
  for (int k = 0; k < 5; ++k) m_equations[k] = other.m_equations[k];
  adopt();
  return *this;
}

KxStStationEquations::~KxStStationEquations() = default;

void KxStStationEquations::adopt() {
  for (auto& e : m_equations) e.setParent(this);
}

void KxStStationEquations::set(double startStation, KxSt::StationOrderType order, double length, int useEquations) {
  m_startStation = startStation;
  m_order = order;
  m_length = length;
  m_useEquations = useEquations;
}

KxStStationEquation& KxStStationEquations::operator[](KxSt::StationDelimiterDigitType digit) {
  return m_equations[unitIndex(digit)];
}

const KxStStationEquation& KxStStationEquations::operator[](KxSt::StationDelimiterDigitType digit) const {
  return m_equations[unitIndex(digit)];
}

double KxStStationEquations::endStation() const { return lengthToStation(m_length); }

double KxStStationEquations::lengthToStation(double length) const {
  return m_order == KxSt::kStationDecreasing ? m_startStation - length : m_startStation + length;
}

double KxStStationEquations::stationToLength(double station) const {
  return m_order == KxSt::kStationDecreasing ? m_startStation - station : station - m_startStation;
}

void KxStStationEquations::removeAll() {
  for (auto& e : m_equations) e.removeAll();
}

int KxStStationEquations::externalStation(double length, int& block, double& remainder, double blockLength,
                                          const ZcGeTol& tol) const {
  const double s = lengthToStation(length);
  const double q = std::trunc(s / blockLength);
  // A block count past the int range (or from a zero block length) has no
  // int value: converting it is undefined and gives a garbage block (the
  // lowest int on this machine) reported as success, so it fails instead.
  if (!(q >= std::numeric_limits<int>::min() && q <= std::numeric_limits<int>::max())) return 0;
  block = static_cast<int>(q);
  remainder = s - block * blockLength;
  const double gap = blockLength - remainder;
  if (gap > 0 && gap < tol.equalPoint()) {
    remainder = 0.0;
    ++block;
  }
  return 1;
}

int KxStStationEquations::getStationLength(ZcArray<double>& lengths, double blockLength, int withSteps,
                                           double step) const {
  lengths.removeAll();
  // A block length or step that is not positive never passes the plan's
  // end, and a list longer than a list can count (a corrupt length, a tiny
  // step) would exhaust memory: the loops below would run until the host
  // dies, so such a list is refused.
  if (blockLength <= 0 || (withSteps && step <= 0)) return 0;
  if (m_length / blockLength > kKxStStationEquationsMaxBoundaryEntries ||
      (withSteps && m_length / step > kKxStStationEquationsMaxBoundaryEntries))
    return 0;

  double d = 0.0;
  const double rest = std::fmod(std::fabs(m_startStation), blockLength);
  if (rest != 0) {
    lengths.append(0.0);
    const bool up = (m_startStation >= 0) == (m_order != KxSt::kStationDecreasing);
    d = up ? blockLength - rest : rest;
  }
  // The steps are added up from each boundary. The sum drifts (0.1 added ten
  // times is 0.9999999999999999), so a point within the point tolerance of
  // the next boundary or the plan's end is that boundary, not a point before
  // it: listing it would put a doubled mark there.
  const double tol = ZcGeContext::gTol.equalPoint();
  double g = 0.0;
  while (m_length > d) {
    if (withSteps) {
      g += step;
      for (; g < d && d - g > tol; g += step) lengths.append(-g);
    }
    lengths.append(d);
    g = d;
    d += blockLength;
  }
  if (withSteps) {
    g += step;
    for (; g < m_length && m_length - g > tol; g += step) lengths.append(-g);
  }
  lengths.append(m_length);
  return 1;
}

Zcad::ErrorStatus KxStStationEquations::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeDouble(m_startStation);
  filer->writeUInt8(static_cast<std::uint8_t>(m_order));
  filer->writeDouble(m_length);
  for (const auto& e : m_equations) e.dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxStStationEquations::dwgInFields(ZcDbDwgFiler* filer) {
  // The use flag is not filed and keeps its value.
  std::uint8_t order = static_cast<std::uint8_t>(m_order);
  filer->readDouble(&m_startStation);
  filer->readUInt8(&order);
  m_order = static_cast<KxSt::StationOrderType>(order);
  filer->readDouble(&m_length);
  for (auto& e : m_equations) e.dwgInFields(filer);
  return filer->filerStatus();
}

int KxStStationEquations::serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive << m_startStation << static_cast<int>(m_order) << m_length;
  } else {
    int order = static_cast<int>(m_order);
    archive >> m_startStation >> order >> m_length;
    m_order = static_cast<KxSt::StationOrderType>(order);
  }
  for (auto& e : m_equations)
    if (!e.serialize(archive)) return 0;
  return 1;
}
