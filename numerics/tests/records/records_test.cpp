// The serializable geometry records: payloads, round trips, loading rules.
#include <numerics/KxGeArc3d.h>
#include <numerics/KxGeFace.h>
#include <numerics/KxGeLine3d.h>
#include <numerics/KxGePolyline.h>

#include <mfc/testing/ArchiveBytes.h>

#include <gtest/gtest.h>

#include "SameRecord.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The number of bulges, read from the stored record: closed flag and count
// (8 bytes), 24 bytes a point, both distances (16), the bulge count (4),
// then 8 bytes a bulge.
int BulgeCount(KxGePolyline3dWithArc& p) {
  const auto bytes = kxp::testing::ArchiveStore([&](CArchive& ar) { p.Serialize(ar); });
  return static_cast<int>((bytes.size() - 28 - 24 * static_cast<size_t>(p.GetCount())) / 8);
}

void load(std::vector<unsigned char> bytes, const std::function<void(CArchive&)>& read) {
  CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&mem, CArchive::load);
  read(ar);
}

template <class T>
void put(std::vector<unsigned char>& b, T v) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &v, sizeof(T));
  b.insert(b.end(), raw, raw + sizeof(T));
}

TEST(KxGeRecords, PointsLineArcAndFaceRoundTrip) {
  KxGeLine3d line;
  line.SetStartPoint(KxGePoint3d(1, 2, 3));
  line.SetEndPoint(KxGePoint3d(4, 5, 6));
  KxGeArc3d arc;
  arc.SetCenter(KxGePoint3d(7, 8, 9));
  arc.SetRadius(2.5);
  arc.SetStartAngle(0.25);
  arc.SetEndAngle(1.5);
  KxGeFace face;
  face.Set(3, 4, 5, -1, 7, 8);
  const auto bytes = kxp::testing::ArchiveStore([&](CArchive& ar) {
    KxGePoint2d(1.5, -2.5).Serialize(ar);
    line.Serialize(ar);
    arc.Serialize(ar);
    face.Serialize(ar);
  });
  // 2 + 6 + 6 doubles, 6 ints.
  EXPECT_EQ(bytes.size(), 14 * 8 + 6 * 4u);
  KxGePoint2d p;
  KxGeLine3d l2;
  KxGeArc3d a2;
  KxGeFace f2;
  load(bytes, [&](CArchive& ar) {
    p.Serialize(ar);
    l2.Serialize(ar);
    a2.Serialize(ar);
    f2.Serialize(ar);
  });
  EXPECT_SAME(p, KxGePoint2d(1.5, -2.5));
  EXPECT_SAME(l2.GetEndPoint(), KxGePoint3d(4, 5, 6));
  EXPECT_SAME(a2.GetCenter(), KxGePoint3d(7, 8, 9));
  EXPECT_EQ(a2.GetEndAngle(), 1.5);
  EXPECT_SAME(f2, face);
}

TEST(KxGeRecords, ObjectsAreRegisteredWithSchemaOne) {
  for (const char* name : {"KxGePoint2d", "KxGePoint3d", "KxGeLine3d", "KxGeArc3d", "KxGeFace", "KxGePolyline",
                           "KxGePolyline2d", "KxGePolyline2dWithArc", "KxGePolyline3d", "KxGePolyline3dWithArc"}) {
    const CRuntimeClass* c = CRuntimeClass::FromName(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->m_wSchema, 1u) << name;
  }
  KxGePolyline3dWithArc pl;
  pl.Add(1, 2, 3, 0.5);
  pl.Add(4, 5, 6, -0.25);
  pl.SetArcDist(2);
  const auto bytes = kxp::testing::ArchiveStore([&](CArchive& ar) { ar << static_cast<const CObject*>(&pl); });
  CObject* back = nullptr;
  load(bytes, [&](CArchive& ar) { ar >> back; });
  auto* got = dynamic_cast<KxGePolyline3dWithArc*>(back);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->GetCount(), 2);
  EXPECT_EQ(got->GetBulgeAt(1), -0.25);
  EXPECT_EQ(got->GetArcDist(), 2.0);
  EXPECT_EQ(got->GetType(), 3);
  delete back;
}

