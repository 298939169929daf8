// KxDbBaseView: the abstract base of the view entities (profile views,
// section views, geology section views). A view is a framed graph in which
// objects are shown in view coordinates (station or offset, elevation).
// Labels, bands and other objects reach any view through the pure virtual
// operations below without knowing its kind.
//
// The view also holds the top profile of the geology shown in it, a
// polyline of (station, elevation) vertices that the geology module sets
// and from which the views measure geology elevations. It is neither filed
// nor copied. The view files only the styled entity's fields.
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStViewTypes.h>

#include <dbent/Polyline.h>
#include <ge/BoundBlock2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>

class KxDbBaseView : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbBaseView);

  ~KxDbBaseView() override;

  virtual KxSt::ViewType type() = 0;
  // The plan object the view belongs to.
  virtual ZcDbObjectId planEntityId() = 0;
  virtual double scaleHorizontal() const = 0;
  virtual double scaleVertical() const = 0;
  // The scale of the geology shown in the view.
  virtual double scaleGround() const = 0;
  // Insertion point in the drawing.
  virtual ZcGePoint3d position() = 0;
  // Whether the elevation axis has breaks.
  virtual int useFaults() const = 0;
  // New views outside the database, one per part of a broken view, appended
  // to `views`; the caller deletes them.
  virtual int getFaultViews(ZcArray<void*>& views) const = 0;
  virtual int showTooltip() const = 0;
  // Drawing point of a view coordinate pair.
  virtual ZcGePoint3d transToAcad(double station, double elevation, int applyFaults) = 0;
  virtual ZcGePoint3d transToAcad(const ZcGePoint2d& point, int applyFaults) = 0;
  // View coordinates of a drawing point.
  virtual ZcGePoint2d transToView(const ZcGePoint3d& point) = 0;
  // The range in view coordinates, in drawing coordinates, and in drawing
  // coordinates with the bands.
  virtual ZcGeBoundBlock2d bound() = 0;
  virtual ZcGeBoundBlock2d acadBound() = 0;
  virtual ZcGeBoundBlock2d acadBoundFull() = 0;
  // The frame's axes and a diagonal, in drawing coordinates.
  virtual ZcGeLineSeg2d acadLeftAxe() = 0;
  virtual ZcGeLineSeg2d acadRightAxe() = 0;
  virtual ZcGeLineSeg2d acadTopAxe() = 0;
  virtual ZcGeLineSeg2d acadBottomAxe() = 0;
  virtual ZcGeLineSeg2d acadDiagonal() = 0;
  virtual ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType location) = 0;
  virtual int showGeology() const = 0;
  // Whether the view's own section style applies to the geology shown in it.
  virtual int overloadStyle() const = 0;
  virtual ZcDbObjectId sectionStyleId() = 0;
  // Drawing point of a geology coordinate pair, and back.
  virtual ZcGePoint3d transToAcadForGeology(double station, double elevation) = 0;
  virtual ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& point) = 0;
  virtual ZcGePoint2d transToViewForGeology(const ZcGePoint3d& point) = 0;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Replaces the top profile's vertices by `points` (asserts nothing).
  void setGeologyTopProfile(const ZcArray<ZcGePoint2d>& points);
  void clearGeologyTopProfile();
  // The top profile's elevation at a station, the end segments extended
  // beyond its ends; -1e20 for an empty profile or no intersection.
  double geologyTopProfileElevationAt(double station) const;

protected:
  KxDbBaseView();
  // Copy the styled entity's part only; the top profile stays as it was.
  KxDbBaseView(const KxDbBaseView& other);
  KxDbBaseView& operator=(const KxDbBaseView& other);

private:
  ZcDbPolyline m_geologyTopProfile;
};
