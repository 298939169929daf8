// Proxies: objects and entities of classes that are not loaded.
#include <db/ProxyObject.h>

#include <algorithm>
#include <cstring>

#include <db/AdsDefs.h>
#include <db/DxfWriterFiler.h>
#include <db/EntityGraphicsCapture.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>

#include "DbInternal.h"

// Carries data it does not interpret through reading, copying and writing. Both proxy classes file
// their base fields first and then hand over to ProxyData, which holds either the raw bytes that
// follow those fields or a list of DXF groups. Filers other than the file filer get the class
// record ahead of that data. For DXF without kept groups, the object is filed to memory as DWG
// data, tagged and written in binary chunks, and reading reverses those steps. Cloning, erasing
// and the property setters first test the proxy flags of the class record, then call the base
// class.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbProxyObject, L"AcDbProxyObject", ZcDbObject, L"ACAD_PROXY_OBJECT")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbProxyEntity, L"AcDbProxyEntity", ZcDbEntity, L"ACAD_PROXY_ENTITY")

namespace kxp {

namespace {

// Most parents a class record read from a stream may name.
constexpr std::uint32_t kMaxProxyParents = 256;
// Bytes per binary-chunk group, as DXF writers use.
constexpr std::size_t kProxyChunk = 127;
// The byte count before an entity's proxy graphics: 160 in the files
// written (version 2013); files before 2013 give 92, and both are read.
constexpr auto kProxyGraphicsSizeCode = static_cast<ZcDb::DxfCode>(160);
// Most groups and binary bytes of one group a kept record reads from a
// stream.
constexpr std::uint32_t kMaxKeptGroups = 1u << 24;
// 1 << 20 is 1048576 bytes; readDxfGroupData tests the count against it before it sizes the
// buffer, so a damaged count cannot ask for gigabytes.
constexpr std::uint32_t kMaxKeptBytes = 1u << 20;
// Written ahead of the kept groups. The reader takes versions from 1 up to this one, so raising it
// means readDxfGroupData must still understand the older layouts.
constexpr std::uint32_t kKeptGroupsVersion = 1;

// Stands in for a proxy that was given no class record. The records are function statics, so
// references to them, and the strings inside, stay valid after the call.
const ProxyClassRecord& emptyRecord(bool entity) {
  static const ProxyClassRecord object{L"AcDbProxyObject", L"ACAD_PROXY_OBJECT", L"", {L"AcDbObject", L"AcRxObject"}};
  // The parents include AcDbEntity, so isEntity() answers true for this record and false for the
  // object one.
  static const ProxyClassRecord ent{L"AcDbProxyEntity", L"ACAD_PROXY_ENTITY", L"",
                                    {L"AcDbEntity", L"AcDbObject", L"AcRxObject"}};
  return entity ? ent : object;
}

// Filers other than the file filer (copies, undo, clones) carry the class
// record with the data, so a copy of a proxy is a proxy of the same class.
bool carriesRecord(const ZcDbDwgFiler* filer) { return filer->filerType() != ZcDb::kFileFiler; }

// The order of the fields is the format: readRecord takes them back in the same sequence, with the
// number of parents ahead of their names. A field added here must be added there at the same
// place.
void writeRecord(ZcDbDwgFiler* f, const ProxyClassRecord& r) {
  f->writeString(r.className.c_str());
  f->writeString(r.dxfName.c_str());
  f->writeString(r.appName.c_str());
  f->writeUInt32(static_cast<std::uint32_t>(r.parents.size()));
  for (const std::wstring& p : r.parents) f->writeString(p.c_str());
  f->writeInt32(r.proxyFlags);
  f->writeInt32(r.dwgVersion);
  f->writeInt32(r.maintVersion);
}

// Mirror of writeRecord. On an error the record may be half filled, so callers must drop it, as
// readRaw does.
Zcad::ErrorStatus readRecord(ZcDbDwgFiler* f, ProxyClassRecord& r) {
  CString s;
  f->readString(s);
  r.className = s.GetString();
  f->readString(s);
  r.dxfName = s.GetString();
  f->readString(s);
  r.appName = s.GetString();
  std::uint32_t n = 0;
  f->readUInt32(&n);
  // Tested before the count is used: a failure in any of the strings above shows up here too, and
  // n would then mean nothing.
  if (f->filerStatus() != Zcad::eOk) return f->filerStatus();
  // Without the limit a damaged count, say 4 billion, would drive the loop below. The error is put
  // on the filer as well, so later reads through it see the failure.
  if (n > kMaxProxyParents) {
    f->setFilerStatus(Zcad::eFilerError);
    return f->filerStatus();
  }
  // The record passed in may already hold parents; the names read are to replace them, not to
  // follow them.
  r.parents.clear();
  for (std::uint32_t i = 0; i < n && f->filerStatus() == Zcad::eOk; ++i) {
    f->readString(s);
    r.parents.emplace_back(s.GetString());
  }
  f->readInt32(&r.proxyFlags);
  f->readInt32(&r.dwgVersion);
  f->readInt32(&r.maintVersion);
  return f->filerStatus();
}

}  // namespace

// Compares the fields of every kind, not just the one the group uses, so a value left in an unused
// field makes two groups differ. Reals are compared exactly, without a tolerance.
bool KeptDxfGroup::operator==(const KeptDxfGroup& o) const {
  return code == o.code && kind == o.kind && real == o.real && integer == o.integer && text == o.text &&
         bytes == o.bytes && id == o.id;
}

// Picks the value field of a group from its code alone. For example 40 and 1010 give kReal, 70 and
// 1071 kInteger, 310 and 1004 kBinary, 330 and 480 kObject. What no range claims is kText, such as
// 5, 100 or 1005.
KeptDxfGroup::Kind KeptDxfGroup::kindOf(int code) {
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
    return kReal;
  if ((code >= 60 && code <= 79) || (code >= 90 && code <= 99) || (code >= 160 && code <= 179) ||
      (code >= 270 && code <= 299) || (code >= 370 && code <= 389) || (code >= 400 && code <= 409) ||
      (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || (code >= 1060 && code <= 1071))
    return kInteger;
  // 1004 is the one binary code in the extended data range; it lies below the 1010 to 1059 range
  // of reals, so the tests above do not catch it.
  if ((code >= 310 && code <= 319) || code == 1004) return kBinary;
  if ((code >= 330 && code <= 369) || (code >= 390 && code <= 399) || code == 480 || code == 481) return kObject;
  return kText;
}

// Looks through the parents only: a record whose own class name is AcDbEntity, but which does not
// list it as a parent, answers false.
bool ProxyClassRecord::isEntity() const {
  return std::find(parents.begin(), parents.end(), std::wstring(L"AcDbEntity")) != parents.end();
}

// Gives a usable record in every case, so callers need no null test. Without a record of its own
// the proxy answers with the shared one for its kind, object or entity.
const ProxyClassRecord& ProxyData::classRecord() const {
  if (mpClass) return *mpClass;
  return emptyRecord(mEntity);
}

// Reads what writeRaw wrote. The base class must have read its fields already, because everything
// from the filer's present position to its end is taken as the proxy's data.
Zcad::ErrorStatus ProxyData::readRaw(ZcDbDwgFiler* filer) {
  if (carriesRecord(filer)) {
    // A fresh record is filled and then swapped in, rather than changing the present one, so other
    // holders of the old record keep it as it was and a failed read leaves mpClass alone.
    auto record = std::make_shared<ProxyClassRecord>();
    if (readRecord(filer, *record) != Zcad::eOk) return filer->filerStatus();
    mpClass = std::move(record);
  }
  if (keepsDxfGroups()) return readDxfGroupData(filer);
  // The data has no length of its own, so it is found by seeking to the end and back. With the
  // position at 40 and the end at 100, the 60 bytes between are the proxy's.
  const std::int64_t pos = filer->tell();
  if (filer->seek(0, 2) != Zcad::eOk) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  const std::int64_t end = filer->tell();
  filer->seek(pos, 0);
  // A position past the end would make the difference negative, and as a size_t that becomes a
  // huge allocation.
  if (end < pos) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(end - pos));
  if (!raw.empty()) filer->readBytes(raw.data(), raw.size());
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Set only once all bytes have arrived, so a failed read keeps the earlier data.
  mRaw = std::move(raw);
  return Zcad::eOk;
}

// The record goes out first because readRaw expects it first. With the file filer no record is
// written, and an empty proxy then adds nothing after the base fields.
Zcad::ErrorStatus ProxyData::writeRaw(ZcDbDwgFiler* filer) const {
  if (carriesRecord(filer)) writeRecord(filer, classRecord());
  if (keepsDxfGroups()) return writeDxfGroupData(filer);
  if (!mRaw.empty()) filer->writeBytes(mRaw.data(), mRaw.size());
  return filer->filerStatus();
}

namespace {

// Objects of pointer and ownership groups travel as the filer's kind of id,
// so copies and clones translate them.
void writeGroupId(ZcDbDwgFiler* f, int code, const ZcDbObjectId& id) {
  // 330 to 339 are soft pointers, 350 to 359 soft owners, 360 to 369 hard owners. The remaining
  // object codes (340 to 349, 390 to 399, 480, 481) go out as hard pointers.
  if (code >= 330 && code <= 339) f->writeSoftPointerId(id);
  else if (code >= 350 && code <= 359) f->writeSoftOwnershipId(id);
  else if (code >= 360 && code <= 369) f->writeHardOwnershipId(id);
  else f->writeHardPointerId(id);
}

// Must split the codes exactly as writeGroupId does, since an id has to be read as the kind it was
// written as. The code is read before the id for this reason.
ZcDbObjectId readGroupId(ZcDbDwgFiler* f, int code) {
  if (code >= 330 && code <= 339) {
    ZcDbSoftPointerId id;
    f->readSoftPointerId(&id);
    return id;
  }
  if (code >= 350 && code <= 359) {
    ZcDbSoftOwnershipId id;
    f->readSoftOwnershipId(&id);
    return id;
  }
  if (code >= 360 && code <= 369) {
    ZcDbHardOwnershipId id;
    f->readHardOwnershipId(&id);
    return id;
  }
  ZcDbHardPointerId id;
  f->readHardPointerId(&id);
  return id;
}

}  // namespace

// Layout: version, number of groups, then for each group its code, its kind and one value in the
// form the kind calls for. Storing the kind lets the reader pick the value without working it out
// from the code again.
Zcad::ErrorStatus ProxyData::writeDxfGroupData(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kKeptGroupsVersion);
  filer->writeUInt32(static_cast<std::uint32_t>(mDxfGroups.size()));
  for (const KeptDxfGroup& g : mDxfGroups) {
    filer->writeInt16(static_cast<std::int16_t>(g.code));
    filer->writeUInt8(g.kind);
    switch (g.kind) {
      case KeptDxfGroup::kReal: filer->writeDouble(g.real); break;
      case KeptDxfGroup::kInteger: filer->writeInt64(g.integer); break;
      case KeptDxfGroup::kBinary:
        // Bytes are the one value with an explicit count. An empty group writes just the 0, and
        // the reader skips readBytes in the same way.
        filer->writeUInt32(static_cast<std::uint32_t>(g.bytes.size()));
        if (!g.bytes.empty()) filer->writeBytes(g.bytes.data(), g.bytes.size());
        break;
      case KeptDxfGroup::kObject: writeGroupId(filer, g.code, g.id); break;
      case KeptDxfGroup::kText: filer->writeString(g.text.c_str()); break;
    }
  }
  return filer->filerStatus();
}

