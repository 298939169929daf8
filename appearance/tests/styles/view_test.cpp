// The view entity base: a complete view class, the geology top profile and
// filing of the styled part only.
#include <appearance/KxDbBaseView.h>
#include <appearance/KxStNoValue.h>

#include <rx/ZcRxClass.h>

#include "AppearanceTestSupport.h"

namespace viewtest {

// The smallest complete view: every pure operation answered from a fixed
// frame (0..100 by 0..50, scale 1) at the origin. It compiling at all shows
// the base's interface is complete and implementable.
class FrameView : public KxDbBaseView {
public:
  // Declares the runtime class members, such as desc() and rxInit(), which the fixture below uses
  // to register the class and remove it again.
  ZCRX_DECLARE_MEMBERS(FrameView);
  KxSt::ViewType type() override { return KxSt::kProfileView; }
  ZcDbObjectId planEntityId() override { return ZcDbObjectId::kNull; }
  double scaleHorizontal() const override { return 1.0; }
  double scaleVertical() const override { return 1.0; }
  double scaleGround() const override { return 1.0; }
  ZcGePoint3d position() override { return ZcGePoint3d(0, 0, 0); }
  int useFaults() const override { return 0; }
  int getFaultViews(ZcArray<void*>&) const override { return 0; }
  int showTooltip() const override { return 0; }
  // The mapping is the identity, so station 30 at elevation 12 gives (30, 12, 0). The last
  // argument has no effect.
  ZcGePoint3d transToAcad(double station, double elevation, int) override {
    return ZcGePoint3d(station, elevation, 0);
  }
  ZcGePoint3d transToAcad(const ZcGePoint2d& p, int faults) override { return transToAcad(p.x, p.y, faults); }
  ZcGePoint2d transToView(const ZcGePoint3d& p) override { return ZcGePoint2d(p.x, p.y); }
  ZcGeBoundBlock2d bound() override { return ZcGeBoundBlock2d(ZcGePoint2d(0, 0), ZcGePoint2d(100, 50)); }
  // With an identity mapping the frame is the same in view and drawing coordinates, so both
  // drawing bounds reuse bound().
  ZcGeBoundBlock2d acadBound() override { return bound(); }
  ZcGeBoundBlock2d acadBoundFull() override { return bound(); }
  // The four axes are the edges of bound() and the diagonal joins its corners. They repeat its
  // numbers, so change them together.
  ZcGeLineSeg2d acadLeftAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(0, 0), ZcGePoint2d(0, 50)); }
  ZcGeLineSeg2d acadRightAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(100, 0), ZcGePoint2d(100, 50)); }
  ZcGeLineSeg2d acadTopAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(0, 50), ZcGePoint2d(100, 50)); }
  ZcGeLineSeg2d acadBottomAxe() override { return ZcGeLineSeg2d(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)); }
  ZcGeLineSeg2d acadDiagonal() override { return ZcGeLineSeg2d(ZcGePoint2d(0, 0), ZcGePoint2d(100, 50)); }
  // Every anchor type gets the middle of the frame, (50, 25).
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType) override { return ZcGePoint2d(50, 25); }
  int showGeology() const override { return 1; }
  int overloadStyle() const override { return 0; }
  ZcDbObjectId sectionStyleId() override { return ZcDbObjectId::kNull; }
  // Geology elevations are measured down from the top profile.
  ZcGePoint3d transToAcadForGeology(double station, double depth) override {
    // A top profile has to be set first: without one the look-up gives kNoValue, which is not an
    // elevation.
    return ZcGePoint3d(station, geologyTopProfileElevationAt(station) - depth, 0);
  }
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& p) override { return transToAcadForGeology(p.x, p.y); }
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& p) override {
    // The inverse of transToAcadForGeology: the y returned is a depth below the profile, not an
    // elevation.
    return ZcGePoint2d(p.x, geologyTopProfileElevationAt(p.x) - p.y);
  }
};
ZCRX_DXF_DEFINE_MEMBERS(FrameView, L"KxDbBaseView", 33, 4, 0, L"TESTFRAMEVIEW", L"test view")

class ViewTest : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    // The class has to be registered before the hierarchy is rebuilt, as the rebuild links it to
    // its parent; isDerivedFrom and cast depend on that link.
    FrameView::rxInit();
    zcrxBuildClassHierarchy();
    sttest::OpenDrawing();
  }
  void TearDown() override {
    // Drawings close while the class is still registered, and the class goes before the module it
    // derives from is torn down.
    sttest::CloseDrawings();
    if (ZcRxClass* cls = FrameView::desc(); cls != nullptr) deleteZcRxClass(cls);
    sttest::ModuleFixture::TearDown();
  }
};

