/*
 * Compares corridor code names without regard to case and files the fields of a code entry and the
 * entry count of a list. The write and read functions form pairs: name, description, visibility
 * and style id go out and come back in one fixed order, so a change on one side needs the same
 * change on the other.
 */
#include "KxAgCorridorCodeList.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <db/ObjectId.h>

namespace kxag {

// "Edge" and "EDGE" count as one code.
bool sameCodeName(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

void writeCodeFields(ZcDbDwgFiler* filer, const CString& code, const CString& description, int visibility,
                     const ZcDbObjectId& objectStyle) {
  filer->writeString(code);
  filer->writeString(description);
  filer->writeBoolean(visibility != 0);
  filer->writeHardPointerId(objectStyle);
}

void readCodeFields(ZcDbDwgFiler* filer, CString& code, CString& description, int& visibility,
                    ZcDbObjectId& objectStyle) {
  filer->readString(code);
  filer->readString(description);
  int flag = 0;
  // On a failed read the caller's visibility stays as it was.
  if (filer->readBoolean(&flag) == Zcad::eOk) visibility = flag != 0 ? 1 : 0;
  ZcDbHardPointerId style;
  if (filer->readHardPointerId(&style) == Zcad::eOk) objectStyle = style;
}

void writeCodeCount(ZcDbDwgFiler* filer, int count) { filer->writeInt32(count); }

Zcad::ErrorStatus readCodeCount(ZcDbDwgFiler* filer, std::int32_t& count, std::int64_t minEntryBytes) {
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (!kxst::countFits(filer, count, minEntryBytes)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  return filer->filerStatus();
}

}  // namespace kxag
