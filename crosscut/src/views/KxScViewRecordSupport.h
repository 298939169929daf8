// Helpers the record sets of section views share: the first free name of a
// set, the expression storage of a label style code, and the owned record
// arrays (copies, owners, look-ups, filing).
#pragma once

#include "KxScHooks.h"

#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <vector>

namespace kxsc {

// `base` when `taken` refuses it; else `base (i)` for the first free i from
// 1 up to 999999; when every candidate is taken, the one with 999999.
template <class Taken>
CString firstFreeName(const CString& base, Taken taken) {
  if (!taken(base)) return base;
  CString candidate;
  for (int i = 1; i <= 999999; ++i) {
    candidate.Format(L"%s (%d)", base.GetString(), i);
    if (!taken(candidate)) return candidate;
  }
  return candidate;
}

inline void attachStyleStorage(KxStFeatureData& data, int styleType) {
  ZcDbDatabase* db =
      zcdbHostApplicationServices() != nullptr ? zcdbHostApplicationServices()->workingDatabase() : nullptr;
  if (db != nullptr) data.expressionStorageAttach(styleStorage(styleType, db));
}

// The nine values of a section view label kind (81 or 82), in their order
// and types, as the label set and the label entity offer them.
void appendViewLabelValues(KxStFeatureData& data, int kind);

// --- owned record arrays: a set owns its records and gives them its owner ---

template <class R>
void deleteRecords(ZcArray<R*>& records) {
  for (int i = 0; i < records.length(); ++i) delete records[i];
  records.setLogicalLength(0);
}

template <class R>
void setRecordsOwner(const ZcArray<R*>& records, ZcDbObject* owner) {
  for (int i = 0; i < records.length(); ++i) records[i]->setOwnerDbObject(owner);
}

// Copies of every record of from, owned by owner, after those of to.
template <class R>
void appendRecordCopies(ZcArray<R*>& to, const ZcArray<R*>& from, ZcDbObject* owner) {
  for (int i = 0; i < from.length(); ++i) {
    auto* copy = new R(*from[i]);
    copy->setOwnerDbObject(owner);
    to.append(copy);
  }
}

// Null for an index outside the array.
template <class R>
R* recordAt(const ZcArray<R*>& records, int index) {
  return index >= 0 && index < records.length() ? records[index] : nullptr;
}

// The first record pick accepts; null when none does.
template <class R, class Pick>
R* findRecord(const ZcArray<R*>& records, Pick pick) {
  for (int i = 0; i < records.length(); ++i)
    if (pick(*records[i])) return records[i];
  return nullptr;
}

// Whether a record bears the name (letter case ignored); never an empty one.
template <class R>
bool holdsRecordName(const ZcArray<R*>& records, const CString& name) {
  return !name.IsEmpty() &&
         findRecord(records, [&name](const R& r) { return r.name().CompareNoCase(name) == 0; }) != nullptr;
}

// The count and every record.
template <class R>
void writeRecords(ZcDbDwgFiler* filer, const ZcArray<R*>& records) {
  filer->writeInt32(records.length());
  for (int i = 0; i < records.length(); ++i) records[i]->dwgOutFields(filer);
}

// Reads the count and that many records, each made by make(), read by its
// own dwgInFields (whose status is ignored) and handed to adopt(record) at
// once; the result is the filer's status. `minimumBytes` is the least a
// record takes in the file.
template <class R, class Make, class Adopt>
Zcad::ErrorStatus readRecords(ZcDbDwgFiler* filer, std::int64_t minimumBytes, Make make, Adopt adopt) {
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  // A damaged count larger than the records the file still holds is refused:
  // reading it would make millions of empty records and exhaust memory.
  if (!kxst::countFits(filer, n, minimumBytes)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < n; ++i) {
    R* record = make();
    record->dwgInFields(filer);
    adopt(record);
  }
  return filer->filerStatus();
}

}  // namespace kxsc