ZcArray<ZcGePoint2d> Points(std::initializer_list<ZcGePoint2d> points) {
  ZcArray<ZcGePoint2d> array;
  for (const ZcGePoint2d& p : points) array.append(p);
  return array;
}

TEST_F(ViewTest, RegisteredUnderTheStyledEntity) {
  ZcRxClass* cls = KxDbBaseView::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbStyleEntity::desc()));
  FrameView view;
  EXPECT_NE(KxDbBaseView::cast(&view), nullptr);
}

TEST_F(ViewTest, TopProfileElevationsIncludingExtendedEnds) {
  FrameView view;
  // With no profile set, the answer is the kNoValue marker rather than zero, which could be a real
  // elevation.
  EXPECT_EQ(view.geologyTopProfileElevationAt(5), KxSt::kNoValue);
  view.setGeologyTopProfile(Points({ZcGePoint2d(0, 100), ZcGePoint2d(10, 110)}));
  struct Case {
    double station, elevation;
  } cases[] = {{5, 105}, {15, 115}, {-5, 95}, {0, 100}, {10, 110}};
  for (const Case& c : cases) EXPECT_NEAR(view.geologyTopProfileElevationAt(c.station), c.elevation, 1e-9) << c.station;
  // A broken top profile follows each segment and extends the last one.
  view.setGeologyTopProfile(Points({ZcGePoint2d(0, 100), ZcGePoint2d(10, 110), ZcGePoint2d(20, 100)}));
  EXPECT_NEAR(view.geologyTopProfileElevationAt(15), 105, 1e-9);
  // The last segment falls by 1 per unit, so five units past its end gives 100 - 5 = 95. Extending
  // the first segment would give 125.
  EXPECT_NEAR(view.geologyTopProfileElevationAt(25), 95, 1e-9);
  // The profile is at 105 here, so depth 3 lands at 102; the next line turns 102 back into depth
  // 3.
  EXPECT_NEAR(view.transToAcadForGeology(15, 3).y, 102, 1e-9);
  EXPECT_NEAR(view.transToViewForGeology(ZcGePoint3d(15, 102, 0)).y, 3, 1e-9);
  // An empty array counts as no profile, the same as clearing it.
  view.setGeologyTopProfile(ZcArray<ZcGePoint2d>());
  EXPECT_EQ(view.geologyTopProfileElevationAt(5), KxSt::kNoValue);
  view.setGeologyTopProfile(Points({ZcGePoint2d(0, 100), ZcGePoint2d(10, 110)}));
  view.clearGeologyTopProfile();
  EXPECT_EQ(view.geologyTopProfileElevationAt(5), KxSt::kNoValue);
}

TEST_F(ViewTest, FilingAndCopiesLeaveTheTopProfileOut) {
  FrameView view;
  view.setName(CString(L"PV-1"));
  view.setNumber(3);
  view.setGeologyTopProfile(Points({ZcGePoint2d(0, 100), ZcGePoint2d(10, 110)}));
  const std::vector<std::uint8_t> bytes = sttest::Filed(view);
  // Exactly the styled entity's record: no version of the view's own.
  kxp::MemoryDwgFiler base;
  // The qualified call bypasses virtual dispatch, so only the styled entity's fields are written.
  // Any field the view added to its own record would make the two buffers differ.
  view.KxDbStyleEntity::dwgOutFields(&base);
  EXPECT_EQ(bytes, base.buffer());
  FrameView read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(read.name(), CString(L"PV-1"));
  EXPECT_EQ(read.geologyTopProfileElevationAt(5), KxSt::kNoValue);
  FrameView copy;
  copy = view;
  // The number shows that the assignment did copy the styled part, so the missing profile below is
  // not just a copy that did nothing.
  EXPECT_EQ(copy.number(), 3);
  EXPECT_EQ(copy.geologyTopProfileElevationAt(5), KxSt::kNoValue);
  const auto [ok, refused] = sttest::Mutate(bytes, 2000, [](const std::vector<std::uint8_t>& bad) {
    // A fresh reader for each altered record keeps one failed read from affecting the next.
    FrameView reader;
    return kxp::testing::readBytesInto(reader, bad);
  });
  EXPECT_GT(ok + refused, 0);
  // Some altered records may still read well, so the test asks only that at least one is refused.
  EXPECT_GT(refused, 0);
}

}  // namespace viewtest
