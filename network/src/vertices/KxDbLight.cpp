/*
 * Draws, turns and files a light whose type picks the number and places of its lamps. The plan
 * sign, the arms and the discs of the 3D body are built as temporary entities around the origin,
 * then moved to the vertex and turned by the light's angle in LightPlacement. The plan sign is
 * scaled by m_dScale, while the 3D body takes its measures from the hanger height and bracket
 * size. One grip of its own sets the angle. The light's fields are filed before the connector's
 * record, the reverse of the dock, and the reader relies on that.
 */
#include "KxDbLight.h"

#include "KxDbNet.h"
#include "KxNtFiling.h"
#include "KxNtKindSupport.h"

#include <db/DwgFiler.h>
#include <dbent/Circle.h>
#include <dbent/Face.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <ge/Matrix3d.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObGrips.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using LightEntities = std::vector<std::unique_ptr<ZcDbEntity>>;

// A two-vertex polyline through a and b with the bulges and width.
void LightPolyline(LightEntities& out, double s, ZcGePoint2d a, ZcGePoint2d b, double bulgeA, double bulgeB,
                   bool closed, double width) {
  // The points are scaled by s but the width is used as given, so line width does not grow with
  // the sign.
  auto pl = std::make_unique<ZcDbPolyline>();
  pl->addVertexAt(0, ZcGePoint2d(a.x * s, a.y * s), bulgeA);
  pl->addVertexAt(1, ZcGePoint2d(b.x * s, b.y * s), bulgeB);
  pl->setClosed(closed);
  pl->setConstantWidth(width);
  out.push_back(std::move(pl));
}

// Two half circles on the diameter from a to b: (-2.5, 1.25) and (0, 1.25) make a circle of radius
// 1.25 about (-1.25, 1.25). A bulge of -1.0 runs the other way round but gives the same circle.
void LightCircle(LightEntities& out, double s, ZcGePoint2d a, ZcGePoint2d b, double w, double bulge = 1.0) {
  LightPolyline(out, s, a, b, bulge, bulge, true, w);
}

// The polyline is open, so only the first bulge bends anything. A bulge is the tangent of a
// quarter of the arc's angle: 0.433 stands for about 94 degrees, and its sign picks the side.
void LightArc(LightEntities& out, double s, ZcGePoint2d a, ZcGePoint2d b, double bulge, double w) {
  LightPolyline(out, s, a, b, bulge, 0.0, false, w);
}

// The filled pole disc of radius 0.35.
void LightPole(LightEntities& out, double s) {
  auto pl = std::make_unique<ZcDbPolyline>();
  // The centre line has radius 0.175 and the width is 0.35, so the line covers everything from the
  // centre out to 0.35.
  pl->addVertexAt(0, ZcGePoint2d(-0.175 * s, 0.0), 1.0);
  pl->addVertexAt(0, ZcGePoint2d(0.175 * s, 0.0), 1.0);
  pl->setClosed(true);
  pl->setConstantWidth(0.35 * s);
  out.push_back(std::move(pl));
}

// The crescent between a lamp's circle and its arc, solid filled.
std::unique_ptr<ZcDbHatch> LightShade(double s, ZcGePoint2d a, ZcGePoint2d b, double bulgeA, double bulgeB,
                                      double z = 0.0) {
  auto fill = std::make_unique<ZcDbHatch>();
  fill->setNormal(ZcGeVector3d::kZAxis);
  fill->setElevation(z);
  fill->setAssociative(true);
  fill->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  fill->setHatchStyle(ZcDbHatch::kNormal);
  ZcGePoint2dArray points;
  // The loop runs from a to b with bulgeA and back to a with bulgeB. On the way back the opposite
  // sign bends to the same side, so -0.822 with 0.433 leaves the strip between a deep and a
  // shallow arc. Two bulges of 1.0 give a full disc, which draw3d uses.
  points.append(ZcGePoint2d(a.x * s, a.y * s));
  points.append(ZcGePoint2d(b.x * s, b.y * s));
  points.append(ZcGePoint2d(a.x * s, a.y * s));
  ZcGeDoubleArray bulges;
  bulges.append(bulgeA);
  bulges.append(bulgeB);
  fill->appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, points, bulges);
  fill->evaluateHatch();
  return fill;
}

