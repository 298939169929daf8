// DXF export and import of a whole database.
#include <db/DxfFile.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <db/AdsNames.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Layout.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DictionaryIterator.h>
#include <db/DimStyleTable.h>
#include <db/DrawingCheck.h>
#include <db/DxfReaderFiler.h>
#include <db/DxfSubEntities.h>
#include <db/DxfWriterFiler.h>
#include <db/CmColor.h>
#include <db/Entity.h>
#include <db/EntityGraphicsCapture.h>
#include <db/FileEventHook.h>
#include <db/LayerTable.h>
#include <db/LinetypeTable.h>
#include <db/LineWeights.h>
#include <db/MemoryDwgFiler.h>
#include <db/ProxyObject.h>
#include <db/RegAppTable.h>
#include <db/RegAppTableRecord.h>
#include <db/Resbuf.h>
#include <db/StandardContents.h>
#include <db/SymbolTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/Xrecord.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <mfc/Utf16.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>

#include "BigPages.h"
#include "CodePages.h"
#include "DbInternal.h"
#include "ObjectPool.h"
#include "DrawingFileIO.h"
#include "SymbolTableInternal.h"

namespace kxp {

namespace {

constexpr std::uint64_t kMaxDxfFileSize = std::uint64_t(1) << 30;
constexpr const wchar_t* kFiledStateMarker = L"KxDbFiledState";
constexpr std::size_t kChunk = 127;
// A group code no value kind belongs to: the reader skips such groups.
constexpr int kSkippedCode = 1072;
// Warnings one read keeps (a damaged file may give one for every record).
constexpr std::size_t kMaxWarnings = 100;
// Groups one read keeps in proxies of records it does not model (each takes
// far more memory than its text).
constexpr std::size_t kMaxKeptGroups = std::size_t(1) << 22;

thread_local std::wstring gLastMessage;
thread_local DxfInSummary gLastSummary;

struct TableKind {
  const wchar_t* dxfName;
  const wchar_t* tableClass;
  DbRoot root;
};

constexpr TableKind kTables[] = {
    {L"VPORT", L"AcDbViewportTable", DbRoot::kViewportTable},
    {L"LTYPE", L"AcDbLinetypeTable", DbRoot::kLinetypeTable},
    {L"LAYER", L"AcDbLayerTable", DbRoot::kLayerTable},
    {L"STYLE", L"AcDbTextStyleTable", DbRoot::kTextStyleTable},
    {L"VIEW", L"AcDbViewTable", DbRoot::kViewTable},
    {L"UCS", L"AcDbUCSTable", DbRoot::kUCSTable},
    {L"APPID", L"AcDbRegAppTable", DbRoot::kRegAppTable},
    {L"DIMSTYLE", L"AcDbDimStyleTable", DbRoot::kDimStyleTable},
    {L"BLOCK_RECORD", L"AcDbBlockTable", DbRoot::kBlockTable},
};
constexpr int kDimStyleKind = 7;
constexpr int kBlockRecordKind = 8;

// DXF record names that readers know without a CLASSES entry.
bool isFixedDxfName(const std::wstring& name) {
  static const std::set<std::wstring> kFixed = {
      L"TABLE", L"VPORT", L"LTYPE", L"LAYER", L"STYLE", L"VIEW", L"UCS", L"APPID", L"DIMSTYLE", L"BLOCK_RECORD",
      L"BLOCK", L"ENDBLK", L"DICTIONARY", L"XRECORD", L"GROUP", L"MLINESTYLE", L"ACAD_PROXY_OBJECT",
      L"ACAD_PROXY_ENTITY", L"3DFACE", L"3DSOLID", L"ARC", L"ATTDEF", L"ATTRIB", L"BODY", L"CIRCLE", L"DIMENSION",
      L"ELLIPSE", L"INSERT", L"LEADER", L"LINE", L"LWPOLYLINE", L"HATCH", L"MLINE", L"MTEXT", L"OLEFRAME",
      L"OLE2FRAME", L"POINT", L"POLYLINE", L"RAY", L"REGION", L"SEQEND", L"SHAPE", L"SOLID", L"SPLINE", L"TEXT",
      L"TOLERANCE", L"TRACE", L"VERTEX", L"VIEWPORT", L"XLINE"};
  return kFixed.count(name) != 0;
}

std::wstring upper(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

bool startsWith(const wchar_t* s, const wchar_t* prefix) {
  if (s == nullptr) return false;
  for (; *prefix; ++prefix, ++s)
    if (*s != *prefix) return false;
  return true;
}

// Classes whose DXF groups are complete: the platform's own host classes.
bool isHostClass(const ZcRxClass* cls) { return cls != nullptr && startsWith(cls->name(), L"AcDb"); }
bool isHostClassName(const std::wstring& name) { return name.compare(0, 4, L"AcDb") == 0; }
// The most parents a CLASSES row may give.
constexpr std::size_t kMaxClassParents = 256;

// The record name of a class: its DXF name as registered (two classes may
// differ only in letter case), else its class name in upper case.
std::wstring dxfNameOfClass(const ZcRxClass* cls) {
  if (cls == nullptr) return std::wstring();
  if (cls->dxfName() != nullptr && *cls->dxfName() != 0) return cls->dxfName();
  return upper(cls->name());
}

bool isProxy(const ZcDbObject* obj) {
  return ZcDbProxyObject::cast(obj) != nullptr || ZcDbProxyEntity::cast(obj) != nullptr;
}

const ProxyClassRecord& proxyRecord(const ZcDbObject* obj) {
  if (const ZcDbProxyObject* p = ZcDbProxyObject::cast(obj)) return p->classRecord();
  return ZcDbProxyEntity::cast(obj)->classRecord();
}

// Opens an object for reading while it is written; an object the caller
// holds open for write is readable as it is.
class ReadOpen {
public:
  explicit ReadOpen(ZcDbObjectId id) {
    if (zcdbOpenObject(mObj, id, ZcDb::kForRead, true) == Zcad::eOk) {
      mOpened = true;
      return;
    }
    mObj = nullptr;
    DbStub* s = id.stub();
    if (s != nullptr && s->object != nullptr && s->object->isReadEnabled()) mObj = s->object;
  }
  ~ReadOpen() {
    if (mOpened && mObj != nullptr) mObj->close();
  }
  ReadOpen(const ReadOpen&) = delete;
  ReadOpen& operator=(const ReadOpen&) = delete;
  ZcDbObject* get() const { return mObj; }

private:
  ZcDbObject* mObj = nullptr;
  bool mOpened = false;
};

bool isLive(const DbStub* s) { return s != nullptr && s->object != nullptr && !s->erased && !s->unappended; }

// The header variables the DXF writer writes from the database: a file's
// own values of these are taken by the database, never kept beside it.
bool isDatabaseHeaderVariable(std::wstring_view name) {
  static const std::set<std::wstring_view> kOwned = {
      L"$ACADVER",   L"$EXTMIN",    L"$EXTMAX",    L"$LIMMIN",     L"$LIMMAX",    L"$ORTHOMODE", L"$FILLMODE",
      L"$LTSCALE",   L"$TEXTSIZE",  L"$TEXTSTYLE", L"$CLAYER",     L"$CELTYPE",   L"$CECOLOR",   L"$CELTSCALE",
      L"$DIMSTYLE",  L"$CTABLESTYLE", L"$LUNITS",  L"$LUPREC",     L"$AUNITS",    L"$AUPREC",    L"$ELEVATION",
      L"$THICKNESS", L"$PDMODE",    L"$ISOLINES",  L"$PDSIZE",     L"$PLINEWID",  L"$TILEMODE",  L"$ANGBASE",
      L"$ANGDIR",    L"$UCSORG",    L"$UCSXDIR",   L"$UCSYDIR",    L"$HANDSEED",  L"$MEASUREMENT", L"$CELWEIGHT",
      L"$LWDISPLAY", L"$INSUNITS"};
  return kOwned.count(name) != 0;
}

// Group codes whose value is a handle.
bool isHandleCode(int code) {
  return code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
         code == 480 || code == 481 || code == 1005;
}

// Whether a header group's value text reads as its code's kind (numbers
// as numbers, handles as hexadecimal): only such groups are kept and
// written back, so a kept variable never makes a file other readers refuse.
bool headerGroupReads(int code, const std::wstring& value) {
  if (code < 0 || code == 999 || code == 9 || code == 0) return false;
  if (isHandleCode(code)) {
    if (value.empty() || value.size() > 16) return false;
    for (wchar_t c : value)
      if (!std::iswxdigit(static_cast<wint_t>(c))) return false;
    return true;
  }
  // The second and third coordinates of a point are groups of their own.
  const bool coordinate = (code >= 20 && code <= 39) || (code >= 120 && code <= 139) ||
                          (code >= 220 && code <= 239) || (code >= 1020 && code <= 1039);
  const ResbufKind kind = coordinate ? ResbufKind::kReal : resbufKind(code);
  if (kind == ResbufKind::kString) return true;
  if (kind == ResbufKind::kUnknown || kind == ResbufKind::kNone || kind == ResbufKind::kBinary ||
      kind == ResbufKind::kName)
    return false;
  std::string narrow;
  for (wchar_t c : value) {
    if (c < 0x20 || c > 0x7E) return false;
    narrow.push_back(static_cast<char>(c));
  }
  if (kind == ResbufKind::kReal || kind == ResbufKind::kPoint) {
    double d = 0;
    return DxfReaderFiler::parseReal(narrow, d) && std::isfinite(d);
  }
  std::int64_t n = 0;
  return DxfReaderFiler::parseInt(narrow, n);
}

// One header variable kept as read: its name and its groups in order.
struct KeptHeaderVariable {
  std::wstring name;
  std::vector<std::pair<int, std::wstring>> groups;
  // A variable that names a record the database holds as current, kept
  // because the file spelt it otherwise than the record (or named none):
  // the record it stood for when read (the fallback for an unknown name).
  bool names = false;
  ZcDbObjectId record;
  bool found = false;  // whether the name found that record
};

// The header variables whose value is the name of the drawing's current
// layer, linetype, text style, dimension style or table style.
constexpr const wchar_t* kNamingHeaderVariables[] = {L"$CLAYER", L"$CELTYPE", L"$TEXTSTYLE", L"$DIMSTYLE",
                                                     L"$CTABLESTYLE"};

// The database's current record a naming variable stands for (null for
// another variable).
ZcDbObjectId* namedHeaderRecord(DbHeader& h, std::wstring_view var) {
  if (var == L"$CLAYER") return &h.clayer;
  if (var == L"$CELTYPE") return &h.celtype;
  if (var == L"$TEXTSTYLE") return &h.textstyle;
  if (var == L"$DIMSTYLE") return &h.dimstyle;
  if (var == L"$CTABLESTYLE") return &h.tablestyle;
  return nullptr;
}

// The table styles of a drawing (null without them).
ZcDbObjectId tableStyleDictionary(ZcDbDatabase& db) {
  ZcDbObjectId id;
  ReadOpen nod(db.namedObjectsDictionaryId());
  const ZcDbDictionary* d = ZcDbDictionary::cast(nod.get());
  if (d == nullptr || d->getAt(L"ACAD_TABLESTYLE", id) != Zcad::eOk) id.setNull();
  return id;
}

// The record of the naming variable's table called `name` (names fold
// case as the table's look-up does); null when there is none.
ZcDbObjectId namedHeaderLookUp(ZcDbDatabase& db, std::wstring_view var, const std::wstring& name) {
  ZcDbObjectId id;
  if (var == L"$CTABLESTYLE") {
    ReadOpen open(tableStyleDictionary(db));
    const ZcDbDictionary* d = ZcDbDictionary::cast(open.get());
    if (d == nullptr || d->getAt(name.c_str(), id) != Zcad::eOk) id.setNull();
    return id;
  }
  const DbRoot root = var == L"$CLAYER"     ? DbRoot::kLayerTable
                      : var == L"$CELTYPE"   ? DbRoot::kLinetypeTable
                      : var == L"$TEXTSTYLE" ? DbRoot::kTextStyleTable
                                             : DbRoot::kDimStyleTable;
  return FindSymbolRecord(db.rootId(root), name.c_str());
}

// The name under which the drawing holds a naming variable's record.
CString namedHeaderRecordName(ZcDbDatabase& db, std::wstring_view var, ZcDbObjectId id) {
  CString name;
  if (id.isNull()) return name;
  if (var != L"$CTABLESTYLE") return SymbolRecordName(id);
  ReadOpen open(tableStyleDictionary(db));
  if (const ZcDbDictionary* d = ZcDbDictionary::cast(open.get())) d->nameAt(id, name);
  return name;
}

// The kept header variables of a database (none without the xrecord).
std::vector<KeptHeaderVariable> keptHeaderVariables(ZcDbDatabase& db) {
  std::vector<KeptHeaderVariable> vars;
  ZcDbObjectId id;
  {
    ReadOpen nod(db.namedObjectsDictionaryId());
    const ZcDbDictionary* d = ZcDbDictionary::cast(nod.get());
    if (d == nullptr || d->getAt(kDxfHeaderVariablesKey, id) != Zcad::eOk) return vars;
  }
  ReadOpen open(id);
  const ZcDbXrecord* x = ZcDbXrecord::cast(open.get());
  resbuf* chain = nullptr;
  if (x == nullptr || x->rbChain(&chain) != Zcad::eOk) return vars;
  ResbufChain owned(chain);
  // Groups out of the expected shape end the list (a damaged record).
  for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
    if (rb->restype == 3 && rb->resval.rstring != nullptr) {
      vars.push_back(KeptHeaderVariable{rb->resval.rstring, {}, false, ZcDbObjectId(), false});
      // A naming variable carries the record it stood for next.
      if (rb->rbnext != nullptr && rb->rbnext->restype == 340) {
        rb = rb->rbnext;
        vars.back().names = true;
        if (zcdbGetObjectId(vars.back().record, rb->resval.rlname) != Zcad::eOk) vars.back().record.setNull();
        if (rb->rbnext != nullptr && rb->rbnext->restype == 290) {
          rb = rb->rbnext;
          vars.back().found = rb->resval.rint != 0;
        }
      }
      continue;
    }
    if (vars.empty() || rb->restype != 70 || rb->rbnext == nullptr || rb->rbnext->restype != 1 ||
        rb->rbnext->resval.rstring == nullptr)
      break;
    vars.back().groups.emplace_back(rb->resval.rint, rb->rbnext->resval.rstring);
    rb = rb->rbnext;
  }
  return vars;
}

// Write-enables an object of the drawing being built for the reader's own
// changes, without notifications or undo.
class BuildWrite {
public:
  explicit BuildWrite(ZcDbObject* obj) : mObj(obj), mWas(obj->isWriteEnabled()) {
    if (!mWas) DatabaseAccess::setWriter(mObj, true);
  }
  ~BuildWrite() {
    if (!mWas) {
      DatabaseAccess::setWriter(mObj, false);
      DatabaseAccess::setModified(mObj, false);
    }
  }
  BuildWrite(const BuildWrite&) = delete;
  BuildWrite& operator=(const BuildWrite&) = delete;

private:
  ZcDbObject* mObj;
  bool mWas;
};

ZcDbObjectIdArray tableRecordIds(const ZcDbObject* table) {
  if (const ZcDbSymbolTable* t = ZcDbSymbolTable::cast(table)) return t->recordIds(false);
  return ZcDbObjectIdArray();
}

// ============================ writer ============================

struct ClassRow {
  std::wstring dxfName, className, appName;
  std::int32_t proxyFlags = 0;
  std::int32_t count = 0;
  bool wasProxy = false;
  bool entity = false;
  std::vector<std::wstring> parents;  // nearest first
};

// A CLASSES row has no group for the parents of its class: a class of a
// module carries them as extended data of this application (a 1000 group
// each, nearest first), so that a host without the module files the same
// class entry as one with it.
constexpr const wchar_t* kClassParentsApp = L"KX_PARENTS";

// The parents every reader assumes for a class without them.
std::vector<std::wstring> DefaultParents(bool entity) {
  if (entity) return {L"AcDbEntity", L"AcDbObject", L"AcRxObject"};
  return {L"AcDbObject", L"AcRxObject"};
}

// Hands the text on in pieces (a file being written); null keeps it all.
using DxfTextSink = std::function<Zcad::ErrorStatus(std::string_view)>;

class DxfWriter {
public:
  DxfWriter(ZcDbDatabase& db, int precision, DxfTextSink sink = nullptr)
      : mDb(db), mF(&db, precision), mSink(std::move(sink)), mFiled(ZcDb::kFileFiler, &db),
        mWrittenMark(NewWalkMark()) {
    // The text goes on in pieces as it is written, within a record too.
    if (mSink) mF.setTextSink(mSink, kSinkPiece);
  }

  // The text, or with a sink the part not yet handed on.
  Zcad::ErrorStatus run(std::string& out) {
    collect();
    // Room for the whole text (a LINE takes about 200 bytes), or for the
    // pieces a sink takes.
    mF.reserveText(mSink ? kSinkPiece + (kSinkPiece >> 2) : 65536 + mLive.size() * 224);
    writeHeader();
    writeClasses();
    Zcad::ErrorStatus es = writeTables();
    if (es == Zcad::eOk) es = writeBlocks();
    if (es == Zcad::eOk) es = writeEntities();
    if (es == Zcad::eOk) es = writeObjects();
    if (es == Zcad::eOk) es = mF.filerStatus();
    if (es != Zcad::eOk) return es;
    mF.writeRaw(0, "EOF");
    out = mF.takeText();
    return Zcad::eOk;
  }

private:
  // The text handed on at a time.
  static constexpr std::size_t kSinkPiece = std::size_t(1) << 20;
  // Filed states of up to this many bytes are held whole (see
  // writeFiledState).
  static constexpr std::size_t kHeldStateBytes = std::size_t(1) << 20;

  // What the writer needs of a class, found once per class.
  struct ClassFacts {
    std::wstring recordName;
    std::string plainName;  // the same in UTF-8 when it needs no escapes, else empty
    const DxfSubEntityHooks* hooks = nullptr;  // sub-entity hooks of entity classes
    bool host = false;
    bool proxy = false;    // a proxy class (its objects go out by their records)
    bool counted = false;  // the class has a CLASSES row (or none is due)
    int row = -1;          // its CLASSES row
  };
  ClassFacts& factsOf(const ZcRxClass* cls) {
    // Records mostly come in runs of one class.
    if (cls == mLastClass && mLastFacts != nullptr) return *mLastFacts;
    auto [it, added] = mFacts.try_emplace(cls);
    mLastClass = cls;
    mLastFacts = &it->second;
    if (added) {
      it->second.proxy = cls != nullptr && (cls->isDerivedFrom(ZcDbProxyObject::desc()) ||
                                            cls->isDerivedFrom(ZcDbProxyEntity::desc()));
      it->second.recordName = dxfNameOfClass(cls);
      const std::wstring& name = it->second.recordName;
      if (std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= 0x20 && c < 0x7F && c != L'^'; }))
        it->second.plainName.assign(name.begin(), name.end());
      it->second.host = isHostClass(cls);
      it->second.hooks = FindDxfSubEntities(cls);
    }
    return it->second;
  }

  bool written(const DbStub* s) const { return s->walkMark == mWrittenMark; }
  void markWritten(DbStub* s) { s->walkMark = mWrittenMark; }

  void collect() {
    // Slots are mostly made in handle order (a read drawing's always): then
    // the list is taken as it is.
    // Else sorted by the handles kept beside the slots, so the sort does not
    // reach into the slots themselves.
    mLive.reserve(mDb.impl().stubs.size());
    bool ordered = true;
    std::uint64_t last = 0;
    for (DbStub* s : mDb.impl().stubs) {
      if (!isLive(s)) continue;
      if (s->handle.value() < last) ordered = false;
      last = s->handle.value();
      mLive.push_back(s);
    }
    if (!ordered) {
      std::vector<std::pair<std::uint64_t, DbStub*>> byHandle;
      byHandle.reserve(mLive.size());
      for (DbStub* s : mLive) byHandle.emplace_back(s->handle.value(), s);
      std::sort(byHandle.begin(), byHandle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t i = 0; i < byHandle.size(); ++i) mLive[i] = byHandle[i].second;
    }
    std::map<std::wstring, std::size_t> byName;
    auto count = [&](ClassRow& row) {
      auto it = byName.find(row.className);
      if (it == byName.end()) {
        row.count = 1;
        byName.emplace(row.className, mClasses.size());
        mClasses.push_back(std::move(row));
        return static_cast<int>(mClasses.size() - 1);
      }
      ++mClasses[it->second].count;
      return static_cast<int>(it->second);
    };
    std::uint64_t sequences = 0;
    for (DbStub* s : mLive) {
      const ZcDbObject* obj = s->object;
      const ZcRxClass* cls = obj->isA();
      ClassFacts& facts = factsOf(cls);
      if (!facts.proxy) {
        // One SEQEND at most for each entity whose class has sub-entities.
        if (facts.hooks != nullptr && ZcDbEntity::cast(obj) != nullptr) ++sequences;
        if (facts.row >= 0) {
          ++mClasses[static_cast<std::size_t>(facts.row)].count;
          continue;
        }
        if (facts.counted) continue;
        facts.counted = true;
        ClassRow row;
        const bool entity = ZcDbEntity::cast(obj) != nullptr;
        row.dxfName = dxfNameOfClass(cls);
        if (isFixedDxfName(upper(row.dxfName))) continue;
        row.className = cls->name();
        row.appName = cls->appName();
        if (row.appName.empty() && isHostClass(cls)) row.appName = L"ObjectDBX Classes";
        row.proxyFlags = cls->proxyFlags();
        row.entity = entity;
        row.parents = ClassParentChain(cls);
        facts.row = count(row);
        continue;
      }
      {
        ClassRow row;
        const ProxyClassRecord& r = proxyRecord(obj);
        row.dxfName = r.dxfName.empty() ? upper(r.className) : r.dxfName;
        // A kept record of a type every reader knows needs no class row.
        if ((r.proxyFlags & kDxfGroupData) != 0 && isFixedDxfName(upper(row.dxfName))) continue;
        row.className = r.className;
        row.appName = r.appName;
        row.proxyFlags = r.proxyFlags & ~kPlatformProxyFlags;
        row.entity = ZcDbEntity::cast(obj) != nullptr || r.isEntity();
        row.wasProxy = rxFindClass(r.className.c_str()) == nullptr;
        row.parents = r.parents;
        count(row);
      }
    }
    std::map<std::wstring, int> ids;
    for (std::size_t i = 0; i < mClasses.size(); ++i) ids[mClasses[i].className] = 500 + static_cast<int>(i);
    mF.setClassIds(std::move(ids));
    // BLOCK, ENDBLK and SEQEND take handles above the seed.
    mNextHandle = mDb.impl().handseed;
    int blocks = 0;
    if (ZcDbSymbolTable* bt = ZcDbSymbolTable::cast(objectOf(mDb.blockTableId()))) blocks = bt->numRecords(false);
    mHandseed = mNextHandle + 2 * static_cast<std::uint64_t>(blocks) + sequences;
  }

