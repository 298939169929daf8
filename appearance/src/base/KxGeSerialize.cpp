// Geometry values in a framework archive.
#include <appearance/KxGeSerialize.h>

#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/GeTol.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <mfc/Archive.h>
#include <mfc/CString.h>
#include <mfc/Exceptions.h>
#include <foundation/KxBsServices.h>

#include <cmath>

namespace {

// A stored count. A negative one is refused, and the elements are appended
// one by one as they are read instead of sizing the array to the count first:
// a corrupt count would otherwise have the array allocate memory the archive
// cannot fill, or take a negative length.
int readCount(CArchive& archive) {
  int n = 0;
  archive >> n;
  if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  return n;
}

// Stores the count followed by the elements, or loads them in the same order. One callback serves
// both directions, so it has to test the archive's mode itself.
template <class T, class Element>
int serializeArray(CArchive& archive, ZcArray<T>& value, Element element) {
  if (archive.IsStoring()) {
    archive << value.length();
    for (int i = 0; i < value.length(); ++i) element(archive, value[i]);
    return 1;
  }
  // The count is read before the old contents go, so a refused count leaves the array as it was.
  // An archive that ends later throws and leaves the elements read up to then.
  const int n = readCount(archive);
  value.removeAll();
  for (int i = 0; i < n; ++i) {
    // Value-initialised, so a number starts at zero before the callback fills it.
    T item{};
    element(archive, item);
    value.append(item);
  }
  return 1;
}

}  // namespace

int KxGeSerialize::serialize(CArchive& archive, ZcGePoint2d& value) {
  if (archive.IsStoring()) {
    archive << value.x << value.y;
  } else {
    // Locals take the coordinates first: if the archive ends early, the exception leaves the point
    // unchanged.
    double x = 0, y = 0;
    archive >> x >> y;
    value.set(x, y);
  }
  return 1;
}

int KxGeSerialize::serialize(CArchive& archive, ZcGePoint3d& value) {
  if (archive.IsStoring()) {
    archive << value.x << value.y << value.z;
  } else {
    double x = 0, y = 0, z = 0;
    archive >> x >> y >> z;
    value.set(x, y, z);
  }
  return 1;
}

int KxGeSerialize::serialize(CArchive& archive, ZcArray<ZcGePoint2d>& value) {
  return serializeArray(archive, value, [](CArchive& ar, ZcGePoint2d& p) { serialize(ar, p); });
}

int KxGeSerialize::serialize(CArchive& archive, ZcArray<ZcGePoint3d>& value) {
  return serializeArray(archive, value, [](CArchive& ar, ZcGePoint3d& p) { serialize(ar, p); });
}

// Files the polyline as its fit points, in the layout of a plain point array. On loading, the
// polyline is replaced only once the whole list has been read.
int KxGeSerialize::serialize(CArchive& archive, ZcGePolyline2d& value) {
  ZcArray<ZcGePoint2d> points;
  if (archive.IsStoring()) {
    for (int i = 0; i < value.numFitPoints(); ++i) points.append(value.fitPointAt(i));
    return serialize(archive, points);
  }
  if (!serialize(archive, points)) return 0;
  value = ZcGePolyline2d(points);
  return 1;
}

int KxGeSerialize::serialize(CArchive& archive, ZcGePolyline3d& value) {
  ZcArray<ZcGePoint3d> points;
  if (archive.IsStoring()) {
    for (int i = 0; i < value.numFitPoints(); ++i) points.append(value.fitPointAt(i));
    return serialize(archive, points);
  }
  if (!serialize(archive, points)) return 0;
  value = ZcGePolyline3d(points);
  return 1;
}

int KxGeSerialize::serialize(CArchive& archive, ZcArray<int>& value) {
  return serializeArray(archive, value, [](CArchive& ar, int& v) {
    if (ar.IsStoring())
      ar << v;
    else
      ar >> v;
  });
}

int KxGeSerialize::serialize(CArchive& archive, ZcArray<double>& value) {
  return serializeArray(archive, value, [](CArchive& ar, double& v) {
    if (ar.IsStoring())
      ar << v;
    else
      ar >> v;
  });
}

// Strings go through the archive's own string calls, which must stay paired: what one writes, the
// other has to read.
int KxGeSerialize::serialize(CArchive& archive, ZcArray<CString>& value) {
  return serializeArray(archive, value, [](CArchive& ar, CString& v) {
    if (ar.IsStoring())
      ar.WriteArchiveString(v);
    else
      v = ar.ReadArchiveString();
  });
}

int KxGeSerialize::serialize(CArchive& archive, ZcGeCircArc2d& value) {
  if (archive.IsStoring()) {
    // Angles are kept from +X: a turned reference direction is added in.
    double s = value.startAng(), e = value.endAng();
    // The reference direction is not stored, so the angles must absorb it. With a reference along
    // +Y, a counterclockwise arc from 0 to pi/2 is stored as pi/2 to pi.
    const ZcGeVector2d ref = value.refVec();
    if (!isEqual(ref.angleTo(ZcGeVector2d::kXAxis), 0.0, ZcGeContext::gTol)) {
      // Clockwise arcs measure their angles clockwise, so the turn is the rest of the full circle:
      // for a reference along +Y it is 2 pi - pi/2 = 3 pi/2.
      const double turn = value.isClockWise() ? 2 * M_PI - ref.angle() : ref.angle();
      s += turn;
      e += turn;
    }
    // A named copy is needed because serialize takes a non-const reference, which cannot bind to
    // the returned temporary.
    ZcGePoint2d centre = value.center();
    serialize(archive, centre);
    archive << value.radius() << s << e << int(value.isClockWise() ? 1 : 0);
    return 1;
  }
  ZcGePoint2d centre;
  serialize(archive, centre);
  double radius = 0, s = 0, e = 0;
  int clockwise = 0;
  archive >> radius >> s >> e >> clockwise;
  // The +X reference matches the stored angles, which already include any turn of the original
  // reference direction.
  value.set(centre, radius, s, e, ZcGeVector2d::kXAxis, clockwise != 0);
  return 1;
}

// Unlike the 2D arc, this one stores its reference vector, so the angles are filed unchanged. The
// normal is stored too and gives the sense of rotation, so no clockwise flag is needed.
int KxGeSerialize::serialize(CArchive& archive, ZcGeCircArc3d& value) {
  if (archive.IsStoring()) {
    ZcGePoint3d centre = value.center();
    serialize(archive, centre);
    const ZcGeVector3d n = value.normal(), r = value.refVec();
    archive << n.x << n.y << n.z << r.x << r.y << r.z << value.radius() << value.startAng() << value.endAng();
    return 1;
  }
  ZcGePoint3d centre;
  serialize(archive, centre);
  // Holds the values in the order they were stored: normal in 0 to 2, reference vector in 3 to 5,
  // radius in 6, start and end angle in 7 and 8.
  double v[9] = {};
  for (double& d : v) archive >> d;
  value.set(centre, ZcGeVector3d(v[0], v[1], v[2]), ZcGeVector3d(v[3], v[4], v[5]), v[6], v[7], v[8]);
  return 1;
}
