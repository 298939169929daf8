// An xrecord: a database object holding a chain of result buffers.
#pragma once

#include <db/Object.h>

struct resbuf;

class ZcDbXrecord : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbXrecord);

  ZcDbXrecord();
  ~ZcDbXrecord() override;

  // A copy of the data (null when empty); the caller releases it with
  // zcutRelRb. The database argument is accepted for the host's signature.
  Zcad::ErrorStatus rbChain(resbuf** ppRb, ZcDbDatabase* auxDb = nullptr) const;
  // Replaces the data with a copy of the chain (null empties it).
  // eInvalidResBuf for an item whose type code has no value kind.
  Zcad::ErrorStatus setFromRbChain(const resbuf& pRb, ZcDbDatabase* auxDb = nullptr);
  Zcad::ErrorStatus setFromRbChain(const resbuf* pRb, ZcDbDatabase* auxDb = nullptr);
  bool isXlateReferences() const;
  void setXlateReferences(bool translate);
  ZcDb::DuplicateRecordCloning mergeStyle() const;
  void setMergeStyle(ZcDb::DuplicateRecordCloning style);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  resbuf* mpData = nullptr;
  bool mXlate = true;
  ZcDb::DuplicateRecordCloning mMergeStyle = ZcDb::kDrcIgnore;
};
