// 2D and 3D transformation matrices.
#include <ge/Ge.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The product applies right to left: scale about the origin, then rotate about (1, 1, 1), then
// translate. The unequal factors 2, 0.5 and 3 keep the matrix from being orthogonal, so its
// inverse cannot be had by transposing the upper 3x3 part.
ZcGeMatrix3d someTransform3d() {
  return ZcGeMatrix3d::translation(ZcGeVector3d(5, -2, 7)) *
         ZcGeMatrix3d::rotation(0.7, ZcGeVector3d(1, 2, 3), ZcGePoint3d(1, 1, 1)) *
         ZcGeMatrix3d::scaling(ZcGeScale3d(2, 0.5, 3));
}
// Scaling and rotation have different centres, so both add to the translation column as well as
// the explicit shift by (3, 4). The determinant is 2.5 * 2.5 = 6.25.
ZcGeMatrix2d someTransform2d() {
  return ZcGeMatrix2d::translation(ZcGeVector2d(3, 4)) * ZcGeMatrix2d::rotation(1.1, ZcGePoint2d(2, -1)) *
         ZcGeMatrix2d::scaling(2.5, ZcGePoint2d(1, 1));
}
}  // namespace

TEST(Matrix, InverseRoundTrips) {
  const ZcGeMatrix2d m2 = someTransform2d();
  // A left inverse and a right inverse are checked separately, because the product order matters
  // for matrices.
  EXPECT_TRUE((m2.inverse() * m2).isEqualTo(ZcGeMatrix2d::kIdentity));
  EXPECT_TRUE((m2 * m2.inverse()).isEqualTo(ZcGeMatrix2d::kIdentity));
  const ZcGeMatrix3d m3 = someTransform3d();
  EXPECT_TRUE((m3.inverse() * m3).isEqualTo(ZcGeMatrix3d::kIdentity));
  const ZcGePoint3d p(1.5, -2, 8);
  EXPECT_TRUE((m3.inverse() * (m3 * p)).isEqualTo(p));
  ZcGeMatrix3d inv;
  // This overload reports success through its return value and writes the result to its first
  // argument. It must agree with the overload that returns the matrix.
  EXPECT_TRUE(m3.inverse(inv, 1e-10));
  EXPECT_TRUE(inv.isEqualTo(m3.inverse()));
  ZcGeMatrix3d again = m3;
  // invert() works in place and returns the object, so two chained calls must lead back to m3.
  again.invert().invert();
  EXPECT_TRUE(again.isEqualTo(m3));
  EXPECT_NEAR(m3.det() * inv.det(), 1.0, 1e-12);
  // Rotation and translation have determinant 1, so the scale factors alone remain: 2 * 0.5 * 3 =
  // 3.
  EXPECT_NEAR(m3.det(), 2 * 0.5 * 3, 1e-12);
}

TEST(Matrix, SingularMatrixIsReportedAndLeftUnchanged) {
  // A zero Z factor flattens space onto the XY plane, so no inverse exists.
  ZcGeMatrix3d flat = ZcGeMatrix3d::scaling(ZcGeScale3d(1, 1, 0));
  EXPECT_TRUE(flat.isSingular());
  // The output starts with a known value, so a failed inversion that still wrote to it would show
  // up.
  ZcGeMatrix3d inv = ZcGeMatrix3d::kIdentity;
  EXPECT_FALSE(flat.inverse(inv, 1e-10));
  EXPECT_TRUE(inv.isEqualTo(ZcGeMatrix3d::kIdentity));
  const ZcGeMatrix3d before = flat;
  flat.invert();
  EXPECT_TRUE(flat.isEqualTo(before));
  // The elements are tested for NaN one by one, so the result does not depend on how isEqualTo
  // treats NaN.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FALSE(std::isnan(flat(i, j)));
  ZcGeMatrix2d m2;
  // The second row is twice the first, so the linear part has determinant 1 * 4 - 2 * 2 = 0.
  m2.entry[0][0] = 1; m2.entry[0][1] = 2;
  m2.entry[1][0] = 2; m2.entry[1][1] = 4;
  EXPECT_TRUE(m2.isSingular());
  EXPECT_FALSE(someTransform2d().isSingular());
  // Singularity does not depend on the overall scale.
  EXPECT_FALSE(ZcGeMatrix3d::scaling(1e-6).isSingular());
}

