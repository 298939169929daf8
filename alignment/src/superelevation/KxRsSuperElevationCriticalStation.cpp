/*
 * Keeps one critical station of a superelevation curve as a distance from a reference point,
 * together with its cross-section values, type and direction. The reference comes from the curve
 * it points to and depends on the type, so the station moves with the plan element; without a
 * curve the stored distance is read as the station itself. Getters and setters assert access
 * before touching the fields, and filing writes the stored distance rather than the resolved
 * station.
 */
#include "KxRsSuperElevationCriticalStation.h"
#include <primitives/KxDbFiling.h>

#include "KxRsSuperElevationCurve.h"

#include <db/DwgFiler.h>

KxRsSuperElevationCriticalStation::KxRsSuperElevationCriticalStation(const KxRsSuperElevationCurve* curve,
                                                                     ZcDbObject* owner)
    : KxRsObject(owner), m_pCurve(curve) {}

KxRsSuperElevationCriticalStation::~KxRsSuperElevationCriticalStation() = default;

double KxRsSuperElevationCriticalStation::referenceStation() const {
  return m_pCurve != nullptr ? m_pCurve->referenceStation(m_type) : 0.0;
}

double KxRsSuperElevationCriticalStation::station() const {
  assertReadEnabled();
  return m_station + referenceStation();
}

void KxRsSuperElevationCriticalStation::setStation(double station) {
  assertWriteEnabled();
  storeStation(station);
}

double KxRsSuperElevationCriticalStation::value(Value which) const {
  assertReadEnabled();
  return m_values[which];
}

void KxRsSuperElevationCriticalStation::setValue(Value which, double v) {
  assertWriteEnabled();
  m_values[which] = v;
}

double KxRsSuperElevationCriticalStation::smoothCurveLength() const {
  assertReadEnabled();
  return m_smoothCurveLength;
}

void KxRsSuperElevationCriticalStation::setSmoothCurveLength(double length) {
  assertWriteEnabled();
  m_smoothCurveLength = length;
}

KxRsSuperElevationCriticalStation::StationType KxRsSuperElevationCriticalStation::stationType() const {
  assertReadEnabled();
  return m_type;
}

// A new type can switch the reference from the element's start to its end while the stored
// distance stays, so station() may jump: set the type first and the station after it.
void KxRsSuperElevationCriticalStation::setStationType(StationType type) {
  assertWriteEnabled();
  m_type = type;
}

int KxRsSuperElevationCriticalStation::direction() const {
  assertReadEnabled();
  return m_direction;
}

void KxRsSuperElevationCriticalStation::setDirection(int direction) {
  assertWriteEnabled();
  m_direction = direction;
}

const KxRsSuperElevationCurve* KxRsSuperElevationCriticalStation::superElevationCurve() const {
  assertReadEnabled();
  return m_pCurve;
}

Zcad::ErrorStatus KxRsSuperElevationCriticalStation::dwgOutFields(ZcDbDwgFiler* filer) const {
  // No count is written for the values, and the curve pointer is left out: the reader must use the
  // same order and the same number of values, and the curve that reads its list supplies the
  // pointer.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeDouble(m_station);
  for (double v : m_values) filer->writeDouble(v);
  filer->writeDouble(m_smoothCurveLength);
  filer->writeUInt32(static_cast<std::uint32_t>(m_type));
  filer->writeInt32(m_direction);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSuperElevationCriticalStation::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  // Version 0 holds nothing more: the fields stay as they were.
  if (version == 0) return filer->filerStatus();
  // The fields are read in place, in their filing order.
  filer->readDouble(&m_station);
  for (double& v : m_values) filer->readDouble(&v);
  filer->readDouble(&m_smoothCurveLength);
  // Seeded with the present type, so a read that stores nothing leaves it as it was; the direction
  // is handled alike.
  std::uint32_t type = static_cast<std::uint32_t>(m_type);
  filer->readUInt32(&type);
  m_type = static_cast<StationType>(static_cast<int>(type));
  std::int32_t direction = m_direction;
  filer->readInt32(&direction);
  m_direction = direction;
  return filer->filerStatus();
}
