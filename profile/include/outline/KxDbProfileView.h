// KxDbProfileView: the profile view, in its registered minimal form: the own part of its
// record is a version (0) only; a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbBaseView.h>
#include <appearance/KxStViewTypes.h>
#include <ge/BoundBlock2d.h>
#include <ge/LinearEnt2d.h>

// Answers the queries of a view with constants and maps coordinates one to one, since the class
// adds no data member from which a scale, an origin or a frame could come. Station becomes x and
// elevation becomes y, with no offset or exaggeration, and the inverse takes them straight back.
// The unit scales, the origin position and the transforms describe this same mapping, so they have
// to change together.
class KxDbProfileView : public KxDbBaseView {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileView);

  KxDbProfileView();
  ~KxDbProfileView() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  KxSt::ViewType type() override { return KxSt::kProfileView; }
  ZcDbObjectId planEntityId() override { return ZcDbObjectId::kNull; }
  double scaleHorizontal() const override { return 1.0; }
  double scaleVertical() const override { return 1.0; }
  double scaleGround() const override { return 1.0; }
  ZcGePoint3d position() override { return ZcGePoint3d::kOrigin; }
  int useFaults() const override { return 0; }
  int getFaultViews(ZcArray<void*>&) const override { return 0; }
  int showTooltip() const override { return 0; }
  // Station 120 at elevation 35.5 gives (120, 35.5, 0); the int argument has no effect.
  ZcGePoint3d transToAcad(double station, double elevation, int) override { return ZcGePoint3d(station, elevation, 0); }
  ZcGePoint3d transToAcad(const ZcGePoint2d& p, int) override { return ZcGePoint3d(p.x, p.y, 0); }
  // Drops z, so a view point survives the round trip, but a drawing point with a nonzero z comes
  // back at z 0.
  ZcGePoint2d transToView(const ZcGePoint3d& p) override { return ZcGePoint2d(p.x, p.y); }
  ZcGeBoundBlock2d bound() override { return ZcGeBoundBlock2d(); }
  ZcGeBoundBlock2d acadBound() override { return ZcGeBoundBlock2d(); }
  ZcGeBoundBlock2d acadBoundFull() override { return ZcGeBoundBlock2d(); }
  ZcGeLineSeg2d acadLeftAxe() override { return ZcGeLineSeg2d(); }
  ZcGeLineSeg2d acadRightAxe() override { return ZcGeLineSeg2d(); }
  ZcGeLineSeg2d acadTopAxe() override { return ZcGeLineSeg2d(); }
  ZcGeLineSeg2d acadBottomAxe() override { return ZcGeLineSeg2d(); }
  ZcGeLineSeg2d acadDiagonal() override { return ZcGeLineSeg2d(); }
  // The anchor type is ignored: each one yields the origin, which agrees with position().
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType) override { return ZcGePoint2d::kOrigin; }
  int showGeology() const override { return 0; }
  int overloadStyle() const override { return 0; }
  ZcDbObjectId sectionStyleId() override { return ZcDbObjectId::kNull; }
  // Same mapping as transToAcad, written out again rather than forwarded, so a change there does
  // not reach the geology variants.
  ZcGePoint3d transToAcadForGeology(double station, double elevation) override { return ZcGePoint3d(station, elevation, 0); }
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& p) override { return ZcGePoint3d(p.x, p.y, 0); }
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& p) override { return ZcGePoint2d(p.x, p.y); }
};