  static ZcDbObject* objectOf(ZcDbObjectId id) {
    DbStub* s = id.stub();
    return s ? s->object : nullptr;
  }

  CString recordName(ZcDbObjectId id) { return SymbolRecordName(id); }

  // The key under which the dictionary that owns an object holds it.
  static CString dictionaryKey(ZcDbObjectId id) {
    CString name;
    if (!isLive(id.stub())) return name;
    ZcDbObjectId owner;
    {
      ReadOpen open(id);
      if (open.get() == nullptr) return name;
      owner = open.get()->ownerId();
    }
    ReadOpen dict(owner);
    if (const ZcDbDictionary* d = ZcDbDictionary::cast(dict.get())) d->nameAt(id, name);
    return name;
  }

  void var(const char* name) { mF.writeRaw(9, name); }

  // A kept variable's groups, when every one of them still reads as its
  // kind (handles: of live objects); false writes nothing.
  bool writeKept(const KeptHeaderVariable& v) {
    if (v.groups.empty()) return false;
    for (const auto& [code, value] : v.groups) {
      if (!headerGroupReads(code, value)) return false;
      if (isHandleCode(code)) {
        const std::uint64_t h = std::wcstoull(value.c_str(), nullptr, 16);
        if (h != 0 && !isLive(mDb.impl().find(h))) return false;
      }
    }
    mF.writeRaw(9, v.name.c_str());
    for (const auto& [code, value] : v.groups) mF.writeRaw(code, value.c_str());
    return true;
  }

  void writeHeader() {
    const DbHeader& h = mDb.impl().header;
    const std::vector<KeptHeaderVariable> kept = keptHeaderVariables(mDb);
    auto keptNamed = [&](const wchar_t* name) -> const KeptHeaderVariable* {
      for (const KeptHeaderVariable& v : kept)
        if (v.name == name) return &v;
      return nullptr;
    };
    // A name as the file wrote it while the drawing's current record is
    // still the one it stood for, and the name still finds that record (or,
    // for a name the file did not define, still finds none).
    auto writeNameAsRead = [&](const wchar_t* name, ZcDbObjectId current) {
      const KeptHeaderVariable* v = keptNamed(name);
      if (v == nullptr || !v->names || v->record != current || v->groups.size() != 1) return false;
      const ZcDbObjectId found = namedHeaderLookUp(mDb, name, v->groups.front().second);
      if (found != (v->found ? current : ZcDbObjectId())) return false;
      return writeKept(*v);
    };
    mF.writeRaw(0, "SECTION");
    mF.writeRaw(2, "HEADER");
    var("$ACADVER");
    mF.writeRaw(1, "AC1027");
    // The code page and insertion base as read, else the defaults; the file's
    // texts are UTF-8 whatever code page it names (as its version wants).
    const KeptHeaderVariable* codePage = keptNamed(L"$DWGCODEPAGE");
    const KeptHeaderVariable* insBase = keptNamed(L"$INSBASE");
    if (const KeptHeaderVariable* v = codePage; v == nullptr || !writeKept(*v)) {
      var("$DWGCODEPAGE");
      mF.writeRaw(3, "ANSI_1252");
    }
    if (const KeptHeaderVariable* v = insBase; v == nullptr || !writeKept(*v)) {
      var("$INSBASE");
      mF.writePoint3d(ZcDb::kDxfXCoord, ZcGePoint3d());
    }
    var("$EXTMIN");
    mF.writePoint3d(ZcDb::kDxfXCoord, h.extmin);
    var("$EXTMAX");
    mF.writePoint3d(ZcDb::kDxfXCoord, h.extmax);
    var("$LIMMIN");
    mF.writePoint2d(ZcDb::kDxfXCoord, h.limmin);
    var("$LIMMAX");
    mF.writePoint2d(ZcDb::kDxfXCoord, h.limmax);
    var("$ORTHOMODE");
    mF.writeInt16(ZcDb::kDxfInt16, h.orthomode ? 1 : 0);
    var("$FILLMODE");
    mF.writeInt16(ZcDb::kDxfInt16, h.fillmode ? 1 : 0);
    var("$LTSCALE");
    mF.writeDouble(ZcDb::kDxfReal, h.ltscale);
    var("$TEXTSIZE");
    mF.writeDouble(ZcDb::kDxfReal, h.textsize);
    if (writeNameAsRead(L"$TEXTSTYLE", h.textstyle)) {
    } else if (!h.textstyle.isNull()) {
      var("$TEXTSTYLE");
      mF.writeString(ZcDb::kDxfTextStyleName, recordName(h.textstyle));
    }
    if (!writeNameAsRead(L"$CLAYER", h.clayer)) {
      var("$CLAYER");
      mF.writeString(ZcDb::kDxfLayerName, h.clayer.isNull() ? CString(L"0") : recordName(h.clayer));
    }
    if (writeNameAsRead(L"$CELTYPE", h.celtype)) {
    } else if (!h.celtype.isNull()) {
      var("$CELTYPE");
      mF.writeString(ZcDb::kDxfLinetypeName, recordName(h.celtype));
    }
    // 62 index; 420 the true colour and 430 its name when it has them.
    var("$CECOLOR");
    h.cecolor.dxfOut(&mF);
    var("$CELTSCALE");
    mF.writeDouble(ZcDb::kDxfReal, h.celtscale);
    if (writeNameAsRead(L"$DIMSTYLE", h.dimstyle)) {
    } else if (!h.dimstyle.isNull()) {
      var("$DIMSTYLE");
      mF.writeString(ZcDb::kDxfSymTableRecName, recordName(h.dimstyle));
    }
    // The current table style by its key in the table-style dictionary.
    if (writeNameAsRead(L"$CTABLESTYLE", h.tablestyle)) {
    } else if (const CString name = dictionaryKey(h.tablestyle); !name.IsEmpty()) {
      var("$CTABLESTYLE");
      mF.writeString(ZcDb::kDxfTextStyleName, name);
    }
    var("$LUNITS");
    mF.writeInt16(ZcDb::kDxfInt16, h.lunits);
    var("$LUPREC");
    mF.writeInt16(ZcDb::kDxfInt16, h.luprec);
    var("$AUNITS");
    mF.writeInt16(ZcDb::kDxfInt16, h.aunits);
    var("$AUPREC");
    mF.writeInt16(ZcDb::kDxfInt16, h.auprec);
    var("$ELEVATION");
    mF.writeDouble(ZcDb::kDxfReal, h.elevation);
    var("$THICKNESS");
    mF.writeDouble(ZcDb::kDxfReal, h.thickness);
    var("$PDMODE");
    mF.writeInt16(ZcDb::kDxfInt16, h.pdmode);
    var("$ISOLINES");
    mF.writeInt16(ZcDb::kDxfInt16, h.isolines);
    var("$PDSIZE");
    mF.writeDouble(ZcDb::kDxfReal, h.pdsize);
    var("$PLINEWID");
    mF.writeDouble(ZcDb::kDxfReal, h.plinewid);
    var("$TILEMODE");
    mF.writeInt16(ZcDb::kDxfInt16, h.tilemode ? 1 : 0);
    var("$ANGBASE");
    mF.writeDouble(ZcDb::kDxfAngle, h.angbase);
    var("$ANGDIR");
    mF.writeInt16(ZcDb::kDxfInt16, h.angdir ? 1 : 0);
    var("$UCSORG");
    mF.writePoint3d(ZcDb::kDxfXCoord, h.ucsorg);
    var("$UCSXDIR");
    mF.writeVector3d(ZcDb::kDxfXCoord, h.ucsxdir);
    var("$UCSYDIR");
    mF.writeVector3d(ZcDb::kDxfXCoord, h.ucsydir);
    var("$HANDSEED");
    mF.writeZcDbHandle(ZcDb::kDxfHandle, ZcDbHandle(mHandseed));
    var("$MEASUREMENT");
    mF.writeInt16(ZcDb::kDxfInt16, h.measurement ? 1 : 0);
    var("$CELWEIGHT");
    mF.writeInt16(ZcDb::kDxfLineWeight, static_cast<std::int16_t>(h.celweight));
    var("$LWDISPLAY");
    mF.writeBool(ZcDb::kDxfBool, h.lwdisplay);
    var("$INSUNITS");
    mF.writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(h.insunits));
    // The other variables the drawing's DXF file gave, as read, in its order
    // (a variable the file gave more than once as often).
    for (const KeptHeaderVariable& v : kept) {
      if (&v == codePage || &v == insBase || isDatabaseHeaderVariable(v.name)) continue;
      writeKept(v);
    }
    mF.writeRaw(0, "ENDSEC");
  }

  void writeClasses() {
    mF.writeRaw(0, "SECTION");
    mF.writeRaw(2, "CLASSES");
    for (const ClassRow& c : mClasses) {
      mF.writeRaw(0, "CLASS");
      mF.writeRaw(1, c.dxfName.c_str());
      mF.writeRaw(2, c.className.c_str());
      mF.writeRaw(3, c.appName.c_str());
      mF.writeInt32(static_cast<ZcDb::DxfCode>(90), c.proxyFlags);
      mF.writeInt32(static_cast<ZcDb::DxfCode>(91), c.count);
      mF.writeInt16(static_cast<ZcDb::DxfCode>(280), c.wasProxy ? 1 : 0);
      mF.writeInt16(static_cast<ZcDb::DxfCode>(281), c.entity ? 1 : 0);
      if (!isHostClassName(c.className) && !c.parents.empty() && c.parents != DefaultParents(c.entity)) {
        mF.writeString(ZcDb::kDxfRegAppName, kClassParentsApp);
        for (const std::wstring& p : c.parents) mF.writeString(ZcDb::kDxfXdAsciiString, p.c_str());
      }
    }
    mF.writeRaw(0, "ENDSEC");
  }

  // One object with its DXF record name; the filed state follows the groups
  // of classes that are not host classes, and the sub-entities follow an
  // entity whose class has them.
  Zcad::ErrorStatus writeObject(ZcDbObjectId id) {
    DbStub* s = id.stub();
    if (!isLive(s) || written(s)) return Zcad::eOk;
    markWritten(s);
    ZcDbObjectIdArray subs;
    bool sequence = false;
    CString layer;
    Zcad::ErrorStatus es = writeRecord(id, subs, sequence, layer);
    if (es != Zcad::eOk || !sequence) return es;
    for (const ZcDbObjectId& sub : subs) {
      DbStub* ss = sub.stub();
      if (!isLive(ss) || written(ss)) continue;
      markWritten(ss);
      ZcDbObjectIdArray none;
      bool nested = false;
      CString subLayer;
      es = writeRecord(sub, none, nested, subLayer);
      if (es != Zcad::eOk) return es;
    }
    mF.writeRaw(0, "SEQEND");
    mF.writeZcDbHandle(ZcDb::kDxfHandle, ZcDbHandle(mNextHandle++));
    mF.writeObjectId(ZcDb::kDxfSoftPointerId, id);
    mF.writeString(ZcDb::kDxfSubclass, L"AcDbEntity");
    mF.writeString(ZcDb::kDxfLayerName, layer);
    return mF.filerStatus();
  }

  Zcad::ErrorStatus writeRecord(ZcDbObjectId id, ZcDbObjectIdArray& subs, bool& sequence, CString& layer) {
    ReadOpen open(id);
    ZcDbObject* obj = open.get();
    if (obj == nullptr) return Zcad::eWasOpenForWrite;
    Zcad::ErrorStatus es;
    const ZcRxClass* cls = obj->isA();
    const ClassFacts& facts = factsOf(cls);
    if (facts.proxy) {
      // A kept record goes out under its own name, other proxies (another
      // program's kept proxy records too) as proxies.
      const ProxyClassRecord& r = proxyRecord(obj);
      const bool ownName = (r.proxyFlags & kPlatformProxyFlags) == kDxfGroupData && !r.dxfName.empty();
      if (ownName) mF.writeRaw(0, r.dxfName.c_str());
      else mF.writeRaw(0, ZcDbEntity::cast(obj) ? "ACAD_PROXY_ENTITY" : "ACAD_PROXY_OBJECT");
      es = obj->dxfOut(&mF);
    } else {
      if (!facts.plainName.empty()) mF.writeRaw(0, facts.plainName);
      else mF.writeRaw(0, facts.recordName.c_str());
      if (facts.host) {
        es = obj->dxfOut(&mF);
      } else {
        // An entity's drawing, captured once, goes out as its groups are
        // written (see writeProxyGraphics).
        std::vector<std::uint8_t> graphics;
        if (const ZcDbEntity* ent = ZcDbEntity::cast(obj)) captureProxyGraphics(ent, graphics);
        if (!graphics.empty()) mF.setEntityGroups([this, &graphics] { writeProxyGraphics(graphics); });
        es = obj->dxfOutFields(&mF);
        mF.endEntityGroups(es == Zcad::eOk);
        // The drawing is written: it is let go before the filed state is
        // made, so the two are not held at once.
        std::vector<std::uint8_t>().swap(graphics);
        if (es == Zcad::eOk) es = writeFiledState(obj);
        if (es == Zcad::eOk) es = writeXData(obj);
      }
      const ZcDbEntity* ent = facts.hooks != nullptr ? ZcDbEntity::cast(obj) : nullptr;
      const DxfSubEntityHooks* hooks = ent != nullptr ? facts.hooks : nullptr;
      if (es == Zcad::eOk && hooks != nullptr && hooks->collect != nullptr) {
        sequence = hooks->collect(ent, subs);
        layer = ent->layerId().isNull() ? CString(L"0") : recordName(ent->layerId());
      }
    }
    if (es == Zcad::eOk) es = mF.filerStatus();
    return es;
  }

  // The drawing of an entity of a class other programs do not know, as
  // proxy graphics (160 byte count, 310 chunks) at the end of its AcDbEntity
  // groups, where DXF readers look for it: captured before the record is
  // written, written by the filer where those groups end.
  static void captureProxyGraphics(const ZcDbEntity* ent, std::vector<std::uint8_t>& bytes) {
    EntityGraphicsCapture capture = GetEntityGraphicsCapture();
    if (capture == nullptr || !capture(ent, bytes) || bytes.size() > 0x7FFFFFFF) bytes.clear();
  }

  void writeProxyGraphics(const std::vector<std::uint8_t>& bytes) {
    mF.writeInt64(static_cast<ZcDb::DxfCode>(160), static_cast<std::int64_t>(bytes.size()));
    for (std::size_t off = 0; off < bytes.size(); off += kChunk) {
      ads_binary chunk;
      chunk.clen = static_cast<short>(std::min(kChunk, bytes.size() - off));
      chunk.buf = const_cast<char*>(reinterpret_cast<const char*>(bytes.data() + off));
      mF.writeBChunk(ZcDb::kDxfBinaryChunk, chunk);
    }
  }

  // The filed state of an object (group 90 its byte count, 310 chunks of
  // kChunk bytes). A state of up to kHeldStateBytes is filed once into a
  // scratch filer that keeps its room; a larger one is filed once to learn
  // its size and again straight into the chunks, so it is never held whole
  // (filing is deterministic: a different count fails the write).
  Zcad::ErrorStatus writeFiledState(const ZcDbObject* obj) {
    MemoryDwgFiler& f = mFiled;
    // The file defines no erased object: references to one are filed null.
    f.setWritesErasedAsNull(true);
    Zcad::ErrorStatus es = FileOutCounted(obj, f, kHeldStateBytes);
    if (es != Zcad::eOk) {
      f.clear();
      return es;
    }
    const std::size_t size = f.size();
    if (size > 0x7FFFFFFF) {
      f.clear();
      return Zcad::eFileTooLarge;
    }
    mF.writeString(ZcDb::kDxfSubclass, kFiledStateMarker);
    mF.writeInt32(ZcDb::kDxfInt32, static_cast<std::int32_t>(size));
    if (f.overLimit()) {
      ChunkSink chunks(mF);
      es = FileOutAgainInto(obj, f, chunks, size);
      if (es == Zcad::eOk) chunks.finish();
    } else {
      writeChunks(f.data(), size);
    }
    // A scratch filer grown past the usual record gives its room back.
    if (f.buffer().capacity() > kHeldStateBytes) f.setBuffer({});
    f.clear();
    if (es != Zcad::eOk) return es;
    return mF.filerStatus();
  }

  void writeChunks(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t off = 0; off < size; off += kChunk) {
      ads_binary chunk;
      chunk.clen = static_cast<short>(std::min(kChunk, size - off));
      chunk.buf = const_cast<char*>(reinterpret_cast<const char*>(bytes + off));
      mF.writeBChunk(ZcDb::kDxfBinaryChunk, chunk);
    }
  }

  // Takes filed bytes as they are made and writes them as chunks of
  // kChunk bytes, the same chunks as bytes held whole give.
  class ChunkSink final : public MemoryDwgFiler::ByteSink {
  public:
    explicit ChunkSink(DxfWriterFiler& f) : mF(f) {}
    void take(const std::uint8_t* p, std::size_t n) override {
      while (n > 0) {
        const std::size_t step = std::min(n, kChunk - mUsed);
        std::memcpy(mChunk + mUsed, p, step);
        mUsed += step;
        p += step;
        n -= step;
        if (mUsed == kChunk) finish();
      }
    }
    // Writes the last, shorter chunk.
    void finish() {
      if (mUsed == 0) return;
      ads_binary chunk;
      chunk.clen = static_cast<short>(mUsed);
      chunk.buf = reinterpret_cast<char*>(mChunk);
      mF.writeBChunk(ZcDb::kDxfBinaryChunk, chunk);
      mUsed = 0;
    }

  private:
    DxfWriterFiler& mF;
    std::uint8_t mChunk[kChunk];
    std::size_t mUsed = 0;
  };

  Zcad::ErrorStatus writeXData(const ZcDbObject* obj) {
    resbuf* xd = obj->xData(nullptr);
    if (xd == nullptr) return Zcad::eOk;
    mF.writeXDataStart();
    for (const resbuf* rb = xd; rb != nullptr; rb = rb->rbnext) mF.writeItem(*rb);
    zcutRelRb(xd);
    return mF.filerStatus();
  }

  Zcad::ErrorStatus writeTables() {
    mF.writeRaw(0, "SECTION");
    mF.writeRaw(2, "TABLES");
    for (int k = 0; k < static_cast<int>(std::size(kTables)); ++k) {
      const ZcDbObjectId tableId = mDb.rootId(kTables[k].root);
      if (!isLive(tableId.stub())) continue;
      markWritten(tableId.stub());
      ZcDbObjectIdArray records;
      {
        ReadOpen open(tableId);
        if (open.get() == nullptr) return Zcad::eWasOpenForWrite;
        mF.writeRaw(0, "TABLE");
        mF.writeRaw(2, kTables[k].dxfName);
        Zcad::ErrorStatus es = open.get()->dxfOut(&mF);
        if (es != Zcad::eOk) return es;
        records = tableRecordIds(open.get());
      }
      if (k == kDimStyleKind) mF.setHandleCode(105);
      for (const ZcDbObjectId& rec : records) {
        Zcad::ErrorStatus es = writeObject(rec);
        if (es != Zcad::eOk) {
          mF.setHandleCode(5);
          return es;
        }
      }
      mF.setHandleCode(5);
      mF.writeRaw(0, "ENDTAB");
    }
    mF.writeRaw(0, "ENDSEC");
    return mF.filerStatus();
  }

  static bool isModelSpace(const CString& name) {
    return ZcDbSymbolTableRecord::foldName(name) == ZcDbSymbolTableRecord::foldName(ZcDbBlockTableRecord::kModelSpace);
  }
  static bool isCurrentPaperSpace(const CString& name) {
    return ZcDbSymbolTableRecord::foldName(name) == ZcDbSymbolTableRecord::foldName(ZcDbBlockTableRecord::kPaperSpace);
  }
  static bool isPaperSpace(const CString& name) {
    return ZcDbSymbolTableRecord::foldName(name).Find(ZcDbSymbolTableRecord::foldName(ZcDbBlockTableRecord::kPaperSpace)) == 0;
  }

  ZcDbObjectIdArray blockIds() {
    ZcDbObject* bt = objectOf(mDb.blockTableId());
    return bt ? tableRecordIds(bt) : ZcDbObjectIdArray();
  }

  // layerId: the layer the block keeps for this entity; null, erased or no
  // layer gives "0".
  void blockEntityHeader(const char* type, ZcDbObjectId btrId, bool paper, ZcDbObjectId layerId) {
    mF.writeRaw(0, type);
    mF.writeZcDbHandle(ZcDb::kDxfHandle, ZcDbHandle(mNextHandle++));
    mF.writeObjectId(ZcDb::kDxfSoftPointerId, btrId);
    mF.writeString(ZcDb::kDxfSubclass, L"AcDbEntity");
    if (paper) mF.writeInt16(static_cast<ZcDb::DxfCode>(67), 1);
    CString layer;
    if (!layerId.isNull() && !layerId.isErased()) layer = recordName(layerId);
    mF.writeString(ZcDb::kDxfLayerName, layer.IsEmpty() ? CString(L"0") : layer);
  }

  Zcad::ErrorStatus writeBlocks() {
    mF.writeRaw(0, "SECTION");
    mF.writeRaw(2, "BLOCKS");
    for (const ZcDbObjectId& btrId : blockIds()) {
      CString name, comments, path;
      ZcGePoint3d origin;
      std::int16_t flags = 0;
      ZcDbObjectIdArray entities;
      ZcDbObjectId beginLayer, endLayer;
      ZcCmColor beginColor;
      ZcDb::LineWeight beginWeight = ZcDb::kLnWtByLayer;
      {
        ReadOpen open(btrId);
        const ZcDbBlockTableRecord* btr = ZcDbBlockTableRecord::cast(open.get());
        if (btr == nullptr) continue;
        btr->getName(name);
        const wchar_t* text = nullptr;
        btr->comments(text);
        comments = text ? text : L"";
        text = nullptr;
        btr->pathName(text);
        path = text ? text : L"";
        origin = btr->origin();
        if (btr->isAnonymous()) flags |= 1;
        if (btr->hasAttributeDefinitions()) flags |= 2;
        if (btr->isFromExternalReference()) flags |= 4;
        entities = btr->entityIds(false);
        beginLayer = btr->blockBeginLayerId();
        endLayer = btr->blockEndLayerId();
        beginColor = btr->blockBeginColor();
        beginWeight = btr->blockBeginLineWeight();
      }
      const bool paper = isPaperSpace(name);
      blockEntityHeader("BLOCK", btrId, paper, beginLayer);
      // The begin's own colour and line weight, left out by layer as for entities.
      if (!beginColor.isByLayer() || beginColor.hasColorName()) beginColor.dxfOut(&mF);
      if (beginWeight != ZcDb::kLnWtByLayer) mF.writeInt16(ZcDb::kDxfLineWeight, static_cast<std::int16_t>(beginWeight));
      mF.writeString(ZcDb::kDxfSubclass, L"AcDbBlockBegin");
      mF.writeString(ZcDb::kDxfBlockName, name);
      mF.writeInt16(ZcDb::kDxfInt16, flags);
      mF.writePoint3d(ZcDb::kDxfXCoord, origin);
      mF.writeString(static_cast<ZcDb::DxfCode>(3), name);
      mF.writeString(static_cast<ZcDb::DxfCode>(1), path);
      if (!comments.IsEmpty()) mF.writeString(static_cast<ZcDb::DxfCode>(4), comments);
      if (!isModelSpace(name) && !isCurrentPaperSpace(name)) {
        for (const ZcDbObjectId& e : entities) {
          Zcad::ErrorStatus es = writeObject(e);
          if (es != Zcad::eOk) return es;
        }
      }
      blockEntityHeader("ENDBLK", btrId, paper, endLayer);
      mF.writeString(ZcDb::kDxfSubclass, L"AcDbBlockEnd");
    }
    mF.writeRaw(0, "ENDSEC");
    return mF.filerStatus();
  }

  Zcad::ErrorStatus writeEntities() {
    mF.writeRaw(0, "SECTION");
    mF.writeRaw(2, "ENTITIES");
    ZcDbObjectIdArray model, paper;
    for (const ZcDbObjectId& btrId : blockIds()) {
      ReadOpen open(btrId);
      const ZcDbBlockTableRecord* btr = ZcDbBlockTableRecord::cast(open.get());
      if (btr == nullptr) continue;
      CString name;
      btr->getName(name);
      if (isModelSpace(name)) model = btr->entityIds(false);
      else if (isCurrentPaperSpace(name)) paper = btr->entityIds(false);
    }
    for (const ZcDbObjectIdArray* list : {&model, &paper}) {
      for (const ZcDbObjectId& e : *list) {
        Zcad::ErrorStatus es = writeObject(e);
        if (es != Zcad::eOk) return es;
      }
    }
    mF.writeRaw(0, "ENDSEC");
    return mF.filerStatus();
  }

  Zcad::ErrorStatus writeObjects() {
    mF.writeRaw(0, "SECTION");
    mF.writeRaw(2, "OBJECTS");
    // The kept header variables went out in the header.
    {
      ReadOpen nod(mDb.namedObjectsDictionaryId());
      ZcDbObjectId kept;
      if (const ZcDbDictionary* d = ZcDbDictionary::cast(nod.get());
          d != nullptr && d->getAt(kDxfHeaderVariablesKey, kept) == Zcad::eOk && isLive(kept.stub()))
        markWritten(kept.stub());
    }
    Zcad::ErrorStatus es = writeObject(mDb.namedObjectsDictionaryId());
    if (es != Zcad::eOk) return es;
    for (DbStub* s : mLive) {
      if (written(s)) continue;
      es = writeObject(ZcDbObjectId::fromStub(s));
      if (es != Zcad::eOk) return es;
    }
    mF.writeRaw(0, "ENDSEC");
    return mF.filerStatus();
  }

  ZcDbDatabase& mDb;
  DxfWriterFiler mF;
  DxfTextSink mSink;
  // The scratch filer of the filed states (see writeFiledState).
  MemoryDwgFiler mFiled;
  std::vector<DbStub*> mLive;
  // Slots written carry this mark (a record is written once).
  std::uint32_t mWrittenMark;
  std::unordered_map<const ZcRxClass*, ClassFacts> mFacts;
  const ZcRxClass* mLastClass = nullptr;
  ClassFacts* mLastFacts = nullptr;
  std::vector<ClassRow> mClasses;
  std::uint64_t mNextHandle = 1;
  std::uint64_t mHandseed = 1;
};

