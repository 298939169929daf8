// The knot sequence of a spline: a non-decreasing array of parameters with
// the tolerance within which two knots count as one (for multiplicities).
#pragma once

#include <ge/GeArrays.h>
#include <ge/Interval.h>

class ZcGeKnotVector {
public:
  static constexpr double kDefaultTolerance = 1.0e-9;

  explicit ZcGeKnotVector(int size = 0, int growSize = 8, double tol = kDefaultTolerance);
  ZcGeKnotVector(int size, const double source[], double tol = kDefaultTolerance);
  ZcGeKnotVector(const ZcGeDoubleArray& dblArray, double tol = kDefaultTolerance);

  double& operator[](int i) { return mKnots[i]; }
  double operator[](int i) const { return mKnots[i]; }
  // Same length and knots equal within the tolerance.
  bool isEqualTo(const ZcGeKnotVector& other) const;

  double startParam() const;
  double endParam() const;
  // Number of knots equal (within the tolerance) to knot i / to the value.
  int multiplicityAt(int i) const;
  int multiplicityAt(double param) const;
  // Number of non-empty knot spans.
  int numIntervals() const;
  // The knot span [u_i, u_i+1) of a spline of the given order that holds
  // param; returns its index (the span index i), -1 when param is outside.
  int getInterval(int order, double param, ZcGeInterval& interval) const;
  // The distinct knot values, ascending.
  void getDistinctKnots(ZcGeDoubleArray& knots) const;
  // param lies within [startParam, endParam] (with the tolerance).
  bool contains(double param) const;
  // param equals one of the knots within the tolerance.
  bool isOn(double knot) const;

  // Mirrors the knots within [startParam, endParam].
  ZcGeKnotVector& reverse();
  ZcGeKnotVector& removeAt(int i);
  ZcGeKnotVector& removeSubVector(int startIndex, int endIndex);
  // Inserts u with the given multiplicity at index i (the caller keeps the order).
  ZcGeKnotVector& insertAt(int i, double u, int multiplicity = 1);
  // Inserts u at its sorted place.
  ZcGeKnotVector& insert(double u);
  int append(double val);
  // Maps the knots linearly onto [lower, upper].
  ZcGeKnotVector& setRange(double lower, double upper);

  double tolerance() const { return mTol; }
  ZcGeKnotVector& setTolerance(double tol) { mTol = tol < 0 ? -tol : tol; return *this; }

  int length() const { return mKnots.length(); }
  int logicalLength() const { return mKnots.logicalLength(); }
  bool isEmpty() const { return mKnots.isEmpty(); }
  ZcGeKnotVector& setLogicalLength(int len) { mKnots.setLogicalLength(len); return *this; }
  const double* getPtr() const { return mKnots.asArrayPtr(); }
  const double* asArrayPtr() const { return mKnots.asArrayPtr(); }
  const ZcGeDoubleArray& asArray() const { return mKnots; }
  ZcGeKnotVector& set(int size, const double source[], double tol = kDefaultTolerance);
  // true when the knots never decrease.
  bool isValid() const;

private:
  ZcGeDoubleArray mKnots;
  double mTol;
};