// Takes back what writeDxfGroupData wrote. The groups are gathered in a local list and replace
// mDxfGroups only when all of them were read, so damaged data leaves the proxy's groups unchanged.
Zcad::ErrorStatus ProxyData::readDxfGroupData(ZcDbDwgFiler* filer) {
  auto bad = [filer] {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  };
  std::uint32_t version = 0, count = 0;
  filer->readUInt32(&version);
  filer->readUInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Version 0 was never a layout here and a higher one than the known cannot be parsed, so both
  // are refused, as is a count above 16777216.
  if (version == 0 || version > kKeptGroupsVersion || count > kMaxKeptGroups) return bad();
  // No space is reserved from the count: a wrong count within the limit costs memory only for
  // groups that really arrive.
  std::vector<KeptDxfGroup> groups;
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    KeptDxfGroup g;
    std::int16_t code = 0;
    std::uint8_t kind = 0;
    filer->readInt16(&code);
    filer->readUInt8(&kind);
    if (filer->filerStatus() != Zcad::eOk) break;
    // Refuses code 0, negative codes and codes past 1071, the last of the extended data codes. The
    // test on the kind comes before the cast below, so the switch sees no value above kObject; a
    // kind added after kObject would need this test changed.
    if (code < 1 || code > 1071 || kind > KeptDxfGroup::kObject) return bad();
    g.code = code;
    g.kind = static_cast<KeptDxfGroup::Kind>(kind);
    switch (g.kind) {
      case KeptDxfGroup::kReal: filer->readDouble(&g.real); break;
      case KeptDxfGroup::kInteger: filer->readInt64(&g.integer); break;
      case KeptDxfGroup::kBinary: {
        std::uint32_t n = 0;
        filer->readUInt32(&n);
        // This leaves the switch only. The unfinished group is still appended, but the loop then
        // stops on the filer's status and the whole list is dropped.
        if (filer->filerStatus() != Zcad::eOk) break;
        if (n > kMaxKeptBytes) return bad();
        g.bytes.resize(n);
        if (n != 0) filer->readBytes(g.bytes.data(), n);
        break;
      }
      case KeptDxfGroup::kObject: g.id = readGroupId(filer, g.code); break;
      case KeptDxfGroup::kText: {
        CString text;
        filer->readString(text);
        g.text = text.GetString();
        break;
      }
    }
    groups.push_back(std::move(g));
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  mDxfGroups = std::move(groups);
  return Zcad::eOk;
}

