// The serializable geometry records: points, line, arc, face and polylines.
#include <numerics/KxGeArc3d.h>
#include <numerics/KxGeFace.h>
#include <numerics/KxGeLine3d.h>
#include <numerics/KxGePoint2d.h>
#include <numerics/KxGePoint3d.h>
#include <numerics/KxGePolyline.h>
#include <numerics/KxGeSurface.h>

#include "KxGeArchiveCount.h"

#include <dbent/Face.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>

#include <cmath>
#include <vector>

// Stores, edits and converts the geometry records. Each Serialize reads its fields back in the
// order it writes them, so a change to one branch has to be made in the other. The polylines keep
// their vertices in mPoints; the 3D one with arcs adds mBulges, paired with the points by index,
// and so redoes the base operations that remove, resize or convert. Conversions from host
// polylines replace the points held, and the GetAcDb methods build new entities that the records
// neither keep nor free. A face holds numbers only and finds its coordinates through its owner
// surface.
IMPLEMENT_SERIAL(KxGePoint2d, CObject, 1)
IMPLEMENT_SERIAL(KxGePoint3d, CObject, 1)
IMPLEMENT_SERIAL(KxGeLine3d, CObject, 1)
IMPLEMENT_SERIAL(KxGeArc3d, CObject, 1)
IMPLEMENT_SERIAL(KxGeFace, CObject, 1)
IMPLEMENT_SERIAL(KxGePolyline, CObject, 1)
IMPLEMENT_SERIAL(KxGePolyline2d, KxGePolyline, 1)
IMPLEMENT_SERIAL(KxGePolyline2dWithArc, KxGePolyline2d, 1)
IMPLEMENT_SERIAL(KxGePolyline3d, KxGePolyline, 1)
IMPLEMENT_SERIAL(KxGePolyline3dWithArc, KxGePolyline3d, 1)

namespace {
// NaN and both infinities become 0.0. Applied to the z values and bulges of 3D polylines as they
// are read, so a stored NaN bulge turns into a straight segment.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }
}  // namespace

// ---- points, line, arc ----

void KxGePoint2d::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << x << y;
  else
    ar >> x >> y;
}

void KxGePoint3d::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << x << y << z;
  else
    ar >> x >> y >> z;
}

void KxGeLine3d::Serialize(CArchive& ar) {
  mStart.Serialize(ar);
  mEnd.Serialize(ar);
}

void KxGeArc3d::Serialize(CArchive& ar) {
  mCenter.Serialize(ar);
  if (ar.IsStoring())
    ar << mRadius << mStartAngle << mEndAngle;
  else
    ar >> mRadius >> mStartAngle >> mEndAngle;
}

// ---- face ----

void KxGeFace::Serialize(CArchive& ar) {
  // Slots 0 to 2 are the point indices and 3 to 5 the links. The owner is not archived, so whoever
  // reads a face has to set it again before asking for coordinates.
  for (int& v : mValues) {
    if (ar.IsStoring())
      ar << v;
    else
      ar >> v;
  }
}

// Compares slot by slot: a triangle stored as 1, 2, 3 differs from the same one stored as 2, 3, 1.
// The owner plays no part.
bool KxGeFace::operator==(const KxGeFace& o) {
  for (int k = 0; k < 6; ++k)
    if (mValues[k] != o.mValues[k]) return false;
  return true;
}

int KxGeFace::FindIndex(int v) {
  for (int k = 0; k < 3; ++k)
    if (mValues[k] == v) return k;
  return -1;
}

// Returns the position among the links, not the slot: with links 7, -1, 9, a search for 9 gives 2
// although it sits in slot 5, and a search for -1 gives 1, the first side without a link.
int KxGeFace::FindLink(int f) {
  for (int k = 0; k < 3; ++k)
    if (mValues[3 + k] == f) return k;
  return -1;
}

