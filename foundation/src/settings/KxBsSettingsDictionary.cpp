// Settings in drawing dictionaries: sections are nested dictionaries, keys
// are xrecords holding (1, name)(group, value) pairs.
#include <foundation/KxBsSettingsDictionary.h>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DictionaryIterator.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/SymbolNames.h>
#include <db/Xrecord.h>

#include <vector>

namespace {

// Keeps named settings inside a drawing, with setSection choosing a section and optionally a key
// that the other calls then work on. Each typed write builds a two-element chain and hands it to
// writeBuf, which merges it into the key's xrecord; each typed read gets a copy from readBuf and
// accepts it only if the group code fits. Reads and writes therefore fail until a key is selected.
// Objects are opened for one call and closed again, and only their ids are kept in between.
constexpr short kNameCode = 1;
constexpr short kIntCode = 90;
constexpr short kDoubleCode = 40;
// Same code as a name, so the code alone cannot tell a string value from a name; only the position
// can. This is why the chains are walked two elements at a time.
constexpr short kStringCode = 1;
constexpr short kSoftPointerCode = 330;
constexpr short kHardPointerCode = 340;

// Both kinds of slash divide a path and may be mixed; stored section paths are written with the
// backslash.
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The entry `name` of an open dictionary, by the dictionary's own lookup: an
// erased entry that is still listed is found (and then cannot be opened).
bool FindEntry(const ZcDbDictionary* dict, const CString& name, ZcDbObjectId& id) {
  return dict->getAt(name.GetString(), id) == Zcad::eOk && !id.isNull();
}

// Whether the name element of a pair matches; setting names ignore letter case.
bool NameMatches(const resbuf* element, const CString& name) {
  return element->restype == kNameCode && element->resval.rstring != nullptr &&
         name.CompareNoCase(element->resval.rstring) == 0;
}

// Releases a resbuf chain when the scope ends.
struct ChainHolder {
  // Owns the whole chain, so a chain placed here must not be released elsewhere, and code that
  // needs elements for longer has to copy them.
  resbuf* chain = nullptr;
  ~ChainHolder() { zcutRelRb(chain); }
};

}  // namespace

KxBsSettingsDictionary::KxBsSettingsDictionary(ZcDbDatabase* db) {
  // Null means the working drawing. With no drawing at all the root stays null, and setSection
  // then has nowhere to start.
  if (db == nullptr) db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  m_idRoot = db->namedObjectsDictionaryId();
  m_idSection = m_idRoot;
  m_strSection = L"\\";
}

KxBsSettingsDictionary::~KxBsSettingsDictionary() = default;

// --- selection ---

