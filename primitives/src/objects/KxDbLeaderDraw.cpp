// KxDbLeader drawing: the callout (circle or shelf with its texts) worked
// out in the current UCS, then the leader line with its end mark.
#include <primitives/KxDbLeader.h>

#include <primitives/KxObText.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/MText.h>
#include <dbent/Text.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <numbers>

namespace {


// With vector true the input is a displacement, so the axes of the UCS count but its origin does
// not. If the host refuses the conversion, the point comes back unchanged and callers need no
// error path.
ZcGePoint3d Convert(const ZcGePoint3d& p, bool toUcs, bool vector) {
  ads_point in = {p.x, p.y, p.z};
  ads_point out = {p.x, p.y, p.z};
  const bool ok = toUcs ? zcdbWcs2Ucs(in, out, vector) : zcdbUcs2Wcs(in, out, vector);
  if (!ok) return p;
  return ZcGePoint3d(out[0], out[1], out[2]);
}

ZcGeVector3d VectorToUcs(const ZcGeVector3d& v) {
  return Convert(ZcGePoint3d(v.x, v.y, v.z), true, true).asVector();
}

ZcGePoint2d Flat(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

}  // namespace

// --- coordinate helpers ---

ZcGePoint3d KxDbLeader::getInUcs(const ZcGePoint3d& point) { return Convert(point, true, false); }
ZcGePoint3d KxDbLeader::getInUcs(const ZcGePoint2d& point) { return getInUcs(ZcGePoint3d(point.x, point.y, 0.0)); }
ZcGePoint3d KxDbLeader::getInWcs(const ZcGePoint3d& point) { return Convert(point, false, false); }
ZcGePoint3d KxDbLeader::getInWcs(const ZcGePoint2d& point) { return getInWcs(ZcGePoint3d(point.x, point.y, 0.0)); }

// --- text style ---

ZcDbObjectId KxDbLeader::GetIdTxtStyle() {
  // Besides returning the id, this resets m_styleName to Standard whenever the named style cannot
  // be used, so a draw can change that field. The id may still be null, with no drawing or no
  // Standard record, which is why callers test isNull.
  ZcDbObjectId id;
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) {
    m_styleName = L"Standard";
    return id;
  }
  ZcDbTextStyleTable* table = nullptr;
  if (db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk) {
    m_styleName = L"Standard";
    return id;
  }
  ZcDbTextStyleTableRecord* record = nullptr;
  bool usable = false;
  if (!m_styleName.IsEmpty() && table->getAt(m_styleName.GetString(), record, ZcDb::kForRead) == Zcad::eOk) {
    // A shape-file record holds symbols rather than a text font, so it counts as unusable. It is
    // closed either way, before the table; left open, it would block a later open for write.
    usable = !record->isShapeFile();
    if (usable) id = record->objectId();
    record->close();
  }
  if (!usable) {
    m_styleName = L"Standard";
    table->getAt(L"Standard", id);
  }
  table->close();
  return id;
}

double KxDbLeader::GetObq() {
  // Resolves the style again, so the angle comes from the record that the text itself gets. A null
  // id or a failed open gives 0, upright letters.
  const ZcDbObjectId id = GetIdTxtStyle();
  if (id.isNull()) return 0.0;
  ZcDbTextStyleTableRecord* record = nullptr;
  if (zcdbOpenObject(record, id, ZcDb::kForRead) != Zcad::eOk) return 0.0;
  const double oblique = record->obliquingAngle();
  record->close();
  return oblique;
}

// --- drawing ---

void KxDbLeader::setEntityTraits(ZcGiWorldDraw* mode) const {
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  traits.setTrueColor(color().entityColor());
  traits.setLayer(layerId());
}

void KxDbLeader::drawPolyline(ZcGiWorldDraw* mode, const ZcDbPolyline& polyline) {
  setEntityTraits(mode);
  mode->geometry().pline(polyline);
}

