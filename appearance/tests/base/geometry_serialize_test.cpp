// Geometry values in archives, GUIDs and variants in DWG filers: round trips,
// the stored layouts, and damaged input.
#include <appearance/KxGeDwgIO.h>
#include <appearance/KxGeSerialize.h>

#include <db/MemoryDwgFiler.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <mfc/Variant.h>
#include <mfc/testing/ArchiveBytes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using kxp::testing::ArchiveLoad;
using kxp::testing::ArchiveStore;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes out because an offset into the buffer need not be aligned for a double. Nothing
// is checked here: the caller must know that offset + 8 lies within the buffer, which is why the
// tests assert the size first.
double DoubleAt(const Bytes& b, size_t offset) {
  double d = 0;
  std::memcpy(&d, b.data() + offset, 8);
  return d;
}

void ExpectNear(const ZcGePoint2d& a, const ZcGePoint2d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

// One record of every kind, in a fixed order.
struct Everything {
  ZcGePoint2d p2{1.5, -2.5};
  ZcGePoint3d p3{3, 4, 5};
  ZcArray<ZcGePoint2d> a2{ZcGePoint2d(0, 0), ZcGePoint2d(1, 2)};
  ZcArray<ZcGePoint3d> a3{ZcGePoint3d(0, 0, 1), ZcGePoint3d(1, 2, 3), ZcGePoint3d(-1, -2, -3)};
  ZcGePolyline2d pl2{ZcArray<ZcGePoint2d>{ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), ZcGePoint2d(10, 5)}};
  ZcGePolyline3d pl3{ZcArray<ZcGePoint3d>{ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 0, 7)}};
  ZcArray<int> ints{7, -8, 9};
  ZcArray<double> doubles{0.25, -1e300};
  // The empty string in the middle must keep its place in the array; if it were dropped, the count
  // would be 2 and the third text would move up.
  ZcArray<CString> texts{CString(L"Пикет"), CString(), CString(L"km 12+345")};
  ZcGeCircArc2d arc2{ZcGePoint2d(1, 1), 2.0, 0.5, 2.0, ZcGeVector2d(0, 1), true};
  ZcGeCircArc3d arc3{ZcGePoint3d(1, 2, 3), ZcGeVector3d(0, 0, 1), ZcGeVector3d(1, 0, 0), 4.0, 0.25, 1.5};

  // Stores or loads depending on the archive's direction, so one order of calls serves both ways.
  // The records follow each other without a gap, so a swapped pair would make the load read one
  // kind's bytes as another's. The result stays 1 only if each call returns 1, and a 0 does not
  // stop the later calls.
  int serialize(CArchive& ar) {
    int ok = 1;
    ok &= KxGeSerialize::serialize(ar, p2);
    ok &= KxGeSerialize::serialize(ar, p3);
    ok &= KxGeSerialize::serialize(ar, a2);
    ok &= KxGeSerialize::serialize(ar, a3);
    ok &= KxGeSerialize::serialize(ar, pl2);
    ok &= KxGeSerialize::serialize(ar, pl3);
    ok &= KxGeSerialize::serialize(ar, ints);
    ok &= KxGeSerialize::serialize(ar, doubles);
    ok &= KxGeSerialize::serialize(ar, texts);
    ok &= KxGeSerialize::serialize(ar, arc2);
    ok &= KxGeSerialize::serialize(ar, arc3);
    return ok;
  }
};

}  // namespace

