// Symbol tables and their records: the named, owned records of a drawing
// (blocks, layers, line types, text styles, UCSs, views, viewports,
// dimension styles, registered applications).
//
// A table owns its records (hard ownership) and keeps them in the order they
// were added; iteration follows that order. Names are compared without regard
// to letter case (Latin and Cyrillic alike) and keep the case they were set
// with. Erased records stay in the table: look-ups skip them unless asked,
// and a new record may take the name of an erased one.
//
// The name lives in the record only; the table's name index is rebuilt from
// the records whenever any record of the process was renamed (setName, undo,
// filing in), so a rename never needs the table open.
//
// Rules: add() refuses a duplicate name (eDuplicateRecordName) and a name the
// table's naming rules refuse (eInvalidSymbolTableName: the host's symbol-name
// rules, zcdbSNValid; block records also take "*" names). setName() on a
// record in a table checks the same, and refuses to rename a record whose
// name is fixed (layer "0", the line types "ByBlock", "ByLayer" and
// "Continuous", model and paper space ...; eIllegalReplacement). An
// anonymous name "*U" (a star and one letter) becomes a unique "*U<n>".
#pragma once

#include <cstdint>
#include <memory>

#include <db/DbEnums.h>
#include <db/Object.h>
#include <mfc/CString.h>

class ZcDbSymbolTable;
class ZcDbSymbolTableRecord;

namespace kxp {
struct SymbolIndex;
// The name of a symbol record, read without an open ("" for a null or
// unknown id or an object that is not a record).
CString SymbolRecordName(ZcDbObjectId recordId);
// The record of a name in the table of tableId, without an open; null when
// missing.
ZcDbObjectId FindSymbolRecord(ZcDbObjectId tableId, const wchar_t* name);
}  // namespace kxp

// Walks the records of a table in table order. The iterator works on the
// list of records the table held when it was made.
class ZcDbSymbolTableIterator {
public:
  virtual ~ZcDbSymbolTableIterator();

  // To the first (atBeginning) or last record; erased records are skipped
  // when skipDeleted.
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const;
  void step(bool goForward = true, bool skipDeleted = true);
  // eIteratorDone when done.
  Zcad::ErrorStatus getRecordId(ZcDbObjectId& id) const;
  Zcad::ErrorStatus getRecord(ZcDbSymbolTableRecord*& pRecord, ZcDb::OpenMode mode = ZcDb::kForRead,
                              bool openErasedRec = false) const;
  // Moves to a record; eInvalidInput when it is not in the list.
  Zcad::ErrorStatus seek(ZcDbObjectId id);
  Zcad::ErrorStatus seek(const ZcDbSymbolTableRecord* pRecord);

protected:
  friend class ZcDbSymbolTable;
  ZcDbSymbolTableIterator() = default;
  void reset(const ZcDbObjectIdArray& ids, bool atBeginning, bool skipDeleted);

private:
  void skipErased(bool goForward);
  ZcDbObjectIdArray mIds;
  int mPos = 0;
  bool mSkipDeleted = true;
};

