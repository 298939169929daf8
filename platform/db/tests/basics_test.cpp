// Handles, ids, result buffers, symbol names, colours and header variables.
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>
#include <vector>

#include <db/AdsNames.h>
#include <db/CmColor.h>
#include <db/Date.h>
#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/MemoryDwgFiler.h>
#include <db/Resbuf.h>
#include <db/ResbufDxfFiler.h>
#include <db/SymbolNames.h>

#include "TestObjects.h"

namespace {

// Exercises the small value types of the drawing database: handles, ids, result-buffer chains,
// symbol names, colours, header variables and dates. Tests that need a drawing build their own,
// and those that add test objects register the test classes first. Types that are filed follow one
// pattern: write to a memory filer, rewind, read into a second object and compare, then feed
// damaged data and expect an error status. The one setting that outlives an object is the fixed
// session time, which the last test sets and must clear again.
TEST(Handle, HexadecimalTextBothWays) {
  struct Case {
    const wchar_t* text;
    bool ok;
    std::uint64_t value;
    const wchar_t* printed;
  };
  const Case cases[] = {
      {L"0", true, 0, L"0"},
      {L"1F", true, 0x1F, L"1F"},
      {L"1f", true, 0x1F, L"1F"},
      {L"00000000000000AB", true, 0xAB, L"AB"},
      {L"FFFFFFFFFFFFFFFF", true, 0xFFFFFFFFFFFFFFFFull, L"FFFFFFFFFFFFFFFF"},
      {L"10000000000000000", false, 0, nullptr},  // 17 digits
      {L"", false, 0, nullptr},
      {L"12G", false, 0, nullptr},
      {L"-1", false, 0, nullptr},
      {L" 1", false, 0, nullptr},
  };
  for (const Case& c : cases) {
    // The start value 77 is a marker: after a failed parse it must still be there, while the
    // constructor given the same text yields a null handle.
    ZcDbHandle h(77);
    EXPECT_EQ(ZcDbHandle::parse(c.text, h), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(h, ZcDbHandle(77));
      EXPECT_TRUE(ZcDbHandle(c.text).isNull());
      continue;
    }
    EXPECT_EQ(h.value(), c.value);
    // A 64-bit value prints as at most 16 hexadecimal digits, and the terminator takes the
    // seventeenth place.
    wchar_t buf[17];
    ASSERT_TRUE(h.getIntoAsciiBuffer(buf, 17));
    EXPECT_STREQ(buf, c.printed);
  }
  // 0x100 prints as "100", which needs four places with its terminator, so a buffer of two is
  // refused rather than filled with a cut text.
  wchar_t small[2];
  EXPECT_FALSE(ZcDbHandle(0x100).getIntoAsciiBuffer(small, 2));
  // The increment must carry across the 32-bit halves: 0xFFFFFFFF + 1 is 0x100000000, so high is 1
  // and low is 0.
  ZcDbHandle h(0xFFFFFFFFull);
  ++h;
  EXPECT_EQ(h.high(), 1u);
  EXPECT_EQ(h.low(), 0u);
  // The old form is eight raw bytes. Only the round trip is checked, not the byte order inside the
  // array.
  std::uint8_t old[8];
  h.copyToOldType(old);
  ZcDbHandle back;
  back.copyFromOldType(old);
  EXPECT_EQ(back, h);
}

TEST(ObjectId, EqualityOrderAndHash) {
  kxtest::RegisterTestClasses();
  // Keep this order of declaration: the comparison of a2 with b1 below relies on a being created
  // before b.
  ZcDbDatabase a, b;
  const ZcDbObjectId a1 = kxtest::AddTestObject(a, 1);
  const ZcDbObjectId a2 = kxtest::AddTestObject(a, 2);
  const ZcDbObjectId b1 = kxtest::AddTestObject(b, 1);
  EXPECT_TRUE(ZcDbObjectId::kNull.isNull());
  EXPECT_FALSE(ZcDbObjectId::kNull.isValid());
  // A null id sorts before the id of an object.
  EXPECT_TRUE(ZcDbObjectId() < a1);
  EXPECT_TRUE(a1 < a2);  // handle order inside one drawing
  EXPECT_TRUE(a2 < b1);  // drawings in creation order
  EXPECT_FALSE(a1 < a1);
  EXPECT_NE(a1, b1);
  EXPECT_EQ(a1.database(), &a);
  EXPECT_EQ(a1.objectClass(), KxTestObject::desc());
  EXPECT_TRUE(a1.isValid());
  // a1 goes in twice, so four entries leave three; this holds only while the hash and equality
  // agree.
  std::unordered_set<ZcDbObjectId> set{a1, a2, b1, a1};
  EXPECT_EQ(set.size(), 3u);
  // Typed ids convert both ways and compare as ids.
  ZcDbHardPointerId hp = a1;
  ZcDbSoftOwnershipId so = hp;
  EXPECT_EQ(ZcDbObjectId(so), a1);
  // Handle -> id lookup.
  ZcDbObjectId found;
  // With false as the second argument the call only looks up and makes no slot; an unused handle
  // and a null handle give different errors.
  EXPECT_EQ(a.getZcDbObjectId(found, false, a2.handle()), Zcad::eOk);
  EXPECT_EQ(found, a2);
  EXPECT_EQ(a.getZcDbObjectId(found, false, ZcDbHandle(0x999999)), Zcad::eUnknownHandle);
  EXPECT_EQ(a.getZcDbObjectId(found, false, ZcDbHandle()), Zcad::eNullHandle);
  // Creating a slot moves the handle seed past it.
  ASSERT_EQ(a.getZcDbObjectId(found, true, ZcDbHandle(0x1000)), Zcad::eOk);
  EXPECT_GT(a.handseed().value(), 0x1000u);
  // The seed cannot go back below handles already given out; otherwise a new object could be
  // handed one that is in use. The next object added therefore still lands above 0x1000.
  EXPECT_EQ(a.setHandseed(ZcDbHandle(5)), Zcad::eInvalidInput);
  const ZcDbObjectId later = kxtest::AddTestObject(a, 3);
  EXPECT_GT(later.handle().value(), 0x1000u);
}

// The old-id value maps back to the id while its object lives; values of
// erased objects, of a closed drawing, inside a slot or never given are null.
TEST(ObjectId, OldIdValueMapsBackToLiveObjectsOnly) {
  kxtest::RegisterTestClasses();
  ZcDbDatabase a, b;
  const ZcDbObjectId a1 = kxtest::AddTestObject(a, 1);
  const ZcDbObjectId b1 = kxtest::AddTestObject(b, 2);
  // Declared outside the block so that the number survives after the drawing it came from has been
  // destroyed at the closing brace.
  std::intptr_t goneValue = 0;
  {
    ZcDbDatabase closed;
    goneValue = kxtest::AddTestObject(closed, 7).asOldId();
  }
  ZcDbObjectId id;
  EXPECT_EQ(id.setFromOldId(a1.asOldId()), a1);
  EXPECT_EQ(id.setFromOldId(b1.asOldId()), b1);
  const std::intptr_t local = 0;
  // The bad values are zero, one byte to either side of a real value, the address of a local
  // variable, all bits set, and the value from the destroyed drawing.
  for (std::intptr_t bad : {std::intptr_t(0), a1.asOldId() + 1, a1.asOldId() - 1,
                            reinterpret_cast<std::intptr_t>(&local), std::intptr_t(-1), goneValue}) {
    // Start from a live id, so that a call which merely left it as it was could not pass for a
    // null result.
    id = a1;
    EXPECT_TRUE(id.setFromOldId(bad).isNull()) << bad;
  }
  // A slot made for a handle without an object names nothing live.
  ZcDbObjectId empty;
  ASSERT_EQ(a.getZcDbObjectId(empty, true, ZcDbHandle(0x5000)), Zcad::eOk);
  EXPECT_TRUE(id.setFromOldId(empty.asOldId()).isNull());
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, a1, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
  EXPECT_TRUE(id.setFromOldId(a1.asOldId()).isNull());
}

// Handles of many shapes (runs, strides that share their low bits, the top
// of the range) each find their own slot, before and after the index grows,
// and handles between them stay unknown.
TEST(ObjectId, HandleLookupOverManyPatterns) {
  // Each pair is a first handle and a stride. The last starts 15000 below the maximum, and its
  // final handle is 4999 * 3 = 14997 further on, three short of the maximum, so neither it nor the
  // neighbour tested below wraps round.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> patterns = {
      {1, 1}, {0x10, 16}, {0x100000, 0x100000}, {0x7, 0x40000000}, {~std::uint64_t(0) - 5000 * 3, 3}};
  for (const auto& [first, stride] : patterns) {
    ZcDbDatabase db(false, true);
    std::vector<ZcDbObjectId> ids;
    for (std::uint64_t i = 0; i < 5000; ++i) {
      ZcDbObjectId id;
      ASSERT_EQ(db.getZcDbObjectId(id, true, ZcDbHandle(first + i * stride)), Zcad::eOk);
      ids.push_back(id);
    }
    // The set drops equal ids, so a smaller size would mean that two handles were given the same
    // slot.
    std::set<ZcDbObjectId> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size()) << std::hex << first << " " << stride;
    // This pass starts after all 5000 slots exist, so early entries are looked up again in the
    // index at its full size.
    for (std::uint64_t i = 0; i < 5000; ++i) {
      ZcDbObjectId found;
      ASSERT_EQ(db.getZcDbObjectId(found, false, ZcDbHandle(first + i * stride)), Zcad::eOk);
      EXPECT_EQ(found, ids[i]);
      EXPECT_EQ(found.handle().value(), first + i * stride);
      // With stride 1 the next handle belongs to the pattern and is known. With wider strides it
      // falls in a gap, for example 0x11 between 0x10 and 0x20.
      if (stride > 1) {
        EXPECT_EQ(db.getZcDbObjectId(found, false, ZcDbHandle(first + i * stride + 1)), Zcad::eUnknownHandle);
      }
    }
  }
}

