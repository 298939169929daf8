// Filing arrays of geometry values through DWG and DXF filers.
#include <db/GeDwgIO.h>
#include <db/GeDxfIO.h>

#include <db/AdsDefs.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

namespace {

// Upper bound of elements of one array read from a stream; each element is
// at least 4 bytes, so a count beyond what the data holds runs into the end
// of the data and stops there anyway.
constexpr std::uint32_t kMaxArray = 1u << 26;

// Writes the element count as 32 bits and then each element through the callback, which is the
// layout readArray expects. An empty array is filed as a lone zero. Write errors are not checked
// one by one; the filer's status after the last element is the result.
template <class T, class W>
Zcad::ErrorStatus writeArray(ZcDbDwgFiler* f, const ZcArray<T>& values, W write) {
  f->writeUInt32(static_cast<std::uint32_t>(values.length()));
  for (const T& v : values) write(v);
  return f->filerStatus();
}

// Reads what writeArray wrote. The old contents are dropped at once, so after a failure the array
// is empty and never half filled.
template <class T, class R>
Zcad::ErrorStatus readArray(ZcDbDwgFiler* f, ZcArray<T>& values, R read) {
  values.removeAll();
  std::uint32_t n = 0;
  f->readUInt32(&n);
  if (f->filerStatus() != Zcad::eOk) return f->filerStatus();
  // Refuses a count above 1 << 26, which is 67108864, before reading any element, and marks the
  // filer as failed so that later reads through it can see the error.
  if (n > kMaxArray) {
    f->setFilerStatus(Zcad::eFilerError);
    return f->filerStatus();
  }
  ZcArray<T> tmp;
  // The status is tested before each element, so a count larger than the data ends the loop at the
  // first failed read instead of running on to n.
  for (std::uint32_t i = 0; i < n && f->filerStatus() == Zcad::eOk; ++i) {
    T v{};
    read(v);
    tmp.append(v);
  }
  // An element whose read failed has already been appended to tmp, so the elements are handed over
  // only when the status is still good.
  if (f->filerStatus() == Zcad::eOk) values = std::move(tmp);
  return f->filerStatus();
}

}  // namespace

Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcArray<double>& v) {
  return writeArray(f, v, [f](double x) { f->writeDouble(x); });
}
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcArray<int>& v) {
  return writeArray(f, v, [f](int x) { f->writeInt32(x); });
}
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcArray<ZcGePoint2d>& v) {
  return writeArray(f, v, [f](const ZcGePoint2d& x) { f->writePoint2d(x); });
}
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcArray<ZcGePoint3d>& v) {
  return writeArray(f, v, [f](const ZcGePoint3d& x) { f->writePoint3d(x); });
}
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcArray<ZcGeVector2d>& v) {
  return writeArray(f, v, [f](const ZcGeVector2d& x) { f->writeVector2d(x); });
}
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcArray<ZcGeVector3d>& v) {
  return writeArray(f, v, [f](const ZcGeVector3d& x) { f->writeVector3d(x); });
}
// Single points and vectors are filed bare, with no count before them, so they cannot be read back
// by the array forms.
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcGePoint2d& v) { return f->writePoint2d(v); }
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcGePoint3d& v) { return f->writePoint3d(v); }
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcGeVector2d& v) { return f->writeVector2d(v); }
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcGeVector3d& v) { return f->writeVector3d(v); }

Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcArray<double>& v) {
  return readArray(f, v, [f](double& x) { f->readDouble(&x); });
}
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcArray<int>& v) {
  return readArray(f, v, [f](int& x) {
    // Reads into a variable of exactly 32 bits, matching writeInt32 on the way out, and then
    // converts to int.
    std::int32_t i = 0;
    f->readInt32(&i);
    x = i;
  });
}
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcArray<ZcGePoint2d>& v) {
  return readArray(f, v, [f](ZcGePoint2d& x) { f->readPoint2d(&x); });
}
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcArray<ZcGePoint3d>& v) {
  return readArray(f, v, [f](ZcGePoint3d& x) { f->readPoint3d(&x); });
}
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcArray<ZcGeVector2d>& v) {
  return readArray(f, v, [f](ZcGeVector2d& x) { f->readVector2d(&x); });
}
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcArray<ZcGeVector3d>& v) {
  return readArray(f, v, [f](ZcGeVector3d& x) { f->readVector3d(&x); });
}
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcGePoint2d& v) { return f->readPoint2d(&v); }
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcGePoint3d& v) { return f->readPoint3d(&v); }
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcGeVector2d& v) { return f->readVector2d(&v); }
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcGeVector3d& v) { return f->readVector3d(&v); }

