// KxDbNetworkLabelSet: the label set every net embeds. Besides its base
// label set it keeps two id lists: the network labels of this net, and the
// labels of other nets that refer to this net as their second net. Access
// checks go to the owner (the net), or to the set itself without one.
//
// Record after the KxDbLabelSet fields: UInt32 version (1), Int32 label
// count and the label ids as soft pointers, Int32 reference count and the
// reference ids. A version above 1 fails with eMakeMeProxy; version 0 reads
// no lists. Each list is emptied and refilled as it is read: a read that
// fails part way keeps the ids read before the failure.
#pragma once

#include <appearance/KxDbLabelSet.h>
#include <db/ObjectId.h>

#include <cstdint>

class KxDbNetworkLabelSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetworkLabelSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbNetworkLabelSet();
  // The base part and both lists; a copy has no owner.
  KxDbNetworkLabelSet(const KxDbNetworkLabelSet& other);
  // Keeps the target's owner (write access asserted on it first).
  KxDbNetworkLabelSet& operator=(const KxDbNetworkLabelSet& other);
  ~KxDbNetworkLabelSet() override;

  // The owner, or the set itself without one.
  ZcDbObject* ownerDbObject() const;
  // The open-mode checks of the owning net, or of the set itself without one.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  virtual void setOwnerDbObject(ZcDbObject* owner);

  // Labels of this net (duplicates allowed; labelAt does not check).
  int labelCount() const;
  void labelAppend(const ZcDbObjectId& id);
  ZcDbObjectId labelAt(int index) const;
  void labelRemoveAt(int index);
  void labelRemove(const ZcDbObjectId& id);
  void labelRemoveAll();
  ZcDbObjectIdArray getLabelsArray() const;

  // Labels of other nets that refer to this one, same rules.
  int referenceCount() const;
  void referenceAppend(const ZcDbObjectId& id);
  ZcDbObjectId referenceAt(int index) const;
  void referenceRemoveAt(int index);
  void referenceRemove(const ZcDbObjectId& id);
  void referenceRemoveAll();
  ZcDbObjectIdArray getReferencesArray() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectIdArray m_labels;
  ZcDbObjectIdArray m_references;
  // The object that embeds the set (the net); null for a set of its own.
  ZcDbObject* m_owner = nullptr;
};
