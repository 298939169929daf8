// Every routine fed with mutated arguments (NaN, infinities, zeros, huge and
// tiny values, negative lengths) from a valid starting point: no crash, no
// hang, and whatever a routine writes is finite. Deterministic (fixed seed).
#include <native/NativeMarks.h>
#include <native/NativeTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Replaces a few arguments of workable calls with extreme values and checks what the routines
// write back. fuzz handles routines that take just double pointers, while the list test plants
// marker values behind each buffer to catch writes past the end. Both start the generator from the
// same state, so a failing round can be repeated. The slot count must be at least the largest
// argument count passed to fuzz, now 35.
constexpr int kRobustnessSlots = 40;

// A small deterministic generator.
struct RobustnessLcg {
  uint64_t s = 0x2545F4914F6CDD1Dull;
  uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    // Takes the upper 31 bits, since the low bits of a generator modulo a power of two repeat
    // after short periods.
    return static_cast<uint32_t>(s >> 33);
  }
};

// Entries are picked by remainder, so adding or removing one changes the mutations drawn in every
// test that uses the palette.
const double kRobustnessPalette[] = {0.0,    -0.0,   1e20,   -1e20,  1e300, -1e300, 1e-300, -1e-300,
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1.0, -1.0, 0.5, 100.0, -250.0, 3.0e7};

// Expands the index sequence into &a[0], &a[1] and so on. N must equal the routine's parameter
// count, or the call does not compile.
template <class F, size_t... I>
int callWith(F f, double* a, std::index_sequence<I...>) {
  return f(&a[I]...);
}

// Runs a routine of N double pointers on mutations of `good`.
template <size_t N, class F>
void fuzz(const char* name, F f, std::vector<double> good, int rounds = 150) {
  // Slots not given by the caller, including those a routine writes to, start at zero.
  good.resize(kRobustnessSlots, 0.0);
  RobustnessLcg rng;
  for (int r = 0; r < rounds; ++r) {
    double a[kRobustnessSlots];
    // Each round starts again from the good values, so results written in one round do not feed
    // the next.
    for (int i = 0; i < kRobustnessSlots; ++i) a[i] = good[i];
    // One to three mutations, which may land on the same slot, where the last one stays.
    const int mutations = 1 + static_cast<int>(rng.next() % 3);
    for (int m = 0; m < mutations; ++m) {
      const size_t slot = rng.next() % N;
      a[slot] = kRobustnessPalette[rng.next() % (sizeof(kRobustnessPalette) / sizeof(kRobustnessPalette[0]))];
    }
    // Copied after the mutations, so an injected NaN or infinity that the routine leaves alone is
    // not taken for its output.
    double before[kRobustnessSlots];
    for (int i = 0; i < kRobustnessSlots; ++i) before[i] = a[i];
    callWith(f, a, std::make_index_sequence<N>{});
    for (size_t i = 0; i < N; ++i) {
      // NaN differs from itself, so an untouched NaN needs the second test to count as unchanged.
      const bool changed = !(a[i] == before[i]) && !(std::isnan(a[i]) && std::isnan(before[i]));
      if (changed) {
        EXPECT_TRUE(std::isfinite(a[i])) << name << " round " << r << " slot " << i;
      }
    }
  }
}

const std::vector<double> kClothoid = {1e20, 100, 50, 0, 0, 1, 0, 0};
std::vector<double> clothoidPlus(std::vector<double> extra) {
  // The extra values follow the eight shared ones: clothoidPlus({20}) puts 20 in slot 8, counting
  // from 0.
  std::vector<double> v = kClothoid;
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}
const std::vector<double> kCorner = {0, 0, 100, 0, 150, 60};
std::vector<double> cornerPlus(std::vector<double> extra) {
  std::vector<double> v = kCorner;
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}

TEST(Robustness, ClothoidQueries) {
  // The number given to fuzz below is the routine's full count of pointers, inputs and outputs
  // together.
  const KxNativeTable& t = kxNative();
  fuzz<9>("F12", t.KX_JCL_F12, kClothoid);
  fuzz<16>("F1A", t.KX_JCL_F1A, kClothoid);
  fuzz<10>("F2A", t.KX_JCL_F2A, kClothoid);
  fuzz<11>("F3", t.KX_JCL_F3, clothoidPlus({20}));
  fuzz<11>("F4", t.KX_JCL_F4, clothoidPlus({20, -3}));
  fuzz<12>("F5", t.KX_JCL_F5, clothoidPlus({20}));
  fuzz<14>("F5A", t.KX_JCL_F5A, clothoidPlus({20}));
  fuzz<10>("F13", t.KX_JCL_F13, clothoidPlus({250}));
  fuzz<15>("F6", t.KX_JCL_F6, clothoidPlus({20}));
  fuzz<12>("F7", t.KX_JCL_F7, clothoidPlus({20, -3}));
  fuzz<8>("F15", t.KX_JCL_F15, kClothoid);
  fuzz<13>("R12", t.KX_JCL_R12, {0, 0, 1, 0, 50, -8});
  fuzz<14>("A11", t.KX_JCL_A11, {0, 0, 50, 8, 1, 0, -300});
  fuzz<14>("JCS_A11", t.KX_JCS_A11, {0, 0, 50, 8, 1, 0, -300});
  fuzz<9>("F49", t.KX_JCL_F49, {-400, 100, 120, 0, 0, 1, 0});
  fuzz<14>("F50", t.KX_JCL_F50, {-400, 100, 120, 0, 0, 1, 0});
  fuzz<16>("F48", t.KX_JCL_F48, {-400, 100, 120, 0, 0, 1, 0, 60});
}