TEST(KxGeRecords, IndexingAndFaceEditing) {
  KxGePoint3d p(1, 2, 3);
  EXPECT_EQ(p[5], 1);
  EXPECT_EQ(p[2], 3);
  p[1] = 9;
  EXPECT_EQ(p.y, 9);
  KxGePoint2d q(4, 5);
  EXPECT_EQ(q[-1], 4);
  EXPECT_EQ(q[1], 5);

  KxGeFace f;
  f.Set(10, 11, 12, 7, 3, 7);
  f.SetLinkNone(7);
  EXPECT_EQ(f.GetLink(0), -1);
  EXPECT_EQ(f.GetLink(1), 3);
  EXPECT_EQ(f.GetLink(2), -1);
  EXPECT_EQ(f.FindIndex(12), 2);
  EXPECT_EQ(f.FindLink(9), -1);
  EXPECT_EQ(f.ReplaceIndex(11, 40), 1);
  EXPECT_EQ(f[1], 40);
  EXPECT_EQ(f.ReplaceIndex(99, 1), -1);
  EXPECT_SAME(f.GetPoint3dAt(0), KxGePoint3d(0, 0, 0)) << "no owner";
}

TEST(KxGeRecords, PolylineRules) {
  KxGePolyline2d plain;
  KxGePolyline2dWithArc withArc;
  KxGePolyline3d p3;
  KxGePolyline3dWithArc p3a;
  KxGePolyline base;
  EXPECT_EQ(plain.GetType(), 1);
  EXPECT_EQ(withArc.GetType(), 4);
  EXPECT_EQ(p3.GetType(), 0);
  EXPECT_EQ(p3a.GetType(), 3);
  EXPECT_EQ(base.GetType(), 2);
  EXPECT_EQ(base.GetAcDbEntity(), nullptr);

  p3a.SetArcDist(-0.05);
  EXPECT_EQ(p3a.GetArcDist(), 0.1);
  p3a.SetArcDist(0);
  EXPECT_EQ(p3a.GetArcDist(), 0.0);
  p3a.SetLineDist(20000);
  EXPECT_EQ(p3a.GetLineDist(), 10000.0);
  p3a.SetLineDist(-250);
  EXPECT_EQ(p3a.GetLineDist(), 250.0);
  p3a.SetArcDist(std::numeric_limits<double>::infinity());
  EXPECT_EQ(p3a.GetArcDist(), 10000.0) << "above 10000";
  p3a.SetArcDist(5.0);

  plain.SetElevation(9);
  ZcArray<ZcGePoint3d> none;
  plain.ConvertFromPoint3dArray(none, 1);
  EXPECT_EQ(plain.GetElevation(), 0.0);
  ZcArray<ZcGePoint3d> pts;
  pts.append(ZcGePoint3d(1, 2, 7));
  pts.append(ZcGePoint3d(3, 4, 8));
  plain.ConvertFromPoint3dArray(pts, 0);
  EXPECT_EQ(plain.GetElevation(), 7.0);
  EXPECT_SAME(plain.GetPoint3dAt(1), KxGePoint3d(3, 4, 7));
  plain.RemoveAt(5);
  EXPECT_EQ(plain.GetCount(), 2);

  // Removals act on points and bulges together.
  p3a.Add(0, 0, 0, 0.1);
  p3a.Add(1, 0, 0, 0.2);
  p3a.Add(2, 0, 0, 0.3);
  p3a.KxGePolyline3d::Add(KxGePoint3d(3, 0, 0));  // points only
  EXPECT_EQ(p3a.GetCount(), 4);
  EXPECT_EQ(BulgeCount(p3a), 3);
  p3a.RemoveFirst();
  EXPECT_EQ(p3a.GetBulgeAt(0), 0.2);
  KxGePolyline& asBase = p3a;
  EXPECT_SAME(asBase.GetPoint3dAt(2), KxGePoint3d(3, 0, 0));
  p3a.ConvertFromPoint3dArray(pts, 1);
  EXPECT_EQ(BulgeCount(p3a), 2);
  EXPECT_EQ(p3a.GetBulgeAt(1), 0.0);
  EXPECT_EQ(p3a.IsClosed(), 1);
}

