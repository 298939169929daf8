// The chain, fillet, tangent-clothoid, parameter and alignment routines fed
// with mutated arguments (NaN, infinities, zeros, huge and tiny values,
// negative lengths, bad side codes) from a valid starting point: no crash,
// no hang, a documented status, and whatever a routine writes is finite.
// Deterministic (fixed seed). List routines keep within their buffers.
#include <native/NativeMarks.h>
#include <native/NativeTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

// Upper limit on the parameters of a fuzzed routine. fuzz asserts it at compile time, and
// callMixed relies on it to index both argument arrays.
constexpr int kSlots = 64;

// Linear congruential generator whose unsigned product wraps modulo 2^64. The shift by 33 keeps
// the upper 31 bits, since the low bits of such a generator repeat with short periods.
struct ChainLcg {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 33);
  }
};

// 1e300 overflows to infinity when squared and 1e-300 underflows to zero, so finite arguments can
// also upset distances and divisions. The ordinary values at the end are legal numbers that merely
// fit the geometry badly.
const double kPalette[] = {0.0,    -0.0,   1e20,   -1e20,  1e300, -1e300, 1e-300, -1e-300,
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1.0, -1.0, 0.5, 100.0, -250.0, 3.0e7};
// Values for int parameters. The pair tests use 1 and 2 as side codes and expect status 6 for 3.
const int kIntPalette[] = {0, 1, 2, 3, -1, 7};

// The i-th argument: a double or an int slot of the same index.
template <class T>
T* slot(double* d, int* n, size_t i);
template <>
double* slot<double>(double* d, int*, size_t i) {
  return &d[i];
}
template <>
int* slot<int>(double*, int* n, size_t i) {
  return &n[i];
}

// The parameter types are deduced from the function pointer, and each picks its array. In
// KX_JCL_S1 parameters 0 to 6 are doubles and parameter 7 is the side, so it receives &n[7] while
// d[7] stays out of the call.
template <class... A, size_t... I>
int callMixed(int (*f)(A*...), double* d, int* n, std::index_sequence<I...>) {
  return f(slot<A>(d, n, I)...);
}

// Runs a routine of scalar pointer arguments on mutations of `good` (ints
// at the same places start at `side`).
template <class... A>
void fuzz(const char* name, int (*f)(A*...), std::vector<double> good, std::set<int> codes, int rounds = 80,
          int side = 1) {
  constexpr size_t N = sizeof...(A);
  static_assert(N <= kSlots);
  // Callers list only the leading inputs. The padding gives the output parameters behind them a
  // defined 0.0 to start from.
  good.resize(kSlots, 0.0);
  // A fresh generator per call makes a routine's cases independent of the fuzz calls before it, so
  // adding or reordering calls does not change them.
  ChainLcg rng;
  for (int r = 0; r < rounds; ++r) {
    double d[kSlots];
    int n[kSlots];
    for (int i = 0; i < kSlots; ++i) {
      d[i] = good[i];
      n[i] = side;
    }
    // One to three mutations. They may hit the same slot, where the last one wins, and they may
    // land on output parameters too.
    const int mutations = 1 + static_cast<int>(rng.next() % 3);
    for (int m = 0; m < mutations; ++m) {
      const size_t s = rng.next() % N;
      // The slot's type is not known here, so both arrays are changed at that index. Only the one
      // matching the parameter type reaches the routine.
      d[s] = kPalette[rng.next() % (sizeof(kPalette) / sizeof(kPalette[0]))];
      n[s] = kIntPalette[rng.next() % (sizeof(kIntPalette) / sizeof(kIntPalette[0]))];
    }
    // Taken after the mutations, so that a planted NaN or infinity counts as input and not as
    // something the routine wrote.
    double before[kSlots];
    for (int i = 0; i < kSlots; ++i) before[i] = d[i];
    const int code = callMixed(f, d, n, std::index_sequence_for<A...>{});
    EXPECT_TRUE(codes.count(code)) << name << " round " << r << " code " << code;
    for (size_t i = 0; i < N; ++i) {
      // NaN compares unequal to itself, so without the second test an untouched NaN input would
      // look like a write. A number turned into NaN still counts as changed and fails the check
      // below.
      const bool changed = !(d[i] == before[i]) && !(std::isnan(d[i]) && std::isnan(before[i]));
      if (changed) {
        EXPECT_TRUE(std::isfinite(d[i])) << name << " round " << r << " slot " << i;
      }
    }
  }
}

