/*
 * Holds a single identifier counter and files it as three 32-bit numbers: the version, the
 * counter, and an entry count that is written as zero and must read back as zero.
 */
#include "KxRsSuperElevation.h"

#include <db/DwgFiler.h>

KxRsSuperElevation::KxRsSuperElevation(ZcDbObject* owner) : KxRsObject(owner) {}

KxRsSuperElevation& KxRsSuperElevation::operator=(const KxRsSuperElevation& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  m_identifierCounter = other.m_identifierCounter;
  return *this;
}

KxRsSuperElevation::~KxRsSuperElevation() = default;

void KxRsSuperElevation::setOwnerDbObject(ZcDbObject* owner) { KxRsObject::setOwnerDbObject(owner); }

std::uint32_t KxRsSuperElevation::identifierCounter() const {
  assertReadEnabled();
  return m_identifierCounter;
}

Zcad::ErrorStatus KxRsSuperElevation::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt32(m_identifierCounter);
  filer->writeUInt32(0);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSuperElevation::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  // A newer record is refused before its fields are read, so the counter member keeps its value.
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (version == 0) return filer->filerStatus();
  std::uint32_t counter = 0, count = 0;
  filer->readUInt32(&counter);
  filer->readUInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (count != 0) {
    // The filer gets the status as well as the caller, so later checks of filerStatus() also see
    // the failure.
    filer->setFilerStatus(Zcad::eNotImplementedYet);
    return Zcad::eNotImplementedYet;
  }
  // The member changes only after both reads succeeded and the count was 0.
  m_identifierCounter = counter;
  return Zcad::eOk;
}
