// KxRsCorridorPolyline: a coded 3D string of a corridor region. Its name is
// its code, by which the region's code style set gives its style. The points
// give the string's extents; the segments (3D polylines) are what is drawn:
// each as one line with the style's line component, with crosses at its fit
// points from the vertex component.
//
// Record (inline in the region's): UInt32 version (1), Int32 number, String
// name, String description, the points (a point array), Int32 segment count
// and each segment (a 3D polyline). A newer version fails with eMakeMeProxy
// (301); otherwise the fields are read in place, and a record that breaks
// off keeps what was read before the break.
#pragma once

#include <mfc/CString.h>
#include <primitives/KxRsObject.h>

#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbCorridor;
class KxRsCorridorRegion;
class ZcDbDwgFiler;
class ZcDbExtents;
class ZcGePolyline3d;
class ZcGiWorldDraw;

class KxRsCorridorPolyline : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsCorridorPolyline(ZcDbObject* owner = nullptr);
  // A copy without owner or owner region.
  KxRsCorridorPolyline(const KxRsCorridorPolyline& other);
  // Copies the data; the owner and the owner region stay.
  KxRsCorridorPolyline& operator=(const KxRsCorridorPolyline& other);
  ~KxRsCorridorPolyline() override;

  // Assigns only a text that differs (compared with regard to case).
  virtual void setName(const CString& name);
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int number() const;
  void setNumber(int number);
  CString name() const;
  CString description() const;
  void setDescription(const CString& description);

  void getPolyline(ZcArray<ZcGePoint3d>& points) const;
  void setPolyline(const ZcArray<ZcGePoint3d>& points);
  // New copies of the segments; the caller owns them.
  void getSegments(ZcArray<ZcGePolyline3d*>& segments) const;
  // Keeps copies; the caller keeps its own.
  void setSegments(const ZcArray<ZcGePolyline3d*>& segments);

  KxDbCorridor* ownerCorridor() const;
  // Set by the region that holds it.
  KxRsCorridorRegion* ownerRegion() const { return m_pOwnerRegion; }

  // Draws nothing outside a region.
  void draw(ZcGiWorldDraw* draw) const;
  // eInvalidExtents (30) without points.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const;

private:
  friend class KxRsCorridorRegion;
  void setOwnerRegion(KxRsCorridorRegion* region) { m_pOwnerRegion = region; }

  int m_nNumber = -1;
  CString m_strName;
  CString m_strDescription;
  void deleteSegments();

  ZcArray<ZcGePoint3d> m_points;
  ZcArray<ZcGePolyline3d*> m_segments;
  KxRsCorridorRegion* m_pOwnerRegion = nullptr;
};
