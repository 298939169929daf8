/*
 * Evaluates, edits and interpolates NURBS curves held as flat arrays: knots U, control points ctrl
 * packed dim values each, and weights w, empty for a non-rational curve. Evaluation finds the knot
 * span, computes the p + 1 basis functions alive there and blends the matching points. Knot
 * insertion, refinement and degree elevation work on homogeneous points (coordinates times weight,
 * then the weight), so one linear blend serves both kinds of curve. trim builds on single knot
 * insertion, clampEnds and elevateDegree on bulk refinement. Both interpolations fill a linear
 * system from the basis functions, and closed curves get their stored form from wrapPeriodic.
 */
#include "NurbsCore.h"

#include <algorithm>
#include <cmath>

namespace kxp::nurbs {

// n is the index of the last control point, so the domain is [U[p], U[n + 1]]. The result s lies
// in p..n, and values outside the domain get the nearest end span. With p = 2 and U = 0 0 0 1 2 2
// 2, n is 3 and u = 1 gives 3, the span that starts at 1.
int findSpan(int n, int p, double u, const std::vector<double>& U) {
  if (u >= U[n + 1]) {
    // The domain end belongs to the last non-empty span, so a curve can be evaluated at its end
    // point; the walk back skips repeated knots.
    int s = n;
    while (s > p && U[s] >= U[s + 1]) --s;
    return s;
  }
  if (u <= U[p]) {
    // Moves to the last copy of the start knot, because the spans between copies are empty.
    int s = p;
    while (s < n && U[s + 1] <= U[p]) ++s;
    return s;
  }
  // The search keeps U[lo] <= u < U[hi]. The two branches above have dealt with the domain ends,
  // so this holds at the start and the loop must end, given ascending knots.
  int lo = p, hi = n + 1;
  int mid = (lo + hi) / 2;
  while (u < U[mid] || u >= U[mid + 1]) {
    if (u < U[mid]) hi = mid; else lo = mid;
    mid = (lo + hi) / 2;
  }
  return mid;
}

// Builds the p + 1 non-zero basis functions degree by degree, reusing N in place; N[j] belongs to
// control point span - p + j. For p = 1, U = 0 0 1 1, span 1 and u = 0.25, left[1] is 0.25 and
// right[1] is 0.75, which gives N = 0.75, 0.25. The local arrays limit p to 31.
void basisFuns(int span, double u, int p, const std::vector<double>& U, double* N) {
  double left[32], right[32];
  N[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[span + 1 - j];
    right[j] = U[span + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      // A zero knot difference counts as a zero term, the usual convention for repeated knots.
      const double temp = den != 0.0 ? N[r] / den : 0.0;
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
}

// Writes nd + 1 rows of p + 1 values to ders: row k holds the k-th derivatives, row 0 the
// functions themselves. The work arrays limit p to 25.
void dersBasisFuns(int span, double u, int p, int nd, const std::vector<double>& U, double* ders) {
  // ndu holds the basis functions and the knot differences (The NURBS Book, A2.3).
  double ndu[26 * 26];
  auto NDU = [&](int i, int j) -> double& { return ndu[i * (p + 1) + j]; };
  double left[32], right[32];
  NDU(0, 0) = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[span + 1 - j];
    right[j] = U[span + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      // Entries below the diagonal keep the knot differences; those on and above it keep the
      // function values of each lower degree. The derivative loop below needs both.
      NDU(j, r) = right[r + 1] + left[j - r];
      const double temp = NDU(j, r) != 0.0 ? NDU(r, j - 1) / NDU(j, r) : 0.0;
      NDU(r, j) = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    NDU(j, j) = saved;
  }
  // Derivatives of order above p vanish, and their rows keep this zero because the loops below
  // stop at min(nd, p).
  for (int k = 0; k <= nd; ++k)
    for (int j = 0; j <= p; ++j) ders[k * (p + 1) + j] = 0.0;
  for (int j = 0; j <= p; ++j) ders[j] = NDU(j, p);
  const int top = std::min(nd, p);
  double a[2 * 26];
  auto A = [&](int s, int j) -> double& { return a[s * (p + 1) + j]; };
  for (int r = 0; r <= p; ++r) {
    // Two rows of coefficients take turns: s1 holds those of order k - 1 while s2 receives those
    // of order k.
    int s1 = 0, s2 = 1;
    A(0, 0) = 1.0;
    for (int k = 1; k <= top; ++k) {
      double d = 0.0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        const double den = NDU(pk + 1, rk);
        A(s2, 0) = den != 0.0 ? A(s1, 0) / den : 0.0;
        d = A(s2, 0) * NDU(rk, pk);
      }
      // These bounds keep rk + j within 0..pk, where lower-degree functions exist. For p = 3, k =
      // 2 and r = 0 they are 2 and 1, so the loop is skipped.
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        const double den = NDU(pk + 1, rk + j);
        A(s2, j) = den != 0.0 ? (A(s1, j) - A(s1, j - 1)) / den : 0.0;
        d += A(s2, j) * NDU(rk + j, pk);
      }
      if (r <= pk) {
        const double den = NDU(pk + 1, r);
        A(s2, k) = den != 0.0 ? -A(s1, k - 1) / den : 0.0;
        d += A(s2, k) * NDU(r, pk);
      }
      ders[k * (p + 1) + r] = d;
      std::swap(s1, s2);
    }
  }
  // The recurrence left out the factor p! / (p - k)!. For p = 3 the running product f is 3, 6 and
  // 6 for k = 1, 2 and 3.
  double f = p;
  for (int k = 1; k <= top; ++k) {
    for (int j = 0; j <= p; ++j) ders[k * (p + 1) + j] *= f;
    f *= (p - k);
  }
}

// Writes the point and its first nd derivatives to out, dim values each. The fixed buffers require
// p <= 25, nd <= 7 and dim <= 3, and nothing here checks this.
void evalDerivs(int p, const std::vector<double>& U, const std::vector<double>& ctrl,
                const std::vector<double>& w, int dim, double u, int nd, double* out) {
  const int n = static_cast<int>(ctrl.size()) / dim - 1;
  const bool rational = !w.empty();
  const int hd = dim + 1;  // homogeneous coordinates, last is the weight
  const int span = findSpan(n, p, u, U);
  // Stack buffers: degree <= 25, derivatives <= 7.
  double ders[8 * 26];
  if (nd == 0) basisFuns(span, u, p, U, ders);
  else dersBasisFuns(span, u, p, nd, U, ders);
  double A[8 * 4] = {0.0};
  for (int k = 0; k <= nd; ++k) {
    for (int j = 0; j <= p; ++j) {
      const int idx = span - p + j;
      const double b = ders[k * (p + 1) + j];
      const double wt = rational ? w[idx] : 1.0;
      for (int c = 0; c < dim; ++c) A[k * hd + c] += b * ctrl[idx * dim + c] * wt;
      // The last slot of row k collects the k-th derivative of the weight function, which the
      // quotient rule needs.
      A[k * hd + dim] += b * wt;
    }
  }
  if (!rational) {
    for (int k = 0; k <= nd; ++k)
      for (int c = 0; c < dim; ++c) out[k * dim + c] = A[k * hd + c];
    return;
  }
  // Quotient rule: C(k) = (A(k) - sum_{i=1..k} binom(k,i) w(i) C(k-i)) / w.
  const double w0 = A[dim];
  // Rows must be computed in ascending k, since each one reads the finished lower derivatives back
  // from out.
  for (int k = 0; k <= nd; ++k) {
    for (int c = 0; c < dim; ++c) {
      double v = A[k * hd + c];
      double binom = 1.0;
      for (int i = 1; i <= k; ++i) {
        // Steps through the binomial coefficients without factorials: for k = 3 the values are 3,
        // 3, 1.
        binom = binom * (k - i + 1) / i;
        v -= binom * A[i * hd + dim] * out[(k - i) * dim + c];
      }
      out[k * dim + c] = w0 != 0.0 ? v / w0 : 0.0;
    }
  }
}

int multiplicity(const std::vector<double>& U, double u, double tol) {
  int m = 0;
  for (double k : U)
    if (std::fabs(k - u) <= tol) ++m;
  return m;
}

// Adds one copy of u without changing the curve's shape. Returns false and leaves the arrays alone
// when u is not strictly inside the domain or already occurs p times. The local points a and b
// allow dim up to 3.
bool insertKnot(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w,
                int dim, double u) {
  const int n = static_cast<int>(ctrl.size()) / dim - 1;
  if (!(u > U[p] && u < U[n + 1])) return false;
  const int k = findSpan(n, p, u, U);
  int s = 0;
  // Copies are counted by exact equality, so a caller with a nearly equal value has to snap it
  // first, as makeFullMultiplicity does.
  for (int i = k; i >= 0 && U[i] == u; --i) ++s;
  if (s >= p) return false;
  const bool rational = !w.empty();
  const int hd = dim + 1;
  // Homogeneous control points of the affected range.
  auto hom = [&](int i, double* h) {
    const double wt = rational ? w[i] : 1.0;
    for (int c = 0; c < dim; ++c) h[c] = ctrl[i * dim + c] * wt;
    h[dim] = wt;
  };
  std::vector<double> Q((n + 2) * hd);
  // Points up to k - p keep their index and points from k - s on move up by one; the p - s slots
  // between them are blended below.
  for (int i = 0; i <= k - p; ++i) hom(i, &Q[i * hd]);
  for (int i = k - s; i <= n; ++i) hom(i, &Q[(i + 1) * hd]);
  for (int i = k - p + 1; i <= k - s; ++i) {
    const double den = U[i + p] - U[i];
    // For p = 2, U = 0 0 0 1 1 1 and u = 0.5, k is 2 and alpha is 0.5 for i = 1 and 2. The new
    // points are P0, the midpoint of P0 and P1, the midpoint of P1 and P2, and P2.
    const double alpha = den != 0.0 ? (u - U[i]) / den : 0.0;
    double a[4], b[4];
    hom(i, a);
    hom(i - 1, b);
    for (int c = 0; c < hd; ++c) Q[i * hd + c] = alpha * a[c] + (1.0 - alpha) * b[c];
  }
  ctrl.assign((n + 2) * dim, 0.0);
  if (rational) w.assign(n + 2, 1.0);
  for (int i = 0; i <= n + 1; ++i) {
    const double wt = Q[i * hd + dim];
    for (int c = 0; c < dim; ++c) ctrl[i * dim + c] = rational ? Q[i * hd + c] / wt : Q[i * hd + c];
    if (rational) w[i] = wt;
  }
  // Going in after index k puts u behind its existing copies and keeps U ascending.
  U.insert(U.begin() + k + 1, u);
  return true;
}

namespace {

// Raises the multiplicity of u to p (u inside the interval) and snaps it onto an
// existing knot within tolerance. Returns the snapped value.
double makeFullMultiplicity(int p, std::vector<double>& U, std::vector<double>& ctrl,
                            std::vector<double>& w, int dim, double u, double tol) {
  // The snap makes u bit-equal to the stored knot, which the exact comparisons here, in insertKnot
  // and in trim depend on.
  for (double k : U)
    if (std::fabs(k - u) <= tol) { u = k; break; }
  int m = 0;
  for (double k : U)
    if (k == u) ++m;
  for (int i = m; i < p; ++i)
    if (!insertKnot(p, U, ctrl, w, dim, u)) break;
  return u;
}

}  // namespace

// Cuts the curve down to [a, b]. Both cuts get knots of multiplicity p, so that a control point
// lies on the curve there, and then the arrays between those two points are copied out. Ends that
// overshoot the domain by no more than knotTol are pulled back onto it; a remaining range of
// knotTol or less is refused.
bool trim(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w,
          int dim, double a, double b, double knotTol) {
  int n = static_cast<int>(ctrl.size()) / dim - 1;
  if (!(a < b) || a < U[p] - knotTol || b > U[n + 1] + knotTol) return false;
  a = std::max(a, U[p]);
  b = std::min(b, U[n + 1]);
  if (b - a <= knotTol) return false;
  const bool rational = !w.empty();
  // End first: cut after the control point at b.
  if (b < U[n + 1]) b = makeFullMultiplicity(p, U, ctrl, w, dim, b, knotTol);
  else b = U[n + 1];
  n = static_cast<int>(ctrl.size()) / dim - 1;
  int first = 0;
  while (U[first] < b) ++first;
  int eIdx = first - 1;
  if (b >= U[n + 1]) eIdx = n;
  if (a > U[p]) a = makeFullMultiplicity(p, U, ctrl, w, dim, a, knotTol);
  else a = U[p];
  // Insertion at a shifted the indices after it by the number of knots added.
  n = static_cast<int>(ctrl.size()) / dim - 1;
  first = 0;
  while (U[first] < b) ++first;
  // With p copies of b in place, the control point just before the first copy lies on the curve at
  // b.
  eIdx = (b >= U[n + 1]) ? n : first - 1;
  int r = 0;
  while (U[r] < a) ++r;
  int c = 0;
  while (r + c < static_cast<int>(U.size()) && U[r + c] == a) ++c;
  // The control point on the curve at a sits p places before the last copy of a: with p = 3 and
  // copies at 4, 5 and 6, r is 4, c is 3 and sIdx is 3.
  int sIdx = r + c - p - 1;
  if (sIdx < 0) sIdx = 0;
  if (eIdx < sIdx + 1) return false;
  // Takes p + 1 knots more than the control points kept, the count the new curve needs.
  std::vector<double> nU(U.begin() + sIdx, U.begin() + eIdx + p + 2);
  // The cuts carry p copies of their knot, so the outermost entries are still neighbours from the
  // old curve; overwriting them gives p + 1 equal knots at both ends.
  for (int i = 0; i <= p; ++i) nU[i] = a;
  for (int i = 0; i <= p; ++i) nU[nU.size() - 1 - i] = b;
  std::vector<double> nC(ctrl.begin() + sIdx * dim, ctrl.begin() + (eIdx + 1) * dim);
  if (rational) {
    std::vector<double> nW(w.begin() + sIdx, w.begin() + eIdx + 1);
    w.swap(nW);
  }
  U.swap(nU);
  ctrl.swap(nC);
  return true;
}

// Runs the curve backwards over the same domain: the knots are mirrored about its middle, then
// points and weights change order. An empty w stays empty.
void reverse(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w, int dim) {
  const int n = static_cast<int>(ctrl.size()) / dim - 1;
  const int m = static_cast<int>(U.size()) - 1;
  const double sum = U[p] + U[n + 1];
  std::vector<double> nU(m + 1);
  for (int i = 0; i <= m; ++i) nU[i] = sum - U[m - i];
  U.swap(nU);
  for (int i = 0, j = n; i < j; ++i, --j)
    for (int c = 0; c < dim; ++c) std::swap(ctrl[i * dim + c], ctrl[j * dim + c]);
  std::reverse(w.begin(), w.end());
}

namespace {

// Inserts the sorted knots X (each inside [U[p], U[n+1]]) into the knot vector
// in one backward pass over homogeneous control points Pw (hd values each):
// every control point is written once, whatever the number of knots.
void refineKnotsHomogeneous(int p, std::vector<double>& U, std::vector<double>& Pw, int hd,
                            const std::vector<double>& X) {
  if (X.empty()) return;
  const int n = static_cast<int>(Pw.size()) / hd - 1;
  const int m = n + p + 1;
  const int r = static_cast<int>(X.size()) - 1;
  // X must be ascending, as its first and last values bound the range that changes. Knots and
  // points outside a..b are copied unchanged, the upper ones moved up by r + 1 places.
  const int a = findSpan(n, p, X.front(), U);
  const int b = findSpan(n, p, X.back(), U) + 1;
  std::vector<double> Q(static_cast<std::size_t>(n + r + 2) * hd);
  std::vector<double> nU(static_cast<std::size_t>(m + r + 2));
  auto copyPoint = [&](double* to, const double* from) {
    for (int c = 0; c < hd; ++c) to[c] = from[c];
  };
  for (int j = 0; j <= a - p; ++j) copyPoint(&Q[j * hd], &Pw[j * hd]);
  for (int j = b - 1; j <= n; ++j) copyPoint(&Q[(j + r + 1) * hd], &Pw[j * hd]);
  for (int j = 0; j <= a; ++j) nU[j] = U[j];
  for (int j = b + p; j <= m; ++j) nU[j + r + 1] = U[j];
  // i reads the old knots and k writes the new ones, both moving down from the top of the affected
  // range.
  int i = b + p - 1, k = b + p + r;
  for (int j = r; j >= 0; --j) {
    // Old knots not below X[j] go across first, each with its control point, so that nU fills in
    // descending order.
    while (X[j] <= U[i] && i > a) {
      copyPoint(&Q[(k - p - 1) * hd], &Pw[(i - p - 1) * hd]);
      nU[k] = U[i];
      --k;
      --i;
    }
    // Seeds the slot below with the current point; the loop over l then blends p neighbouring
    // points, as a single knot insertion would.
    copyPoint(&Q[(k - p - 1) * hd], &Q[(k - p) * hd]);
    for (int l = 1; l <= p; ++l) {
      const int ind = k - p + l;
      double alpha = nU[k + l] - X[j];
      // Here the blend reduces to a plain copy. Taking it apart also avoids a division by a
      // difference that may itself be zero.
      if (alpha == 0.0) {
        copyPoint(&Q[(ind - 1) * hd], &Q[ind * hd]);
      } else {
        alpha /= nU[k + l] - U[i - p + l];
        for (int c = 0; c < hd; ++c)
          Q[(ind - 1) * hd + c] = alpha * Q[(ind - 1) * hd + c] + (1.0 - alpha) * Q[ind * hd + c];
      }
    }
    nU[k] = X[j];
    --k;
  }
  U.swap(nU);
  Pw.swap(Q);
}

}  // namespace

// Rewrites the curve so that it starts and ends at control points, with p + 1 equal knots at both
// ends and the domain unchanged. For p = 2 and U = 0 1 2 3 4 5 the domain is [2, 3]; refinement
// gives 0 1 2 2 3 3 4 5, and cutting off the outside leaves 2 2 2 3 3 3 with three points.
bool clampEnds(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w, int dim) {
  const int n = static_cast<int>(ctrl.size()) / dim - 1;
  if (n < 1 || p < 1 || static_cast<int>(U.size()) != n + p + 2) return false;
  const double a = U[p], b = U[n + 1];
  if (!(a < b)) return false;
  const bool rational = !w.empty();
  const int hd = dim + 1;
  std::vector<double> X;
  // Queues the copies that k lacks to reach multiplicity p. equal_range needs ascending knots, and
  // a is raised before b so that X is ascending too.
  auto raise = [&](double k) {
    const auto run = std::equal_range(U.begin(), U.end(), k);
    for (auto m = run.second - run.first; m < p; ++m) X.push_back(k);
  };
  raise(a);
  raise(b);
  std::vector<double> Pw;
  for (int i = 0; i <= n; ++i) {
    const double wt = rational ? w[i] : 1.0;
    for (int c = 0; c < dim; ++c) Pw.push_back(ctrl[i * dim + c] * wt);
    Pw.push_back(wt);
  }
  std::vector<double> bU = U;
  refineKnotsHomogeneous(p, bU, Pw, hd, X);
  // With a knot of multiplicity p or more, the control point p places before
  // its last copy lies on the curve there, and so does the one before the
  // first copy of the end knot.
  const int lastA = static_cast<int>(std::upper_bound(bU.begin(), bU.end(), a) - bU.begin()) - 1;
  const int firstB = static_cast<int>(std::lower_bound(bU.begin(), bU.end(), b) - bU.begin());
  const int first = lastA - p, last = firstB - 1;
  if (first < 0 || last < first + 1 || (last + 1) * hd > static_cast<int>(Pw.size())) return false;
  std::vector<double> nU(p + 1, a), nC, nW;
  for (int i = lastA + 1; i < firstB; ++i) nU.push_back(bU[i]);
  for (int i = 0; i <= p; ++i) nU.push_back(b);
  for (int i = first; i <= last; ++i) {
    const double wt = Pw[i * hd + dim];
    for (int c = 0; c < dim; ++c) nC.push_back(rational ? Pw[i * hd + c] / wt : Pw[i * hd + c]);
    if (rational) nW.push_back(wt);
  }
  // The inputs are replaced after this check, so a false return leaves them as they were.
  if (static_cast<int>(nU.size()) != static_cast<int>(nC.size()) / dim + p + 1) return false;
  U.swap(nU);
  ctrl.swap(nC);
  w.swap(nW);
  return true;
}

// Raises the degree by times without changing the curve: split into Bezier pieces, raise each
// piece, join them again. p, U, ctrl and w change together at the very end, so a failure leaves
// them untouched.
bool elevateDegree(int& p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w,
                   int dim, int times) {
  const int n = static_cast<int>(ctrl.size()) / dim - 1;
  if (n < 1 || p < 1 || times < 1) return false;
  const bool rational = !w.empty();
  const int hd = dim + 1;
  const double a = U[p], b = U[n + 1];
  if (!(a < b)) return false;
  // Split into Bezier pieces in one refinement: the ends and every interior
  // knot are raised to multiplicity p, so that each non-empty span's p + 1
  // control points are the Bezier points of its piece.
  std::vector<double> distinct;
  std::vector<double> X;
  // Knots are sorted: the multiplicity of a value is the length of its run.
  auto raise = [&](double k) {
    const auto run = std::equal_range(U.begin(), U.end(), k);
    for (auto m = run.second - run.first; m < p; ++m) X.push_back(k);
  };
  // Start, interior knots and end are raised in this order to give refineKnotsHomogeneous an
  // ascending X.
  raise(a);
  for (int i = p + 1; i <= n; ++i)
    if (U[i] > a && U[i] < b && (distinct.empty() || distinct.back() != U[i])) {
      distinct.push_back(U[i]);
      raise(U[i]);
    }
  raise(b);
  std::vector<double> Pw;
  Pw.reserve(static_cast<std::size_t>(n + 1) * hd);
  for (int i = 0; i <= n; ++i) {
    const double wt = rational ? w[i] : 1.0;
    for (int c = 0; c < dim; ++c) Pw.push_back(ctrl[i * dim + c] * wt);
    Pw.push_back(wt);
  }
  std::vector<double> bU = U;
  refineKnotsHomogeneous(p, bU, Pw, hd, X);
  const int segs = static_cast<int>(distinct.size()) + 1;
  const int nb = static_cast<int>(Pw.size()) / hd - 1;
  // Selects non-empty spans inside the domain; an unclamped curve also has spans outside [a, b],
  // which must not become pieces.
  auto isPiece = [&](int k) { return bU[k] < bU[k + 1] && bU[k + 1] > a && bU[k] < b; };
  int found = 0;
  for (int k = p; k <= nb && found < segs; ++k)
    if (isPiece(k)) ++found;
  if (found != segs) return false;
  // Each piece is raised by one degree at a time, exactly as the whole curve
  // raised once per degree: Q_i = i/(d+1) P_{i-1} + (1 - i/(d+1)) P_i, the
  // points passing between two raises through control points and weights.
  // The pieces join at shared end points, which every raise keeps.
  const int q = p + times;
  // Neighbouring pieces share one point. Raising two pieces from degree 2 to 3 gives 2 * 3 + 1 = 7
  // points and 4 + 3 + 4 = 11 knots, which is nc + q + 1.
  const int nc = segs * q + 1;
  std::vector<double> nCtrl, nW;
  nCtrl.reserve(static_cast<std::size_t>(nc) * dim);
  if (rational) nW.reserve(static_cast<std::size_t>(nc));
  std::vector<double> cur(static_cast<std::size_t>(q + 1) * hd), next(cur.size());
  int s = 0;
  for (int k = p; k <= nb && s < segs; ++k) {
    if (!isPiece(k)) continue;
    std::copy_n(&Pw[static_cast<std::size_t>(k - p) * hd], static_cast<std::size_t>(p + 1) * hd, cur.begin());
    for (int d = p; d < q; ++d) {
      if (d > p) {
        for (int i = 0; i <= d; ++i) {
          double* P = &cur[static_cast<std::size_t>(i) * hd];
          if (rational) {
            const double wt = P[dim];
            // Dividing and multiplying by the same weight can change the last bits. It reproduces
            // the rounding of a curve stored between two raises, so simplifying it away could
            // alter results.
            for (int c = 0; c < dim; ++c) P[c] = P[c] / wt * wt;
          } else {
            // Resets the weight to exactly 1, since blending ones may leave a rounding error.
            P[dim] = 1.0;
          }
        }
      }
      const int e = d + 1;
      for (int i = 0; i <= e; ++i) {
        const double al = static_cast<double>(i) / e;
        for (int c = 0; c < hd; ++c) {
          // At i = 0 and i = e one neighbour does not exist; its factor is zero there, so the end
          // points pass through unchanged. From degree 2 to 3 the first inner point is P0 / 3 + 2
          // P1 / 3.
          const double prev = i > 0 ? cur[static_cast<std::size_t>(i - 1) * hd + c] : 0.0;
          const double here = i <= d ? cur[static_cast<std::size_t>(i) * hd + c] : 0.0;
          next[static_cast<std::size_t>(i) * hd + c] = al * prev + (1.0 - al) * here;
        }
      }
      cur.swap(next);
    }
    // Later pieces skip their first point, which the piece before has already written.
    for (int i = (s == 0 ? 0 : 1); i <= q; ++i) {
      const double* P = &cur[static_cast<std::size_t>(i) * hd];
      const double wt = P[dim];
      for (int c = 0; c < dim; ++c) nCtrl.push_back(rational ? P[c] / wt : P[c]);
      if (rational) nW.push_back(wt);
    }
    ++s;
  }
  std::vector<double> nU;
  nU.reserve(static_cast<std::size_t>(nc + q + 1));
  for (int i = 0; i <= q; ++i) nU.push_back(a);
  for (double k : distinct)
    for (int i = 0; i < q; ++i) nU.push_back(k);
  for (int i = 0; i <= q; ++i) nU.push_back(b);
  // The pieces join with multiplicity q at interior knots; the curve is the same
  // and the knot vector is consistent (nc + q + 1 knots).
  if (static_cast<int>(nCtrl.size()) != nc * dim || static_cast<int>(nU.size()) != nc + q + 1) return false;
  U.swap(nU);
  ctrl.swap(nCtrl);
  w.swap(nW);
  p = q;
  return true;
}

// A row stores kl + ku + 1 band entries plus kl more on the right, room for the fill that row
// swaps create during elimination.
BandMatrix::BandMatrix(int n, int kl, int ku)
    : mN(n), mKl(kl), mKu(ku), mWidth(2 * kl + ku + 1), mA(static_cast<size_t>(n) * (2 * kl + ku + 1), 0.0) {}

// Row i covers columns i - kl to i + kl + ku, and the index is not checked. With kl = ku = 3, row
// 5 keeps column 2 at offset 0 and column 11 at offset 9. get() returns zero outside that range
// instead.
double& BandMatrix::at(int i, int j) { return mA[static_cast<size_t>(i) * mWidth + (j - i + mKl)]; }

double BandMatrix::get(int i, int j) const {
  const int off = j - i + mKl;
  if (off < 0 || off >= mWidth) return 0.0;
  return mA[static_cast<size_t>(i) * mWidth + off];
}

// Gaussian elimination with partial pivoting, done in place: the matrix is used up, so it must be
// filled again before another solve. b holds nrhs right-hand sides one after the other, n values
// each, and receives the solutions; after a false return its content is not a solution.
bool BandMatrix::solve(std::vector<double>& b, int nrhs) {
  const int n = mN;
  double scale = 0.0;
  for (double v : mA) scale = std::max(scale, std::fabs(v));
  if (scale == 0.0) return false;
  // The singularity limit follows the largest entry, so scaling the whole matrix does not change
  // the verdict.
  const double tiny = scale * 1e-14;
  for (int k = 0; k < n; ++k) {
    const int last = std::min(n - 1, k + mKl);
    int piv = k;
    double best = std::fabs(get(k, k));
    for (int i = k + 1; i <= last; ++i)
      if (std::fabs(get(i, k)) > best) { best = std::fabs(get(i, k)); piv = i; }
    if (best <= tiny) return false;
    // A row swapped up from as far as kl below can reach column k + kl + ku, so swaps and
    // elimination must run that far.
    const int colEnd = std::min(n - 1, k + mKl + mKu);
    if (piv != k) {
      for (int j = k; j <= colEnd; ++j) std::swap(at(k, j), at(piv, j));
      for (int r = 0; r < nrhs; ++r) std::swap(b[r * n + k], b[r * n + piv]);
    }
    const double d = get(k, k);
    for (int i = k + 1; i <= last; ++i) {
      const double f = get(i, k) / d;
      if (f == 0.0) continue;
      for (int j = k; j <= colEnd; ++j) at(i, j) -= f * get(k, j);
      for (int r = 0; r < nrhs; ++r) b[r * n + i] -= f * b[r * n + k];
    }
  }
  for (int r = 0; r < nrhs; ++r) {
    // Dividing by the diagonal needs no test here, because each pivot passed the limit above.
    for (int i = n - 1; i >= 0; --i) {
      double v = b[r * n + i];
      const int colEnd = std::min(n - 1, i + mKl + mKu);
      for (int j = i + 1; j <= colEnd; ++j) v -= get(i, j) * b[r * n + j];
      b[r * n + i] = v / get(i, i);
    }
  }
  return true;
}

// Finds the cubic through the points at strictly ascending params. An end with a defined condition
// takes start.d or end.d as its first derivative; otherwise the second derivative there is zero. U
// is rewritten before the system is solved, so use the outputs only after a true return.
bool interpolateCubic(const std::vector<double>& pts, int dim, const std::vector<double>& params,
                      const EndCondition& start, const EndCondition& end, std::vector<double>& U,
                      std::vector<double>& ctrl) {
  const int count = static_cast<int>(params.size());
  if (count < 2 || static_cast<int>(pts.size()) != count * dim) return false;
  for (int i = 1; i < count; ++i)
    if (!(params[i] > params[i - 1])) return false;
  const int p = 3;
  // There are count point conditions and two end conditions, hence count + 2 unknown control
  // points. The inner params become simple knots and the ends fourfold ones, count + 6 knots in
  // total.
  const int nc = count + 2;
  U.clear();
  for (int i = 0; i < 4; ++i) U.push_back(params.front());
  for (int i = 1; i < count - 1; ++i) U.push_back(params[i]);
  for (int i = 0; i < 4; ++i) U.push_back(params.back());
  BandMatrix A(nc, 3, 3);
  std::vector<double> rhs(static_cast<size_t>(nc) * dim, 0.0);
  double ders[3 * 26];
  // Writes one equation: the derivative of the given order at u, as a combination of the four
  // control points alive there. It reads U, which must be complete by now.
  auto setRow = [&](int row, double u, int order) {
    const int span = findSpan(nc - 1, p, u, U);
    dersBasisFuns(span, u, p, 2, U, ders);
    for (int j = 0; j <= p; ++j) {
      const int col = span - p + j;
      const double v = ders[order * (p + 1) + j];
      if (v != 0.0) A.at(row, col) = v;
    }
  };
  // Row 0 and the last row pin the end points.
  setRow(0, params.front(), 0);
  // The right-hand sides are stored coordinate by coordinate, as BandMatrix::solve expects, while
  // pts and ctrl are stored point by point; the copy after the solve converts back.
  for (int c = 0; c < dim; ++c) rhs[c * nc + 0] = pts[c];
  // The end conditions sit next to the end rows, which keeps the non-zero entries within three
  // places of the diagonal, the band A was given.
  setRow(1, params.front(), start.defined ? 1 : 2);
  for (int c = 0; c < dim; ++c) rhs[c * nc + 1] = start.defined ? start.d[c] : 0.0;
  for (int k = 1; k < count - 1; ++k) {
    setRow(k + 1, params[k], 0);
    for (int c = 0; c < dim; ++c) rhs[c * nc + k + 1] = pts[k * dim + c];
  }
  setRow(nc - 2, params.back(), end.defined ? 1 : 2);
  for (int c = 0; c < dim; ++c) rhs[c * nc + nc - 2] = end.defined ? end.d[c] : 0.0;
  setRow(nc - 1, params.back(), 0);
  for (int c = 0; c < dim; ++c) rhs[c * nc + nc - 1] = pts[(count - 1) * dim + c];
  if (!A.solve(rhs, dim)) return false;
  ctrl.assign(static_cast<size_t>(nc) * dim, 0.0);
  for (int i = 0; i < nc; ++i)
    for (int c = 0; c < dim; ++c) ctrl[i * dim + c] = rhs[c * nc + i];
  for (double v : ctrl)
    if (!std::isfinite(v)) return false;
  return true;
}

// Takes one period, n control points and n + 1 knots, and extends it by p knots at both ends and p
// repeated points. For p = 2 and U = 0 1 3 the steps are 1 and 2, and the result is -3 -2 0 1 3 4
// 6 with four points. The domain stays [0, 3].
bool wrapPeriodic(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w, int dim) {
  const int n = static_cast<int>(ctrl.size()) / dim;
  if (p < 1 || n < 1 || static_cast<int>(U.size()) != n + 1 || (!w.empty() && static_cast<int>(w.size()) != n))
    return false;
  std::vector<double> d(n);
  for (int i = 0; i < n; ++i) d[i] = U[i + 1] - U[i];
  std::vector<double> E(n + 2 * p + 1);
  for (int i = 0; i <= n; ++i) E[p + i] = U[i];
  // Steps are taken cyclically from the end of the period going down and from its start going up;
  // the modulo also covers p larger than n.
  for (int j = 1; j <= p; ++j) E[p - j] = E[p - j + 1] - d[((n - j) % n + n) % n];
  for (int j = 1; j <= p; ++j) E[p + n + j] = E[p + n + j - 1] + d[(j - 1) % n];
  U.swap(E);
  for (int i = 0; i < p; ++i)
    for (int c = 0; c < dim; ++c) ctrl.push_back(ctrl[(i % n) * dim + c]);
  if (!w.empty())
    for (int i = 0; i < p; ++i) w.push_back(w[i % n]);
  return true;
}

// Turns a closed curve into the form wrapPeriodic stores. Ends that are not p + 1 equal knots are
// clamped first, on copies, so the inputs change only on success.
bool clampedToPeriodic(int p, std::vector<double>& U, std::vector<double>& ctrl, std::vector<double>& w,
                       int dim) {
  int n = static_cast<int>(ctrl.size()) / dim - 1;
  if (p < 1 || n < 1 || static_cast<int>(U.size()) != n + p + 2) return false;
  bool clamped = true;
  for (int i = 1; i <= p; ++i) clamped = clamped && U[i] == U[0] && U[n + 1 + i] == U[n + 1];
  std::vector<double> cU = U, cC = ctrl, cW = w;
  if (!clamped && !clampEnds(p, cU, cC, cW, dim)) return false;
  n = static_cast<int>(cC.size()) / dim - 1;
  // One period: the joint knot p times, the inner knots, the end once. With
  // the joint of multiplicity p the control point at the joint is the p-th
  // stored one, so the clamped points move p - 1 places up.
  std::vector<double> V(cU.begin() + 1, cU.begin() + n + 2);
  std::vector<double> D(static_cast<std::size_t>(n) * dim), Dw;
  for (int j = 0; j < n; ++j) {
    // For p = 3 and n = 4, clamped point 0 lands at j = 2. The last clamped point is never copied,
    // so the curve must be closed, with first and last points that coincide.
    const int from = ((j - p + 1) % n + n) % n;
    for (int c = 0; c < dim; ++c) D[j * dim + c] = cC[from * dim + c];
    if (!cW.empty()) Dw.push_back(cW[from]);
  }
  if (!wrapPeriodic(p, V, D, Dw, dim)) return false;
  U.swap(V);
  ctrl.swap(D);
  w.swap(Dw);
  return true;
}

namespace {

// Solves a tridiagonal system in place (no pivoting: the interpolation
// matrices are totally positive). lo[i], di[i], up[i] are row i's entries.
bool solveTridiagonal(const std::vector<double>& lo, std::vector<double> di, const std::vector<double>& up,
                      std::vector<double>& x) {
  const int n = static_cast<int>(di.size());
  // c keeps the scaled upper entries of the forward pass for the back substitution. di is a copy,
  // so the caller's matrix survives and can serve a second right-hand side.
  std::vector<double> c(n, 0.0);
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      di[i] -= lo[i] * c[i - 1];
      x[i] -= lo[i] * x[i - 1];
    }
    if (di[i] == 0.0) return false;
    // up[n - 1] is not read here, nor is lo[0] above, which lets the periodic solver leave its
    // corner entries in those places.
    c[i] = i + 1 < n ? up[i] / di[i] : 0.0;
    x[i] /= di[i];
  }
  for (int i = n - 2; i >= 0; --i) x[i] -= c[i] * x[i + 1];
  return true;
}

}  // namespace