void LightShadeInto(LightEntities& out, double s, ZcGePoint2d a, ZcGePoint2d b, double bulgeA, double bulgeB) {
  out.push_back(LightShade(s, a, b, bulgeA, bulgeB));
}

void LightCircleEntity(LightEntities& out, double s, double x, double y, double r) {
  out.push_back(std::make_unique<ZcDbCircle>(ZcGePoint3d(x * s, y * s, 0.0), ZcGeVector3d::kZAxis, r * s));
}

// The plan sign of a light type in its own frame, scaled by s.
LightEntities LightPlanSign(int type, double s, double w, bool dragging) {
  LightEntities out;
  // A drag gets plain circles without arcs, wide lines or hatches; the lamp circles sit where the
  // full sign has them.
  if (dragging) {
    if (type == 0 || type == 5)
      for (double x : {-1.25, 1.25})
        for (double y : {-1.25, 1.25}) LightCircleEntity(out, s, x, y, 1.25);
    if (type == 1 || type == 6)
      for (double x : {-1.25, 1.25}) LightCircleEntity(out, s, x, -1.25, 1.25);
    if (type == 2 || type == 7) {
      LightCircleEntity(out, s, 0.0, 1.8, 1.25);
      LightCircleEntity(out, s, 0.0, -1.8, 1.25);
    }
    if (type == 3 || type == 8) LightCircleEntity(out, s, 0.0, -1.8, 1.25);
    if (type == 4) {
      LightCircleEntity(out, s, 0.0, 0.0, 1.25);
      LightCircleEntity(out, s, 0.0, 0.0, 0.625);
    }
    if (type != 8) LightCircleEntity(out, s, 0.0, 0.0, 0.35);
    return out;
  }
  // Types 5 to 8 repeat the lamps of types 0 to 3 and add filled shades. Each upper flag brings in
  // its lower one: type 0 gets four lamps, type 1 the lower pair, type 2 both middle lamps and
  // type 3 the lower middle one.
  const bool upperPair = type == 0 || type == 5;
  const bool lowerPair = upperPair || type == 1 || type == 6;
  const bool upperMiddle = type == 2 || type == 7;
  const bool lowerMiddle = upperMiddle || type == 3 || type == 8;
  if (upperPair) {
    LightCircle(out, s, {-2.5, 1.25}, {0.0, 1.25}, w);
    LightCircle(out, s, {2.5, 1.25}, {0.0, 1.25}, w);
    // Both ends lie on the lamp's circle: (-0.5268, 2.2696) is 1.25 away from the centre (-1.25,
    // 1.25). The mirrored lamp needs the opposite bulge sign to curve the mirrored way.
    LightArc(out, s, {-0.5268, 2.2696}, {-2.3061, 0.5813}, 0.433, w);
    LightArc(out, s, {0.5268, 2.2696}, {2.3061, 0.5813}, -0.433, w);
  }
  if (lowerPair) {
    LightCircle(out, s, {-2.5, -1.25}, {0.0, -1.25}, w);
    LightCircle(out, s, {2.5, -1.25}, {0.0, -1.25}, w);
    LightArc(out, s, {-0.5268, -2.2696}, {-2.3061, -0.5813}, -0.433, w);
    LightArc(out, s, {0.5268, -2.2696}, {2.3061, -0.5813}, 0.433, w);
  }
  if (upperMiddle) {
    LightCircle(out, s, {-1.25, 1.8}, {1.25, 1.8}, w, -1.0);
    LightArc(out, s, {-1.2267, 2.0402}, {1.2267, 2.0435}, -0.433, w);
  }
  if (lowerMiddle) {
    LightCircle(out, s, {-1.25, -1.8}, {1.25, -1.8}, w);
    LightArc(out, s, {-1.2267, -2.0402}, {1.2267, -2.0435}, 0.433, w);
  }
  if (type == 4) {
    LightCircle(out, s, {-1.25, 0.0}, {1.25, 0.0}, w);
    auto disc = std::make_unique<ZcDbPolyline>();
    // A centre line of radius 0.3125 with width 0.625 fills a disc of radius 0.625, half that of
    // the circle around it.
    disc->addVertexAt(0, ZcGePoint2d(-0.3125 * s, 0.0), 1.0);
    disc->addVertexAt(1, ZcGePoint2d(0.3125 * s, 0.0), 1.0);
    disc->setClosed(true);
    disc->setConstantWidth(0.625 * s);
    out.push_back(std::move(disc));
  } else {
    LightPole(out, s);
  }
  if (type == 5) {
    // The 0.822 bulge, about 158 degrees, follows the lamp's own circle, and 0.433 follows the arc
    // drawn above on the same chord. The end points must match those of the arc, or the fill would
    // not meet it.
    LightShadeInto(out, s, {-2.3061, 0.5813}, {-0.5268, 2.2696}, -0.822, 0.433);
    LightShadeInto(out, s, {2.3061, 0.5813}, {0.5268, 2.2696}, 0.822, -0.433);
  }
  if (type == 5 || type == 6) {
    LightShadeInto(out, s, {-2.3061, -0.5813}, {-0.5268, -2.2696}, 0.822, -0.433);
    LightShadeInto(out, s, {2.3061, -0.5813}, {0.5268, -2.2696}, -0.822, 0.433);
  }
  if (type == 7) LightShadeInto(out, s, {-1.2267, 2.0402}, {1.2267, 2.0402}, -0.822, 0.433);
  if (type == 7 || type == 8) LightShadeInto(out, s, {-1.2267, -2.0402}, {1.2267, -2.0402}, 0.822, -0.433);
  if ((type >= 0 && type <= 3) || (type >= 5 && type <= 8)) LightPole(out, s);
  return out;
}

