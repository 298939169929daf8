// The serializable polyline records: the base KxGePolyline, the plan
// polyline KxGePolyline2d (with an elevation) and its variant for polylines
// with arcs, the 3D polyline KxGePolyline3d and KxGePolyline3dWithArc, which
// adds one bulge per point and two approximation distances.
//
// Index arguments of GetAt, SetAt, operator[], GetPoint3dAt, GetBulgeAt and
// SetBulgeAt are the caller's to keep within the count.
#pragma once

#include <numerics/KxGePoint2d.h>
#include <numerics/KxGePoint3d.h>

#include <mfc/CArray.h>
#include <rx/ZcArray.h>

namespace kxnum {
// A negative element count asked of a record's container is taken as 0: the
// container would throw out of the record (and stop the host) instead.
inline int CountOrZero(int count) { return count < 0 ? 0 : count; }
}  // namespace kxnum

class ZcDbEntity;
class ZcDbPolyline;
class ZcDb3dPolyline;

class KxGePolyline : public CObject {
  DECLARE_SERIAL(KxGePolyline)
public:
  KxGePolyline() = default;
  ~KxGePolyline() override = default;
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  virtual void Dump() const {}

  virtual KxGePoint3d GetPoint3dAt(int index);
  virtual int IsClosed() { return 0; }
  virtual int GetCount() { return 0; }
  // A new host entity of the polyline, or null (the base has none).
  virtual ZcDbEntity* GetAcDbEntity() { return nullptr; }

  // 3 KxGePolyline3dWithArc, 4 KxGePolyline2dWithArc, 1 other KxGePolyline2d,
  // 0 other KxGePolyline3d, 2 otherwise.
  int GetType();
};

class KxGePolyline2d : public KxGePolyline {
  DECLARE_SERIAL(KxGePolyline2d)
public:
  KxGePolyline2d();
  explicit KxGePolyline2d(int count);
  KxGePolyline2d(const KxGePolyline2d& o);
  KxGePolyline2d& operator=(const KxGePolyline2d& o);
  ~KxGePolyline2d() override = default;

  // Archive payload: closed flag (int32), elevation (double), point count
  // (int32), the points (x, y).
  void Serialize(CArchive& ar) override;

  KxGePoint3d GetPoint3dAt(int index) override;  // (x, y, elevation)
  int IsClosed() override { return mClosed; }
  int GetCount() override { return static_cast<int>(mPoints.GetSize()); }
  virtual void SetClosed(int closed) { mClosed = closed; }
  virtual void SetElevation(double elevation) { mElevation = elevation; }

  int Add(double x, double y) { return Add(KxGePoint2d(x, y)); }
  int Add(const KxGePoint2d& p) { return static_cast<int>(mPoints.Add(p)); }
  void SetAt(int index, const KxGePoint2d& p) { mPoints[index] = p; }
  KxGePoint2d& GetAt(int index) { return mPoints[index]; }
  KxGePoint2d& operator[](int index) { return mPoints[index]; }
  void RemoveAt(int index);
  void RemoveFirst() { RemoveAt(0); }
  void RemoveLast() { RemoveAt(GetCount() - 1); }
  // Count 0; the storage is kept for the points to come.
  void RemoveAll() { mPoints.RemoveAt(0, mPoints.GetSize()); }
  void SetSize(int count) { mPoints.SetSize(kxnum::CountOrZero(count), 8); }
  double GetElevation() { return mElevation; }

  void ConvertFromPoint2dArray(ZcArray<ZcGePoint2d>& points, double elevation, int closed);
  // x and y of each point; the elevation is the first point's z (0 when empty).
  void ConvertFromPoint3dArray(ZcArray<ZcGePoint3d>& points, int closed);
  // x and y of each vertex's world point, the closed flag and the elevation
  // (bulges are not taken). A null polyline changes nothing.
  void ConvertFromPolyline(ZcDbPolyline* pline);
  // A new host polyline, one vertex per point (bulge 0, widths -1), with the
  // elevation and the closed flag; null when empty. The caller owns it.
  ZcDbPolyline* GetAcDbPolyline();
  ZcDbEntity* GetAcDbEntity() override;

protected:
  double mElevation = 0.0;
  int mClosed = 0;
  CArray<KxGePoint2d, const KxGePoint2d&> mPoints;
};

class KxGePolyline2dWithArc : public KxGePolyline2d {
  DECLARE_SERIAL(KxGePolyline2dWithArc)
public:
  KxGePolyline2dWithArc() = default;
  ~KxGePolyline2dWithArc() override = default;
};

class KxGePolyline3d : public KxGePolyline {
  DECLARE_SERIAL(KxGePolyline3d)
public:
  KxGePolyline3d();
  explicit KxGePolyline3d(int count);
  KxGePolyline3d(const KxGePolyline3d& o);
  KxGePolyline3d& operator=(const KxGePolyline3d& o);
  ~KxGePolyline3d() override = default;

  // Archive payload: closed flag (int32), point count (int32), the points
  // (x, y, z); a z read that is not finite becomes 0.
  void Serialize(CArchive& ar) override;

