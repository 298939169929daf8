// The current UCS and zcedTrans between WCS, UCS, DCS and object systems.
#include <ed/Ucs.h>
#include <ed/ViewState.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ge/Matrix3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {


// Checks how points and displacements convert between the world, the current UCS, the view's
// display system and object systems. Code and Normal build the resbuf that names a system, by
// number or by extrusion direction; Trans hands two of them to zcedTrans, and ExpectNear compares
// the result. The fixture gives each of its tests a new drawing, since the UCS and the view are
// state that zcedTrans reads behind its arguments. The last test does without the fixture because
// it needs no drawing to be open.
resbuf Code(short c) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = c;
  return rb;
}

resbuf Normal(double x, double y, double z) {
  resbuf rb{};
  rb.restype = RT3DPOINT;
  rb.resval.rpoint[0] = x;
  rb.resval.rpoint[1] = y;
  rb.resval.rpoint[2] = z;
  return rb;
}

// The output starts as NaN, which is near nothing, so a conversion that reports success without
// writing its result still fails the comparison. EXPECT is used because gtest's ASSERT macros need
// a function that returns void.
ZcGePoint3d Trans(const ZcGePoint3d& p, const resbuf& from, const resbuf& to, int disp = 0) {
  const ads_point in = {p.x, p.y, p.z};
  ads_point out = {NAN, NAN, NAN};
  EXPECT_EQ(zcedTrans(in, &from, &to, disp, out), RTNORM);
  return ZcGePoint3d(out[0], out[1], out[2]);
}

void ExpectNear(const ZcGePoint3d& a, const ZcGePoint3d& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class UcsTest : public ::testing::Test {
protected:
  // Documents are closed first so that one left open by another test cannot supply the working
  // database.
  void SetUp() override {
    kxp::CloseAllDocuments();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    db = zcdbHostApplicationServices()->workingDatabase();
  }
  void TearDown() override { kxp::CloseAllDocuments(); }

  // UCS at (10, 20, 5) turned 30 degrees about Z.
  void setTurnedUcs() {
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    ZcGeMatrix3d m;
    // The axes must be unit length, perpendicular and right-handed, or zcedSetCurrentUCS refuses
    // the matrix. With c = 0.866 and s = 0.5, X is (0.866, 0.5, 0) and Y is (-0.5, 0.866, 0).
    m.setCoordSystem(ZcGePoint3d(10, 20, 5), ZcGeVector3d(c, s, 0), ZcGeVector3d(-s, c, 0), ZcGeVector3d(0, 0, 1));
    ASSERT_EQ(zcedSetCurrentUCS(m), Zcad::eOk);
  }
  ZcDbDatabase* db = nullptr;
};

TEST_F(UcsTest, TurnedAndMovedUcsGivesKnownCoordinates) {
  setTurnedUcs();
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const ZcGePoint3d ucs(2, 3, 4);
  // The UCS origin plus 2 along its X axis and 3 along its Y axis: x = 10 + 1.732 - 1.5 = 10.232,
  // y = 20 + 1 + 2.598 = 23.598, z = 5 + 4 = 9.
  const ZcGePoint3d wcs(10 + 2 * c - 3 * s, 20 + 2 * s + 3 * c, 9);
  const resbuf w = Code(0), u = Code(1);
  ExpectNear(Trans(ucs, u, w), wcs);
  ExpectNear(Trans(wcs, w, u), ucs);
  // Displacements turn but do not move.
  ExpectNear(Trans(ZcGePoint3d(1, 0, 0), u, w, 1), ZcGePoint3d(c, s, 0));
  // The zero point shows the origin alone: as a point it lands on the UCS origin, while as a
  // displacement it would stay zero.
  ExpectNear(Trans(ZcGePoint3d(0, 0, 0), u, w, 0), ZcGePoint3d(10, 20, 5));

  // The header holds it, and the matrix reads back.
  ExpectNear(db->ucsorg(), ZcGePoint3d(10, 20, 5));
  ZcGeMatrix3d m;
  ASSERT_EQ(zcedGetCurrentUCS(m), Zcad::eOk);
  // The matrix maps UCS to world, the same direction as Trans from u to w.
  ExpectNear(ZcGePoint3d(2, 3, 4).transformBy(m), wcs);

  // The zcdb helpers agree.
  ads_point p = {2, 3, 4}, q;
  ASSERT_TRUE(zcdbUcs2Wcs(p, q, false));
  ExpectNear(ZcGePoint3d(q[0], q[1], q[2]), wcs);
  ads_point back;
  ASSERT_TRUE(zcdbWcs2Ucs(q, back, false));
  ExpectNear(ZcGePoint3d(back[0], back[1], back[2]), ucs);
}

TEST_F(UcsTest, SetCurrentUcsRefusesNonRigidFrames) {
  ZcGeMatrix3d scaled;
  // The axes stay perpendicular but have length 2, so only the unit length rule is broken.
  scaled.setToScaling(2.0);
  EXPECT_EQ(zcedSetCurrentUCS(scaled), Zcad::eInvalidInput);
  ZcGeMatrix3d leftHanded;
  // X cross Y is +Z, so a Z axis of -1 makes the frame a mirror image although each axis has unit
  // length.
  leftHanded.setCoordSystem(ZcGePoint3d(), ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 0), ZcGeVector3d(0, 0, -1));
  EXPECT_EQ(zcedSetCurrentUCS(leftHanded), Zcad::eInvalidInput);
  ZcGeMatrix3d perspective;
  perspective.entry[3][2] = 0.5;
  EXPECT_EQ(zcedSetCurrentUCS(perspective), Zcad::eInvalidInput);
  // A refused matrix must leave the header alone, so the origin is still the one of the new
  // drawing.
  ExpectNear(db->ucsorg(), ZcGePoint3d());
}

