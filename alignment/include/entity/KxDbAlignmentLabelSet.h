// KxDbAlignmentLabelSet: the label set of alignments, kept as a style in the
// style tree and embedded in every alignment, whose labels it draws.
//
// This first form holds what the record and the module's spine need: the
// seven reserved flags and the ids of the standalone labels of the
// alignment; the label generators and aliases come with the label work.
//
// Record after the KxDbLabelSet fields: UInt32 version (3); seven Int32
// flags; Int32 generator count and the generators; Int32 label id count and
// the ids as soft pointers; Int32 alias count, each a String name and a soft
// pointer profile id. A version above 3 fails with eMakeMeProxy; version 0
// reads nothing more. Records that hold generators, old label records
// (versions 1 and 2) or aliases cannot be read by this form: the read fails
// with eNotImplementedYet and changes nothing.
#pragma once

#include <appearance/KxDbLabelSet.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbAlignmentLabelSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignmentLabelSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  KxDbAlignmentLabelSet();
  KxDbAlignmentLabelSet(const KxDbAlignmentLabelSet& other);
  KxDbAlignmentLabelSet& operator=(const KxDbAlignmentLabelSet& other);
  ~KxDbAlignmentLabelSet() override;

  // The alignment that embeds the set: read and write checks go to it.
  ZcDbObject* ownerDbObject() const { return m_pOwner; }
  virtual void setOwnerDbObject(ZcDbObject* owner);
  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);

  // Ids of the standalone labels of the alignment, in creation order.
  const ZcDbObjectIdArray& labelIds() const;
  ZcDbObjectIdArray& labelIds();
  int reservedFlag(int index) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObject* m_pOwner = nullptr;
  std::int32_t m_flags[7] = {1, 1, 1, 1, 1, 1, 1};
  ZcDbObjectIdArray m_labelIds;
};
