// A real interval, bounded or unbounded at either end, with its own tolerance
// for comparisons (default 1e-12).
#pragma once

class ZcGeInterval {
public:
  explicit ZcGeInterval(double tol = 1.e-12);  // unbounded both ways
  ZcGeInterval(double lower, double upper, double tol = 1.e-12);  // bounds are sorted
  ZcGeInterval(bool boundedBelow, double bound, double tol = 1.e-12);

  void getBounds(double& lower, double& upper) const { lower = mLower; upper = mUpper; }
  double lowerBound() const { return mLower; }
  double upperBound() const { return mUpper; }
  // Mid value of a bounded interval; the finite bound of a half-bounded one; 0 otherwise.
  double element() const;
  // upper - lower for a bounded interval, -1 otherwise.
  double length() const;
  double tolerance() const { return mTol; }

  ZcGeInterval& set(double lower, double upper);
  ZcGeInterval& set(bool boundedBelow, double bound);
  ZcGeInterval& set();  // unbounded both ways
  ZcGeInterval& setUpper(double upper);
  ZcGeInterval& setLower(double lower);
  ZcGeInterval& setTolerance(double tol) { mTol = tol < 0 ? -tol : tol; return *this; }

  // Smallest interval containing both.
  void getMerge(const ZcGeInterval& otherInterval, ZcGeInterval& result) const;
  // this minus other: 0, 1 or 2 pieces.
  int subtract(const ZcGeInterval& otherInterval, ZcGeInterval& lInterval, ZcGeInterval& rInterval) const;
  bool intersectWith(const ZcGeInterval& otherInterval, ZcGeInterval& result) const;

  bool isBounded() const { return mBoundedBelow && mBoundedAbove; }
  bool isBoundedAbove() const { return mBoundedAbove; }
  bool isBoundedBelow() const { return mBoundedBelow; }
  bool isUnBounded() const { return !mBoundedBelow && !mBoundedAbove; }
  bool isSingleton() const;

  bool isDisjoint(const ZcGeInterval& otherInterval) const;
  bool contains(const ZcGeInterval& otherInterval) const;
  bool contains(double val) const;  // within the tolerance of the bounds

  bool isContinuousAtUpper(const ZcGeInterval& otherInterval) const;
  bool isOverlapAtUpper(const ZcGeInterval& otherInterval, ZcGeInterval& overlap) const;
  bool isEqualAtUpper(const ZcGeInterval& otherInterval) const;
  bool isEqualAtUpper(double value) const;
  bool isEqualAtLower(const ZcGeInterval& otherInterval) const;
  bool isEqualAtLower(double value) const;
  bool isPeriodicallyOn(double period, double& val);

  bool operator==(const ZcGeInterval& otherInterval) const;
  bool operator!=(const ZcGeInterval& otherInterval) const { return !(*this == otherInterval); }
  bool operator>(double val) const;   // whole interval above val
  bool operator>=(double val) const;
  bool operator<(double val) const;   // whole interval below val
  bool operator<=(double val) const;

private:
  double mTol;
  double mLower = 0.0;
  double mUpper = 0.0;
  bool mBoundedBelow = false;
  bool mBoundedAbove = false;
};
