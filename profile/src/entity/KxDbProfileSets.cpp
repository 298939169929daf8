// The label set and the station data set of profiles, in the form that
// files an empty set.
#include "KxDbProfileLabelSet.h"
#include "KxDbProfileStationDataSet.h"

#include "KxPfClassText.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

// Registers the two set classes with the DXF class system and files both in one form: the base
// class's fields, then a version number and a count that is written as 0. Reading mirrors that
// order and shares one helper, which refuses a list with entries. Access checks go to the owner
// when a set has one and to the set's own object state otherwise.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileLabelSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBPROFILELABELSET",
                        kxpfClassAppText(L"Набор подписей профиля"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileStationDataSet, L"KxDbStationDataSet", 33, 4, 0, L"KXDBPROFILESTATIONDATASET",
                        kxpfClassAppText(L"Набор пикетажных данных для профиля"))

namespace {

// The own part of an empty set: version, then a count that must be 0.
Zcad::ErrorStatus PfReadEmptyList(ZcDbDwgFiler* filer, std::uint32_t current) {
  // The caller must have read the base fields already, since the filer is sequential and the
  // version comes right after them.
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  // Data of a newer version is left to a proxy before its count is read, as its layout is not
  // known here.
  if (version > current) return Zcad::eMakeMeProxy;
  // Version 0 carries no count, so reading one would consume data that belongs to whatever
  // follows.
  if (version == 0) return filer->filerStatus();
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // A count of -1 is reported as damaged data, while 3 is a well-formed list that is not
  // supported. Accepting it would lose the entries, because writing files a count of 0.
  if (count < 0) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  if (count != 0) return kxst::refuse(filer, Zcad::eNotImplementedYet);
  return filer->filerStatus();
}

}  // namespace

// --- label set ---

KxDbProfileLabelSet::KxDbProfileLabelSet() = default;

// Only the base part is copied; a member added to this class has to be copied here and in
// operator= by hand.
KxDbProfileLabelSet::KxDbProfileLabelSet(const KxDbProfileLabelSet& other) : KxDbLabelSet(other) {}

KxDbProfileLabelSet& KxDbProfileLabelSet::operator=(const KxDbProfileLabelSet& other) {
  // Tested before the write check, so assigning a set to itself does not need it open for write.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  return *this;
}

KxDbProfileLabelSet::~KxDbProfileLabelSet() = default;

void KxDbProfileLabelSet::assertReadEnabled() const {
  if (m_pOwner != nullptr) m_pOwner->assertReadEnabled();
  else ZcDbObject::assertReadEnabled();
}

// Both flags are passed on, so the owner does the undo and modification bookkeeping for a set it
// holds.
void KxDbProfileLabelSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_pOwner != nullptr) m_pOwner->assertWriteEnabled(autoUndo, recordModified);
  else ZcDbObject::assertWriteEnabled(autoUndo, recordModified);
}

Zcad::ErrorStatus KxDbProfileLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base fields go first, as dwgInFields() expects; if they fail, nothing of this class is
  // written.
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(0);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  // The helper's status is returned unchanged, so a proxy request or a refusal reaches the caller.
  return PfReadEmptyList(filer, kCurrentVersionNumber);
}

// --- station data set ---

KxDbProfileStationDataSet::KxDbProfileStationDataSet() = default;

KxDbProfileStationDataSet::KxDbProfileStationDataSet(const KxDbProfileStationDataSet& other)
    : KxDbStationDataSet(other) {}

KxDbProfileStationDataSet& KxDbProfileStationDataSet::operator=(const KxDbProfileStationDataSet& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbStationDataSet::operator=(other);
  return *this;
}

KxDbProfileStationDataSet::~KxDbProfileStationDataSet() = default;

void KxDbProfileStationDataSet::assertReadEnabled() const {
  if (m_pOwner != nullptr) m_pOwner->assertReadEnabled();
  else ZcDbObject::assertReadEnabled();
}

// An owned set can be changed only while its owner is open for write.
void KxDbProfileStationDataSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_pOwner != nullptr) m_pOwner->assertWriteEnabled(autoUndo, recordModified);
  else ZcDbObject::assertWriteEnabled(autoUndo, recordModified);
}

Zcad::ErrorStatus KxDbProfileStationDataSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStationDataSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  // The constant count is the only one that PfReadEmptyList() accepts, so entries cannot be filed
  // without changing both sides.
  filer->writeInt32(0);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileStationDataSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStationDataSet::dwgInFields(filer); es != Zcad::eOk) return es;
  return PfReadEmptyList(filer, kCurrentVersionNumber);
}