TEST(Resbuf, BuildListFollowsGroupCodeKinds) {
  const ads_point pt = {1, 2, 3};
  // Arguments are pairs of code and value, except RTLB and RTLE, which stand alone. A plain 0 ends
  // the list, so group 0 is passed as RTDXF0. The arguments are variadic and not converted to the
  // kind a code expects, which is why the value for 160 is spelled as a 64-bit integer.
  resbuf* rb = zcutBuildList(RTSTR, L"s", RTREAL, 1.5, RTSHORT, 7, RTLONG, 70000, RT3DPOINT, pt, RTLB, RTLE, RTDXF0,
                             L"LINE", 8, L"0", 10, pt, 40, 2.5, 62, 3, 90, -5, 100, L"AcDbEntity", 105, L"1F",
                             140, 0.25, 160, std::int64_t(-1), 170, 4, 210, pt, 290, 1, 300, L"t", 420, 0xFF00, 999,
                             L"c", 1000, L"x", 1010, pt, 1040, 9.5, 1070, 12, 1071, 123456, 0);
  ASSERT_NE(rb, nullptr);
  // RTLB and RTLE count as a buffer each; the closing 0 does not.
  EXPECT_EQ(kxp::resbufChainLength(rb), 28);
  const resbuf* p = rb;
  // Returns the current buffer and steps to the following one, so each check below consumes one
  // entry and must stay in the order of the argument list. rb itself keeps the head for the
  // release at the end.
  auto next = [&p] { const resbuf* c = p; p = p->rbnext; return c; };
  EXPECT_STREQ(next()->resval.rstring, L"s");
  EXPECT_EQ(next()->resval.rreal, 1.5);
  EXPECT_EQ(next()->resval.rint, 7);
  EXPECT_EQ(next()->resval.rlong, 70000);
  EXPECT_EQ(next()->resval.rpoint[2], 3.0);
  EXPECT_EQ(next()->restype, RTLB);
  EXPECT_EQ(next()->restype, RTLE);
  EXPECT_STREQ(next()->resval.rstring, L"LINE");
  EXPECT_STREQ(next()->resval.rstring, L"0");
  EXPECT_EQ(next()->resval.rpoint[1], 2.0);
  EXPECT_EQ(next()->resval.rreal, 2.5);
  EXPECT_EQ(next()->resval.rint, 3);
  EXPECT_EQ(next()->resval.rlong, -5);
  EXPECT_STREQ(next()->resval.rstring, L"AcDbEntity");
  EXPECT_STREQ(next()->resval.rstring, L"1F");
  EXPECT_EQ(next()->resval.rreal, 0.25);
  EXPECT_EQ(next()->resval.rlong64, -1);
  EXPECT_EQ(next()->resval.rint, 4);
  EXPECT_EQ(next()->resval.rpoint[0], 1.0);
  EXPECT_EQ(next()->resval.rint, 1);
  EXPECT_STREQ(next()->resval.rstring, L"t");
  EXPECT_EQ(next()->resval.rlong, 0xFF00);
  EXPECT_STREQ(next()->resval.rstring, L"c");
  EXPECT_STREQ(next()->resval.rstring, L"x");
  EXPECT_EQ(next()->resval.rpoint[2], 3.0);
  EXPECT_EQ(next()->resval.rreal, 9.5);
  EXPECT_EQ(next()->resval.rint, 12);
  EXPECT_EQ(next()->resval.rlong, 123456);
  resbuf* copy = kxp::copyResbufChain(rb);
  EXPECT_TRUE(kxp::resbufChainEqual(rb, copy));
  // The second buffer held 1.5. Changing it in the copy alone must make the chains differ, which
  // shows that the copy has buffers of its own; each chain is therefore released separately.
  copy->rbnext->resval.rreal = 1.25;
  EXPECT_FALSE(kxp::resbufChainEqual(rb, copy));
  zcutRelRb(copy);
  zcutRelRb(rb);
  // An unknown group code ends the build with null.
  EXPECT_EQ(zcutBuildList(1, L"a", 25, 1.0, 0), nullptr);
  EXPECT_EQ(zcutBuildList(0), nullptr);
}

