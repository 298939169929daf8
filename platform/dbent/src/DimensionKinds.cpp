// The kinds of dimensions: aligned, rotated, radial and 3-point angular —
// their defining points, measurement, graphics and filing.
#include <dbent/AlignedDimension.h>
#include <dbent/Angular3PointDimension.h>
#include <dbent/RadialDimension.h>
#include <dbent/RotatedDimension.h>

#include "DimensionGraphics.h"
#include "DimensionKindSupport.h"
#include "EntitySupport.h"

// Turns the stored defining points of four dimension kinds into a measured value and into lines,
// arcs, arrowheads and a text position, and carries those points through DWG and DXF. Values and
// graphics are worked out from the current points and the entity's normal at each call, so nothing
// derived is stored on the object. Aligned and rotated dimensions differ in where their direction
// comes from and then share one drawing routine; the angular kind takes its value and its arc from
// one span calculation. Filing runs the base class part first, then the kind's own fields, and a
// DWG read must follow the order of the write.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbAlignedDimension, L"AcDbAlignedDimension", ZcDbDimension, L"DIMENSION")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbRotatedDimension, L"AcDbRotatedDimension", ZcDbDimension, L"DIMENSION")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbRadialDimension, L"AcDbRadialDimension", ZcDbDimension, L"DIMENSION")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDb3PointAngularDimension, L"AcDb3PointAngularDimension", ZcDbDimension,
                              L"DIMENSION")

using namespace kxp::ent;

namespace {

// Extension lines from the measured points x1, x2 to the dimension line
// points q1, q2, the dimension line with its arrowheads; the text anchor in
// the middle of the line.
void LinearGraphics(const DimVars& v, DimGraphics& g, const ZcGePoint3d& x1, const ZcGePoint3d& x2,
                    const ZcGePoint3d& q1, const ZcGePoint3d& q2, const ZcGeVector3d& along, ZcGePoint3d& anchor,
                    ZcGeVector3d& textDir) {
  const ZcGePoint3d xs[2] = {x1, x2};
  const ZcGePoint3d qs[2] = {q1, q2};
  const bool suppressed[2] = {v.se1, v.se2};
  for (int i = 0; i < 2; ++i) {
    // The extension line follows the direction from the measured point to the dimension line, so
    // it comes out right on either side of the measured points.
    const ZcGeVector3d e = qs[i] - xs[i];
    const double len = e.length();
    // A measured point that already lies on the dimension line gives no direction, and dividing by
    // its length would yield no usable vector. The test is made per side, so one extension line
    // can be missing while the other is drawn.
    if (suppressed[i] || len <= 1e-12) continue;
    const ZcGeVector3d eu = e / len;
    // Starts exo away from the measured point and ends exe past the dimension line. With x =
    // (0,0), q = (0,5), exo 0.6 and exe 1.2 the line runs from (0,0.6) to (0,6.2). Capping exo at
    // len keeps the start from passing the dimension line when the two are close.
    g.extensionLines.push_back({xs[i] + eu * std::min(v.exo, len), qs[i] + eu * v.exe});
  }
  const ZcGeVector3d d = q2 - q1;
  g.lines.push_back({q1, q2});
  // The arrow directions point away from the middle of the line, hence -d at the first end and d
  // at the second. When both ends coincide there is no direction to give, and the arrowheads are
  // left out.
  if (!d.isZeroLength()) {
    AddArrow(g, v, q1, -d, g.normal);
    AddArrow(g, v, q2, d, g.normal);
  }
  anchor = q1 + d * 0.5;
  // The caller's direction stands in when the dimension line has no length, so the text still gets
  // a usable direction.
  textDir = d.isZeroLength() ? along : d.normal();
}

}  // namespace

// --- aligned ---