TEST(Matrix2d, RotationMirrorAndScaling) {
  // Relative to the centre (1, 1) the point is (1, 0). A counterclockwise quarter turn makes it
  // (0, 1), which is (1, 2) after adding the centre back.
  EXPECT_TRUE((ZcGeMatrix2d::rotation(std::numbers::pi / 2, ZcGePoint2d(1, 1)) * ZcGePoint2d(2, 1)).isEqualTo(ZcGePoint2d(1, 2)));
  const ZcGeLine2d line(ZcGePoint2d(0, 1), ZcGeVector2d(1, 1));
  const ZcGeMatrix2d mir = ZcGeMatrix2d::mirroring(line);
  EXPECT_TRUE((mir * mir).isEqualTo(ZcGeMatrix2d::kIdentity));
  EXPECT_TRUE((mir * ZcGePoint2d(3, 4)).isEqualTo(ZcGePoint2d(3, 4)));  // on the line
  // The line is y = x + 1, so mirroring takes (x, y) to (y - 1, x + 1), and (1, 0) to (-1, 2).
  EXPECT_TRUE((mir * ZcGePoint2d(1, 0)).isEqualTo(ZcGePoint2d(-1, 2)));
  EXPECT_NEAR(mir.det(), -1.0, 1e-15);
  // Mirroring about a point c gives 2c - p: (2 - 3, 2 - 0) = (-1, 2).
  EXPECT_TRUE((ZcGeMatrix2d::mirroring(ZcGePoint2d(1, 1)) * ZcGePoint2d(3, 0)).isEqualTo(ZcGePoint2d(-1, 2)));
  const ZcGeMatrix2d s = ZcGeMatrix2d::scaling(3, ZcGePoint2d(1, 1));
  // The offset from the centre is (1, 0). Tripled and added back to (1, 1), it gives (4, 1).
  EXPECT_TRUE((s * ZcGePoint2d(2, 1)).isEqualTo(ZcGePoint2d(4, 1)));
  EXPECT_DOUBLE_EQ(s.scale(), 3.0);
  EXPECT_TRUE((s * ZcGeVector2d(1, 0)).isEqualTo(ZcGeVector2d(3, 0)));  // vectors do not translate
  double sc, ang;
  bool mirror;
  ZcGeVector2d reflex;
  // isConformal splits the matrix into scale, angle and mirror flag, returned through the
  // arguments. The same variables are reused for the mirror matrix below.
  EXPECT_TRUE((ZcGeMatrix2d::rotation(0.5) * ZcGeMatrix2d::scaling(2)).isConformal(sc, ang, mirror, reflex));
  EXPECT_NEAR(sc, 2.0, 1e-14);
  EXPECT_NEAR(ang, 0.5, 1e-14);
  EXPECT_FALSE(mirror);
  EXPECT_TRUE(mir.isConformal(sc, ang, mirror, reflex));
  EXPECT_TRUE(mirror);
  // The reflection direction is compared by isParallelTo because a mirror line has no preferred
  // sense.
  EXPECT_TRUE(reflex.isParallelTo(ZcGeVector2d(1, 1)));
}