// ============================ reader ============================

// The common properties of an entity as a record gave them.
struct CommonProperties {
  ZcCmColor color;
  ZcDbObjectId layer, linetype;
  double linetypeScale = 1.0;
  ZcDb::LineWeight weight = ZcDb::kLnWtByLayer;
  ZcDb::Visibility visibility = ZcDb::kVisible;
  ZcCmTransparency transparency;
  std::wstring plotStyle;

  static CommonProperties of(const ZcDbEntity* e) {
    CommonProperties p;
    p.color = e->color();
    p.layer = e->layerId();
    p.linetype = e->linetypeId();
    p.linetypeScale = e->linetypeScale();
    p.weight = e->lineWeight();
    p.visibility = e->visibility();
    p.transparency = e->transparency();
    wchar_t* style = e->plotStyleName();
    p.plotStyle = style != nullptr ? style : L"";
    zcutDelString(style);
    return p;
  }

  // Sets what differs (most sub-entities keep their owner's properties).
  void applyTo(ZcDbEntity* e) const {
    if (!(e->color() == color)) e->setColor(color, false);
    if (!layer.isNull() && e->layerId() != layer) e->setLayer(layer, false, true);
    if (!linetype.isNull() && e->linetypeId() != linetype) e->setLinetype(linetype, false);
    if (e->linetypeScale() != linetypeScale) e->setLinetypeScale(linetypeScale, false);
    if (e->lineWeight() != weight) e->setLineWeight(weight, false);
    if (e->visibility() != visibility) e->setVisibility(visibility, false);
    if (e->transparency() != transparency) e->setTransparency(transparency, false);
    if (plotStyle.empty()) return;
    wchar_t* current = e->plotStyleName();
    if (current == nullptr || plotStyle != current) e->setPlotStyleName(plotStyle.c_str(), false);
    zcutDelString(current);
  }
};

// The name of a record (group 0) as written and in upper case, kept once
// for every name a file uses.
struct RecordNames {
  std::wstring name, type;
};

const RecordNames& noRecordNames() {
  static const RecordNames names;
  return names;
}

// One for every record of a file: a large drawing has millions, so the
// fields are no wider than they need be (group indices fit 32 bits: a text
// holds at most kMaxTextSize / 3 groups).
struct Entry {
  // kSubEntity: a record of the sequence that follows an entity (VERTEX,
  // ATTRIB); kSequenceEnd: the SEQEND that closes it (no object is made).
  enum Kind : std::uint8_t { kTable, kRecord, kBlockBegin, kBlockEnd, kEntity, kObject, kSubEntity, kSequenceEnd };
  const RecordNames* names = &noRecordNames();
  const std::wstring& name() const { return names->name; }  // the record name as written
  const std::wstring& type() const { return names->type; }  // the record name in upper case
  ZcDbObjectId id;           // the object made for the entry
  std::uint32_t begin = 0;   // first group after the group 0 (after group 2 for tables)
  std::uint32_t end = 0;     // one past the last group
  std::int32_t block = -1;   // entities of a block definition: the index of its BLOCK entry
  std::int32_t parent = -1;  // sub-entities: the index of the owner's entry
  // The record's handle (5, or 105 for dimension styles) as the file gives
  // it; 0 without a valid one. Taken with the flags below when the entry is
  // made, so that walks over all entries need not split its groups again.
  std::uint64_t handle = 0;
  Kind kind = kObject;
  std::int8_t tableKind = -1;  // tables and records
  bool plain = false;          // read without its subclass markers (they name another class)
  bool markers = false;        // a group is a subclass marker
  bool filedState = false;     // a subclass marker starts a filed state
  bool paper = false;          // its first group 67 is 1 (paper space)
  bool plotStyle = false;      // it has a group 380 (a plot style kind)
};
static_assert(DxfReaderFiler::kMaxTextSize / 3 < UINT32_MAX, "group indices of an entry fit 32 bits");

struct ClassInfo {
  std::wstring dxfName, className, appName;
  std::int32_t proxyFlags = 0;
  bool entity = false;
  std::vector<std::wstring> parents;  // as the row gives them; empty for none
};

class DxfReader {
public:
  DxfReader(ZcDbDatabase& db) : mDb(db), mF(&db) {}

  // Reads text (kept unchanged by the caller while the reader lives).
  Zcad::ErrorStatus run(std::string_view text) {
    Zcad::ErrorStatus es = mF.parseView(text);
    if (es != Zcad::eOk) return fail(es);
    if (mF.textAfterEof()) warn(L"the text after EOF is ignored");
    es = readStructure();
    if (es != Zcad::eOk) return es;
    // Texts of files before AC1021 are in a code page.
    std::wstring version;
    if (varText("$ACADVER", version) && version.size() == 6 && version.compare(0, 2, L"AC") == 0 &&
        version < L"AC1021") {
      mF.setLegacyText(true);
      es = setCodePage();
      if (es != Zcad::eOk) return es;
    }
    // Files before release 13 have no subclass markers; some writers put
    // them on a few records, not always on every part: such a record that
    // does not read with its markers is read as the groups it holds.
    const bool before13 = version.size() == 6 && version.compare(0, 2, L"AC") == 0 && version < L"AC1012";
    mMarkerRetry = before13 || version.empty();
    // Whether a record is read with markers is decided record by record
    // (dxfInEntry): a record without any is read as the groups it holds.
    const bool markers = mF.hasSubclassMarkers();
    mF.setWithoutSubclassMarkers(!markers);
    if (markers) {
      noteMarkers();
      // Every window of groups loaded from now on has its entities' common
      // groups in place.
      mF.setWindowHook(&DxfReader::placeCommonGroupsIn, this);
    }
    FileNamesScope names;
    mDb.disableUndoRecording(true);
    buildClassMap();
    maxHandle();
    es = createTables();
    if (es != Zcad::eOk) return es;
    createSlots();
    es = readEntries();
    if (es != Zcad::eOk) return es;
    es = linkEntities();
    if (es != Zcad::eOk) return es;
    ownRecords();
    setRoots();
    resolvePlotStyles();
    applyHeader();
    noteLostOwners();
    dropDanglingEntries();
    adoptUnownedObjects();
    repairLayoutBlocks();
    dropDanglingLayouts();
    completeDrawing();
    keepHeaderVariables();
    // The check the native reader applies: what this reader accepts saves
    // and opens again.
    std::wstring why;
    es = CheckDrawingReferences(mDb, &why);
    if (es != Zcad::eOk) {
      mMessage = L"\nError: the records of the drawing do not refer to each other soundly";
      if (!why.empty()) mMessage += L": " + why;
      return es;
    }
    return Zcad::eOk;
  }

  const std::wstring& message() const { return mMessage; }
  const DxfInSummary& summary() const { return mSummary; }

private:
  // The code page $DWGCODEPAGE names decodes the texts (1252 without one,
  // or with a name this system does not know: a warning says so). A page
  // whose converter the system lacks stops the read: its texts would not
  // come back as written.
  Zcad::ErrorStatus setCodePage() {
    std::wstring name;
    if (!varText("$DWGCODEPAGE", name)) return Zcad::eOk;
    int page = CodePageOfName(name);
    if (page == 0) {
      warn(L"code page \"" + name + L"\" unknown: texts read as ANSI_1252");
      page = 1252;
    }
    if (!CodePageDecoder(page).available()) {
      mMessage = L"\nError: the texts of the file are in code page \"" + name +
                 L"\", for which this system has no converter";
      return Zcad::eNotImplemented;
    }
    mF.setCodePage(page);
    return Zcad::eOk;
  }

  Zcad::ErrorStatus fail(Zcad::ErrorStatus es) {
    if (mMessage.empty()) mMessage = mF.errorMessage() ? mF.errorMessage() : L"";
    return es;
  }
  Zcad::ErrorStatus fail(Zcad::ErrorStatus es, std::size_t group, const wchar_t* what) {
    CString msg;
    if (group < mF.groupCount()) msg.Format(L"\nError: %s: %s", mF.placeOfGroup(group).c_str(), what);
    else msg.Format(L"\nError: at the end of the text: %s", what);
    mMessage = msg.GetString();
    return es;
  }

  // The names of the record that starts at group i.
  const RecordNames& namesOf(std::size_t i) {
    const std::string_view written = mF.rawValue(i);
    if (mLastNames != nullptr && mLastNamesKey == written) return *mLastNames;
    auto it = mRecordNames.find(written);
    if (it == mRecordNames.end()) {
      RecordNames names;
      names.name = mF.text(i);
      names.type = upper(names.name);
      it = mRecordNames.emplace(std::string(written), std::move(names)).first;
    }
    mLastNamesKey = it->first;
    mLastNames = &it->second;
    return it->second;
  }

  std::string_view raw(std::size_t i) const {
    std::string_view v = mF.rawValue(i);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    return v;
  }
  KX_DXF_HOT int code(std::size_t i) const { return mF.code(i); }
  KX_DXF_HOT std::size_t count() const { return mF.groupCount(); }
  bool isZero(std::size_t i, std::string_view v) const { return code(i) == 0 && raw(i) == v; }
  // The end of the record that starts at i (the next group 0).
  std::size_t recordEnd(std::size_t i) const { return mF.nextRecordStart(i); }

  // --- structure ---

  Zcad::ErrorStatus readStructure() {
    // Every record but a section's start and end becomes an entry.
    mEntries.reserve(mF.recordCount());
    PopulateAhead(mEntries.data(), mEntries.capacity() * sizeof(Entry));
    std::size_t i = 0;
    bool sawEof = false;
    std::string last;
    while (i < count()) {
      if (code(i) == 999) {
        ++i;
        continue;
      }
      // dxflib 2.0 ends the header after its first variable and writes the
      // others after that ENDSEC, up to a second one.
      if (last == "HEADER" && code(i) == 9) {
        Zcad::ErrorStatus es = readHeaderSection(i);
        if (es != Zcad::eOk) return es;
        continue;
      }
      if (code(i) != 0) return fail(Zcad::eBadDxfSequence, i, L"a section was expected");
      if (raw(i) == "EOF") {
        sawEof = true;
        break;
      }
      if (raw(i) != "SECTION") return fail(Zcad::eBadDxfSequence, i, L"a section was expected");
      ++i;
      if (i >= count() || code(i) != 2) return fail(Zcad::eBadDxfSequence, i, L"a section name was expected");
      const std::string name(raw(i));
      last = name;
      ++i;
      Zcad::ErrorStatus es;
      if (name == "HEADER") es = readHeaderSection(i);
      else if (name == "CLASSES") es = readClassesSection(i);
      else if (name == "TABLES") es = readTablesSection(i);
      else if (name == "BLOCKS") es = readRecords(i, true);
      else if (name == "ENTITIES") es = readRecords(i, false);
      else if (name == "OBJECTS") es = readObjectsSection(i);
      else es = skipSection(i);
      if (es != Zcad::eOk) return es;
    }
    if (!sawEof) return fail(Zcad::eDxfPartiallyRead, count(), L"the text ends before EOF");
    return Zcad::eOk;
  }

  Zcad::ErrorStatus endOfSection(std::size_t& i) {
    if (i >= count()) return fail(Zcad::eDxfPartiallyRead, i, L"the text ends inside a section");
    if (isZero(i, "ENDSEC")) {
      ++i;
      return Zcad::eOk;
    }
    return fail(Zcad::eBadDxfSequence, i, L"ENDSEC was expected");
  }

  Zcad::ErrorStatus skipSection(std::size_t& i) {
    while (i < count() && !isZero(i, "ENDSEC")) {
      if (isZero(i, "SECTION") || isZero(i, "EOF")) return fail(Zcad::eBadDxfSequence, i, L"ENDSEC was expected");
      ++i;
    }
    return endOfSection(i);
  }

  Zcad::ErrorStatus readHeaderSection(std::size_t& i) {
    std::string current;
    while (i < count() && code(i) != 0) {
      // A variable given again is a variable of its own (custom property
      // tags and values come as repeated pairs); the database takes the
      // first of a name.
      if (code(i) == 9) {
        current = std::string(raw(i));
        if (!current.empty()) {
          mVarIndex.emplace(current, mVars.size());
          mVars.emplace_back(current, std::vector<std::size_t>());
        }
      } else if (!current.empty()) {
        mVars.back().second.push_back(i);
      }
      ++i;
    }
    return endOfSection(i);
  }

  Zcad::ErrorStatus readClassesSection(std::size_t& i) {
    while (i < count() && isZero(i, "CLASS")) {
      const std::size_t end = recordEnd(i);
      ClassInfo c;
      bool inParents = false, tooMany = false;
      for (std::size_t k = i + 1; k < end; ++k) {
        std::int64_t n = 0;
        if (code(k) == ZcDb::kDxfRegAppName) {
          inParents = mF.text(k) == kClassParentsApp;
          continue;
        }
        if (inParents && code(k) == ZcDb::kDxfXdAsciiString) {
          tooMany = tooMany || c.parents.size() >= kMaxClassParents;
          if (!tooMany) c.parents.push_back(mF.text(k));
          continue;
        }
        switch (code(k)) {
          case 1: c.dxfName = mF.text(k); break;
          case 2: c.className = mF.text(k); break;
          case 3: c.appName = mF.text(k); break;
          case 90:
            // The bits that mark a record kept with its groups are this
            // platform's own, never the file's: a proxy made from this row
            // holds filed data.
            if (DxfReaderFiler::parseInt(raw(k), n)) c.proxyFlags = static_cast<std::int32_t>(n) & ~kPlatformProxyFlags;
            break;
          case 281:
            if (DxfReaderFiler::parseInt(raw(k), n)) c.entity = n != 0;
            break;
          default: break;
        }
      }
      // Parents that do not end as every class's do, or that disagree with
      // the row's entity flag, are not taken.
      const bool named = std::find(c.parents.begin(), c.parents.end(), L"AcDbEntity") != c.parents.end();
      if (tooMany || c.parents.size() < 2 || c.parents[c.parents.size() - 2] != L"AcDbObject" ||
          c.parents.back() != L"AcRxObject" || named != c.entity)
        c.parents.clear();
      mClassRows.push_back(c);
      i = end;
    }
    return endOfSection(i);
  }

  int tableKindOf(std::string_view name) const {
    const std::wstring w = upper(Utf8ToWide(name));
    for (int k = 0; k < static_cast<int>(std::size(kTables)); ++k)
      if (w == kTables[k].dxfName) return k;
    return -1;
  }

  Zcad::ErrorStatus readTablesSection(std::size_t& i) {
    while (i < count() && isZero(i, "TABLE")) {
      std::size_t end = recordEnd(i);
      Entry table;
      table.kind = Entry::kTable;
      table.names = &mTableNames;
      table.begin = i + 1;
      table.end = end;
      if (table.begin < end && code(table.begin) == 2) {
        table.tableKind = tableKindOf(raw(table.begin));
        ++table.begin;
      }
      const int kind = table.tableKind;
      if (kind >= 0) pushEntry(table);
      i = end;
      while (i < count() && code(i) == 0 && !isZero(i, "ENDTAB") && !isZero(i, "ENDSEC") && !isZero(i, "TABLE")) {
        if (isZero(i, "SECTION") || isZero(i, "EOF")) return fail(Zcad::eBadDxfSequence, i, L"ENDTAB was expected");
        end = recordEnd(i);
        if (kind >= 0) {
          Entry rec;
          rec.kind = Entry::kRecord;
          rec.names = &namesOf(i);
          rec.begin = i + 1;
          rec.end = end;
          rec.tableKind = kind;
          pushEntry(rec);
        }
        i = end;
      }
      if (i < count() && isZero(i, "ENDTAB")) i = recordEnd(i);
    }
    return endOfSection(i);
  }