ZcDbAlignedDimension::ZcDbAlignedDimension() = default;
// A null style id leaves the style as the base class set it up. The text goes through the base
// class setter, which is why it is not in the initializer list.
ZcDbAlignedDimension::ZcDbAlignedDimension(const ZcGePoint3d& xLine1Point, const ZcGePoint3d& xLine2Point,
                                           const ZcGePoint3d& dimLinePoint, const wchar_t* dimText,
                                           ZcDbObjectId dimStyle)
    : mX1(xLine1Point), mX2(xLine2Point), mDimLine(dimLinePoint) {
  setDimensionText(dimText);
  if (!dimStyle.isNull()) setDimensionStyle(dimStyle);
}
ZcDbAlignedDimension::~ZcDbAlignedDimension() = default;

// Each setter tests the point for finiteness before it asserts write access, so a rejected point
// leaves the object untouched. The getters assert read access and return a copy.
KXP_POINT_ACCESSORS(ZcDbAlignedDimension, xLine1Point, setXLine1Point, mX1)
KXP_POINT_ACCESSORS(ZcDbAlignedDimension, xLine2Point, setXLine2Point, mX2)
KXP_POINT_ACCESSORS(ZcDbAlignedDimension, dimLinePoint, setDimLinePoint, mDimLine)

double ZcDbAlignedDimension::oblique() const {
  assertReadEnabled();
  return mOblique;
}

// The angle is in radians; the DXF methods below convert it to and from degrees.
Zcad::ErrorStatus ZcDbAlignedDimension::setOblique(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mOblique = angle;
  return Zcad::eOk;
}

// Height differences along the normal do not count. With a Z normal, points (0,0,0) and (3,4,12)
// measure 5, not 13. The result is zero when the points differ only along the normal.
double ZcDbAlignedDimension::computeMeasurement() const { return InPlane(mX2 - mX1, normal()).length(); }

void ZcDbAlignedDimension::buildKindGraphics(const DimVars& v, DimGraphics& g, ZcGePoint3d& textAnchor,
                                             ZcGeVector3d& textDir) const {
  const ZcGeVector3d n = normal();
  ZcGeVector3d u = InPlane(mX2 - mX1, n);
  // Points that coincide in the plane give no direction, so the X axis of the dimension's plane is
  // used. Without this, normalizing a zero vector would spoil the projections below.
  u = u.isZeroLength() ? AngleDir(0.0, n) : u.normal();
  // Drops each measured point onto the line through mDimLine along u. For points (0,0) and (10,0)
  // with mDimLine (4,5), the offsets along u are -4 and 6, which gives q1 = (0,5) and q2 = (10,5).
  // Both ends take their height from mDimLine, since u lies in the plane.
  const ZcGePoint3d q1 = mDimLine + u * (mX1 - mDimLine).dotProduct(u);
  const ZcGePoint3d q2 = mDimLine + u * (mX2 - mDimLine).dotProduct(u);
  LinearGraphics(v, g, mX1, mX2, q1, q2, u, textAnchor, textDir);
}

// Any point of the dimension line defines it: the one given is kept, so a
// file's point comes back as it was.
ZcGePoint3d ZcDbAlignedDimension::dxfDefinitionPoint() const { return mDimLine; }

void ZcDbAlignedDimension::setDxfDefinitionPoint(const ZcGePoint3d& p) { mDimLine = p; }

// Hands out addresses of the members themselves, so a caller can change the points in place. The
// pointers are good only while this object lives, and a new defining point has to be added here as
// well as to the filing methods.
void ZcDbAlignedDimension::definingPoints(std::vector<ZcGePoint3d*>& points) {
  points = {&mX1, &mX2, &mDimLine};
}

