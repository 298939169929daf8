// Real intervals.
#include <ge/Interval.h>

#include <algorithm>
#include <cmath>

// Keeps a real interval as two bounds, a flag for each side saying whether its bound counts, and a
// tolerance. The setters keep mLower at or below mUpper when both sides are bounded, and the
// queries test the flag before trusting a bound. The set operations build on isDisjoint and
// intersectWith, and they use the tolerance of the object they are called on, not that of the
// argument.
ZcGeInterval::ZcGeInterval(double tol) : mTol(std::fabs(tol)) {}
ZcGeInterval::ZcGeInterval(double lower, double upper, double tol) : mTol(std::fabs(tol)) { set(lower, upper); }
ZcGeInterval::ZcGeInterval(bool boundedBelow, double bound, double tol) : mTol(std::fabs(tol)) { set(boundedBelow, bound); }

// Gives a representative value: the midpoint when bounded, so [2, 6] gives 4, else the one finite
// bound, else 0.
double ZcGeInterval::element() const {
  if (isBounded()) return 0.5 * (mLower + mUpper);
  if (mBoundedBelow) return mLower;
  if (mBoundedAbove) return mUpper;
  return 0.0;
}
// A negative length marks an interval that is open on at least one side.
double ZcGeInterval::length() const { return isBounded() ? mUpper - mLower : -1.0; }

// The bounds may come in either order: set(5, 2) stores [2, 5].
ZcGeInterval& ZcGeInterval::set(double lower, double upper) {
  mLower = std::min(lower, upper);
  mUpper = std::max(lower, upper);
  mBoundedBelow = mBoundedAbove = true;
  return *this;
}
ZcGeInterval& ZcGeInterval::set(bool boundedBelow, double bound) {
  mBoundedBelow = boundedBelow;
  mBoundedAbove = !boundedBelow;
  // Both fields get the bound, but just the flagged side has meaning.
  mLower = mUpper = bound;
  return *this;
}
ZcGeInterval& ZcGeInterval::set() {
  mBoundedBelow = mBoundedAbove = false;
  mLower = mUpper = 0.0;
  return *this;
}
ZcGeInterval& ZcGeInterval::setUpper(double upper) {
  mUpper = upper;
  mBoundedAbove = true;
  // A new upper bound below the lower one trades places with it: setUpper(1) on [2, 5] gives [1,
  // 2].
  if (mBoundedBelow && mLower > mUpper) std::swap(mLower, mUpper);
  return *this;
}
ZcGeInterval& ZcGeInterval::setLower(double lower) {
  mLower = lower;
  mBoundedBelow = true;
  if (mBoundedAbove && mLower > mUpper) std::swap(mLower, mUpper);
  return *this;
}

void ZcGeInterval::getMerge(const ZcGeInterval& o, ZcGeInterval& result) const {
  // The result is reset before the bounds are read, so it must be a different object from both
  // inputs.
  result = ZcGeInterval(mTol);
  // The merge is bounded on a side when both inputs are. A gap between them is filled: [0, 1] and
  // [3, 4] give [0, 4].
  const bool below = mBoundedBelow && o.mBoundedBelow;
  const bool above = mBoundedAbove && o.mBoundedAbove;
  if (below) result.setLower(std::min(mLower, o.mLower));
  if (above) result.setUpper(std::max(mUpper, o.mUpper));
}

bool ZcGeInterval::intersectWith(const ZcGeInterval& o, ZcGeInterval& result) const {
  if (isDisjoint(o)) return false;
  result = ZcGeInterval(mTol);
  // Intervals that miss each other by no more than the tolerance still intersect. With tolerance
  // 0.1, [0, 1] and [1.05, 2] set lower 1.05, then upper 1, and setUpper swaps them to give [1,
  // 1.05].
  if (mBoundedBelow || o.mBoundedBelow)
    result.setLower(mBoundedBelow && o.mBoundedBelow ? std::max(mLower, o.mLower) : (mBoundedBelow ? mLower : o.mLower));
  if (mBoundedAbove || o.mBoundedAbove)
    result.setUpper(mBoundedAbove && o.mBoundedAbove ? std::min(mUpper, o.mUpper) : (mBoundedAbove ? mUpper : o.mUpper));
  return true;
}

