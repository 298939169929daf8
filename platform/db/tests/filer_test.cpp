// The memory DWG filer, the item DXF filer and the ge array filing: round
// trips of every kind, and reading damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <db/AdsDefs.h>
#include <db/AdsNames.h>
#include <db/CmColor.h>
#include <db/Database.h>
#include <db/Date.h>
#include <db/Dictionary.h>
#include <db/GeDwgIO.h>
#include <db/GeDxfIO.h>
#include <db/MemoryDwgFiler.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <db/ResbufDxfFiler.h>
#include <db/Xrecord.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/Point2d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

#include "TestObjects.h"

namespace {

// Writes one value of each kind listed below, rewinds, and reads them back in the same order. The
// order has to match because the reads name no value; each takes the next bytes from the current
// position. A new kind needs its write and its read at the same place in both sequences.
TEST(MemoryDwgFiler, EveryKindRoundTrips) {
  ZcDbDatabase db;
  kxtest::RegisterTestClasses();
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  for (ZcDb::FilerType type : {ZcDb::kFileFiler, ZcDb::kCopyFiler, ZcDb::kUndoFiler, ZcDb::kDeepCloneFiler,
                               ZcDb::kWblockCloneFiler, ZcDb::kIdXlateFiler}) {
    kxp::MemoryDwgFiler f(type, &db);
    int marker = 0;
    // The zero in the middle shows that a chunk is carried by its length and not cut at a
    // terminator: 3 bytes go in and 3 must come out.
    const char bytes[] = {'a', 0, 'b'};
    ads_binary chunk{3, const_cast<char*>(bytes)};
    f.writeInt8(-5);
    f.writeUInt8(250);
    f.writeInt16(-30000);
    f.writeUInt16(65000);
    f.writeInt32(std::numeric_limits<std::int32_t>::min());
    f.writeUInt32(4000000000u);
    f.writeInt64(std::numeric_limits<std::int64_t>::min());
    f.writeUInt64(std::numeric_limits<std::uint64_t>::max());
    // A nonzero int is reduced to a truth value on the way, so the 7 written here is expected back
    // as 1.
    f.writeBoolean(7);
    f.writeBool(true);
    f.writeDouble(-0.1);
    // The smallest denormal is compared exactly further down, so a detour through rounded text or
    // flushing to zero would be noticed.
    f.writeDouble(std::numeric_limits<double>::denorm_min());
    f.writePoint2d(ZcGePoint2d(1, 2));
    f.writePoint3d(ZcGePoint3d(3, 4, 5));
    f.writeVector2d(ZcGeVector2d(6, 7));
    f.writeVector3d(ZcGeVector3d(8, 9, 10));
    f.writeScale3d(ZcGeScale3d(2, 3, 4));
    // Cyrillic letters and a character beyond 16 bits are used together, since the latter takes a
    // surrogate pair where wchar_t is 16 bits wide.
    f.writeString(L"Строка \U0001F600 end");
    // A null pointer is accepted and filed as an empty string. The reading side starts from a
    // CString holding "x", so the test also shows that the target is overwritten.
    f.writeString(static_cast<const wchar_t*>(nullptr));
    f.writeBytes("xyz", 3);
    f.writeBinaryChunk(chunk);
    f.writeZcDbHandle(ZcDbHandle(0xABCDEFull));
    f.writeHardOwnershipId(id);
    // A null id is filed among real ones and must come back null, without disturbing the two
    // pointer ids that follow it.
    f.writeSoftOwnershipId(ZcDbObjectId());
    f.writeHardPointerId(id);
    f.writeSoftPointerId(id);
    f.writeAddress(&marker);
    ASSERT_EQ(f.filerStatus(), Zcad::eOk);

    f.rewind();
    std::int8_t i8; std::uint8_t u8; std::int16_t i16; std::uint16_t u16; std::int32_t i32; std::uint32_t u32;
    std::int64_t i64; std::uint64_t u64; int boolean; bool b; double d1, d2;
    ZcGePoint2d p2; ZcGePoint3d p3; ZcGeVector2d v2; ZcGeVector3d v3; ZcGeScale3d s3;
    f.readInt8(&i8); f.readUInt8(&u8); f.readInt16(&i16); f.readUInt16(&u16); f.readInt32(&i32);
    f.readUInt32(&u32); f.readInt64(&i64); f.readUInt64(&u64); f.readBoolean(&boolean); f.readBool(&b);
    f.readDouble(&d1); f.readDouble(&d2);
    f.readPoint2d(&p2); f.readPoint3d(&p3); f.readVector2d(&v2); f.readVector3d(&v3); f.readScale3d(&s3);
    EXPECT_EQ(i8, -5); EXPECT_EQ(u8, 250); EXPECT_EQ(i16, -30000); EXPECT_EQ(u16, 65000);
    EXPECT_EQ(i32, std::numeric_limits<std::int32_t>::min()); EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::min()); EXPECT_EQ(u64, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(boolean, 1); EXPECT_TRUE(b);
    EXPECT_EQ(d1, -0.1); EXPECT_EQ(d2, std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(p2.x, 1); EXPECT_EQ(p2.y, 2);
    EXPECT_EQ(p3.z, 5); EXPECT_EQ(v2.y, 7); EXPECT_EQ(v3.z, 10);
    EXPECT_EQ(s3.sx, 2); EXPECT_EQ(s3.sz, 4);
    wchar_t* s = nullptr;
    f.readString(&s);
    EXPECT_STREQ(s, L"Строка \U0001F600 end");
    // This form of readString gives the caller an array to release with delete[]; the same holds
    // for the buffer from readBinaryChunk below.
    delete[] s;
    CString empty(L"x");
    f.readString(empty);
    EXPECT_TRUE(empty.IsEmpty());
    char raw[3];
    f.readBytes(raw, 3);
    EXPECT_EQ(std::memcmp(raw, "xyz", 3), 0);
    ads_binary got{0, nullptr};
    f.readBinaryChunk(&got);
    ASSERT_EQ(got.clen, 3);
    EXPECT_EQ(std::memcmp(got.buf, bytes, 3), 0);
    delete[] got.buf;
    ZcDbHandle h;
    f.readZcDbHandle(&h);
    EXPECT_EQ(h, ZcDbHandle(0xABCDEFull));
    ZcDbHardOwnershipId ho; ZcDbSoftOwnershipId so; ZcDbHardPointerId hp; ZcDbSoftPointerId sp;
    f.readHardOwnershipId(&ho); f.readSoftOwnershipId(&so); f.readHardPointerId(&hp); f.readSoftPointerId(&sp);
    EXPECT_EQ(ho, id); EXPECT_TRUE(so.isNull()); EXPECT_EQ(hp, id); EXPECT_EQ(sp, id);
    void* addr = nullptr;
    f.readAddress(&addr);
    // An address read from a file means nothing and comes back null.
    EXPECT_EQ(addr, type == ZcDb::kFileFiler ? nullptr : static_cast<void*>(&marker));
    EXPECT_EQ(f.filerStatus(), Zcad::eOk);
    // Being exactly at the end proves that the reads consumed as many bytes as the writes
    // produced; a kind whose two sizes differ would show up here.
    EXPECT_TRUE(f.atEnd());
  }
}

// The bytes a writer hands on (passTo) or only counts (past the buffer
// limit) are those the plain filer buffers, in size and in order.
TEST(MemoryDwgFiler, BytesPassedOnOrCountedAreTheBytesBuffered) {
  ZcDbDatabase db;
  kxtest::RegisterTestClasses();
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  // Gives each filer in this test the same sequence of writes, so their output can be compared
  // byte for byte. It mixes fixed-size values, strings, raw bytes, an id and a chunk, as these may
  // reach the buffer by different routes.
  auto fill = [&id](kxp::MemoryDwgFiler& f) {
    const char raw[] = {'q', 0, 'r', 's'};
    f.writeUInt32(0xDEADBEEF);
    f.writeString(L"kerb line \u0416");
    f.writeDouble(-2.5);
    f.writePoint3d(ZcGePoint3d(1, 2, 3));
    f.writeBytes(raw, sizeof raw);
    f.writeHardPointerId(id);
    f.writeString(CString(L"a longer text that passes a small limit on its own"));
    f.writeBinaryChunk(ads_binary{4, const_cast<char*>(raw)});
    f.writeBool(true);
  };
  // Joins the pieces it receives in order of arrival and counts the calls, so the test can check
  // both the bytes and that they came in more than one piece.
  struct Collect final : kxp::MemoryDwgFiler::ByteSink {
    std::vector<std::uint8_t> bytes;
    std::size_t calls = 0;
    void take(const std::uint8_t* p, std::size_t n) override {
      bytes.insert(bytes.end(), p, p + n);
      ++calls;
    }
  };
  kxp::MemoryDwgFiler plain(ZcDb::kFileFiler, &db);
  fill(plain);
  ASSERT_EQ(plain.filerStatus(), Zcad::eOk);
  EXPECT_TRUE(plain.appendedOnly());
  EXPECT_FALSE(plain.overLimit());
  // The copy is the reference for the rest of the test: its size sets two of the limits, and its
  // bytes are compared with the buffered and the passed-on output.
  const std::vector<std::uint8_t> expected(plain.data(), plain.data() + plain.size());

  // Limits before, inside and after the bytes: past one only the count is
  // kept; within it nothing changes.
  for (std::size_t limit : {std::size_t(0), std::size_t(7), std::size_t(40), expected.size(), expected.size() + 1}) {
    SCOPED_TRACE(limit);
    kxp::MemoryDwgFiler counted(ZcDb::kFileFiler, &db);
    counted.setBufferLimit(limit);
    fill(counted);
    // Going past the limit is not an error: the status stays eOk, and size() and tell() go on as
    // if the bytes had been kept.
    EXPECT_EQ(counted.filerStatus(), Zcad::eOk);
    EXPECT_EQ(counted.size(), expected.size());
    EXPECT_EQ(counted.tell(), static_cast<std::int64_t>(expected.size()));
    // The comparison is strict. A limit equal to the size still keeps the bytes, while a limit one
    // byte smaller would be exceeded.
    EXPECT_EQ(counted.overLimit(), limit < expected.size());
    // data() is compared only within the limit, because past it there are no complete bytes to
    // compare, just the count.
    if (!counted.overLimit()) {
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), counted.data()));
    }
    // The limit is a setting: cleared, the filer buffers again up to it.
    counted.clear();
    EXPECT_FALSE(counted.overLimit());
    counted.writeUInt8(1);
    // One byte after clear() shows that the limit survived: with limit 0 it is exceeded again at
    // once, with limit 7 the byte fits.
    EXPECT_EQ(counted.overLimit(), limit == 0);
  }

  kxp::MemoryDwgFiler passed(ZcDb::kFileFiler, &db);
  Collect sink;
  // The sink is set before the first write, so that it receives the bytes from the beginning.
  passed.passTo(&sink);
  fill(passed);
  EXPECT_EQ(passed.filerStatus(), Zcad::eOk);
  EXPECT_TRUE(sink.bytes == expected);
  EXPECT_EQ(passed.size(), expected.size());
  // More than one call means the bytes leave in pieces while writing goes on, so a sink must
  // append and not expect one whole block.
  EXPECT_GT(sink.calls, 1u);
  // Bytes already handed on cannot be written over.
  EXPECT_EQ(passed.seek(4, 0), Zcad::eOk);
  // The seek itself succeeded; it is the write at the earlier position that sets eFilerError. The
  // sink must not receive these four bytes, or its content would no longer match the record.
  passed.writeUInt32(7);
  EXPECT_EQ(passed.filerStatus(), Zcad::eFilerError);
  EXPECT_TRUE(sink.bytes == expected);
  EXPECT_FALSE(passed.appendedOnly());
  // clear() ends the passing on.
  passed.clear();
  passed.writeUInt8(9);
  // clear() has also removed the eFilerError left by the refused write, so the filer can be used
  // again as an ordinary buffering one.
  EXPECT_EQ(passed.filerStatus(), Zcad::eOk);
  EXPECT_EQ(sink.bytes.size(), expected.size());
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed.data()[0], 9);

  // A write back over earlier bytes is noted, buffered or counted; the
  // count stays that of the bytes' extent.
  for (std::size_t limit : {std::size_t(-1), std::size_t(8)}) {
    // The limit of size_t(-1) is the largest possible value, so that round stays buffered; the
    // limit of 8 is passed during fill, so that round only counts.
    kxp::MemoryDwgFiler f(ZcDb::kFileFiler, &db);
    f.setBufferLimit(limit);
    fill(f);
    EXPECT_TRUE(f.appendedOnly());
    ASSERT_EQ(f.seek(2, 0), Zcad::eOk);
    // Two bytes at offset 2 lie inside the four of the first writeUInt32, so the extent does not
    // grow and size() must stay the same. Adding their length to the count would make it two too
    // large.
    f.writeUInt16(3);
    EXPECT_FALSE(f.appendedOnly());
    EXPECT_EQ(f.size(), expected.size());
    EXPECT_EQ(f.filerStatus(), Zcad::eOk);
  }
}

