// Angle conversions, the aperture test and the three-point affine map.
#include <native/NativeConversions.h>

#include <climits>
#include <cmath>
#include <numbers>

namespace {


bool finite(const double* v) { return v && std::isfinite(*v); }

}  // namespace

extern "C" {

double KX_FM_GRD(int* degrees, int* minutes, double* seconds) {
  if (!degrees || !minutes || !seconds || !std::isfinite(*seconds)) return 0.0;
  const double d = *degrees, m = *minutes, s = *seconds;
  const bool negative = d < 0 || (d == 0 && m < 0) || (d == 0 && m == 0 && s < 0);
  const double magnitude = std::fabs(d) + std::fabs(m) / 60.0 + std::fabs(s) / 3600.0;
  return negative ? -magnitude : magnitude;
}

double KX_FM_GRRD(double* degrees) { return finite(degrees) ? *degrees * std::numbers::pi / 180.0 : 0.0; }

double KX_FM_RDGR(double* radians) { return finite(radians) ? *radians * 180.0 / std::numbers::pi : 0.0; }

int KX_JM_GRMS(double* decimalDegrees, int* degrees, int* minutes, double* seconds) {
  if (!finite(decimalDegrees) || !degrees || !minutes || !seconds) return 1;
  const double magnitude = std::fabs(*decimalDegrees);
  if (magnitude >= static_cast<double>(INT_MAX)) return 1;
  // Work in seconds rounded to 1e-9 so that the carries happen once.
  double totalSeconds = std::round(magnitude * 3600.0 * 1e9) / 1e9;
  double whole = std::floor(totalSeconds / 3600.0);
  double rest = totalSeconds - whole * 3600.0;
  if (rest < 0) rest = 0;
  double wholeMinutes = std::floor(rest / 60.0);
  double s = rest - wholeMinutes * 60.0;
  if (s < 0) s = 0;
  if (s >= 60.0) {
    s -= 60.0;
    wholeMinutes += 1;
  }
  if (wholeMinutes >= 60.0) {
    wholeMinutes -= 60.0;
    whole += 1;
  }
  int d = static_cast<int>(whole), m = static_cast<int>(wholeMinutes);
  // A negative angle with 0 whole degrees hands its sign to the minutes, or
  // to the seconds when the minutes are 0 too: with the sign on the degrees
  // alone, -0.5 would split as 0d 30' 0" like +0.5 and read back through
  // KX_FM_GRD with the wrong sign.
  if (*decimalDegrees < 0) {
    if (d != 0)
      d = -d;
    else if (m != 0)
      m = -m;
    else
      s = -s;
  }
  *degrees = d;
  *minutes = m;
  *seconds = s;
  return 0;
}

int KX_MM_KA4(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2) || !finite(x3) || !finite(y3)) return -1;
  const double minX = std::fmin(*x1, *x2), maxX = std::fmax(*x1, *x2);
  const double minY = std::fmin(*y1, *y2), maxY = std::fmax(*y1, *y2);
  return (*x3 >= minX && *x3 <= maxX && *y3 >= minY && *y3 <= maxY) ? 1 : 0;
}

int KX_J_AFFTR(double* s1x, double* s1y, double* s2x, double* s2y, double* s3x, double* s3y, double* px, double* py,
               double* r1x, double* r1y, double* r2x, double* r2y, double* r3x, double* r3y, double* ox, double* oy) {
  const double* in[] = {s1x, s1y, s2x, s2y, s3x, s3y, px, py, r1x, r1y, r2x, r2y, r3x, r3y};
  for (const double* v : in)
    if (!finite(v)) return 0;
  if (!ox || !oy) return 0;
  // P - S1 = u (S2 - S1) + v (S3 - S1); the image is R1 + u (R2 - R1) + v (R3 - R1).
  const double ax = *s2x - *s1x, ay = *s2y - *s1y;
  const double bx = *s3x - *s1x, by = *s3y - *s1y;
  const double det = ax * by - ay * bx;
  const double scale = std::hypot(ax, ay) * std::hypot(bx, by);
  if (!(std::fabs(det) > 1e-12 * scale) || !std::isfinite(det)) return 0;
  const double dx = *px - *s1x, dy = *py - *s1y;
  const double u = (dx * by - dy * bx) / det;
  const double v = (ax * dy - ay * dx) / det;
  const double x = *r1x + u * (*r2x - *r1x) + v * (*r3x - *r1x);
  const double y = *r1y + u * (*r2y - *r1y) + v * (*r3y - *r1y);
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  *ox = x;
  *oy = y;
  return 1;
}

}  // extern "C"