TEST(SymbolNames, HostRules) {
  struct Case {
    const wchar_t* name;
    // Whether a vertical bar is accepted: a|b fails with false and passes with true.
    bool pipe;
    bool valid;
  };
  const Case cases[] = {
      {L"ARDENTA", false, true},   {L"Common", false, true},  {L"Слой 1", false, true},
      {L"a-b_c$d", false, true},   {L"", false, false},       {L"a|b", false, false},
      {L"a|b", true, true},        {L"a<b", false, false},    {L"a>b", false, false},
      {L"a/b", false, false},      {L"a\\b", false, false},   {L"a\"b", false, false},
      {L"a:b", false, false},      {L"a;b", false, false},    {L"a?b", false, false},
      {L"a*b", false, false},      {L"a,b", false, false},    {L"a=b", false, false},
      {L"a`b", false, false},      {L"a\tb", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zcdbSNValid(c.name, c.pipe) == Zcad::eOk, c.valid) << c.name;
  EXPECT_NE(zcdbSNValid(nullptr, true), Zcad::eOk);
  // The length limit from both sides: 255 characters pass and 256 do not.
  EXPECT_EQ(zcdbSNValid(std::wstring(255, L'x').c_str(), false), Zcad::eOk);
  EXPECT_NE(zcdbSNValid(std::wstring(256, L'x').c_str(), false), Zcad::eOk);
}

TEST(CmColor, MethodsIndicesAndFiling) {
  ZcCmColor c;
  EXPECT_TRUE(c.isByLayer());
  EXPECT_EQ(c.colorIndex(), 256);
  ASSERT_EQ(c.setColorIndex(0), Zcad::eOk);
  EXPECT_TRUE(c.isByBlock());
  // Indices run from 0, by block, through the palette to 256, by layer, so 257 is the first
  // refused above.
  EXPECT_EQ(c.setColorIndex(257), Zcad::eOutOfRange);
  ASSERT_EQ(c.setColorIndex(1), Zcad::eOk);
  EXPECT_TRUE(c.isByACI());
  EXPECT_EQ(c.red(), 255);
  EXPECT_EQ(c.green(), 0);
  EXPECT_EQ(c.colorNameForDisplay(), CString(L"red"));
  // The hue wheel of the palette: index 30 is orange, 11 is pale red, 250 grey.
  EXPECT_EQ(ZcCmEntityColor::lookUpRGB(30), 0xFF7F00u);
  EXPECT_EQ(ZcCmEntityColor::lookUpRGB(11), 0xFF7F7Fu);
  EXPECT_EQ(ZcCmEntityColor::lookUpRGB(250), 0x333333u);
  // A true colour keeps its RGB and answers the nearest index.
  ASSERT_EQ(c.setRGB(250, 2, 3), Zcad::eOk);
  EXPECT_TRUE(c.isByColor());
  EXPECT_EQ(c.entityColor().colorMethod(), ZcCmEntityColor::kByColor);
  // 250,2,3 lies closest to the pure red 255,0,0 of index 1.
  EXPECT_EQ(c.colorIndex(), 1);
  EXPECT_EQ(c.colorNameForDisplay(), CString(L"250,2,3"));
  // Compares colours rather than indices, so an entry whose RGB also occurs at another index
  // passes whichever of them the search returns.
  for (int i = 1; i <= 255; ++i) {
    const std::uint32_t rgb = ZcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(i));
    const std::uint8_t back = ZcCmEntityColor::lookUpACI(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    EXPECT_EQ(ZcCmEntityColor::lookUpRGB(back), rgb) << i;
  }
  // The colour name comes first and the book second, but the display puts the book in front; once
  // set, names replace the "250,2,3" text.
  c.setNames(L"Sky", L"Book");
  EXPECT_EQ(c.colorNameForDisplay(), CString(L"Book$Sky"));

  kxp::MemoryDwgFiler f;
  c.dwgOut(&f);
  f.rewind();
  ZcCmColor d;
  ASSERT_EQ(d.dwgIn(&f), Zcad::eOk);
  EXPECT_EQ(d, c);
  kxp::ResbufDxfFiler x;
  c.dxfOut(&x);
  x.rewind();
  ZcCmColor e;
  ASSERT_EQ(e.dxfIn(&x), Zcad::eOk);
  EXPECT_EQ(e, c);
  // A bad colour word read from a stream is refused.
  kxp::MemoryDwgFiler bad;
  // The word is followed by the two strings a colour is filed with, so the refusal comes from the
  // word and not from data running out.
  bad.writeUInt32(0x12000000);
  bad.writeString(L"");
  bad.writeString(L"");
  bad.rewind();
  EXPECT_NE(d.dwgIn(&bad), Zcad::eOk);
}

TEST(DatabaseHeader, DefaultsRangesReactorsAndFiling) {
  ZcDbDatabase db;
  EXPECT_TRUE(db.cecolor().isByLayer());
  EXPECT_EQ(db.luprec(), 4);
  EXPECT_EQ(db.lunits(), 2);
  EXPECT_TRUE(db.tilemode());
  EXPECT_EQ(db.celweight(), ZcDb::kLnWtByLayer);
  EXPECT_EQ(db.ltscale(), 1.0);
  EXPECT_EQ(db.setLuprec(9), Zcad::eOutOfRange);
  // A line weight must be one of a fixed set, not just within a range: 17 is refused although the
  // larger 211 is valid.
  EXPECT_EQ(db.setCelweight(static_cast<ZcDb::LineWeight>(17)), Zcad::eInvalidInput);
  EXPECT_TRUE(ZcDbDatabase::isValidLineWeight(211));
  EXPECT_FALSE(ZcDbDatabase::isValidLineWeight(-1));

  struct Watch : ZcDbDatabaseReactor {
    std::vector<std::wstring> names;
    void headerSysVarChanged(const ZcDbDatabase*, const wchar_t* name, bool) override { names.push_back(name); }
  } watch;
  db.addReactor(&watch);
  ZcCmColor red;
  red.setColorIndex(1);
  db.setCecolor(red);
  db.setPdsize(0.5);
  db.setPdmode(3);
  db.setInsunits(ZcDb::kUnitsMeters);
  db.setTextsize(3.5);
  // watch is declared after db and so destroyed before it; it has to be removed while both are
  // alive.
  db.removeReactor(&watch);
  // The whole list is compared, so a missing, repeated or reordered notification fails, not only a
  // wrong name.
  EXPECT_EQ(watch.names, (std::vector<std::wstring>{L"CECOLOR", L"PDSIZE", L"PDMODE", L"INSUNITS", L"TEXTSIZE"}));

  kxp::MemoryDwgFiler f(ZcDb::kFileFiler, &db);
  ASSERT_EQ(db.dwgOutHeader(&f), Zcad::eOk);
  ZcDbDatabase other(false);
  // Reads the same bytes through a second filer tied to the drawing being filled instead of the
  // one that wrote them.
  kxp::MemoryDwgFiler in(f.buffer().data(), f.size(), ZcDb::kFileFiler, &other);
  ASSERT_EQ(other.dwgInHeader(&in), Zcad::eOk);
  EXPECT_EQ(other.cecolor(), red);
  EXPECT_EQ(other.pdsize(), 0.5);
  EXPECT_EQ(other.pdmode(), 3);
  EXPECT_EQ(other.insunits(), ZcDb::kUnitsMeters);
  EXPECT_EQ(other.textsize(), 3.5);
  // Truncated header data changes nothing.
  kxp::MemoryDwgFiler cut(f.buffer().data(), f.size() / 2, ZcDb::kFileFiler, &other);
  ZcDbDatabase third(false);
  EXPECT_NE(third.dwgInHeader(&cut), Zcad::eOk);
  // The written header holds 0.5 here, so 0.0 means that the failed read left this value alone.
  EXPECT_EQ(third.pdsize(), 0.0);
}

}  // namespace