// Tells data written by dxfOutProxy from that of other programs and strips the mark. Data shorter
// than the tag, or starting otherwise, is left untouched and gives false.
bool TakeOwnProxyDataTag(std::vector<std::uint8_t>& data) {
  constexpr std::size_t n = sizeof kOwnProxyDataTag;
  if (data.size() < n || !std::equal(kOwnProxyDataTag, kOwnProxyDataTag + n, data.begin())) return false;
  data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
  return true;
}

// Writes the kept groups in their order, with the changes the file being written needs:
// coordinates are joined into points, and in a foreign record the class number and the code of the
// graphics size are renewed.
Zcad::ErrorStatus ProxyData::writeDxfGroups(ZcDbDxfFiler* filer, bool entity) const {
  // Another program's proxy record carries its graphics among its groups,
  // and names its class by the class's row in the file being written.
  const bool foreign = keepsForeignProxy();
  bool inProxyPart = false;
  // In the proxy part of an entity the graphics' byte count goes out as the
  // file's version has it (160), whichever code the record was read with.
  bool inEntityProxyPart = false;
  if (entity && !mGraphics.empty() && !foreign) {
    filer->writeInt64(kProxyGraphicsSizeCode, static_cast<std::int64_t>(mGraphics.size()));
    // 300 bytes of graphics go out as chunks of 127, 127 and 46; the last takes what is left. The
    // const_cast is needed because ads_binary holds a plain char pointer.
    for (std::size_t off = 0; off < mGraphics.size(); off += kProxyChunk) {
      ads_binary chunk;
      chunk.clen = static_cast<short>(std::min(kProxyChunk, mGraphics.size() - off));
      chunk.buf = const_cast<char*>(reinterpret_cast<const char*>(mGraphics.data() + off));
      filer->writeBChunk(ZcDb::kDxfBinaryChunk, chunk);
    }
  }
  const std::size_t n = mDxfGroups.size();
  // An index loop, because a point uses up the one or two groups after it and has to step over
  // them.
  for (std::size_t i = 0; i < n; ++i) {
    const KeptDxfGroup& g = mDxfGroups[i];
    const auto code = static_cast<ZcDb::DxfCode>(g.code);
    switch (g.kind) {
      case KeptDxfGroup::kReal: {
        // Coordinates go out as points (the item filers know a point only
        // by its first code); a point keeps the number of coordinates it
        // came with.
        const bool first = (g.code >= 10 && g.code <= 18) || (g.code >= 110 && g.code <= 118) ||
                           (g.code >= 210 && g.code <= 218) || (g.code >= 1010 && g.code <= 1013);
        // True when group k exists, has code c and is a real. The bounds test comes first, so a
        // point at the end of the list does not read past it.
        auto next = [&](std::size_t k, int c) {
          return k < n && mDxfGroups[k].code == c && mDxfGroups[k].kind == KeptDxfGroup::kReal;
        };
        // The codes of one point lie 10 apart: 11, 21, 31 become one 3D point under code 11, while
        // 11, 21 followed by 40 become a 2D point and a plain double. A 10 with no 20 after it
        // goes out as a double.
        if (first && next(i + 1, g.code + 10)) {
          if (next(i + 2, g.code + 20)) {
            filer->writePoint3d(code, ZcGePoint3d(g.real, mDxfGroups[i + 1].real, mDxfGroups[i + 2].real));
            i += 2;
          } else {
            filer->writePoint2d(code, ZcGePoint2d(g.real, mDxfGroups[i + 1].real));
            i += 1;
          }
        } else {
          filer->writeDouble(code, g.real);
        }
        break;
      }
      case KeptDxfGroup::kInteger:
        // Only the first 91 after the proxy's subclass marker is the class number. The stored one
        // counts rows of the file it came from, so it is looked up anew by class name; filers
        // other than DxfWriterFiler get 0. Clearing the flag lets later 91 groups pass unchanged.
        if (inProxyPart && g.code == 91) {
          int classId = 0;
          if (const auto* writer = dynamic_cast<const DxfWriterFiler*>(filer))
            classId = writer->classId(classRecord().className.c_str());
          filer->writeInt32(code, classId);
          inProxyPart = false;
          break;
        }
        // Holds until the next subclass marker, since inEntityProxyPart is not cleared by the 91
        // group that usually comes before the 92.
        if (inEntityProxyPart && g.code == 92) {
          filer->writeInt64(kProxyGraphicsSizeCode, g.integer);
          break;
        }
        filer->writeInt64(code, g.integer);
        break;
      case KeptDxfGroup::kBinary: {
        ads_binary chunk;
        chunk.clen = static_cast<short>(std::min<std::size_t>(g.bytes.size(), 32767));
        chunk.buf = const_cast<char*>(reinterpret_cast<const char*>(g.bytes.data()));
        filer->writeBChunk(code, chunk);
        break;
      }
      case KeptDxfGroup::kObject: filer->writeObjectId(code, g.id); break;
      case KeptDxfGroup::kText:
        // Each subclass marker sets both flags afresh, so the changes apply within the proxy's own
        // part and a 91 or 92 under another marker is written as it was kept.
        if (foreign && g.code == ZcDb::kDxfSubclass) {
          inProxyPart = g.text == (entity ? L"AcDbProxyEntity" : L"AcDbProxyObject");
          inEntityProxyPart = entity && inProxyPart;
        }
        filer->writeString(code, g.text.c_str());
        break;
    }
  }
  return filer->filerStatus();
}