  // Whether a record carries "66 1": a sequence of sub-entities follows.
  bool opensSequence(std::size_t begin, std::size_t end) const {
    for (std::size_t k = begin; k < end; ++k) {
      std::int64_t v = 0;
      if (code(k) == 66) return DxfReaderFiler::parseInt(raw(k), v) && v == 1;
    }
    return false;
  }

  Zcad::ErrorStatus readRecords(std::size_t& i, bool blocks) {
    int currentBlock = -1;
    int sequenceOwner = -1;
    while (i < count() && code(i) == 0 && !isZero(i, "ENDSEC")) {
      if (isZero(i, "SECTION") || isZero(i, "EOF")) return fail(Zcad::eBadDxfSequence, i, L"ENDSEC was expected");
      const std::size_t end = recordEnd(i);
      Entry e;
      e.names = &namesOf(i);
      e.begin = i + 1;
      e.end = end;
      if (blocks && (e.type() == L"BLOCK" || e.type() == L"ENDBLK")) sequenceOwner = -1;
      // A record that cannot be a sub-entity ends a sequence whose SEQEND
      // is missing.
      if (sequenceOwner >= 0 && e.type() != L"SEQEND" && !isSubEntityName(e)) sequenceOwner = -1;
      if (e.type() == L"SEQEND") {
        // Closes the open sequence; a stray one is ignored.
        e.kind = Entry::kSequenceEnd;
        e.parent = sequenceOwner;
        sequenceOwner = -1;
      } else if (sequenceOwner >= 0) {
        e.kind = Entry::kSubEntity;
        e.parent = sequenceOwner;
        e.block = mEntries[static_cast<std::size_t>(sequenceOwner)].block;
      } else if (blocks && e.type() == L"BLOCK") {
        e.kind = Entry::kBlockBegin;
        currentBlock = static_cast<int>(mEntries.size());
      } else if (blocks && e.type() == L"ENDBLK") {
        e.kind = Entry::kBlockEnd;
        e.block = currentBlock;
        currentBlock = -1;
      } else {
        e.kind = Entry::kEntity;
        e.block = blocks ? currentBlock : -1;
        // A polyline's vertices follow it whether or not it says so (some
        // writers leave out "66 1").
        if (opensSequence(e.begin, e.end) ||
            (e.type() == L"POLYLINE" && end < count() && code(end) == 0 && raw(end) == "VERTEX"))
          sequenceOwner = static_cast<int>(mEntries.size());
      }
      pushEntry(e);
      i = end;
    }
    if (i < count() && code(i) != 0) return fail(Zcad::eBadDxfSequence, i, L"group 0 was expected");
    return endOfSection(i);
  }

  Zcad::ErrorStatus readObjectsSection(std::size_t& i) {
    bool first = true;
    while (i < count() && code(i) == 0 && !isZero(i, "ENDSEC")) {
      if (isZero(i, "SECTION") || isZero(i, "EOF")) return fail(Zcad::eBadDxfSequence, i, L"ENDSEC was expected");
      const std::size_t end = recordEnd(i);
      Entry e;
      e.kind = Entry::kObject;
      e.names = &namesOf(i);
      e.begin = i + 1;
      e.end = end;
      if (first) mFirstObject = static_cast<int>(mEntries.size());
      first = false;
      pushEntry(e);
      i = end;
    }
    return endOfSection(i);
  }

  // --- classes ---

  void buildClassMap() {
    ZcRxDictionary* dict = rxClassDictionary();
    if (dict == nullptr) return;
    std::unique_ptr<ZcRxDictionaryIterator> it(dict->newIterator(ZcRx::kDictCollated));
    for (; it && !it->done(); it->next()) {
      const ZcRxClass* cls = ZcRxClass::cast(it->object());
      if (cls == nullptr || cls->constructor() == nullptr || !cls->isDerivedFrom(ZcDbObject::desc())) continue;
      if (cls->dxfName() == nullptr || *cls->dxfName() == 0) continue;
      const std::wstring name = cls->dxfName();
      if (upper(name) == L"TABLE") continue;
      mByDxfName.emplace(name, const_cast<ZcRxClass*>(cls));
      mByDxfNameFolded.emplace(upper(name), const_cast<ZcRxClass*>(cls));
    }
    for (std::size_t k = 0; k < mClassRows.size(); ++k) {
      mRowByDxf.emplace(mClassRows[k].dxfName, k);
      mRowByDxfFolded.emplace(upper(mClassRows[k].dxfName), k);
    }
  }

  // Record names match DXF names exactly first, and without regard to letter
  // case only when nothing matches exactly: two classes may have names that
  // differ only in case, and other programs may write names in upper case.
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
  std::size_t rowOf(const Entry& e) const {
    auto exact = mRowByDxf.find(e.name());
    if (exact != mRowByDxf.end()) return exact->second;
    auto folded = mRowByDxfFolded.find(e.type());
    return folded != mRowByDxfFolded.end() ? folded->second : kNoRow;
  }
  ZcRxClass* registeredClassOf(const Entry& e) const {
    auto exact = mByDxfName.find(e.name());
    if (exact != mByDxfName.end()) return exact->second;
    auto folded = mByDxfNameFolded.find(e.type());
    return folded != mByDxfNameFolded.end() ? folded->second : nullptr;
  }

  // The class a subclass marker names (usableClass), found once per marker.
  ZcRxClass* markerClass(std::size_t k) const {
    const std::string_view written = mF.rawValue(k);
    auto it = mMarkerClasses.find(written);
    if (it == mMarkerClasses.end())
      it = mMarkerClasses.emplace(std::string(written), usableClass(mF.text(k).c_str())).first;
    return it->second;
  }

  static ZcRxClass* usableClass(const wchar_t* name) {
    ZcRxClass* cls = rxFindClass(name);
    if (cls == nullptr || cls->constructor() == nullptr || !cls->isDerivedFrom(ZcDbObject::desc())) return nullptr;
    return cls;
  }

  // The class of a record name: the class the CLASSES section names for it,
  // else the class registered with that DXF name.
  ZcRxClass* classOfType(const Entry& e) const {
    const std::size_t row = rowOf(e);
    if (row != kNoRow) return usableClass(mClassRows[row].className.c_str());
    return registeredClassOf(e);
  }

  // A read-only view of an entry for the hooks of other libraries.
  class EntryView : public DxfRecordView {
  public:
    EntryView(const DxfReader& r, const Entry& e) : mR(r), mE(e) {}
    std::wstring type() const override { return mE.type(); }
    bool hasSubclass(const wchar_t* marker) const override {
      for (std::size_t k = mE.begin; k < mE.end; ++k)
        if (mR.code(k) == 100 && mR.mF.textEquals(k, marker)) return true;
      return false;
    }
    bool integer(int c, std::int64_t& value) const override {
      for (std::size_t k = mE.begin; k < mE.end; ++k)
        if (mR.code(k) == c) return DxfReaderFiler::parseInt(mR.raw(k), value);
      return false;
    }
    bool text(int c, std::wstring& value) const override {
      for (std::size_t k = mE.begin; k < mE.end; ++k)
        if (mR.code(k) == c) {
          value = mR.mF.text(k);
          return true;
        }
      return false;
    }

  private:
    const DxfReader& mR;
    const Entry& mE;
  };

  // The class of an entity or object record. Several classes may share a
  // DXF name (POLYLINE, VERTEX): the last subclass marker that names a
  // class of that DXF name decides; records without one go to the chooser
  // registered for the name, then to the class registered with it.
  ZcRxClass* classOfEntry(Entry& e, bool* fromMarker = nullptr) const {
    if (fromMarker) *fromMarker = false;
    if (rowOf(e) != kNoRow) return classOfType(e);
    ZcRxClass* chosen = nullptr;
    ZcRxClass* chosenFolded = nullptr;
    for (std::size_t k = e.begin; k < e.end; ++k) {
      if (code(k) != 100) continue;
      ZcRxClass* c = markerClass(k);
      if (c == nullptr || c->dxfName() == nullptr) continue;
      if (c->dxfName() == e.name()) chosen = c;
      else if (upper(c->dxfName()) == e.type()) chosenFolded = c;
    }
    if (chosen == nullptr) chosen = chosenFolded;
    // A polyline's flags decide its kind: some writers put the marker of a
    // 3D polyline on polyface meshes. An INSERT marked as a plain block
    // reference that gives several columns or rows is an array of them.
    const bool polyline = chosen != nullptr && e.type() == L"POLYLINE";
    if (chosen != nullptr && (polyline || e.type() == L"INSERT")) {
      if (DxfClassChooser chooser = FindDxfClassChooser(e.type().c_str())) {
        ZcRxClass* c = chooser(EntryView(*this, e));
        if (c != nullptr && c != chosen && (polyline || c->isDerivedFrom(chosen))) {
          chosen = c;
          e.plain = true;
        }
      }
    }
    if (chosen != nullptr) {
      if (fromMarker) *fromMarker = true;
      return chosen;
    }
    if (DxfClassChooser chooser = FindDxfClassChooser(e.type().c_str())) {
      if (ZcRxClass* c = chooser(EntryView(*this, e))) return c;
    }
    return classOfType(e);
  }

  static ZcDbObject* newObject(ZcRxClass* cls) {
    if (cls == nullptr) return nullptr;
    ZcRxObject* raw = cls->create();
    ZcDbObject* obj = ZcDbObject::cast(raw);
    if (obj == nullptr) delete raw;
    return obj;
  }

  // --- handles ---

  // The handle group of an entry: 5, or 105 for dimension styles.
  bool handleOf(const Entry& e, std::uint64_t& handle) const {
    if (e.handle == 0) return false;
    handle = e.handle;
    return true;
  }

  // Adds an entry (its groups in the window) with its handle and flags.
  void pushEntry(Entry e) {
    const int want = (e.kind == Entry::kRecord && e.tableKind == kDimStyleKind) ? 105 : 5;
    bool handleSeen = false, paperSeen = false;
    for (std::size_t k = e.begin; k < e.end; ++k) {
      const int c = code(k);
      if (c == want && !handleSeen) {
        handleSeen = true;
        ZcDbHandle h;
        if (DxfReaderFiler::parseHandle(raw(k), h) && !h.isNull()) e.handle = h.value();
      } else if (c == ZcDb::kDxfSubclass) {
        e.markers = true;
        if (mF.textEquals(k, kFiledStateMarker)) e.filedState = true;
      } else if (c == 67 && !paperSeen) {
        paperSeen = true;
        std::int64_t v = 0;
        e.paper = DxfReaderFiler::parseInt(raw(k), v) && v == 1;
      } else if (c == 380) {
        e.plotStyle = true;
      }
    }
    mEntries.push_back(e);
  }

  void maxHandle() {
    // BLOCK, ENDBLK and SEQEND do not become objects: their handles stay
    // free.
    for (const Entry& e : mEntries) {
      std::uint64_t h = 0;
      if (!isMarkerEntry(e) && handleOf(e, h))
        mNextFree = std::max(mNextFree, h + 1);
    }
    const std::vector<std::size_t>* seed = varGroups("$HANDSEED");
    if (seed != nullptr && !seed->empty()) {
      ZcDbHandle h;
      if (DxfReaderFiler::parseHandle(raw(seed->front()), h)) mFileSeed = h.value();
    }
  }

  static bool isMarkerEntry(const Entry& e) {
    return e.kind == Entry::kBlockBegin || e.kind == Entry::kBlockEnd || e.kind == Entry::kSequenceEnd;
  }

  // A handle for an entry: its own when it is free, else a new one.
  std::uint64_t handleFor(const Entry& e) {
    std::uint64_t h = 0;
    if (handleOf(e, h)) {
      // Free, or a slot made for it that holds no object yet.
      const DbStub* s = mDb.impl().find(h);
      if (s == nullptr || s->object == nullptr) return h;
    }
    return nextFreeHandle();
  }

  // A handle no object has: past the file's and past the objects reading
  // made on the way (layers an entity names).
  std::uint64_t nextFreeHandle() {
    mNextFree = std::max(mNextFree, mDb.impl().handseed);
    return mNextFree++;
  }

  // --- building ---

  std::wstring firstText(const Entry& e, int c) const {
    for (std::size_t k = e.begin; k < e.end; ++k)
      if (code(k) == c) return mF.text(k);
    return std::wstring();
  }

  Zcad::ErrorStatus addWithHandle(ZcDbObject* obj, std::uint64_t handle, ZcDbObjectId& id, const Entry& e) {
    Zcad::ErrorStatus es = mDb.addZcDbObjectWithHandle(id, obj, ZcDbHandle(handle));
    if (es != Zcad::eOk) {
      delete obj;
      return fail(Zcad::eBadDxfSequence, e.begin, L"an object handle is used twice");
    }
    return Zcad::eOk;
  }

  // addWithHandle(obj, handleFor(e), e.id, e) with one lookup of the
  // record's handle where its slot is free (as createSlots leaves it).
  Zcad::ErrorStatus addInOwnSlot(ZcDbObject* obj, Entry& e) {
    std::uint64_t h = 0;
    if (obj != nullptr && !obj->isDatabaseResident() && handleOf(e, h)) {
      DbStub* stub = mDb.impl().find(h);
      if (stub == nullptr) stub = mDb.impl().newStub(h);
      if (stub->object == nullptr) {
        stub->object = obj;
        DatabaseAccess::attach(obj, stub);
        e.id = ZcDbObjectId::fromStub(stub);
        return Zcad::eOk;
      }
    }
    return addWithHandle(obj, handleFor(e), e.id, e);
  }

  // Tables and their records, made before anything else is read so that
  // records join their tables under the handles of the file.
  Zcad::ErrorStatus createTables() {
    DatabaseImpl& impl = mDb.impl();
    ZcDbObject* table = nullptr;
    int tableKind = -1;
    for (Entry& e : mEntries) {
      if (e.kind == Entry::kTable) {
        table = nullptr;
        tableKind = e.tableKind;
        if (!mDb.rootId(kTables[tableKind].root).isNull()) continue;  // a second table of a kind
        ZcDbObject* obj = newObject(usableClass(kTables[tableKind].tableClass));
        if (obj == nullptr) continue;
        Zcad::ErrorStatus es = addWithHandle(obj, handleFor(e), e.id, e);
        if (es != Zcad::eOk) return es;
        mDb.setRootId(kTables[tableKind].root, e.id);
        table = obj;
        continue;
      }
      if (e.kind != Entry::kRecord || table == nullptr || e.tableKind != tableKind) continue;
      ZcRxClass* cls = nullptr;
      if (const ZcDbSymbolTable* st = ZcDbSymbolTable::cast(table)) cls = st->recordDesc();
      if (cls == nullptr || upper(dxfNameOfClass(cls)) != e.type()) continue;  // not a record of this table
      ZcDbObject* rec = newObject(cls);
      if (rec == nullptr) continue;
      const std::wstring name = firstText(e, 2);
      // A shape-file style of empty name (flag 1) is kept: complex line types point at it.
      if (ZcDbTextStyleTableRecord* ts = ZcDbTextStyleTableRecord::cast(rec); ts != nullptr && name.empty())
        ts->setIsShapeFile((std::wcstol(firstText(e, 70).c_str(), nullptr, 10) & 1) != 0);
      Zcad::ErrorStatus es = Zcad::eWrongObjectType;
      if (ZcDbSymbolTableRecord* r = ZcDbSymbolTableRecord::cast(rec)) es = r->setName(name.c_str());
      if (es != Zcad::eOk) {
        delete rec;
        continue;  // a record without a valid name is skipped
      }
      // The record joins its table under the file's handle.
      std::uint64_t h = 0;
      if (!handleOf(e, h) || impl.find(h) != nullptr) h = nextFreeHandle();
      {
        BuildWrite w(table);
        impl.nextHandle = h;
        es = ZcDbSymbolTable::cast(table)->add(e.id, ZcDbSymbolTableRecord::cast(rec));
        impl.nextHandle = 0;
      }
      if (es != Zcad::eOk) {
        delete rec;
        e.id.setNull();
        continue;  // a duplicate name
      }
      rec->close();
    }
    impl.handseed = std::max(impl.handseed, mNextFree);
    ensureTables();
    ensureBlocks();
    return Zcad::eOk;
  }

  // The symbol tables a file lacks are made before entities are read, so
  // that the layers and line types entities name find their table.
  void ensureTables() {
    for (const TableKind& t : kTables) {
      if (t.root == DbRoot::kBlockTable || !mDb.rootId(t.root).isNull()) continue;
      ZcDbObject* table = newObject(usableClass(t.tableClass));
      if (table == nullptr) continue;
      ZcDbObjectId id;
      if (mDb.addZcDbObject(id, table) != Zcad::eOk) {
        delete table;
        continue;
      }
      table->close();
      mDb.setRootId(t.root, id);
    }
    mNextFree = std::max(mNextFree, mDb.impl().handseed);
  }

  // Files without block records (DXF R12) name their blocks only in the
  // BLOCKS section: the block table, model space, paper space and a record
  // for every such block are made here, before entities are read.
  void ensureBlocks() {
    DatabaseImpl& impl = mDb.impl();
    if (mDb.blockTableId().isNull()) {
      ZcDbObject* table = newObject(usableClass(L"AcDbBlockTable"));
      if (table == nullptr) return;
      ZcDbObjectId id;
      if (mDb.addZcDbObject(id, table) != Zcad::eOk) {
        delete table;
        return;
      }
      table->close();
      mDb.setRootId(DbRoot::kBlockTable, id);
    }
    ZcDbSymbolTable* bt = ZcDbSymbolTable::cast(objectAt(mDb.blockTableId()));
    if (bt == nullptr) return;
    std::vector<std::wstring> names = {ZcDbBlockTableRecord::kModelSpace, ZcDbBlockTableRecord::kPaperSpace};
    for (const Entry& e : mEntries) {
      if (e.kind != Entry::kBlockBegin) continue;
      const std::wstring name = firstText(e, 2);
      // R12 names its spaces "$MODEL_SPACE" and "$PAPER_SPACE".
      if (!name.empty() && name[0] != L'$') names.push_back(name);
    }
    for (const std::wstring& name : names) {
      if (!bt->lookUp(name.c_str()).isNull()) continue;
      auto* rec = new ZcDbBlockTableRecord();
      Zcad::ErrorStatus es = rec->setName(name.c_str());
      if (es == Zcad::eOk) {
        BuildWrite w(bt);
        es = bt->add(rec);
      }
      if (es != Zcad::eOk) {
        delete rec;
        continue;
      }
      rec->close();
    }
    mNextFree = std::max(mNextFree, impl.handseed);
  }

  // Every other object gets its slot now, so references to objects later in
  // the file resolve.
  void createSlots() {
    DatabaseImpl& impl = mDb.impl();
    impl.stubs.reserve(impl.stubs.size() + mEntries.size());
    for (const Entry& e : mEntries) {
      if (e.kind != Entry::kEntity && e.kind != Entry::kObject) continue;
      std::uint64_t h = 0;
      // (h is not null: handleOf gives no null handle.)
      if (handleOf(e, h)) impl.findOrNewStub(h);
    }
  }

  // The filed state written after the groups of a class: the bytes of the
  // 310 groups that follow the marker. kNone without a marker, kDamaged when
  // the data is not hexadecimal or does not have the size group 90 gives.
  enum class State { kNone, kFound, kDamaged };
  State filedState(const Entry& e, std::vector<std::uint8_t>& bytes) const {
    bytes.clear();
    if (!e.filedState) return State::kNone;
    for (std::size_t k = e.begin; k < e.end; ++k) {
      if (code(k) != 100 || !mF.textEquals(k, kFiledStateMarker)) continue;
      std::vector<std::uint8_t> chunk;
      std::int64_t size = -1;
      for (std::size_t j = k + 1; j < e.end; ++j) {
        if (code(j) == 90) {
          if (!DxfReaderFiler::parseInt(raw(j), size)) return State::kDamaged;
          continue;
        }
        if (code(j) != 310) break;
        if (!HexToBytes(raw(j), chunk)) return State::kDamaged;
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
      }
      if (size != static_cast<std::int64_t>(bytes.size())) return State::kDamaged;
      return State::kFound;
    }
    return State::kNone;
  }