class ZcDbSymbolTable : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbSymbolTable);

  ~ZcDbSymbolTable() override;

  // The record of a name. eKeyNotFound when there is none (or only erased
  // ones, unless getErasedRecord: then the newest erased one), eInvalidInput
  // for a null name.
  Zcad::ErrorStatus getAt(const wchar_t* entryName, ZcDbObjectId& recordId, bool getErasedRecord = false) const;
  Zcad::ErrorStatus getAt(const wchar_t* entryName, ZcDbSymbolTableRecord*& pRec, ZcDb::OpenMode openMode,
                          bool openErasedRec = false) const;
  bool has(const wchar_t* name) const;
  // True for a record of this table that is not erased.
  bool has(ZcDbObjectId id) const;

  // Adds a new record (not in a database yet): it joins this table's
  // database, owned by the table, and is left open for write for the caller
  // to close. eNullObjectPointer, eAlreadyInDb, eWrongObjectType (a record of
  // another table), eInvalidSymbolTableName, eDuplicateRecordName,
  // eNoDatabase (table not in a database).
  Zcad::ErrorStatus add(ZcDbSymbolTableRecord* pRecord);
  Zcad::ErrorStatus add(ZcDbObjectId& recordId, ZcDbSymbolTableRecord* pRecord);

  // A new iterator (the caller deletes it).
  Zcad::ErrorStatus newIterator(ZcDbSymbolTableIterator*& pIterator, bool atBeginning = true,
                                bool skipDeleted = true) const;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  // Undo. An added record is filed as a partial undo record (the number of
  // records before it, to which undo cuts the list back), so that an open
  // that adds records costs what the records cost, not a copy of the whole
  // table; every other change files the whole table before it.
  bool filesChangesByPart() const override { return true; }
  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj) override;

  // --- platform ---
  // Record ids in table order.
  ZcDbObjectIdArray recordIds(bool includeErased = false) const;
  int numRecords(bool includeErased = false) const;
  // The class of the records this table holds.
  virtual ZcRxClass* recordDesc() const = 0;
  // The look-up of getAt without an open of the table: for database code that
  // runs while a caller holds the table open (or not at all). Null when
  // there is no such record.
  ZcDbObjectId lookUp(const wchar_t* name, bool includeErased = false) const;
  // A name not used by any record: prefix followed by the smallest free
  // number from 1 ("*U" -> "*U1", "*Paper_Space" -> "*Paper_Space1").
  CString uniqueName(const wchar_t* prefix) const;

protected:
  ZcDbSymbolTable();
  void fillIterator(ZcDbSymbolTableIterator& it, bool atBeginning, bool skipDeleted) const;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  friend class ZcDbSymbolTableRecord;
  // The live record of a name other than except (null when none).
  ZcDbObjectId findLive(const wchar_t* name, ZcDbObjectId except) const;
  kxp::SymbolIndex& index() const;
  void invalidateIndex();
  // The write check of an append of a record to mIds: files the partial undo
  // record that takes it back.
  void fileAppendUndo(bool recordModified);

  ZcDbObjectIdArray mIds;
  mutable std::unique_ptr<kxp::SymbolIndex> mpIndex;
};

class ZcDbSymbolTableRecord : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbSymbolTableRecord);

  ~ZcDbSymbolTableRecord() override;

  // The name: the record's own text (first two forms) or a new copy that the
  // caller frees with zcutDelString (wchar_t*& form).
  Zcad::ErrorStatus getName(const wchar_t*& pName) const;
  Zcad::ErrorStatus getName(wchar_t*& pName) const;
  Zcad::ErrorStatus getName(CString& name) const;
  const wchar_t* getName() const;
  // Renames (see the rules above).
  Zcad::ErrorStatus setName(const wchar_t* pName);

  // Dependent on an external reference ("xref|name"), and whether that
  // reference is resolved.
  bool isDependent() const;
  bool isResolved() const;
  // False for records whose name is fixed (layer "0" ...).
  virtual bool isRenamable() const;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // Writes the subclass marker "AcDbSymbolTableRecord"; a derived record then
  // writes its own marker and calls dxfOutNameAndFlags.
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  // Wblock clone into another drawing: a record of the same name in the
  // destination table is used instead (kDrcIgnore, the default) or replaced
  // by the clone's data (kDrcReplace); otherwise the clone joins the
  // destination's table of the same kind.
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;

  // --- platform ---
  // The case-folded form names are compared in.
  static CString foldName(const wchar_t* name);
  // The table of this record's kind in a database (null id when missing).
  virtual ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const = 0;