TEST_F(UcsTest, PlanViewDisplayIsTheWorldAndTwistTurnsIt) {
  const resbuf w = Code(0), d = Code(2);
  ExpectNear(Trans(ZcGePoint3d(3, 4, 5), w, d), ZcGePoint3d(3, 4, 5));
  kxp::ViewState view;
  view.twist = std::numbers::pi / 2;
  // The target is the display origin: (2, 1, 0) is first taken relative to it, giving (1, 0, 0),
  // and the twist then turns that to (0, 1, 0).
  view.target = ZcGePoint3d(1, 1, 0);
  ASSERT_TRUE(kxp::SetViewState(db, view));
  // A view twisted by 90 degrees shows the world X axis pointing up.
  ExpectNear(Trans(ZcGePoint3d(2, 1, 0), w, d), ZcGePoint3d(0, 1, 0));
}

TEST_F(UcsTest, IsometricViewKeepsWorldZUpOnScreen) {
  kxp::ViewState view;
  // The direction points from the target to the viewer and need not be a unit vector.
  view.viewDirection = ZcGeVector3d(1, -1, 1);
  ASSERT_TRUE(kxp::SetViewState(db, view));
  const resbuf w = Code(0), d = Code(2);
  // World Z splits into about 0.816 along the screen's Y axis and 0.577 towards the viewer, so
  // only x is zero.
  const ZcGePoint3d up = Trans(ZcGePoint3d(0, 0, 1), w, d);
  EXPECT_NEAR(up.x, 0.0, 1e-12);
  EXPECT_GT(up.y, 0.0);
  // A point towards the viewer lies on the DCS Z axis.
  ExpectNear(Trans(ZcGePoint3d(2, -2, 2), w, d), ZcGePoint3d(0, 0, 2 * std::sqrt(3.0)));
  // The screen's X axis is horizontal in the world.
  const ZcGePoint3d right = Trans(ZcGePoint3d(1, 0, 0), d, w, 1);
  EXPECT_NEAR(right.z, 0.0, 1e-12);
  ExpectNear(right, ZcGePoint3d(1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0));
}

// The extrusion direction alone fixes the object system. For (1, 0, 0) the point (1, 2, 3) is 1
// along world Y, 2 along world Z and 3 along world X, hence (3, 1, 2). The normal (0, 0, 5) shows
// that its length is taken out, as z would otherwise grow from 3 to 15.
TEST_F(UcsTest, ObjectSystemFollowsTheArbitraryAxisRule) {
  const resbuf w = Code(0);
  // Extrusion along world X: OCS X = world Y, OCS Y = world Z.
  ExpectNear(Trans(ZcGePoint3d(1, 2, 3), Normal(1, 0, 0), w), ZcGePoint3d(3, 1, 2));
  // Extrusion along world Z: the OCS is the WCS.
  ExpectNear(Trans(ZcGePoint3d(1, 2, 3), Normal(0, 0, 5), w), ZcGePoint3d(1, 2, 3));
  ads_point p = {1, 2, 3}, q, n = {1, 0, 0};
  ASSERT_TRUE(zcdbEcs2Wcs(p, q, n, false));
  ExpectNear(ZcGePoint3d(q[0], q[1], q[2]), ZcGePoint3d(3, 1, 2));
  // A zero normal has no direction to build axes from, so the helper answers false.
  ads_point zero = {0, 0, 0};
  EXPECT_FALSE(zcdbWcs2Ecs(p, q, zero, false));
}