TEST(MemoryDwgFiler, TruncatedAndBadDataGiveStatusAndZeros) {
  kxp::MemoryDwgFiler w;
  w.writeInt32(42);
  w.writeString(L"abc");
  // Reading further than written.
  kxp::MemoryDwgFiler r(w.buffer().data(), 2, ZcDb::kCopyFiler, nullptr);
  // Only 2 of the 4 bytes an int32 needs are available. The 99 is there to show that a failed read
  // sets its target to zero and does not leave the old value.
  std::int32_t v = 99;
  EXPECT_EQ(r.readInt32(&v), Zcad::eEndOfFile);
  EXPECT_EQ(v, 0);
  double d = 5;
  EXPECT_EQ(r.readDouble(&d), Zcad::eEndOfFile);  // sticky
  EXPECT_EQ(d, 0.0);
  // The failed status holds until it is reset explicitly, which is why the double read above fails
  // as well and also yields zero.
  r.resetFilerStatus();
  EXPECT_EQ(r.filerStatus(), Zcad::eOk);

  // A string length beyond the data.
  kxp::MemoryDwgFiler liar;
  // The length claims 2147483647 characters while two bytes follow. The reader must compare the
  // length with what remains before relying on it, and it empties the target, dropping the "keep?"
  // it held.
  liar.writeUInt32(0x7FFFFFFF);
  liar.writeInt16(0x41);
  liar.rewind();
  CString s(L"keep?");
  EXPECT_EQ(liar.readString(s), Zcad::eEndOfFile);
  EXPECT_TRUE(s.IsEmpty());

  // A binary chunk longer than the ads limit.
  kxp::MemoryDwgFiler chunk;
  // No chunk data follows the count, yet the expected status is eFilerError and not eEndOfFile:
  // the limit is checked before the remaining data.
  chunk.writeUInt32(40000);
  chunk.rewind();
  ads_binary b{1, nullptr};
  EXPECT_EQ(chunk.readBinaryChunk(&b), Zcad::eFilerError);
  EXPECT_EQ(b.buf, nullptr);

  // seek outside the buffer is refused.
  EXPECT_EQ(w.seek(-1, 0), Zcad::eInvalidInput);
  EXPECT_EQ(w.seek(1, 2), Zcad::eInvalidInput);
  EXPECT_EQ(w.seek(0, 2), Zcad::eOk);
  EXPECT_EQ(w.tell(), static_cast<std::int64_t>(w.size()));
}