// Files an object into memory as it would go into a drawing. Since the filer is of the file kind,
// a proxy adds no class record to these bytes. On failure the output is left empty, not holding
// the caller's old content.
Zcad::ErrorStatus FileOutForDrawing(const ZcDbObject* obj, std::vector<std::uint8_t>& bytes, bool erasedAsNull) {
  bytes.clear();
  if (obj == nullptr) return Zcad::eNullObjectPointer;
  MemoryDwgFiler filer(ZcDb::kFileFiler, obj->database());
  filer.setWritesErasedAsNull(erasedAsNull);
  Zcad::ErrorStatus es = DatabaseAccess::fileOut(obj, &filer);
  // A write may have failed on the filer without the object returning it, so both results are
  // tested.
  if (es == Zcad::eOk) es = filer.filerStatus();
  if (es != Zcad::eOk) return es;
  // Moved out, not copied: the filer is done with them.
  bytes = std::move(filer.buffer());
  return Zcad::eOk;
}

// Writes the proxy's part of a DXF record. With kept groups these are the record; otherwise the
// object is filed as DWG bytes and wrapped in the groups that dxfInProxy reads back.
Zcad::ErrorStatus ProxyData::dxfOutProxy(const ZcDbObject* self, ZcDbDxfFiler* filer, bool entity) const {
  if (keepsDxfGroups()) return writeDxfGroups(filer, entity);
  std::vector<std::uint8_t> bytes;
  // DXF holds no erased object: references to one are filed as null.
  Zcad::ErrorStatus es = FileOutForDrawing(self, bytes, true);
  // Nothing has been written yet for the proxy's part, so a failure here does not leave half of it
  // in the output.
  if (es != Zcad::eOk) return filer->setError(es, L"\nError: the data of a proxy cannot be filed");
  const ProxyClassRecord& rec = classRecord();
  filer->writeString(ZcDb::kDxfSubclass, entity ? L"AcDbProxyEntity" : L"AcDbProxyObject");
  filer->writeInt32(ZcDb::kDxfInt32, entity ? 498 : 499);
  int classId = 0;
  if (const auto* writer = dynamic_cast<const DxfWriterFiler*>(filer)) classId = writer->classId(rec.className.c_str());
  filer->writeInt32(static_cast<ZcDb::DxfCode>(91), classId);
  // The graphics must stand before group 93: both kinds of bytes use the same chunk code, and the
  // reader tells them apart by the count that came last. An entity without graphics still writes a
  // size of 0.
  if (entity) {
    filer->writeInt64(kProxyGraphicsSizeCode, static_cast<std::int64_t>(mGraphics.size()));
    for (std::size_t off = 0; off < mGraphics.size(); off += kProxyChunk) {
      ads_binary chunk;
      chunk.clen = static_cast<short>(std::min(kProxyChunk, mGraphics.size() - off));
      chunk.buf = const_cast<char*>(reinterpret_cast<const char*>(mGraphics.data() + off));
      filer->writeBChunk(ZcDb::kDxfBinaryChunk, chunk);
    }
  }
  // The tag goes in before the size is worked out, so it is counted in group 93.
  bytes.insert(bytes.begin(), kOwnProxyDataTag, kOwnProxyDataTag + sizeof kOwnProxyDataTag);
  // The size is given in bits: 100 bytes, tag included, are written as 800. The product is formed
  // in 64 bits and capped at the largest value a signed 32-bit group can hold.
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  filer->writeInt32(static_cast<ZcDb::DxfCode>(93),
                    static_cast<std::int32_t>(std::min<std::uint64_t>(bits, 0x7FFFFFFF)));
  for (std::size_t off = 0; off < bytes.size(); off += kProxyChunk) {
    ads_binary chunk;
    chunk.clen = static_cast<short>(std::min(kProxyChunk, bytes.size() - off));
    chunk.buf = reinterpret_cast<char*>(bytes.data() + off);
    filer->writeBChunk(ZcDb::kDxfBinaryChunk, chunk);
  }
  // Closes the data: dxfInProxy stops collecting chunks when it meets 94.
  filer->writeInt32(static_cast<ZcDb::DxfCode>(94), 0);
  // Two numbers share one group, the version in the low 16 bits and the maintenance version in the
  // high 16. Version 27 with maintenance 2 gives 27 + 2 * 65536 = 131099.
  filer->writeInt32(static_cast<ZcDb::DxfCode>(95), static_cast<std::int32_t>((rec.dwgVersion & 0xFFFF) |
                                                                             ((rec.maintVersion & 0xFFFF) << 16)));
  filer->writeInt16(ZcDb::kDxfInt16, 0);
  return filer->filerStatus();
}