// Changes the first matching corner only and returns its position; -1 means nothing matched and
// the face is unchanged.
int KxGeFace::ReplaceIndex(int oldIndex, int newIndex) {
  const int k = FindIndex(oldIndex);
  if (k >= 0) mValues[k] = newIndex;
  return k;
}

// Clears every link equal to f, not just the first, and leaves the point indices alone even when
// one has the same number.
void KxGeFace::SetLinkNone(int f) {
  for (int k = 3; k < 6; ++k)
    if (mValues[k] == f) mValues[k] = -1;
}

KxGePoint3d KxGeFace::GetPoint3dAt(int k) {
  // A face read from a damaged file may name a point the list does not have:
  // (0, 0, 0) then, rather than a read outside the point list.
  if (!mOwner) return KxGePoint3d(0, 0, 0);
  const KxGeSurfacePoints& pts = mOwner->GetSurfacePoints();
  const int i = mValues[k];
  // Point indices count from zero: with 4 points, 3 is the last valid one and 4 already gives the
  // origin.
  if (i < 0 || i >= pts.GetCount()) return KxGePoint3d(0, 0, 0);
  return pts[i];
}

// The caller owns the new entity. A corner whose index is out of range lands on the origin; only a
// missing owner gives null.
ZcDbFace* KxGeFace::GetAcDbFace() {
  if (!mOwner) return nullptr;
  return new ZcDbFace(GetPoint3dAt(0).GetAcGePoint3d(), GetPoint3dAt(1).GetAcGePoint3d(),
                      GetPoint3dAt(2).GetAcGePoint3d(), true, true, true, true);
}

ZcDbFace* KxGeFace::GetAcDbFacePlan() {
  if (!mOwner) return nullptr;
  return new ZcDbFace(GetPoint3dAt(0).GetAcGePoint3dPlan(), GetPoint3dAt(1).GetAcGePoint3dPlan(),
                      GetPoint3dAt(2).GetAcGePoint3dPlan(), true, true, true, true);
}

// ---- polylines ----

namespace {

// Calls take(vertex) for each vertex of a 3D polyline: a vertex with an id is
// opened for reading (and closed again; skipped when it cannot be opened),
// one held in memory is taken from the iterator.
template <class F>
void forEach3dVertex(ZcDb3dPolyline* pline, F take) {
  // The iterator belongs to this function, so a vertex is skipped with continue, never return, to
  // reach the delete at the end.
  ZcDbObjectIterator* it = pline->vertexIterator();
  if (!it) return;
  for (it->start(); !it->done(); it->step()) {
    const ZcDbObjectId id = it->objectId();
    if (!id.isNull()) {
      ZcDb3dPolylineVertex* v = nullptr;
      if (pline->openVertex(v, id, ZcDb::kForRead) != Zcad::eOk || !v) continue;
      take(*v);
      // The vertex is open only until here, so take has to copy what it needs and not keep the
      // reference.
      v->close();
    } else if (auto* v = ZcDb3dPolylineVertex::cast(it->entity())) {
      take(*v);
    }
  }
  delete it;
}

// Builds the entity from count points, and count bulges unless that pointer is null, which makes
// all segments straight. A bulge is the tangent of a quarter of the arc's angle: 1.0 is a half
// circle, 0.0 a line.
ZcDbPolyline* newPolyline(int count, double elevation, int closed, const ZcGePoint2d* points,
                          const double* bulges) {
  auto* pline = new ZcDbPolyline(static_cast<unsigned int>(count));
  for (int i = 0; i < count; ++i)
    pline->addVertexAt(static_cast<unsigned int>(i), points[i], bulges ? bulges[i] : 0.0, -1.0, -1.0);
  pline->setElevation(elevation);
  pline->setClosed(closed != 0);
  return pline;
}

}  // namespace

// The 2D and 3D versions below do not call this one, so a field written here would not reach their
// archives.
void KxGePolyline::Serialize(CArchive&) {}