  // A failure names the record and the class of its data; data that ends
  // too soon is a damaged record, not a text cut short.
  Zcad::ErrorStatus fileInBytes(ZcDbObject* obj, const std::vector<std::uint8_t>& bytes, const Entry& e,
                                const std::wstring& className) {
    MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kFileFiler, &mDb);
    Zcad::ErrorStatus es = DatabaseAccess::fileIn(obj, &in);
    if (es == Zcad::eOk && !in.atEnd()) es = Zcad::eDwgObjectImproperlyRead;
    if (es == Zcad::eEndOfFile) es = Zcad::eFilerError;
    if (es != Zcad::eOk) {
      std::wstring what = recordLabel(e);
      if (!className.empty()) what += L" (" + className + L")";
      return fail(es, e.begin, (what + L": its filed data is damaged").c_str());
    }
    return Zcad::eOk;
  }
  Zcad::ErrorStatus fileInBytes(ZcDbObject* obj, const std::vector<std::uint8_t>& bytes, const Entry& e) {
    return fileInBytes(obj, bytes, e, obj->isA() != nullptr ? obj->isA()->name() : std::wstring());
  }

  Zcad::ErrorStatus dxfInEntry(ZcDbObject* obj, Entry& e) {
    // A dimension style names its handle with 105; 5 is something else there.
    if (e.kind == Entry::kRecord && e.tableKind == kDimStyleKind) {
      for (std::size_t k = e.begin; k < e.end; ++k) {
        if (code(k) == 5) mF.setGroupCode(k, kSkippedCode);
        else if (code(k) == 105) mF.setGroupCode(k, 5);
      }
    }
    std::vector<std::pair<int, std::wstring>> names;
    if (e.kind == Entry::kRecord) names = recordPointerNames(e);
    if (e.kind == Entry::kEntity || e.kind == Entry::kSubEntity) skipEmbeddedObject(e);
    mF.setWithoutSubclassMarkers(mIgnoreMarkers || e.plain || !hasMarkers(e));
    mF.setRange(e.begin, e.end);
    Zcad::ErrorStatus es;
    mF.takeNotes();
    {
      BuildWrite w(obj);
      es = obj->dxfIn(&mF);
    }
    for (std::wstring& note : mF.takeNotes()) warn(recordLabel(e) + L": " + note);
    if (es == Zcad::eOk && mF.filerStatus() != Zcad::eOk && mF.filerStatus() != Zcad::eEndOfFile) es = mF.filerStatus();
    if (es != Zcad::eOk) {
      if (mF.errorMessage() != nullptr && *mF.errorMessage() != 0) mMessage = mF.errorMessage();
      else return fail(es, e.begin, L"an object could not read its groups");
      return es;
    }
    if (!names.empty()) resolvePointerNames(obj, e, names);
    return es;
  }

  // Files of release 2018 write an object inside some entities after the
  // group "101 Embedded Object" (the columns of an MTEXT, the text of a
  // multi-line attribute): its groups reuse the entity's codes for other
  // values, so they are left out (up to the extended data).
  void skipEmbeddedObject(const Entry& e) {
    for (std::size_t k = e.begin; k < e.end; ++k) {
      if (code(k) != 101 || raw(k) != "Embedded Object") continue;
      std::size_t j = k;
      for (; j < e.end && code(j) != ZcDb::kDxfRegAppName; ++j) mF.setGroupCode(j, kSkippedCode);
      warn(recordLabel(e) + L": its embedded object (columns, multi-line text) is not kept");
      return;
    }
  }

  // Pointer groups of a table record whose values are no handles: other
  // programs write the name of the record meant (a dimension style's text
  // style and arrow blocks) or leave the value empty. Such groups are taken
  // out of the record; the names are returned for resolvePointerNames.
  std::vector<std::pair<int, std::wstring>> recordPointerNames(const Entry& e) {
    std::vector<std::pair<int, std::wstring>> names;
    for (std::size_t k = e.begin; k < e.end; ++k) {
      const int c = code(k);
      if (resbufKind(c) != ResbufKind::kName) continue;
      const std::string_view v = raw(k);
      ZcDbHandle h;
      if (!v.empty() && ZcDbHandle::parse(Utf8ToWide(v).c_str(), h)) continue;
      mF.setGroupCode(k, kSkippedCode);
      if (v.empty()) warn(recordLabel(e) + L": group " + std::to_wstring(c) + L" is empty; ignored");
      else names.emplace_back(c, mF.text(k));
    }
    return names;
  }

  // A dimension style's text style (340), arrow blocks (341-344) and line
  // types (345-347) by name; other names are ignored. Each is reported.
  void resolvePointerNames(ZcDbObject* obj, const Entry& e, const std::vector<std::pair<int, std::wstring>>& names) {
    auto* style = ZcDbDimStyleTableRecord::cast(obj);
    for (const auto& [c, name] : names) {
      ZcDbObjectId id;
      if (style != nullptr && c == 340) id = recordByName(DbRoot::kTextStyleTable, name);
      else if (style != nullptr && c >= 341 && c <= 344) id = recordByName(DbRoot::kBlockTable, name);
      else if (style != nullptr && c >= 345 && c <= 347) id = recordByName(DbRoot::kLinetypeTable, name);
      std::wstring note = recordLabel(e) + L": group " + std::to_wstring(c) + L" holds the name \"" + name + L"\"";
      if (id.isNull()) {
        warn(note + L" where a handle belongs; ignored");
        continue;
      }
      BuildWrite w(obj);
      switch (c) {
        case 340: style->setDimtxsty(id); break;
        case 341: style->setDimldrblk(id); break;
        case 342: style->setDimblk(id); break;
        case 343: style->setDimblk1(id); break;
        case 344: style->setDimblk2(id); break;
        case 345: style->setDimltype(id); break;
        case 346: style->setDimltex1(id); break;
        default: style->setDimltex2(id); break;
      }
      warn(note + L" where a handle belongs; resolved by name");
    }
  }

  // The record for a warning: its type and name, or its type and handle.
  std::wstring recordLabel(const Entry& e) const {
    if (e.kind == Entry::kRecord) return e.type() + L" \"" + firstText(e, 2) + L"\"";
    for (std::size_t k = e.begin; k < e.end; ++k)
      if (code(k) == 5) return e.type() + L" " + Utf8ToWide(raw(k));
    return e.type();
  }

  void warn(std::wstring text) {
    if (mSummary.warnings.size() < kMaxWarnings) mSummary.warnings.push_back(std::move(text));
  }

  static std::shared_ptr<const ProxyClassRecord> recordOf(const ClassInfo& c, int dwgVersion, int maintVersion) {
    auto r = std::make_shared<ProxyClassRecord>();
    // A row without a class name gives the proxy its record name instead: a
    // class record needs a name to be filed in the native file.
    r->className = c.className.empty() ? c.dxfName : c.className;
    r->dxfName = c.dxfName;
    r->appName = c.appName;
    r->proxyFlags = c.proxyFlags;
    r->dwgVersion = dwgVersion;
    r->maintVersion = maintVersion;
    r->parents = c.parents.empty() ? DefaultParents(c.entity) : c.parents;
    return r;
  }

  static ZcDbObject* newProxy(bool entity, std::shared_ptr<const ProxyClassRecord> rec) {
    if (entity) {
      auto* p = new ZcDbProxyEntity();
      if (rec) p->setClassRecord(std::move(rec));
      return p;
    }
    auto* p = new ZcDbProxyObject();
    if (rec) p->setClassRecord(std::move(rec));
    return p;
  }

  // The proxy graphics of an entity record (92 and the 310 groups after it
  // within the AcDbEntity groups); empty when there are none or they are
  // damaged (the drawing is only a picture: nothing else depends on it).
  std::vector<std::uint8_t> entityGraphics(const Entry& e) const {
    std::vector<std::uint8_t> out, chunk;
    bool inEntity = false, in = false;
    for (std::size_t k = e.begin; k < e.end; ++k) {
      if (code(k) == 100) {
        if (inEntity) break;
        inEntity = mF.textEquals(k, L"AcDbEntity");
        continue;
      }
      if (!inEntity) continue;
      // The byte count: 92, or 160 in files of version 2013 and later.
      if (code(k) == 92 || code(k) == 160) {
        in = true;
        continue;
      }
      if (code(k) != 310) {
        if (in) break;
        continue;
      }
      if (!in) continue;
      if (!HexToBytes(raw(k), chunk)) return {};
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
  }

  static void keepGraphics(ZcDbObject* obj, std::vector<std::uint8_t> graphics) {
    if (ZcDbProxyEntity* p = ZcDbProxyEntity::cast(obj)) p->setGraphics(std::move(graphics));
  }

  Zcad::ErrorStatus readProxyEntry(Entry& e) {
    const bool entity = e.type() == L"ACAD_PROXY_ENTITY";
    std::int64_t classId = 0, format = 0;
    std::vector<std::uint8_t> data, graphics, chunk;
    bool inData = false, inGraphics = false;
    for (std::size_t k = e.begin; k < e.end; ++k) {
      switch (code(k)) {
        case 91: DxfReaderFiler::parseInt(raw(k), classId); break;
        case 95: DxfReaderFiler::parseInt(raw(k), format); break;
        case 92:
        case 160: inGraphics = entity; break;
        case 93:
          inData = true;
          inGraphics = false;
          break;
        case 94: inData = false; break;
        case 310:
          if (!inData && !inGraphics) break;
          if (!HexToBytes(raw(k), chunk)) return fail(Zcad::eBadDxfSequence, k, L"invalid binary data");
          (inData ? data : graphics).insert((inData ? data : graphics).end(), chunk.begin(), chunk.end());
          break;
        default: break;
      }
    }
    std::shared_ptr<const ProxyClassRecord> rec;
    const ClassInfo* row = nullptr;
    ZcRxClass* cls = nullptr;
    if (classId >= 500 && classId - 500 < static_cast<std::int64_t>(mClassRows.size())) {
      row = &mClassRows[static_cast<std::size_t>(classId - 500)];
      rec = recordOf(*row, static_cast<int>(format & 0xFFFF), static_cast<int>((format >> 16) & 0xFFFF));
      cls = usableClass(row->className.c_str());
    }
    // Data without this platform's tag is in another program's form, or was
    // written by a build of this platform from before the tag: only a loaded
    // class of the record's name tries to read it, and what it cannot read
    // is kept as it came. Otherwise the record is kept, its data never filed in.
    const bool tagged = data.empty() || TakeOwnProxyDataTag(data);
    if (!tagged && cls == nullptr) return readForeignProxy(e, entity, row, std::move(graphics));
    ZcDbObject* obj = (cls != nullptr && !data.empty()) ? newObject(cls) : nullptr;
    if (obj == nullptr) obj = newProxy(entity, rec);
    Zcad::ErrorStatus es = addWithHandle(obj, handleFor(e), e.id, e);
    if (es != Zcad::eOk) return es;
    if (data.empty()) return dxfInEntry(obj, e);
    keepGraphics(obj, graphics);
    const std::wstring className = row != nullptr ? row->className : std::wstring();
    es = fileInBytes(obj, data, e, className);
    if (es != Zcad::eOk && !tagged) {
      // Not data of the loaded class after all: another program's record.
      mMessage.clear();
      ZcDbObject* kept = foreignProxy(e, entity, row, std::move(graphics));
      replaceObject(e, kept);
      es = dxfInEntry(kept, e);
      if (es == Zcad::eOk) es = keepGroups(kept, e);
      return es;
    }
    if (es == Zcad::eDwgObjectImproperlyRead || es == Zcad::eMakeMeProxy) {
      // The loaded class cannot read the data: keep it as a proxy.
      ZcDbObject* proxy = newProxy(entity, rec);
      replaceObject(e, proxy);
      mMessage.clear();
      keepGraphics(proxy, graphics);
      es = fileInBytes(proxy, data, e, className);
    }
    return es;
  }

  // The CLASSES row a proxy record's class id (91) names, if any (the
  // last 91 decides, as in readProxyEntry).
  const ClassInfo* proxyClassRow(const Entry& e) const {
    std::int64_t classId = 0;
    for (std::size_t k = e.begin; k < e.end; ++k)
      if (code(k) == 91) DxfReaderFiler::parseInt(raw(k), classId);
    if (classId < 500 || classId - 500 >= static_cast<std::int64_t>(mClassRows.size())) return nullptr;
    return &mClassRows[static_cast<std::size_t>(classId - 500)];
  }

  // Another program's proxy record: a proxy of the class its CLASSES row
  // names that keeps the record's groups (written back as they came) and
  // draws the record's proxy graphics.
  Zcad::ErrorStatus readForeignProxy(Entry& e, bool entity, const ClassInfo* row, std::vector<std::uint8_t> graphics) {
    ZcDbObject* obj = foreignProxy(e, entity, row, std::move(graphics));
    Zcad::ErrorStatus es = addWithHandle(obj, handleFor(e), e.id, e);
    if (es != Zcad::eOk) return es;
    es = dxfInEntry(obj, e);
    if (es == Zcad::eOk) es = keepGroups(obj, e);
    return es;
  }

  // The proxy that keeps another program's record.
  ZcDbObject* foreignProxy(Entry& e, bool entity, const ClassInfo* row, std::vector<std::uint8_t> graphics) {
    auto r = std::make_shared<ProxyClassRecord>();
    if (row != nullptr) {
      r->className = row->className;
      r->dxfName = row->dxfName;
      r->appName = row->appName;
      r->proxyFlags = row->proxyFlags;
    }
    // Without a row the proxy goes out with no class row (class id 0).
    if (r->className.empty()) r->className = keptClassName(e);
    if (r->dxfName.empty()) r->dxfName = e.type();
    r->proxyFlags |= kPlatformProxyFlags;
    if (entity) r->parents = {L"AcDbEntity", L"AcDbObject", L"AcRxObject"};
    else r->parents = {L"AcDbObject", L"AcRxObject"};
    ZcDbObject* obj = newProxy(entity, std::move(r));
    keepGraphics(obj, std::move(graphics));
    return obj;
  }

  Zcad::ErrorStatus readObjectEntry(Entry& e) {
    // A vertex or attribute outside the sequence of an entity belongs to
    // nothing: it is left out (as a free entity it would go out again as a
    // record no reader takes).
    if (e.kind == Entry::kEntity && isSubEntityName(e)) {
      noteRecord(e, nullptr);
      warn(recordLabel(e) + L": outside the sequence of an entity; skipped");
      return Zcad::eOk;
    }
    if (e.type() == L"ACAD_PROXY_OBJECT" || e.type() == L"ACAD_PROXY_ENTITY") {
      Zcad::ErrorStatus es = readProxyEntry(e);
      // A proxy entity that cannot be read does not refuse the file either.
      if (es != Zcad::eOk && es != Zcad::eFileTooLarge && e.kind == Entry::kEntity && !e.id.isNull())
        es = recoverEntity(e, nullptr, false);
      if (es == Zcad::eOk) noteRecord(e, objectAt(e.id));
      return es;
    }
    const Zcad::ErrorStatus es = readClassEntry(e);
    if (es == Zcad::eOk) noteRecord(e, objectAt(e.id));
    return es;
  }

  // Counts a record by what it became.
  void noteRecord(const Entry& e, const ZcDbObject* obj) {
    if (obj == nullptr) {
      ++mSummary.skipped[e.type().empty() ? std::wstring(L"(no name)") : e.type()];
      return;
    }
    ++countOf(isProxy(obj) ? mSummary.kept : mSummary.read, e.type());
    ++(ZcDbEntity::cast(obj) != nullptr ? mSummary.entities : mSummary.objects);
  }

  // The counter of a type in a summary map; a run of records of one type
  // (the types are kept once per name) finds it once.
  std::size_t& countOf(std::map<std::wstring, std::size_t>& byType, const std::wstring& type) {
    if (&byType == mCountedMap && &type == mCountedType) return *mCounted;
    std::size_t& counter = byType[type];
    mCountedMap = &byType;
    mCountedType = &type;
    mCounted = &counter;
    return counter;
  }
  std::map<std::wstring, std::size_t>* mCountedMap = nullptr;
  const std::wstring* mCountedType = nullptr;
  std::size_t* mCounted = nullptr;

  Zcad::ErrorStatus readClassEntry(Entry& e) {
    std::vector<std::uint8_t> state;
    const State found = filedState(e, state);
    if (found == State::kDamaged) return fail(Zcad::eBadDxfSequence, e.begin, L"the filed data of an object is damaged");
    const bool hasState = found == State::kFound;
    ZcRxClass* cls = classOfEntry(e);
    ZcDbObject* obj = newObject(cls);
    if (obj == nullptr && hasState) {
      // The class is not loaded: its filed state becomes a proxy, which
      // keeps the drawing the entity carried.
      const std::size_t row = rowOf(e);
      if (row != kNoRow) {
        const ClassInfo& c = mClassRows[row];
        obj = newProxy(c.entity, recordOf(c, 0, 0));
        if (c.entity) keepGraphics(obj, entityGraphics(e));
      }
    }
    // A record of a type this platform does not model is kept with its
    // groups.
    const bool keep = obj == nullptr;
    if (keep && e.type().empty()) return Zcad::eOk;  // a record without a name is left out
    if (keep) obj = newKeptProxy(e);
    Zcad::ErrorStatus es = addInOwnSlot(obj, e);
    if (es != Zcad::eOk) return es;
    // (A filed state without its class row stays among the kept groups.)
    if (hasState && !keep) return fileInBytes(obj, state, e);
    es = dxfInEntry(obj, e);
    if (es == Zcad::eOk && keep) es = keepGroups(obj, e);
    // One entity that cannot be read does not refuse the file.
    if (es != Zcad::eOk && es != Zcad::eFileTooLarge && e.kind == Entry::kEntity) return recoverEntity(e, cls, keep);
    return es;
  }

  // The failure of the last read, as one line for a warning (and cleared).
  std::wstring takeFailure() {
    std::wstring text = mMessage;
    mMessage.clear();
    std::size_t first = 0;
    while (first < text.size() && (text[first] == L'\n' || text[first] == L'\r' || text[first] == L' ')) ++first;
    text.erase(0, first);
    if (text.compare(0, 7, L"Error: ") == 0) text.erase(0, 7);
    return text.empty() ? std::wstring(L"its groups could not be read") : text;
  }

  // Puts another object (or none) in the slot of an entry whose object could
  // not read the record.
  void replaceObject(Entry& e, ZcDbObject* fresh) {
    DbStub* stub = e.id.stub();
    if (stub == nullptr) {
      delete fresh;
      return;
    }
    if (stub->object != nullptr) {
      DatabaseAccess::attach(stub->object, nullptr);
      delete stub->object;
    }
    stub->object = fresh;
    if (fresh != nullptr) DatabaseAccess::attach(fresh, stub);
    else e.id.setNull();
  }

  // An entity its class could not read: read without its subclass markers
  // in a file of release 12 or of no release (such writers put markers on
  // some records or parts only) or when the record has no marker past
  // AcDbEntity (some writers leave out the class's: the groups still say
  // what they are; a marker of another class keeps the record), else
  // kept as a proxy with its groups (they go out again as they came in),
  // else left out. Each is reported.
  Zcad::ErrorStatus recoverEntity(Entry& e, ZcRxClass* cls, bool keptAlready) {
    const std::wstring why = takeFailure();
    Zcad::ErrorStatus es = Zcad::eOk;
    if (!keptAlready && cls != nullptr && (mMarkerRetry || onlyEntityMarker(e)) && hasMarkers(e)) {
      replaceObject(e, newObject(cls));
      if (ZcDbObject* again = objectAt(e.id)) {
        mIgnoreMarkers = true;
        es = dxfInEntry(again, e);
        mIgnoreMarkers = false;
        if (es == Zcad::eOk) return es;
        mMessage.clear();
      }
    }
    if (!keptAlready) {
      e.plain = false;
      // A proxy record keeps the class its 91 names, as another program's
      // does: kept under its own record name with the groups as read, its 91
      // would name whatever row of the file written has that number.
      const bool proxyRecord = e.type() == L"ACAD_PROXY_ENTITY" || e.type() == L"ACAD_PROXY_OBJECT";
      replaceObject(e, proxyRecord ? foreignProxy(e, e.kind != Entry::kObject, proxyClassRow(e), entityGraphics(e))
                                   : newKeptProxy(e));
      if (ZcDbObject* proxy = objectAt(e.id)) {
        es = dxfInEntry(proxy, e);
        if (es == Zcad::eOk) es = keepGroups(proxy, e);
        if (es == Zcad::eOk) {
          warn(recordLabel(e) + L": kept as a proxy (" + why + L")");
          return es;
        }
        if (es == Zcad::eFileTooLarge) return es;
        mMessage.clear();
      }
    }
    replaceObject(e, nullptr);
    warn(recordLabel(e) + L": skipped (" + why + L")");
    return Zcad::eOk;
  }

  // --- records kept with their groups ---

  // Entity groups the entity base keeps (or the reader takes elsewhere: the
  // plot style's place holder, the proxy graphics); the other groups of an
  // entity's AcDbEntity part travel with a kept record.
  static bool isEntityBaseCode(int c) {
    switch (c) {
      case 5: case 6: case 8: case 48: case 60: case 62: case 67: case 92: case 160: case 310: case 370:
      case 380: case 390: case 420: case 430: case 440: case 999:
        return true;
      default: return false;
    }
  }

  // The class name a kept record carries: the one of its CLASSES row, else
  // its last subclass marker, else (files without markers) the class of the
  // record type.
  std::wstring keptClassName(const Entry& e) const {
    std::wstring name;
    for (std::size_t k = e.begin; k < e.end; ++k) {
      if (code(k) != 100) continue;
      std::wstring marker = mF.text(k);
      if (marker != L"AcDbEntity" && marker != kFiledStateMarker) name = std::move(marker);
    }
    if (!name.empty()) return name;
    if (e.type() == L"TRACE") return L"AcDbTrace";
    if (e.type() == L"SHAPE") return L"AcDbShape";
    return e.type();
  }

  ZcDbObject* newKeptProxy(const Entry& e) const {
    const bool entity = e.kind != Entry::kObject;
    auto r = std::make_shared<ProxyClassRecord>();
    // The name of its CLASSES row as written there, so that the record and
    // its row keep one name; else the record name in upper case.
    const std::size_t row = rowOf(e);
    r->dxfName = row != kNoRow ? mClassRows[row].dxfName : e.type();
    if (row != kNoRow) {
      const ClassInfo& c = mClassRows[row];
      r->className = c.className;
      r->appName = c.appName;
      r->proxyFlags = c.proxyFlags;
    } else {
      // Everything but transformations, which the kept groups cannot follow.
      r->proxyFlags = kAllAllowedBits & ~kTransformAllowed;
    }
    if (r->className.empty()) r->className = keptClassName(e);
    r->proxyFlags |= kDxfGroupData;
    if (entity) r->parents = {L"AcDbEntity", L"AcDbObject", L"AcRxObject"};
    else r->parents = {L"AcDbObject", L"AcRxObject"};
    ZcDbObject* obj = newProxy(entity, std::move(r));
    if (entity) keepGraphics(obj, entityGraphics(e));
    return obj;
  }

  // Where the groups of a record follow the object's own (handle, reactors,
  // extension dictionary, owner), as ZcDbObject reads them.
  std::size_t afterObjectGroups(const Entry& e) const {
    std::size_t k = e.begin;
    bool owner = false;
    while (k < e.end) {
      const int c = code(k);
      if (c == 5 || c == 999) {
        ++k;
      } else if (c == 102) {
        ++k;
        while (k < e.end && code(k) != 102) ++k;
        if (k < e.end) ++k;
      } else if (c == 330 && !owner) {
        owner = true;
        ++k;
      } else {
        break;
      }
    }
    return k;
  }

  std::size_t extendedDataStart(const Entry& e) const {
    for (std::size_t k = e.begin; k < e.end; ++k)
      if (code(k) == ZcDb::kDxfRegAppName) return k;
    return e.end;
  }

  // The group at k as a kept group; false for a value that does not fit its
  // group code.
  bool keptGroup(std::size_t k, KeptDxfGroup& g) const {
    g = KeptDxfGroup();
    g.code = code(k);
    g.kind = KeptDxfGroup::kindOf(g.code);
    const std::string_view v = raw(k);
    switch (g.kind) {
      case KeptDxfGroup::kReal: return DxfReaderFiler::parseReal(v, g.real) && std::isfinite(g.real);
      case KeptDxfGroup::kInteger: {
        if (!DxfReaderFiler::parseInt(v, g.integer)) return false;
        const ResbufKind kind = resbufKind(g.code);
        if (kind == ResbufKind::kInt16) return g.integer >= -32768 && g.integer <= 65535;
        if (kind == ResbufKind::kInt32) return g.integer >= INT32_MIN && g.integer <= static_cast<std::int64_t>(UINT32_MAX);
        return true;
      }
      case KeptDxfGroup::kBinary: return HexToBytes(v, g.bytes) && g.bytes.size() <= 32767;
      case KeptDxfGroup::kObject: {
        ZcDbHandle h;
        const std::wstring hex = Utf8ToWide(v);
        if (v.empty() || !ZcDbHandle::parse(hex.c_str(), h)) {
          // No handle: kept as the text it is.
          g.kind = KeptDxfGroup::kText;
          g.text = mF.text(k);
          return true;
        }
        if (!h.isNull() && mDb.getZcDbObjectId(g.id, false, h) != Zcad::eOk) {
          // A handle of no object of the file stays as it is written.
          g.kind = KeptDxfGroup::kText;
          g.text = hex;
        }
        return true;
      }
      case KeptDxfGroup::kText: g.text = mF.text(k); return true;
    }
    return false;
  }

  // Hands a kept proxy the groups of its record that its base part did not
  // take: an entity's other AcDbEntity groups, then everything from its
  // class's marker; an object's groups after its own. Files without markers
  // get the marker of the record type first, where it has one.
  Zcad::ErrorStatus keepGroups(ZcDbObject* obj, const Entry& e) {
    const bool entity = ZcDbEntity::cast(obj) != nullptr;
    const std::size_t xdata = extendedDataStart(e);
    std::size_t k = std::min(afterObjectGroups(e), xdata);
    std::vector<KeptDxfGroup> groups;
    auto take = [&](std::size_t at) {
      if (code(at) == 999 || code(at) == kSkippedCode) return true;
      KeptDxfGroup g;
      if (!keptGroup(at, g)) return false;
      groups.push_back(std::move(g));
      return true;
    };
    if (mKeptGroups + (xdata - k) > kMaxKeptGroups)
      return fail(Zcad::eFileTooLarge, e.begin, L"too many groups of records kept as proxies");
    mKeptGroups += xdata - k;
    if (entity && hasMarkers(e)) {
      std::size_t marker = xdata;
      for (std::size_t j = k; j < xdata; ++j)
        if (code(j) == 100 && mF.textEquals(j, L"AcDbEntity")) {
          marker = j;
          break;
        }
      if (marker < xdata) k = marker + 1;
      for (; k < xdata && code(k) != 100; ++k)
        if (!isEntityBaseCode(code(k)) && !take(k)) return badGroup(k);
    } else if (entity) {
      const std::wstring name = keptClassName(e);
      if (name != e.type()) {
        KeptDxfGroup g;
        g.code = 100;
        g.text = name;
        groups.push_back(std::move(g));
      }
      for (; k < xdata; ++k)
        if (!isEntityBaseCode(code(k)) && code(k) != 330 && !take(k)) return badGroup(k);
    }
    for (; k < xdata; ++k)
      if (!take(k)) return badGroup(k);
    if (auto* p = ZcDbProxyEntity::cast(obj)) p->setDxfGroups(std::move(groups));
    else if (auto* p = ZcDbProxyObject::cast(obj)) p->setDxfGroups(std::move(groups));
    return Zcad::eOk;
  }

  Zcad::ErrorStatus badGroup(std::size_t k) {
    return fail(Zcad::eBadDxfSequence, k, (L"invalid value for group code " + std::to_wstring(code(k))).c_str());
  }

  Zcad::ErrorStatus readBlockEntry(const Entry& e, int index) {
    // The block record is named by the owner group, else by the name.
    ZcDbObjectId btrId;
    for (std::size_t k = e.begin; k < e.end && btrId.isNull(); ++k) {
      if (code(k) != 330) continue;
      ZcDbHandle h;
      if (DxfReaderFiler::parseHandle(raw(k), h) && !h.isNull()) mDb.getZcDbObjectId(btrId, false, h);
    }
    ZcDbBlockTableRecord* btr = ZcDbBlockTableRecord::cast(btrId.stub() ? btrId.stub()->object : nullptr);
    if (btr == nullptr) {
      const ZcDbSymbolTable* bt = ZcDbSymbolTable::cast(objectAt(mDb.blockTableId()));
      std::wstring name = firstText(e, 2);
      if (upper(name) == L"$MODEL_SPACE") name = ZcDbBlockTableRecord::kModelSpace;
      else if (upper(name) == L"$PAPER_SPACE") name = ZcDbBlockTableRecord::kPaperSpace;
      if (bt != nullptr) btrId = bt->lookUp(name.c_str());
      btr = ZcDbBlockTableRecord::cast(btrId.stub() ? btrId.stub()->object : nullptr);
    }
    mBlockOf[index] = btr ? btr->objectId() : ZcDbObjectId();
    if (btr == nullptr) return Zcad::eOk;
    mF.setRange(e.begin, e.end);
    resbuf rb;
    ZcGePoint3d origin;
    std::wstring comments, path, layer;
    // Only flag 4 marks an external reference: some writers give a plain
    // block a path text too (its own name). The begin's own colour and line
    // weight are kept; values no entity may have are left at by layer.
    int flags = 0, aci = -1, weight = ZcDb::kLnWtByLayer;
    std::int64_t rgb = -1;
    std::wstring colorName;
    while (mF.readItem(&rb) == Zcad::eOk) {
      if (rb.restype == 10) origin.set(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
      else if (rb.restype == 1 && rb.resval.rstring) path = rb.resval.rstring;
      else if (rb.restype == 4 && rb.resval.rstring) comments = rb.resval.rstring;
      else if (rb.restype == 8 && rb.resval.rstring) layer = rb.resval.rstring;
      else if (rb.restype == 70) flags = rb.resval.rint;
      else if (rb.restype == 62) aci = rb.resval.rint < 0 ? -rb.resval.rint : rb.resval.rint;
      else if (rb.restype == 420) rgb = static_cast<std::uint32_t>(rb.resval.rlong) & 0xFFFFFFu;
      else if (rb.restype == 430 && rb.resval.rstring) colorName = rb.resval.rstring;
      else if (rb.restype == 370) weight = rb.resval.rint;
    }
    if (mF.filerStatus() != Zcad::eOk) return fail(mF.filerStatus());
    const ZcDbObjectId layerId = blockEntityLayer(layer);
    ZcCmColor color;
    if (aci >= 0 && aci <= 256) color.setColorIndex(static_cast<std::uint16_t>(aci));
    if (rgb >= 0) {
      color.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
      if (aci >= 0 && aci <= 256) color.setIndexBesideRGB(static_cast<std::uint16_t>(aci));
    }
    if (!colorName.empty()) {
      const std::size_t dollar = colorName.find(L'$');
      if (dollar != std::wstring::npos)
        color.setNames(colorName.substr(dollar + 1).c_str(), colorName.substr(0, dollar).c_str());
      else color.setNames(colorName.c_str());
    }
    if (!IsAssignableLineWeight(weight) && weight > 0 && weight < ZcDb::kLnWt211) weight = NearestLineWeight(weight);
    BuildWrite w(btr);
    btr->setBlockBeginLayerId(layerId);
    btr->setOrigin(origin);
    if (!comments.empty()) btr->setComments(comments.c_str());
    if (!path.empty()) btr->setPathName(path.c_str());
    btr->setFromExternalReference((flags & 4) != 0);
    btr->setBlockBeginColor(color);
    btr->setBlockBeginLineWeight(static_cast<ZcDb::LineWeight>(weight));  // refuses a weight no entity may have
    return Zcad::eOk;
  }

  // The ENDBLK entity gives the layer of the block's end.
  Zcad::ErrorStatus readBlockEndEntry(const Entry& e) {
    auto it = mBlockOf.find(e.block);
    if (it == mBlockOf.end() || it->second.isNull()) return Zcad::eOk;
    ZcDbBlockTableRecord* btr = ZcDbBlockTableRecord::cast(objectAt(it->second));
    if (btr == nullptr) return Zcad::eOk;
    mF.setRange(e.begin, e.end);
    resbuf rb;
    std::wstring layer;
    while (mF.readItem(&rb) == Zcad::eOk)
      if (rb.restype == 8 && rb.resval.rstring) layer = rb.resval.rstring;
    if (mF.filerStatus() != Zcad::eOk) return fail(mF.filerStatus());
    const ZcDbObjectId layerId = blockEntityLayer(layer);
    BuildWrite w(btr);
    btr->setBlockEndLayerId(layerId);
    return Zcad::eOk;
  }

  // The layer a BLOCK or ENDBLK entity names: null for "0" (and for none,
  // or a name no layer may have), else the record of that name, made when
  // the file's layer table lacks it, as for any entity.
  ZcDbObjectId blockEntityLayer(const std::wstring& name) {
    if (name.empty() || name == L"0") return ZcDbObjectId();
    const ZcDbObjectId table = mDb.layerTableId();
    ZcDbObjectId id = mF.knownRecord(table, name.c_str());
    if (id.isNull()) id = FindSymbolRecord(table, name.c_str());
    if (id.isNull() && SymbolNameValid(name.c_str(), true) == Zcad::eOk) {
      ZcDbSymbolTable* layers = ZcDbSymbolTable::cast(objectAt(table));
      if (layers == nullptr) return id;
      auto* rec = new ZcDbLayerTableRecord();
      Zcad::ErrorStatus es = rec->setName(name.c_str());
      if (es == Zcad::eOk) {
        BuildWrite w(layers);
        es = layers->add(id, rec);
      }
      if (es != Zcad::eOk) {
        delete rec;
        return ZcDbObjectId();
      }
      rec->close();
    }
    if (!id.isNull()) mF.noteRecord(table, name.c_str(), id);
    return id == LayerZeroId(&mDb) ? ZcDbObjectId() : id;
  }

  static ZcDbObject* objectAt(ZcDbObjectId id) {
    DbStub* s = id.stub();
    return s ? s->object : nullptr;
  }

  // A record of the sequence after an entity: read in memory, then handed
  // to its owner by the owner class's hook, with the record's handle.
  Zcad::ErrorStatus readSubEntity(Entry& e) {
    const Zcad::ErrorStatus es = readSubEntityRecord(e);
    // A sub-entity that cannot be read is left out, not the file.
    const std::wstring why = es != Zcad::eOk ? L" (" + takeFailure() + L")" : std::wstring();
    if (es != Zcad::eOk) e.id.setNull();
    noteRecord(e, objectAt(e.id));
    if (e.id.isNull()) {
      const std::wstring owner =
          e.parent >= 0 ? mEntries[static_cast<std::size_t>(e.parent)].type() : std::wstring(L"no entity");
      warn(recordLabel(e) + L" after " + owner + L": not read" + why);
    }
    return Zcad::eOk;
  }

  Zcad::ErrorStatus readSubEntityRecord(Entry& e) {
    if (e.parent < 0) return Zcad::eOk;
    const Entry& p = mEntries[static_cast<std::size_t>(e.parent)];
    ZcDbEntity* owner = p.id.isNull() ? nullptr : ZcDbEntity::cast(objectAt(p.id));
    if (owner == nullptr || isProxy(owner)) return Zcad::eOk;
    const DxfSubEntityHooks* hooks = FindDxfSubEntities(owner->isA());
    if (hooks == nullptr || hooks->append == nullptr) return Zcad::eOk;
    bool fromMarker = false;
    ZcRxClass* cls = classOfEntry(e, &fromMarker);
    if (hooks->subEntityClass != nullptr) {
      // The owner decides the kind of its sub-entities: a marker naming
      // another kind (a polyface mesh's vertices marked as those of a 3D
      // polyline) is not followed.
      ZcRxClass* c = hooks->subEntityClass(owner, EntryView(*this, e));
      if (c != nullptr && !fromMarker) cls = c;
      else if (c != nullptr && c != cls) {
        cls = c;
        e.plain = true;
      }
    }
    ZcDbObject* made = newObject(cls);
    ZcDbEntity* sub = ZcDbEntity::cast(made);
    if (sub == nullptr) {
      delete made;
      return Zcad::eOk;  // a record type this platform does not know
    }
    std::vector<std::uint8_t> state;
    const State found = filedState(e, state);
    Zcad::ErrorStatus es = Zcad::eOk;
    if (found == State::kDamaged) es = fail(Zcad::eBadDxfSequence, e.begin, L"the filed data of an object is damaged");
    else if (found == State::kFound) es = fileInBytes(sub, state, e);
    else es = dxfInEntry(sub, e);
    if (es != Zcad::eOk) {
      delete sub;
      return es;
    }
    std::uint64_t h = 0;
    DatabaseImpl& impl = mDb.impl();
    // Owners give a sub-entity that joins them their own properties; the
    // record's come back after.
    const CommonProperties props = CommonProperties::of(sub);
    {
      BuildWrite w(owner);
      // The record's handle, else the next one the reader gives.
      impl.nextHandle = (handleOf(e, h) && impl.find(h) == nullptr) ? h : nextFreeHandle();
      es = hooks->append(owner, sub);
      impl.nextHandle = 0;
      mNextFree = std::max(mNextFree, impl.handseed);
    }
    if (sub->isDatabaseResident()) {
      e.id = sub->objectId();
      if (es == Zcad::eOk && sub->isWriteEnabled()) props.applyTo(sub);
      if (sub->isWriteEnabled()) sub->close();
    } else {
      delete sub;
    }
    if (es != Zcad::eOk) return fail(es, e.begin, L"a sub-entity could not join its owner");
    return Zcad::eOk;
  }

  Zcad::ErrorStatus readEntries() {
    for (std::size_t n = 0; n < mEntries.size(); ++n) {
      Entry& e = mEntries[n];
      Zcad::ErrorStatus es = Zcad::eOk;
      switch (e.kind) {
        case Entry::kTable:
        case Entry::kRecord:
          if (e.id.isNull() || e.id.stub()->object == nullptr) break;
          es = dxfInEntry(e.id.stub()->object, e);
          break;
        case Entry::kBlockBegin: es = readBlockEntry(e, static_cast<int>(n)); break;
        case Entry::kBlockEnd: es = readBlockEndEntry(e); break;
        case Entry::kEntity:
        case Entry::kObject: es = readObjectEntry(e); break;
        case Entry::kSubEntity: es = readSubEntity(e); break;
        case Entry::kSequenceEnd: break;
      }
      if (es != Zcad::eOk) return es;
    }
    return Zcad::eOk;
  }

  ZcDbObjectId spaceBlock(bool paper) const {
    const ZcDbSymbolTable* bt = ZcDbSymbolTable::cast(objectAt(mDb.blockTableId()));
    if (bt == nullptr) return ZcDbObjectId();
    return bt->lookUp(paper ? ZcDbBlockTableRecord::kPaperSpace : ZcDbBlockTableRecord::kModelSpace);
  }

  // Group 67 of an entity of the ENTITIES section: 1 for paper space.
  bool inPaperSpace(const Entry& e) const { return e.paper; }

  // Entities join their blocks in file order.
  Zcad::ErrorStatus linkEntities() {
    std::map<ZcDbObjectId, ZcDbObjectIdArray> byBlock;
    std::vector<ZcDbObjectId> order;
    ZcDbObjectId lastOwnerBlock, lastBlock;
    ZcDbObjectIdArray* lastList = nullptr;
    // The entities of the ENTITIES section mostly join one space: the first
    // list made for them takes room for them all at once instead of growing
    // by copies.
    std::size_t looseEntities = 0;
    for (const Entry& e : mEntries) looseEntities += e.kind == Entry::kEntity && e.block < 0 ? 1 : 0;
    bool looseReserved = false;
    for (const Entry& e : mEntries) {
      if (e.kind != Entry::kEntity || e.id.isNull()) continue;
      ZcDbEntity* ent = ZcDbEntity::cast(e.id.stub()->object);
      if (ent == nullptr) continue;
      ZcDbObjectId block;
      const ZcDbObjectId owner = ent->ownerId();
      if (e.block >= 0) {
        auto it = mBlockOf.find(e.block);
        if (it != mBlockOf.end()) block = it->second;
      } else if (!owner.isNull() && owner == lastOwnerBlock) {
        block = owner;  // the owner of the entity before, a block
      } else {
        if (ZcDbBlockTableRecord::cast(objectAt(owner)) != nullptr) {
          block = owner;
          lastOwnerBlock = owner;
        } else {
          block = spaceBlock(inPaperSpace(e));
        }
      }
      if (block.isNull()) continue;
      if (owner != block) DatabaseAccess::setOwnerRaw(ent, block);
      // Entities of one block mostly follow each other.
      if (block != lastBlock || lastList == nullptr) {
        auto [it, added] = byBlock.try_emplace(block);
        if (added) order.push_back(block);
        if (added && e.block < 0 && !looseReserved) {
          it->second.setPhysicalLength(static_cast<int>(std::min<std::size_t>(looseEntities, INT32_MAX)));
          looseReserved = true;
        }
        lastBlock = block;
        lastList = &it->second;
      }
      lastList->append(e.id);
    }
    for (const ZcDbObjectId& block : order) {
      ZcDbBlockTableRecord* btr = ZcDbBlockTableRecord::cast(objectAt(block));
      if (btr == nullptr) continue;
      BuildWrite w(btr);
      Zcad::ErrorStatus es = btr->assumeOwnershipOf(byBlock[block]);
      if (es != Zcad::eOk) return fail(es, 0, L"entities could not join their block");
    }
    return Zcad::eOk;
  }

  // A table's records are owned by the table, whatever owner (330) another
  // writer gave them: the drawing's own check relies on it when the drawing
  // is read again.
  void ownRecords() {
    for (const Entry& e : mEntries) {
      if (e.kind != Entry::kRecord || e.id.isNull() || e.tableKind < 0) continue;
      ZcDbObject* rec = objectAt(e.id);
      if (rec == nullptr || e.tableKind >= static_cast<int>(std::size(kTables))) continue;
      const ZcDbObjectId table = mDb.rootId(kTables[e.tableKind].root);
      if (!table.isNull() && ZcDbSymbolTableRecord::cast(rec) != nullptr && rec->ownerId() != table &&
          ZcDbSymbolTable::cast(objectAt(table)) != nullptr)
        DatabaseAccess::setOwnerRaw(rec, table);
    }
  }

  void setRoots() {
    ZcDbObjectId nod;
    if (mFirstObject >= 0) {
      const Entry& e = mEntries[static_cast<std::size_t>(mFirstObject)];
      if (ZcDbDictionary::cast(objectAt(e.id)) != nullptr) nod = e.id;
    }
    if (nod.isNull()) {
      for (const Entry& e : mEntries) {
        if (e.kind != Entry::kObject || e.id.isNull()) continue;
        const ZcDbDictionary* d = ZcDbDictionary::cast(objectAt(e.id));
        if (d != nullptr && d->ownerId().isNull()) {
          nod = e.id;
          break;
        }
      }
    }
    if (nod.isNull()) return;
    mDb.setRootId(DbRoot::kNamedObjectsDictionary, nod);
    ReadOpen open(nod);
    const ZcDbDictionary* d = ZcDbDictionary::cast(open.get());
    if (d == nullptr) return;
    ZcDbObjectId id;
    if (d->getAt(L"ACAD_LAYOUT", id) == Zcad::eOk && ZcDbDictionary::cast(objectAt(id)))
      mDb.setRootId(DbRoot::kLayoutDictionary, id);
    if (d->getAt(L"ACAD_GROUP", id) == Zcad::eOk && ZcDbDictionary::cast(objectAt(id)))
      mDb.setRootId(DbRoot::kGroupDictionary, id);
  }

  // Named plot styles of entities (380 3) point (390) at place holders of
  // the plot-style-name dictionary, read after the entities: the names are
  // set now. Entities restored from their filed state have theirs.
  void resolvePlotStyles() {
    const ZcDbDictionary* styles = nullptr;
    ZcDbObjectId stylesId;
    {
      ReadOpen nod(mDb.namedObjectsDictionaryId());
      const ZcDbDictionary* d = ZcDbDictionary::cast(nod.get());
      if (d == nullptr || d->getAt(L"ACAD_PLOTSTYLENAME", stylesId) != Zcad::eOk) return;
    }
    ReadOpen open(stylesId);
    styles = ZcDbDictionary::cast(open.get());
    if (styles == nullptr) return;
    for (const Entry& e : mEntries) {
      if ((e.kind != Entry::kEntity && e.kind != Entry::kSubEntity) || e.id.isNull()) continue;
      // (Only a record with a plot style kind names a plot style.)
      if (!e.plotStyle) continue;
      ZcDbEntity* ent = ZcDbEntity::cast(objectAt(e.id));
      if (ent == nullptr || isProxy(ent)) continue;
      const bool markers = hasMarkers(e);
      bool inEntity = !markers, named = false;
      std::wstring handle;
      for (std::size_t k = e.begin; k < e.end; ++k) {
        if (code(k) == 100) {
          if (inEntity && markers) break;
          inEntity = mF.textEquals(k, L"AcDbEntity");
          continue;
        }
        if (!inEntity) continue;
        std::int64_t v = 0;
        if (code(k) == 380 && DxfReaderFiler::parseInt(raw(k), v)) named = v == 3;
        if (code(k) == 390 && handle.empty()) handle = Utf8ToWide(raw(k));
      }
      if (!named || handle.empty() || hasFiledState(e)) continue;
      ZcDbHandle h;
      ZcDbObjectId styleId;
      if (!ZcDbHandle::parse(handle.c_str(), h) || mDb.getZcDbObjectId(styleId, false, h) != Zcad::eOk) continue;
      CString name;
      if (styles->nameAt(styleId, name) != Zcad::eOk || name.IsEmpty()) continue;
      BuildWrite w(ent);
      ent->setPlotStyleName(name.GetString());
    }
  }

  // Whether a record is read with subclass markers: any of its groups is one.
  bool hasMarkers(const Entry& e) const { return mMarkersInFile && e.markers; }
  // Whether the only subclass marker of a record is AcDbEntity.
  bool onlyEntityMarker(const Entry& e) const {
    for (std::size_t k = e.begin; k < e.end; ++k)
      if (code(k) == ZcDb::kDxfSubclass && !mF.textEquals(k, L"AcDbEntity")) return false;
    return true;
  }
  void noteMarkers() { mMarkersInFile = true; }
  bool hasFiledState(const Entry& e) const { return e.filedState; }

  // --- header ---

  const std::vector<std::size_t>* varGroups(const char* name) const {
    auto it = mVarIndex.find(name);
    return it == mVarIndex.end() ? nullptr : &mVars[it->second].second;
  }
  bool varInt(const char* name, std::int64_t& v) const {
    const auto* g = varGroups(name);
    return g && !g->empty() && DxfReaderFiler::parseInt(raw(g->front()), v);
  }
  bool varReal(const char* name, double& v) const {
    const auto* g = varGroups(name);
    return g && !g->empty() && DxfReaderFiler::parseReal(raw(g->front()), v) && std::isfinite(v);
  }
  bool varText(const char* name, std::wstring& v) const {
    const auto* g = varGroups(name);
    if (!g || g->empty()) return false;
    v = mF.text(g->front());
    return true;
  }
  bool varPoint(const char* name, double xyz[3]) const {
    const auto* g = varGroups(name);
    if (!g) return false;
    bool any = false;
    for (std::size_t k : *g) {
      const int c = code(k);
      if (c != 10 && c != 20 && c != 30) continue;
      double v = 0;
      if (!DxfReaderFiler::parseReal(raw(k), v) || !std::isfinite(v)) return false;
      xyz[c / 10 - 1] = v;
      any = true;
    }
    return any;
  }

  // An entry of a dictionary of the named-objects dictionary.
  ZcDbObjectId namedObject(const wchar_t* dictionary, const std::wstring& name) const {
    ZcDbObjectId dictId, id;
    {
      ReadOpen nod(mDb.namedObjectsDictionaryId());
      const ZcDbDictionary* d = ZcDbDictionary::cast(nod.get());
      if (d == nullptr || d->getAt(dictionary, dictId) != Zcad::eOk) return id;
    }
    ReadOpen open(dictId);
    const ZcDbDictionary* d = ZcDbDictionary::cast(open.get());
    if (d == nullptr || d->getAt(name.c_str(), id) != Zcad::eOk) id.setNull();
    return id;
  }

  ZcDbObjectId recordByName(DbRoot root, const std::wstring& name) const {
    const ZcDbSymbolTable* t = ZcDbSymbolTable::cast(objectAt(mDb.rootId(root)));
    return t ? t->lookUp(name.c_str()) : ZcDbObjectId();
  }

  void applyHeader() {
    std::int64_t i = 0;
    double d = 0;
    std::wstring s;
    double p[3] = {0, 0, 0};
    if (varText("$CLAYER", s)) {
      const ZcDbObjectId id = recordByName(DbRoot::kLayerTable, s);
      if (!id.isNull()) mDb.setClayer(id);
    }
    if (varText("$CELTYPE", s)) {
      const ZcDbObjectId id = recordByName(DbRoot::kLinetypeTable, s);
      if (!id.isNull()) mDb.setCeltype(id);
    }
    if (varText("$TEXTSTYLE", s)) {
      const ZcDbObjectId id = recordByName(DbRoot::kTextStyleTable, s);
      if (!id.isNull()) mDb.setTextstyle(id);
    }
    if (varText("$DIMSTYLE", s)) {
      const ZcDbObjectId id = recordByName(DbRoot::kDimStyleTable, s);
      if (!id.isNull()) mDb.setDimstyle(id);
    }
    if (varText("$CTABLESTYLE", s)) {
      const ZcDbObjectId id = namedObject(L"ACAD_TABLESTYLE", s);
      if (!id.isNull()) mDb.setTablestyle(id);
    }
    if (varInt("$CECOLOR", i) && i >= 0 && i <= 256) {
      ZcCmColor c;
      if (c.setColorIndex(static_cast<std::uint16_t>(i)) == Zcad::eOk) {
        for (std::size_t k : *varGroups("$CECOLOR")) {
          std::int64_t rgb = 0;
          if (code(k) == 420 && DxfReaderFiler::parseInt(raw(k), rgb) && rgb >= 0 && rgb <= 0xFFFFFF)
            c.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb));
        }
        // The index read with a true colour stays with it.
        if (c.isByColor()) c.setIndexBesideRGB(static_cast<std::uint16_t>(i));
        for (std::size_t k : *varGroups("$CECOLOR")) {
          if (code(k) != 430) continue;
          const CString n = mF.text(k).c_str();
          const int dollar = n.Find(L'$');
          if (dollar >= 0) c.setNames(n.Mid(dollar + 1), n.Left(dollar));
          else c.setNames(n);
        }
        mDb.setCecolor(c);
      }
    }
    if (varInt("$CELWEIGHT", i) && i >= -3 && i <= 211) mDb.setCelweight(static_cast<ZcDb::LineWeight>(i));
    if (varReal("$CELTSCALE", d) && d > 0) mDb.setCeltscale(d);
    if (varReal("$LTSCALE", d) && d > 0) mDb.setLtscale(d);
    if (varInt("$LUNITS", i) && i >= 1 && i <= 5) mDb.setLunits(static_cast<std::int16_t>(i));
    if (varInt("$LUPREC", i) && i >= 0 && i <= 8) mDb.setLuprec(static_cast<std::int16_t>(i));
    if (varInt("$AUNITS", i) && i >= 0 && i <= 4) mDb.setAunits(static_cast<std::int16_t>(i));
    if (varInt("$AUPREC", i) && i >= 0 && i <= 8) mDb.setAuprec(static_cast<std::int16_t>(i));
    if (varReal("$ANGBASE", d)) mDb.setAngbase(d);
    if (varInt("$ANGDIR", i)) mDb.setAngdir(i != 0);
    if (varInt("$TILEMODE", i)) mDb.setTilemode(i != 0);
    // A file that names no drawing units is a drawing without units (as
    // other readers take it), not one in this platform's default unit.
    if (varInt("$INSUNITS", i) && i >= 0 && i <= ZcDb::kUnitsMax) mDb.setInsunits(static_cast<ZcDb::UnitsValue>(i));
    else if (varGroups("$INSUNITS") == nullptr) mDb.setInsunits(ZcDb::kUnitsUndefined);
    if (varInt("$PDMODE", i) && i >= -32768 && i <= 32767) mDb.setPdmode(static_cast<std::int16_t>(i));
    if (varReal("$PDSIZE", d)) mDb.setPdsize(d);
    if (varInt("$ISOLINES", i) && i >= 0 && i <= 2047) mDb.setIsolines(static_cast<std::int16_t>(i));
    if (varReal("$TEXTSIZE", d) && d > 0) mDb.setTextsize(d);
    if (varReal("$ELEVATION", d)) mDb.setElevation(d);
    if (varReal("$THICKNESS", d)) mDb.setThickness(d);
    if (varInt("$ORTHOMODE", i)) mDb.setOrthomode(i != 0);
    if (varInt("$FILLMODE", i)) mDb.setFillmode(i != 0);
    if (varReal("$PLINEWID", d)) mDb.setPlinewid(d);
    if (varInt("$MEASUREMENT", i)) mDb.setMeasurement(i != 0);
    if (varInt("$LWDISPLAY", i)) mDb.setLineWeightDisplay(i != 0);
    ZcGePoint3d org = mDb.ucsorg();
    ZcGeVector3d xdir = mDb.ucsxdir(), ydir = mDb.ucsydir();
    bool ucs = false;
    if (double v[3] = {0, 0, 0}; varPoint("$UCSORG", v)) {
      org.set(v[0], v[1], v[2]);
      ucs = true;
    }
    if (double v[3] = {0, 0, 0}; varPoint("$UCSXDIR", v)) {
      xdir.set(v[0], v[1], v[2]);
      ucs = true;
    }
    if (double v[3] = {0, 0, 0}; varPoint("$UCSYDIR", v)) {
      ydir.set(v[0], v[1], v[2]);
      ucs = true;
    }
    // The axes as read: a file's axes of unit length to within single
    // precision (as programs that hold them in floats write them) are
    // kept unchanged, so that the drawing gives back the file's values; the
    // database's setter would make them unit vectors. Axes farther from
    // unit length are made unit ones.
    if (ucs && mDb.setUcs(org, xdir, ydir) == Zcad::eOk) {
      auto nearUnit = [](const ZcGeVector3d& v) { return std::fabs(v.length() - 1.0) <= 1e-6; };
      DbHeader& h = mDb.impl().header;
      if (nearUnit(xdir)) h.ucsxdir = xdir;
      if (nearUnit(ydir)) h.ucsydir = ydir;
    }
    if (varPoint("$EXTMIN", p)) mDb.setExtmin(ZcGePoint3d(p[0], p[1], p[2]));
    p[0] = p[1] = p[2] = 0;
    if (varPoint("$EXTMAX", p)) mDb.setExtmax(ZcGePoint3d(p[0], p[1], p[2]));
    p[0] = p[1] = p[2] = 0;
    if (varPoint("$LIMMIN", p)) mDb.setLimmin(ZcGePoint2d(p[0], p[1]));
    p[0] = p[1] = p[2] = 0;
    if (varPoint("$LIMMAX", p)) mDb.setLimmax(ZcGePoint2d(p[0], p[1]));
  }

  // The code page and insertion base the writer gives a drawing without
  // kept ones: a file of this platform keeps nothing more than it held.
  static bool isWrittenDefault(const std::wstring& name, const std::vector<std::pair<int, std::wstring>>& values) {
    if (name == L"$DWGCODEPAGE") return values.size() == 1 && values[0].first == 3 && values[0].second == L"ANSI_1252";
    if (name != L"$INSBASE" || values.size() != 3) return false;
    for (std::size_t k = 0; k < 3; ++k) {
      double d = 1;
      const std::string narrow(values[k].second.begin(), values[k].second.end());
      if (values[k].first != static_cast<int>(10 * (k + 1)) || !DxfReaderFiler::parseReal(narrow, d) || d != 0.0)
        return false;
    }
    return true;
  }

  // The variables the database does not hold, kept as read (see
  // kDxfHeaderVariablesKey); a variable with a group that does not read as
  // its kind is left out with a warning.
  void keepHeaderVariables() {
    constexpr std::size_t kMaxKeptHeaderGroups = 1 << 16;
    ResbufChain chain;
    resbuf* tail = nullptr;
    auto append = [&](int type, const std::wstring* text, int number) {
      resbuf* rb = zcutNewRb(type);
      if (text != nullptr) {
        rb->resval.rstring = zcutNewString(text->c_str());
      } else {
        rb->resval.rint = static_cast<short>(number);
      }
      if (tail == nullptr) chain.reset(rb);
      else tail->rbnext = rb;
      tail = rb;
    };
    std::size_t groups = 0;
    for (const auto& [name, at] : mVars) {
      const std::wstring wname(name.begin(), name.end());
      if (isDatabaseHeaderVariable(wname)) continue;
      std::vector<std::pair<int, std::wstring>> values;
      bool sound = !at.empty();
      for (std::size_t k : at) {
        if (code(k) == 999) continue;
        std::wstring value = mF.text(k);
        // Numbers and handles without the blanks around them; texts whole.
        if (resbufKind(code(k)) != ResbufKind::kString || isHandleCode(code(k))) {
          const std::string_view r = raw(k);
          value.assign(r.begin(), r.end());
        }
        if (code(k) > 32767 || !headerGroupReads(code(k), value)) {
          sound = false;
          break;
        }
        // A handle of no object of the file would name whatever object
        // takes that handle later.
        if (isHandleCode(code(k))) {
          const std::uint64_t h = std::wcstoull(value.c_str(), nullptr, 16);
          if (h != 0 && !isLive(mDb.impl().find(h))) {
            sound = false;
            break;
          }
        }
        values.emplace_back(code(k), std::move(value));
      }
      if (!sound || values.empty() || groups + values.size() > kMaxKeptHeaderGroups) {
        warn(L"header variable " + wname + L": not kept (its values do not read or name no object of the file)");
        continue;
      }
      if (isWrittenDefault(wname, values)) continue;
      groups += values.size();
      append(3, &wname, 0);
      for (const auto& [c, v] : values) {
        append(70, nullptr, c);
        append(1, &v, 0);
      }
    }
    // The names of current records the file spelt otherwise than the
    // record, or that name no record (the database then keeps its own):
    // the name goes with the record it stands for, after the others so
    // that a build that knows no such entry still reads the rest.
    for (const wchar_t* var : kNamingHeaderVariables) {
      const std::string narrow(var, var + std::wcslen(var));
      const std::vector<std::size_t>* at = varGroups(narrow.c_str());
      if (at == nullptr) continue;
      std::vector<std::size_t> groupsRead;
      for (std::size_t k : *at)
        if (code(k) != 999) groupsRead.push_back(k);
      if (groupsRead.size() != 1 || resbufKind(code(groupsRead.front())) != ResbufKind::kString ||
          isHandleCode(code(groupsRead.front())) || code(groupsRead.front()) > 32767)
        continue;
      const std::wstring name = mF.text(groupsRead.front());
      const ZcDbObjectId current = *namedHeaderRecord(mDb.impl().header, var);
      if (name.empty() || name == namedHeaderRecordName(mDb, var, current).GetString()) continue;
      const std::wstring wvar(var);
      append(3, &wvar, 0);
      resbuf* rb = zcutNewRb(340);
      if (zcdbGetZdsName(rb->resval.rlname, current) != Zcad::eOk) rb->resval.rlname[0] = rb->resval.rlname[1] = 0;
      tail->rbnext = rb;
      tail = rb;
      const bool found = !current.isNull() && namedHeaderLookUp(mDb, var, name) == current;
      append(290, nullptr, found ? 1 : 0);
      append(70, nullptr, code(groupsRead.front()));
      append(1, &name, 0);
    }
    ZcDbObjectId existing;
    {
      ReadOpen nod(mDb.namedObjectsDictionaryId());
      const ZcDbDictionary* d = ZcDbDictionary::cast(nod.get());
      if (d == nullptr) return;
      d->getAt(kDxfHeaderVariablesKey, existing);
    }
    if (chain.get() == nullptr && existing.isNull()) return;
    if (!existing.isNull()) {
      ZcDbXrecord* x = ZcDbXrecord::cast(objectAt(existing));
      if (x == nullptr) {
        warn(std::wstring(L"the header variables are not kept: the entry ") + kDxfHeaderVariablesKey +
             L" of the named-objects dictionary is not an xrecord");
        return;
      }
      BuildWrite w(x);
      x->setFromRbChain(chain.get());
      return;
    }
    ZcDbDictionary* d = ZcDbDictionary::cast(objectAt(mDb.namedObjectsDictionaryId()));
    if (d == nullptr) return;
    auto* x = new ZcDbXrecord();
    x->setFromRbChain(chain.get());
    BuildWrite w(d);
    ZcDbObjectId id;
    // The record takes the first handle past every object of the drawing
    // rather than the seed: a DXF file carries the variables in its header,
    // not the record, so reading that file again makes the record again,
    // under the same handle and without moving the seed.
    DatabaseImpl& impl = mDb.impl();
    std::uint64_t past = 0;
    for (const ZcDbObjectId& o : mDb.allObjectIds(false)) past = std::max(past, o.handle().value() + 1);
    while (past != 0 && past < impl.handseed && impl.find(past) != nullptr) ++past;
    if (past != 0 && past < impl.handseed) impl.nextHandle = past;
    const Zcad::ErrorStatus es = d->setAt(kDxfHeaderVariablesKey, x, id);
    impl.nextHandle = 0;
    if (es != Zcad::eOk) delete x;
    else x->close();
  }

  // --- other programs' habits ---

  // Common groups of an entity that other programs write out of place:
  // before the AcDbEntity marker, or in the part of the class that follows
  // it while the AcDbEntity part lacks them. They are moved into the
  // AcDbEntity part (the groups only change places in the record).
  static bool isCommonCode(int c) {
    switch (c) {
      case 6: case 8: case 48: case 60: case 62: case 67: case 370: case 420: case 430: case 440: return true;
      default: return false;
    }
  }

  // The hook of the filer's windows: the entities whose groups begin in
  // [begin, end) get their common groups in place.
  static void placeCommonGroupsIn(void* context, std::size_t begin, std::size_t end) {
    auto* r = static_cast<DxfReader*>(context);
    auto& entries = r->mEntries;
    // Windows mostly follow each other: the entry after the last one placed
    // is tried first.
    std::size_t n = r->mPlaceNext;
    if (!(n < entries.size() && entries[n].begin >= begin && (n == 0 || entries[n - 1].begin < begin)))
      n = static_cast<std::size_t>(
          std::lower_bound(entries.begin(), entries.end(), begin,
                           [](const Entry& e, std::size_t at) { return e.begin < at; }) -
          entries.begin());
    for (; n < entries.size() && entries[n].begin < end; ++n) r->placeCommonGroups(entries[n]);
    r->mPlaceNext = n;
  }
  std::size_t mPlaceNext = 0;

  void placeCommonGroups(const Entry& e) {
    if (e.kind != Entry::kEntity && e.kind != Entry::kSubEntity) return;
    std::size_t marker = e.end;
    for (std::size_t k = e.begin; k < e.end; ++k)
      if (code(k) == 100 && raw(k) == "AcDbEntity") {
        marker = k;
        break;
      }
    if (marker == e.end) return;
    auto partEnd = [&](std::size_t k) {
      while (k < e.end && code(k) != 100 && code(k) != ZcDb::kDxfRegAppName) ++k;
      return k;
    };
    const std::size_t entityEnd = partEnd(marker + 1);
    // The class part: the first one with groups (a vertex's markers may
    // all follow each other before its groups).
    std::size_t classStart = entityEnd;
    while (classStart + 1 < e.end && code(classStart) == 100 && code(classStart + 1) == 100) ++classStart;
    const std::size_t classEnd = (classStart < e.end && code(classStart) == 100) ? partEnd(classStart + 1) : classStart;
    // Mostly no common group stands out of place: told without the tables
    // below.
    bool outOfPlace = false;
    for (std::size_t k = e.begin; k < marker && !outOfPlace; ++k) outOfPlace = isCommonCode(code(k));
    for (std::size_t k = entityEnd + 1; k < classEnd && !outOfPlace; ++k) outOfPlace = isCommonCode(code(k));
    if (!outOfPlace) return;
    std::vector<bool>& moved = mPlaceMoved;
    moved.assign(e.end - e.begin, false);
    bool any = false;
    for (std::size_t k = e.begin; k < marker; ++k)
      if (isCommonCode(code(k))) moved[k - e.begin] = any = true;
    std::bitset<1072> present;
    for (std::size_t k = marker + 1; k < entityEnd; ++k)
      if (code(k) >= 0 && static_cast<std::size_t>(code(k)) < present.size()) present.set(static_cast<std::size_t>(code(k)));
    for (std::size_t k = entityEnd + 1; k < classEnd; ++k) {
      const auto c = static_cast<std::size_t>(code(k));
      if (isCommonCode(code(k)) && !present.test(c)) {
        present.set(c);
        moved[k - e.begin] = any = true;
      }
    }
    if (!any) return;
    std::vector<DxfGroup>& out = mPlaceOut;
    out.clear();
    for (std::size_t k = e.begin; k < entityEnd; ++k)
      if (!moved[k - e.begin]) out.push_back(mF.windowGroup(k));
    for (std::size_t k = e.begin; k < e.end; ++k)
      if (moved[k - e.begin]) out.push_back(mF.windowGroup(k));
    for (std::size_t k = entityEnd; k < e.end; ++k)
      if (!moved[k - e.begin]) out.push_back(mF.windowGroup(k));
    for (std::size_t i = 0; i < out.size(); ++i) mF.windowGroup(e.begin + i) = out[i];
  }
  std::vector<DxfGroup> mPlaceOut;
  std::vector<bool> mPlaceMoved;

  // Objects whose owner the file names but does not hold are reported:
  // other readers drop them. An owner the reader left out (an entity it
  // could not read) is no owner.
  void noteLostOwners() {
    for (const Entry& e : mEntries) {
      if ((e.kind != Entry::kObject && e.kind != Entry::kEntity) || e.id.isNull()) continue;
      ZcDbObject* obj = objectAt(e.id);
      if (obj == nullptr) continue;
      if (!obj->ownerId().isNull() && objectAt(obj->ownerId()) == nullptr) DatabaseAccess::setOwnerRaw(obj, ZcDbObjectId());
      if (!obj->ownerId().isNull()) continue;
      const std::size_t k = afterObjectGroups(e);
      for (std::size_t j = e.begin; j < k; ++j) {
        if (code(j) == 102) {
          while (j + 1 < k && code(j + 1) != 102) ++j;
          ++j;
          continue;
        }
        if (code(j) != 330) continue;
        ZcDbHandle h;
        if (DxfReaderFiler::parseHandle(raw(j), h) && !h.isNull())
          warn(recordLabel(e) + L": its owner " + Utf8ToWide(raw(j)) + L" is not in the file");
        break;
      }
    }
  }

  // Objects the file gives no owner (some writers leave out 330) are owned
  // by what holds them: the dictionary that lists them, or the object that
  // names them with a hard-owner link (360: an extension dictionary, the
  // reactor of an image). A saved drawing then names that owner, as other
  // readers expect. An owner that would close a loop of owners is not taken.
  void adoptUnownedObjects() {
    const ZcDbObjectId root = mDb.namedObjectsDictionaryId();
    auto adopt = [&](ZcDbObjectId child, ZcDbObjectId owner) {
      if (child.isNull() || child == owner || child == root) return;
      ZcDbObject* obj = objectAt(child);
      if (obj == nullptr || !obj->ownerId().isNull() || objectAt(owner) == nullptr) return;
      ZcDbObjectId up = owner;
      for (int depth = 0; depth < 1024 && !up.isNull(); ++depth) {
        if (up == child) return;
        const ZcDbObject* o = objectAt(up);
        if (o == nullptr) break;
        up = o->ownerId();
      }
      DatabaseAccess::setOwnerRaw(obj, owner);
    };
    for (const Entry& e : mEntries) {
      if ((e.kind != Entry::kObject && e.kind != Entry::kEntity) || e.id.isNull()) continue;
      ZcDbObject* obj = objectAt(e.id);
      if (obj == nullptr) continue;
      if (ZcDbDictionary* dict = ZcDbDictionary::cast(obj)) {
        std::vector<ZcDbObjectId> held;
        {
          ReadOpen open(e.id);
          if (open.get() == nullptr) continue;
          std::unique_ptr<ZcDbDictionaryIterator> it(dict->newIterator());
          for (; it && !it->done(); it->next()) held.push_back(it->objectId());
        }
        for (ZcDbObjectId id : held) adopt(id, e.id);
      }
      for (std::size_t k = e.begin; k < e.end; ++k) {
        if (code(k) != 360) continue;
        ZcDbHandle h;
        ZcDbObjectId id;
        if (DxfReaderFiler::parseHandle(raw(k), h) && !h.isNull() && mDb.getZcDbObjectId(id, false, h) == Zcad::eOk)
          adopt(id, e.id);
      }
    }
  }

  // Dictionary entries that name a record the file does not hold, or one
  // this reader left out, are dropped and reported: a saved drawing keeps
  // no entry without its object.
  void dropDanglingEntries() {
    for (const Entry& e : mEntries) {
      if (e.kind != Entry::kObject || e.id.isNull()) continue;
      ZcDbDictionary* dict = ZcDbDictionary::cast(objectAt(e.id));
      if (dict == nullptr) continue;
      std::vector<std::wstring> gone;
      {
        ReadOpen open(e.id);
        if (open.get() == nullptr) continue;
        std::unique_ptr<ZcDbDictionaryIterator> it(dict->newIterator());
        for (; it && !it->done(); it->next()) {
          const DbStub* s = it->objectId().stub();
          if (s == nullptr || s->object == nullptr) gone.emplace_back(it->name());
        }
      }
      if (gone.empty()) continue;
      BuildWrite w(dict);
      for (const std::wstring& key : gone) {
        dict->remove(key.c_str());
        warn(recordLabel(e) + L": the entry \"" + key + L"\" names no record of the file; dropped");
      }
    }
  }

  // Layouts whose block record (330 of the layout part) is no block record
  // of the file take the block record that names them as its layout (340),
  // as other readers do; a layout that no block record names is dropped. A
  // saved drawing keeps no layout whose block points nowhere (other readers
  // refuse such a file).
  void repairLayoutBlocks() {
    std::map<const DbStub*, ZcDbObjectId> blockOfLayout;
    for (const Entry& e : mEntries) {
      if (e.kind != Entry::kRecord || e.tableKind != kBlockRecordKind || e.id.isNull()) continue;
      const auto* btr = ZcDbBlockTableRecord::cast(objectAt(e.id));
      if (btr == nullptr) continue;
      ZcDbObjectId layout;
      {
        ReadOpen open(e.id);
        layout = btr->getLayoutId();
      }
      if (layout.stub() != nullptr) blockOfLayout.emplace(layout.stub(), e.id);
    }
    for (const Entry& e : mEntries) {
      if (e.kind != Entry::kObject || e.id.isNull()) continue;
      auto* layout = ZcDbLayout::cast(objectAt(e.id));
      if (layout == nullptr || e.id.isErased()) continue;
      ZcDbObjectId block;
      {
        ReadOpen open(e.id);
        block = layout->getBlockTableRecordId();
      }
      if (ZcDbBlockTableRecord::cast(objectAt(block)) != nullptr && !block.isErased()) continue;
      const auto named = blockOfLayout.find(e.id.stub());
      if (named != blockOfLayout.end()) {
        BuildWrite w(layout);
        layout->setBlockTableRecordId(named->second);
        warn(recordLabel(e) + L": its block record is not in the file; it takes the block record that names it");
        continue;
      }
      if (auto* dict = ZcDbDictionary::cast(objectAt(layout->ownerId()))) {
        BuildWrite w(dict);
        dict->remove(e.id);
      }
      {
        BuildWrite w(layout);
        layout->erase();
      }
      warn(recordLabel(e) + L": its block record is not in the file; dropped");
    }
  }

  // Block records whose layout (340) is no layout of the file lose it (and
  // model and paper space get theirs when the drawing is completed).
  void dropDanglingLayouts() {
    for (const Entry& e : mEntries) {
      if (e.kind != Entry::kRecord || e.tableKind != kBlockRecordKind || e.id.isNull()) continue;
      auto* btr = ZcDbBlockTableRecord::cast(objectAt(e.id));
      if (btr == nullptr) continue;
      ZcDbObjectId layout;
      {
        ReadOpen open(e.id);
        layout = btr->getLayoutId();
      }
      if (layout.isNull() || (ZcDbLayout::cast(objectAt(layout)) != nullptr && !layout.isErased())) continue;
      BuildWrite w(btr);
      btr->setLayoutId(ZcDbObjectId());
      warn(recordLabel(e) + L": its layout names no layout of the file; dropped");
    }
  }

  // A drawing of another program may lack parts every drawing has: the
  // named-objects dictionary and its layout and group dictionaries, the
  // layouts of model and paper space, the spaces, the standard records. They
  // are made as a new drawing has them (files of release 12 and many other
  // writers hold tables only; some name ACAD_GROUP but no ACAD_LAYOUT).
  void completeDrawing() {
    bool complete = !mDb.namedObjectsDictionaryId().isNull();
    for (const TableKind& t : kTables) complete = complete && !mDb.rootId(t.root).isNull();
    complete = complete && !spaceBlock(false).isNull() && !LayerZeroId(&mDb).isNull() &&
               !ByLayerLinetypeId(&mDb).isNull() && !ByBlockLinetypeId(&mDb).isNull();
    // (Every part is looked up and made only where it is missing.)
    CreateStandardContents(&mDb);
    if (!complete) {
      // Entities read before the standard records existed take them now:
      // the line type by layer, layer "0".
      const ZcDbObjectId byLayer = ByLayerLinetypeId(&mDb), layer0 = LayerZeroId(&mDb);
      for (const Entry& e : mEntries) {
        if ((e.kind != Entry::kEntity && e.kind != Entry::kSubEntity) || e.id.isNull()) continue;
        ZcDbEntity* ent = ZcDbEntity::cast(objectAt(e.id));
        if (ent == nullptr) continue;
        BuildWrite w(ent);
        // (The base's setters: a proxy's flags guard edits, not reading.)
        if (ent->linetypeId().isNull() && !byLayer.isNull()) ent->ZcDbEntity::setLinetype(byLayer, false);
        if (ent->layerId().isNull() && !layer0.isNull()) ent->ZcDbEntity::setLayer(layer0, false, true);
      }
    }
    // The seed: past every object; our writer gives BLOCK and ENDBLK the
    // handles from the database's seed on, so when they all lie past the
    // objects the first of them is the seed the drawing had. Otherwise the
    // file's $HANDSEED.
    std::uint64_t maxObject = 0, minBlock = UINT64_MAX;
    for (const Entry& e : mEntries) {
      std::uint64_t h = 0;
      if (!handleOf(e, h)) continue;
      if (isMarkerEntry(e)) minBlock = std::min(minBlock, h);
      else maxObject = std::max(maxObject, h);
    }
    DatabaseImpl& impl = mDb.impl();
    std::uint64_t seed = std::max(impl.handseed, maxObject + 1);
    if (minBlock != UINT64_MAX && minBlock > maxObject) seed = std::max(seed, minBlock);
    else seed = std::max(seed, mFileSeed);
    impl.handseed = seed;
  }

  ZcDbDatabase& mDb;
  DxfReaderFiler mF;
  // The header variables in the order the file gives them (a name given
  // again has an entry each), and the first entry of each name.
  std::vector<std::pair<std::string, std::vector<std::size_t>>> mVars;
  std::map<std::string, std::size_t, std::less<>> mVarIndex;
  std::vector<ClassInfo> mClassRows;
  std::unordered_map<std::wstring, std::size_t> mRowByDxf;
  std::unordered_map<std::wstring, std::size_t> mRowByDxfFolded;
  std::unordered_map<std::wstring, ZcRxClass*> mByDxfName;
  std::unordered_map<std::wstring, ZcRxClass*> mByDxfNameFolded;
  std::vector<Entry, BigPageAllocator<Entry>> mEntries;
  // Record names by their text (map nodes stay where they are).
  std::map<std::string, RecordNames, std::less<>> mRecordNames;
  std::string_view mLastNamesKey;
  const RecordNames* mLastNames = nullptr;
  // Whether the record name last asked about names a sub-entity (records
  // mostly come in runs of one name).
  const RecordNames* mSubEntityAsked = nullptr;
  bool mSubEntityName = false;
  bool isSubEntityName(const Entry& e) {
    if (e.names != mSubEntityAsked) {
      mSubEntityName = IsDxfSubEntityName(e.type());
      mSubEntityAsked = e.names;
    }
    return mSubEntityName;
  }
  const RecordNames mTableNames{L"", L"TABLE"};
  mutable std::map<std::string, ZcRxClass*, std::less<>> mMarkerClasses;
  std::unordered_map<int, ZcDbObjectId> mBlockOf;
  int mFirstObject = -1;
  std::uint64_t mNextFree = 1;
  std::uint64_t mFileSeed = 0;
  std::wstring mMessage;
  DxfInSummary mSummary;
  std::size_t mKeptGroups = 0;
  bool mMarkersInFile = false;
  bool mMarkerRetry = false;
  bool mIgnoreMarkers = false;
};

}  // namespace