// The layout is the base record, the version, three points, then the oblique angle.
// kDimensionKindVersion is shared by the dimension kinds, so raising it for a change in this
// layout also changes the number the others write.
Zcad::ErrorStatus ZcDbAlignedDimension::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kDimensionKindVersion);
  filer->writePoint3d(mX1);
  filer->writePoint3d(mX2);
  filer->writePoint3d(mDimLine);
  filer->writeDouble(mOblique);
  // The writes above are not checked one by one; the filer's status at the end reports for them
  // all.
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbAlignedDimension::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kDimensionKindVersion);
  if (es != Zcad::eOk) return es;
  // Values are read into locals and copied to the members only after every check has passed, so a
  // failed read leaves this class's fields as they were. The base class part has already been read
  // by then.
  ZcGePoint3d a, b, d;
  double oblique = 0.0;
  es = ReadPoints(filer, {&a, &b, &d});
  if (es != Zcad::eOk) return es;
  filer->readDouble(&oblique);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!std::isfinite(oblique)) {
    // The status is set on the filer as well as returned, so code that looks only at the filer
    // also sees the bad value.
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mX1 = a;
  mX2 = b;
  mDimLine = d;
  mOblique = oblique;
  return Zcad::eOk;
}

// Writes the two measured points and the angle under this subclass's marker. The dimension line
// point is not among them: it is offered to the base class through dxfDefinitionPoint.
Zcad::ErrorStatus ZcDbAlignedDimension::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbAlignedDimension");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(13), mX1);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(14), mX2);
  // A zero angle is left out of the file. Others are written in degrees, so pi / 6 becomes 30.
  if (mOblique != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(52), mOblique * 180.0 / kPi);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbAlignedDimension::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbAlignedDimension");
  if (es != Zcad::eOk) return es;
  // Groups may come in any order and unknown ones are passed over. A value goes straight into its
  // member, so a group that is missing leaves the member as it was; returning false rejects a
  // value that is not finite.
  return ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 13: mX1 = RbPoint(rb); return IsFinite(mX1);
      case 14: mX2 = RbPoint(rb); return IsFinite(mX2);
      case 52: mOblique = rb.resval.rreal * kPi / 180.0; return std::isfinite(mOblique);
      default: return true;
    }
  });
}

// --- rotated ---

ZcDbRotatedDimension::ZcDbRotatedDimension() = default;
// A constructor has no status to return, so a rotation that is not finite becomes 0 here, while
// setRotation refuses it and keeps the old angle.
ZcDbRotatedDimension::ZcDbRotatedDimension(double rotation, const ZcGePoint3d& xLine1Point,
                                           const ZcGePoint3d& xLine2Point, const ZcGePoint3d& dimLinePoint,
                                           const wchar_t* dimText, ZcDbObjectId dimStyle)
    : mRotation(std::isfinite(rotation) ? rotation : 0.0), mX1(xLine1Point), mX2(xLine2Point),
      mDimLine(dimLinePoint) {
  setDimensionText(dimText);
  if (!dimStyle.isNull()) setDimensionStyle(dimStyle);
}
ZcDbRotatedDimension::~ZcDbRotatedDimension() = default;

KXP_POINT_ACCESSORS(ZcDbRotatedDimension, xLine1Point, setXLine1Point, mX1)
KXP_POINT_ACCESSORS(ZcDbRotatedDimension, xLine2Point, setXLine2Point, mX2)
KXP_POINT_ACCESSORS(ZcDbRotatedDimension, dimLinePoint, setDimLinePoint, mDimLine)

double ZcDbRotatedDimension::rotation() const {
  assertReadEnabled();
  return mRotation;
}

// The angle is in radians, counted in the dimension's plane from the X axis that AngleDir derives
// from the normal. It therefore means something only together with the current normal.
Zcad::ErrorStatus ZcDbRotatedDimension::setRotation(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mRotation = angle;
  return Zcad::eOk;
}

double ZcDbRotatedDimension::oblique() const {
  assertReadEnabled();
  return mOblique;
}

Zcad::ErrorStatus ZcDbRotatedDimension::setOblique(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mOblique = angle;
  return Zcad::eOk;
}

// Measures the part of the distance that runs along the rotated direction. For (0,0) and (3,4),
// rotation 0 gives 3 and a quarter turn gives 4. The absolute value makes the order of the points
// irrelevant, and as the direction lies in the plane, heights along the normal drop out.
double ZcDbRotatedDimension::computeMeasurement() const {
  return std::fabs((mX2 - mX1).dotProduct(AngleDir(mRotation, normal())));
}