namespace {

TEST(Date, JulianDaysTimesAndFiling) {
  ZcDbDate d;
  EXPECT_TRUE(d.isZero());
  d.setDate(1, 1, 2000);
  EXPECT_EQ(d.julianDay(), 2451545);  // the J2000 epoch's day
  d.setDate(2, 30, 2001);             // no such day: refused
  // Still the day from 1 January 2000: a refused date leaves the earlier one in place.
  EXPECT_EQ(d.day(), 1);
  d.setDate(2, 29, 2024);
  EXPECT_EQ(d.month(), 2);
  d.setTime(23, 59, 58, 999);
  // A date is two numbers, a day and the milliseconds since midnight, and copying both rebuilds
  // it. 23:59:58.999 is 86398999 ms, close to the 86400000 of a full day.
  ZcDbDate e;
  e.setJulianDay(d.julianDay());
  e.setMsecsPastMidnight(d.msecsPastMidnight());
  EXPECT_EQ(e, d);
  EXPECT_EQ(e.year(), 2024);
  EXPECT_EQ(e.hour(), 23);
  // Every day of a leap century boundary converts both ways.
  for (std::int32_t jd = 2451545 - 400; jd < 2451545 + 400; ++jd) {
    // The range runs from late November 1998 to early February 2001, so it crosses 29 February
    // 2000, which exists because 2000 is divisible by 400.
    ZcDbDate x;
    x.setJulianDay(jd);
    EXPECT_EQ(x.julianDay(), jd);
  }
  kxp::MemoryDwgFiler f;
  d.dwgOut(&f);
  f.rewind();
  ZcDbDate g;
  ASSERT_EQ(g.dwgIn(&f), Zcad::eOk);
  EXPECT_EQ(g, d);
  kxp::MemoryDwgFiler bad;
  // Written in filing order, day first and then milliseconds. The day is good and the negative
  // time is not, and g must keep its old value whole rather than take the new day.
  bad.writeInt32(2451545);
  bad.writeInt32(-1);
  bad.rewind();
  EXPECT_EQ(g.dwgIn(&bad), Zcad::eFilerError);
  EXPECT_EQ(g, d);
  ZcDbDate now(ZcDbDate::kInitLocalTime);
  EXPECT_GE(now.year(), 2024);
}

TEST(Date, AFixedSessionTimeIsNowUntilCleared) {
  ZcDbDate pinned;
  pinned.setDate(3, 14, 2021);
  pinned.setTime(9, 26, 53, 0);
  // This setting is shared beyond the test, so it must be cleared before the end or later readings
  // of the current time would return 2021.
  kxp::SetFixedDrawingTime(&pinned);
  ZcDbDate local(ZcDbDate::kInitLocalTime), universal;
  universal.getUniversalTime();
  ZcDbDate seen;
  EXPECT_TRUE(kxp::FixedDrawingTime(seen));
  // The values are all gathered before this call and compared after it, so the checks already run
  // with the real clock back.
  kxp::SetFixedDrawingTime(nullptr);
  EXPECT_EQ(local, pinned);
  // Universal time returns the fixed value as it stands, with no time-zone shift against the local
  // one.
  EXPECT_EQ(universal, pinned);
  EXPECT_EQ(seen, pinned);
  EXPECT_FALSE(kxp::FixedDrawingTime(seen));
  ZcDbDate real(ZcDbDate::kInitLocalTime);
  // The fixed year was 2021, so a year from 2024 on can only come from the real clock.
  EXPECT_GE(real.year(), 2024);
}

}  // namespace