Zcad::ErrorStatus WriteDxfText(ZcDbDatabase& db, std::string& out, int precision) {
  out.clear();
  DxfWriter writer(db, precision);
  return writer.run(out);
}

namespace {

// The text of a file that shrank while it was read (its missing pages read
// as zeros) is not taken.
constexpr const wchar_t* kShrunkMessage = L"\nError: the file was shortened while it was read";

bool textIntact(const MappedFile* file) { return file == nullptr || file->intact(); }

// Texts from this size on are read with memory made ready on a second
// thread (below it the thread costs more than it saves).
constexpr std::size_t kReadAheadFrom = std::size_t(4) << 20;

Zcad::ErrorStatus readDxf(ZcDbDatabase& db, std::string_view text, const MappedFile* file) {
  // The objects of the drawing share slabs of cells. A large file's pages
  // are read in, and the slabs its objects will fill are had, on a second
  // thread while this one reads. The objects of a text take about as many
  // bytes as the text (lines a little fewer): slabs up to that size are
  // made ready, so few are left over; a read into a database that holds a
  // drawing reads twice, the second time into the slabs the first gave
  // back.
  const ObjectPoolScope pooled;
  const bool ahead = text.size() >= kReadAheadFrom;
  const ObjectPoolAhead memoryAhead(file != nullptr && ahead ? text.data() : nullptr, text.size(),
                                    ahead ? text.size() : 0);
  // A small file's pages are read in at once, before the reading starts.
  if (file != nullptr && !memoryAhead.running()) ReadInMappedPages(text);
  gLastMessage.clear();
  gLastSummary = DxfInSummary();
  DatabaseImpl& impl = db.impl();
  const bool recording = db.undoRecording();
  Zcad::ErrorStatus es = Zcad::eOk;
  if (impl.stubs.empty() && impl.reactors.empty()) {
    // An empty database without reactors takes the drawing directly; a
    // failed read leaves it empty again, its header and seed as they were.
    const DbHeader header = impl.header;
    const std::uint64_t seed = impl.handseed;
    ResetDrawingContents(db);
    {
      DxfReader reader(db);
      es = reader.run(text);
      if (!textIntact(file)) {
        es = Zcad::eFileSystemErr;
        gLastMessage = kShrunkMessage;
      } else if (es != Zcad::eOk) {
        gLastMessage = reader.message();
      } else {
        gLastSummary = reader.summary();
      }
    }
    if (es != Zcad::eOk) {
      ResetDrawingContents(db);
      impl.header = header;
      impl.handseed = seed;
    }
  } else {
    // Any other database is changed only once the drawing, built aside, has
    // been read; it is then read again into the emptied database (objects
    // keep no trace of the database they were first read into: ads names in
    // result buffers name their database).
    {
      ZcDbDatabase trial(false, true);
      DxfReader reader(trial);
      es = reader.run(text);
      if (!textIntact(file)) {
        gLastMessage = kShrunkMessage;
        return Zcad::eFileSystemErr;
      }
      if (es != Zcad::eOk) {
        gLastMessage = reader.message();
        return es;
      }
    }
    ResetDrawingContents(db);
    DxfReader reader(db);
    es = reader.run(text);
    if (!textIntact(file)) {
      // Shortened between the two reads: the drawing is not kept half read.
      es = Zcad::eFileSystemErr;
      gLastMessage = kShrunkMessage;
      ResetDrawingContents(db);
    } else if (es != Zcad::eOk) {
      gLastMessage = reader.message();
    } else {
      gLastSummary = reader.summary();
    }
  }
  db.disableUndoRecording(!recording);
  db.undoController().clear();
  return es;
}

}  // namespace