void ZcDbRotatedDimension::buildKindGraphics(const DimVars& v, DimGraphics& g, ZcGePoint3d& textAnchor,
                                             ZcGeVector3d& textDir) const {
  // The direction is fixed by the rotation and not by the points, so the extension lines can
  // differ in length. With points (0,0) and (3,4), rotation 0 and mDimLine (0,6), the dimension
  // line runs from (0,6) to (3,6) and the extensions span 6 and 2 before offsets.
  const ZcGeVector3d u = AngleDir(mRotation, normal());
  const ZcGePoint3d q1 = mDimLine + u * (mX1 - mDimLine).dotProduct(u);
  const ZcGePoint3d q2 = mDimLine + u * (mX2 - mDimLine).dotProduct(u);
  LinearGraphics(v, g, mX1, mX2, q1, q2, u, textAnchor, textDir);
}

ZcGePoint3d ZcDbRotatedDimension::dxfDefinitionPoint() const { return mDimLine; }

void ZcDbRotatedDimension::setDxfDefinitionPoint(const ZcGePoint3d& p) { mDimLine = p; }

void ZcDbRotatedDimension::definingPoints(std::vector<ZcGePoint3d*>& points) {
  points = {&mX1, &mX2, &mDimLine};
}

// Keeps the stored angle true after a transform by moving the direction and the normal and reading
// the angle back in the new plane. A quarter turn about Z takes rotation 0 to pi / 2. normal()
// must still return the normal from before the transform when this runs, since it is transformed
// here.
void ZcDbRotatedDimension::transformKindData(const ZcGeMatrix3d& xform) {
  const ZcGeVector3d n = normal();
  ZcGeVector3d u = AngleDir(mRotation, n);
  ZcGeVector3d n2 = n;
  u.transformBy(xform);
  n2.transformBy(xform);
  // A transform that flattens the normal or the direction leaves no plane or line to measure in,
  // so the old angle stays. Scaling alone does no harm, as the angle does not depend on the length
  // of u.
  if (IsValidNormal(n2) && !u.isZeroLength()) mRotation = AngleInEcs(u, n2.normal());
}

Zcad::ErrorStatus ZcDbRotatedDimension::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kDimensionKindVersion);
  // The rotation comes before the points in this record, unlike the oblique angle, which follows
  // them; dwgInFields relies on that order.
  filer->writeDouble(mRotation);
  filer->writePoint3d(mX1);
  filer->writePoint3d(mX2);
  filer->writePoint3d(mDimLine);
  filer->writeDouble(mOblique);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRotatedDimension::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kDimensionKindVersion);
  if (es != Zcad::eOk) return es;
  double rotation = 0.0, oblique = 0.0;
  ZcGePoint3d a, b, d;
  // A failed read of the rotation is caught by ReadPoints, which tests the filer's status after
  // its own reads. Finiteness is tested further down, together with the oblique angle.
  filer->readDouble(&rotation);
  es = ReadPoints(filer, {&a, &b, &d});
  if (es != Zcad::eOk) return es;
  filer->readDouble(&oblique);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!std::isfinite(rotation) || !std::isfinite(oblique)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mRotation = rotation;
  mX1 = a;
  mX2 = b;
  mDimLine = d;
  mOblique = oblique;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRotatedDimension::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  // A rotated dimension is filed as an aligned section that holds the data, group 50 included,
  // followed by a bare AcDbRotatedDimension marker. The rotation is written even when it is zero,
  // unlike the oblique angle.
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbAlignedDimension");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(13), mX1);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(14), mX2);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(50), mRotation * 180.0 / kPi);
  if (mOblique != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(52), mOblique * 180.0 / kPi);
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbRotatedDimension");
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRotatedDimension::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbAlignedDimension");
  if (es != Zcad::eOk) return es;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 13: mX1 = RbPoint(rb); return IsFinite(mX1);
      case 14: mX2 = RbPoint(rb); return IsFinite(mX2);
      case 50: mRotation = rb.resval.rreal * kPi / 180.0; return std::isfinite(mRotation);
      case 52: mOblique = rb.resval.rreal * kPi / 180.0; return std::isfinite(mOblique);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // The second section is optional here. If its marker follows, its groups are read and dropped,
  // so the filer is moved past them; if not, the dimension is accepted with what the first section
  // gave.
  if (filer->atSubclassData(L"AcDbRotatedDimension"))
    return ReadDxfGroups(filer, [](const resbuf&) { return true; });
  return Zcad::eOk;
}

