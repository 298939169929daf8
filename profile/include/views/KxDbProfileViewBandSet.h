// KxDbProfileViewBandSet: the ordered data bands above (top list) and below
// (bottom list) the grid of a profile view, and the view's profile aliases
// (named profiles that band records may use in place of a fixed one).
// A band set is either a named style object of the drawing (no owner) or
// embedded in a profile view, whose read and write checks it then uses.
// It owns its band records and keeps their location, owner and links to
// their neighbours in step on every change.
//
// Record, after the label set's: UInt32 version (1), Boolean insert block,
// String block name, Int32 + top records, Int32 + bottom records, Int32 +
// (String name, SoftPointerId profile) per alias.
#pragma once

#include "KxRsProfileViewBand.h"

#include <appearance/KxDbLabelSet.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbProfileViewBandSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbProfileViewBandSet();
  KxDbProfileViewBandSet(const KxDbProfileViewBandSet& other);
  KxDbProfileViewBandSet& operator=(const KxDbProfileViewBandSet& other);
  ~KxDbProfileViewBandSet() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // One vertical-geometry band with the standard style and gap 5 appended
  // to the bottom list.
  virtual void createDefault();
  // The open-mode checks go to the owner object, or to the set itself when
  // it has none.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(int autoUndo = 1, int recordModified = 1);
  // Stores the owner and passes it on to every band record.
  virtual void setOwnerDbObject(ZcDbObject* owner);
  ZcDbObject* ownerDbObject() const;

  int bandTopCount() const;
  int bandTopAppend(KxRsProfileViewBand* band);
  // The index lies in 0..count (a band given with another index is
  // deleted).
  void bandTopInsertAt(int index, KxRsProfileViewBand* band);
  // Null for an empty list or an index outside it.
  KxRsProfileViewBand* bandTopFirst() const;
  KxRsProfileViewBand* bandTopLast() const;
  KxRsProfileViewBand* bandTopAt(int index) const;
  void bandTopRemoveAt(int index);
  void bandTopRemoveAll();
  int bandBottomCount() const;
  int bandBottomAppend(KxRsProfileViewBand* band);
  void bandBottomInsertAt(int index, KxRsProfileViewBand* band);
  KxRsProfileViewBand* bandBottomFirst() const;
  KxRsProfileViewBand* bandBottomLast() const;
  KxRsProfileViewBand* bandBottomAt(int index) const;
  void bandBottomRemoveAt(int index);
  void bandBottomRemoveAll();

  // Either list: location 0 the top list, any other the bottom list.
  int count(unsigned short location) const;
  int append(KxRsProfileViewBand* band, unsigned short location);
  void insertAt(int index, KxRsProfileViewBand* band, unsigned short location);
  KxRsProfileViewBand* at(int index, unsigned short location) const;
  void removeAt(int index, unsigned short location);
  // Move a band one place towards the view (up) or away from it; 0 at the
  // end of the list. The moved record is replaced by a copy.
  int moveBandUp(int index, unsigned short location);
  int moveBandDown(int index, unsigned short location);

  int insertBlock() const;
  void setInsertBlock(int insert);
  CString blockName() const;
  void setBlockName(const CString& name);

  int aliasCount() const;
  // 0 for an empty or already used name.
  int aliasAppend(const CString& name, const ZcDbObjectId& profile);
  CString aliasNameAt(int index) const;
  int aliasSetNameAt(int index, const CString& name);
  // The alias's profile while it still opens as a profile, else null.
  ZcDbObjectId aliasProfileAt(int index) const;
  ZcDbObjectId aliasProfileAt(const CString& name) const;
  void aliasSetProfileAt(int index, const ZcDbObjectId& profile);
  int aliasSetProfileAt(const CString& name, const ZcDbObjectId& profile);
  void aliasRemoveAt(int index);
  void aliasRemoveAll();

private:
  using BandList = ZcArray<KxRsProfileViewBand*>;
  int listAppend(BandList& list, KxRsProfileViewBand* band, KxRsProfileViewBand::BandLocation location);
  void listInsertAt(BandList& list, int index, KxRsProfileViewBand* band, KxRsProfileViewBand::BandLocation location);
  void listRemoveAt(BandList& list, int index);
  static void listRemoveAll(BandList& list);
  BandList& listOf(unsigned short location) { return location == 0 ? m_top : m_bottom; }
  const BandList& listOf(unsigned short location) const { return location == 0 ? m_top : m_bottom; }

  int m_insertBlock = 0;
  CString m_blockName;
  BandList m_top = BandList(0, 8);
  BandList m_bottom = BandList(0, 8);
  ZcArray<CString> m_aliasNames = ZcArray<CString>(0, 8);
  ZcArray<ZcDbObjectId> m_aliasProfiles = ZcArray<ZcDbObjectId>(0, 8);
  ZcDbObject* m_owner = nullptr;
};
