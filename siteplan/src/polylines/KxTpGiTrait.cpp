// The drawing of one placed conventional sign, and the arc and thinning
// helpers of the rule-driven polylines.
#include "KxTpGiTrait.h"

#include <db/Database.h>
#include <db/Entity.h>
#include <db/TextStyleTable.h>
#include <dbent/Polyline.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>

#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kTraitPi = std::numbers::pi;

// The typed value of a command, read only through the member of its value
// type (a damaged drawing may pair a code with another type): the numbers
// (null for another type), a byte, an integer, a double, the text records.
const ZcArray<double>* traitDoubles(const CTpDataTraitCmd& cmd) {
  return cmd.m_valueType == CTpDataTraitCmd::kValueDoubles ? cmd.m_value.doubles : nullptr;
}
int traitByte(const CTpDataTraitCmd& cmd) {
  const bool byte = cmd.m_valueType == CTpDataTraitCmd::kValueFlag || cmd.m_valueType == CTpDataTraitCmd::kValueByte;
  return byte ? cmd.m_value.byte : 0;
}
long long traitInteger(const CTpDataTraitCmd& cmd) {
  switch (cmd.m_valueType) {
    case CTpDataTraitCmd::kValueFlag:
    case CTpDataTraitCmd::kValueByte: return cmd.m_value.byte;
    case CTpDataTraitCmd::kValueInt16: return cmd.m_value.int16;
    case CTpDataTraitCmd::kValueUInt16: return cmd.m_value.uint16;
    case CTpDataTraitCmd::kValueInt32: return cmd.m_value.int32;
    case CTpDataTraitCmd::kValueUInt32: return cmd.m_value.uint32;
    default: return 0;
  }
}
double traitReal(const CTpDataTraitCmd& cmd) {
  return cmd.m_valueType == CTpDataTraitCmd::kValueDouble ? cmd.m_value.real : 0.0;
}
const CTpDataTraitText* traitTextAt(const CTpDataTraitCmd& cmd) {
  return cmd.m_valueType == CTpDataTraitCmd::kValueTextAt ? cmd.m_value.textAt : nullptr;
}
const CTpDataTraitTextStyle* traitTextStyle(const CTpDataTraitCmd& cmd) {
  return cmd.m_valueType == CTpDataTraitCmd::kValueTextStyle ? cmd.m_value.textStyle : nullptr;
}

// The numbers of a command as points (pairs); an odd last number is left out.
std::vector<ZcGePoint3d> traitPoints(const CTpDataTraitCmd& cmd) {
  std::vector<ZcGePoint3d> points;
  const ZcArray<double>* values = traitDoubles(cmd);
  if (values == nullptr) return points;
  for (int i = 0; i + 1 < values->length(); i += 2) points.emplace_back((*values)[i], (*values)[i + 1], 0.0);
  return points;
}

// The work polyline of a command: emptied, open, of the current width.
void traitResetWork(ZcDbPolyline& work, double width) {
  work.reset(false, 0);
  work.setClosed(false);
  work.setConstantWidth(width);
  work.setElevation(0.0);
}

void traitAdd(ZcDbPolyline& work, const ZcGePoint3d& p, double bulge = 0.0) {
  work.addVertexAt(work.numVerts(), ZcGePoint2d(p.x, p.y), bulge, -1.0, -1.0);
}

}  // namespace

KxTpGiTrait::KxTpGiTrait(const CTpDataTrait& sign) : trait(sign) {}

KxTpGiTrait& KxTpGiTrait::operator=(const KxTpGiTrait& other) {
  if (this == &other) return *this;
  directionAngle = other.directionAngle;
  signAngle = other.signAngle;
  trait = other.trait;
  scale = other.scale;
  widthFactor = other.widthFactor;
  normal = other.normal;
  position = other.position;
  offset = other.offset;
  owner = other.owner;
  return *this;
}

KxTpGiTrait::~KxTpGiTrait() = default;