// --- radial ---

ZcDbRadialDimension::ZcDbRadialDimension() = default;
// A leader length that is negative or not finite becomes 0, which means no leader segment.
ZcDbRadialDimension::ZcDbRadialDimension(const ZcGePoint3d& center, const ZcGePoint3d& chordPoint,
                                         double leaderLength, const wchar_t* dimText, ZcDbObjectId dimStyle)
    : mCenter(center), mChord(chordPoint),
      mLeader(std::isfinite(leaderLength) && leaderLength > 0.0 ? leaderLength : 0.0) {
  setDimensionText(dimText);
  if (!dimStyle.isNull()) setDimensionStyle(dimStyle);
}
ZcDbRadialDimension::~ZcDbRadialDimension() = default;

KXP_POINT_ACCESSORS(ZcDbRadialDimension, center, setCenter, mCenter)
KXP_POINT_ACCESSORS(ZcDbRadialDimension, chordPoint, setChordPoint, mChord)

double ZcDbRadialDimension::leaderLength() const {
  assertReadEnabled();
  return mLeader;
}

Zcad::ErrorStatus ZcDbRadialDimension::setLeaderLength(double length) {
  if (!std::isfinite(length) || length < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mLeader = length;
  return Zcad::eOk;
}

// The radius as seen in the dimension's plane; a height difference between center and chord point
// is ignored.
double ZcDbRadialDimension::computeMeasurement() const { return InPlane(mChord - mCenter, normal()).length(); }

void ZcDbRadialDimension::buildKindGraphics(const DimVars& v, DimGraphics& g, ZcGePoint3d& textAnchor,
                                            ZcGeVector3d& textDir) const {
  const ZcGeVector3d n = normal();
  ZcGeVector3d u = mChord - mCenter;
  // A chord point on the center gives no direction, so the arrow, the leader and the text fall
  // back to the plane's X axis.
  u = u.isZeroLength() ? AngleDir(0.0, n) : u.normal();
  g.lines.push_back({mCenter, mChord});
  // The leader continues the radius outwards beyond the chord point. With center (0,0), chord
  // point (5,0) and a leader of 2, the lines run from (0,0) to (5,0) and from there to (7,0), and
  // the text anchor lies at (2.5,0).
  if (mLeader > 0.0) g.lines.push_back({mChord, mChord + u * mLeader});
  AddArrow(g, v, mChord, u, n);
  // The center mark is a cross whose lines reach cen to both sides of the center, so each is 2 *
  // cen long. Zero or a negative cen draws none.
  if (v.cen > 0.0) {
    const ZcGeVector3d x = AngleDir(0.0, n) * v.cen, y = AngleDir(kHalfPi, n) * v.cen;
    g.lines.push_back({mCenter - x, mCenter + x});
    g.lines.push_back({mCenter - y, mCenter + y});
  }
  textAnchor = mCenter + (mChord - mCenter) * 0.5;
  textDir = u;
}

// The center serves as the definition point, which is why dxfOutFields below files just the chord
// point and the leader length.
ZcGePoint3d ZcDbRadialDimension::dxfDefinitionPoint() const { return mCenter; }
void ZcDbRadialDimension::setDxfDefinitionPoint(const ZcGePoint3d& p) { mCenter = p; }

void ZcDbRadialDimension::definingPoints(std::vector<ZcGePoint3d*>& points) { points = {&mCenter, &mChord}; }

Zcad::ErrorStatus ZcDbRadialDimension::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kDimensionKindVersion);
  filer->writePoint3d(mCenter);
  filer->writePoint3d(mChord);
  filer->writeDouble(mLeader);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRadialDimension::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kDimensionKindVersion);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d c, p;
  double leader = 0.0;
  es = ReadPoints(filer, {&c, &p});
  if (es != Zcad::eOk) return es;
  filer->readDouble(&leader);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Applies the same range as setLeaderLength, so a record cannot bring in a length that the
  // setter would refuse.
  if (!std::isfinite(leader) || leader < 0.0) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mCenter = c;
  mChord = p;
  mLeader = leader;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRadialDimension::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbRadialDimension");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(15), mChord);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(40), mLeader);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRadialDimension::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbRadialDimension");
  if (es != Zcad::eOk) return es;
  return ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 15: mChord = RbPoint(rb); return IsFinite(mChord);
      case 40: mLeader = rb.resval.rreal; return std::isfinite(mLeader) && mLeader >= 0.0;
      default: return true;
    }
  });
}

