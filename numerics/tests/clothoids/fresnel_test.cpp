// Fresnel integrals against a table computed offline with mpmath at 50
// digits (tests/data/fresnel_reference.txt, made by fresnel_reference.py).
#include <native/Fresnel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(FresnelReference, EveryTabulatedValueWithinTwoUlpsRelative) {
  std::ifstream in(KX_NUMERICS_TEST_DATA "/fresnel_reference.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  double worst = 0.0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    // Parsing with the classic locale keeps the decimal point a dot, whatever the global locale
    // is.
    row.imbue(std::locale::classic());
    double x, c, s;
    // A malformed row ends the test here, before its unread values could be compared.
    ASSERT_TRUE(static_cast<bool>(row >> x >> c >> s)) << line;
    double cc, sc;
    kxn::fresnelCS(x, cc, sc);
    // A reference of exactly 0 would divide by zero, so there the absolute error is taken instead.
    auto rel = [](double got, double want) {
      return want == 0.0 ? std::fabs(got) : std::fabs(got - want) / std::fabs(want);
    };
    const double err = std::fmax(rel(cc, c), rel(sc, s));
    worst = std::fmax(worst, err);
    EXPECT_LE(err, 1e-15) << "x = " << x;
    ++rows;
  }
  // Without a minimum row count, an empty or truncated table would pass unnoticed.
  EXPECT_GT(rows, 400);
  RecordProperty("worst_relative_error", std::to_string(worst));
}

}  // namespace
