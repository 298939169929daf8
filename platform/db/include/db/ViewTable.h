// Named views.
#pragma once

#include <db/AbstractViewTableRecord.h>
#include <db/SymbolTable.h>

// Adds a paper-space flag to the view data inherited from ZcDbAbstractViewTableRecord; the table
// and its iterator are the shared symbol-table templates bound to this record type.
class ZcDbViewTableRecord : public ZcDbAbstractViewTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbViewTableRecord);

  ZcDbViewTableRecord();
  ~ZcDbViewTableRecord() override;

  // A view of paper space (not of model space).
  bool isPaperspaceView() const;
  void setIsPaperspaceView(bool paperspace);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;

protected:
  // Must mirror setDxfFlags: bit 1 carries mPaperspace, and no other bit is reported from here.
  std::int16_t dxfFlags() const override { return mPaperspace ? 1 : 0; }
  // Tests bit 1 alone, so 65 (64 + 1) sets mPaperspace while 64 clears it; the flag is overwritten
  // on each call, not merged.
  void setDxfFlags(std::int16_t flags) override { mPaperspace = (flags & 1) != 0; }

private:
  bool mPaperspace = false;
};

class ZcDbViewTableIterator : public kxp::SymbolTableIteratorOf<ZcDbViewTableRecord> {};

class ZcDbViewTable : public kxp::SymbolTableOf<ZcDbViewTableRecord, ZcDbViewTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbViewTable);
  ZcDbViewTable();
  ~ZcDbViewTable() override;
};