TEST(Matrix, OrthogonalityClassification) {
  const ZcGeMatrix3d rs = ZcGeMatrix3d::rotation(0.3, ZcGeVector3d(0, 1, 1)) * ZcGeMatrix3d::scaling(4);
  EXPECT_TRUE(rs.isUniScaledOrtho());
  EXPECT_TRUE(rs.isScaledOrtho());
  EXPECT_NEAR(rs.scale(), 4.0, 1e-13);
  // The axes stay perpendicular but get different lengths, which separates isScaledOrtho from
  // isUniScaledOrtho. For these factors scale() gives the largest, 3.
  const ZcGeMatrix3d ns = ZcGeMatrix3d::scaling(ZcGeScale3d(1, 2, 3));
  EXPECT_FALSE(ns.isUniScaledOrtho());
  EXPECT_TRUE(ns.isScaledOrtho());
  EXPECT_DOUBLE_EQ(ns.scale(), 3.0);
  ZcGeMatrix3d shear;
  // The off-diagonal 0.5 tilts the second column towards the first, so the columns are no longer
  // perpendicular.
  shear.entry[0][1] = 0.5;
  EXPECT_FALSE(shear.isScaledOrtho());
  double sc, ang;
  bool mirror;
  ZcGeVector3d axis;
  EXPECT_TRUE(rs.isConformal(sc, ang, mirror, axis));
  EXPECT_NEAR(sc, 4.0, 1e-13);
  EXPECT_NEAR(ang, 0.3, 1e-13);
  EXPECT_TRUE(axis.isParallelTo(ZcGeVector3d(0, 1, 1)));
  // Three different factors cannot be expressed as one scale and a rotation, so the decomposition
  // must be refused.
  EXPECT_FALSE(ns.isConformal(sc, ang, mirror, axis));
  EXPECT_TRUE(rs.translation().isZeroLength());
  // The translation part equals the displacement of the origin. Here it is not simply (5, -2, 7),
  // because rotating about (1, 1, 1) also moves the origin.
  EXPECT_TRUE(someTransform3d().translation().isEqualTo(someTransform3d() * ZcGePoint3d::kOrigin - ZcGePoint3d::kOrigin));
}

TEST(Matrix3d, MirrorsAndRotationsAreIsometriesWithTheRightFixedPoints) {
  const ZcGePlane plane(ZcGePoint3d(0, 0, 2), ZcGeVector3d(0, 1, 1));
  const ZcGeMatrix3d m = ZcGeMatrix3d::mirroring(plane);
  EXPECT_TRUE((m * m).isEqualTo(ZcGeMatrix3d::kIdentity));
  EXPECT_NEAR(m.det(), -1.0, 1e-14);
  // evalPoint takes the two plane parameters, so the point lies on the plane by construction and
  // must be fixed by the mirror.
  const ZcGePoint3d onPlane = plane.evalPoint(ZcGePoint2d(2, 3));
  EXPECT_TRUE((m * onPlane).isEqualTo(onPlane));
  const ZcGePoint3d off = onPlane + plane.normal() * 1.5;
  EXPECT_TRUE((m * off).isEqualTo(onPlane - plane.normal() * 1.5));
  const ZcGeLine3d axis(ZcGePoint3d(1, 0, 0), ZcGeVector3d(0, 0, 1));
  // Mirroring about a line in space is a half turn around it. The axis runs through x = 1 parallel
  // to Z, so x goes from 2 to 0 and z stays 5.
  EXPECT_TRUE((ZcGeMatrix3d::mirroring(axis) * ZcGePoint3d(2, 0, 5)).isEqualTo(ZcGePoint3d(0, 0, 5)));
  const ZcGeMatrix3d r = ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis, ZcGePoint3d(1, 1, 0));
  EXPECT_TRUE((r * ZcGePoint3d(2, 1, 3)).isEqualTo(ZcGePoint3d(1, 2, 3)));
  // A zero axis gives the identity rather than NaN.
  EXPECT_TRUE(ZcGeMatrix3d::rotation(1.0, ZcGeVector3d(0, 0, 0)).isEqualTo(ZcGeMatrix3d::kIdentity));
}