KxGePoint3d KxGePolyline::GetPoint3dAt(int) { return KxGePoint3d(0, 0, 0); }

// IsKindOf is also true for base classes, so the classes with arcs are tested before their bases;
// the other way round, a 3D polyline with arcs would report 0 instead of 3.
int KxGePolyline::GetType() {
  if (IsKindOf(RUNTIME_CLASS(KxGePolyline3dWithArc))) return 3;
  if (IsKindOf(RUNTIME_CLASS(KxGePolyline2dWithArc))) return 4;
  if (IsKindOf(RUNTIME_CLASS(KxGePolyline2d))) return 1;
  if (IsKindOf(RUNTIME_CLASS(KxGePolyline3d))) return 0;
  return 2;
}

KxGePolyline2d::KxGePolyline2d() { mPoints.SetSize(0, 8); }
KxGePolyline2d::KxGePolyline2d(int count) { mPoints.SetSize(kxnum::CountOrZero(count), 8); }
// The base is built afresh and the assignment does the copying, so a new field needs adding to
// operator= only.
KxGePolyline2d::KxGePolyline2d(const KxGePolyline2d& o) : KxGePolyline() { *this = o; }

KxGePolyline2d& KxGePolyline2d::operator=(const KxGePolyline2d& o) {
  if (this == &o) return *this;
  mClosed = o.mClosed;
  mElevation = o.mElevation;
  mPoints.Copy(o.mPoints);
  return *this;
}

void KxGePolyline2d::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << mClosed << mElevation << GetCount();
    for (INT_PTR i = 0; i < mPoints.GetSize(); ++i) mPoints[i].Serialize(ar);
    return;
  }
  ar >> mClosed >> mElevation;
  const int n = kxnum::ReadCheckedCount(ar);
  // If the count is refused, the closed flag and elevation are already the file's while the points
  // are still the old ones: treat the record as unread after an exception.
  kxnum::SizeAsStored(ar, mPoints, n);
  for (int i = 0; i < n; ++i) mPoints[i].Serialize(ar);
}

// The index is not checked here and must be below GetCount(). Each point gets the record's single
// elevation as z.
KxGePoint3d KxGePolyline2d::GetPoint3dAt(int index) {
  const KxGePoint2d& p = mPoints[index];
  return KxGePoint3d(p.x, p.y, mElevation);
}

void KxGePolyline2d::RemoveAt(int index) {
  if (index >= 0 && index < GetCount()) mPoints.RemoveAt(index);
}

void KxGePolyline2d::ConvertFromPoint2dArray(ZcArray<ZcGePoint2d>& points, double elevation, int closed) {
  mPoints.SetSize(points.length(), 8);
  for (int i = 0; i < points.length(); ++i) mPoints[i] = KxGePoint2d(points[i]);
  mElevation = elevation;
  mClosed = closed;
}

void KxGePolyline2d::ConvertFromPoint3dArray(ZcArray<ZcGePoint3d>& points, int closed) {
  mPoints.SetSize(points.length(), 8);
  for (int i = 0; i < points.length(); ++i) mPoints[i] = KxGePoint2d(points[i].x, points[i].y);
  // The first point's z stands for all: heights 5, 7 and 9 give an elevation of 5.
  mElevation = points.isEmpty() ? 0.0 : points[0].z;
  mClosed = closed;
}

void KxGePolyline2d::ConvertFromPolyline(ZcDbPolyline* pline) {
  if (!pline) return;  // a null polyline leaves the record as it is instead of crashing the host
  const int n = static_cast<int>(pline->numVerts());
  mPoints.SetSize(n, 8);
  for (int i = 0; i < n; ++i) {
    ZcGePoint3d p;
    pline->getPointAt(static_cast<unsigned int>(i), p);
    mPoints[i] = KxGePoint2d(p.x, p.y);
  }
  mClosed = pline->isClosed() ? 1 : 0;
  mElevation = pline->elevation();
}