// Returns how many pieces remain. [0, 10] minus [3, 5] gives 2, with [0, 3] and [5, 10]; a result
// of 0 leaves both outputs untouched.
int ZcGeInterval::subtract(const ZcGeInterval& o, ZcGeInterval& lInterval, ZcGeInterval& rInterval) const {
  ZcGeInterval common;
  if (!intersectWith(o, common)) {
    lInterval = *this;
    return 1;
  }
  int n = 0;
  // Left remainder: the part of this below the other's lower bound.
  const bool hasLeft = o.mBoundedBelow && (!mBoundedBelow || mLower < o.mLower - mTol);
  // A remainder no longer than the tolerance is dropped.
  const bool hasRight = o.mBoundedAbove && (!mBoundedAbove || mUpper > o.mUpper + mTol);
  if (hasLeft) {
    ZcGeInterval l(mTol);
    if (mBoundedBelow) l.set(mLower, o.mLower);
    else l.set(false, o.mLower);
    lInterval = l;
    ++n;
  }
  if (hasRight) {
    ZcGeInterval r(mTol);
    if (mBoundedAbove) r.set(o.mUpper, mUpper);
    else r.set(true, o.mUpper);
    // A single remainder goes into lInterval, even when it is the right-hand one.
    if (n == 0) lInterval = r;
    else rInterval = r;
    ++n;
  }
  return n;
}

bool ZcGeInterval::isSingleton() const { return isBounded() && mUpper - mLower <= mTol; }

// The gap has to exceed the tolerance, so touching intervals are not disjoint.
bool ZcGeInterval::isDisjoint(const ZcGeInterval& o) const {
  if (mBoundedAbove && o.mBoundedBelow && mUpper < o.mLower - mTol) return true;
  if (mBoundedBelow && o.mBoundedAbove && o.mUpper < mLower - mTol) return true;
  return false;
}
bool ZcGeInterval::contains(const ZcGeInterval& o) const {
  // A side that is open in o fits just where this interval is open too.
  if (mBoundedBelow && (!o.mBoundedBelow || o.mLower < mLower - mTol)) return false;
  if (mBoundedAbove && (!o.mBoundedAbove || o.mUpper > mUpper + mTol)) return false;
  return true;
}
bool ZcGeInterval::contains(double val) const {
  // NaN fails both comparisons below and would otherwise be reported as contained.
  if (std::isnan(val)) return false;
  if (mBoundedBelow && val < mLower - mTol) return false;
  if (mBoundedAbove && val > mUpper + mTol) return false;
  return true;
}
bool ZcGeInterval::isContinuousAtUpper(const ZcGeInterval& o) const {
  return mBoundedAbove && o.mBoundedBelow && std::fabs(mUpper - o.mLower) <= mTol;
}
// True when o starts inside this interval and reaches its upper end or beyond: [0, 5] and [3, 8]
// overlap in [3, 5], while [1, 4] is refused.
bool ZcGeInterval::isOverlapAtUpper(const ZcGeInterval& o, ZcGeInterval& overlap) const {
  if (!mBoundedAbove || !o.mBoundedBelow) return false;
  if (o.mLower >= mUpper - mTol) return false;
  if (mBoundedBelow && o.mLower < mLower) return false;
  if (o.mBoundedAbove && o.mUpper < mUpper) return false;
  overlap = ZcGeInterval(o.mLower, mUpper, mTol);
  return true;
}
bool ZcGeInterval::isEqualAtUpper(const ZcGeInterval& o) const {
  // Two sides that are both unbounded count as equal.
  return mBoundedAbove == o.mBoundedAbove && (!mBoundedAbove || std::fabs(mUpper - o.mUpper) <= mTol);
}
bool ZcGeInterval::isEqualAtUpper(double value) const { return mBoundedAbove && std::fabs(mUpper - value) <= mTol; }
bool ZcGeInterval::isEqualAtLower(const ZcGeInterval& o) const {
  return mBoundedBelow == o.mBoundedBelow && (!mBoundedBelow || std::fabs(mLower - o.mLower) <= mTol);
}
bool ZcGeInterval::isEqualAtLower(double value) const { return mBoundedBelow && std::fabs(mLower - value) <= mTol; }
bool ZcGeInterval::isPeriodicallyOn(double period, double& val) {
  if (!isBounded() || !(period > 0.0) || !std::isfinite(val)) return false;
  // fmod keeps the sign of val - mLower, so a value below the interval needs one more period. For
  // [0, 6], period 4 and val -1, v goes from -1 to 3. val is changed on success alone.
  double v = mLower + std::fmod(val - mLower, period);
  if (v < mLower - mTol) v += period;
  if (!contains(v)) return false;
  val = v;
  return true;
}
bool ZcGeInterval::operator==(const ZcGeInterval& o) const { return isEqualAtLower(o) && isEqualAtUpper(o); }
// The comparisons with a number ask whether the whole interval lies on one side of it, without
// tolerance. An open side on the tested end gives false.
bool ZcGeInterval::operator>(double val) const { return mBoundedBelow && mLower > val; }
bool ZcGeInterval::operator>=(double val) const { return mBoundedBelow && mLower >= val; }
bool ZcGeInterval::operator<(double val) const { return mBoundedAbove && mUpper < val; }
bool ZcGeInterval::operator<=(double val) const { return mBoundedAbove && mUpper <= val; }
