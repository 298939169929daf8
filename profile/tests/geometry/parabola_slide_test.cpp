// The seed-and-slide refinement of the radius and arc-to-arc fillets: it
// finds the position of least deviation, and it ends when that position is
// held at an end of the element (the neighbour beyond the end is clamped
// onto the same position and so has the same deviation).
#include "ParabolaSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

// Runs the refinement on one seed with the deviation `h(r)` on an element
// of length `total`; the candidate's projected length carries r out. Stops
// the test program when the refinement has not ended after a minute.
template <class Deviation>
ZcArray<KxGeParabola> slide(double seed, double total, Deviation h, long& calls) {
  std::promise<ZcArray<KxGeParabola>> done;
  std::future<ZcArray<KxGeParabola>> result = done.get_future();
  calls = 0;
  std::thread worker([&] {
    ZcGeDoubleArray seeds;
    seeds.append(seed);
    ZcArray<KxGeParabola> out;
    KxPfParabola::slideRefine(seeds, 1.0, total,
                              [&](double r, bool, KxGeParabola& best, double& deviation) {
                                ++calls;
                                best = KxGeParabola(ZcGePoint2d(0, 0), 0.02, -0.02, r);
                                deviation = h(r);
                                return true;
                              },
                              out);
    done.set_value(out);
  });
  if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::fprintf(stderr, "the seed-and-slide refinement does not end\n");
    std::fflush(stderr);
    std::_Exit(1);
  }
  worker.join();
  return result.get();
}

TEST(ParabolaSlideTest, FindsTheLeastDeviationInsideTheElement) {
  long calls = 0;
  const ZcArray<KxGeParabola> out = slide(2.0, 10.0, [](double r) { return std::fabs(r - 6.37); }, calls);
  ASSERT_EQ(out.length(), 1);
  EXPECT_NEAR(out[0].lengthProj(), 6.37, 1e-4);
}

TEST(ParabolaSlideTest, EndsWhenHeldAtAnEndOfTheElement) {
  // The least deviation lies before the start (r < 0) and after the end
  // (r > total): the slide reaches the end and is held there, its
  // neighbour beyond the end being the same position.
  struct Case {
    const char* name;
    double seed;
    double (*h)(double);
    double held;
  } cases[] = {
      {"held at the start", 2.5, [](double r) { return r + 1.0; }, 0.0},
      {"held at the end", 2.5, [](double r) { return 11.0 - r; }, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long calls = 0;
    const ZcArray<KxGeParabola> out = slide(c.seed, 10.0, c.h, calls);
    // It misses the condition by 1 at best: nothing is appended.
    EXPECT_EQ(out.length(), 0);
    EXPECT_LE(calls, 1 + 2L * KxPfParabola::kMaxSlideMoves);
  }
}

}  // namespace
