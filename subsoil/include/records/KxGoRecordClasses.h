// The classes of the geology file whose behaviour comes with later work:
// borehole styles and logs with their column set, section
// lines, section views with their labels, and the section source data. Each is registered so that
// drawings holding it read as itself; the own part of its record is a
// version (0) only, a newer version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbBaseView.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbLabelSet.h>
#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxDbStyleEntity.h>

#include "KxDbGeologyBoreholeStyle.h"
#include "KxDbGeologyBoreholeView.h"
#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxDbGeologyBoreholeViewColumnStyle.h"
#include "KxDbGeologyBoreholeViewColumnStyleElement.h"
#include "KxDbGeologyBoreholeViewColumnStyleGraph.h"
#include "KxDbGeologyBoreholeViewColumnStyleConsistency.h"
#include "KxDbGeologyBoreholeViewColumnStyleProbe.h"
#include "KxDbGeologyBoreholeViewStyle.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionStyle.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxDbGeologySectionViewBandStyle.h"
#include "KxDbGeologySectionViewStyle.h"

#define KXGO_RECORD_CLASS(Name, Base)                                   \
  class Name : public Base {                                            \
  public:                                                               \
    ZCRX_DECLARE_MEMBERS(Name);                                         \
    Name();                                                             \
    ~Name() override;                                                   \
    Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override; \
    Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;        \
  };

KXGO_RECORD_CLASS(KxDbGeologyViewLabel, KxDbLabel)

#undef KXGO_RECORD_CLASS

// The geology section view: an empty view (no range, no scale) until its
// own work lands.
class KxDbGeologySectionView : public KxDbBaseView {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySectionView);
  KxDbGeologySectionView();
  ~KxDbGeologySectionView() override;

  KxSt::ViewType type() override { return KxSt::kGeologySectionView; }
  ZcDbObjectId planEntityId() override { return ZcDbObjectId::kNull; }
  double scaleHorizontal() const override { return 1.0; }
  double scaleVertical() const override { return 1.0; }
  double scaleGround() const override { return 1.0; }
  ZcGePoint3d position() override { return ZcGePoint3d::kOrigin; }
  int useFaults() const override { return 0; }
  int getFaultViews(ZcArray<void*>&) const override { return 0; }
  int showTooltip() const override { return 0; }
  ZcGePoint3d transToAcad(double station, double elevation, int) override;
  ZcGePoint3d transToAcad(const ZcGePoint2d& point, int) override;
  ZcGePoint2d transToView(const ZcGePoint3d& point) override;
  ZcGeBoundBlock2d bound() override { return ZcGeBoundBlock2d(); }
  ZcGeBoundBlock2d acadBound() override { return ZcGeBoundBlock2d(); }
  ZcGeBoundBlock2d acadBoundFull() override { return ZcGeBoundBlock2d(); }
  ZcGeLineSeg2d acadLeftAxe() override { return ZcGeLineSeg2d(); }
  ZcGeLineSeg2d acadRightAxe() override { return ZcGeLineSeg2d(); }
  ZcGeLineSeg2d acadTopAxe() override { return ZcGeLineSeg2d(); }
  ZcGeLineSeg2d acadBottomAxe() override { return ZcGeLineSeg2d(); }
  ZcGeLineSeg2d acadDiagonal() override { return ZcGeLineSeg2d(); }
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType) override { return ZcGePoint2d::kOrigin; }
  int showGeology() const override { return 0; }
  int overloadStyle() const override { return 0; }
  ZcDbObjectId sectionStyleId() override { return ZcDbObjectId::kNull; }
  ZcGePoint3d transToAcadForGeology(double station, double elevation) override;
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& point) override;
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& point) override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
