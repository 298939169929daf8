// Helpers the record sets of section views share: the first free name of a
// set and the expression storage of a label style code.
#pragma once

#include "KxScHooks.h"

#include <appearance/KxStFeatureData.h>
#include <db/HostApplicationServices.h>
#include <mfc/CString.h>

namespace kxsc {

// `base` when `taken` refuses it; else `base (i)` for the first i from 1 on
// that is free, every candidate tried (a set holds fewer names than there
// are candidates, so one is always free).
template <class Taken>
CString firstFreeName(const CString& base, Taken taken) {
  if (!taken(base)) return base;
  CString candidate;
  for (int i = 1;; ++i) {
    candidate.Format(L"%s (%d)", base.GetString(), i);
    if (!taken(candidate)) return candidate;
  }
}

inline void attachStyleStorage(KxStFeatureData& data, int styleType) {
  ZcDbDatabase* db = zcdbHostApplicationServices() != nullptr ? zcdbHostApplicationServices()->workingDatabase() : nullptr;
  if (db != nullptr) data.expressionStorageAttach(styleStorage(styleType, db));
}

}  // namespace kxsc