Zcad::ErrorStatus ReadDxfText(ZcDbDatabase& db, std::string_view text) { return readDxf(db, text, nullptr); }

namespace {

// Writes the pieces of a text to a file on a thread of its own, so the next
// piece is formatted while the last one goes to the file. One piece waits
// at most; a failed write is reported by the next put and by finish.
class BackgroundPieceWriter {
public:
  explicit BackgroundPieceWriter(AtomicFileWriter& file) : mFile(file), mThread([this] { work(); }) {}
  ~BackgroundPieceWriter() { finish(); }
  BackgroundPieceWriter(const BackgroundPieceWriter&) = delete;
  BackgroundPieceWriter& operator=(const BackgroundPieceWriter&) = delete;

  Zcad::ErrorStatus put(std::string_view piece) {
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return !mBusy; });
    if (mStatus != Zcad::eOk) return mStatus;
    mPending.assign(piece.data(), piece.size());
    mBusy = true;
    mWake.notify_one();
    return Zcad::eOk;
  }

  // Waits for the last piece and stops the thread; the first failure, if any.
  Zcad::ErrorStatus finish() {
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mIdle.wait(lock, [this] { return !mBusy; });
      mStop = true;
      mWake.notify_one();
    }
    if (mThread.joinable()) mThread.join();
    return mStatus;
  }