// Finds the closed cubic through m points. params has m + 1 values, the last one closing the
// period back to point 0. At least two points and strictly ascending params are needed, and U and
// ctrl are replaced only on success.
bool interpolateCubicPeriodic(const std::vector<double>& pts, int dim, const std::vector<double>& params,
                              std::vector<double>& U, std::vector<double>& ctrl) {
  const int m = static_cast<int>(params.size()) - 1;
  if (m < 2 || static_cast<int>(pts.size()) != m * dim) return false;
  for (int i = 1; i <= m; ++i)
    if (!(params[i] > params[i - 1])) return false;
  const int p = 3;
  // The knots of the stored form, from a placeholder set of control points.
  std::vector<double> E = params, zero(static_cast<std::size_t>(m) * dim, 0.0), none;
  if (!wrapPeriodic(p, E, zero, none, dim)) return false;
  const int nn = m + p;
  // Row i: the curve at params[i] equals point i. At a simple knot only three
  // basis functions are non-zero: those of the control points i, i+1, i+2
  // (modulo m). With y[k] = D[k + 1] the system is cyclic tridiagonal.
  std::vector<double> lo(m), di(m), up(m);
  double N[4];
  for (int i = 0; i < m; ++i) {
    const int span = findSpan(nn - 1, p, params[i], E);
    basisFuns(span, params[i], p, E, N);
    double row[3] = {0.0, 0.0, 0.0};
    for (int j = 0; j <= p; ++j) {
      if (N[j] == 0.0) continue;
      // The offset from i is taken modulo m because the last p stored points repeat the first
      // ones.
      const int off = (((span - p + j) - i) % m + m) % m;
      if (off > 2) return false;
      // Adding matters for m = 2, where offsets 0 and 2 are the same unknown and both values end
      // up in row[0].
      row[off] += N[j];
    }
    lo[i] = row[0];
    di[i] = row[1];
    up[i] = row[2];
  }
  std::vector<double> D(static_cast<std::size_t>(m) * dim);
  for (int c = 0; c < dim; ++c) {
    std::vector<double> x(m);
    for (int i = 0; i < m; ++i) x[i] = pts[i * dim + c];
    std::vector<double> y(m);
    if (m == 2) {
      // Both off-diagonal entries fall on the same other unknown.
      const double a00 = di[0], a01 = lo[0] + up[0], a10 = lo[1] + up[1], a11 = di[1];
      const double det = a00 * a11 - a01 * a10;
      if (!(std::fabs(det) > 0.0)) return false;
      y[0] = (x[0] * a11 - a01 * x[1]) / det;
      y[1] = (a00 * x[1] - a10 * x[0]) / det;
    } else {
      // Sherman-Morrison: the corners (row 0's lower, row m-1's upper) as a
      // rank-one change of a tridiagonal matrix.
      const double beta = lo[0], alpha = up[m - 1], gamma = -di[0];
      std::vector<double> dd = di;
      dd[0] -= gamma;
      dd[m - 1] -= alpha * beta / gamma;
      y = x;
      std::vector<double> z(m, 0.0);
      // z is the response to the column of the rank-one change, (gamma, 0, ..., 0, alpha).
      // Subtracting the right multiple of it from y puts the two corner entries back into the
      // solution.
      z[0] = gamma;
      z[m - 1] = alpha;
      if (!solveTridiagonal(lo, dd, up, y) || !solveTridiagonal(lo, dd, up, z)) return false;
      const double fact = (y[0] + beta * y[m - 1] / gamma) / (1.0 + z[0] + beta * z[m - 1] / gamma);
      for (int i = 0; i < m; ++i) y[i] -= fact * z[i];
    }
    // Undoes the shift y[k] = D[k + 1]; the last unknown wraps round to control point 0.
    for (int k = 0; k < m; ++k) D[((k + 1) % m) * dim + c] = y[k];
  }
  for (double v : D)
    if (!std::isfinite(v)) return false;
  std::vector<double> V = params, noWeights;
  if (!wrapPeriodic(p, V, D, noWeights, dim)) return false;
  U.swap(V);
  ctrl.swap(D);
  return true;
}

}  // namespace kxp::nurbs
