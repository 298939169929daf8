// The view entity base: filing of the styled part and the geology top
// profile.
#include <appearance/KxDbBaseView.h>
#include <appearance/KxStNoValue.h>

#include <db/DwgFiler.h>
#include <dbent/Xline.h>
#include <ge/Vector3d.h>

// Passes copying and filing of the view entity straight to the base class, and answers elevation
// queries from a geology top profile held as a polyline with station as x and elevation as y.
// Setting the profile rebuilds that polyline; a query crosses it with a vertical line at the
// station.
ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbBaseView, L"KxDbStyleEntity")

KxDbBaseView::KxDbBaseView() = default;
KxDbBaseView::KxDbBaseView(const KxDbBaseView& other) : KxDbStyleEntity(other) {}
KxDbBaseView& KxDbBaseView::operator=(const KxDbBaseView& other) {
  KxDbStyleEntity::operator=(other);
  return *this;
}
KxDbBaseView::~KxDbBaseView() = default;

Zcad::ErrorStatus KxDbBaseView::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbBaseView::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

void KxDbBaseView::setGeologyTopProfile(const ZcArray<ZcGePoint2d>& points) {
  // Emptying the polyline first makes numVerts() the append position, so the points keep their
  // order. The zero bulge joins them with straight segments.
  m_geologyTopProfile.reset(false, 0);
  for (const ZcGePoint2d& p : points)
    m_geologyTopProfile.addVertexAt(m_geologyTopProfile.numVerts(), p, 0.0, -1.0, -1.0);
}

void KxDbBaseView::clearGeologyTopProfile() {
  assertWriteEnabled();
  m_geologyTopProfile.reset(false, 0);
}

// The result is kNoValue both for an empty profile and for a station the line cannot meet, so test
// for it before calculating with the elevation.
double KxDbBaseView::geologyTopProfileElevationAt(double station) const {
  assertReadEnabled();
  if (m_geologyTopProfile.numVerts() == 0) return KxSt::kNoValue;
  ZcDbXline vertical;
  vertical.setBasePoint(ZcGePoint3d(station, 0.0, 0.0));
  vertical.setUnitDir(ZcGeVector3d(0.0, 1.0, 0.0));
  ZcGePoint3dArray points;
  if (vertical.intersectWith(&m_geologyTopProfile, ZcDb::kExtendBoth, points) != Zcad::eOk || points.isEmpty())
    return KxSt::kNoValue;
  return points.first().y;
}