  KxGePoint3d GetPoint3dAt(int index) override { return mPoints[index]; }
  int IsClosed() override { return mClosed; }
  int GetCount() override { return static_cast<int>(mPoints.GetSize()); }

  virtual void SetClosed(int closed) { mClosed = closed; }
  virtual void RemoveFirst();
  virtual void RemoveLast();
  virtual void RemoveAll();
  virtual void RemoveAt(int index);
  virtual void SetSize(int count);
  virtual void SetAt(int index, const KxGePoint3d& p) { mPoints[index] = p; }
  virtual int Add(const KxGePoint3d& p) { return static_cast<int>(mPoints.Add(p)); }
  virtual int Add(double x, double y, double z) { return KxGePolyline3d::Add(KxGePoint3d(x, y, z)); }
  // Empties, then one point per vertex: x and y of its world point, z the
  // elevation; the closed flag from the polyline. Null changes nothing.
  virtual void ConvertFromPolyline(ZcDbPolyline* pline);
  // Empties, then takes the simple and fit vertices (control vertices are
  // skipped; a vertex whose id cannot be opened too); the closed flag.
  virtual void ConvertFrom3dPolyline(ZcDb3dPolyline* pline);
  virtual void ConvertFromPoint3dArray(ZcArray<ZcGePoint3d>& points, int closed);
  // A new host 3D polyline through the points, closed when the flag is set;
  // null when empty. The caller owns it.
  virtual ZcDb3dPolyline* GetAcDb3dPolyline();
  // A new host polyline through x and y of the points (bulge 0, widths -1,
  // elevation 0), closed flag copied; null when empty.
  virtual ZcDbPolyline* GetAcDbPolyline();
  // The 3D polyline.
  ZcDbEntity* GetAcDbEntity() override;

  KxGePoint3d& GetAt(int index) { return mPoints[index]; }
  KxGePoint3d& operator[](int index) { return mPoints[index]; }

protected:
  int mClosed = 0;
  CArray<KxGePoint3d, const KxGePoint3d&> mPoints;
};

class KxGePolyline3dWithArc : public KxGePolyline3d {
  DECLARE_SERIAL(KxGePolyline3dWithArc)
public:
  KxGePolyline3dWithArc();
  explicit KxGePolyline3dWithArc(int count);
  KxGePolyline3dWithArc(const KxGePolyline3dWithArc& o);
  KxGePolyline3dWithArc& operator=(const KxGePolyline3dWithArc& o);
  ~KxGePolyline3dWithArc() override = default;

  // Archive payload: the KxGePolyline3d payload, arc distance, line distance
  // (doubles), bulge count (int32), the bulges; a bulge read that is not
  // finite becomes 0.
  void Serialize(CArchive& ar) override;

  // Removals and sizing act on points and bulges alike.
  void RemoveFirst() override;
  void RemoveLast() override;
  void RemoveAll() override;
  void RemoveAt(int index) override;
  void SetSize(int count) override;
  // Points copied, every bulge 0.
  void ConvertFromPoint3dArray(ZcArray<ZcGePoint3d>& points, int closed) override;
  // Empties; per vertex its world point (x, y, z) and its bulge; closed flag.
  void ConvertFromPolyline(ZcDbPolyline* pline) override;
  // Empties; every vertex whatever its type, bulge 0; closed flag.
  void ConvertFrom3dPolyline(ZcDb3dPolyline* pline) override;
  // As the base: bulges are not carried into a 3D polyline.
  ZcDb3dPolyline* GetAcDb3dPolyline() override;
  // As the base, each vertex with its stored bulge.
  ZcDbPolyline* GetAcDbPolyline() override;
  ZcDbEntity* GetAcDbEntity() override;

  // The base's point and entity.
  KxGePoint3d GetPoint3dAt(int index) override { return KxGePolyline3d::GetPoint3dAt(index); }

  // The inherited SetAt and the two inherited Add forms touch the points only.
  using KxGePolyline3d::Add;
  using KxGePolyline3d::SetAt;
  virtual void SetAt(int index, const KxGePoint3d& p, double bulge);
  virtual void SetPointAt(int index, const KxGePoint3d& p) { mPoints[index] = p; }
  virtual void SetBulgeAt(int index, double bulge) { mBulges[index] = bulge; }
  virtual double GetBulgeAt(int index) { return mBulges[index]; }
  virtual int Add(const KxGePoint3d& p, double bulge);
  virtual int Add(double x, double y, double z, double bulge) { return Add(KxGePoint3d(x, y, z), bulge); }

  double GetArcDist() { return mArcDist; }
  double GetLineDist() { return mLineDist; }
  // The magnitude is stored: a non-zero value below 0.1 becomes 0.1, one
  // above 10000 becomes 10000, 0 stays 0.
  void SetArcDist(double d) { mArcDist = clampDistance(d); }
  void SetLineDist(double d) { mLineDist = clampDistance(d); }

private:
  static double clampDistance(double d);
  CArray<double, double> mBulges;
  double mArcDist = 5.0;
  double mLineDist = 0.0;
};
