// The station data set of profiles: its records, merging, sorting and filing.
#include "KxDbProfileStationDataSet.h"

#include "KxDbProfile.h"
#include "KxPfClassText.h"
#include "KxPfProfileDrawCalls.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>


// Keeps an owning list of station data records for a profile, looks them up by name, merges and
// orders them, and files them after the base class fields. The set can live on its own or inside
// an owner object; with an owner, access checks go to that owner, and the records are told to
// treat it as theirs. Records enter the list through append, which sets their owner, and are
// deleted when removed or when the set is destroyed. The free function at the end reads one named
// record of a profile and gathers its stations.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileStationDataSet, L"KxDbStationDataSet", 33, 4, 0, L"KXDBPROFILESTATIONDATASET",
                        kxpfClassAppText(L"Набор пикетажных данных для профиля"))

KxDbProfileStationDataSet::KxDbProfileStationDataSet() = default;

KxDbProfileStationDataSet::KxDbProfileStationDataSet(const KxDbProfileStationDataSet& other) { *this = other; }

// The owner of this set is not changed: the copied records receive it through append, not the
// owner of the source.
KxDbProfileStationDataSet& KxDbProfileStationDataSet::operator=(const KxDbProfileStationDataSet& other) {
  // Assigned to itself, the set would delete its records before copying
  // them and lose every record.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbStationDataSet::operator=(other);
  removeAll();
  for (const KxRsProfileStationData* record : other.m_records) append(new KxRsProfileStationData(*record));
  return *this;
}

KxDbProfileStationDataSet::~KxDbProfileStationDataSet() {
  // Deletes directly instead of calling removeAll, which would demand write access from the owner
  // during destruction.
  for (KxRsProfileStationData* record : m_records) delete record;
}

void KxDbProfileStationDataSet::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
  else KxDbStationDataSet::assertReadEnabled();
}

void KxDbProfileStationDataSet::assertWriteEnabled(int autoUndo, int recordModified) {
  if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo != 0, recordModified != 0);
  else KxDbStationDataSet::assertWriteEnabled(autoUndo != 0, recordModified != 0);
}

ZcDbObject* KxDbProfileStationDataSet::ownerDbObject() const {
  // Without an owner the set stands in for it, so records never receive null; the cast is needed
  // because records take a non-const pointer.
  return m_owner != nullptr ? m_owner : const_cast<KxDbProfileStationDataSet*>(this);
}

void KxDbProfileStationDataSet::setOwnerDbObject(ZcDbObject* owner) {
  m_owner = owner;
  // Passes ownerDbObject() rather than the argument, so clearing the owner with null hands the
  // records back to the set itself.
  for (KxRsProfileStationData* record : m_records) record->setOwnerDbObject(ownerDbObject());
}

int KxDbProfileStationDataSet::count() const {
  assertReadEnabled();
  return static_cast<int>(m_records.size());
}

KxRsProfileStationData* KxDbProfileStationDataSet::at(int index) const {
  assertReadEnabled();
  // The checked access throws for an index outside the list; a negative one becomes a huge
  // unsigned value and throws too.
  return m_records.at(static_cast<std::size_t>(index));
}

KxRsProfileStationData* KxDbProfileStationDataSet::at(const CString& name) const {
  assertReadEnabled();
  // Names are not forced to be unique; with duplicates the first record in list order wins.
  for (KxRsProfileStationData* record : m_records)
    if (record->name() == name) return record;
  return nullptr;
}

int KxDbProfileStationDataSet::isExist(const CString& name) const { return at(name) != nullptr ? 1 : 0; }

// Takes ownership of the record, which must be heap-allocated and not null.
void KxDbProfileStationDataSet::append(KxRsProfileStationData* record) {
  assertWriteEnabled();
  record->setOwnerDbObject(ownerDbObject());
  m_records.push_back(record);
}