// Reverse of dxfOutProxy. Collects the chunks into graphics and data, checks the tag and lets the
// object read the data as if from a drawing. The class record is not taken from these groups.
Zcad::ErrorStatus ProxyData::dxfInProxy(ZcDbObject* self, ZcDbDxfFiler* filer, bool entity) {
  if (keepsDxfGroups()) {
    // The file reader hands the groups over (setDxfGroups); they are only
    // passed here, their values checked by the filer.
    resbuf rb;
    // The conditions do the work: each pass reads one group and lets it go, up to the extended
    // data or the end of the object, which must be left for whoever reads next.
    while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    }
    if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
    return filer->filerStatus();
  }
  const wchar_t* marker = entity ? L"AcDbProxyEntity" : L"AcDbProxyObject";
  if (!filer->atSubclassData(marker))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", marker);
  std::vector<std::uint8_t> data, graphics;
  bool inData = false, inGraphics = false;
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    // Both codes announce graphics, but only an entity has any; for an object the chunks that
    // follow are dropped until 93 opens the data.
    if (rb.restype == 92 || rb.restype == 160) {
      inGraphics = entity;
    } else if (rb.restype == 93) {
      inData = true;
      inGraphics = false;
    } else if (rb.restype == 94) {
      inData = false;
    } else if (rb.restype == ZcDb::kDxfBinaryChunk && rb.resval.rbinary.clen > 0) {
      // Goes by the last count seen: after 93 chunks are data, after 92 or 160 graphics. After 94
      // both flags are off and further chunks are ignored.
      std::vector<std::uint8_t>& to = inData ? data : graphics;
      if (inData || inGraphics) to.insert(to.end(), rb.resval.rbinary.buf, rb.resval.rbinary.buf + rb.resval.rbinary.clen);
    }
  }
  // Running out of groups is the normal end of the loop, so that status is cleared; any other
  // error is passed on.
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Untagged bytes are not in the layout dwgInFields expects and would be misread as fields, so
  // they are refused before anything is stored. Empty data passes, since there is nothing to
  // misread.
  if (!data.empty() && !TakeOwnProxyDataTag(data))
    return filer->setError(Zcad::eNotAllowedForThisProxy, L"\nError: the data of a proxy is another program's");
  mGraphics = std::move(graphics);
  // A proxy without data keeps the fields read so far; an empty filer would make dwgInFields fail.
  if (data.empty()) return Zcad::eOk;
  MemoryDwgFiler in(data.data(), data.size(), ZcDb::kFileFiler, self->database());
  // The bytes hold the base fields as well as the proxy's own, so this call reads both. The filer
  // is of the file kind, matching FileOutForDrawing, so readRaw looks for no class record.
  Zcad::ErrorStatus es = self->dwgInFields(&in);
  if (es != Zcad::eOk) return filer->setError(es, L"\nError: the data of a proxy is damaged");
  return Zcad::eOk;
}

}  // namespace kxp

