// Value comparison of points and faces for test assertions:
//   EXPECT_SAME(back.GetAt(1), KxGePoint3d(4, 5, 6));
// The records compare through their own operator==, which is not const, while
// EXPECT_EQ hands its operands over as const; these compare copies and print
// the values when they differ.
#pragma once

#include <numerics/KxGeFace.h>
#include <numerics/KxGePoint2d.h>
#include <numerics/KxGePoint3d.h>

#include <gtest/gtest.h>

#define EXPECT_SAME(a, b) EXPECT_PRED_FORMAT2(kxtest::SameRecord, a, b)

namespace kxtest {

inline std::string Text(const KxGePoint2d& p) {
  return "(" + ::testing::PrintToString(p.x) + ", " + ::testing::PrintToString(p.y) + ")";
}
inline std::string Text(const KxGePoint3d& p) {
  return "(" + ::testing::PrintToString(p.x) + ", " + ::testing::PrintToString(p.y) + ", " +
         ::testing::PrintToString(p.z) + ")";
}
inline std::string Text(const KxGeFace& f) {
  std::string out = "(";
  for (int k = 0; k < 6; ++k) out += (k ? (k == 3 ? " | " : ", ") : "") + std::to_string(f[k]);
  return out + ")";
}

template <class Record>
::testing::AssertionResult SameRecord(const char* aText, const char* bText, Record a, Record b) {
  if (a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << aText << " is " << Text(a) << ", " << bText << " is " << Text(b);
}

}  // namespace kxtest