// The arm angles of a light type (none for the park light and unknown
// types).
std::vector<double> LightArmAngles(int type) {
  // This is 45 degrees. The arms point to the lamps of the plan sign: type 1 gives -45 and -135
  // degrees, towards its circles at (1.25, -1.25) and (-1.25, -1.25).
  const double q = std::numbers::pi / 4;
  switch (type) {
    case 0:
    case 5:
      return {q, 3 * q, -q, -3 * q};
    case 1:
    case 6:
      return {-q, -3 * q};
    case 2:
    case 7:
      return {2 * q, -2 * q};
    case 3:
    case 8:
      return {-2 * q};
    default:
      return {};
  }
}

ZcGeMatrix3d LightPlacement(const ZcGePoint3d& at, double angle) {
  // The right-hand factor acts first: a part moves from the origin to the vertex and is then
  // turned about it. In the other order the turn would swing the part away from the vertex.
  return ZcGeMatrix3d::rotation(angle, ZcGeVector3d::kZAxis, at) *
         ZcGeMatrix3d::translation(at - ZcGePoint3d::kOrigin);
}

}  // namespace

KxDbLight::KxDbLight(KxDbNet* net) : KxDbConnector(net) {}

KxDbLight::~KxDbLight() = default;

int KxDbLight::getIntersectPoint(ZcGePoint2d from, ZcGePoint2d to, double bulge, ZcArray<ZcGePoint2d>& points) {
  return KxDbVertex::getIntersectPoint(from, to, bulge, points);
}

KxDbVertex::TypeVertex KxDbLight::typeVertex() const { return kLight; }

// kConnector is not accepted although the class derives from KxDbConnector, so the connector's
// copyFrom takes only the base vertex part from a light.
int KxDbLight::isKindOf(TypeVertex type) const { return type == kLight || type == kVertex ? 1 : 0; }