TEST(KxGeRecords, PolylinePayloadAndLoadingRules) {
  KxGePolyline2d pl;
  pl.SetClosed(1);
  pl.SetElevation(12.5);
  pl.Add(1, 2);
  pl.Add(3, 4);
  const auto bytes = kxp::testing::ArchiveStore([&](CArchive& ar) { pl.Serialize(ar); });
  std::vector<unsigned char> expected;
  put<int>(expected, 1);
  put<double>(expected, 12.5);
  put<int>(expected, 2);
  for (double v : {1.0, 2.0, 3.0, 4.0}) put<double>(expected, v);
  EXPECT_EQ(bytes, expected);
  KxGePolyline2d back(7);  // the stored count replaces the element count
  load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_SAME(back.GetAt(1), KxGePoint2d(3, 4));
  EXPECT_EQ(back.IsClosed(), 1);

  // A 3D polyline with a z that is not a number, then bulges with infinity.
  std::vector<unsigned char> raw;
  put<int>(raw, 0);
  put<int>(raw, 1);
  put<double>(raw, 5);
  put<double>(raw, 6);
  put<double>(raw, std::numeric_limits<double>::quiet_NaN());
  put<double>(raw, 5.0);
  put<double>(raw, 0.0);
  put<int>(raw, 1);
  put<double>(raw, std::numeric_limits<double>::infinity());
  KxGePolyline3dWithArc p3;
  load(raw, [&](CArchive& ar) { p3.Serialize(ar); });
  EXPECT_SAME(p3.GetAt(0), KxGePoint3d(5, 6, 0));
  EXPECT_EQ(p3.GetBulgeAt(0), 0.0);

  // A short payload: the stored count replaces the element count (5), the
  // first point is read in place, the others keep what they held; the read
  // past the end raises the archive exception. A million points (24 MB in a
  // file of 32 bytes) and six million (144 MB) are sized all the same: what
  // was read is kept.
  for (int stored : {3, 1000000, 6000000}) {
    SCOPED_TRACE(stored);
    KxGePolyline3d five;
    for (int i = 0; i < 5; ++i) five.Add(i, 10 + i, 20 + i);
    std::vector<unsigned char> shortRaw;
    put<int>(shortRaw, 1);
    put<int>(shortRaw, stored);
    for (double v : {7.0, 8.0, 9.0}) put<double>(shortRaw, v);
    bool shortThrew = false;
    try {
      load(shortRaw, [&](CArchive& ar) { five.Serialize(ar); });
    } catch (CArchiveException* e) {
      shortThrew = e->m_cause == CArchiveException::endOfFile;
      e->Delete();
    }
    EXPECT_TRUE(shortThrew);
    EXPECT_EQ(five.IsClosed(), 1);
    ASSERT_EQ(five.GetCount(), stored);
    EXPECT_SAME(five.GetAt(0), KxGePoint3d(7, 8, 9));
    EXPECT_SAME(five.GetAt(1), KxGePoint3d(1, 11, 21));
    EXPECT_SAME(five.GetAt(2), KxGePoint3d(2, 12, 22));
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_RECORDS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KX_RECORDS_ADDRESS_SANITIZER 1
#endif

// A stored count whose elements the machine cannot hold (the largest int32:
// tens of gigabytes) fails as a short read, with the archive's exception,
// and the container keeps what it held; the container's own allocation
// failure would escape every reader of archives and stop the host. Run in a
// child whose address space is capped, so no allocation here can succeed
// whatever the machine allows; the child dies when the failure escapes.
TEST(KxGeRecords, ACountBeyondMemoryFailsAsAShortRead) {
#if defined(KX_RECORDS_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer aborts on an impossible allocation instead of throwing";
#else
  constexpr int kLargest = std::numeric_limits<int>::max();
  struct Case {
    const char* what;
    std::function<std::vector<unsigned char>()> bytes;
    std::function<int(const std::vector<unsigned char>&)> load;  // the count kept, -1 without the archive's exception
    int kept;
  };
  auto endOfFile = [](const std::vector<unsigned char>& b, const std::function<void(CArchive&)>& read) {
    try {
      load(b, read);
    } catch (CArchiveException* e) {
      const bool eof = e->m_cause == CArchiveException::endOfFile;
      e->Delete();
      return eof;
    }
    return false;
  };
  const Case cases[] = {
      {"2D points",
       [&] {
         std::vector<unsigned char> b;
         put<int>(b, 0);
         put<double>(b, 1.5);
         put<int>(b, kLargest);
         return b;
       },
       [&](const std::vector<unsigned char>& b) {
         KxGePolyline2d p(3);
         return endOfFile(b, [&](CArchive& ar) { p.Serialize(ar); }) ? p.GetCount() : -1;
       },
       3},
      {"3D points",
       [&] {
         std::vector<unsigned char> b;
         put<int>(b, 0);
         put<int>(b, kLargest);
         return b;
       },
       [&](const std::vector<unsigned char>& b) {
         KxGePolyline3d p(3);
         return endOfFile(b, [&](CArchive& ar) { p.Serialize(ar); }) ? p.GetCount() : -1;
       },
       3},
      {"bulges",
       [&] {
         std::vector<unsigned char> b;
         put<int>(b, 0);
         put<int>(b, 0);
         put<double>(b, 5.0);
         put<double>(b, 0.0);
         put<int>(b, kLargest);
         return b;
       },
       [&](const std::vector<unsigned char>& b) {
         KxGePolyline3dWithArc p;
         if (!endOfFile(b, [&](CArchive& ar) { p.Serialize(ar); })) return -1;
         return BulgeCount(p);
       },
       0},
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for what the process holds now and a little more.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
    const rlimit limit{cap, cap};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(100);
    int wrong = 0;
    try {
      for (const Case& c : cases)
        if (c.load(c.bytes()) != c.kept) wrong |= 1 << (&c - cases);
    } catch (...) {
      ::_exit(101);  // the container's own exception escaped the reader
    }
    ::_exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the allocation failure escaped (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
  ASSERT_NE(WEXITSTATUS(status), 100) << "the address space could not be capped";
  ASSERT_NE(WEXITSTATUS(status), 101) << "the allocation failure escaped as another exception than the archive's";
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(WEXITSTATUS(status) & (1 << i), 0) << cases[i].what << ": no archive exception, or the container changed";
#endif
}

// Counts are sized as stored, so a mutated count costs the memory it names
// (gigabytes for a random one). The mutation rounds leave out archives whose
// counts name more than this many elements; counts beyond memory are tested
// above.
constexpr int kMutatedCountLimit = 1 << 16;

bool CountsWithinLimit(const std::vector<unsigned char>& b, bool withArc) {
  auto countAt = [&](size_t offset, int& v) {
    if (offset + 4 > b.size()) return false;
    std::memcpy(&v, &b[offset], 4);
    return true;
  };
  int n = 0;
  if (!withArc) return !countAt(12, n) || n <= kMutatedCountLimit;  // closed, elevation, count
  if (!countAt(4, n)) return true;                                    // closed, count
  if (n > kMutatedCountLimit) return false;
  int m = 0;  // the bulge count after the points and both distances
  return n < 0 || !countAt(8 + 24 * static_cast<size_t>(n) + 16, m) || m <= kMutatedCountLimit;
}

// Corrupted polyline archives: each either loads within the bytes it has
// or fails with an archive exception; never a crash.
TEST(KxGeRecords, MutatedPolylineArchives) {
  KxGePolyline3dWithArc pl;
  for (int i = 0; i < 5; ++i) pl.Add(i, -i, i * 0.5, i * 0.1);
  KxGePolyline2d p2;
  for (int i = 0; i < 4; ++i) p2.Add(i, i);
  const auto good3 = kxp::testing::ArchiveStore([&](CArchive& ar) { pl.Serialize(ar); });
  const auto good2 = kxp::testing::ArchiveStore([&](CArchive& ar) { p2.Serialize(ar); });
  std::mt19937 rng(77);
  int failures = 0;
  for (int round = 0; round < 2000; ++round) {
    auto b = round % 2 ? good3 : good2;
    switch (rng() % 3) {
      case 0:
        b[rng() % b.size()] = static_cast<unsigned char>(rng());
        break;
      case 1: {
        const int v = static_cast<int>(rng());
        std::memcpy(&b[rng() % (b.size() - 3)], &v, 4);
        break;
      }
      default:
        b.resize(rng() % b.size());
        break;
    }
    if (!CountsWithinLimit(b, round % 2 != 0)) continue;
    try {
      if (round % 2) {
        KxGePolyline3dWithArc back;
        load(b, [&](CArchive& ar) { back.Serialize(ar); });
        EXPECT_LE(static_cast<size_t>(back.GetCount()) * 24, b.size());
        for (int i = 0; i < back.GetCount(); ++i) EXPECT_TRUE(std::isfinite(back.GetAt(i).z));
      } else {
        KxGePolyline2d back;
        load(b, [&](CArchive& ar) { back.Serialize(ar); });
        EXPECT_LE(static_cast<size_t>(back.GetCount()) * 16, b.size());
      }
    } catch (CArchiveException* e) {
      ++failures;
      e->Delete();
    }
  }
  EXPECT_GT(failures, 100);
}

}  // namespace