Zcad::ErrorStatus KxBsSettingsDictionary::setSection(const wchar_t* path, bool create) {
  // In "A\B\C" the last part is a key in section A\B; a trailing separator, as in "A\B\", makes
  // all parts sections and selects no key. A leading separator starts at the root, otherwise the
  // path continues from the current section. With `create`, missing sections and a missing key are
  // added on the way.
  CString text;
  if (path == nullptr) {
    ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
    m_idRoot = working != nullptr ? working->namedObjectsDictionaryId() : ZcDbObjectId();
    m_idSection = m_idRoot;
    m_strSection = m_idRoot.isNull() ? CString() : CString(L"\\");
    m_idKey.setNull();
    m_strKey.Empty();
  } else {
    text = path;
  }
  text.Trim(L' ');

  bool absolute = false;
  bool wantKey = true;
  if (!text.IsEmpty() && IsSeparator(text[0])) {
    absolute = true;
    text = text.Mid(1);
  }
  if (!text.IsEmpty() && IsSeparator(text[text.GetLength() - 1])) {
    wantKey = false;
    text = text.Left(text.GetLength() - 1);
  }

  // Only separators were given, as in "\": the root itself is selected and the key is dropped,
  // without opening anything.
  if (absolute && text.IsEmpty()) {
    if (m_idRoot.isNull()) return Zcad::eNullObjectId;
    m_idSection = m_idRoot;
    m_strSection = L"\\";
    m_idKey.setNull();
    m_strKey.Empty();
    return Zcad::eOk;
  }

  // Components, each judged by the host's symbol-name rules (an empty one
  // included).
  std::vector<CString> components;
  CString current;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (IsSeparator(text[i])) {
      components.push_back(current);
      current.Empty();
    } else {
      current += text[i];
    }
  }
  // The last part has no separator behind it, so it is added here. The list thus holds at least
  // one entry, which keeps `components.size() - 1` from wrapping and `components.back()` valid.
  components.push_back(current);
  // All names are checked before the first dictionary is opened, so a bad name late in the path
  // cannot leave half of the sections created.
  for (const CString& component : components) {
    if (Zcad::ErrorStatus es = zcdbSNValid(component.GetString(), false); es != Zcad::eOk) return es;
  }

  ZcDbObjectId startId = m_idRoot;
  CString sectionPath = L"\\";
  if (!absolute && !m_idSection.isNull()) {
    startId = m_idSection;
    sectionPath = m_strSection;
  }
  // Creating needs write access at each level, because setAt may have to add the next section to
  // whichever dictionary is open.
  const ZcDb::OpenMode mode = create ? ZcDb::kForWrite : ZcDb::kForRead;
  ZcDbDictionary* dict = nullptr;
  if (startId.isNull()) return Zcad::eNullObjectId;
  if (Zcad::ErrorStatus es = zcdbOpenObject(dict, startId, mode); es != Zcad::eOk) return es;

  // "A\B\C" has three parts and two sections; "A\B\" has two parts, both sections.
  const std::size_t sectionCount = wantKey ? components.size() - 1 : components.size();
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const CString& name = components[i];
    ZcDbDictionary* next = nullptr;
    ZcDbObjectId entryId;
    if (FindEntry(dict, name, entryId)) {
      ZcDbObject* entry = nullptr;
      if (zcdbOpenObject(entry, entryId, mode) != Zcad::eOk) {
        dict->close();
        return Zcad::eInvalidKey;
      }
      // A name may already belong to something else, such as a record; such an entry is neither
      // walked into nor replaced.
      next = ZcDbDictionary::cast(entry);
      if (next == nullptr) {
        entry->close();
        dict->close();
        return Zcad::eInvalidKey;
      }
    } else if (!create) {
      dict->close();
      return Zcad::eKeyNotFound;
    } else {
      auto* added = new ZcDbDictionary();
      ZcDbObjectId addedId;
      if (Zcad::ErrorStatus es = dict->setAt(name.GetString(), added, addedId); es != Zcad::eOk) {
        dict->close();
        // Once setAt has taken the object in, the database owns it; only an object that never got
        // there may be deleted here.
        if (!added->isDatabaseResident()) delete added;
        return es;
      }
      next = added;  // left open for write by setAt
    }
    // The parent is closed only after the child is open, so exactly one dictionary is open at the
    // top of each round.
    dict->close();
    dict = next;
    sectionPath += name;
    sectionPath += L"\\";
  }

  ZcDbObjectId keyId;
  CString keyName;
  if (wantKey) {
    keyName = components.back();
    ZcDbObjectId entryId;
    if (FindEntry(dict, keyName, entryId)) {
      ZcDbObject* entry = nullptr;
      if (zcdbOpenObject(entry, entryId, ZcDb::kForRead) != Zcad::eOk) {
        dict->close();
        return Zcad::eInvalidKey;
      }
      // The entry is opened just to learn its class; the id is kept only if it is an xrecord,
      // which the later calls rely on.
      const bool isRecord = ZcDbXrecord::cast(entry) != nullptr;
      entry->close();
      if (!isRecord) {
        dict->close();
        return Zcad::eInvalidKey;
      }
      keyId = entryId;
    } else if (!create) {
      dict->close();
      return Zcad::eKeyNotFound;
    } else {
      auto* record = new ZcDbXrecord();
      if (Zcad::ErrorStatus es = dict->setAt(keyName.GetString(), record, keyId); es != Zcad::eOk) {
        dict->close();
        if (!record->isDatabaseResident()) delete record;
        return es;
      }
      // setAt leaves the new record open, and it must be closed before writeBuf or readBuf can
      // open it by id.
      record->close();
    }
  }

  // The id has to be taken while the dictionary is still open. The selection changes only from
  // here on, so a failed walk keeps the previous one; a path without a key clears the old key.
  const ZcDbObjectId sectionId = dict->objectId();
  dict->close();
  m_idSection = sectionId;
  m_strSection = sectionPath;
  m_idKey = keyId;
  m_strKey = keyName;
  return Zcad::eOk;
}