// --- DXF ---

namespace {

// The DXF counterpart of writeArray: the count goes out as a kDxfInt32 group, followed by one
// group for each element under the code the callback chooses.
template <class T, class W>
Zcad::ErrorStatus dxfWriteArray(ZcDbDxfFiler* f, const ZcArray<T>& values, W write) {
  f->writeInt32(ZcDb::kDxfInt32, values.length());
  for (const T& v : values) write(v);
  return f->filerStatus();
}

// Expects the count group and then exactly n groups of the given code, each turned into an element
// by convert. The old contents go first and new ones arrive only at the end, so an error leaves
// the array empty.
template <class T, class R>
Zcad::ErrorStatus dxfReadArray(ZcDbDxfFiler* f, ZcArray<T>& values, int code, R convert) {
  values.removeAll();
  resbuf rb;
  if (f->readItem(&rb) != Zcad::eOk || rb.restype != ZcDb::kDxfInt32)
    return f->setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d", 90);
  const std::int32_t n = rb.resval.rlong;
  // The count is signed in DXF, so a negative one has to be refused here; otherwise the loop would
  // not run and the array would pass as empty.
  if (n < 0) return f->setError(Zcad::eInvalidDxfCode, L"\nError: bad count %d", n);
  ZcArray<T> tmp;
  for (std::int32_t i = 0; i < n; ++i) {
    if (f->readItem(&rb) != Zcad::eOk || rb.restype != code) {
      // The item that broke the sequence is put back, so the group that follows a short array is
      // still there for the next reader.
      f->pushBackItem();
      return f->setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d", code);
    }
    tmp.append(convert(rb));
  }
  values = std::move(tmp);
  return f->filerStatus();
}

}  // namespace