// The frame is right-handed: y = normal x x, and the rotation turns about
// the frame's own z axis (the normal). Built with y as the perpendicular of
// x, the frame would collapse for a normal along the X axis (the
// perpendicular of the perpendicular lies on the normal's line: a sign
// squashed to a line) and be left-handed for the -Z normal (a mirrored
// sign); a rotation about `normal` given in the frame's own coordinates would
// tip the sign out of its plane for every normal but Z. For the Z normal
// both give the world axes and the same transform.
ZcGeMatrix3d KxTpGiTrait::signTransform() const {
  const ZcGeVector3d z = normal.normal();
  const ZcGeVector3d x = z.perpVector().normal();
  const ZcGeVector3d y = z.crossProduct(x).normal();
  ZcGeMatrix3d frame;
  frame.setCoordSystem(position, x, y, z);
  return frame * ZcGeMatrix3d::rotation(directionAngle + signAngle, ZcGeVector3d::kZAxis) *
         ZcGeMatrix3d::scaling(scale) * ZcGeMatrix3d::translation(ZcGeVector3d(offset.x, offset.y, 0.0));
}

bool KxTpGiTrait::draw(ZcGiWorldDraw* mode) const {
  // Without a world draw there is nothing to draw into: answering false
  // avoids dereferencing a null pointer.
  if (mode == nullptr) return false;
  mode->geometry().pushModelTransform(signTransform());
  drawCommands(mode);
  mode->geometry().popModelTransform();
  return true;
}

