// Walks the entries of a dictionary in key order. The iterator keeps a
// snapshot of the entries taken when it was made.
#pragma once

#include <vector>

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcRxObject.h>

class ZcDbDictionary;
class ZcDbObject;

class ZcDbDictionaryIterator : public ZcRxObject {
public:
  ~ZcDbDictionaryIterator() override = default;

  const wchar_t* name() const;
  Zcad::ErrorStatus getObject(ZcDbObject*& obj, ZcDb::OpenMode mode);
  ZcDbObjectId objectId() const;
  bool done() const;
  bool next();
  // Moves to the entry of objId; false when it is not in the snapshot.
  bool setPosition(ZcDbObjectId objId);

private:
  friend class ZcDbDictionary;
  explicit ZcDbDictionaryIterator(const ZcDbDictionary& dict);
  struct Item {
    CString name;
    ZcDbObjectId id;
  };
  std::vector<Item> mItems;
  std::size_t mPos = 0;
};
