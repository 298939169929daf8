// Intersection of two parametric curves in 2 or 3 dimensions (a 3D problem
// projected along a direction is handed in as 2D coordinates). The curves are
// cut into pieces by their samples; pieces whose swollen boxes overlap give
// starting points for a damped Newton iteration on C1(t1) - C2(t2) = 0 that
// stays within the parameter ranges; converged solutions within the
// tolerance are kept, duplicates merged, and the result sorted by t1.
#pragma once

#include <functional>
#include <vector>

namespace kxp::cci {

struct Curve {
  int dim = 2;
  // out gets the point and nd derivatives, dim values each.
  std::function<void(double t, int nd, double* out)> eval;
  double lo = 0.0, hi = 0.0;
  std::vector<double> samples;  // sorted, lo and hi included
};

struct Hit {
  double t1 = 0.0, t2 = 0.0;
  bool tangential = false;
};

struct PiecePair {
  int i1, i2;  // piece indices (samples[i] .. samples[i + 1])
};

// With solve false only the touching piece pairs are collected.
void intersect(const Curve& c1, const Curve& c2, double tol, std::vector<Hit>& hits,
               std::vector<PiecePair>* touching = nullptr, bool solve = true);

// Refines one start (t1, t2); false when it does not converge within tol.
bool refine(const Curve& c1, const Curve& c2, double& t1, double& t2, double tol);

// Angle test of the derivatives at a solution.
bool isTangentAt(const Curve& c1, const Curve& c2, double t1, double t2);

}  // namespace kxp::cci
