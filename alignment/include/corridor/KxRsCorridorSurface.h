// KxRsCorridorSurface: a coded surface strip of a corridor region, a band of
// triangles (vertices and three index arrays) between two boundary
// polylines, the start and the end boundary. It draws itself with the surface
// code style that the region's set gives its code, in four passes: the
// shaded faces, the hatch of its plan outline, slope strokes across the band
// at stations of the region's plan, and the border.
//
// Record (inline in the region's): UInt32 version (1), Int32 number, String
// name, String description, the vertices (a point array), the three index
// arrays (int arrays), Boolean draw-slope flag, the start and the end
// boundary (3D polylines). A newer version fails with eMakeMeProxy (301);
// otherwise the fields are read in place, as stored (a version-0 record
// holds none).
#pragma once

#include <mfc/CString.h>
#include <primitives/KxRsObject.h>

#include <ge/Point3d.h>
#include <ge/Polyline3d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbCorridor;
class KxRsCorridorRegion;
class ZcDbDwgFiler;
class ZcDbExtents;
class ZcGiWorldDraw;

class KxRsCorridorSurface : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsCorridorSurface(ZcDbObject* owner = nullptr);
  KxRsCorridorSurface(const KxRsCorridorSurface& other);
  KxRsCorridorSurface& operator=(const KxRsCorridorSurface& other);
  ~KxRsCorridorSurface() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int number() const;
  void setNumber(int number);
  CString name() const;
  // Assigns only a text that differs (compared with regard to case).
  virtual void setName(const CString& name);
  CString description() const;
  void setDescription(const CString& description);

  void getCoordinate(ZcArray<ZcGePoint3d>& points) const;
  void setCoordinate(const ZcArray<ZcGePoint3d>& points);
  void getFaceIndex(ZcArray<int>& first, ZcArray<int>& second, ZcArray<int>& third) const;
  void setFaceIndex(const ZcArray<int>& first, const ZcArray<int>& second, const ZcArray<int>& third);
  int drawSlope() const;
  void setDrawSlope(int drawSlope);
  ZcGePolyline3d startBoundary() const;
  void setStartBoundary(const ZcGePolyline3d& boundary);
  ZcGePolyline3d endBoundary() const;
  void setEndBoundary(const ZcGePolyline3d& boundary);

  KxDbCorridor* ownerCorridor() const;
  // Set by the region that holds it.
  KxRsCorridorRegion* ownerRegion() const { return m_pOwnerRegion; }

  // Draws nothing outside a region.
  void draw(ZcGiWorldDraw* draw) const;
  // eInvalidExtents (30) without vertices.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const;

private:
  friend class KxRsCorridorRegion;
  void setOwnerRegion(KxRsCorridorRegion* region) { m_pOwnerRegion = region; }

  int m_nNumber = -1;
  CString m_strName;
  CString m_strDescription;
  ZcArray<ZcGePoint3d> m_coordinates;
  ZcArray<int> m_first;
  ZcArray<int> m_second;
  ZcArray<int> m_third;
  KxRsCorridorRegion* m_pOwnerRegion = nullptr;
  int m_bDrawSlope = 0;
  ZcGePolyline3d m_startBoundary;
  ZcGePolyline3d m_endBoundary;
};