int KxDbLight::isBreakEntity() const { return m_bIntersected; }

KxDbVertex::TypeVertexNumber KxDbLight::typeVertexNumber() const {
  // Types 0 to 8 give the numbers 4 to 12.
  return static_cast<TypeVertexNumber>(m_nTypeLight + 4);
}

CString KxDbLight::textInscription() {
  CString text = vertexNumberFormatString();
  text.Replace(L"%d", L"");
  return text;
}

int KxDbLight::copyFrom(KxDbVertex* other) {
  const int result = KxDbConnector::copyFrom(other);
  if (other == nullptr || other == this || other->isKindOf(kLight) == 0) return result;
  const auto* source = static_cast<const KxDbLight*>(other);
  m_nTypeLight = source->m_nTypeLight;
  m_dAngleRotation = source->m_dAngleRotation;
  m_dScale = source->m_dScale;
  m_bIntersected = source->m_bIntersected;
  m_dHangerHeight = source->m_dHangerHeight;
  m_dBracketSize = source->m_dBracketSize;
  return result;
}

int KxDbLight::copyDrawingParam(KxDbVertex* other) {
  const int result = KxDbConnector::copyDrawingParam(other);
  if (other == nullptr || other == this || other->isKindOf(kLight) == 0) return result;
  const auto* source = static_cast<const KxDbLight*>(other);
  // The type, hanger height and bracket size are left as they are; only copyFrom carries those.
  m_dAngleRotation = source->m_dAngleRotation;
  m_dScale = source->m_dScale;
  m_bIntersected = source->m_bIntersected;
  return result;
}

int KxDbLight::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0) return 1;
  const KxDbNet* net = ownerNet();
  // The inscription needs both the net's switch and the vertex's own one.
  if (net->isNumberShaftVisible() != 0 && isDrawVertexNumber() != 0) drawInscription(draw);
  if (nodeScheme()->isDefined() && net->isViewNodeScheme() != 0) nodeScheme()->draw2d(draw);
  const double w = net->shaftLineWidth();
  LightEntities sign = LightPlanSign(m_nTypeLight, m_dScale, w, draw->isDragging());
  const ZcGePoint2d p = coordinate2d();
  const ZcGeMatrix3d placement = LightPlacement(ZcGePoint3d(p.x, p.y, 0.0), m_dAngleRotation);
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  // The sign is still around the origin here, so each entity is placed first and then given the
  // net's colour and the current layer. The entities live only for this call.
  for (const auto& e : sign) {
    e->transformBy(placement);
    e->setColor(net->color());
    if (!layer.isNull()) e->setLayer(layer);
    draw->geometry().draw(e.get());
  }
  return 1;
}

