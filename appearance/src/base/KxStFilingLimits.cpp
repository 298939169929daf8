/*
 * Checks stored counts against the bytes left in a filer, and supplies small helpers for refusing
 * a filing and for records that hold only a version number.
 */
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>

namespace kxst {

std::int64_t remainingBytes(ZcDbDwgFiler* filer) {
  if (filer == nullptr) return -1;
  const std::int64_t at = filer->tell();
  if (at < 0 || filer->seek(0, 2) != Zcad::eOk) return -1;
  const std::int64_t end = filer->tell();
  // The caller goes on reading from here, so the position must be restored after the jump to the
  // end.
  if (filer->seek(at, 0) != Zcad::eOk) return -1;
  return end >= at ? end - at : -1;
}

bool countFits(ZcDbDwgFiler* filer, std::int64_t count, std::int64_t minItemBytes) {
  if (count < 0) return false;
  const std::int64_t left = remainingBytes(filer);
  // An unknown size cannot disprove the count, so it passes.
  if (left < 0) return true;
  // Dividing avoids overflow in count * minItemBytes: with 10 bytes left and 4 per item, 2 fits
  // and 3 does not.
  return minItemBytes <= 0 || count <= left / minItemBytes;
}

Zcad::ErrorStatus refuse(ZcDbDwgFiler* filer, Zcad::ErrorStatus status) {
  filer->setFilerStatus(status);
  return filer->filerStatus();
}

Zcad::ErrorStatus dwgOutEmptyRecord(ZcDbDwgFiler* filer) {
  filer->writeUInt32(0);
  return filer->filerStatus();
}

Zcad::ErrorStatus dwgInEmptyRecord(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  return kxob::dwgInVersion(filer, 0, version);
}

}  // namespace kxst
