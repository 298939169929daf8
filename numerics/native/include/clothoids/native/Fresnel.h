// Fresnel integrals, the kernel of every clothoid computation.
//
//   C(x) = integral from 0 to x of cos(pi t^2 / 2) dt
//   S(x) = integral from 0 to x of sin(pi t^2 / 2) dt
//
// Evaluated to about one unit in the last place (relative error below
// 2e-15 over the whole real line): a power series for |x| < 1, piecewise
// polynomials of the auxiliary functions f and g for 1 <= |x| < 12 and their
// asymptotic series beyond, with the phase pi x^2 / 2 reduced exactly.
#pragma once

namespace kxn {

// C(x) and S(x) together (both are odd functions).
void fresnelCS(double x, double& c, double& s);

// C(x) and S(x), and the cosine and sine of the phase pi x^2 / 2 (the
// direction of the curve (C, S) at x), for |x| <= 1e7.
void fresnelCSPhase(double x, double& c, double& s, double& cosPhase, double& sinPhase);

// The auxiliary functions for x >= 1: C = 1/2 + f sin(pi x^2/2) - g cos(pi x^2/2),
// S = 1/2 - f cos(pi x^2/2) - g sin(pi x^2/2).
void fresnelAux(double x, double& f, double& g);

}  // namespace kxn