private:
  void work() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      mWake.wait(lock, [this] { return mBusy || mStop; });
      if (!mBusy) return;
      lock.unlock();
      const Zcad::ErrorStatus es = mFile.write(mPending.data(), mPending.size());
      lock.lock();
      if (mStatus == Zcad::eOk) mStatus = es;
      mBusy = false;
      mIdle.notify_one();
    }
  }

  AtomicFileWriter& mFile;
  std::mutex mMutex;
  std::condition_variable mWake, mIdle;
  std::string mPending;
  bool mBusy = false, mStop = false;
  Zcad::ErrorStatus mStatus = Zcad::eOk;
  std::thread mThread;
};

}  // namespace

Zcad::ErrorStatus DxfOut(ZcDbDatabase& db, const wchar_t* path, int precision) {
  if (path == nullptr || *path == 0) return Zcad::eInvalidInput;
  // The text goes to the file as it is written.
  AtomicFileWriter file;
  Zcad::ErrorStatus es = file.open(path);
  if (es != Zcad::eOk) return es;
  std::string rest;
  {
    BackgroundPieceWriter pieces(file);
    DxfWriter writer(db, precision, [&pieces](std::string_view piece) { return pieces.put(piece); });
    es = writer.run(rest);
    const Zcad::ErrorStatus written = pieces.finish();
    if (es == Zcad::eOk) es = written;
  }
  if (es == Zcad::eOk) es = file.write(rest.data(), rest.size());
  return es == Zcad::eOk ? file.commit() : es;
}

Zcad::ErrorStatus DxfIn(ZcDbDatabase& db, const wchar_t* path, void (*mapped)(void* context), void* context) {
  // The text is read where the file maps it, not copied first.
  MappedFile file;
  // (Its pages are read in while the reading starts: see readDxf.)
  Zcad::ErrorStatus es = file.map(path, kMaxDxfFileSize, false);
  if (es != Zcad::eOk) return es;
  if (mapped != nullptr) mapped(context);
  return readDxf(db, file.text(), &file);
}

const wchar_t* LastDxfInMessage() { return gLastMessage.c_str(); }

const DxfInSummary& LastDxfInSummary() { return gLastSummary; }

std::wstring DxfInSummary::line() const {
  auto list = [](const std::map<std::wstring, std::size_t>& byType) {
    if (byType.empty()) return std::wstring(L"none");
    std::wstring out;
    for (const auto& [type, n] : byType) {
      if (!out.empty()) out += L", ";
      out += type + L" " + std::to_wstring(n);
    }
    return out;
  };
  std::wstring out = L"Read " + std::to_wstring(entities) + (entities == 1 ? L" entity" : L" entities") + L" and " +
                     std::to_wstring(objects) + (objects == 1 ? L" object" : L" objects") +
                     L"; kept as proxies: " + list(kept) + L"; skipped: " + list(skipped);
  if (!warnings.empty()) {
    out += L"; " + std::to_wstring(warnings.size()) + (warnings.size() == 1 ? L" warning: " : L" warnings, the first: ");
    out += warnings.front();
  }
  return out + L".";
}

}  // namespace kxp

Zcad::ErrorStatus ZcDbDatabase::dxfOut(const wchar_t* fileName, int precision) {
  kxp::SendFileEvent(kxp::FileEvent::kBeginDxfOut, this, fileName);
  const Zcad::ErrorStatus es = kxp::FileHeldAgainst(fileName, this, true) ? Zcad::eFileSharingViolation
                                                                           : kxp::DxfOut(*this, fileName, precision);
  kxp::SendFileEvent(es == Zcad::eOk ? kxp::FileEvent::kDxfOutComplete : kxp::FileEvent::kAbortDxfOut, this, fileName);
  return es;
}

Zcad::ErrorStatus ZcDbDatabase::dxfIn(const wchar_t* fileName) {
  kxp::SendFileEvent(kxp::FileEvent::kBeginDxfIn, this, fileName);
  const Zcad::ErrorStatus es = kxp::DxfIn(*this, fileName);
  kxp::SendFileEvent(es == Zcad::eOk ? kxp::FileEvent::kDxfInComplete : kxp::FileEvent::kAbortDxfIn, this, fileName);
  return es;
}