Zcad::ErrorStatus ZcGeDxfIO::outFields(ZcDbDxfFiler* f, const ZcArray<double>& v) {
  return dxfWriteArray(f, v, [f](double x) { f->writeDouble(ZcDb::kDxfReal, x); });
}
// Count and elements share the code kDxfInt32, so only their position tells them apart: the array
// 7, 9 goes out as 2, 7, 9.
Zcad::ErrorStatus ZcGeDxfIO::outFields(ZcDbDxfFiler* f, const ZcArray<int>& v) {
  return dxfWriteArray(f, v, [f](int x) { f->writeInt32(ZcDb::kDxfInt32, x); });
}
Zcad::ErrorStatus ZcGeDxfIO::outFields(ZcDbDxfFiler* f, const ZcArray<ZcGePoint2d>& v) {
  return dxfWriteArray(f, v, [f](const ZcGePoint2d& x) { f->writePoint2d(ZcDb::kDxfXCoord, x); });
}
Zcad::ErrorStatus ZcGeDxfIO::outFields(ZcDbDxfFiler* f, const ZcArray<ZcGePoint3d>& v) {
  return dxfWriteArray(f, v, [f](const ZcGePoint3d& x) { f->writePoint3d(ZcDb::kDxfXCoord, x); });
}
// Vectors use group code 11 where points use kDxfXCoord. The reader for vectors asks for the same
// 11, so the two must change together.
Zcad::ErrorStatus ZcGeDxfIO::outFields(ZcDbDxfFiler* f, const ZcArray<ZcGeVector3d>& v) {
  return dxfWriteArray(f, v, [f](const ZcGeVector3d& x) { f->writeVector3d(static_cast<ZcDb::DxfCode>(11), x); });
}
Zcad::ErrorStatus ZcGeDxfIO::inFields(ZcDbDxfFiler* f, ZcArray<double>& v) {
  return dxfReadArray(f, v, ZcDb::kDxfReal, [](const resbuf& rb) { return rb.resval.rreal; });
}
Zcad::ErrorStatus ZcGeDxfIO::inFields(ZcDbDxfFiler* f, ZcArray<int>& v) {
  return dxfReadArray(f, v, ZcDb::kDxfInt32, [](const resbuf& rb) { return static_cast<int>(rb.resval.rlong); });
}
// A point arrives as one item with its coordinates in rpoint, so each element takes a single
// readItem; the two-dimensional form ignores the third coordinate.
Zcad::ErrorStatus ZcGeDxfIO::inFields(ZcDbDxfFiler* f, ZcArray<ZcGePoint2d>& v) {
  return dxfReadArray(f, v, ZcDb::kDxfXCoord,
                      [](const resbuf& rb) { return ZcGePoint2d(rb.resval.rpoint[0], rb.resval.rpoint[1]); });
}
Zcad::ErrorStatus ZcGeDxfIO::inFields(ZcDbDxfFiler* f, ZcArray<ZcGePoint3d>& v) {
  return dxfReadArray(f, v, ZcDb::kDxfXCoord, [](const resbuf& rb) {
    return ZcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
  });
}
Zcad::ErrorStatus ZcGeDxfIO::inFields(ZcDbDxfFiler* f, ZcArray<ZcGeVector3d>& v) {
  return dxfReadArray(f, v, 11, [](const resbuf& rb) {
    return ZcGeVector3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
  });
}

// --- curves ---

#include <cmath>

#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/KnotVector.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>

namespace {

bool isFiniteValue(double v) { return std::isfinite(v); }

// Files a polyline as two counted arrays, fit points first and then knots. Three points with knots
// 0, 1, 2 go out as 3, the points, 3, the knots. Pt has to be named by the caller, as it appears
// in no parameter.
template <class Poly, class Pt>
Zcad::ErrorStatus writePolyline(ZcDbDwgFiler* f, const Poly& poly) {
  ZcArray<Pt> points;
  ZcArray<double> knots;
  for (int i = 0; i < poly.numFitPoints(); ++i) points.append(poly.fitPointAt(i));
  for (int i = 0; i < poly.numKnots(); ++i) knots.append(poly.knotAt(i));
  ZcGeDwgIO::outFields(f, points);
  return ZcGeDwgIO::outFields(f, knots);
}

// Reads the two arrays of writePolyline and checks them before building the curve. The caller's
// polyline is assigned last, so it keeps its old value on any failure.
template <class Poly, class Pt>
Zcad::ErrorStatus readPolyline(ZcDbDwgFiler* f, Poly& poly) {
  ZcArray<Pt> points;
  ZcArray<double> knots;
  ZcGeDwgIO::inFields(f, points);
  ZcGeDwgIO::inFields(f, knots);
  if (f->filerStatus() != Zcad::eOk) return f->filerStatus();
  // Each fit point needs its own knot, so arrays of different length cannot belong to one
  // polyline, even when both were read without error.
  if (knots.length() != points.length()) {
    f->setFilerStatus(Zcad::eFilerError);
    return f->filerStatus();
  }
  for (int i = 0; i < knots.length(); ++i) {
    // Knots must be finite and must not decrease; equal neighbours are allowed, so 0, 1, 1, 2
    // passes and 0, 2, 1 fails. The finite test is needed because a comparison with NaN is false
    // and would let it through.
    if (!isFiniteValue(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) {
      f->setFilerStatus(Zcad::eFilerError);
      return f->filerStatus();
    }
  }
  poly = Poly(ZcGeKnotVector(knots), points);
  return Zcad::eOk;
}

}  // namespace

// The order of centre, radius, start, end, reference vector and direction is the file layout and
// must match the reader below, as nothing in the stream labels the values.
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcGeCircArc2d& a) {
  f->writePoint2d(a.center());
  f->writeDouble(a.radius());
  f->writeDouble(a.startAng());
  f->writeDouble(a.endAng());
  f->writeVector2d(a.refVec());
  f->writeBool(a.isClockWise());
  return f->filerStatus();
}

Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcGeCircArc2d& a) {
  ZcGePoint2d c;
  double r = 0, s = 0, e = 0;
  ZcGeVector2d ref;
  bool cw = false;
  f->readPoint2d(&c);
  f->readDouble(&r);
  f->readDouble(&s);
  f->readDouble(&e);
  f->readVector2d(&ref);
  f->readBool(&cw);
  // One status check after all six reads is enough, because the values stay in locals until they
  // have been checked.
  if (f->filerStatus() != Zcad::eOk) return f->filerStatus();
  // A radius of zero is accepted, a negative one is not. NaN needs the finite test, since r < 0 is
  // false for it. A reference vector of zero length is refused because it gives no direction to
  // measure the angles from.
  if (!isFiniteValue(r) || r < 0 || !isFiniteValue(s) || !isFiniteValue(e) || !isFiniteValue(c.x) || !isFiniteValue(c.y) || ref.length() == 0.0) {
    f->setFilerStatus(Zcad::eFilerError);
    return f->filerStatus();
  }
  a = ZcGeCircArc2d(c, r, s, e, ref, cw);
  return Zcad::eOk;
}

