/*
 * Holds a list of knots with a tolerance and answers questions about it: ends, multiplicities,
 * spans, distinct values. Equality, multiplicity and containment are judged within mTol, which the
 * constructors and set() keep non-negative through fabs. Nothing here sorts the list: append() and
 * the edits by index take values as given, and isValid() tells whether the order still holds.
 */
#include <ge/KnotVector.h>

#include <algorithm>
#include <cmath>

ZcGeKnotVector::ZcGeKnotVector(int size, int growSize, double tol)
    : mKnots(size > 0 ? size : 0, growSize > 0 ? growSize : 8), mTol(std::fabs(tol)) {}

ZcGeKnotVector::ZcGeKnotVector(int size, const double source[], double tol) : mTol(std::fabs(tol)) {
  set(size, source, tol);
}

ZcGeKnotVector::ZcGeKnotVector(const ZcGeDoubleArray& dblArray, double tol) : mKnots(dblArray), mTol(std::fabs(tol)) {}

ZcGeKnotVector& ZcGeKnotVector::set(int size, const double source[], double tol) {
  mTol = std::fabs(tol);
  mKnots.removeAll();
  if (source == nullptr) return *this;
  // Room for all the knots at once, not grown step by step.
  if (size > mKnots.physicalLength()) mKnots.setPhysicalLength(size);
  for (int i = 0; i < size; ++i) mKnots.append(source[i]);
  return *this;
}

bool ZcGeKnotVector::isEqualTo(const ZcGeKnotVector& other) const {
  if (length() != other.length()) return false;
  const double tol = std::max(mTol, other.mTol);
  for (int i = 0; i < length(); ++i)
    if (std::fabs(mKnots[i] - other.mKnots[i]) > tol) return false;
  return true;
}

double ZcGeKnotVector::startParam() const { return isEmpty() ? 0.0 : mKnots.first(); }
double ZcGeKnotVector::endParam() const { return isEmpty() ? 0.0 : mKnots.last(); }

int ZcGeKnotVector::multiplicityAt(int i) const {
  if (i < 0 || i >= length()) return 0;
  return multiplicityAt(mKnots[i]);
}

// Scans the whole list, so matching knots count even when they are not neighbours.
int ZcGeKnotVector::multiplicityAt(double param) const {
  int m = 0;
  for (int i = 0; i < length(); ++i)
    if (std::fabs(mKnots[i] - param) <= mTol) ++m;
  return m;
}

int ZcGeKnotVector::numIntervals() const {
  int n = 0;
  for (int i = 1; i < length(); ++i)
    if (mKnots[i] - mKnots[i - 1] > mTol) ++n;
  return n;
}

// Returns the index of the knot span that holds param, or -1 when it lies outside the domain by
// more than mTol or there are too few knots. The last non-empty span starting at or before param
// wins, so the domain end falls in the span before it. With order 4 and knots 0 0 0 0 1 2 2 2 2,
// param 2 gives index 4 and the interval [1, 2].
int ZcGeKnotVector::getInterval(int order, double param, ZcGeInterval& interval) const {
  const int n = length();
  const int p = order - 1;
  if (p < 0 || n < 2 * order) return -1;
  const double lo = mKnots[p], hi = mKnots[n - order];
  if (param < lo - mTol || param > hi + mTol) return -1;
  int span = p;
  for (int i = p; i < n - order; ++i)
    if (mKnots[i] <= param && mKnots[i + 1] > mKnots[i]) span = i;
  interval.set(mKnots[span], mKnots[span + 1]);
  return span;
}

// Compares with the last value kept, not with the previous knot, so a slow drift of tiny steps
// still yields a new value once it exceeds mTol.
void ZcGeKnotVector::getDistinctKnots(ZcGeDoubleArray& knots) const {
  knots.removeAll();
  for (int i = 0; i < length(); ++i)
    if (knots.isEmpty() || std::fabs(mKnots[i] - knots.last()) > mTol) knots.append(mKnots[i]);
}

bool ZcGeKnotVector::contains(double param) const {
  return !isEmpty() && param >= startParam() - mTol && param <= endParam() + mTol;
}

bool ZcGeKnotVector::isOn(double knot) const { return multiplicityAt(knot) > 0; }

// Mirrors the knots within their own range, which keeps them ascending: 0 0 1 3 has the sum 3 and
// becomes 0 2 3 3.
ZcGeKnotVector& ZcGeKnotVector::reverse() {
  if (isEmpty()) return *this;
  const double sum = startParam() + endParam();
  mKnots.reverse();
  for (int i = 0; i < length(); ++i) mKnots[i] = sum - mKnots[i];
  return *this;
}

ZcGeKnotVector& ZcGeKnotVector::removeAt(int i) {
  if (i >= 0 && i < length()) mKnots.removeAt(i);
  return *this;
}

ZcGeKnotVector& ZcGeKnotVector::removeSubVector(int startIndex, int endIndex) {
  startIndex = std::max(startIndex, 0);
  endIndex = std::min(endIndex, length() - 1);
  if (startIndex <= endIndex) mKnots.removeSubArray(startIndex, endIndex);
  return *this;
}

ZcGeKnotVector& ZcGeKnotVector::insertAt(int i, double u, int multiplicity) {
  i = std::clamp(i, 0, length());
  for (int k = 0; k < multiplicity; ++k) mKnots.insertAt(i, u);
  return *this;
}

// Expects ascending knots; u goes after existing copies of the same value.
ZcGeKnotVector& ZcGeKnotVector::insert(double u) {
  int i = 0;
  while (i < length() && mKnots[i] <= u) ++i;
  mKnots.insertAt(i, u);
  return *this;
}

int ZcGeKnotVector::append(double val) { return mKnots.append(val); }

ZcGeKnotVector& ZcGeKnotVector::setRange(double lower, double upper) {
  if (isEmpty()) return *this;
  // Both ends are read before the loop, which overwrites them.
  const double a = startParam(), b = endParam();
  if (b - a <= 0.0) return *this;
  const double s = (upper - lower) / (b - a);
  for (int i = 0; i < length(); ++i) mKnots[i] = lower + (mKnots[i] - a) * s;
  return *this;
}

bool ZcGeKnotVector::isValid() const {
  // The negated test also rejects a NaN beside another knot.
  for (int i = 1; i < length(); ++i)
    if (!(mKnots[i] >= mKnots[i - 1])) return false;
  return true;
}