// As the pair tests show, 0 is success, 5 no solution, 6 bad input and 7 a degenerate layout.
const std::set<int> kChain = {0, 5, 6, 7};

TEST(ChainRobustness, PairsAndTransitionsBetweenCircles) {
  const KxNativeTable& t = kxNative();
  // S1 order: circle 1, in length, circle 2, side, blocks.
  fuzz("S1", t.KX_JCL_S1, {0, 0, 200, 60, 520, 180, 150}, kChain);
  fuzz("U2", t.KX_JCL_U2, {0, 0, 200, 520, 180, 150, 60}, kChain);
  // The last value is the ratio of the first clothoid's length to the second's, here 1.5, where U2
  // takes the second length itself.
  fuzz("S3", t.KX_JCL_S3, {0, 0, 200, 520, 180, 150, 1.5}, kChain);
  // S4 to S7 differ in what is given besides the circles: in length and tangent length, tangent
  // length and out length, in and out lengths, or a point (100, 250) and tangent length.
  fuzz("S4", t.KX_JCL_S4, {10, -20, 180, 50, 90, 600, 240, 220}, kChain);
  fuzz("U5", t.KX_JCL_U5, {10, -20, 180, 600, 240, 220, 90, 70}, kChain);
  fuzz("S6", t.KX_JCL_S6, {10, -20, 180, 50, 600, 240, 220, 70}, kChain, 40);
  fuzz("S7", t.KX_JCL_S7, {10, -20, 180, 600, 240, 220, 100, 250, 90}, kChain, 30);
  fuzz("SS1", t.KX_JCL_SS1, {0, 0, 300, 900, 100, 250, 40, 50, 400, 45, 35}, kChain, 40);
  fuzz("A4", t.KX_JCL_A4, {0, 0, 300, 150, 40, 250, 50, 40}, kChain, 30);
  fuzz("E5", t.KX_JCL_E5, {0, 0, 300, 150, 40, 250, 50, 120}, kChain);
  fuzz("A7", t.KX_JCS_A7, {0, 0, 300, 150, 40, 250, 0.8, 600}, kChain);
  fuzz("A8", t.KX_JCL_A8, {0, 0, 300, 150, 40, 250, 30, 500, 25}, kChain);
  fuzz("E80", t.KX_JCL_E80, {0, 0, 300, 150, 40, 250, 40, 100}, kChain);
  fuzz("A81", t.KX_JCL_A81, {0, 0, 300, 150, 40, 250, 40, 700}, kChain);
  fuzz("A10", t.KX_JCL_A10, {0, 0, 100, 0, 80, 20}, kChain);
}

TEST(ChainRobustness, TangentClothoids) {
  const KxNativeTable& t = kxNative();
  fuzz("R2", t.KX_JCL_R2, {0, 0, 100, 0, 10, -7, 50, 60, 80}, kChain);
  fuzz("R3", t.KX_JCL_R3, {0, 0, 100, 0, 10, 3, 40, 50, 60, 80}, kChain);
  fuzz("R5", t.KX_JCL_R5, {0, 0, 100, 0, 50, 60, 80}, kChain);
  fuzz("R7", t.KX_JCL_R7, {60, 80, 50, 80, 10, 0, 0, 100, 0}, kChain);
  fuzz("R8", t.KX_JCL_R8, {60, 80, 50, 0, 0, 20, 0}, kChain);
  fuzz("R10", t.KX_JCL_R10, {60, 80, 4, 50, 0, 0, 100, 0}, kChain);
  fuzz("R11", t.KX_JCL_R11, {0, 0, 1, 1, 0, 50, 30, 50, 60, 80}, kChain);
}

