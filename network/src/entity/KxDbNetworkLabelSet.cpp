/*
 * Keeps two ordered lists of object ids, labels and references, on top of what KxDbLabelSet holds.
 * The set can stand alone or sit inside another database object; with an owner set, the open
 * checks and undo requests go to that owner. The list methods make this check first and then work
 * through the small helpers, which tolerate a bad index or an absent id. Saving writes the base
 * fields, a version and then the two lists, and loading must read them in that same order.
 */
#include "KxDbNetworkLabelSet.h"
#include <primitives/KxDbFiling.h>

#include "KxNtClassText.h"

#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetworkLabelSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBNETWORKLABELSET",
                        kxntClassAppText(L"Набор подписей сети"))

namespace {

// An index out of range is ignored, but the caller has by then already asked for write access.
void removeAt(ZcDbObjectIdArray& ids, int index) {
  if (index >= 0 && index < ids.length()) ids.removeAt(index);
}

// Of several equal ids only the first goes; the lists do not prevent duplicates.
void removeFirst(ZcDbObjectIdArray& ids, const ZcDbObjectId& id) {
  for (int i = 0; i < ids.length(); ++i) {
    if (ids[i] == id) {
      ids.removeAt(i);
      return;
    }
  }
}

ZcDbObjectId at(const ZcDbObjectIdArray& ids, int index) {
  return index >= 0 && index < ids.length() ? ids[index] : ZcDbObjectId::kNull;
}

// The count goes first because readIds relies on it. Soft pointers neither own the objects nor
// keep them from being purged. Write errors are not looked at here; dwgOutFields returns the
// filer's status at the end.
void writeIds(ZcDbDwgFiler* filer, const ZcDbObjectIdArray& ids) {
  filer->writeInt32(ids.length());
  for (int i = 0; i < ids.length(); ++i) filer->writeSoftPointerId(ids[i]);
}

// Empties the list and refills it from a count and that many soft pointer
// ids. The reading stops at the first id that fails: going on to a damaged
// count would append up to two billion null ids and exhaust the memory.
void readIds(ZcDbDwgFiler* filer, ZcDbObjectIdArray& ids) {
  ids.setLogicalLength(0);
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return;
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbSoftPointerId id;
    if (filer->readSoftPointerId(&id) != Zcad::eOk) return;
    ids.append(id);
  }
}

}  // namespace

// Both lists start without storage and grow by eight entries at a time.
KxDbNetworkLabelSet::KxDbNetworkLabelSet() : m_labels(0, 8), m_references(0, 8) {}

// The owner is not copied; whoever embeds the copy must call setOwnerDbObject on it.
KxDbNetworkLabelSet::KxDbNetworkLabelSet(const KxDbNetworkLabelSet& other)
    : KxDbLabelSet(other), m_labels(other.m_labels), m_references(other.m_references) {}

KxDbNetworkLabelSet& KxDbNetworkLabelSet::operator=(const KxDbNetworkLabelSet& other) {
  if (this == &other) return *this;
  // Must come before any assignment, so that undo can still see the old lists. The owner of this
  // set stays as it is.
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  m_labels = other.m_labels;
  m_references = other.m_references;
  return *this;
}

KxDbNetworkLabelSet::~KxDbNetworkLabelSet() = default;

// Without an owner the set is its own database object, so the result is never null.
ZcDbObject* KxDbNetworkLabelSet::ownerDbObject() const {
  return m_owner != nullptr ? m_owner : const_cast<KxDbNetworkLabelSet*>(this);
}

void KxDbNetworkLabelSet::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
  else KxDbLabelSet::assertReadEnabled();
}
// With an owner the undo and the modified mark are the owner's business, and both flags are handed
// on unchanged.
void KxDbNetworkLabelSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo, recordModified);
  else KxDbLabelSet::assertWriteEnabled(autoUndo, recordModified);
}
// Only the pointer is kept: the owner must outlive the set or be reset to null first.
void KxDbNetworkLabelSet::setOwnerDbObject(ZcDbObject* owner) { m_owner = owner; }

int KxDbNetworkLabelSet::labelCount() const {
  assertReadEnabled();
  return m_labels.length();
}

void KxDbNetworkLabelSet::labelAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_labels.append(id);
}

ZcDbObjectId KxDbNetworkLabelSet::labelAt(int index) const {
  assertReadEnabled();
  return at(m_labels, index);
}

void KxDbNetworkLabelSet::labelRemoveAt(int index) {
  assertWriteEnabled();
  removeAt(m_labels, index);
}

void KxDbNetworkLabelSet::labelRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  removeFirst(m_labels, id);
}

void KxDbNetworkLabelSet::labelRemoveAll() {
  assertWriteEnabled();
  m_labels.setLogicalLength(0);
}

// Returned by value, so changes to the result do not reach the set.
ZcDbObjectIdArray KxDbNetworkLabelSet::getLabelsArray() const {
  assertReadEnabled();
  return m_labels;
}

int KxDbNetworkLabelSet::referenceCount() const {
  assertReadEnabled();
  return m_references.length();
}

void KxDbNetworkLabelSet::referenceAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_references.append(id);
}

ZcDbObjectId KxDbNetworkLabelSet::referenceAt(int index) const {
  assertReadEnabled();
  return at(m_references, index);
}

void KxDbNetworkLabelSet::referenceRemoveAt(int index) {
  assertWriteEnabled();
  removeAt(m_references, index);
}

void KxDbNetworkLabelSet::referenceRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  removeFirst(m_references, id);
}

void KxDbNetworkLabelSet::referenceRemoveAll() {
  assertWriteEnabled();
  m_references.setLogicalLength(0);
}

ZcDbObjectIdArray KxDbNetworkLabelSet::getReferencesArray() const {
  assertReadEnabled();
  return m_references;
}

Zcad::ErrorStatus KxDbNetworkLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (filer->writeUInt32(kCurrentVersionNumber) != Zcad::eOk) return filer->filerStatus();
  writeIds(filer, m_labels);
  writeIds(filer, m_references);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNetworkLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 is followed by no lists, so nothing more may be read and both lists stay as they
  // are.
  if (version == 0) return filer->filerStatus();
  readIds(filer, m_labels);
  // Can only follow the labels, as each list is found by reading the one before it to its end. A
  // failure inside readIds shows up in the filer status returned below.
  readIds(filer, m_references);
  return filer->filerStatus();
}