TEST(GeometryArchive, LayoutsOfSmallRecords) {
  ZcArray<double> empty;
  // An empty array is just its four-byte count.
  EXPECT_EQ(ArchiveStore([&](CArchive& ar) { KxGeSerialize::serialize(ar, empty); }).size(), 4u);
  ZcGePoint3d p(1, 2, 3);
  const Bytes point = ArchiveStore([&](CArchive& ar) { KxGeSerialize::serialize(ar, p); });
  ASSERT_EQ(point.size(), 24u);
  // Three doubles without a count make 24 bytes, so z starts at offset 16.
  EXPECT_EQ(DoubleAt(point, 16), 3.0);
  ZcArray<int> ints{5, 6};
  const Bytes ib = ArchiveStore([&](CArchive& ar) { KxGeSerialize::serialize(ar, ints); });
  // The count 2 comes first, then 5 and 6, each as four bytes with the lowest byte first.
  EXPECT_EQ(ib, (Bytes{2, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}));
}

TEST(GeometryArchive, RoundTripOfEveryKind) {
  Everything in;
  const Bytes bytes = ArchiveStore([&](CArchive& ar) { EXPECT_EQ(in.serialize(ar), 1); });
  Everything out;
  // A fresh target already holds the same defaults as the source, so these members are emptied
  // first: their matches below can only come from the archive.
  out.a2.removeAll();
  out.ints.removeAll();
  out.texts.removeAll();
  out.pl2 = ZcGePolyline2d();
  EXPECT_EQ(ArchiveLoad(bytes, [&](CArchive& ar) { return out.serialize(ar); }), 1);
  EXPECT_EQ(out.p2, in.p2);
  EXPECT_EQ(out.p3, in.p3);
  EXPECT_TRUE(out.a2 == in.a2);
  EXPECT_TRUE(out.a3 == in.a3);
  ASSERT_EQ(out.pl2.numFitPoints(), 3);
  EXPECT_EQ(out.pl2.fitPointAt(2), ZcGePoint2d(10, 5));
  ASSERT_EQ(out.pl3.numFitPoints(), 2);
  EXPECT_EQ(out.pl3.fitPointAt(1), ZcGePoint3d(0, 0, 7));
  EXPECT_TRUE(out.ints == in.ints);
  EXPECT_TRUE(out.doubles == in.doubles);
  ASSERT_EQ(out.texts.length(), 3);
  EXPECT_EQ(out.texts[0], CString(L"Пикет"));
  EXPECT_TRUE(out.texts[1].IsEmpty());
  // The clockwise arc with a turned reference reloads from +X through the
  // same points.
  EXPECT_EQ(out.arc2.refVec(), ZcGeVector2d::kXAxis);
  EXPECT_TRUE(out.arc2.isClockWise());
  // The angles are converted to the new reference when filed, which rounds, so the end points are
  // compared within a tolerance instead of exactly.
  ExpectNear(out.arc2.startPoint(), in.arc2.startPoint());
  ExpectNear(out.arc2.endPoint(), in.arc2.endPoint());
  EXPECT_EQ(out.arc3.center(), in.arc3.center());
  EXPECT_NEAR(out.arc3.radius(), 4.0, 1e-12);
  EXPECT_TRUE(out.arc3.startPoint().isEqualTo(in.arc3.startPoint()));
  EXPECT_TRUE(out.arc3.endPoint().isEqualTo(in.arc3.endPoint()));
}

TEST(GeometryArchive, ArcAnglesStoredFromXAxis) {
  // Reference +Y, 0 to 90 degrees counter-clockwise: stored as 90 to 180.
  ZcGeCircArc2d arc(ZcGePoint2d(0, 0), 1.0, 0.0, M_PI / 2, ZcGeVector2d(0, 1), false);
  const Bytes bytes = ArchiveStore([&](CArchive& ar) { KxGeSerialize::serialize(ar, arc); });
  // Center and radius take the first 24 bytes, the start and end angles sit at offsets 24 and 32,
  // and four more bytes end the record: 44 in all.
  ASSERT_EQ(bytes.size(), 16u + 8 + 8 + 8 + 4);
  EXPECT_NEAR(DoubleAt(bytes, 24), M_PI / 2, 1e-12);
  EXPECT_NEAR(DoubleAt(bytes, 32), M_PI, 1e-12);
  ZcGeCircArc2d back;
  EXPECT_EQ(ArchiveLoad(bytes, [&](CArchive& ar) { return KxGeSerialize::serialize(ar, back); }), 1);
  EXPECT_EQ(back.refVec(), ZcGeVector2d::kXAxis);
  // With radius 1 about the origin, 90 degrees from +X is (0, 1) and 180 degrees is (-1, 0), the
  // same points the arc had when measured from +Y.
  ExpectNear(back.startPoint(), ZcGePoint2d(0, 1));
  ExpectNear(back.endPoint(), ZcGePoint2d(-1, 0));
}