TEST(ChainRobustness, FilletsWithAClothoid) {
  const KxNativeTable& t = kxNative();
  ChainLcg rng;
  // Room for 1000 records of 7 doubles, 10 of 15, and two blocks of 23, with spare elements behind
  // each. The first spare element holds a guard value.
  std::vector<double> buf(7 * 1000 + 8), rec(15 * 10 + 8), b1(23 + 4), b2(23 + 4);
  for (int r = 0; r < 60; ++r) {
    double v[20] = {-kxn::kInfiniteRadius, 100, 80, 0, 0, 1, 0, 40, 5, 0, 60, 100, 60, 20, 1e-10, 0, 0, 0, 0, 0};
    // One value is changed per round, among the 15 in use. The routines below share v in different
    // orders, so the same bad value can reach several of them in different roles.
    const size_t s = rng.next() % 15;
    v[s] = kPalette[rng.next() % (sizeof(kPalette) / sizeof(kPalette[0]))];
    // Set again every round. The guards are compared only after all five calls, so a mismatch
    // gives the round's buffer but not the routine that wrote past it.
    buf[7000] = rec[150] = b1[23] = b2[23] = 4242.0;
    // With count at -1, a first call that succeeds without setting it makes the loop over the
    // records run zero times.
    int count = -1, f1 = 0, f2 = 0;
    const int c1 = t.KX_JCL_CA1(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11],
                                &v[12], &v[14], buf.data(), &count);
    EXPECT_TRUE(c1 == 0 || c1 == 1 || c1 == 6 || c1 == 7) << c1;
    // Contents are examined only on success, because buf is reused and may still hold records from
    // an earlier call.
    for (int i = 0; c1 == 0 && i < 7 * count; ++i) EXPECT_TRUE(std::isfinite(buf[i]));
    const int c3 = t.KX_JCL_CA3(&v[9], &v[10], &v[11], &v[12], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                &v[13], &v[14], buf.data(), &count);
    EXPECT_TRUE(c3 == 0 || c3 == 1 || c3 == 6 || c3 == 7) << c3;
    const int c4 = t.KX_JCL_CA4(&v[10], &v[11], &v[13], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[13],
                                &v[14], buf.data(), &count);
    EXPECT_TRUE(c4 == 0 || c4 == 1 || c4 == 6 || c4 == 7) << c4;
    double rad = -30, len = 25;
    const int c6 = t.KX_JCL_CA6(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[10], &v[11], &v[13], &rad, &v[7],
                                &v[8], &len, b1.data(), &f1, b2.data(), &f2);
    EXPECT_TRUE(kChain.count(c6)) << c6;
    // Success alone is not enough here: the block is examined only when its flag f1 is 0 as well.
    for (int i = 0; c6 == 0 && f1 == 0 && i < 23; ++i) EXPECT_TRUE(std::isfinite(b1[i]));
    // The capacity must match rec: 10 records of 15 doubles end at index 149, just before the
    // guard at 150.
    int cap = 10, n = 0;
    const int c7 = t.KX_JC_RA41(&v[9], &v[10], &v[11], &v[12], &v[10], &v[11], &v[13], &v[2], &v[12], rec.data(), &n,
                                &cap, &v[14]);
    EXPECT_TRUE(kChain.count(c7)) << c7;
    EXPECT_LE(n, 10);
    EXPECT_EQ(buf[7000], 4242.0);
    EXPECT_EQ(rec[150], 4242.0);
    EXPECT_EQ(b1[23], 4242.0);
    EXPECT_EQ(b2[23], 4242.0);
  }
}

