// B-spline and NURBS kernels shared by the 2D and 3D spline classes. Everything
// works on flat arrays of doubles: control points are `dim` consecutive values,
// weights are separate (empty = polynomial). Knots are clamped or unclamped
// non-decreasing sequences of numCtrl + degree + 1 values.
#pragma once

#include <vector>

namespace kxp::nurbs {

// Index of the knot span [U[s], U[s+1]) that holds u, for n + 1 control points
// and degree p; u outside [U[p], U[n+1]] is clamped to the first or last span.
int findSpan(int n, int p, double u, const std::vector<double>& U);

// The p + 1 non-zero basis functions at u in the given span.
void basisFuns(int span, double u, int p, const std::vector<double>& U, double* N);

// Basis functions and their derivatives up to order nd at u: ders[k*(p+1)+j]
// is the k-th derivative of N_{span-p+j}. Derivatives above p are zero.
void dersBasisFuns(int span, double u, int p, int nd, const std::vector<double>& U, double* ders);

// Point and derivatives up to order nd <= 7 (each `dim` values, written to
// out in order C, C', C'', ...), degree <= 25. Rational curves use the quotient rule on the
// homogeneous derivatives.
void evalDerivs(int p, const std::vector<double>& U, const std::vector<double>& ctrl,
                const std::vector<double>& w, int dim, double u, int nd, double* out);

// Inserts u once (Boehm). Fails (false) when u is outside the open interval
// or the knot is already of full multiplicity p.
bool insertKnot(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w,
                int dim, double u);

// Multiplicity of the knot value u within tolerance.
int multiplicity(const std::vector<double>& U, double u, double tol);

// Keeps the part of the curve over [a, b] (a < b inside the interval): knots
// are inserted to full multiplicity at both ends and the outside is removed.
bool trim(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w,
          int dim, double a, double b, double knotTol);

// Reverses the parameter direction, keeping the interval [U[p], U[n+1]].
void reverse(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w, int dim);

// Raises the degree by times (exact, by splitting into Bezier pieces once and
// raising each piece). Returns false, leaving the curve as it was, for an
// unsupported input (fewer than 2 control points).
bool elevateDegree(int& p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w,
                   int dim, int times = 1);

// Makes both ends clamped (end knots of multiplicity p + 1) without moving any
// point of the interval; false (nothing changed) for a bad input.
bool clampEnds(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w, int dim);

// Periodic form of one period: n control points (dim values each, weights
// alike when given) over the n + 1 knots of the period are stored as n + p
// control points (the first p repeated at the end) over n + 2p + 1 knots (the
// spacing of the period continued on both sides). False for a bad input.
bool wrapPeriodic(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w, int dim);

// Turns a clamped curve whose ends meet into its periodic form (stored as
// wrapPeriodic leaves it) without moving any point of [U[p], U[n+1]]: the
// joint becomes a knot of multiplicity p. False (nothing changed) for a curve
// that is not clamped at both ends.
bool clampedToPeriodic(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w,
                       int dim);

// End condition of a cubic interpolation: none (natural end, zero second
// derivative) or a given first derivative.
struct EndCondition {
  bool defined = false;
  double d[3] = {0.0, 0.0, 0.0};
};

// Global C2 cubic interpolation of count points (dim values each) at the given
// parameters (strictly increasing). The knots are the parameters with the end
// knots of multiplicity 4; the curve has count + 2 control points; each end
// takes its first derivative when given, else a zero second derivative.
// Returns false when the system is singular.
bool interpolateCubic(const std::vector<double>& pts, int dim, const std::vector<double>& params,
                      const EndCondition& start, const EndCondition& end, std::vector<double>& U,
                      std::vector<double>& ctrl);

// Periodic C2 cubic interpolation of count points (the closing point not
// repeated) at the parameters params[0] < ... < params[count - 1] < params[count]
// (the last is where the curve returns to the first point). Leaves the
// periodic form in U and ctrl, as wrapPeriodic stores it. False for fewer than
// two points or a singular system.
bool interpolateCubicPeriodic(const std::vector<double>& pts, int dim, const std::vector<double>& params,
                              std::vector<double>& U, std::vector<double>& ctrl);

// Solves A x = b for a banded matrix with kl sub- and ku super-diagonals by
// Gaussian elimination with partial pivoting. A is n rows of the full band
// (row-major dense n x n is not used). nrhs right-hand sides, column-major in b
// (b[k*n + i]). Returns false for a singular matrix.
class BandMatrix {
public:
  BandMatrix(int n, int kl, int ku);
  double& at(int i, int j);
  double get(int i, int j) const;
  bool solve(std::vector<double>& b, int nrhs);
  int size() const { return mN; }

private:
  int mN, mKl, mKu, mWidth;  // width = 2*kl + ku + 1 (room for fill-in)
  std::vector<double> mA;
};

}  // namespace kxp::nurbs
