/*
 * Typed reads on top of the DXF and DWG filers, so that a record's reader can stop at the first
 * item that does not fit. A typed DXF read goes through dxfExpect, which takes one item and checks
 * its group code, and then converts the item's value. The output argument is written only after
 * that check, so a failed read leaves it unchanged. Nothing is kept here between calls: position
 * and error live in the filer, and callers must read in the order in which the record was written.
 */
#include "CTpDataFiling.h"

#include <db/AdsNames.h>

namespace kxtc {

Zcad::ErrorStatus dxfExpect(ZcDbDxfFiler* filer, int code, resbuf& item) {
  const Zcad::ErrorStatus read = filer->readItem(&item);
  if (read == Zcad::eOk && item.restype == code) return Zcad::eOk;
  // An item that was read goes back for the caller's caller; the end of the
  // data has nothing to give back.
  if (read == Zcad::eOk) filer->pushBackItem();
  return filer->setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d", code);
}

// The refused item is not pushed back: its group code was right and only its value lies outside
// the set the record accepts.
Zcad::ErrorStatus dxfBadValue(ZcDbDxfFiler* filer) {
  return filer->setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d", -9999);
}

Zcad::ErrorStatus dxfReadString(ZcDbDxfFiler* filer, int code, CString& value) {
  resbuf rb;
  if (Zcad::ErrorStatus es = dxfExpect(filer, code, rb); es != Zcad::eOk) return es;
  value = rb.resval.rstring != nullptr ? CString(rb.resval.rstring) : CString();
  return Zcad::eOk;
}

Zcad::ErrorStatus dxfReadDouble(ZcDbDxfFiler* filer, int code, double& value) {
  resbuf rb;
  if (Zcad::ErrorStatus es = dxfExpect(filer, code, rb); es != Zcad::eOk) return es;
  value = rb.resval.rreal;
  return Zcad::eOk;
}

Zcad::ErrorStatus dxfReadInt16(ZcDbDxfFiler* filer, int code, int& value) {
  resbuf rb;
  if (Zcad::ErrorStatus es = dxfExpect(filer, code, rb); es != Zcad::eOk) return es;
  value = rb.resval.rint;
  return Zcad::eOk;
}

Zcad::ErrorStatus dxfReadInt32(ZcDbDxfFiler* filer, int code, std::int32_t& value) {
  resbuf rb;
  if (Zcad::ErrorStatus es = dxfExpect(filer, code, rb); es != Zcad::eOk) return es;
  value = rb.resval.rlong;
  return Zcad::eOk;
}

Zcad::ErrorStatus dxfReadPoint2d(ZcDbDxfFiler* filer, int code, double& x, double& y) {
  resbuf rb;
  if (Zcad::ErrorStatus es = dxfExpect(filer, code, rb); es != Zcad::eOk) return es;
  x = rb.resval.rpoint[0];
  y = rb.resval.rpoint[1];
  return Zcad::eOk;
}

Zcad::ErrorStatus dxfReadObjectId(ZcDbDxfFiler* filer, int code, ZcDbObjectId& id) {
  resbuf rb;
  if (Zcad::ErrorStatus es = dxfExpect(filer, code, rb); es != Zcad::eOk) return es;
  ZcDbObjectId read;
  // A name that gives no id is not an error: the id becomes null and the record's remaining items
  // are still read.
  if (zcdbGetObjectId(read, rb.resval.rlname) != Zcad::eOk) read = ZcDbObjectId::kNull;
  id = read;
  return Zcad::eOk;
}

Zcad::ErrorStatus dxfReadCount(ZcDbDxfFiler* filer, int code, int& count) {
  return dxfReadInt16(filer, code, count);
}

Zcad::ErrorStatus dwgReadCount(ZcDbDwgFiler* filer, int& count) {
  std::int16_t n = 0;
  if (Zcad::ErrorStatus es = filer->readInt16(&n); es != Zcad::eOk) return es;
  count = n;
  return Zcad::eOk;
}

Zcad::ErrorStatus dwgRefuse(ZcDbDwgFiler* filer) {
  filer->setFilerStatus(Zcad::eDwgObjectImproperlyRead);
  return Zcad::eDwgObjectImproperlyRead;
}

}  // namespace kxtc