TEST(Robustness, ListRoutinesStayInsideTheirBuffers) {
  RobustnessLcg rng;
  // Eight spare elements follow each limit. With two doubles for each of 100 feet, the first spare
  // one is feet[200], which holds the marker.
  std::vector<double> feet(2 * 100 + 8), pts(2 * 1000 + 8), recs(3 * 1000 + 8), chain(3 * 50 + 8);
  std::vector<int> onArc(1000 + 8);
  for (int r = 0; r < 120; ++r) {
    double v[8] = {1e20, 30, 400, 0, 0, 1, 0, 0};  // a long curling spiral: many roots
    double w[8] = {-kxn::kInfiniteRadius, 30, 400, 5, -2, 0, 1, 0};
    const size_t slot = rng.next() % 8;
    // One value of v is changed per round, while w keeps its good values.
    v[slot] = kRobustnessPalette[rng.next() % (sizeof(kRobustnessPalette) / sizeof(kRobustnessPalette[0]))];
    // Markers are set again each round, so a failure belongs to the round that reports it.
    feet[200] = pts[2000] = recs[3000] = chain[150] = 4242.0;
    onArc[1000] = 4242;
    double px = 3, py = 2;
    const int nf = kxNative().KX_JCL_F16(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &px, &py, feet.data());
    EXPECT_LE(nf, 100);
    const int nt = kxNative().KX_JCL_F14(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &px, &py, pts.data());
    EXPECT_LE(nt, 1000);
    double cx = 1, cy = 1, rad = 20, sx = 21, sy = 1, ex = 1, ey = 21;
    const int nc = kxNative().KX_JCL_F10(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &cx, &cy, &rad, &sx,
                                         &sy, &ex, &ey, recs.data(), onArc.data());
    EXPECT_LE(nc, 1000);
    int cap = 7;
    // With three doubles per record, seven records end at index 20. The marker must be placed
    // after the previous call, which may fill this part of the same buffer.
    recs[21] = 4242.0;
    const int ni = kxNative().KX_JCL_F11(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &w[0], &w[1], &w[2],
                                         &w[3], &w[4], &w[5], &w[6], &w[7], recs.data(), &cap);
    EXPECT_LE(ni, 7);
    EXPECT_EQ(recs[21], 4242.0);
    double step = 0.01;
    int count = 0, capacity = 50;
    kxNative().KX_JCL_F0A(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &step, chain.data(), &count,
                          &capacity);
    EXPECT_LE(count, 50);
    EXPECT_EQ(feet[200], 4242.0);
    EXPECT_EQ(pts[2000], 4242.0);
    EXPECT_EQ(recs[3000], 4242.0);
    EXPECT_EQ(chain[150], 4242.0);
    EXPECT_EQ(onArc[1000], 4242);
    // Just the entries reported as written are checked; a count of zero or less skips the loop.
    for (int i = 0; i < 2 * nf; ++i) EXPECT_TRUE(std::isfinite(feet[i]));
    for (int i = 0; i < 3 * count; ++i) EXPECT_TRUE(std::isfinite(chain[i]));
  }
}

TEST(Robustness, CornerRoutines) {
  const KxNativeTable& t = kxNative();
  fuzz<25>("B1", t.KX_JCL_B1, cornerPlus({80}));
  fuzz<26>("B2", t.KX_JCS_B2, cornerPlus({30, 0}));
  fuzz<26>("B4", t.KX_JCL_B4, cornerPlus({40}));
  fuzz<29>("B5", t.KX_JCL_B5, cornerPlus({30, 0, 0.5}));
  fuzz<28>("B7", t.KX_JCL_B7, cornerPlus({90, 0.5}));
  // Slots 15 and 23, counting from 0, get 40 and 70, and the ones between stay zero.
  std::vector<double> b8 = cornerPlus({0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 70});
  fuzz<27>("B8", t.KX_JCL_B8, b8);
  fuzz<32>("D1", t.KX_JCL_D1, cornerPlus({30, 40, 80}));
  fuzz<30>("D2S", t.KX_JCL_D2S, cornerPlus({80, 40, 120}));
  fuzz<35>("D3", t.KX_JCL_D3, cornerPlus({30, 0, 0.3, 0.4, 1}));
  fuzz<23>("R4", t.KX_JCL_R4, {0, 0, 100, 0, 30, 60, 40, 80});
  fuzz<21>("R1", t.KX_JCL_R1, {0, 0, 100, 0, 10, 0, 30, 60, 50, 9});
}

}  // namespace