// --- object proxy ---

ZcDbProxyObject::ZcDbProxyObject() : kxp::ProxyData(false) {}
ZcDbProxyObject::~ZcDbProxyObject() = default;

int ZcDbProxyObject::proxyFlags() const { return classRecord().proxyFlags; }
// The pointer belongs to the class record. Reading from a filer that carries a record replaces it,
// so a caller that keeps the name should copy it.
const wchar_t* ZcDbProxyObject::originalClassName() const { return classRecord().className.c_str(); }
const wchar_t* ZcDbProxyObject::originalDxfName() const { return classRecord().dxfName.c_str(); }
const wchar_t* ZcDbProxyObject::applicationDescription() const { return classRecord().appName.c_str(); }

// The base fields come first and readRaw last, because readRaw takes all that remains in the
// filer.
Zcad::ErrorStatus ZcDbProxyObject::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  return readRaw(filer);
}

Zcad::ErrorStatus ZcDbProxyObject::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  return writeRaw(filer);
}

Zcad::ErrorStatus ZcDbProxyObject::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  return dxfInProxy(this, filer, false);
}

Zcad::ErrorStatus ZcDbProxyObject::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  return dxfOutProxy(this, filer, false);
}

// The result is set to null before the flag is tested, so a refused caller holds no stale pointer.
Zcad::ErrorStatus ZcDbProxyObject::deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                             ZcDbIdMapping& idMap, bool isPrimary) const {
  pClonedObject = nullptr;
  if ((proxyFlags() & kCloningAllowed) == 0) return Zcad::eNotAllowedForThisProxy;
  return ZcDbObject::deepClone(pOwnerObject, pClonedObject, idMap, isPrimary);
}

