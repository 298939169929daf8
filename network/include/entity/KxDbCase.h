// KxDbCase: a casing (protective sleeve) over part of one segment of a net,
// from startDist to endDist along the net measured from the segment's first
// vertex, with its own pipe data. A plain record owned by its segment record
// and filed inline in it.
//
// Record (inside the segment record): Int16 version (2), Int32 id, Double
// startDist, Double endDist, Double bulge, Double outer diameter, then from
// version 2 Double inner diameter, Double nominal diameter, Double wall and
// the Strings pipe type, pipe name, standard, tag 1, tag 2, tag 3. A net
// stored before version 6 holds no version (version 0: no fields). A version
// above 2 fails with eMakeMeProxy, a negative one with
// eDwgObjectImproperlyRead.
#pragma once

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class KxDbNet;
class KxDbSegmentInfo;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

// No kind derives from a casing: its destructor is not virtual.
class KxDbCase final {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 2;

  explicit KxDbCase(KxDbSegmentInfo* owner);
  KxDbCase(const KxDbCase&) = default;
  KxDbCase& operator=(const KxDbCase&) = default;
  ~KxDbCase();

  // Owner segment, distances, bulge, diameters, wall and the six texts; not
  // the id, the drawn width or the version.
  void copyFrom(KxDbCase* other);

  // The outline in plan by the net's casing drawing kind: a closed band (0),
  // sides with ticks at the ends (1 turned, 2 straight) or bare sides (3).
  virtual int draw2d(ZcGiWorldDraw* draw) const;
  // The cylinder about the pipe axis, from the axis point nearest its start
  // to the one nearest its end: the axis between the outline crossings of
  // the ends of the part that begins at its segment, or the axis of its own
  // span where that line does not run along it (a cable span takes the
  // casing's own outer diameter); 1, 0 without a net.
  virtual int draw3d(ZcGiWorldDraw* draw) const;
  // Start, end (grip type 4, kind 3) and middle (type 2, kind 4), each with
  // the casing id.
  virtual int getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                            ZcArray<int>* kinds, ZcArray<int>* ids) const;
  // Moves the start (0), the end (1, never below 0) or the whole casing (2,
  // only while both ends stay on its segment); 0 without an owner segment.
  virtual int moveGripPoint(int index, const ZcGeVector3d& offset);
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // True when the plan point lies inside the outline (a ray along +X
  // crosses it an odd number of times).
  virtual bool isInside(const ZcGePoint3d& point) const;
  // The closest point of the straight outline; its host status.
  virtual Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& result) const;

  int id() const { return m_nId; }
  void setId(int id) { m_nId = id; }
  KxDbSegmentInfo* ownerSegment() const { return m_pOwnerSegment; }
  void setOwnerSegment(KxDbSegmentInfo* segment) { m_pOwnerSegment = segment; }
  double startDist() const { return m_dStartDist; }
  void setStartDist(double d) { m_dStartDist = d; }
  double endDist() const { return m_dEndDist; }
  void setEndDist(double d) { m_dEndDist = d; }
  double bulge() const { return m_dBulge; }
  void setBulge(double b) { m_dBulge = b; }

  // Inner = d, outer = d + 2 x wall.
  void setDiameterInner(double d);
  double diameterInner() const { return m_dDiameterInner; }
  // Outer = e, inner = e - 2 x wall.
  void setDiameterOuter(double e);
  double diameterOuter() const { return m_dDiameterOuter; }
  // Wall = w, outer = inner + 2 x w.
  void setWallWidth(double w);
  double wallWidth() const { return m_dWallWidth; }
  double diameterConditional() const { return m_dDiameterConditional; }
  void setDiameterConditional(double d) { m_dDiameterConditional = d; }
  double drawnWidth() const { return m_dDrawnWidth; }
  std::int16_t versionKxDbCase() const { return m_nVersion; }

  CString typePipe() const { return m_strTypePipe; }
  void setTypePipe(const CString& s) { m_strTypePipe = s; }
  CString pipeName() const { return m_strPipeName; }
  void setPipeName(const CString& s) { m_strPipeName = s; }
  CString pipeGost() const { return m_strPipeGost; }
  void setPipeGost(const CString& s) { m_strPipeGost = s; }
  CString tag1() const { return m_strTag1; }
  void setTag1(const CString& s) { m_strTag1 = s; }
  CString tag2() const { return m_strTag2; }
  void setTag2(const CString& s) { m_strTag2 = s; }
  CString tag3() const { return m_strTag3; }
  void setTag3(const CString& s) { m_strTag3 = s; }

  // Start and end of the casing on the net, z the net's elevation there;
  // the origin without an owner segment or net.
  ZcGePoint3d startPoint() const;
  ZcGePoint3d endPoint() const;

  // The long sides of the plan outline taken as straight segments: side 1
  // runs from corner P1 to P2, side 0 from P4 to P3. The point at a
  // parameter of a side (0 at its start, 1 at its end), z the net's
  // elevation at the net's point nearest to it; and the parameter of a
  // point's projection on a side.
  ZcGePoint3d pointAtParam(double param, int side) const;

  // Plan and 3D distance from start to end.
  double length2d() const;
  double length3d() const;
  // The y of the line through start and end at x.
  double getYByX(double x) const;
  // The nearer long side to the point: the nearest point on it (z 0), the
  // side (1 when side 1 is strictly nearer) and the parameter along side 1.
  void getPointOnSideData(const ZcGePoint3d& point, ZcGePoint3d& onSide, double& param, int& side) const;
  // The text template filled with the casing label values at the point's
  // place along the casing; empty without a net.
  CString tooltip(const CString& text, const ZcGePoint3d& point);
  // The net's plan direction at its point nearest to the side point.
  ZcGeVector2d directionAtParam(double param, int side) const;

  double paramAtPoint(const ZcGePoint3d& point, int side) const;

protected:
  // The corners of the plan outline: P1-P2 and P4-P3 the long sides, P1-P4
  // the start end, P2-P3 the far end.
  void getCorners(ZcGePoint2d& p1, ZcGePoint2d& p2, ZcGePoint2d& p3, ZcGePoint2d& p4) const;

  // Signed distance along the segment from `from` to the segment's point
  // nearest `to`.
  double getDistForPnt(const ZcGePoint3d& from, const ZcGePoint3d& to) const;

private:
  KxDbNet* ownerNet() const;
  // The net's point at the segment start distance plus `dist`, with the
  // net's elevation.
  ZcGePoint3d middlePoint() const;
  ZcGePoint3d pointAtOwnDist(double dist) const;
  void sideOf(int side, ZcGePoint2d& from, ZcGePoint2d& to) const;

  std::int32_t m_nId = 0;
  KxDbSegmentInfo* m_pOwnerSegment = nullptr;
  double m_dStartDist = 0.0;
  double m_dEndDist = 0.0;
  double m_dBulge = 0.0;
  double m_dDiameterOuter = 0.0;
  double m_dDiameterInner = 0.0;
  double m_dDiameterConditional = 0.0;
  double m_dWallWidth = 0.0;
  double m_dDrawnWidth = 0.0;
  std::int16_t m_nVersion = kCurrentVersionNumber;
  CString m_strPipeName;
  CString m_strTypePipe;
  CString m_strPipeGost;
  CString m_strTag1;
  CString m_strTag2;
  CString m_strTag3;
};
