/*
 * Keeps the number, name and description of a corridor part and reports coming changes to the
 * corridor that owns it. Setters go through assertWriteEnabled before they touch a field, so the
 * corridor hears of a change first. The filing helpers read and write number, name and description
 * in one fixed order, and leave version and status to their caller.
 */
#include "KxRsCorridorItem.h"

#include "KxDbCorridor.h"

#include <db/DwgFiler.h>

// With autoUndo set and a corridor as owner, partChanging takes the place of the base call;
// otherwise KxRsObject handles it.
void KxRsCorridorItem::assertWriteEnabled(int autoUndo, int recordModified) {
  if (autoUndo != 0)
    if (KxDbCorridor* corridor = KxDbCorridor::cast(ownerDbObject())) {
      corridor->partChanging(this, recordModified != 0);
      return;
    }
  KxRsObject::assertWriteEnabled(autoUndo, recordModified);
}

int KxRsCorridorItem::number() const {
  assertReadEnabled();
  return m_nNumber;
}
void KxRsCorridorItem::setNumber(int number) {
  assertWriteEnabled();
  m_nNumber = number;
}
CString KxRsCorridorItem::name() const {
  assertReadEnabled();
  return m_strName;
}
void KxRsCorridorItem::setName(const CString& name) {
  assertWriteEnabled();
  if (m_strName.Compare(name.GetString()) != 0) m_strName = name;
}
CString KxRsCorridorItem::description() const {
  assertReadEnabled();
  return m_strDescription;
}
void KxRsCorridorItem::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

void KxRsCorridorItem::readItemFields(ZcDbDwgFiler* filer) {
  std::int32_t number = m_nNumber;
  filer->readInt32(&number);
  m_nNumber = number;
  filer->readString(m_strName);
  filer->readString(m_strDescription);
}

void KxRsCorridorItem::writeItemFields(ZcDbDwgFiler* filer) const {
  filer->writeInt32(m_nNumber);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
}

void KxRsCorridorItem::copyItemFields(const KxRsCorridorItem& other) {
  m_nNumber = other.m_nNumber;
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
}