// Null for an empty record; otherwise the caller owns the entity.
ZcDbPolyline* KxGePolyline2d::GetAcDbPolyline() {
  const int n = GetCount();
  if (n == 0) return nullptr;
  std::vector<ZcGePoint2d> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) pts[static_cast<size_t>(i)] = mPoints[i].GetAcGePoint2d();
  return newPolyline(n, mElevation, mClosed, pts.data(), nullptr);
}

ZcDbEntity* KxGePolyline2d::GetAcDbEntity() { return GetAcDbPolyline(); }

KxGePolyline3d::KxGePolyline3d() { mPoints.SetSize(0, 8); }
KxGePolyline3d::KxGePolyline3d(int count) { mPoints.SetSize(kxnum::CountOrZero(count), 8); }
KxGePolyline3d::KxGePolyline3d(const KxGePolyline3d& o) : KxGePolyline() { *this = o; }

KxGePolyline3d& KxGePolyline3d::operator=(const KxGePolyline3d& o) {
  if (this == &o) return *this;
  mClosed = o.mClosed;
  mPoints.Copy(o.mPoints);
  return *this;
}

void KxGePolyline3d::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << mClosed << GetCount();
    for (INT_PTR i = 0; i < mPoints.GetSize(); ++i) mPoints[i].Serialize(ar);
    return;
  }
  ar >> mClosed;
  const int n = kxnum::ReadCheckedCount(ar);
  kxnum::SizeAsStored(ar, mPoints, n);
  for (int i = 0; i < n; ++i) {
    mPoints[i].Serialize(ar);
    mPoints[i].z = finiteOrZero(mPoints[i].z);
  }
}

// The qualified call skips any override, so this removes a point without touching bulges; the
// class with arcs therefore has its own RemoveFirst and RemoveLast.
void KxGePolyline3d::RemoveFirst() { KxGePolyline3d::RemoveAt(0); }
// On an empty record the index is -1, which RemoveAt ignores.
void KxGePolyline3d::RemoveLast() { KxGePolyline3d::RemoveAt(GetCount() - 1); }
void KxGePolyline3d::RemoveAll() { mPoints.RemoveAll(); }
void KxGePolyline3d::RemoveAt(int index) {
  if (index >= 0 && index < GetCount()) mPoints.RemoveAt(index);
}
void KxGePolyline3d::SetSize(int count) { mPoints.SetSize(kxnum::CountOrZero(count), 8); }

void KxGePolyline3d::ConvertFromPoint3dArray(ZcArray<ZcGePoint3d>& points, int closed) {
  mPoints.SetSize(points.length(), 8);
  for (int i = 0; i < points.length(); ++i) mPoints[i] = KxGePoint3d(points[i]);
  mClosed = closed;
}

void KxGePolyline3d::ConvertFromPolyline(ZcDbPolyline* pline) {
  if (!pline) return;  // null: nothing to convert (the host would crash on it)
  RemoveAll();
  const int n = static_cast<int>(pline->numVerts());
  // One elevation serves all vertices; the z that getPointAt returns is not used.
  const double z = pline->elevation();
  for (int i = 0; i < n; ++i) {
    ZcGePoint3d p;
    pline->getPointAt(static_cast<unsigned int>(i), p);
    KxGePolyline3d::Add(KxGePoint3d(p.x, p.y, z));
  }
  mClosed = pline->isClosed() ? 1 : 0;
}

void KxGePolyline3d::ConvertFrom3dPolyline(ZcDb3dPolyline* pline) {
  if (!pline) return;  // null: nothing to convert (the host would crash on it)
  RemoveAll();
  forEach3dVertex(pline, [this](const ZcDb3dPolylineVertex& v) {
    const ZcDb::Vertex3dType type = v.vertexType();
    // Control vertices of a splined polyline shape the curve without lying on it, so they are left
    // out: with 4 control and 20 fit vertices, 20 points remain.
    if (type == ZcDb::k3dSimpleVertex || type == ZcDb::k3dFitVertex)
      KxGePolyline3d::Add(KxGePoint3d(v.position()));
  });
  mClosed = pline->isClosed() ? 1 : 0;
}

