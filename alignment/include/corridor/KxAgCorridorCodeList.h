// KxAgCorridorCodeList: one kind of codes of a corridor code style set, the
// part that the alignments module's set (string and surface codes) and the
// corridors module's set (point, link and shape codes) keep alike. A kind is
// two fixed entries held by the set ("<ПО УМОЛЧАНИЮ>", "<БЕЗ КОДА>") and an
// ordered array of the entries the set owns; names are compared without
// regard to case and the fixed entries take no part in the name tests.
//
// `Entry` is the set's entry class and `Code` its code-name field. An entry
// class keeps its constructors, destructor and filer operations protected,
// so that only its set (through these functions) makes, files and deletes
// entries: either the entry class befriends this template (`Access` void),
// or the set passes as `Access` a class of its own with the static
// operations make(owner), copy(from), destroy(entry), out(entry, filer) and
// in(entry, filer), and the entry class befriends the set alone.
//
// Record of a kind: the default entry's record, the no-code entry's record,
// Int32 count, then that many entry records in list order.
#pragma once

#include <foundation/KxBsUniqueName.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <type_traits>

class ZcDbDwgFiler;
class ZcDbObject;
class ZcDbObjectId;

namespace kxag {

// Code names are the same without regard to case (Cyrillic included).
bool sameCodeName(const CString& a, const CString& b);
// The fields that both entry records carry after their version: String
// code, String description, Boolean visibility, HardPointerId object style.
void writeCodeFields(ZcDbDwgFiler* filer, const CString& code, const CString& description, int visibility,
                     const ZcDbObjectId& objectStyle);
// Reads them straight into the entry (visibility as 0 or 1): a record that
// breaks off keeps what was read before the break.
void readCodeFields(ZcDbDwgFiler* filer, CString& code, CString& description, int& visibility,
                    ZcDbObjectId& objectStyle);
// Writes the count of a list.
void writeCodeCount(ZcDbDwgFiler* filer, int count);
// Reads the count of a list: the filer's status when the read fails;
// eDwgObjectImproperlyRead (recorded on the filer) when the count is negative
// or the rest of the record cannot hold that many entries of at least
// `minEntryBytes` bytes, so that a damaged count neither builds entries
// without end nor reads past the record.
Zcad::ErrorStatus readCodeCount(ZcDbDwgFiler* filer, std::int32_t& count, std::int64_t minEntryBytes);

}  // namespace kxag

template <class Entry, CString Entry::*Code, class Access = void>
class KxAgCorridorCodeList {
public:
  using List = ZcArray<Entry*>;
  // Candidates " (1)" to " (999999)" are tried for a free code name.
  static constexpr int kMaxCodeSuffix = 999999;

  // The index of the first entry named `name`; -1 when there is none.
  static int find(const List& list, const CString& name) {
    for (int i = 0; i < list.length(); ++i)
      if (kxag::sameCodeName(list[i]->*Code, name)) return i;
    return -1;
  }

  // `name` when no entry has it; else the first of "name (1)", "name (2)",
  // ... that no entry has. When all up to kMaxCodeSuffix are taken, the last
  // candidate is returned although it is taken.
  static CString next(const List& list, const CString& name) {
    return kxbs::uniqueName(name, [&list](const CString& candidate) { return find(list, candidate) >= 0; },
                            kMaxCodeSuffix);
  }

  // Deletes every entry and frees the list's storage.
  static void clear(List& list) {
    for (int i = 0; i < list.length(); ++i) {
      if constexpr (std::is_void_v<Access>)
        delete list[i];
      else
        Access::destroy(list[i]);
    }
    list.setPhysicalLength(0);
  }

  // A fixed entry takes the fields of `from` (its assignment asserts write
  // access), then `owner`.
  static void assignFixed(Entry& entry, const Entry& from, ZcDbObject* owner) {
    entry = from;
    entry.setOwnerDbObject(owner);
  }

  // The list becomes copies of the entries of `from`, in order, each owned
  // by `owner`.
  static void assignList(List& list, const List& from, ZcDbObject* owner) {
    clear(list);
    for (int i = 0; i < from.length(); ++i) {
      Entry* entry = nullptr;
      if constexpr (std::is_void_v<Access>)
        entry = new Entry(*from[i]);
      else
        entry = Access::copy(*from[i]);
      entry->setOwnerDbObject(owner);
      list.append(entry);
    }
  }

  // Writes the kind's record; the filer's status tells of failures.
  static void write(ZcDbDwgFiler* filer, const Entry& fixedDefault, const Entry& fixedNoCodes, const List& list) {
    out(fixedDefault, filer);
    out(fixedNoCodes, filer);
    kxag::writeCodeCount(filer, list.length());
    for (int i = 0; i < list.length(); ++i) out(*list[i], filer);
  }

  // Reads the kind's record into the fixed entries and appends the listed
  // entries, each new one owned by `owner`, to `list`. A failure ends the
  // read with its status (the rest of the record would be read out of step)
  // and keeps what was read up to there, the entry that failed included.
  static Zcad::ErrorStatus read(ZcDbDwgFiler* filer, Entry& fixedDefault, Entry& fixedNoCodes, List& list,
                                ZcDbObject* owner, std::int64_t minEntryBytes) {
    if (const Zcad::ErrorStatus es = in(fixedDefault, filer); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = in(fixedNoCodes, filer); es != Zcad::eOk) return es;
    std::int32_t count = 0;
    if (const Zcad::ErrorStatus es = kxag::readCodeCount(filer, count, minEntryBytes); es != Zcad::eOk) return es;
    for (std::int32_t i = 0; i < count; ++i) {
      Entry* entry = nullptr;
      if constexpr (std::is_void_v<Access>)
        entry = new Entry(owner);
      else
        entry = Access::make(owner);
      list.append(entry);
      if (const Zcad::ErrorStatus es = in(*entry, filer); es != Zcad::eOk) return es;
    }
    return Zcad::eOk;
  }

private:
  static void out(const Entry& entry, ZcDbDwgFiler* filer) {
    if constexpr (std::is_void_v<Access>)
      entry.dwgOutFields(filer);
    else
      Access::out(entry, filer);
  }
  static Zcad::ErrorStatus in(Entry& entry, ZcDbDwgFiler* filer) {
    if constexpr (std::is_void_v<Access>)
      return entry.dwgInFields(filer);
    else
      return Access::in(entry, filer);
  }
};