// The order differs from the two-dimensional arc: the normal and reference vector come before the
// radius and angles, and no clockwise flag is filed.
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcGeCircArc3d& a) {
  f->writePoint3d(a.center());
  f->writeVector3d(a.normal());
  f->writeVector3d(a.refVec());
  f->writeDouble(a.radius());
  f->writeDouble(a.startAng());
  f->writeDouble(a.endAng());
  return f->filerStatus();
}

Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcGeCircArc3d& a) {
  ZcGePoint3d c;
  ZcGeVector3d n, ref;
  double r = 0, s = 0, e = 0;
  f->readPoint3d(&c);
  f->readVector3d(&n);
  f->readVector3d(&ref);
  f->readDouble(&r);
  f->readDouble(&s);
  f->readDouble(&e);
  if (f->filerStatus() != Zcad::eOk) return f->filerStatus();
  // The lengths are tested for zero and also for being finite, because a NaN length is not equal
  // to 0.0 and would pass the first test alone. The arc passed in is untouched when any check
  // fails.
  if (!isFiniteValue(r) || r < 0 || !isFiniteValue(s) || !isFiniteValue(e) || n.length() == 0.0 || ref.length() == 0.0 ||
      !isFiniteValue(n.length()) || !isFiniteValue(ref.length())) {
    f->setFilerStatus(Zcad::eFilerError);
    return f->filerStatus();
  }
  a = ZcGeCircArc3d(c, n, ref, r, s, e);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcGePolyline2d& p) {
  return writePolyline<ZcGePolyline2d, ZcGePoint2d>(f, p);
}
Zcad::ErrorStatus ZcGeDwgIO::outFields(ZcDbDwgFiler* f, const ZcGePolyline3d& p) {
  return writePolyline<ZcGePolyline3d, ZcGePoint3d>(f, p);
}
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcGePolyline2d& p) {
  return readPolyline<ZcGePolyline2d, ZcGePoint2d>(f, p);
}
Zcad::ErrorStatus ZcGeDwgIO::inFields(ZcDbDwgFiler* f, ZcGePolyline3d& p) {
  return readPolyline<ZcGePolyline3d, ZcGePoint3d>(f, p);
}