ZcDb3dPolyline* KxGePolyline3d::GetAcDb3dPolyline() {
  const int n = GetCount();
  if (n == 0) return nullptr;
  auto* pline = new ZcDb3dPolyline();
  for (int i = 0; i < n; ++i) pline->appendVertex(new ZcDb3dPolylineVertex(mPoints[i].GetAcGePoint3d()));
  // A new polyline starts open, so only a closed record needs a call.
  if (mClosed) pline->makeClosed();
  return pline;
}

// Flattens the record: each z is dropped and the entity lies at elevation 0.
ZcDbPolyline* KxGePolyline3d::GetAcDbPolyline() {
  const int n = GetCount();
  if (n == 0) return nullptr;
  std::vector<ZcGePoint2d> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) pts[static_cast<size_t>(i)] = ZcGePoint2d(mPoints[i].x, mPoints[i].y);
  return newPolyline(n, 0.0, mClosed, pts.data(), nullptr);
}

ZcDbEntity* KxGePolyline3d::GetAcDbEntity() { return GetAcDb3dPolyline(); }

KxGePolyline3dWithArc::KxGePolyline3dWithArc() { mBulges.SetSize(0, 8); }
KxGePolyline3dWithArc::KxGePolyline3dWithArc(int count) : KxGePolyline3d(count) {
  mBulges.SetSize(kxnum::CountOrZero(count), 8);
}
KxGePolyline3dWithArc::KxGePolyline3dWithArc(const KxGePolyline3dWithArc& o) : KxGePolyline3d() {
  mBulges.SetSize(0, 8);
  *this = o;
}

KxGePolyline3dWithArc& KxGePolyline3dWithArc::operator=(const KxGePolyline3dWithArc& o) {
  if (this == &o) return *this;
  KxGePolyline3d::operator=(o);
  mBulges.Copy(o.mBulges);
  mArcDist = o.mArcDist;
  mLineDist = o.mLineDist;
  return *this;
}

void KxGePolyline3dWithArc::Serialize(CArchive& ar) {
  KxGePolyline3d::Serialize(ar);
  if (ar.IsStoring()) {
    // Cast to int because the count is read back as an int; GetSize's own type is 8 bytes wide on
    // 64-bit builds and would shift all that follows.
    ar << mArcDist << mLineDist << static_cast<int>(mBulges.GetSize());
    for (INT_PTR i = 0; i < mBulges.GetSize(); ++i) ar << mBulges[i];
    return;
  }
  ar >> mArcDist >> mLineDist;
  // The bulges have their own count, which may differ from the number of points; both are kept as
  // stored.
  const int m = kxnum::ReadCheckedCount(ar);
  kxnum::SizeAsStored(ar, mBulges, m);
  for (int i = 0; i < m; ++i) {
    double b = 0.0;
    ar >> b;
    mBulges[i] = finiteOrZero(b);
  }
}

void KxGePolyline3dWithArc::RemoveFirst() { KxGePolyline3dWithArc::RemoveAt(0); }
void KxGePolyline3dWithArc::RemoveLast() { KxGePolyline3dWithArc::RemoveAt(GetCount() - 1); }
void KxGePolyline3dWithArc::RemoveAll() {
  KxGePolyline3d::RemoveAll();
  mBulges.RemoveAll();
}
// Each array checks the index against its own length: with 5 points and 3 bulges, index 1 removes
// from both and index 4 removes just a point.
void KxGePolyline3dWithArc::RemoveAt(int index) {
  KxGePolyline3d::RemoveAt(index);
  if (index >= 0 && index < static_cast<int>(mBulges.GetSize())) mBulges.RemoveAt(index);
}
void KxGePolyline3dWithArc::SetSize(int count) {
  KxGePolyline3d::SetSize(count);
  mBulges.SetSize(kxnum::CountOrZero(count), 8);
}

