// KxBsFolder: a small serializable tree of named folders, each with an
// ordered list of sub-folders and an ordered list of items (a number and a
// name), for catalogues kept in MFC archives.
//
// Archive record of one folder (integers little-endian):
//   int32 version (kObjectVersion, 1); name (archive string);
//   int32 sub-folder count, then each sub-folder's record;
//   item names (archive count, then archive strings);
//   int32 item number count, then that many uint32 numbers.
//
// Loading trusts nothing: an unknown version, a negative count or a nesting
// deeper than 1000 raise the MFC archive exception, as does a
// truncated archive; what was read before stays in the folder.
#pragma once

#include <mfc/Archive.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/Object.h>

class KxBsFolder : public CObject {
  DECLARE_SERIAL(KxBsFolder)
public:
  // The version written first in every folder record.
  static int kObjectVersion;

  KxBsFolder();
  explicit KxBsFolder(const CString& name);
  ~KxBsFolder() override;

  KxBsFolder* parent() { return m_pParent; }
  void setParent(KxBsFolder* parent) { m_pParent = parent; }
  CString name() { return m_strName; }
  void setName(const CString& name) { m_strName = name; }

  int folderCount();
  // Creates a sub-folder, makes this folder its parent and appends it.
  KxBsFolder* folderAdd(const CString& name);
  // Appends a folder (this folder becomes its parent and owner).
  void folderAdd(KxBsFolder* folder);
  KxBsFolder* folder(int index);
  // Replaces the pointer without deleting the old sub-folder or changing parents.
  void setFolder(int index, KxBsFolder* folder);
  // The first direct sub-folder of that name (letter case ignored); null when none.
  KxBsFolder* folder(const CString& name);
  // A path of folder names, anchored at the first name equal to this folder's own.
  KxBsFolder* folder(const CStringArray& path);
  void folderRemoveAt(int index, int bDelete);
  int folderRemoveByName(const CString& name, int bDelete);
  void folderRemoveAll();

  int itemCount();
  int itemAdd(int number, const CString& name);
  void itemRemoveAt(int index);
  int itemRemoveByNumber(int number);
  int itemRemoveByName(const CString& name);
  void itemRemoveAll();
  int itemNumber(int index);
  void setItemNumber(int index, int number);
  CString itemName(int index);
  void setItemName(int index, const CString& name);
  // -1 when no item has the number.
  int itemIndexByNumber(int number);
  // Ascending by name, plain character order (upper case first).
  void itemSort();

  void Serialize(CArchive& ar) override;

private:
  void load(CArchive& ar, int depth);
  void store(CArchive& ar) const;

  KxBsFolder* m_pParent;
  CString m_strName;
  CTypedPtrArray<CObArray, KxBsFolder*> m_arrFolders;
  CUIntArray m_arrItemNumbers;
  CStringArray m_arrItemNames;
};