// A selected key is erased first and alone, leaving its section selected; a second call would then
// go for the section itself.
Zcad::ErrorStatus KxBsSettingsDictionary::eraseSection() {
  if (!m_idKey.isNull()) {
    ZcDbObject* record = nullptr;
    if (Zcad::ErrorStatus es = zcdbOpenObject(record, m_idKey, ZcDb::kForWrite); es != Zcad::eOk) return es;
    // Read while the record is open, since the owner is needed after the record has been erased
    // and closed.
    const ZcDbObjectId ownerId = record->ownerId();
    Zcad::ErrorStatus es = record->erase();
    record->close();
    if (es != Zcad::eOk) return es;
    // The entry goes too, so the name is free for a new key.
    ZcDbDictionary* owner = nullptr;
    if (zcdbOpenObject(owner, ownerId, ZcDb::kForWrite) == Zcad::eOk) {
      owner->remove(m_idKey);
      owner->close();
    }
    m_idKey.setNull();
    m_strKey.Empty();
    return Zcad::eOk;
  }
  if (m_idSection.isNull()) return Zcad::eOk;
  // The named-objects dictionary holds the drawing's own dictionaries: it is
  // never erased through a settings store.
  if (m_idSection == m_idRoot) return Zcad::eNotApplicable;
  ZcDbDictionary* section = nullptr;
  if (Zcad::ErrorStatus es = zcdbOpenObject(section, m_idSection, ZcDb::kForWrite); es != Zcad::eOk) return es;
  Zcad::ErrorStatus es = section->erase();
  section->close();
  if (es != Zcad::eOk) return es;
  // The erased section can no longer be a starting point for relative paths, so the selection
  // falls back to the root.
  m_idSection = m_idRoot;
  m_strSection = L"\\";
  return Zcad::eOk;
}

// Empties without removing: a selected key loses its pairs but stays selected, and otherwise the
// entries of the section are erased while the section remains.
Zcad::ErrorStatus KxBsSettingsDictionary::clearSection() {
  if (!m_idKey.isNull()) {
    ZcDbXrecord* record = nullptr;
    if (Zcad::ErrorStatus es = zcdbOpenObject(record, m_idKey, ZcDb::kForWrite); es != Zcad::eOk) return es;
    // A null chain leaves the record without data; its entry in the dictionary is not touched.
    const Zcad::ErrorStatus es = record->setFromRbChain(static_cast<const resbuf*>(nullptr));
    record->close();
    return es;
  }
  if (m_idSection.isNull()) return Zcad::eKeyNotFound;
  if (m_idSection == m_idRoot) return Zcad::eNotApplicable;
  ZcDbDictionary* section = nullptr;
  if (Zcad::ErrorStatus es = zcdbOpenObject(section, m_idSection, ZcDb::kForWrite); es != Zcad::eOk) return es;
  // The ids are collected first, so that no entry is erased while the iterator is still walking
  // the dictionary.
  std::vector<ZcDbObjectId> entries;
  ZcDbDictionaryIterator* it = section->newIterator();
  for (; !it->done(); it->next()) entries.push_back(it->objectId());
  delete it;
  Zcad::ErrorStatus result = Zcad::eOk;
  for (const ZcDbObjectId& id : entries) {
    ZcDbObject* entry = nullptr;
    // Opened even if erased, so an entry that is already gone but still listed counts as done
    // instead of stopping the loop.
    Zcad::ErrorStatus es = zcdbOpenObject(entry, id, ZcDb::kForWrite, true);
    if (es == Zcad::eOk) {
      if (!entry->isErased()) es = entry->erase();
      entry->close();
    }
    if (es != Zcad::eOk) {
      // The first failure ends the loop and is reported; entries erased before it stay erased.
      result = es;
      break;
    }
  }
  section->close();
  return result;
}