// Derives the callout's axes from the current UCS and the last two vertices of m_workPolyline,
// which worldDraw must have filled first. On false, f must not be used.
bool KxDbLeader::makeFrame(Frame& f) const {
  const unsigned int n = m_workPolyline.numVerts();
  if (n < 2) return false;
  ZcGeMatrix3d ucs;
  zcedGetCurrentUCS(ucs);
  const ZcGeVector3d xAxis(ucs(0, 0), ucs(1, 0), ucs(2, 0));
  f.zAxis = ZcGeVector3d(ucs(0, 2), ucs(1, 2), ucs(2, 2));
  f.sameZ = !(f.zAxis.z < 0.0);
  double angle = std::atan2(xAxis.y, xAxis.x);
  // Turning about a z axis that points down looks reversed from above, so an x axis at 30 degrees
  // gives 150 here. With m_rotation 0, d then comes out opposite to the UCS x axis, which the test
  // below and drawSingleText allow for.
  if (!f.sameZ) angle = std::numbers::pi - angle;
  f.angle = angle;
  ZcGeVector3d d = ZcGeVector3d::kXAxis;
  if (!f.zAxis.isZeroLength()) d.rotateBy(angle + m_rotation, f.zAxis);

  ZcGePoint3d last, beforeLast;
  m_workPolyline.getPointAt(n - 1, last);
  m_workPolyline.getPointAt(n - 2, beforeLast);
  f.last = getInUcs(last);
  f.beforeLast = getInUcs(beforeLast);
  f.reversed = false;
  if (m_flip != 0 && m_nearToCircle == 0) {
    // The callout has to extend away from the incoming line. With z up, beforeLast.x 10 and last.x
    // 4 mean that the line arrives from the right, so d is negated and the callout goes left. With
    // z down, d already points the other way, hence the opposite comparison.
    f.reversed = f.sameZ ? f.beforeLast.x > f.last.x : f.last.x > f.beforeLast.x;
    if (f.reversed) d = -d;
  }
  f.d = VectorToUcs(d);
  return true;
}

bool KxDbLeader::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  // DrawTxtPart and DrawLine both work from this copy, so it has to be filled before them, and
  // setting the elevation on it leaves m_polyline as it was.
  m_workPolyline.copyFrom(&m_polyline);
  m_workPolyline.setElevation(m_elevation);
  // A leader needs two vertices: fewer draw nothing.
  if (m_workPolyline.numVerts() < 2) return true;
  setEntityTraits(mode);
  DrawTxtPart(mode);
  DrawLine(mode);
  return true;
}

void KxDbLeader::DrawTxtPart(ZcGiWorldDraw* mode) {
  Frame frame;
  if (mode == nullptr || !makeFrame(frame)) return;
  switch (m_type) {
    case kCircleOneTxt: DrawC_O_T(mode, frame); break;
    case kCircleTwoTxt: DrawC_T_T(mode, frame); break;
    case kLineOneTxt: DrawL_O_T(mode, frame); break;
    case kLineTwoTxt: DrawL_T_T(mode, frame); break;
    default: break;
  }
}

namespace {

// The circle's centre O (UCS) of the circle layouts.
ZcGePoint3d CircleCentre(const ZcGePoint3d& last, const ZcGePoint3d& beforeLast, const ZcGeVector3d& d, double a,
                         bool nearToCircle) {
  // Near to circle, the centre continues the last segment by one radius; otherwise it lies one
  // radius along d. Either way the leader's last point falls on the circle.
  if (nearToCircle) return last + (last - beforeLast).normal() * a;
  return last + d * a;
}

}  // namespace

void KxDbLeader::drawCircle(ZcGiWorldDraw* mode, const ZcGePoint3d& centre, double radius, bool widthAsConstant) {
  const ZcGePoint3d flat = getInWcs(ZcGePoint3d(centre.x, centre.y, 0.0));
  ZcDbPolyline circle;
  // A bulge of 1 is a half circle, the tangent of a quarter of 180 degrees, so two vertices and
  // the closing segment make the full circle. Centre (10, 5) with radius 3 gives (10, 2) and (10,
  // 8).
  circle.addVertexAt(0, ZcGePoint2d(flat.x, flat.y - radius), 1.0, -1.0, -1.0);
  circle.addVertexAt(1, ZcGePoint2d(flat.x, flat.y + radius), 1.0, -1.0, -1.0);
  circle.setClosed(true);
  circle.setElevation(m_elevation);
  if (widthAsConstant)
    circle.setConstantWidth(m_lineWidth);
  else
    circle.setThickness(m_lineWidth);
  circle.setColor(color());
  if (!layerId().isNull()) circle.setLayer(layerId());
  // Holds the centre of the last circle drawn, in world coordinates; the shelf layouts do not
  // update it.
  m_circleCenter = ZcGePoint3d(flat.x, flat.y, m_elevation);
  drawPolyline(mode, circle);
}

void KxDbLeader::DrawC_O_T(ZcGiWorldDraw* mode, const Frame& frame) {
  const double a = 1.5 * m_textHeight;
  const ZcGePoint3d centre = CircleCentre(frame.last, frame.beforeLast, frame.d, a, m_nearToCircle != 0);
  drawCircle(mode, centre, a, false);
  drawSingleText(mode, frame, centre, true);
}

