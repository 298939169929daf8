// A site with two elements (sand, clay) on a flat ground line at 100, and
// sections through its boreholes on a section line: the fixture of the
// section tests.
#pragma once

#include "GeologyTestSupport.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySection.h"
#include "KxGoHooks.h"

#include <appearance/KxDbBaseView.h>

namespace gotest {

// A flat ground line at 100 along the whole line.
inline int SectionFlatGround(const KxDbGeologyExtendedData*, ZcArray<ZcGePoint2d>& points) {
  points.append(ZcGePoint2d(-10, 100));
  points.append(ZcGePoint2d(300, 100));
  return 1;
}

// A view that maps (station, elevation) to (station, 2 × (elevation − 90)):
// the ground at 100 stands at y 20, a depth of 1 m is 2 drawing units.
class SectionTestView : public KxDbBaseView {
public:
  KxSt::ViewType type() override { return KxSt::ViewType(); }
  ZcDbObjectId planEntityId() override { return ZcDbObjectId::kNull; }
  double scaleHorizontal() const override { return 1.0; }
  double scaleVertical() const override { return 2.0; }
  double scaleGround() const override { return 2.0; }
  ZcGePoint3d position() override { return ZcGePoint3d::kOrigin; }
  int useFaults() const override { return 0; }
  int getFaultViews(ZcArray<void*>&) const override { return 0; }
  int showTooltip() const override { return 0; }
  ZcGePoint3d transToAcad(double s, double e, int) override { return ZcGePoint3d(s, 2 * (e - 90), 0); }
  ZcGePoint3d transToAcad(const ZcGePoint2d& p, int) override { return transToAcad(p.x, p.y, 0); }
  ZcGePoint2d transToView(const ZcGePoint3d& p) override { return ZcGePoint2d(p.x, p.y / 2 + 90); }
  ZcGeBoundBlock2d bound() override { return ZcGeBoundBlock2d(ZcGePoint2d(-50, 80), ZcGePoint2d(250, 110)); }
  ZcGeBoundBlock2d acadBound() override { return ZcGeBoundBlock2d(ZcGePoint2d(-50, -20), ZcGePoint2d(250, 40)); }
  ZcGeBoundBlock2d acadBoundFull() override { return acadBound(); }
  ZcGeLineSeg2d acadLeftAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(-50, -20), ZcGePoint2d(-50, 40)); }
  ZcGeLineSeg2d acadRightAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(250, -20), ZcGePoint2d(250, 40)); }
  ZcGeLineSeg2d acadTopAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(-50, 40), ZcGePoint2d(250, 40)); }
  ZcGeLineSeg2d acadBottomAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(-50, -20), ZcGePoint2d(250, -20)); }
  ZcGeLineSeg2d acadDiagonal() override { return ZcGeLineSeg2d(ZcGePoint2d(-50, -20), ZcGePoint2d(250, 40)); }
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType) override { return ZcGePoint2d::kOrigin; }
  int showGeology() const override { return 1; }
  int overloadStyle() const override { return 0; }
  ZcDbObjectId sectionStyleId() override { return ZcDbObjectId::kNull; }
  ZcGePoint3d transToAcadForGeology(double s, double e) override { return transToAcad(s, e, 0); }
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& p) override { return transToAcad(p, 0); }
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& p) override { return transToView(p); }
};

class SectionSite : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    kxgo::callbacks().sampleLineProfile = &SectionFlatGround;
    site = MakeSite();
    sand = MakeElement(site, L"1");
    clay = MakeElement(site, L"2");
  }
  void TearDown() override {
    kxgo::callbacks().sampleLineProfile = nullptr;
    Drawing::TearDown();
  }
  // A section through `boreholes` on a section line, its source data and
  // the site's analysis made.
  // With `surface` the source data names a surface, so its ground line is
  // the provider's.
  ZcDbObjectId MakeSection(const ZcDbObjectIdArray& boreholes, bool surface = false) {
    KxDbGeologySite* s = nullptr;
    EXPECT_EQ(zcdbOpenObject(s, site, ZcDb::kForWrite), Zcad::eOk);
    s->analysis();
    s->close();
    auto* line = new KxDbGeologySampleLine();
    line->setStyleId(Add(new KxDbGeologySampleLineStyle()));
    const ZcDbObjectId lineId = Append(line);
    auto* data = new KxDbGeologyExtendedData(site, lineId);
    data->boreholeAppend(boreholes);
    if (surface) data->setSurfaceName(CString(L"Земля"));
    const ZcDbObjectId dataId = Append(data);
    Enter<KxDbGeologyExtendedData>(dataId);
    KxDbGeologySampleLine* l = nullptr;
    EXPECT_EQ(zcdbOpenObject(l, lineId, ZcDb::kForWrite), Zcad::eOk);
    l->setGeologySiteId(site);
    l->updateLine();
    l->close();
    const ZcDbObjectId id = Append(new KxDbGeologySection());
    KxDbGeologySection* section = nullptr;
    EXPECT_EQ(zcdbOpenObject(section, id, ZcDb::kForWrite), Zcad::eOk);
    section->setGeologyExtendedDataId(dataId);
    section->close();
    return id;
  }
  ZcDbObjectId site, sand, clay;
};

}  // namespace gotest