// --- 3-point angular ---

ZcDb3PointAngularDimension::ZcDb3PointAngularDimension() = default;
ZcDb3PointAngularDimension::ZcDb3PointAngularDimension(const ZcGePoint3d& centerPoint, const ZcGePoint3d& xLine1Point,
                                                       const ZcGePoint3d& xLine2Point, const ZcGePoint3d& arcPoint,
                                                       const wchar_t* dimText, ZcDbObjectId dimStyle)
    : mCenter(centerPoint), mX1(xLine1Point), mX2(xLine2Point), mArc(arcPoint) {
  setDimensionText(dimText);
  if (!dimStyle.isNull()) setDimensionStyle(dimStyle);
}
ZcDb3PointAngularDimension::~ZcDb3PointAngularDimension() = default;

KXP_POINT_ACCESSORS(ZcDb3PointAngularDimension, centerPoint, setCenterPoint, mCenter)
KXP_POINT_ACCESSORS(ZcDb3PointAngularDimension, xLine1Point, setXLine1Point, mX1)
KXP_POINT_ACCESSORS(ZcDb3PointAngularDimension, xLine2Point, setXLine2Point, mX2)
KXP_POINT_ACCESSORS(ZcDb3PointAngularDimension, arcPoint, setArcPoint, mArc)

void ZcDb3PointAngularDimension::arcSpan(double& start, double& sweep) const {
  // Finds the counter-clockwise span that holds the arc point, with angles in radians about the
  // center. With lines at 10 and 100 degrees, an arc point at 50 gives start 10 and sweep 90; one
  // at 200 gives start 100 and sweep 270. Working with differences folded into one turn makes
  // spans across zero work too: from 350 to 20 is 30.
  const ZcGeVector3d n = normal();
  const double a1 = AngleInEcs(mX1 - mCenter, n), a2 = AngleInEcs(mX2 - mCenter, n);
  const double aq = AngleInEcs(mArc - mCenter, n);
  const double s = NormAngle(a2 - a1);
  // The side of the arc point: from the first line to the second
  // counter-clockwise, or the rest of the turn.
  if (NormAngle(aq - a1) <= s) {
    start = a1;
    sweep = s;
  } else {
    // The remaining span starts at the second line, so start and sweep still describe a
    // counter-clockwise arc. If both lines have the same direction, s is 0 and an arc point
    // elsewhere gives a full turn.
    start = a2;
    sweep = kTwoPi - s;
  }
}

// The value is in radians and can exceed pi, depending on the side the arc point is on.
double ZcDb3PointAngularDimension::computeMeasurement() const {
  double start = 0.0, sweep = 0.0;
  arcSpan(start, sweep);
  return sweep;
}