void KxDbLeader::DrawC_T_T(ZcGiWorldDraw* mode, const Frame& frame) {
  const double a = 1.5 * m_textHeight;
  const ZcGePoint3d centre = CircleCentre(frame.last, frame.beforeLast, frame.d, a, m_nearToCircle != 0);
  drawCircle(mode, centre, a, true);
  ZcDbPolyline diameter;
  // The dividing line runs through the centre along d from edge to edge, so it turns with
  // m_rotation.
  diameter.addVertexAt(0, Flat(getInWcs(centre + frame.d * a)), 0.0, -1.0, -1.0);
  diameter.addVertexAt(1, Flat(getInWcs(centre - frame.d * a)), 0.0, -1.0, -1.0);
  diameter.setConstantWidth(m_lineWidth);
  diameter.setElevation(m_elevation);
  drawPolyline(mode, diameter);
  mode->subEntityTraits().setLayer(layerId());
  DrawTexts(mode, centre, frame.zAxis);
}

void KxDbLeader::DrawL_O_T(ZcGiWorldDraw* mode, const Frame& frame) {
  const double a = 1.5 * m_textHeight;
  // The ends lie a to either side of this middle, so one of them meets the leader. Height 2 gives
  // a of 3 and a shelf 6 long that starts at the last vertex.
  const ZcGePoint3d middle = frame.last + frame.d * a;
  ZcDbPolyline shelf;
  shelf.addVertexAt(0, Flat(getInWcs(middle + frame.d * a)), 0.0, -1.0, -1.0);
  shelf.addVertexAt(1, Flat(getInWcs(middle - frame.d * a)), 0.0, -1.0, -1.0);
  shelf.setConstantWidth(m_lineWidth);
  shelf.setElevation(m_elevation);
  drawPolyline(mode, shelf);
  drawSingleText(mode, frame, middle, false);
}

void KxDbLeader::DrawL_T_T(ZcGiWorldDraw* mode, const Frame& frame) {
  const double a = 1.5 * m_textHeight;
  const ZcGePoint3d middle = frame.last + frame.d * a;
  ZcDbPolyline shelf;
  shelf.addVertexAt(0, Flat(getInWcs(middle + frame.d * a)), 0.0, -1.0, -1.0);
  shelf.addVertexAt(1, Flat(getInWcs(middle - frame.d * a)), 0.0, -1.0, -1.0);
  shelf.setConstantWidth(m_lineWidth);
  shelf.setElevation(m_elevation);
  drawPolyline(mode, shelf);
  DrawTexts(mode, middle, frame.zAxis);
}

void KxDbLeader::drawSingleText(ZcGiWorldDraw* mode, const Frame& frame, const ZcGePoint3d& centre, bool circle) {
  const double h = m_textHeight;
  ZcDbText text;
  text.setTextString(m_upText.GetString());
  text.setHeight(h);
  text.setNormal(frame.zAxis);
  ZcDbExtents extents;
  double w = 0.0;
  // Measured while the rotation is still 0, so the x extent is the text's run and not the box
  // around a slanted string. If this fails, w stays 0 and the text starts at the middle.
  if (text.getGeomExtents(extents) == Zcad::eOk) w = extents.maxPoint().x - extents.minPoint().x;
  text.setRotation(frame.angle + m_rotation);
  const ZcDbObjectId style = GetIdTxtStyle();
  if (!style.isNull()) text.setTextStyle(style);
  text.setOblique(GetObq());

  ZcGeVector3d dd = frame.d;
  // Undoes the opposite direction that makeFrame gives when z points down.
  if (!frame.sameZ) dd = -dd;
  const ZcGeVector3d p = dd.perpVector();
  ZcGePoint3d at;
  // The insertion point is the start of the baseline, so inside a circle it is backed off by half
  // the width and half the height. With w 6, h 2, dd (1, 0, 0) and p (0, 1, 0) that is (-3, -1)
  // from the centre. When reversed, dd and p both change sign and so do the terms, which gives the
  // same point.
  if (circle)
    at = frame.reversed ? centre + dd * (w / 2) + p * (h / 2) : centre - dd * (w / 2) - p * (h / 2);
  else
    at = frame.reversed ? centre + dd * (w / 2) - p * 0.68 : centre - dd * (w / 2) + p * 0.68;
  text.setPosition(getInWcs(at));
  text.setColor(m_upColor);
  if (!layerId().isNull()) text.setLayer(layerId());

  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  traits.setTrueColor(m_upColor.entityColor());
  traits.setLayer(layerId());
  mode->geometry().draw(&text);
  traits.setTrueColor(color().entityColor());
}