TEST(ChainRobustness, ParameterServices) {
  const KxNativeTable& t = kxNative();
  fuzz("F21", t.KX_JCL_F21, {300, 150}, kChain);
  fuzz("AF01", t.KX_JCL_AF01, {0, 0, 300, 150, 40, 250}, kChain);
  fuzz("EF02", t.KX_JCL_EF02, {300, 250, 100}, kChain);
  fuzz("SF3", t.KX_JCL_SF3, {180, 220, 100}, kChain);
  fuzz("AF03", t.KX_JCL_AF03, {0, 0, 300, 150, 40, 250, 600}, kChain, 40);
  fuzz("AF05", t.KX_JCL_AF05, {0, 0, 300, 150, 40, 250, 50, 600, 1}, kChain);
  fuzz("UF0", t.KX_JCL_UF0, {0, 0, 200, 520, 180, 150, 60}, kChain);
  fuzz("SF1", t.KX_JCL_SF1, {180, 220, 50, 70, 90}, kChain);
  fuzz("SF2", t.KX_JCL_SF2, {10, -20, 180, 90, 600, 240, 220, 50, 0}, kChain);
  fuzz("SSF2", t.KX_JCL_SSF2, {300, 90, 600}, kChain);
  fuzz("F31", t.KX_JCL_F31, {0, 0, 100, 0, 60, 80, 50}, kChain);
  fuzz("FRA2", t.KX_JCL_FRA2, {100, 0, 20}, kChain);
  fuzz("F17", t.KX_JCL_F17, {0, -200, 0, 0, 200, 0, 20, 100, 30}, kChain);
  fuzz("FB2", t.KX_JCL_FB2, {-300, 0, -100, 0, 0, 0, 0.5, 0.8, 1.5}, kChain);
  fuzz("FA2", t.KX_JCL_FA2, {300, 150, 0, 40}, kChain);
  fuzz("A2F", t.KX_JCL_A2F, {0, 400, 300, 0, 0, 0, 150, 40}, kChain);
  // The range and table routines with their buffers.
  ChainLcg rng;
  std::vector<double> ranges(20 + 2), table(77 + 2);
  for (int r = 0; r < 60; ++r) {
    double v[8] = {0, 0, 300, 150, 40, 250, 400, 1400};
    // Slots 6 and 7 go only to EF04, so a mutation there leaves F18 with its valid input.
    v[rng.next() % 8] = kPalette[rng.next() % (sizeof(kPalette) / sizeof(kPalette[0]))];
    ranges[20] = table[77] = 4242.0;
    const int n = t.KX_JCL_F18(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], ranges.data());
    EXPECT_TRUE(n >= -1 && n <= 3) << n;
    // The result doubles as the number of pairs: 3 means six values to check, while -1 or 0 skips
    // the loop.
    for (int i = 0; i < 2 * n; ++i) EXPECT_TRUE(std::isfinite(ranges[i]));
    double o[4];
    double ratio = 0, rows = 0;
    const int c = t.KX_JCL_EF04(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], table.data(), &o[0], &o[1],
                                &o[2], &o[3], &ratio, &rows);
    EXPECT_TRUE(kChain.count(c)) << c;
    EXPECT_EQ(ranges[20], 4242.0);
    EXPECT_EQ(table[77], 4242.0);
  }
}

TEST(ChainRobustness, AlignmentRoutinesRefuseBadCountsAndIndices) {
  ChainLcg rng;
  for (int r = 0; r < 80; ++r) {
    // Ten points, a zero-filled tail of 100 as the module allocates it.
    std::vector<double> pts(2 * 110, 0.0);
    for (int i = 0; i < 10; ++i) {
      pts[2 * i] = i + 1;
      pts[2 * i + 1] = (i % 3) * 0.5;
    }
    // Only the 20 coordinates of the ten real points are hit, never the zero tail.
    pts[rng.next() % 20] = kPalette[rng.next() % (sizeof(kPalette) / sizeof(kPalette[0]))];
    int per = 2, ix = 1, iy = 2;
    // Two triples, matching m = 2. The first two numbers of each run from point 1 to 4 and from 4
    // to 10, sharing point 4.
    std::vector<int> tri = {1, 4, 1, 4, 10, 2};
    tri.resize(3 * 110, 0);
    // Gives -10 to 29. Numbers from 11 to 29 lie beyond the ten points but inside the 110
    // allocated, so reading them stays within pts.
    tri[rng.next() % 6] = static_cast<int>(rng.next() % 40) - 10;
    std::vector<double> pieces(6 * 110, 0.0);
    int m = 2;
    double tol = 1e-9;
    const int c = KX_NJ_CL1(pts.data(), &per, &ix, &iy, tri.data(), pieces.data(), &m, &tol);
    EXPECT_TRUE(c == 0 || c == 6) << c;
    EXPECT_LE(m, 2);
    std::vector<double> rec(4 * 50, 0.0);
    std::vector<int> codes(50, 0), list(50, 0);
    for (int i = 0; i < 10; ++i) {
      rec[4 * i] = pts[2 * i];
      rec[4 * i + 1] = pts[2 * i + 1];
    }
    // Gives -5 to 54, which covers negative counts, zero, and 51 to 54 above the capacity of 50
    // that all three buffers are sized for.
    int count = static_cast<int>(rng.next() % 60) - 5, listCount = 0, cap = 50;
    double ox = 0, oy = 0, d1 = 0.1, d3 = 2;
    const int s = KX_NJ_SORT(rec.data(), codes.data(), &count, &ox, &oy, &d1, &d3, list.data(), &listCount, &cap);
    EXPECT_TRUE(s == 0 || s == 6) << s;
    EXPECT_LE(listCount, cap);
  }
}

}  // namespace