// --- pairs ---

bool KxBsSettingsDictionary::writeBuf(resbuf*& pair) {
  // The pair must be a name element followed by a value element. Both are copied below, so the
  // caller keeps and releases its own chain.
  if (m_idKey.isNull() || pair == nullptr || pair->rbnext == nullptr || pair->resval.rstring == nullptr) return false;
  ZcDbXrecord* record = nullptr;
  if (zcdbOpenObject(record, m_idKey, ZcDb::kForWrite) != Zcad::eOk) return false;
  ChainHolder data;
  record->rbChain(&data.chain);
  const CString name(pair->resval.rstring);

  bool replaced = false;
  resbuf* lastPair = nullptr;  // the value element of the last whole pair
  for (resbuf* element = data.chain; element != nullptr && element->rbnext != nullptr;
       element = element->rbnext->rbnext) {
    lastPair = element->rbnext;
    // A write matches the name letter case included (a read ignores case): another
    // spelling of a stored name adds a pair of its own.
    if (element->restype != kNameCode || element->resval.rstring == nullptr ||
        name.Compare(element->resval.rstring) != 0) {
      continue;
    }
    // The value element takes the new group code and value.
    resbuf* old = element->rbnext;
    // Only the value element is exchanged. With (1,"A")(90,5)(1,"B")(90,7), writing 2.5 to "A"
    // gives (1,"A")(40,2.5)(1,"B")(90,7): the type may change while the order stays.
    resbuf* value = kxp::copyResbuf(pair->rbnext);
    value->rbnext = old->rbnext;
    // Cut off first, because releasing the old element would otherwise take all following pairs
    // with it.
    old->rbnext = nullptr;
    zcutRelRb(old);
    element->rbnext = value;
    replaced = true;
    break;
  }
  if (!replaced) {
    // Appended right after the last whole pair: a lone element left at the
    // end (a name without a value) would shift every later pair by one, so
    // it is dropped.
    resbuf*& end = lastPair != nullptr ? lastPair->rbnext : data.chain;
    zcutRelRb(end);
    end = kxp::copyResbuf(pair);
    end->rbnext = kxp::copyResbuf(pair->rbnext);
  }
  // The edited copy replaces the record's contents as a whole; until this call the stored data is
  // unchanged.
  const Zcad::ErrorStatus es = record->setFromRbChain(data.chain);
  record->close();
  return es == Zcad::eOk;
}

// On success `value` is a copy that the caller must release; on failure it is left alone. If
// spellings differing only in case are stored, the first one in the chain is returned.
bool KxBsSettingsDictionary::readBuf(const CString& name, resbuf*& value) {
  if (m_idKey.isNull()) return false;
  ZcDbXrecord* record = nullptr;
  if (zcdbOpenObject(record, m_idKey, ZcDb::kForRead) != Zcad::eOk) return false;
  ChainHolder data;
  record->rbChain(&data.chain);
  // The chain is the caller's own copy, so the record need not stay open during the search.
  record->close();
  for (const resbuf* element = data.chain; element != nullptr && element->rbnext != nullptr;
       element = element->rbnext->rbnext) {
    if (NameMatches(element, name)) {
      value = kxp::copyResbuf(element->rbnext);
      return value != nullptr;
    }
  }
  return false;
}

// --- typed writes ---

