// KxDbTreeNode: a node of the object tree kept in every drawing.
//
// A node is an ordered list of entries (key, object id, kind). Owned entries
// (kind 1) belong to the node: it is their owner in the database, they are
// erased with it and filed as soft ownership ids, so a deep clone copies them
// along. Reference entries (kind 0) only point at an object owned elsewhere
// and are filed as soft pointers. Keys compare without regard to case; the
// first matching entry wins. The node keeps insertion order and sorts only
// on request (getKeyArray, getObjectArray).
//
// The roots "Objects", "Documents" and "Styles" under the product dictionary
// "ARDENTA" are tree nodes; every object module hangs its part of the tree
// below them.
#pragma once

#include <db/Object.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbTreeNode : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTreeNode);

  static constexpr std::uint32_t kCurrentVersionNumber = 41;

  explicit KxDbTreeNode(const CString& caption = CString(L"KxDbTreeNode"), long data = 0);
  ~KxDbTreeNode() override;

  CString key() const;
  void setKey(const CString& key);
  CString caption() const;
  void setCaption(const CString& caption);
  long data() const;
  void setData(long data);
  int needSort() const;
  void setNeedSort(int sort);

  int count() const;

  // The child node under `key`: the existing entry's id when the key is
  // there (whatever it holds), otherwise a new owned node appended (index -1)
  // or inserted before `index` (0..count). The node must be in a database.
  ZcDbObjectId create(const CString& key, const CString& caption, long data = 0, int sort = 0, int index = -1);
  // Adds or replaces an owned entry; with `owner` the object is made this
  // node's child (and a tree node gets the key as its own). Returns the index.
  int setAt(const CString& key, const ZcDbObjectId& id, bool owner = true);
  // Adds or replaces a reference entry (an existing key becomes kind 0).
  int setAtReference(const CString& key, const ZcDbObjectId& id);

  // Unchecked index: 0 <= i < count().
  void at(int index, CString& key, ZcDbObjectId& id) const;
  ZcDbObjectId at(int index) const;
  int at(const CString& key, ZcDbObjectId& id) const;
  ZcDbObjectId at(const CString& key) const;

  int isKeyExist(const CString& key) const;
  int isObjectExist(const ZcDbObjectId& id) const;
  int getObjectReferenceType(const ZcDbObjectId& id, bool& owned) const;
  int index(const CString& key) const;

  void setAtKey(int index, const CString& key);
  void renameKey(const CString& oldKey, const CString& newKey);
  void moveKey(const CString& key, int newIndex);

  void removeAt(int index);
  void remove(const CString& key);
  void remove(const ZcDbObjectId& id);
  void removeAll();

  void getKeyArray(CStringArray& keys, int sort = 0) const;
  void getObjectArray(ZcDbObjectIdArray& ids, int sort = 0) const;
  // Appends the ids below this node: with flag 0 first this node's entries,
  // then a walk that descends into child nodes (exact class) and appends
  // every other object. Repeats are kept.
  void getAllObjects(ZcDbObjectIdArray& ids, int flag = 0) const;

  ZcDbObjectId expressionStorageId() const;
  void setExpressionStorageId(const ZcDbObjectId& id);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  int findKey(const CString& key) const;
  int findId(const ZcDbObjectId& id) const;
  void sortedEntries(CStringArray& keys, ZcDbObjectIdArray* ids) const;

  CString m_strKey;
  CString m_strCaption;
  long m_nData;
  int m_bNeedSort;
  ZcArray<CString> m_arrKeys;
  ZcDbObjectIdArray m_arrIds;
  ZcArray<int> m_arrKinds;
  ZcDbObjectId m_idExpressionStorage;
  int m_bErasingWithParent;
};