int KxDbLight::draw3d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0) return 1;
  const KxDbNet* net = ownerNet();
  const ZcGePoint2d p = coordinate2d();
  double z0 = 0.0;
  getZInVertex(z0);
  const double h = m_dHangerHeight, bracket = m_dBracketSize;
  // The post is a lower and a thinner upper tube. For h 9, a is 6, b is 3 / 1.2 = 2.5 and t is
  // 8.5, which leaves the last 0.5 up to h for the rising arms.
  const double a = h / 1.5, b = (h - a) / 1.2, t = a + b;
  draw->subEntityTraits().setColor(net->colorIndex());
  draw->subEntityTraits().setThickness(a);
  draw->geometry().circle(ZcGePoint3d(p.x, p.y, z0), 0.05, ZcGeVector3d::kZAxis);
  draw->subEntityTraits().setThickness(b);
  draw->geometry().circle(ZcGePoint3d(p.x, p.y, z0 + a), 0.03, ZcGeVector3d::kZAxis);
  draw->subEntityTraits().setThickness(0.0);

  LightEntities parts;
  // These discs close the tubes at their tops, a and t. Heights in parts are relative to the foot
  // of the post; the placement below adds z0.
  parts.push_back(LightShade(1.0, {-0.05, 0.0}, {0.05, 0.0}, 1.0, 1.0, a));
  parts.push_back(LightShade(1.0, {-0.03, 0.0}, {0.03, 0.0}, 1.0, 1.0, t));
  for (double angle : LightArmAngles(m_nTypeLight)) {
    const ZcGeMatrix3d turn = ZcGeMatrix3d::rotation(angle, ZcGeVector3d::kZAxis, ZcGePoint3d::kOrigin);
    // A triangle, since the fourth corner repeats the first. It rises from the width of the upper
    // tube at height t to a tip at bracket - 0.4 and height h, where the lamp body begins.
    auto face = std::make_unique<ZcDbFace>(ZcGePoint3d(0.0, 0.03, t), ZcGePoint3d(bracket - 0.4, 0.0, h),
                                           ZcGePoint3d(0.0, -0.03, t), ZcGePoint3d(0.0, 0.03, t));
    auto body = std::make_unique<ZcDbPolyline>();
    // The bulges of -1.0 round both ends with half circles of radius 0.1. With a bracket of 1.5
    // the body runs from x 1.1 to 1.6.
    body->addVertexAt(0, ZcGePoint2d(bracket - 0.3, -0.1), -1.0);
    body->addVertexAt(1, ZcGePoint2d(bracket - 0.3, 0.1), 0.0);
    body->addVertexAt(2, ZcGePoint2d(bracket, 0.1), -1.0);
    body->addVertexAt(3, ZcGePoint2d(bracket, -0.1), 0.0);
    body->setClosed(true);
    // Starting 0.1 below h with a thickness of 0.1 puts the top at h, where the hatch closes it.
    body->setElevation(h - 0.1);
    body->setThickness(0.1);
    auto top = std::make_unique<ZcDbHatch>();
    top->setNormal(ZcGeVector3d::kZAxis);
    top->setElevation(h);
    top->setAssociative(true);
    top->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
    ZcGePoint2dArray outline;
    ZcGeDoubleArray bulges;
    // The y values are set right after, which gives the same outline as the body; a change to one
    // has to be made to both.
    for (double x : {bracket - 0.3, bracket - 0.3, bracket, bracket}) outline.append(ZcGePoint2d(x, 0.0));
    outline[0].y = -0.1;
    outline[1].y = 0.1;
    outline[2].y = 0.1;
    outline[3].y = -0.1;
    for (double bu : {-1.0, 0.0, -1.0, 0.0}) bulges.append(bu);
    top->appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, outline, bulges);
    top->evaluateHatch();
    // The arm is built along x, so it must be turned to its own angle about the origin before the
    // common placement moves it to the vertex.
    for (ZcDbEntity* e : {static_cast<ZcDbEntity*>(face.get()), static_cast<ZcDbEntity*>(body.get()),
                          static_cast<ZcDbEntity*>(top.get())})
      e->transformBy(turn);
    parts.push_back(std::move(face));
    parts.push_back(std::move(body));
    parts.push_back(std::move(top));
  }
  const ZcGeMatrix3d placement = LightPlacement(ZcGePoint3d(p.x, p.y, z0), m_dAngleRotation);
  for (const auto& e : parts) {
    e->transformBy(placement);
    e->setColor(net->color());
    // A polyline is broken up and its pieces are drawn under its thickness; the faces and hatches
    // draw themselves. If explode fails, that polyline is left out of the drawing.
    if (auto* pl = ZcDbPolyline::cast(e.get())) {
      ZcDbVoidPtrArray pieces;
      if (pl->explode(pieces) == Zcad::eOk) {
        draw->subEntityTraits().setThickness(pl->thickness());
        for (int i = 0; i < pieces.length(); ++i) {
          // explode hands over newly made entities that the caller must delete, and the unique_ptr
          // does so after each piece is drawn.
          std::unique_ptr<ZcDbEntity> piece(static_cast<ZcDbEntity*>(pieces[i]));
          piece->worldDraw(draw);
        }
        draw->subEntityTraits().setThickness(0.0);
      }
      continue;
    }
    e->worldDraw(draw);
  }
  return 1;
}