protected:
  ZcDbSymbolTableRecord();

  // The naming rule of the table: eOk or eInvalidSymbolTableName.
  virtual Zcad::ErrorStatus validateName(const wchar_t* name) const;
  // Called when the name changed (a block updates its anonymous flag).
  virtual void nameChanged() {}
  // Called when a table added the record to a database (open for write):
  // a record fills in references to other records it lacks.
  virtual void addedToDatabase(ZcDbDatabase*) {}
  // Whether a name "*U" (a star and one letter) asks for a unique anonymous
  // name "*U<n>" (block records).
  virtual bool acceptsAnonymousNames() const { return false; }
  // Whether several live records may share this name (viewports "*Active").
  virtual bool allowsSharedName(const wchar_t* /*name*/) const { return false; }
  // The record of another drawing's table of this kind that stands for this
  // one in a wblock clone (null: none): the live record of the same name.
  virtual ZcDbObjectId counterpartIn(const ZcDbSymbolTable* table) const;
  // The flag bits the record files in DXF group 70 besides the dependency
  // bits (16: dependent on an external reference, 32: resolved).
  virtual std::int16_t dxfFlags() const { return 0; }
  virtual void setDxfFlags(std::int16_t) {}
  // Group 2 (name) and group 70 (flags), after the derived subclass marker.
  Zcad::ErrorStatus dxfOutNameAndFlags(ZcDbDxfFiler* filer) const;
  // Reads the items of the derived subclass: groups 2 and 70 are taken here;
  // every other item is passed to readItem (which answers false for an item
  // it does not know: it is skipped). Stops at the end of the object or at
  // extended data. subclass is the derived marker (must be next).
  template <class F>
  Zcad::ErrorStatus dxfInItems(ZcDbDxfFiler* filer, const wchar_t* subclass, F readItem);
  Zcad::ErrorStatus dxfInBegin(ZcDbDxfFiler* filer, const wchar_t* subclass);
  Zcad::ErrorStatus dxfInEnd(ZcDbDxfFiler* filer);
  bool dxfInCommon(const resbuf& rb);

  // Sets the name without the rules (filing code, layout blocks swapped by
  // the layout manager). Asserts write access.
  void setNameUnchecked(const wchar_t* name);

  // The table that owns this record (read without an open), or null.
  ZcDbSymbolTable* ownerTable() const;
  // Protected records refuse erasing (eCannotBeErasedByCaller) except while
  // undoing.
  Zcad::ErrorStatus refuseEraseUnlessUndoing(bool erasing) const;

private:
  friend class ZcDbSymbolTable;
  friend CString kxp::SymbolRecordName(ZcDbObjectId recordId);
  CString mName;
  std::int16_t mDependencyFlags = 0;
};

namespace kxp {

// Typed look-ups and iterators shared by every table: Rec is the record
// class, Iter the table's iterator class.
template <class Rec>
class SymbolTableIteratorOf : public ZcDbSymbolTableIterator {
public:
  using ZcDbSymbolTableIterator::getRecord;
  Zcad::ErrorStatus getRecord(Rec*& pRecord, ZcDb::OpenMode mode = ZcDb::kForRead, bool openErasedRec = false) const {
    pRecord = nullptr;
    ZcDbObjectId id;
    Zcad::ErrorStatus es = getRecordId(id);
    if (es != Zcad::eOk) return es;
    return zcdbOpenObject(pRecord, id, mode, openErasedRec);
  }
};

template <class Rec, class Iter>
class SymbolTableOf : public ZcDbSymbolTable {
public:
  using ZcDbSymbolTable::getAt;
  using ZcDbSymbolTable::newIterator;
  Zcad::ErrorStatus getAt(const wchar_t* entryName, Rec*& pRec, ZcDb::OpenMode openMode,
                          bool openErasedRec = false) const {
    pRec = nullptr;
    ZcDbObjectId id;
    Zcad::ErrorStatus es = getAt(entryName, id, openErasedRec);
    if (es != Zcad::eOk) return es;
    return zcdbOpenObject(pRec, id, openMode, openErasedRec);
  }
  Zcad::ErrorStatus newIterator(Iter*& pIterator, bool atBeginning = true, bool skipDeleted = true) const {
    assertReadEnabled();
    pIterator = new Iter();
    fillIterator(*pIterator, atBeginning, skipDeleted);
    return Zcad::eOk;
  }
  ZcRxClass* recordDesc() const override { return Rec::desc(); }

protected:
  SymbolTableOf() = default;
};

}  // namespace kxp
