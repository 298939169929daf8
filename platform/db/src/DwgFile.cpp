// The native drawing file: writer, reader and the database members that use
// them.
#include <db/DwgFile.h>

#include <db/FileEventHook.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include <db/Database.h>
#include <db/DrawingCheck.h>
#include <db/Entity.h>
#include <db/MemoryDwgFiler.h>
#include <db/ProxyObject.h>
#include <mfc/CString.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>

#include "DbInternal.h"
#include "DrawingFileIO.h"

namespace kxp {

namespace {

constexpr std::uint8_t kMagic[8] = {'K', 'X', 'D', 'W', 'G', 0x1A, 0x0D, 0x0A};
// Smallest encodings of a class record and of an object record.
constexpr std::size_t kMinClassBytes = 4 * 3 + 4 * 3 + 1 + 4;
constexpr std::size_t kMinObjectBytes = 8 + 4 + 8 + 1 + 4;
// The fixed part before the header variables: magic, versions, seed.
constexpr std::size_t kPreambleBytes = 8 + 4 + 2 + 2 + 8;
// The largest drawing file read.
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 31;
constexpr std::uint32_t kMaxParents = 256;

struct ClassEntry {
  std::wstring name, dxfName, appName;
  std::int32_t proxyFlags = 0, dwgVersion = 0, maintVersion = 0;
  bool entity = false;
  std::vector<std::wstring> parents;
};

ClassEntry entryOfRecord(const ProxyClassRecord& r, bool entity) {
  ClassEntry e;
  e.name = r.className;
  e.dxfName = r.dxfName;
  e.appName = r.appName;
  e.proxyFlags = r.proxyFlags;
  e.dwgVersion = r.dwgVersion;
  e.maintVersion = r.maintVersion;
  e.entity = entity || r.isEntity();
  e.parents = r.parents;
  return e;
}

ClassEntry classEntryOf(const ZcDbObject* obj) {
  if (const ZcDbProxyObject* p = ZcDbProxyObject::cast(obj)) return entryOfRecord(p->classRecord(), false);
  if (const ZcDbProxyEntity* p = ZcDbProxyEntity::cast(obj)) return entryOfRecord(p->classRecord(), true);
  ClassEntry e;
  const ZcRxClass* cls = obj->isA();
  if (cls == nullptr) return e;
  e.name = cls->name();
  e.dxfName = cls->dxfName();
  e.appName = cls->appName();
  e.proxyFlags = cls->proxyFlags();
  int dwgVer = 0, maintVer = 0;
  cls->getClassVersion(dwgVer, maintVer);
  e.dwgVersion = dwgVer;
  e.maintVersion = maintVer;
  e.entity = ZcDbEntity::cast(obj) != nullptr;
  e.parents = ClassParentChain(cls);
  return e;
}

std::vector<DbStub*> storedStubs(const DatabaseImpl& impl) {
  std::vector<DbStub*> out;
  out.reserve(impl.stubs.size());
  for (const auto& kv : impl.stubs) {
    DbStub* s = kv.second.get();
    if (s->object == nullptr || s->unappended) continue;
    out.push_back(s);
  }
  std::sort(out.begin(), out.end(), [](DbStub* a, DbStub* b) { return a->handle < b->handle; });
  return out;
}

ZcDbObject* newProxyOf(const ClassEntry& e, const std::shared_ptr<const ProxyClassRecord>& record) {
  if (e.entity) {
    auto* p = new ZcDbProxyEntity();
    p->setClassRecord(record);
    return p;
  }
  auto* p = new ZcDbProxyObject();
  p->setClassRecord(record);
  return p;
}

// A new, empty object of the class of a file record: the registered class
// when it is loaded, can be created and makes database objects; else a proxy.
ZcDbObject* newObjectOf(const ClassEntry& e, const std::shared_ptr<const ProxyClassRecord>& record, bool& isProxy) {
  isProxy = false;
  ZcRxClass* cls = rxFindClass(e.name.c_str());
  if (cls != nullptr && cls->constructor() != nullptr && cls->isDerivedFrom(ZcDbObject::desc())) {
    ZcRxObject* raw = cls->create();
    if (ZcDbObject* obj = ZcDbObject::cast(raw)) return obj;
    delete raw;
  }
  isProxy = true;
  return newProxyOf(e, record);
}

// Swaps the object in a slot (the first object is deleted).
void replaceObject(DbStub* stub, ZcDbObject* replacement) {
  ZcDbObject* old = stub->object;
  if (old != nullptr) {
    DatabaseAccess::attach(old, nullptr);
    delete old;
  }
  stub->object = replacement;
  DatabaseAccess::attach(replacement, stub);
}

// Classes of the platform itself (the host's names); others come from
// modules.
bool isHostClass(const std::wstring& name) { return name.compare(0, 4, L"AcDb") == 0; }

struct ObjectRecord {
  std::uint64_t handle = 0;
  std::uint32_t classIndex = 0;
  std::uint64_t owner = 0;
  std::uint8_t flags = 0;
  std::size_t offset = 0;  // of the filed bytes in the file
  std::size_t size = 0;
};

// The parts of a file, checked for structure.
struct ParsedFile {
  std::uint64_t handseed = 0;
  std::size_t headerOffset = 0, headerSize = 0;
  std::vector<std::uint64_t> roots;
  std::vector<ClassEntry> classes;
  std::vector<ObjectRecord> objects;
};

std::size_t remaining(const MemoryDwgFiler& f) {
  const auto pos = static_cast<std::size_t>(f.tell());
  return pos >= f.size() ? 0 : f.size() - pos;
}

Zcad::ErrorStatus parseFile(const std::uint8_t* data, std::size_t size, ParsedFile& out) {
  // The checksum is not part of the parsed stream.
  MemoryDwgFiler f(data, size - 4, ZcDb::kFileFiler, nullptr);
  f.seek(8, 0);
  std::uint32_t format = 0;
  std::uint16_t dwgVersion = 0, maintVersion = 0;
  f.readUInt32(&format);
  f.readUInt16(&dwgVersion);
  f.readUInt16(&maintVersion);
  f.readUInt64(&out.handseed);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (dwgVersion > ZcDb::kDHL_Newest) return Zcad::eInvalidDwgVersion;

  std::uint32_t headerSize = 0;
  f.readUInt32(&headerSize);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (headerSize > remaining(f)) return Zcad::eDwgNeedsRecovery;
  out.headerOffset = static_cast<std::size_t>(f.tell());
  out.headerSize = headerSize;
  f.seek(headerSize, 1);

  std::uint32_t rootCount = 0;
  f.readUInt32(&rootCount);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (rootCount > remaining(f) / 8) return Zcad::eDwgNeedsRecovery;
  out.roots.resize(rootCount);
  for (std::uint64_t& h : out.roots) f.readUInt64(&h);

  std::uint32_t classCount = 0;
  f.readUInt32(&classCount);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (classCount > remaining(f) / kMinClassBytes) return Zcad::eDwgNeedsRecovery;
  out.classes.resize(classCount);
  for (ClassEntry& e : out.classes) {
    CString s;
    f.readString(s);
    e.name = s.GetString();
    f.readString(s);
    e.dxfName = s.GetString();
    f.readString(s);
    e.appName = s.GetString();
    f.readInt32(&e.proxyFlags);
    f.readInt32(&e.dwgVersion);
    f.readInt32(&e.maintVersion);
    std::uint8_t flags = 0;
    f.readUInt8(&flags);
    e.entity = (flags & 1) != 0;
    std::uint32_t parents = 0;
    f.readUInt32(&parents);
    if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
    if (parents > kMaxParents || parents > remaining(f) / 4) return Zcad::eDwgNeedsRecovery;
    for (std::uint32_t i = 0; i < parents && f.filerStatus() == Zcad::eOk; ++i) {
      f.readString(s);
      e.parents.emplace_back(s.GetString());
    }
    if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
    if (e.name.empty()) return Zcad::eDwgNeedsRecovery;
  }

  std::uint32_t objectCount = 0;
  f.readUInt32(&objectCount);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (objectCount > remaining(f) / kMinObjectBytes) return Zcad::eDwgNeedsRecovery;
  out.objects.resize(objectCount);
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(objectCount);
  for (ObjectRecord& r : out.objects) {
    std::uint32_t len = 0;
    f.readUInt64(&r.handle);
    f.readUInt32(&r.classIndex);
    f.readUInt64(&r.owner);
    f.readUInt8(&r.flags);
    f.readUInt32(&len);
    if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
    if (len > remaining(f)) return Zcad::eEndOfFile;
    if (r.handle == 0 || r.classIndex >= classCount || !seen.insert(r.handle).second) return Zcad::eDwgNeedsRecovery;
    r.offset = static_cast<std::size_t>(f.tell());
    r.size = len;
    f.seek(len, 1);
  }
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (remaining(f) != 0) return Zcad::eDwgNeedsRecovery;
  return Zcad::eOk;
}

// Builds the drawing of a parsed file in db (an empty database).
Zcad::ErrorStatus buildDrawing(ZcDbDatabase& db, const std::uint8_t* data, const ParsedFile& file) {
  DatabaseImpl& impl = db.impl();
  // Every object has its slot before anything is read, so references to
  // objects later in the file resolve.
  for (const ObjectRecord& r : file.objects) {
    ZcDbObjectId id;
    db.getZcDbObjectId(id, true, ZcDbHandle(r.handle));
  }
  {
    MemoryDwgFiler hf(data + file.headerOffset, file.headerSize, ZcDb::kFileFiler, &db);
    Zcad::ErrorStatus es = db.dwgInHeader(&hf);
    if (es == Zcad::eMakeMeProxy) return Zcad::eInvalidDwgVersion;
    if (es != Zcad::eOk) return es;
    if (!hf.atEnd()) return Zcad::eDwgNeedsRecovery;
  }
  std::vector<std::shared_ptr<const ProxyClassRecord>> records(file.classes.size());
  for (std::size_t i = 0; i < file.classes.size(); ++i) {
    const ClassEntry& e = file.classes[i];
    auto rec = std::make_shared<ProxyClassRecord>();
    rec->className = e.name;
    rec->dxfName = e.dxfName;
    rec->appName = e.appName;
    rec->parents = e.parents;
    rec->proxyFlags = e.proxyFlags;
    rec->dwgVersion = e.dwgVersion;
    rec->maintVersion = e.maintVersion;
    records[i] = std::move(rec);
  }
  for (const ObjectRecord& r : file.objects) {
    const ClassEntry& entry = file.classes[r.classIndex];
    bool isProxy = false;
    ZcDbObject* obj = newObjectOf(entry, records[r.classIndex], isProxy);
    ZcDbObjectId id;
    Zcad::ErrorStatus es = db.addZcDbObjectWithHandle(id, obj, ZcDbHandle(r.handle));
    if (es != Zcad::eOk) {
      delete obj;
      return Zcad::eDwgNeedsRecovery;
    }
    DbStub* stub = id.stub();
    MemoryDwgFiler in(data + r.offset, r.size, ZcDb::kFileFiler, &db);
    es = DatabaseAccess::fileIn(obj, &in);
    if (es == Zcad::eMakeMeProxy && !isProxy && isHostClass(entry.name)) {
      // The platform's own classes are as new as the drawing version the
      // file declares (a newer one is refused above): their data cannot be
      // newer than this platform in a consistent file.
      return Zcad::eDwgNeedsRecovery;
    }
    if (es == Zcad::eMakeMeProxy && !isProxy) {
      // The class is loaded but older than the data: keep the data as a
      // proxy.
      obj = newProxyOf(entry, records[r.classIndex]);
      replaceObject(stub, obj);
      MemoryDwgFiler again(data + r.offset, r.size, ZcDb::kFileFiler, &db);
      es = DatabaseAccess::fileIn(obj, &again);
      if (es == Zcad::eOk && !again.atEnd()) return Zcad::eDwgObjectImproperlyRead;
    } else if (es == Zcad::eOk && !in.atEnd()) {
      return Zcad::eDwgObjectImproperlyRead;
    }
    if (es == Zcad::eMakeMeProxy) return Zcad::eDwgObjectImproperlyRead;
    if (es != Zcad::eOk) return es;
    if ((r.flags & 1) != 0) stub->erased = true;
  }
  for (std::size_t i = 0; i < file.roots.size() && i < static_cast<std::size_t>(DbRoot::kCount); ++i) {
    if (file.roots[i] == 0) continue;
    DbStub* s = impl.find(file.roots[i]);
    if (s != nullptr && s->object != nullptr) db.setRootId(static_cast<DbRoot>(i), ZcDbObjectId::fromStub(s));
  }
  // The seed never falls behind the handles in use.
  if (file.handseed > impl.handseed) impl.handseed = file.handseed;
  return Zcad::eOk;
}

}  // namespace

std::uint32_t DrawingChecksum(const std::uint8_t* data, std::size_t size) { return Crc32(data, size); }

Zcad::ErrorStatus WriteDrawingBytes(ZcDbDatabase& db, std::vector<std::uint8_t>& out) {
  out.clear();
  const DatabaseImpl& impl = db.impl();

  std::vector<ClassEntry> classes;
  std::map<std::wstring, std::uint32_t> classIndex;
  struct Pending {
    const DbStub* stub;
    std::uint32_t cls;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Pending> objects;
  for (DbStub* s : storedStubs(impl)) {
    ClassEntry e = classEntryOf(s->object);
    if (e.name.empty()) return Zcad::eNotThatKindOfClass;
    auto it = classIndex.find(e.name);
    std::uint32_t idx;
    if (it == classIndex.end()) {
      idx = static_cast<std::uint32_t>(classes.size());
      classIndex.emplace(e.name, idx);
      classes.push_back(std::move(e));
    } else {
      idx = it->second;
    }
    Pending p{s, idx, {}};
    Zcad::ErrorStatus es = FileOutForDrawing(s->object, p.bytes);
    if (es != Zcad::eOk) return es;
    objects.push_back(std::move(p));
  }

  MemoryDwgFiler f(ZcDb::kFileFiler, &db);
  f.writeBytes(kMagic, sizeof kMagic);
  f.writeUInt32(kDrawingFormatVersion);
  f.writeUInt16(static_cast<std::uint16_t>(ZcDb::kDHL_CURRENT));
  f.writeUInt16(static_cast<std::uint16_t>(ZcDb::kMReleaseCurrent));
  f.writeUInt64(impl.handseed);

  MemoryDwgFiler header(ZcDb::kFileFiler, &db);
  Zcad::ErrorStatus es = db.dwgOutHeader(&header);
  if (es != Zcad::eOk) return es;
  f.writeUInt32(static_cast<std::uint32_t>(header.size()));
  f.writeBytes(header.buffer().data(), header.size());

  f.writeUInt32(static_cast<std::uint32_t>(DbRoot::kCount));
  for (int i = 0; i < static_cast<int>(DbRoot::kCount); ++i) {
    const ZcDbObjectId id = db.rootId(static_cast<DbRoot>(i));
    f.writeUInt64(id.isNull() ? 0 : id.handle().value());
  }

  f.writeUInt32(static_cast<std::uint32_t>(classes.size()));
  for (const ClassEntry& e : classes) {
    f.writeString(e.name.c_str());
    f.writeString(e.dxfName.c_str());
    f.writeString(e.appName.c_str());
    f.writeInt32(e.proxyFlags);
    f.writeInt32(e.dwgVersion);
    f.writeInt32(e.maintVersion);
    f.writeUInt8(e.entity ? 1 : 0);
    f.writeUInt32(static_cast<std::uint32_t>(e.parents.size()));
    for (const std::wstring& p : e.parents) f.writeString(p.c_str());
  }

  f.writeUInt32(static_cast<std::uint32_t>(objects.size()));
  for (const Pending& p : objects) {
    if (p.bytes.size() > 0xFFFFFFFFu) return Zcad::eFileTooLarge;
    f.writeUInt64(p.stub->handle.value());
    f.writeUInt32(p.cls);
    f.writeUInt64(p.stub->object->ownerId().isNull() ? 0 : p.stub->object->ownerId().handle().value());
    f.writeUInt8(p.stub->erased ? 1 : 0);
    f.writeUInt32(static_cast<std::uint32_t>(p.bytes.size()));
    f.writeBytes(p.bytes.data(), p.bytes.size());
  }
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  out = std::move(f.buffer());
  const std::uint32_t crc = Crc32(out.data(), out.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return Zcad::eOk;
}

Zcad::ErrorStatus ReadDrawingBytes(ZcDbDatabase& db, const std::uint8_t* data, std::size_t size) {
  if (data == nullptr && size > 0) return Zcad::eInvalidInput;
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) return Zcad::eBadDwgHeader;
  if (size < kPreambleBytes + 4 * 5) return Zcad::eBadDwgHeader;
  // The version comes before the checksum: a newer file is reported as such
  // even when its layout differs.
  const std::uint32_t format = static_cast<std::uint32_t>(data[8]) | (static_cast<std::uint32_t>(data[9]) << 8) |
                               (static_cast<std::uint32_t>(data[10]) << 16) |
                               (static_cast<std::uint32_t>(data[11]) << 24);
  if (format == 0) return Zcad::eBadDwgHeader;
  if (format > kDrawingFormatVersion) return Zcad::eInvalidDwgVersion;
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(data[size - 4 + i]) << (8 * i);
  if (stored != Crc32(data, size - 4)) return Zcad::eDwgCRCDoesNotMatch;

  ParsedFile file;
  Zcad::ErrorStatus es = parseFile(data, size, file);
  if (es != Zcad::eOk) return es;

  {
    ZcDbDatabase trial(false, true);
    trial.disableUndoRecording(true);
    es = buildDrawing(trial, data, file);
    if (es == Zcad::eOk) es = CheckDrawingReferences(trial);
    if (es != Zcad::eOk) return es;
  }
  const bool recording = db.undoRecording();
  ResetDrawingContents(db);
  db.disableUndoRecording(true);
  es = buildDrawing(db, data, file);
  db.disableUndoRecording(!recording);
  db.undoController().clear();
  return es;
}

Zcad::ErrorStatus SaveDrawing(ZcDbDatabase& db, const wchar_t* path) {
  if (path == nullptr || *path == 0) return Zcad::eInvalidInput;
  std::vector<std::uint8_t> bytes;
  Zcad::ErrorStatus es = WriteDrawingBytes(db, bytes);
  if (es != Zcad::eOk) return es;
  es = WriteFileAtomically(path, bytes.data(), bytes.size());
  if (es != Zcad::eOk) return es;
  db.setFilename(path);
  return Zcad::eOk;
}

Zcad::ErrorStatus ReadDrawing(ZcDbDatabase& db, const wchar_t* path) {
  std::vector<std::uint8_t> bytes;
  Zcad::ErrorStatus es = ReadWholeFile(path, kMaxFileSize, bytes);
  if (es != Zcad::eOk) return es;
  es = ReadDrawingBytes(db, bytes.data(), bytes.size());
  if (es != Zcad::eOk) return es;
  db.setFilename(path);
  return Zcad::eOk;
}

}  // namespace kxp

Zcad::ErrorStatus ZcDbDatabase::saveAs(const wchar_t* fileName) {
  kxp::SendFileEvent(kxp::FileEvent::kBeginSave, this, fileName);
  const Zcad::ErrorStatus es = kxp::SaveDrawing(*this, fileName);
  if (es == Zcad::eOk) kxp::SendFileEvent(kxp::FileEvent::kSaveComplete, this, fileName);
  else kxp::SendFileEvent(kxp::FileEvent::kAbortSave, this, fileName);
  return es;
}

Zcad::ErrorStatus ZcDbDatabase::readDwgFile(const wchar_t* fileName) { return kxp::ReadDrawing(*this, fileName); }