TEST(GeometryArchive, DamagedInputThrowsAndKeepsTheTarget) {
  Everything in;
  const Bytes bytes = ArchiveStore([&](CArchive& ar) { in.serialize(ar); });
  // Every truncation ends in the end-of-file exception.
  for (size_t n = 0; n < bytes.size(); ++n) {
    // A new target for each length, so that nothing loaded from a longer or shorter cut carries
    // over.
    Everything out;
    const Bytes cut(bytes.begin(), bytes.begin() + n);
    // ArchiveLoad reports an archive exception as -1 minus its cause. That is negative even for
    // cause 0, so it cannot be mistaken for the 0 or 1 that serialize returns.
    EXPECT_EQ(ArchiveLoad(cut, [&](CArchive& ar) { return out.serialize(ar); }), -1 - CArchiveException::endOfFile)
        << n;
  }
  // A count that the archive cannot hold, or a negative one: the archive's
  // exception, with no array sized to the count first (the huge count only
  // refills the target with the two values that were there to read).
  ZcArray<double> target{1.0, 2.0};
  for (int count : {0x7fffffff, -3}) {
    Bytes b(4);
    std::memcpy(b.data(), &count, 4);
    // Sixteen zero bytes after the count are exactly two doubles, far fewer than 0x7fffffff
    // promises.
    b.insert(b.end(), 16, 0);
    const int r = ArchiveLoad(b, [&](CArchive& ar) { return KxGeSerialize::serialize(ar, target); });
    // A negative count is refused as a bad index, while the huge one is accepted as a number and
    // fails only when the third value is missing.
    EXPECT_EQ(r, count < 0 ? -1 - CArchiveException::badIndex : -1 - CArchiveException::endOfFile);
    EXPECT_EQ(target.length(), 2);
  }
  // Random damage: a result or a clean archive exception, never a crash.
  std::mt19937 rng(3);
  // The generator has a fixed seed, so a failing round comes back on the next run. Each round
  // damages a fresh copy in up to three places, as the same position may be drawn twice.
  for (int round = 0; round < 1500; ++round) {
    Bytes damaged = bytes;
    for (int f = 0; f < 3; ++f) damaged[rng() % damaged.size()] = std::uint8_t(rng());
    Everything out;
    const int r = ArchiveLoad(damaged, [&](CArchive& ar) { return out.serialize(ar); });
    EXPECT_TRUE(r == 1 || r < 0);
  }
}

// --- DWG filer records ---

namespace {

// Files one value into a new memory filer and returns a copy of its bytes, so the buffer outlives
// the filer.
template <class T>
Bytes FiledValue(const T& value) {
  kxp::MemoryDwgFiler out;
  EXPECT_EQ(KxGeDwgIO::outFields(&out, value), Zcad::eOk);
  return out.buffer();
}

// inFields is expected to return eOk even when the data runs out; a short read shows only in the
// filer's status. That status is what this returns, so callers must test it and not rely on
// inFields.
template <class T>
Zcad::ErrorStatus ReadValue(const Bytes& bytes, T& value) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(KxGeDwgIO::inFields(&in, value), Zcad::eOk);
  return in.filerStatus();
}

}  // namespace