TEST(MemoryDwgFiler, IdsOfAnotherDatabaseAndUnknownHandles) {
  ZcDbDatabase a, b;
  kxtest::RegisterTestClasses();
  const ZcDbObjectId id = kxtest::AddTestObject(a, 1);
  // In-session filers find the id in its own drawing.
  kxp::MemoryDwgFiler copy(ZcDb::kCopyFiler, &b);
  copy.writeHardPointerId(id);
  copy.rewind();
  ZcDbHardPointerId back;
  copy.readHardPointerId(&back);
  EXPECT_EQ(back, id);
  // A file filer resolves handles in its drawing only.
  kxp::MemoryDwgFiler file(ZcDb::kFileFiler, &b);
  file.writeHardPointerId(id);
  file.writeZcDbHandle(ZcDbHandle(0x123456));
  file.rewind();
  file.readHardPointerId(&back);
  // Both outcomes are accepted because handles are unique only within one drawing: the value may
  // by chance name an object in b. What must not come back is an id in a.
  EXPECT_TRUE(back.isNull() || back.database() == &b);
}

// Deterministic mutation of filed records: truncations, flipped bytes and
// overwritten counts must end in a status, never a crash or a hang.
TEST(MemoryDwgFiler, MutatedRecordsFailCleanly) {
  ZcDbDatabase db;
  kxtest::RegisterTestClasses();
  const ZcDbObjectId target = kxtest::AddTestObject(db, 1);
  ZcDbDictionary* nod = nullptr;
  // The dictionary stays open for write until the records have been collected; the loop further
  // down depends on that.
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  auto* xr = new ZcDbXrecord();
  ZcDbObjectId xrId;
  nod->setAt(L"X", xr, xrId);
  const ads_point pt = {1, 2, 3};
  ads_name name;
  zcdbGetZdsName(name, target);
  // The chain mixes text, a point, an integer and an object reference, so that damage can hit
  // values of different sizes. The final 0 ends the argument list, and the chain is released here
  // after use.
  resbuf* chain = zcutBuildList(1, L"текст", 10, pt, 90, 5, 340, name, 1000, L"x", 0);
  xr->setFromRbChain(chain);
  zcutRelRb(chain);
  // The application is registered first because group 1001 of the extended data refers to it by
  // name.
  kxp::RegisterApplication(&db, L"APP");
  resbuf* xd = zcutBuildList(1001, L"APP", 1000, L"v", 1040, 2.0, 0);
  xr->setXData(xd);
  zcutRelRb(xd);
  // Closed here so that the collecting loop can open it for read; the test object below is closed
  // for the same reason.
  xr->close();
  auto* obj = new KxTestObject();
  obj->setText(L"mutate me");
  obj->setRef(target);
  ZcDbObjectId objId;
  nod->setAt(L"O", obj, objId);
  obj->close();
  std::vector<std::vector<std::uint8_t>> records;
  // The order of this list fixes the meaning of r further down: 0 is the dictionary, 1 the
  // xrecord, 2 the test object and 3 the application table. Change both places together.
  for (ZcDbObjectId id : {db.namedObjectsDictionaryId(), xrId, objId, db.regAppTableId()}) {
    ZcDbObject* o = nullptr;
    // The dictionary is still open for write and would refuse a second open for read, so the
    // pointer already held is used. For the same reason the loop does not close it.
    if (id == db.namedObjectsDictionaryId()) {
      o = nod;
    } else {
      ASSERT_EQ(zcdbOpenObject(o, id, ZcDb::kForRead), Zcad::eOk);
    }
    kxp::MemoryDwgFiler f(ZcDb::kFileFiler, &db);
    ASSERT_EQ(o->dwgOutFields(&f), Zcad::eOk);
    records.push_back(f.buffer());
    if (o != nod) o->close();
  }
  nod->close();

  // A fixed seed repeats the same damage in each run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  int failures = 0;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::vector<std::uint8_t>& good = records[r];
    for (int iter = 0; iter < 1500; ++iter) {
      std::vector<std::uint8_t> bad = good;
      // The three kinds of damage take turns, 500 times each for a record: cutting short, flipping
      // bits, and overwriting four bytes.
      const int mode = iter % 3;
      if (mode == 0) {
        // The new size runs from 0 up to and including the full size, so an empty record occurs as
        // a case and so may an undamaged one.
        bad.resize(rng() % (good.size() + 1));
      } else if (mode == 1) {
        const int flips = 1 + static_cast<int>(rng() % 4);
        // Each step flips a single bit, one to four in total. The empty() test keeps the modulo
        // from dividing by zero.
        for (int k = 0; k < flips && !bad.empty(); ++k) bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
      } else if (bad.size() >= 4) {
        // The start runs from 0 to size - 4, so the four bytes always fit: a record of 4 bytes
        // gives rng() % 1, which is 0. The size check above keeps the subtraction from wrapping
        // around.
        const std::size_t at = rng() % (bad.size() - 3);
        const std::uint32_t big = rng();
        // memcpy is used because the offset need not be aligned for a 32-bit value.
        std::memcpy(bad.data() + at, &big, 4);
      }
      kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
      Zcad::ErrorStatus es;
      // Each record is read by a new object of the class that wrote it, outside the drawing, so
      // damage from one round cannot carry over to the next.
      if (r == 0) {
        ZcDbDictionary d;
        es = d.dwgInFields(&in);
      } else if (r == 1) {
        ZcDbXrecord x;
        es = x.dwgInFields(&in);
      } else if (r == 2) {
        KxTestObject t;
        es = t.dwgInFields(&in);
      } else {
        ZcDbRegAppTable t;
        es = t.dwgInFields(&in);
      }
      // A single status is not asserted, since a flipped bit may give another valid value. What
      // counts is that each read returns.
      if (es != Zcad::eOk) ++failures;
    }
  }
  EXPECT_GT(failures, 0);  // truncations at least must be reported
}