// Records with a new name are copied whole; for a name already present only the missing columns
// are added, not the values. The other set is left unchanged.
void KxDbProfileStationDataSet::append(KxDbProfileStationDataSet* other) {
  assertWriteEnabled();
  // By index: merged into itself, the set is read while it is changed.
  for (std::size_t i = 0; i < other->m_records.size(); ++i) {
    const KxRsProfileStationData* record = other->m_records[i];
    KxRsProfileStationData* same = at(record->name());
    if (same == nullptr) {
      append(new KxRsProfileStationData(*record));
      continue;
    }
    for (int c = 0; c < record->columnCount(); ++c) {
      const CString caption = record->valueCaption(c);
      // Columns match by caption alone, so an existing column keeps its own type and format even
      // if the other set's differ.
      if (same->columnIndex(caption) < 0)
        same->columnAppend(caption, static_cast<KxSt::ValueType>(record->valueType(c)), record->valueFormat(c));
    }
  }
}

void KxDbProfileStationDataSet::removeAt(int index) {
  assertWriteEnabled();
  // The checked access throws before anything is deleted or erased, so a bad index leaves the list
  // intact.
  delete m_records.at(static_cast<std::size_t>(index));
  m_records.erase(m_records.begin() + index);
}

void KxDbProfileStationDataSet::removeAll() {
  assertWriteEnabled();
  for (KxRsProfileStationData* record : m_records) delete record;
  m_records.clear();
}

// Ascending, case-sensitive order by name. The inner loop must start at 0: after pass i the first
// i+1 records are in order. For B, A, C the passes give C, A, B, then A, C, B, then A, B, C.
void KxDbProfileStationDataSet::sort() {
  assertWriteEnabled();
  const std::size_t n = m_records.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (m_records[i]->name().Compare(m_records[j]->name()) < 0) std::swap(m_records[i], m_records[j]);
}

void KxDbProfileStationDataSet::clearData() {
  assertWriteEnabled();
  for (KxRsProfileStationData* record : m_records) record->removeAll();
}

void KxDbProfileStationDataSet::createDefault() { assertWriteEnabled(); }

Zcad::ErrorStatus KxDbProfileStationDataSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStationDataSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(static_cast<std::int32_t>(m_records.size()));
  for (const KxRsProfileStationData* record : m_records) {
    if (const Zcad::ErrorStatus es = record->dwgOutFields(filer); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileStationDataSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStationDataSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Leaves before removeAll, so the records already held survive a version that is not read here.
  if (version != 1) return filer->filerStatus();
  removeAll();
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  // A damaged count would make the reader allocate and loop without end.
  if (!kxst::countFits(filer, n, 4 + 2 + 2 + 4 + 4)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < n; ++i) {
    auto* record = new KxRsProfileStationData(nullptr);
    const Zcad::ErrorStatus es = record->dwgInFields(filer);
    // Appended before the status is checked, so the set owns and later frees even a partly read
    // record.
    append(record);
    // A record refused for its version leaves the rest of its bytes unread:
    // going on would read the next record, and the owner's fields after the
    // set, from the wrong bytes and report the damage as a success.
    if (es != Zcad::eOk) {
      // An error the filer already reports is kept; only a filer still at eOk is given the
      // record's status.
      if (filer->filerStatus() == Zcad::eOk) kxst::refuse(filer, es);
      return es;
    }
  }
  return filer->filerStatus();
}

// Adds to the array without clearing or sorting it. A range record gives two entries per visible
// value, start then end: three values with one hidden add four. An unknown name adds nothing.
void kxpfStationDataStations(const KxDbProfile* profile, const CString& name, ZcGeDoubleArray& stations) {
  const KxRsProfileStationData* record = profile->stationDataSet().at(name);
  if (record == nullptr) return;
  for (int i = 0; i < record->count(); ++i) {
    const KxRsProfileStationDataValue* value = record->at(i);
    if (value->visibility() == 0) continue;
    if (record->isValueRange() != 0) {
      stations.append(value->realStartStation(profile));
      stations.append(value->realEndStation(profile));
    } else {
      stations.append(value->realStation(profile));
    }
  }
}