bool KxBsSettingsDictionary::write(const CString& name, int value) {
  ChainHolder pair{zcutBuildList(kNameCode, name.GetString(), kIntCode, value, 0)};
  return pair.chain != nullptr && writeBuf(pair.chain);
}

bool KxBsSettingsDictionary::write(const CString& name, double value) {
  ChainHolder pair{zcutBuildList(kNameCode, name.GetString(), kDoubleCode, value, 0)};
  return pair.chain != nullptr && writeBuf(pair.chain);
}

bool KxBsSettingsDictionary::write(const CString& name, const CString& value) {
  ChainHolder pair{zcutBuildList(kNameCode, name.GetString(), kStringCode, value.GetString(), 0)};
  return pair.chain != nullptr && writeBuf(pair.chain);
}

// A null id is stored as the name {0, 0} and not refused, so "no object" can be saved; readId
// turns it back into a null id.
bool KxBsSettingsDictionary::writeId(const CString& name, int groupCode, const ZcDbObjectId& value) {
  ads_name adsName = {0, 0};
  if (!value.isNull() && zcdbGetZdsName(adsName, value) != Zcad::eOk) return false;
  ChainHolder pair{zcutBuildList(kNameCode, name.GetString(), groupCode, static_cast<const LONG_PTR*>(adsName), 0)};
  return pair.chain != nullptr && writeBuf(pair.chain);
}

bool KxBsSettingsDictionary::write(const CString& name, const ZcDbSoftPointerId& value) {
  return writeId(name, kSoftPointerCode, value);
}

bool KxBsSettingsDictionary::write(const CString& name, const ZcDbHardPointerId& value) {
  return writeId(name, kHardPointerCode, value);
}

// --- typed reads ---

bool KxBsSettingsDictionary::read(const CString& name, int& value) {
  // The stored group code must match exactly: a setting written as a double is not converted and
  // reads as false here. `value` changes only on success, so the caller can preset a default.
  ChainHolder rb;
  if (!readBuf(name, rb.chain) || rb.chain->restype != kIntCode) return false;
  value = rb.chain->resval.rlong;
  return true;
}

bool KxBsSettingsDictionary::read(const CString& name, double& value) {
  ChainHolder rb;
  if (!readBuf(name, rb.chain) || rb.chain->restype != kDoubleCode) return false;
  value = rb.chain->resval.rreal;
  return true;
}

bool KxBsSettingsDictionary::read(const CString& name, CString& value) {
  ChainHolder rb;
  if (!readBuf(name, rb.chain) || rb.chain->restype != kStringCode) return false;
  // A stored null string reads as empty text, and the call still succeeds.
  value = rb.chain->resval.rstring != nullptr ? rb.chain->resval.rstring : L"";
  return true;
}

bool KxBsSettingsDictionary::readId(const CString& name, int groupCode, ZcDbObjectId& value) {
  ChainHolder rb;
  if (!readBuf(name, rb.chain) || rb.chain->restype != groupCode) return false;
  // The nil name is handled before the conversion, so a saved null id succeeds with a null result
  // instead of depending on what zcdbGetObjectId does with it.
  if (zds_name_nil(rb.chain->resval.rlname)) {
    value.setNull();
    return true;
  }
  ZcDbObjectId id;
  if (zcdbGetObjectId(id, rb.chain->resval.rlname) != Zcad::eOk) return false;
  value = id;
  return true;
}

// Works through a plain id and assigns it back only on success. A reference saved as a hard
// pointer has code 340 and is not found by this soft-pointer read, which asks for 330.
bool KxBsSettingsDictionary::read(const CString& name, ZcDbSoftPointerId& value) {
  ZcDbObjectId id = value;
  if (!readId(name, kSoftPointerCode, id)) return false;
  value = id;
  return true;
}

bool KxBsSettingsDictionary::read(const CString& name, ZcDbHardPointerId& value) {
  ZcDbObjectId id = value;
  if (!readId(name, kHardPointerCode, id)) return false;
  value = id;
  return true;
}
