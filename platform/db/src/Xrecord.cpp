// Xrecords.
#include <db/Xrecord.h>

#include <db/AdsNames.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/Resbuf.h>

#include "DbInternal.h"

// Keeps an application's data as one linked chain of resbuf items that the record owns, with a
// merge style and a translation flag beside it. setFromRbChain and rbChain copy the chain on its
// way in and out, so caller and record share no node. The DWG pair files both settings and the
// chain behind a version number, the DXF pair just the merge style and the items. Each reader
// relies on the order its writer uses, so the two must change together.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbXrecord, L"AcDbXrecord", ZcDbObject, L"XRECORD")

namespace {
constexpr std::uint32_t kXrecordVersion = 1;
}

ZcDbXrecord::ZcDbXrecord() = default;
ZcDbXrecord::~ZcDbXrecord() { zcutRelRb(mpData); }

// The copy stays valid after the record replaces its own chain; the caller releases it with
// zcutRelRb.
Zcad::ErrorStatus ZcDbXrecord::rbChain(resbuf** ppRb, ZcDbDatabase*) const {
  assertReadEnabled();
  if (ppRb == nullptr) return Zcad::eNullObjectPointer;
  *ppRb = kxp::copyResbufChain(mpData);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbXrecord::setFromRbChain(const resbuf& pRb, ZcDbDatabase* auxDb) {
  return setFromRbChain(&pRb, auxDb);
}

Zcad::ErrorStatus ZcDbXrecord::setFromRbChain(const resbuf* pRb, ZcDbDatabase*) {
  // The whole chain is checked before anything is released, so a rejected one leaves the old data
  // in place. Codes -3 and 5000 fail whatever their kind.
  for (const resbuf* rb = pRb; rb; rb = rb->rbnext) {
    const kxp::ResbufKind kind = kxp::resbufKind(rb->restype);
    // Group codes only: the ads value types and the negative codes are not data.
    if (kind == kxp::ResbufKind::kUnknown || rb->restype < 0 || rb->restype >= 5000) return Zcad::eInvalidResBuf;
  }
  assertWriteEnabled();
  zcutRelRb(mpData);
  mpData = kxp::copyResbufChain(pRb);
  return Zcad::eOk;
}

bool ZcDbXrecord::isXlateReferences() const {
  assertReadEnabled();
  return mXlate;
}
void ZcDbXrecord::setXlateReferences(bool translate) {
  assertWriteEnabled();
  mXlate = translate;
}
ZcDb::DuplicateRecordCloning ZcDbXrecord::mergeStyle() const {
  assertReadEnabled();
  return mMergeStyle;
}
void ZcDbXrecord::setMergeStyle(ZcDb::DuplicateRecordCloning style) {
  assertWriteEnabled();
  mMergeStyle = style;
}

Zcad::ErrorStatus ZcDbXrecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kXrecordVersion);
  filer->writeBool(mXlate);
  filer->writeInt16(static_cast<std::int16_t>(mMergeStyle));
  kxp::WriteResbufChain(filer, mpData);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbXrecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Version 2 or later stops here, before fields of an unknown layout are read.
  if (version > kXrecordVersion) return Zcad::eMakeMeProxy;
  bool xlate = true;
  std::int16_t merge = 0;
  filer->readBool(&xlate);
  filer->readInt16(&merge);
  resbuf* data = nullptr;
  kxp::ReadResbufChain(filer, data);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Checked before the cast to the enum. The record does not own the new chain yet, so it is
  // released here and the old data and settings stay.
  if (merge < ZcDb::kDrcNotApplicable || merge > ZcDb::kDrcUnmangleName) {
    zcutRelRb(data);
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  zcutRelRb(mpData);
  mpData = data;
  mXlate = xlate;
  mMergeStyle = static_cast<ZcDb::DuplicateRecordCloning>(merge);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbXrecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbXrecord");
  filer->writeInt16(static_cast<ZcDb::DxfCode>(280), static_cast<std::int16_t>(mMergeStyle));
  for (const resbuf* rb = mpData; rb; rb = rb->rbnext) filer->writeItem(*rb);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbXrecord::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbXrecord"))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", L"AcDbXrecord");
  resbuf rb;
  int merge = ZcDb::kDrcIgnore;
  // The writer puts the merge style first, so only a leading 280 is taken as the style: with a
  // data item 280 = 9 the second 280 goes into the chain. Any other first item is pushed back and
  // read as data below.
  if (filer->readItem(&rb) == Zcad::eOk) {
    if (rb.restype == 280) merge = rb.resval.rint;
    else filer->pushBackItem();
  }
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    // The next read refills rb, so the item needs a node of its own.
    resbuf* c = kxp::copyResbuf(&rb);
    if (tail) tail->rbnext = c;
    else head = c;
    tail = c;
  }
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  // Where the DWG reader fails on a bad style, this one falls back to a default.
  if (merge < ZcDb::kDrcNotApplicable || merge > ZcDb::kDrcUnmangleName) merge = ZcDb::kDrcIgnore;
  zcutRelRb(mpData);
  mpData = head;
  mMergeStyle = static_cast<ZcDb::DuplicateRecordCloning>(merge);
  return filer->filerStatus();
}
