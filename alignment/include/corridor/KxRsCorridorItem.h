// KxRsCorridorItem: what a corridor region, its coded strings and its surface
// strips share: a number, a name (a string's or strip's name is its code)
// and a description. Each files them right after its record's version:
// Int32 number, String name, String description.
#pragma once

#include <mfc/CString.h>
#include <primitives/KxRsObject.h>

#include <cstdint>

class ZcDbDwgFiler;

class KxRsCorridorItem : public KxRsObject {
public:
  explicit KxRsCorridorItem(ZcDbObject* owner = nullptr) : KxRsObject(owner) {}

  int number() const;
  void setNumber(int number);
  CString name() const;
  virtual void setName(const CString& name);
  CString description() const;
  void setDescription(const CString& description);
  // The owner's write check; a corridor as owner files this part for undo
  // (KxDbCorridor::partChanging) instead of itself whole.
  void assertWriteEnabled(int autoUndo = 1, int recordModified = 1) override;

protected:
  // Reads the number, name and description straight into this item.
  void readItemFields(ZcDbDwgFiler* filer);
  void writeItemFields(ZcDbDwgFiler* filer) const;
  void copyItemFields(const KxRsCorridorItem& other);

  int m_nNumber = -1;
  CString m_strName;
  CString m_strDescription;
};
