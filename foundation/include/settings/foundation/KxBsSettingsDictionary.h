// KxBsSettingsDictionary: named settings kept inside a drawing, so that they
// travel with the drawing file.
//
// The store is addressed like a file system: sections are nested
// dictionaries starting at the drawing's named-objects dictionary, and a key
// is an xrecord inside a section holding a flat list of (name, value) pairs:
// group code 1 with the setting's name, then the value (90 int, 40 double,
// 1 string, 330 soft pointer, 340 hard pointer). Pairs keep the order in
// which they were first written.
//
// Paths for setSection: "\" and "/" separate components, freely mixed; a
// leading separator starts at the named-objects dictionary, otherwise at the
// selected section; a trailing separator selects a section only, otherwise
// the last component is the key. Every component must be a valid symbol name
// (no vertical bar).
//
// Setting names are matched without regard to letter case by reads and
// writes alike, so a value written under any spelling of a name is the one a
// later read of that name finds.
//
// The accessor keeps ids and strings only; it opens and closes objects within
// each call.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

struct resbuf;
class ZcDbDatabase;

class KxBsSettingsDictionary {
public:
  // db null: the host's working database. Without any database every
  // operation fails.
  explicit KxBsSettingsDictionary(ZcDbDatabase* db);
  virtual ~KxBsSettingsDictionary();

  // The selected section as an absolute path beginning and ending with "\"
  // ("\" for the root), and the selected key's name (empty: none).
  const wchar_t* section() { return m_strSection.GetString(); }
  const wchar_t* key() { return m_strKey.GetString(); }
  ZcDbObjectId sectionId() { return m_idSection; }
  ZcDbObjectId keyId() { return m_idKey; }

  // Selects a section and possibly a key; with `create` missing sections and
  // the key are made. 0 on success; 22 (eKeyNotFound) when a section or the
  // key is missing and `create` is false; 33 (eInvalidKey) when a section
  // component names something that is not a dictionary or the key names
  // something that is not an xrecord; otherwise the status of name
  // validation, of opening the start dictionary or of adding a dictionary.
  // A failure leaves the selection as it was. A null path resets the
  // accessor to the working database's root first.
  Zcad::ErrorStatus setSection(const wchar_t* path, bool create);
  // With a key selected: erases the key (the section stays selected).
  // Otherwise erases the selected section and selects the root. The root
  // itself is never erased (eNotApplicable); with nothing selected: 0.
  Zcad::ErrorStatus eraseSection();
  // With a key selected: empties its data. Otherwise erases every entry of
  // the selected section (22 when none is selected; the root is never
  // cleared: eNotApplicable).
  Zcad::ErrorStatus clearSection();

  // Store one pair in the selected key; false without a key.
  bool write(const CString& name, int value);
  bool write(const CString& name, double value);
  bool write(const CString& name, const CString& value);
  bool write(const CString& name, const ZcDbSoftPointerId& value);
  bool write(const CString& name, const ZcDbHardPointerId& value);

  // Fetch one value; false (and the variable unchanged) when the name is
  // missing or holds a value of another type.
  bool read(const CString& name, int& value);
  bool read(const CString& name, double& value);
  bool read(const CString& name, CString& value);
  bool read(const CString& name, ZcDbSoftPointerId& value);
  bool read(const CString& name, ZcDbHardPointerId& value);

private:
  // A copy of the value element of the first pair named `name` (the caller
  // releases it with zcutRelRb).
  bool readBuf(const CString& name, resbuf*& value);
  // Stores the pair (1, name)(group, value): replaces the value of the pair
  // of that name or appends the pair. The chain stays the caller's.
  bool writeBuf(resbuf*& pair);
  bool readId(const CString& name, int groupCode, ZcDbObjectId& value);
  bool writeId(const CString& name, int groupCode, const ZcDbObjectId& value);

  ZcDbObjectId m_idRoot;
  ZcDbObjectId m_idKey;
  ZcDbObjectId m_idSection;
  CString m_strSection;
  CString m_strKey;
};
