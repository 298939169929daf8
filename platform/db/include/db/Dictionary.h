// A dictionary: named entries that own database objects. Keys are compared
// without regard to letter case (Latin and Cyrillic) and keep the case they
// were set with; iteration follows the keys' case-folded order.
//
// setAt makes the dictionary the entry's owner; replacing an entry erases the
// object it held. remove takes an entry out (the object stays, ownerless).
// Erasing the dictionary erases its entries; unerasing it unerases them.
#pragma once

#include <map>

#include <db/DbEnums.h>
#include <db/Object.h>
#include <mfc/CString.h>

class ZcDbDictionaryIterator;

class ZcDbDictionary : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbDictionary);

  ZcDbDictionary();
  ~ZcDbDictionary() override;

  Zcad::ErrorStatus getAt(const wchar_t* entryName, ZcDbObject*& entryObj, ZcDb::OpenMode mode,
                          bool openErasedEntry = false) const;
  Zcad::ErrorStatus getAt(const wchar_t* entryName, ZcDbObjectId& entryId) const;
  // The key of an entry by its id (eKeyNotFound when the id is not an entry).
  Zcad::ErrorStatus nameAt(ZcDbObjectId objId, CString& name) const;
  bool has(const wchar_t* entryName) const;
  bool has(ZcDbObjectId objId) const;
  std::uint32_t numEntries() const;

  // Removes the entry; the object stays in the database without an owner.
  Zcad::ErrorStatus remove(const wchar_t* key);
  Zcad::ErrorStatus remove(const wchar_t* key, ZcDbObjectId& returnId);
  Zcad::ErrorStatus remove(ZcDbObjectId objId);

  // Renames an entry: eKeyNotFound for a missing old key, eDuplicateKey when
  // the new key names another entry, eInvalidKey for an empty new key.
  bool setName(const wchar_t* oldName, const wchar_t* newName);
  // Adds (or replaces) an entry. A new object (not in a database) is added to
  // this dictionary's database first and left open for write for the
  // caller to close; an object already in the database is taken by id (its
  // open state is unchanged). The dictionary becomes the owner. Replacing an
  // entry erases the object it held. eInvalidKey for an empty or null key.
  Zcad::ErrorStatus setAt(const wchar_t* srchKey, ZcDbObject* newValue, ZcDbObjectId& retObjId);

  bool isTreatElementsAsHard() const;
  void setTreatElementsAsHard(bool doIt);
  ZcDb::DuplicateRecordCloning mergeStyle() const;
  void setMergeStyle(ZcDb::DuplicateRecordCloning style);

  // A new iterator over the entries (the caller deletes it).
  ZcDbDictionaryIterator* newIterator() const;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  // Platform: the case-folded form keys are compared in.
  static CString foldKey(const wchar_t* key);

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  friend class ZcDbDictionaryIterator;
  struct Entry {
    CString name;
    ZcDbObjectId id;
  };
  std::map<CString, Entry> mEntries;  // folded key -> entry
  bool mHard = false;
  ZcDb::DuplicateRecordCloning mMergeStyle = ZcDb::kDrcIgnore;
};