void ZcDb3PointAngularDimension::buildKindGraphics(const DimVars& v, DimGraphics& g, ZcGePoint3d& textAnchor,
                                                   ZcGeVector3d& textDir) const {
  const ZcGeVector3d n = normal();
  ZcGeVector3d ex, ey, ez;
  EcsAxes(n, ex, ey, ez);
  double start = 0.0, sweep = 0.0;
  arcSpan(start, sweep);
  const double r = InPlane(mArc - mCenter, ez).length();
  // The arc lies in the plane of the normal through the arc point.
  const ZcGePoint3d c = mCenter + ez * (mArc - mCenter).dotProduct(ez);
  // An arc point straight above or on the center leaves no radius, and neither the arc nor its
  // arrowheads are drawn.
  if (r > 0.0) g.arcs.push_back({c, r, ez, AngleDir(start, n), sweep});
  const ZcGePoint3d xs[2] = {mX1, mX2};
  const bool suppressed[2] = {v.se1, v.se2};
  for (int i = 0; i < 2; ++i) {
    const ZcGeVector3d e = InPlane(xs[i] - mCenter, ez);
    const double d = e.length();
    // A point at the center has no direction, and one on the arc leaves no gap to bridge.
    if (suppressed[i] || d <= 1e-12 || std::fabs(d - r) <= 1e-12) continue;
    const ZcGeVector3d eu = e / d;
    // Extension lines run towards the arc from inside or outside. With r = 10, exo 0.5 and exe 1,
    // a point at distance 3 gives a line from 3.5 to 11, and one at 12 gives a line from 11.5 to
    // 9. They are drawn at the arc's height, whatever the height of the point.
    const double sign = d < r ? 1.0 : -1.0;
    g.extensionLines.push_back({c + eu * (d + sign * std::min(v.exo, std::fabs(r - d))), c + eu * (r + sign * v.exe)});
  }
  if (r > 0.0) {
    const ZcGeVector3d e0 = AngleDir(start, n), e1 = AngleDir(start + sweep, n);
    // The cross product with ez is the counter-clockwise tangent. Negated at the start and kept at
    // the end, it turns both arrows away from the arc's middle.
    AddArrow(g, v, c + e0 * r, -ez.crossProduct(e0), ez);
    AddArrow(g, v, c + e1 * r, ez.crossProduct(e1), ez);
  }
  // The text sits on the arc halfway through the sweep and runs along the tangent there.
  const ZcGeVector3d em = AngleDir(start + sweep / 2.0, n);
  textAnchor = c + em * r;
  textDir = ez.crossProduct(em);
}

// The arc point is the definition point in this kind, so the center has to be filed by
// dxfOutFields itself, under group 15.
ZcGePoint3d ZcDb3PointAngularDimension::dxfDefinitionPoint() const { return mArc; }
void ZcDb3PointAngularDimension::setDxfDefinitionPoint(const ZcGePoint3d& p) { mArc = p; }

void ZcDb3PointAngularDimension::definingPoints(std::vector<ZcGePoint3d*>& points) {
  points = {&mCenter, &mX1, &mX2, &mArc};
}

Zcad::ErrorStatus ZcDb3PointAngularDimension::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kDimensionKindVersion);
  filer->writePoint3d(mCenter);
  filer->writePoint3d(mX1);
  filer->writePoint3d(mX2);
  filer->writePoint3d(mArc);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb3PointAngularDimension::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kDimensionKindVersion);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d c, a, b, q;
  // The order matches dwgOutFields: center, first line, second line, arc point. There are no
  // scalars in this record, so ReadPoints does all the checking.
  es = ReadPoints(filer, {&c, &a, &b, &q});
  if (es != Zcad::eOk) return es;
  mCenter = c;
  mX1 = a;
  mX2 = b;
  mArc = q;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3PointAngularDimension::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDb3PointAngularDimension");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(13), mX1);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(14), mX2);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(15), mCenter);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb3PointAngularDimension::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDb3PointAngularDimension");
  if (es != Zcad::eOk) return es;
  return ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 13: mX1 = RbPoint(rb); return IsFinite(mX1);
      case 14: mX2 = RbPoint(rb); return IsFinite(mX2);
      // Group 15 holds the center in this kind, whereas in the radial kind it holds the chord
      // point.
      case 15: mCenter = RbPoint(rb); return IsFinite(mCenter);
      default: return true;
    }
  });
}
