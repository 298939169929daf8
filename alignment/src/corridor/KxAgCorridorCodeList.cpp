#include "KxAgCorridorCodeList.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

namespace kxag {

bool sameCodeName(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

void writeCodeCount(ZcDbDwgFiler* filer, int count) { filer->writeInt32(count); }

Zcad::ErrorStatus readCodeCount(ZcDbDwgFiler* filer, std::int32_t& count, std::int64_t minEntryBytes) {
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (!kxst::countFits(filer, count, minEntryBytes)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  return filer->filerStatus();
}

}  // namespace kxag