Zcad::ErrorStatus ZcDbProxyObject::wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                               ZcDbIdMapping& idMap, bool isPrimary) const {
  pClonedObject = nullptr;
  if ((proxyFlags() & kCloningAllowed) == 0) return Zcad::eNotAllowedForThisProxy;
  return ZcDbObject::wblockClone(pOwnerObject, pClonedObject, idMap, isPrimary);
}

// Only erasing needs the flag. Unerasing passes, and so does an erase made by undo, which has to
// restore an earlier state whatever the class allows.
Zcad::ErrorStatus ZcDbProxyObject::subErase(bool erasing) {
  if (erasing && !isUndoing() && (proxyFlags() & kEraseAllowed) == 0) return Zcad::eNotAllowedForThisProxy;
  return ZcDbObject::subErase(erasing);
}

// --- entity proxy ---

ZcDbProxyEntity::ZcDbProxyEntity() : kxp::ProxyData(true) {}
ZcDbProxyEntity::~ZcDbProxyEntity() = default;

int ZcDbProxyEntity::proxyFlags() const { return classRecord().proxyFlags; }
const wchar_t* ZcDbProxyEntity::originalClassName() const { return classRecord().className.c_str(); }
const wchar_t* ZcDbProxyEntity::originalDxfName() const { return classRecord().dxfName.c_str(); }
const wchar_t* ZcDbProxyEntity::applicationDescription() const { return classRecord().appName.c_str(); }

Zcad::ErrorStatus ZcDbProxyEntity::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  return readRaw(filer);
}

Zcad::ErrorStatus ZcDbProxyEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  return writeRaw(filer);
}

// Passing true makes dxfInProxy look for the entity marker and keep the graphics chunks, which the
// object proxy drops.
Zcad::ErrorStatus ZcDbProxyEntity::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  return dxfInProxy(this, filer, true);
}

Zcad::ErrorStatus ZcDbProxyEntity::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  return dxfOutProxy(this, filer, true);
}

// Refused before the base class is called, so no copy is made that would have to be removed again.
Zcad::ErrorStatus ZcDbProxyEntity::deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                             ZcDbIdMapping& idMap, bool isPrimary) const {
  pClonedObject = nullptr;
  if ((proxyFlags() & kCloningAllowed) == 0) return Zcad::eNotAllowedForThisProxy;
  const Zcad::ErrorStatus es = ZcDbEntity::deepClone(pOwnerObject, pClonedObject, idMap, isPrimary);
  // The copy draws what the original draws (the graphics are not filed).
  if (ZcDbProxyEntity* copy = ZcDbProxyEntity::cast(pClonedObject); es == Zcad::eOk && copy != nullptr)
    copy->setGraphics(graphics());
  return es;
}

Zcad::ErrorStatus ZcDbProxyEntity::wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                               ZcDbIdMapping& idMap, bool isPrimary) const {
  pClonedObject = nullptr;
  if ((proxyFlags() & kCloningAllowed) == 0) return Zcad::eNotAllowedForThisProxy;
  const Zcad::ErrorStatus es = ZcDbEntity::wblockClone(pOwnerObject, pClonedObject, idMap, isPrimary);
  // The copy is tested apart from the status, as a successful call may still give no proxy to hand
  // the graphics to.
  if (ZcDbProxyEntity* copy = ZcDbProxyEntity::cast(pClonedObject); es == Zcad::eOk && copy != nullptr)
    copy->setGraphics(graphics());
  return es;
}

// Same rule as for the object proxy: the flag stops a new erase, but neither an unerase nor a step
// of undo.
Zcad::ErrorStatus ZcDbProxyEntity::subErase(bool erasing) {
  if (erasing && !isUndoing() && (proxyFlags() & kEraseAllowed) == 0) return Zcad::eNotAllowedForThisProxy;
  return ZcDbEntity::subErase(erasing);
}