void KxGePolyline3dWithArc::ConvertFromPoint3dArray(ZcArray<ZcGePoint3d>& points, int closed) {
  KxGePolyline3d::ConvertFromPoint3dArray(points, closed);
  mBulges.SetSize(points.length(), 8);
  // SetSize keeps the elements already there, so bulges from earlier use have to be zeroed.
  for (int i = 0; i < points.length(); ++i) mBulges[i] = 0.0;
}

void KxGePolyline3dWithArc::ConvertFromPolyline(ZcDbPolyline* pline) {
  if (!pline) return;  // null: nothing to convert (the host would crash on it)
  RemoveAll();
  const int n = static_cast<int>(pline->numVerts());
  for (int i = 0; i < n; ++i) {
    ZcGePoint3d p;
    // Stays 0.0, a straight segment, if the call below does not set it.
    double bulge = 0.0;
    pline->getPointAt(static_cast<unsigned int>(i), p);
    pline->getBulgeAt(static_cast<unsigned int>(i), bulge);
    Add(KxGePoint3d(p), bulge);
  }
  mClosed = pline->isClosed() ? 1 : 0;
}

void KxGePolyline3dWithArc::ConvertFrom3dPolyline(ZcDb3dPolyline* pline) {
  if (!pline) return;  // null: nothing to convert (the host would crash on it)
  RemoveAll();
  // The two-argument Add keeps both arrays in step; segments of a 3D polyline are straight, hence
  // the bulge of 0.
  forEach3dVertex(pline, [this](const ZcDb3dPolylineVertex& v) { Add(KxGePoint3d(v.position()), 0.0); });
  mClosed = pline->isClosed() ? 1 : 0;
}

ZcDb3dPolyline* KxGePolyline3dWithArc::GetAcDb3dPolyline() { return KxGePolyline3d::GetAcDb3dPolyline(); }

ZcDbPolyline* KxGePolyline3dWithArc::GetAcDbPolyline() {
  const int n = GetCount();
  if (n == 0) return nullptr;
  std::vector<ZcGePoint2d> pts(static_cast<size_t>(n));
  std::vector<double> bulges(static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    pts[static_cast<size_t>(i)] = ZcGePoint2d(mPoints[i].x, mPoints[i].y);
    // Points added through the inherited Add have no bulge: 0 there, not a
    // read past the bulges.
    if (i < mBulges.GetSize()) bulges[static_cast<size_t>(i)] = mBulges[i];
  }
  return newPolyline(n, 0.0, mClosed, pts.data(), bulges.data());
}

// Yields the 3D polyline, which carries no bulges; GetAcDbPolyline is the conversion that keeps
// the arcs.
ZcDbEntity* KxGePolyline3dWithArc::GetAcDbEntity() { return KxGePolyline3d::GetAcDbEntity(); }

// The index has to exist in both arrays; neither is grown here.
void KxGePolyline3dWithArc::SetAt(int index, const KxGePoint3d& p, double bulge) {
  mPoints[index] = p;
  mBulges[index] = bulge;
}

// The pairing holds only if both arrays were equally long before the call. The index returned is
// the point's.
int KxGePolyline3dWithArc::Add(const KxGePoint3d& p, double bulge) {
  mBulges.Add(bulge);
  return static_cast<int>(mPoints.Add(p));
}

// Drops the sign and limits the size to 0.1 to 10000: -5 gives 5, 0.03 gives 0.1, 20000 gives
// 10000. Zero is kept as it is, so its test has to come before the lower limit.
double KxGePolyline3dWithArc::clampDistance(double d) {
  d = std::fabs(d);
  if (d == 0.0) return 0.0;
  if (d < 0.1) return 0.1;
  if (d > 10000.0) return 10000.0;
  return d;
}