TEST(ResbufDxfFiler, ItemsPushBackAndSubclassMarkers) {
  kxp::ResbufDxfFiler f;
  f.writeItem(ZcDb::kDxfSubclass, L"AcDbThing");
  f.writeItem(70, static_cast<std::int16_t>(3));
  f.writeItem(ZcDb::kDxfReal, 2.5);
  f.writeItem(ZcDb::kDxfXCoord, ZcGePoint3d(1, 2, 3));
  f.writeItem(ZcDb::kDxfHandle, ZcDbHandle(0x2A));
  f.writeItem(ZcDb::kDxfRegAppName, L"APP");
  f.rewind();
  EXPECT_FALSE(f.atSubclassData(L"AcDbOther"));
  // A matching marker is consumed, as the next item read is the 70. The failed question before it
  // must leave the marker in place, or this one could not succeed.
  EXPECT_TRUE(f.atSubclassData(L"AcDbThing"));
  resbuf rb;
  ASSERT_EQ(f.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.restype, 70);
  EXPECT_EQ(rb.resval.rint, 3);
  // The item just read is handed out once more, after which reading goes on with the real that
  // follows it.
  f.pushBackItem();
  ASSERT_EQ(f.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.restype, 70);
  f.readItem(&rb);
  EXPECT_EQ(rb.resval.rreal, 2.5);
  f.readItem(&rb);
  EXPECT_EQ(rb.resval.rpoint[2], 3.0);
  f.readItem(&rb);
  // The handle comes back as text in hexadecimal digits, so 0x2A reads as "2A".
  EXPECT_STREQ(rb.resval.rstring, L"2A");
  // This looks at the next item without taking it: the application name is still there for the
  // readItem that follows, and only then is the end reached.
  EXPECT_TRUE(f.atExtendedData());
  f.readItem(&rb);
  EXPECT_TRUE(f.atEOF());
  EXPECT_EQ(f.readItem(&rb), Zcad::eEndOfFile);
  // At the end the resbuf is set to an end code too, so it does not keep the type of the previous
  // item.
  EXPECT_EQ(rb.restype, ZcDb::kDxfEnd);

  // setError returns the status it was given, so a reader can report and return in one statement.
  // The message is formatted like printf: %d with 70 becomes "70".
  EXPECT_EQ(f.setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d (version #)", 70),
            Zcad::eInvalidDxfCode);
  EXPECT_STREQ(f.errorMessage(), L"\nError: expected group code 70 (version #)");
  f.setPrecision(0);
  // Zero does not mean no decimals; it selects the maximum precision.
  EXPECT_EQ(f.precision(), ZcDbDxfFiler::kMaxPrec);
  f.setPrecision(6);
  EXPECT_EQ(f.precision(), 6);
  EXPECT_EQ(f.writeItem(static_cast<ZcDb::DxfCode>(25), L"no such code"), Zcad::eInvalidDxfCode);
}

TEST(GeIO, ArraysRoundTripAndBadCounts) {
  ZcArray<double> dv{1.0, -2.5, 1e300};
  ZcArray<int> iv{1, -2, 3};
  ZcArray<ZcGePoint2d> p2{ZcGePoint2d(1, 2), ZcGePoint2d(3, 4)};
  ZcArray<ZcGePoint3d> p3{ZcGePoint3d(1, 2, 3)};
  ZcArray<ZcGeVector3d> v3{ZcGeVector3d(0, 0, 1)};
  kxp::MemoryDwgFiler f;
  ZcGeDwgIO::outFields(&f, dv);
  ZcGeDwgIO::outFields(&f, iv);
  ZcGeDwgIO::outFields(&f, p2);
  ZcGeDwgIO::outFields(&f, p3);
  ZcGeDwgIO::outFields(&f, v3);
  // The five arrays lie one after another in a single filer, so each must be read completely for
  // the next one to start at the right place.
  f.rewind();
  ZcArray<double> dv2; ZcArray<int> iv2; ZcArray<ZcGePoint2d> p22; ZcArray<ZcGePoint3d> p32; ZcArray<ZcGeVector3d> v32;
  ZcGeDwgIO::inFields(&f, dv2);
  ZcGeDwgIO::inFields(&f, iv2);
  ZcGeDwgIO::inFields(&f, p22);
  ZcGeDwgIO::inFields(&f, p32);
  ZcGeDwgIO::inFields(&f, v32);
  EXPECT_EQ(f.filerStatus(), Zcad::eOk);
  EXPECT_EQ(dv2, dv);
  EXPECT_EQ(iv2, iv);
  EXPECT_EQ(p22, p2);
  EXPECT_EQ(p32, p3);
  EXPECT_EQ(v32, v3);

  // A count larger than the data: error, array left empty.
  kxp::MemoryDwgFiler bad;
  // A million doubles would need 8,000,000 bytes and only 8 follow. The array starts with one
  // element to show that it is emptied on failure.
  bad.writeUInt32(1000000);
  bad.writeDouble(1.0);
  bad.rewind();
  ZcArray<double> out{9.0};
  EXPECT_EQ(ZcGeDwgIO::inFields(&bad, out), Zcad::eEndOfFile);
  EXPECT_TRUE(out.isEmpty());

  kxp::ResbufDxfFiler x;
  ZcGeDxfIO::outFields(&x, p3);
  ZcGeDxfIO::outFields(&x, dv);
  x.rewind();
  ZcArray<ZcGePoint3d> xp;
  ZcArray<double> xd;
  ASSERT_EQ(ZcGeDxfIO::inFields(&x, xp), Zcad::eOk);
  // Two arrays share the filer, so the point reader must stop exactly where the doubles begin.
  ASSERT_EQ(ZcGeDxfIO::inFields(&x, xd), Zcad::eOk);
  EXPECT_EQ(xp, p3);
  EXPECT_EQ(xd, dv);
  x.rewind();
  ZcArray<int> wrong;
  EXPECT_EQ(ZcGeDxfIO::inFields(&x, wrong), Zcad::eInvalidDxfCode);  // points are not ints
}

TEST(GeIO, CurvesRoundTripAndBadValuesAreRefused) {
  const ZcGeCircArc2d arc2(ZcGePoint2d(1, 2), 3.0, 0.25, 2.5, ZcGeVector2d(0, 1), true);
  const ZcGeCircArc3d arc3(ZcGePoint3d(1, 2, 3), ZcGeVector3d(0, 0, 1), ZcGeVector3d(1, 0, 0), 4.0, 0.5, 1.5);
  // The segments are 5 long (3, 4, 0) and 12 long (0, 0, 12), which gives the length of 17 checked
  // below.
  ZcArray<ZcGePoint3d> pts{ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), ZcGePoint3d(3, 4, 12)};
  const ZcGePolyline3d poly3(pts);
  ZcArray<ZcGePoint2d> pts2{ZcGePoint2d(0, 0), ZcGePoint2d(1, 1)};
  const ZcGePolyline2d poly2(pts2);
  kxp::MemoryDwgFiler f;
  ZcGeDwgIO::outFields(&f, arc2);
  ZcGeDwgIO::outFields(&f, arc3);
  ZcGeDwgIO::outFields(&f, poly3);
  ZcGeDwgIO::outFields(&f, poly2);
  f.rewind();
  ZcGeCircArc2d a2;
  ZcGeCircArc3d a3;
  ZcGePolyline3d p3;
  ZcGePolyline2d p2;
  ASSERT_EQ(ZcGeDwgIO::inFields(&f, a2), Zcad::eOk);
  ASSERT_EQ(ZcGeDwgIO::inFields(&f, a3), Zcad::eOk);
  ASSERT_EQ(ZcGeDwgIO::inFields(&f, p3), Zcad::eOk);
  ASSERT_EQ(ZcGeDwgIO::inFields(&f, p2), Zcad::eOk);
  // Same geometry: same end points and lengths (a second method than fields).
  EXPECT_TRUE(a2.startPoint().isEqualTo(arc2.startPoint()));
  EXPECT_TRUE(a2.endPoint().isEqualTo(arc2.endPoint()));
  EXPECT_EQ(a2.isClockWise(), true);
  // Arc length is radius times angle: 4.0 * (1.5 - 0.5) = 4.0.
  EXPECT_NEAR(a3.length(a3.startAng(), a3.endAng()), 4.0, 1e-12);
  EXPECT_EQ(p3.numFitPoints(), 3);
  EXPECT_NEAR(p3.length(p3.knotAt(0), p3.knotAt(2)), 17.0, 1e-12);
  EXPECT_TRUE(p2.fitPointAt(1).isEqualTo(ZcGePoint2d(1, 1)));

  kxp::MemoryDwgFiler bad;
  // The fields are written by hand in the order the arc reader takes them: centre, radius, two
  // angles, reference vector, direction flag. If the filed layout of the arc changes, this
  // sequence must follow.
  bad.writePoint2d(ZcGePoint2d(0, 0));
  bad.writeDouble(-1.0);  // negative radius
  bad.writeDouble(0);
  bad.writeDouble(1);
  bad.writeVector2d(ZcGeVector2d(1, 0));
  bad.writeBool(false);
  bad.rewind();
  ZcGeCircArc2d keep(ZcGePoint2d(5, 5), 1.0, 0.0, 1.0);
  EXPECT_EQ(ZcGeDwgIO::inFields(&bad, keep), Zcad::eFilerError);
  // Unlike the arrays, which are emptied on failure, the arc keeps its old value: the centre is
  // still (5, 5) and not the (0, 0) that was read.
  EXPECT_TRUE(keep.center().isEqualTo(ZcGePoint2d(5, 5)));

  kxp::MemoryDwgFiler mismatch;
  // A polyline is filed as its points followed by its knots, so two plain arrays can imitate one.
  // The counts must agree, and 3 points with 2 knots are refused.
  ZcGeDwgIO::outFields(&mismatch, pts);
  ZcGeDwgIO::outFields(&mismatch, ZcArray<double>{0.0, 1.0});  // two knots for three points
  mismatch.rewind();
  EXPECT_EQ(ZcGeDwgIO::inFields(&mismatch, p3), Zcad::eFilerError);
}