int KxDbLight::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                             ZcArray<int>* kinds, ZcArray<int>* ownerIds) const {
  if (isVirtualMode() != 0) return 1;
  const ZcGePoint2d p = coordinate2d();
  // The grip stands 2.5 units from the vertex at the light's angle, whatever m_dScale is. It goes
  // in ahead of the base grips, so it has index 0 in moveGripPoint.
  const ZcGePoint2d g = kxntkind::turned(ZcGePoint2d(p.x + 2.5, p.y), p, m_dAngleRotation);
  points.append(ZcGePoint3d(g.x, g.y, zTop()));
  const ZcGeVector2d along = (g - p).normal();
  if (types != nullptr) types->append(kKxObGripRhombusAlong);
  if (directions != nullptr) directions->append(ZcGeVector2d(-along.y, along.x));
  if (kinds != nullptr) kinds->append(0);
  if (ownerIds != nullptr) ownerIds->append(0);
  KxDbVertex::getGripPoints(points, types, directions, kinds, ownerIds);
  return 1;
}

int KxDbLight::moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  if (isVirtualMode() != 0) return 1;
  ZcArray<ZcGePoint3d> grips;
  // The grips are built anew to learn where the grip stood before the drag; the offset is then
  // added to that place.
  getGripPoints(grips, nullptr, nullptr, nullptr, nullptr);
  if (grips.isEmpty()) return 0;
  if (indices.contains(0)) {
    const ZcGePoint2d p = coordinate2d();
    // Only the direction counts, not the distance. With the vertex at (0, 0), the grip at (2.5, 0)
    // and an offset of (-2.5, 2.5), d is (0, 2.5) and the angle becomes 90 degrees.
    const ZcGeVector2d d(grips[0].x + offset.x - p.x, grips[0].y + offset.y - p.y);
    m_dAngleRotation = std::atan2(d.y, d.x);
  }
  // Whatever was dragged, the inscription follows (as the vertex's own move).
  setVectorInscription(vectorInscription() + offset / kxntkind::outputScale());
  return 1;
}

Zcad::ErrorStatus KxDbLight::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The scale stands twice in the record and the reader takes both, so dropping either on one side
  // only would shift the connector's record that follows.
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeInt32(m_nTypeLight);
  filer->writeDouble(m_dAngleRotation);
  filer->writeDouble(m_dScale);
  filer->writeDouble(m_dHangerHeight);
  filer->writeDouble(m_dBracketSize);
  filer->writeDouble(m_dScale);
  return KxDbConnector::dwgOutFields(filer);
}

Zcad::ErrorStatus KxDbLight::dwgInFields(ZcDbDwgFiler* filer) {
  // Needs an owner net, whose version tells whether the record starts with a version of its own.
  std::int16_t version = 0;
  // Nets stored before version 6 hold no own version of the light.
  if (ownerNet()->versionKxDbNet() >= 6)
    if (const Zcad::ErrorStatus es =
            kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept);
        es != Zcad::eOk)
      return es;
  // An older net leaves the version at 0, which falls in the range below, so its light fields are
  // still read.
  m_nVersion = version;
  // Versions 0 to 2 hold the light's fields; any other keeps them and goes
  // on with the connector's record.
  if (version >= 0 && version <= 2) {
    std::int32_t type = m_nTypeLight;
    filer->readInt32(&type);
    m_nTypeLight = type;
    filer->readDouble(&m_dAngleRotation);
    filer->readDouble(&m_dScale);
    filer->readDouble(&m_dHangerHeight);
    filer->readDouble(&m_dBracketSize);
    filer->readDouble(&m_dScale);
  }
  return KxDbConnector::dwgInFields(filer);
}