TEST(GeometryDwgIO, GuidKeepsAllSixteenBytes) {
  const GUID guid{0x12345678, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
  const Bytes bytes = FiledValue(guid);
  ASSERT_EQ(bytes.size(), 16u);
  // Data1 is filed with its lowest byte first, so 0x12345678 starts with 0x78. Data4 is a plain
  // byte array and starts unchanged at offset 8.
  EXPECT_EQ(bytes[0], 0x78);
  EXPECT_EQ(bytes[8], 0x01);
  GUID back{};
  EXPECT_EQ(ReadValue(bytes, back), Zcad::eOk);
  EXPECT_EQ(std::memcmp(&back, &guid, sizeof(GUID)), 0);
  // Cut short: the filer's status tells; the parts read in full before the
  // cut are in place.
  for (size_t n = 0; n < bytes.size(); ++n) {
    GUID target{};
    EXPECT_NE(ReadValue(Bytes(bytes.begin(), bytes.begin() + n), target), Zcad::eOk) << n;
    // Data1 ends at byte 4, Data2 at 6 and Data3 at 8. A cut at n = 5, for example, guarantees
    // Data1 but says nothing about Data2.
    if (n >= 4) {
      EXPECT_EQ(target.Data1, guid.Data1) << n;
    }
    if (n >= 6) {
      EXPECT_EQ(target.Data2, guid.Data2) << n;
    }
    if (n >= 8) {
      EXPECT_EQ(target.Data3, guid.Data3) << n;
    }
  }
}

TEST(GeometryDwgIO, VariantsOfTheFourKindsRoundTrip) {
  struct Case {
    COleVariant value;
    size_t size;
  };
  // Each size is one type byte plus the payload. The short takes four bytes like the long, and the
  // text takes a four-byte length and two bytes for each of its five characters, 15 in all.
  const Case cases[] = {
      {COleVariant(short(0x1234), VT_I2), 1 + 4},
      {COleVariant(-123456, VT_I4), 1 + 4},
      {COleVariant(2.5), 1 + 8},
      {COleVariant(CString(L"Ось 1")), 1 + 4 + 2 * 5},
  };
  for (const Case& c : cases) {
    const Bytes bytes = FiledValue(c.value);
    EXPECT_EQ(bytes.size(), c.size) << c.value.vt;
    EXPECT_EQ(bytes[0], c.value.vt);
    COleVariant back;
    EXPECT_EQ(ReadValue(bytes, back), Zcad::eOk);
    // Stops here on a wrong type, because the switch below reads the union member that belongs to
    // the expected type.
    ASSERT_EQ(back.vt, c.value.vt);
    switch (c.value.vt) {
      case VT_I2:
        // The low byte of 0x1234 is 0x34, which is not zero, so the value comes back as 1.
        EXPECT_EQ(back.iVal, 1);  // filed as a Boolean of its low byte
        break;
      case VT_I4:
        EXPECT_EQ(back.lVal, -123456);
        break;
      case VT_R8:
        EXPECT_EQ(back.dblVal, 2.5);
        break;
      default:
        EXPECT_EQ(CString(back.bstrVal), CString(L"Ось 1"));
    }
    // Truncated: the filer's status tells. Without its type byte the target
    // stays as it was; with it the target takes the type read.
    for (size_t n = 0; n < bytes.size(); ++n) {
      // Starting from a text makes an untouched target recognizable at n = 0, where both its type
      // and its content must survive.
      COleVariant target(CString(L"keep"));
      EXPECT_NE(ReadValue(Bytes(bytes.begin(), bytes.begin() + n), target), Zcad::eOk);
      EXPECT_EQ(target.vt, n == 0 ? VARTYPE(VT_BSTR) : c.value.vt) << n;
      if (n == 0) {
        EXPECT_EQ(CString(target.bstrVal), CString(L"keep"));
      }
    }
  }
}

TEST(GeometryDwgIO, ShortIsFiledByItsLowByte) {
  COleVariant back;
  EXPECT_EQ(ReadValue(FiledValue(COleVariant(short(0x0100), VT_I2)), back), Zcad::eOk);
  EXPECT_EQ(back.vt, VT_I2);
  // 0x0100 is not zero, but its low byte is, so it reads back as 0.
  EXPECT_EQ(back.iVal, 0);
}

TEST(GeometryDwgIO, OtherVariantTypesStoreOnlyTheirType) {
  const COleVariant flag(true);
  const Bytes bytes = FiledValue(flag);
  EXPECT_EQ(bytes, Bytes{VT_BOOL});
  COleVariant target(CString(L"keep"));
  // A type without a payload is no error for the reader: the status stays eOk and the target keeps
  // its old text.
  EXPECT_EQ(ReadValue(bytes, target), Zcad::eOk);
  EXPECT_EQ(target.vt, VT_BSTR);
  EXPECT_EQ(FiledValue(COleVariant()), Bytes{VT_EMPTY});
  COleVariant date;
  date.vt = VT_DATE;
  date.date = 45000.5;
  EXPECT_EQ(FiledValue(date), Bytes{VT_DATE});

  // Random bytes never crash the reader.
  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    Bytes b(rng() % 24);
    for (auto& x : b) x = std::uint8_t(rng());
    // The first byte is forced to one of the four types that have a payload (VT_I2, VT_I4, VT_R8,
    // VT_BSTR); otherwise most rounds would end at the type byte. Lengths run from 0 to 23, so the
    // empty buffer must be skipped here.
    if (!b.empty()) b[0] = std::uint8_t(std::vector<int>{2, 3, 5, 8}[rng() % 4]);
    COleVariant v;
    // The status is ignored because random bytes may or may not be long enough.
    ReadValue(b, v);
  }
}