// Returns from the method that uses it, so it has to come before any change is made. It is a bare
// if: an else written after it would attach to it.
#define KXP_PROXY_GUARD(FLAG)                                          \
  if ((proxyFlags() & (FLAG)) == 0) return Zcad::eNotAllowedForThisProxy

// The setters from here down share one pattern: test the flag for their property, then let the
// base class do the work with the arguments unchanged. A refused call leaves the entity as it was.
Zcad::ErrorStatus ZcDbProxyEntity::setColor(const ZcCmColor& color, bool doSubents) {
  KXP_PROXY_GUARD(kColorChangeAllowed);
  return ZcDbEntity::setColor(color, doSubents);
}
Zcad::ErrorStatus ZcDbProxyEntity::setColorIndex(std::uint16_t color, bool doSubents) {
  KXP_PROXY_GUARD(kColorChangeAllowed);
  return ZcDbEntity::setColorIndex(color, doSubents);
}
// Both ways to give a layer, by name and by id, test the same flag; a test in just one would leave
// the other as a way round the rule. The colour and linetype pairs do the same.
Zcad::ErrorStatus ZcDbProxyEntity::setLayer(const wchar_t* newVal, bool doSubents, bool allowHiddenLayer) {
  KXP_PROXY_GUARD(kLayerChangeAllowed);
  return ZcDbEntity::setLayer(newVal, doSubents, allowHiddenLayer);
}
Zcad::ErrorStatus ZcDbProxyEntity::setLayer(ZcDbObjectId newVal, bool doSubents, bool allowHiddenLayer) {
  KXP_PROXY_GUARD(kLayerChangeAllowed);
  return ZcDbEntity::setLayer(newVal, doSubents, allowHiddenLayer);
}
Zcad::ErrorStatus ZcDbProxyEntity::setLinetype(const wchar_t* newVal, bool doSubents) {
  KXP_PROXY_GUARD(kLinetypeChangeAllowed);
  return ZcDbEntity::setLinetype(newVal, doSubents);
}
Zcad::ErrorStatus ZcDbProxyEntity::setLinetype(ZcDbObjectId newVal, bool doSubents) {
  KXP_PROXY_GUARD(kLinetypeChangeAllowed);
  return ZcDbEntity::setLinetype(newVal, doSubents);
}
Zcad::ErrorStatus ZcDbProxyEntity::setLinetypeScale(double newVal, bool doSubents) {
  KXP_PROXY_GUARD(kLinetypeScaleChangeAllowed);
  return ZcDbEntity::setLinetypeScale(newVal, doSubents);
}
Zcad::ErrorStatus ZcDbProxyEntity::setVisibility(ZcDb::Visibility newVal, bool doSubents) {
  KXP_PROXY_GUARD(kVisibilityChangeAllowed);
  return ZcDbEntity::setVisibility(newVal, doSubents);
}
Zcad::ErrorStatus ZcDbProxyEntity::setLineWeight(ZcDb::LineWeight newVal, bool doSubents) {
  KXP_PROXY_GUARD(kLineWeightChangeAllowed);
  return ZcDbEntity::setLineWeight(newVal, doSubents);
}
Zcad::ErrorStatus ZcDbProxyEntity::setPlotStyleName(const wchar_t* newName, bool doSubents) {
  KXP_PROXY_GUARD(kPlotStyleNameChangeAllowed);
  return ZcDbEntity::setPlotStyleName(newName, doSubents);
}

#undef KXP_PROXY_GUARD

// Refused whatever the flags say: neither the kept data nor the stored graphics is transformed
// here, so moving only part of the entity would put them at odds.
Zcad::ErrorStatus ZcDbProxyEntity::transformBy(const ZcGeMatrix3d&) { return Zcad::eNotAllowedForThisProxy; }

// Plays the stored graphics through a function looked up at each call. Where none is set, or there
// are no graphics, nothing is drawn, and the result is still true.
bool ZcDbProxyEntity::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  const kxp::EntityGraphicsPlayback play = kxp::GetEntityGraphicsPlayback();
  if (mode != nullptr && play != nullptr && !graphics().empty()) play(graphics(), mode, database());
  return true;
}

// The box comes from what the entity draws, as its data is not understood. Without graphics,
// without a function to measure them, or with an empty box the call fails and the caller's extents
// stay unchanged.
Zcad::ErrorStatus ZcDbProxyEntity::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  const kxp::EntityDrawingExtents of = kxp::GetEntityDrawingExtents();
  if (graphics().empty() || of == nullptr) return Zcad::eInvalidExtents;
  ZcDbExtents e;
  if (!of(this, e) || e.isEmpty()) return Zcad::eInvalidExtents;
  extents = e;
  return Zcad::eOk;
}