void KxTpGiTrait::drawCommands(ZcGiWorldDraw* mode) const {
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  ZcGiWorldGeometry& geometry = mode->geometry();
  const ZcDbObjectId savedLinetype = traits.lineTypeId();
  const ZcGiFillType savedFill = traits.fillType();
  const ZcCmEntityColor savedColor = traits.trueColor();
  // A sign drawn without an owner (or an owner outside a drawing) keeps the
  // traits' line type and the default text style instead of dereferencing
  // a null drawing.
  ZcDbDatabase* db = owner != nullptr ? owner->database() : nullptr;
  if (db != nullptr) traits.setLineType(db->continuousLinetype());

  ZcDbPolyline work;
  if (db != nullptr) work.setDatabaseDefaults(db);
  work.setLinetype(traits.lineTypeId(), false);
  {
    ZcCmColor color;
    color.setColor(traits.trueColor().color());
    work.setColor(color, false);
  }
  work.setLayer(traits.layerId(), false);
  // The drawing's standard text style, read when a text command first
  // needs it (most signs have none).
  ZcGiTextStyle textStyle;
  bool textStyleRead = false;
  auto readTextStyle = [&]() {
    if (textStyleRead) return;
    textStyleRead = true;
    ZcDbTextStyleTable* table = nullptr;
    if (db == nullptr || db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk) return;
    ZcDbObjectId standard;
    table->getAt(L"Standard", standard);
    table->close();
    if (!standard.isNull()) fromZcDbTextStyle(textStyle, standard);
  };

  const ZcGeVector3d z = normal.normal();
  ZcGePoint3d current = ZcGePoint3d::kOrigin;
  double width = 0.0;
  bool upright = false;
  ZcGiFillType fill = savedFill;

  for (int i = 0; i < trait.GetCountCommand(); ++i) {
    const CTpDataTraitCmd* cmd = trait.GetCommand(i);
    if (cmd == nullptr) continue;
    traitResetWork(work, width);
    const bool solid = width == 0.0 || fill == kZcGiFillAlways;
    switch (cmd->m_code) {
      case 6:
        fill = traitByte(*cmd) == 1 ? kZcGiFillAlways : kZcGiFillNever;
        traits.setFillType(fill);
        break;
      case 7:
        width = traitReal(*cmd) / scale * widthFactor;
        work.setConstantWidth(width);
        break;
      case 8: {
        ZcCmEntityColor color;
        color.setColorIndex(static_cast<std::int16_t>(traitInteger(*cmd)));
        traits.setTrueColor(color);
        break;
      }
      case 9: {
        const std::vector<ZcGePoint3d> p = traitPoints(*cmd);
        if (!p.empty()) current = p[0];
        break;
      }
      case 10:
      case 11: {
        // One line: 10 from its first point to its second, 11 from the
        // current point to its first; further points are not used.
        const std::vector<ZcGePoint3d> p = traitPoints(*cmd);
        const std::size_t used = cmd->m_code == 11 ? 1 : 2;
        if (p.size() < used) break;
        if (cmd->m_code == 11) traitAdd(work, current);
        for (std::size_t k = 0; k < used; ++k) traitAdd(work, p[k]);
        geometry.draw(&work);
        break;
      }
      case 12:
      case 13: {
        std::vector<ZcGePoint3d> p = traitPoints(*cmd);
        if (cmd->m_code == 13) p.insert(p.begin(), current);
        if (p.size() < 2) break;
        if (solid) {
          traits.setFillType(fill);
          geometry.polygon(static_cast<Adesk::UInt32>(p.size()), p.data());
        } else {
          for (const ZcGePoint3d& q : p) traitAdd(work, q);
          const std::vector<ZcGePoint3d> listed = traitPoints(*cmd);
          // The first two points again, so that the closing corner is joined.
          if (listed.size() >= 2) {
            traitAdd(work, listed[0]);
            traitAdd(work, listed[1]);
          }
          geometry.draw(&work);
        }
        break;
      }
      case 14: {
        const ZcArray<double>* v = traitDoubles(*cmd);
        if (v == nullptr || v->length() < 3) break;
        const double x = (*v)[0], y = (*v)[1], r = (*v)[2];
        if (solid) {
          geometry.circle(ZcGePoint3d(x, y, 0.0), r, z);
        } else {
          traitAdd(work, ZcGePoint3d(x - r, y, 0.0), 1.0);
          traitAdd(work, ZcGePoint3d(x + r, y, 0.0), 1.0);
          work.setClosed(true);
          geometry.pline(work);
        }
        break;
      }
      case 16: {
        const ZcArray<double>* v = traitDoubles(*cmd);
        if (v == nullptr || v->length() < 5) break;
        const ZcGeCircArc3d arc(ZcGePoint3d((*v)[0], (*v)[1], 0.0), z, ZcGeVector3d::kXAxis, (*v)[2], (*v)[3],
                                (*v)[4]);
        double bulge = 0.0;
        arcBulge(arc, bulge);
        traitAdd(work, arc.startPoint(), bulge);
        traitAdd(work, arc.endPoint());
        geometry.pline(work);
        break;
      }
      case 20: {
        const CTpDataTraitText* text = traitTextAt(*cmd);
        if (text == nullptr) break;
        readTextStyle();
        const ZcGePoint2d ext = textStyle.extents(text->text.GetString(), false, -1, false);
        const double w = ext.x, h = ext.y;
        double x = text->x, y = text->y;
        switch (text->alignment) {
          case 0: x -= w / 2; y -= h / 2; break;
          case 1: y -= h / 2; break;
          case 2: x -= w / 2; break;
          case 4: x -= w; y -= h / 2; break;
          case 8: x -= w / 2; y -= h; break;
          default: break;
        }
        bool turned = false;
        if (upright) {
          ZcGeVector3d along = ZcGeVector3d::kXAxis;
          along.rotateBy(directionAngle, z);
          // A text that would read leftwards in the user coordinate system
          // is turned over about the sign's origin.
          kxutTransVector2Ucs(along);
          if (along.x < 0.0) {
            geometry.pushModelTransform(ZcGeMatrix3d::rotation(kTraitPi, ZcGeVector3d::kZAxis));
            turned = true;
          }
        }
        geometry.text(ZcGePoint3d(x, y, 0.0), z, ZcGeVector3d::kXAxis, text->text.GetString(), -1, false,
                      textStyle);
        if (turned) geometry.popModelTransform();
        break;
      }
      case 22: {
        const CTpDataTraitTextStyle* style = traitTextStyle(*cmd);
        if (style == nullptr) break;
        readTextStyle();
        textStyle.setTextSize(style->height);
        textStyle.setXScale(style->widthFactor);
        textStyle.setObliquingAngle(style->obliquingAngle);
        textStyle.setFileName(style->fontFileName.GetString());
        break;
      }
      case 23:
        upright = traitByte(*cmd) == 1;
        break;
      default:
        break;
    }
  }
  traits.setLineType(savedLinetype);
  traits.setFillType(savedFill);
  traits.setTrueColor(savedColor);
}

bool arcBulge(const ZcGeCircArc3d& arc, double& bulge) {
  bulge = std::abs(std::tan((arc.endAng() - arc.startAng()) / 4.0));
  if (arc.normal().z < 0.0) bulge = -bulge;
  return true;
}

