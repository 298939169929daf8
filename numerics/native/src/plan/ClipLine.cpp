// A segment clipped to an axis-aligned box (Liang-Barsky).
#include <native/NativeClip.h>

#include <cmath>
#include <limits>

namespace {

int outcode(double x, double y, double xmin, double ymin, double xmax, double ymax) {
  int c = 0;
  if (x < xmin) c |= 1;
  if (x > xmax) c |= 2;
  if (y < ymin) c |= 4;
  if (y > ymax) c |= 8;
  return c;
}

// Narrows [u0, u1] to the parameters of x0 + u d inside the box; false when
// nothing is left.
bool clipRange(double sx, double sy, double dx, double dy, double xmin, double ymin, double xmax, double ymax,
               double& u0, double& u1) {
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {sx - xmin, xmax - sx, sy - ymin, ymax - sy};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > u0) u0 = r;
    } else {
      if (r < u1) u1 = r;
    }
  }
  return u0 <= u1;
}

}  // namespace

extern "C" int KX_J_CLP1(double* xmin, double* ymin, double* xmax, double* ymax, double* sx, double* sy, double* ex,
                         double* ey, int* startCode, double* t0, double* t1, double* visibleLength, double* length,
                         int* visible, double* csx, double* csy, double* cex, double* cey, int* endCode,
                         double* lx0, double* ly0, double* lx1, double* ly1) {
  const double* in[8] = {xmin, ymin, xmax, ymax, sx, sy, ex, ey};
  void* out[15] = {startCode, t0, t1, visibleLength, length, visible, csx, csy, cex, cey, endCode, lx0, ly0, lx1, ly1};
  for (const double* p : in)
    if (!p || !std::isfinite(*p)) return 1;
  for (void* p : out)
    if (!p) return 1;
  if (*xmin > *xmax || *ymin > *ymax) return 1;

  const double dx = *ex - *sx, dy = *ey - *sy;
  *startCode = outcode(*sx, *sy, *xmin, *ymin, *xmax, *ymax);
  *endCode = outcode(*ex, *ey, *xmin, *ymin, *xmax, *ymax);
  *length = std::hypot(dx, dy);

  double u0 = 0.0, u1 = 1.0;
  const bool degenerate = dx == 0.0 && dy == 0.0;
  const bool hit = clipRange(*sx, *sy, dx, dy, *xmin, *ymin, *xmax, *ymax, u0, u1);
  // A segment that only touches the box at one point is not visible; a
  // segment of no length is, when its point lies in the box.
  if (hit && (u0 < u1 || degenerate)) {
    *visible = 1;
    *t0 = u0;
    *t1 = u1;
    *visibleLength = (u1 - u0) * *length;
    // Untouched ends keep their exact coordinates.
    *csx = u0 == 0.0 ? *sx : *sx + u0 * dx;
    *csy = u0 == 0.0 ? *sy : *sy + u0 * dy;
    *cex = u1 == 1.0 ? *ex : *sx + u1 * dx;
    *cey = u1 == 1.0 ? *ey : *sy + u1 * dy;
  } else {
    *visible = 0;
    *t0 = *t1 = *visibleLength = 0.0;
    *csx = *csy = *cex = *cey = 0.0;
  }

  // The chord of the whole line through the box.
  double v0 = -std::numeric_limits<double>::infinity(), v1 = std::numeric_limits<double>::infinity();
  if (!degenerate && clipRange(*sx, *sy, dx, dy, *xmin, *ymin, *xmax, *ymax, v0, v1) && std::isfinite(v0) &&
      std::isfinite(v1)) {
    *lx0 = *sx + v0 * dx;
    *ly0 = *sy + v0 * dy;
    *lx1 = *sx + v1 * dx;
    *ly1 = *sy + v1 * dy;
  } else {
    *lx0 = *ly0 = *lx1 = *ly1 = 0.0;
  }
  return 0;
}