TEST_F(UcsTest, RoundTripsThroughEverySystem) {
  setTurnedUcs();
  kxp::ViewState view;
  view.viewDirection = ZcGeVector3d(-0.3, 0.8, 0.5);
  view.twist = 0.7;
  view.target = ZcGePoint3d(-4, 2, 1);
  ASSERT_TRUE(kxp::SetViewState(db, view));
  // The last normal is tilted and about 1.049 long, so the round trip also covers a direction that
  // must be normalised.
  const resbuf codes[] = {Code(0), Code(1), Code(2), Normal(0.2, -0.5, 0.9)};
  for (int k = 0; k < 20; ++k) {
    const ZcGePoint3d p(k * 1.7 - 9, 13 - k * 0.9, k * k * 0.1);
    for (const resbuf& a : codes) {
      for (const resbuf& b : codes) {
        for (int disp = 0; disp <= 1; ++disp) {
          // All 16 pairs are tried, including a system to itself. Lengths are compared for
          // displacements only, because a point's distance from the origin changes when the
          // origins differ.
          const ZcGePoint3d there = Trans(p, a, b, disp);
          ExpectNear(Trans(there, b, a, disp), p, 1e-9);
          // Distances are kept (every system is rigid).
          if (disp == 1) {
            EXPECT_NEAR(there.asVector().length(), p.asVector().length(), 1e-9);
          }
        }
      }
    }
  }
}

TEST_F(UcsTest, BadCodesAreRefused) {
  const ads_point p = {1, 2, 3};
  // The sevens are a marker, checked at the end to show that a refused call does not write to the
  // output.
  ads_point out = {7, 7, 7};
  const resbuf w = Code(0);
  // Three numbers that name no system, then two normals without a usable direction: zero length
  // and NaN. The loop tries each as source and as target, since both arguments need the check.
  const resbuf bad[] = {Code(3), Code(-1), Code(9), Normal(0, 0, 0), Normal(NAN, 0, 1)};
  for (const resbuf& b : bad) {
    EXPECT_EQ(zcedTrans(p, &b, &w, 0, out), RTERROR);
    EXPECT_EQ(zcedTrans(p, &w, &b, 0, out), RTERROR);
  }
  resbuf text{};
  text.restype = RTSTR;
  EXPECT_EQ(zcedTrans(p, &text, &w, 0, out), RTERROR);
  resbuf name{};
  name.restype = RTENAME;
  // An invented entity name: the type is right for an object system, but no entity stands behind
  // it.
  name.resval.rlname[0] = 12345;
  name.resval.rlname[1] = 999999;
  EXPECT_EQ(zcedTrans(p, &name, &w, 0, out), RTERROR);
  EXPECT_EQ(zcedTrans(p, nullptr, &w, 0, out), RTERROR);
  EXPECT_EQ(zcedTrans(nullptr, &w, &w, 0, out), RTERROR);
  EXPECT_EQ(out[0], 7);  // untouched
}

TEST(UcsWithoutDrawing, IsTheWorld) {
  kxp::CloseAllDocuments();
  ZcGeMatrix3d m;
  // Starting from a scaling shows that the call itself writes the identity, even though it returns
  // an error.
  m.setToScaling(3.0);
  EXPECT_EQ(zcedGetCurrentUCS(m), Zcad::eNoDatabase);
  EXPECT_TRUE(m.isEqualTo(ZcGeMatrix3d::kIdentity));
  EXPECT_EQ(zcedSetCurrentUCS(ZcGeMatrix3d()), Zcad::eNoDatabase);
  const resbuf u = Code(1), w = Code(0);
  // Without a drawing, code 1 still converts and stands for the world, whereas setting a UCS is
  // refused.
  ExpectNear(Trans(ZcGePoint3d(1, 2, 3), u, w), ZcGePoint3d(1, 2, 3));
}

}  // namespace