TEST(Matrix3d, CoordinateSystems) {
  const ZcGePoint3d o(1, 2, 3);
  // This frame is the world frame turned a quarter about Z, so swapped axes or rows exchanged with
  // columns would be noticed.
  const ZcGeVector3d x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1);
  ZcGeMatrix3d cs;
  cs.setCoordSystem(o, x, y, z);
  ZcGePoint3d o2;
  ZcGeVector3d x2, y2, z2;
  cs.getCoordSystem(o2, x2, y2, z2);
  EXPECT_TRUE(o2.isEqualTo(o) && x2.isEqualTo(x) && y2.isEqualTo(y) && z2.isEqualTo(z));
  // Local (1, 0, 0) is the origin plus the x axis: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
  EXPECT_TRUE((cs * ZcGePoint3d(1, 0, 0)).isEqualTo(ZcGePoint3d(1, 3, 3)));
  // Aligning one frame onto another maps origin and axes.
  const ZcGeMatrix3d al = ZcGeMatrix3d::alignCoordSys(o, x, y, z, ZcGePoint3d::kOrigin, ZcGeVector3d::kXAxis,
                                                      ZcGeVector3d::kYAxis, ZcGeVector3d::kZAxis);
  EXPECT_TRUE((al * o).isEqualTo(ZcGePoint3d::kOrigin));
  EXPECT_TRUE((al * x).isEqualTo(ZcGeVector3d::kXAxis));
  // Plane frames of a normal: Z maps onto the normal, world XY for +Z.
  const ZcGeVector3d n = ZcGeVector3d(1, -2, 2).normal();
  const ZcGeMatrix3d p2w = ZcGeMatrix3d::planeToWorld(n);
  EXPECT_TRUE((p2w * ZcGeVector3d::kZAxis).isEqualTo(n));
  // The in-plane X direction comes from perpVector(). Both functions must keep the same choice, or
  // plane coordinates would turn about the normal.
  EXPECT_TRUE((p2w * ZcGeVector3d::kXAxis).isEqualTo(n.perpVector().normal()));
  EXPECT_TRUE((ZcGeMatrix3d::worldToPlane(n) * p2w).isEqualTo(ZcGeMatrix3d::kIdentity));
  EXPECT_TRUE(ZcGeMatrix3d::planeToWorld(ZcGeVector3d::kZAxis).isEqualTo(ZcGeMatrix3d::kIdentity));
  const ZcGePlane pl(ZcGePoint3d(0, 0, 4), ZcGeVector3d(1, 1, 1));
  const ZcGeMatrix3d w2p = ZcGeMatrix3d::worldToPlane(pl);
  // A point of the plane has local z = 0. The plane does not pass through the world origin, so its
  // offset has to be part of the transform.
  EXPECT_NEAR((w2p * pl.evalPoint(ZcGePoint2d(3, -2))).z, 0.0, 1e-12);
}

TEST(Matrix3d, ConvertToLocalAndProjection) {
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(2, 3, 7)) * ZcGeMatrix3d::rotation(0.4, ZcGeVector3d::kZAxis);
  ZcGeVector3d normal;
  double elev = 0;
  // The 3D transform is split into a plane normal, a height along it and a 2D transform inside the
  // plane. The shift (2, 3, 7) thus becomes elevation 7 and the 2D translation (2, 3).
  const ZcGeMatrix2d local = m.convertToLocal(normal, elev);
  EXPECT_TRUE(normal.isEqualTo(ZcGeVector3d::kZAxis));
  EXPECT_NEAR(elev, 7.0, 1e-14);
  EXPECT_TRUE(local.isEqualTo(ZcGeMatrix2d::translation(ZcGeVector2d(2, 3)) * ZcGeMatrix2d::rotation(0.4)));
  const ZcGeMatrix3d proj = ZcGeMatrix3d::projection(ZcGePlane::kXYPlane, ZcGeVector3d(1, 1, 1));
  // The point slides along (1, 1, 1) until z is 0: (1, 2, 3) - 3 * (1, 1, 1) = (-2, -1, 0).
  EXPECT_TRUE((proj * ZcGePoint3d(1, 2, 3)).isEqualTo(ZcGePoint3d(-2, -1, 0)));
  EXPECT_TRUE(proj.isSingular());
}

TEST(Matrix, ProductsAndTranspose) {
  // The two matrices do not commute, so confusing preMultBy with postMultBy gives a different
  // product.
  const ZcGeMatrix3d a = someTransform3d(), b = ZcGeMatrix3d::rotation(1.0, ZcGeVector3d::kXAxis);
  ZcGeMatrix3d pre = a, post = a, prod;
  pre.preMultBy(b);
  post.postMultBy(b);
  EXPECT_TRUE(pre.isEqualTo(b * a));
  EXPECT_TRUE(post.isEqualTo(a * b));
  EXPECT_TRUE(prod.setToProduct(a, b).isEqualTo(a * b));
  EXPECT_TRUE(a.transpose().transpose().isEqualTo(a));
  EXPECT_EQ(a.transpose()(0, 3), a(3, 0));
  // Rotations are orthogonal: transpose is the inverse.
  EXPECT_TRUE((b.transpose() * b).isEqualTo(ZcGeMatrix3d::kIdentity));
}