// The other readers of filed bytes: header variables, colours, dates and the
// ge filing, over mutated data.
TEST(MemoryDwgFiler, MutatedHeaderColourDateAndGeDataFailCleanly) {
  ZcDbDatabase db;
  kxp::MemoryDwgFiler header(ZcDb::kFileFiler, &db);
  ASSERT_EQ(db.dwgOutHeader(&header), Zcad::eOk);
  // Colour, date, arc and polyline share one buffer and are read back in this order, so damage to
  // an early one can also shift where the later ones start.
  kxp::MemoryDwgFiler misc(ZcDb::kFileFiler, &db);
  ZcCmColor c;
  c.setRGB(1, 2, 3);
  c.setNames(L"n", L"b");
  c.dwgOut(&misc);
  ZcDbDate d;
  d.setDate(5, 6, 2007);
  d.dwgOut(&misc);
  ZcGeDwgIO::outFields(&misc, ZcGeCircArc3d(ZcGePoint3d(1, 2, 3), ZcGeVector3d(0, 0, 1), 2.0));
  ZcGeDwgIO::outFields(&misc, ZcGePolyline2d(ZcArray<ZcGePoint2d>{ZcGePoint2d(0, 0), ZcGePoint2d(1, 0)}));

  std::mt19937 rng(777);
  for (int iter = 0; iter < 3000; ++iter) {
    const bool useHeader = iter % 2 == 0;
    std::vector<std::uint8_t> bad = useHeader ? header.buffer() : misc.buffer();
    // The choice by 2 and the choice by 3 are independent, so both buffers get both kinds of
    // damage: rounds 0 and 3 cut short the header and the other data in turn.
    if (iter % 3 == 0) {
      bad.resize(rng() % (bad.size() + 1));
    } else {
      for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    }
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    if (useHeader) {
      // A new database in each round keeps damaged header values out of db and out of later
      // rounds.
      ZcDbDatabase target(false);
      target.dwgInHeader(&in);
      // The status is ignored on purpose: whether or not the read succeeds, the precision must end
      // up within 0 to 8.
      EXPECT_GE(target.luprec(), 0);
      EXPECT_LE(target.luprec(), 8);
    } else {
      ZcCmColor cc;
      ZcDbDate dd;
      ZcGeCircArc3d arc;
      ZcGePolyline2d poly;
      cc.dwgIn(&in);
      dd.dwgIn(&in);
      // Reading goes on after a failure without checking, which also exercises the readers on a
      // filer that is already in error.
      ZcGeDwgIO::inFields(&in, arc);
      ZcGeDwgIO::inFields(&in, poly);
      // The comparison also fails for NaN, so neither a negative nor an undefined radius may get
      // through.
      EXPECT_GE(arc.radius(), 0.0);
    }
  }
}

}  // namespace