bool arcFromChord(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, double bulge) {
  const ZcGePoint3d s = chord.startPoint();
  const ZcGePoint3d e = chord.endPoint();
  if (bulge == 0.0) {
    arc.set(s, chord.midPoint(), e);
    return true;
  }
  if (s.isEqualTo(e)) return false;
  const double c = bulge >= 0.0 ? 1.0 : -1.0;
  const double theta = 4.0 * std::atan(std::abs(bulge));
  const double half = (s - e).length() / 2.0;
  const double sine = std::sin(theta >= kTraitPi ? kTraitPi - theta / 2.0 : theta / 2.0);
  const double r = sine != 0.0 ? half / sine : half;
  const double h2 = r * r - half * half;
  if (h2 < -1e-12 * r * r) return false;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  // The circles about both ends meet left (first) and right (second) of the
  // chord's direction; the first is the centre of an arc turning left over
  // less than a half turn or right over at least one.
  ZcGeVector3d along = e - s;
  along.z = 0.0;
  const ZcGeVector3d left = ZcGeVector3d::kZAxis.crossProduct(along).normal();
  const ZcGePoint3d mid = chord.midPoint();
  const bool first = h == 0.0 || (theta >= kTraitPi && c < 0.0) || (theta < kTraitPi && c > 0.0);
  const ZcGePoint3d centre = first ? mid + left * h : mid - left * h;
  const ZcGeVector3d ref = (s - centre).normal();
  arc.set(centre, ZcGeVector3d::kZAxis * c, ref, r, 0.0, theta);
  return true;
}

namespace {

// Thinning of one run of points: the first and the last stay; a middle
// point stays when `keep(A, Pi, Pi+1)` says so, A the last point kept.
template <class Keep>
std::vector<ZcGePoint3d> thinRun(const std::vector<ZcGePoint3d>& run, Keep keep) {
  std::vector<ZcGePoint3d> out;
  if (run.empty()) return out;
  out.push_back(run.front());
  for (std::size_t i = 1; i + 1 < run.size(); ++i)
    if (keep(out.back(), run[i], run[i + 1])) out.push_back(run[i]);
  if (run.size() > 1) out.push_back(run.back());
  return out;
}

template <class Keep>
void thinChain(ZcGeCompositeCurve3d& chain, Keep keep) {
  std::vector<std::unique_ptr<ZcGeCurve3d>> made;
  std::vector<ZcGePoint3d> run;
  auto flush = [&]() {
    if (run.size() >= 2) {
      const std::vector<ZcGePoint3d> kept = thinRun(run, keep);
      for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        made.push_back(std::make_unique<ZcGeLineSeg3d>(kept[i], kept[i + 1]));
    }
    run.clear();
  };
  for (int i = 0; i < chain.numCurves(); ++i) {
    const ZcGeCurve3d* curve = chain.curveAt(i);
    if (curve == nullptr) continue;
    if (curve->type() == ZcGe::kLineSeg3d) {
      const auto* line = static_cast<const ZcGeLineSeg3d*>(curve);
      if (run.empty()) run.push_back(line->startPoint());
      run.push_back(line->endPoint());
    } else if (curve->type() == ZcGe::kCircArc3d) {
      flush();
      made.emplace_back(static_cast<ZcGeCurve3d*>(curve->copy()));
    }
  }
  flush();
  ZcGeVoidPointerArray list;
  for (auto& c : made) list.append(c.get());
  chain.setCurveList(list);
}

}  // namespace

void optimizeByAngle(ZcGeCompositeCurve3d& chain, double minAngle) {
  thinChain(chain, [minAngle](const ZcGePoint3d& a, const ZcGePoint3d& p, const ZcGePoint3d& next) {
    const ZcGeVector3d in = p - a;
    const ZcGeVector3d out = next - p;
    if (in.isZeroLength() || out.isZeroLength()) return false;
    return in.angleTo(out) >= minAngle;
  });
}

void optimizeByDistance(ZcGeCompositeCurve3d& chain, double minLength) {
  thinChain(chain, [minLength](const ZcGePoint3d& a, const ZcGePoint3d& p, const ZcGePoint3d& next) {
    return (p - a).length() + (next - p).length() >= minLength;
  });
}