void KxDbLeader::DrawTexts(ZcGiWorldDraw* mode, const ZcGePoint3d& at, const ZcGeVector3d& normal) {
  const double h = m_textHeight;
  // The distance from the middle to each text, turned with the callout: height 2 gives 0.4 on
  // either side. Bottom attachment above and top attachment below make longer texts grow away from
  // the dividing line.
  ZcGeVector3d v(0.0, 0.2 * h, 0.0);
  v.rotateBy(m_rotation, ZcGeVector3d::kZAxis);
  const ZcDbObjectId style = GetIdTxtStyle();
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  auto draw = [&](const CString& contents, const ZcCmColor& textColor, const ZcGePoint3d& where,
                  ZcDbMText::AttachmentPoint attachment) {
    ZcDbMText mtext;
    mtext.setNormal(normal);
    mtext.setLocation(getInWcs(ZcGePoint3d(where.x, where.y, 0.0)));
    mtext.setAttachment(attachment);
    mtext.setTextHeight(h);
    mtext.setLineSpacingFactor(0.9);
    mtext.setRotation(m_rotation);
    if (!style.isNull()) mtext.setTextStyle(style);
    mtext.setLineWeight(lineWeight());
    mtext.setColor(textColor);
    mtext.setContents(contents.GetString());
    traits.setTrueColor(textColor.entityColor());
    kxobDrawMText(mode, &mtext);
  };
  draw(m_upText, m_upColor, at + v, ZcDbMText::kBottomCenter);
  draw(m_downText, m_downColor, at - v, ZcDbMText::kTopCenter);
  traits.setTrueColor(color().entityColor());
}

void KxDbLeader::DrawLine(ZcGiWorldDraw* mode) {
  ZcDbPolyline line;
  line.copyFrom(&m_workPolyline);
  line.setElevation(m_elevation);
  // The fallback of 0.1 gives the end mark a size when the line width is zero; the leader line
  // itself keeps m_lineWidth.
  const double w = m_lineWidth > 0.0 ? m_lineWidth : 0.1;
  if (line.numVerts() < 2) return;
  if (m_endMark == kIsNull) {
    line.setConstantWidth(m_lineWidth);
    drawPolyline(mode, line);
    return;
  }
  ZcGePoint2d p0, p1;
  line.getPointAt(0, p0);
  line.getPointAt(1, p1);
  if (m_endMark == kIsCircle) {
    const double r = w;
    const ZcGePoint3d first = getInUcs(ZcGePoint3d(p0.x, p0.y, m_elevation));
    const ZcGePoint3d above = getInWcs(first + ZcGeVector3d(0.0, r / 2, 0.0));
    const ZcGePoint3d below = getInWcs(first - ZcGeVector3d(0.0, r / 2, 0.0));
    ZcDbPolyline dot;
    // Two half circles of radius r / 2, drawn with width r, cover everything from the middle out
    // to r. With r 0.4 the vertices sit 0.2 above and below the first point and the disc is 0.8
    // across.
    dot.addVertexAt(0, Flat(above), 1.0, r, r);
    dot.addVertexAt(1, Flat(below), 1.0, r, r);
    dot.addVertexAt(2, Flat(above), 1.0, r, r);
    dot.setElevation(m_elevation);
    drawPolyline(mode, dot);
    line.setConstantWidth(m_lineWidth);
    drawPolyline(mode, line);
    return;
  }
  // The arrow: the line starts 0.5 into its first segment; the head fills
  // the gap from the first vertex.
  ZcGeVector2d e = p1 - p0;
  // Equal first vertices give no direction: normalising it would give
  // undefined points, so the arrow stays at the first vertex.
  if (!e.isZeroLength()) e.normalize();
  const ZcGePoint2d m = p0 + e * 0.5;
  // The new start goes in before the old one comes out, so a two-vertex line passes through three
  // vertices and does not drop to one.
  line.addVertexAt(1, m, 0.0, -1.0, -1.0);
  line.removeVertexAt(0);
  ZcDbPolyline head;
  // The width grows from 0 at the first vertex to 2 * w at m, so the tip lies on the first vertex;
  // w 0.25 gives a head 0.5 long and 0.5 wide.
  head.addVertexAt(0, p0, 0.0, 0.0, 2.0 * w);
  head.addVertexAt(1, m, 0.0, 0.0, 0.0);
  head.setElevation(m_elevation);
  drawPolyline(mode, head);
  line.setConstantWidth(m_lineWidth);
  line.setElevation(m_elevation);
  drawPolyline(mode, line);
}
