// Tolerances of geometric comparisons and the process-wide default.
#pragma once

// Two tolerances: points closer than equalPoint() are equal; vectors whose
// difference (or, for directions, the sine/cosine test) is below
// equalVector() are equal/parallel/perpendicular.
class ZcGeTol {
public:
  ZcGeTol() = default;
  double equalPoint() const { return mEqualPoint; }
  double equalVector() const { return mEqualVector; }
  // Negative tolerances make no sense; they are taken by magnitude.
  void setEqualPoint(double val) { mEqualPoint = val < 0 ? -val : val; }
  void setEqualVector(double val) { mEqualVector = val < 0 ? -val : val; }

private:
  double mEqualPoint = 1e-10;
  double mEqualVector = 1e-10;
};

// Process-wide geometric context. gTol is the default tolerance of every
// operation that takes a tolerance; a module may set it for the process.
struct ZcGeContext {
  static ZcGeTol gTol;
};