TEST(GeometryDwgIO, ReferenceAndArrayVariantsFileAnEmptyPayload) {
  // Such a variant holds a pointer under its element type's low byte; the
  // pointer's bits are no value of that type, so the payload is filed empty.
  LONG seven = 7;
  double half = 0.5;
  BSTR text = SysAllocString(L"ссылка");
  COleVariant number;
  // VT_BYREF and VT_ARRAY are flags above the low byte, so the single type byte filed for both
  // number and numbers is plain VT_I4.
  number.vt = VT_I4 | VT_BYREF;
  number.plVal = &seven;
  COleVariant real;
  real.vt = VT_R8 | VT_BYREF;
  real.pdblVal = &half;
  COleVariant words;
  words.vt = VT_BSTR | VT_BYREF;
  words.pbstrVal = &text;
  COleVariant numbers;
  numbers.vt = VT_I4 | VT_ARRAY;
  // This is not a real SAFEARRAY, only a pointer that is not null. It must not be followed, and
  // the type must be reset before the destructor runs, since clearing an array variant would try
  // to destroy it.
  numbers.parray = reinterpret_cast<SAFEARRAY*>(&seven);
  EXPECT_EQ(FiledValue(number), (Bytes{VT_I4, 0, 0, 0, 0}));
  EXPECT_EQ(FiledValue(numbers), (Bytes{VT_I4, 0, 0, 0, 0}));
  EXPECT_EQ(FiledValue(real), (Bytes{VT_R8, 0, 0, 0, 0, 0, 0, 0, 0}));
  COleVariant back(CString(L"old"));
  EXPECT_EQ(ReadValue(FiledValue(words), back), Zcad::eOk);
  EXPECT_EQ(back.vt, VT_BSTR);
  // The empty payload of a text is an empty string, and it replaces the old value instead of
  // leaving it.
  EXPECT_EQ(CString(back.bstrVal), CString());
  // Detach the borrowed pointers before the variants clear themselves.
  for (COleVariant* v : {&number, &real, &words, &numbers}) v->vt = VT_EMPTY;
  // The variant held only the address of this string, so the test frees it itself, once, after the
  // last use.
  SysFreeString(text);
}
