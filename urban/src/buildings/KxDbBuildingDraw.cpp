// The building's drawing (plan band, blind area, apertures with cut-outs,
// opening lines, porches and risk marks; 3D band and roof) and its curve
// protocol, answered on the work polyline.
#include "KxDbBuilding.h"

#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/AdsDefs.h>
#include <db/Resbuf.h>
#include <ed/ColorSettings.h>
#include <ed/SysVars.h>
#include <ge/GeTol.h>
#include <ge/Matrix3d.h>
#include <gi/Context.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtBulge.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <ge/CircArc3d.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Draw2d multiplies the wall width by this scale, while Draw3d uses the width as stored.
double BuildingOutputScale() { return kxobGetOutputScale(zcdbHostApplicationServices()->workingDatabase()); }

// A quarter turn counter-clockwise in plan, so (1, 0, 0) gives (0, 1, 0). The length of a flat
// vector is kept, so pass a unit vector when the result is to be multiplied by a distance.
ZcGeVector3d BdLeftNormal(const ZcGeVector3d& dir) { return ZcGeVector3d(-dir.y, dir.x, 0.0); }

// The background colour of the drawing: the model or layout background the
// host reports, or a default colour when it reports nothing.
ZcCmColor BdBackground() {
  ZcCmColor color;
  ZcColorSettings settings{};
  if (zcedGetCurrentColors(&settings)) {
    resbuf rb{};
    // TILEMODE is 1 on the model tab. A failed read counts as a layout.
    const bool model = zcedGetVar(L"TILEMODE", &rb) == RTNORM && rb.resval.rint == 1;
    const unsigned long value = model ? settings.dwGfxModelBkColor : settings.dwGfxLayoutBkColor;
    color.setColorMethod(ZcCmEntityColor::kByColor);
    // Red is in the lowest byte, then green, then blue: 0x00FF8040 gives red 0x40, green 0x80 and
    // blue 0xFF.
    color.setRGB(static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
                 static_cast<std::uint8_t>((value >> 16) & 0xFF));
  }
  return color;
}

// The caller owns the result. Only x and y are taken over, so the elevation has to be set
// afterwards.
ZcDbPolyline* BdTwoPoints(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  auto* pl = new ZcDbPolyline();
  pl->addVertexAt(0, ZcGePoint2d(a.x, a.y));
  pl->addVertexAt(1, ZcGePoint2d(b.x, b.y));
  return pl;
}

// The first offset curve of a curve as a polyline (the caller owns it);
// null when the host makes none.
std::unique_ptr<ZcDbPolyline> BdFirstOffset(const ZcDbCurve& curve, double d) {
  ZcDbVoidPtrArray made;
  std::unique_ptr<ZcDbPolyline> first;
  if (curve.getOffsetCurves(d, made) == Zcad::eOk && made.length() > 0) {
    auto* e = static_cast<ZcDbEntity*>(made[0]);
    // The offset of a curve need not be a polyline, and another kind of entity is treated as no
    // result.
    if (e->isKindOf(ZcDbPolyline::desc())) {
      first = std::make_unique<ZcDbPolyline>();
      // The result is copied rather than handed out, because the loop below deletes every curve in
      // the array, the first one included.
      first->copyFrom(e);
    }
  }
  // getOffsetCurves passes ownership of the new curves to its caller. An offset can break into
  // several pieces, so all are freed even though only the first is used.
  for (int i = 0; i < made.length(); ++i) delete static_cast<ZcDbEntity*>(made[i]);
  return first;
}

}  // namespace

// Keeps a clone of a piece that was just drawn. setPropertiesFrom gives the clone the building's
// own colour, layer and linetype, replacing those set on the piece for drawing. The clones stay in
// m_drawnEntities until the next Draw2d or Draw3d empties it.
void KxDbBuilding::keepDrawn(const ZcDbEntity& drawn) {
  auto* copy = static_cast<ZcDbEntity*>(drawn.clone());
  if (copy == nullptr) return;
  copy->setPropertiesFrom(this);
  m_drawnEntities.append(copy);
}

// VIEWDIR as the host gives it (no document: looking straight down).
int KxDbBuilding::kxobIsPlanView() const {
  resbuf rb{};
  ZcGeVector3d dir = ZcGeVector3d::kZAxis;
  if (zcedGetVar(L"VIEWDIR", &rb) == RTNORM) dir.set(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
  // The whole vector is compared, not just its axis, so a view from below, (0, 0, -1), is not a
  // plan view.
  return dir.isEqualTo(ZcGeVector3d::kZAxis, ZcGeContext::gTol) ? 1 : 0;
}

// Normal display, explode and proxy graphics get the 3D form only when m_vis3d is set and the view
// is not plan. Hide, shade and render look at m_vis3d alone. Other regeneration types draw
// nothing. Returning true tells the host that no separate drawing per viewport is needed.
bool KxDbBuilding::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  switch (draw->regenType()) {
    case kZcGiStandardDisplay:
    case kZcGiForExplode:
    case kZcGiSaveWorldDrawForProxy:
      if (m_vis3d != 0 && kxobIsPlanView() == 0)
        Draw3d(draw);
      else
        Draw2d(draw);
      break;
    case kZcGiHideOrShadeCommand:
    case kZcGiRenderCommand:
      if (m_vis3d != 0)
        Draw3d(draw);
      else
        Draw2d(draw);
      break;
    default: break;
  }
  return true;
}

void KxDbBuilding::Draw2d(ZcGiWorldDraw* draw) {
  // The pieces kept from the previous drawing go first; otherwise each redraw would add another
  // full set.
  deleteAll(m_drawnEntities);
  // The work polyline belongs to this call, so the width and elevation set on it below do not
  // change the stored outline.
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  const double scale = BuildingOutputScale();
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  // A new marker before each separately drawn part lets the host tell the wall from the apertures
  // in a selection.
  traits.setSelectionMarker(m_markerCounter++);
  traits.setLineTypeScale(scale);
  traits.setLineType(m_buildingLineTypeId);
  traits.setTrueColor(m_houseColor.entityColor());
  // The width follows the output scale: at scale 0.5 a house width of 2 is drawn as 1.
  work->setConstantWidth(scale * m_houseWidth);
  work->setElevation(m_houseElevation);
  draw->geometry().pline(*work);
  if (m_showOtmostka != 0)
    DrawOtmostka(draw, static_cast<TypeOtmostka>(m_otmostkaType), m_otmostkaColor, m_otmostkaWidth);
  // The apertures come after the wall, because their cut-outs are background-coloured patches that
  // must cover the band already drawn.
  DrawApperture(draw, BdBackground(), 0);
  keepDrawn(*work);
}

void KxDbBuilding::Draw3d(ZcGiWorldDraw* draw) {
  deleteAll(m_drawnEntities);
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setSelectionMarker(m_markerCounter++);
  traits.setTrueColor(m_houseColor.entityColor());
  // During a drag the band shrinks to zero width, and only the extruded line of the wall is shown.
  work->setConstantWidth(draw->isDragging() ? 0.0 : m_houseWidth);
  // The wall height is the thickness of the polyline: 5 floors of 3 give 15, rising from
  // m_houseElevation.
  work->setThickness(m_floorNum * m_floorHeight);
  work->setElevation(m_houseElevation);
  work->worldDraw(draw);
  keepDrawn(*work);
  // This has to run before DrawApperture, whose porch test intersects the porch with the
  // m_otmostkaPolyline built here.
  if (m_showOtmostka != 0)
    DrawOtmostka(draw, static_cast<TypeOtmostka>(m_otmostkaType), m_otmostkaColor, m_otmostkaWidth);
  DrawApperture(draw, BdBackground(), 1);
  if (m_drawRoof != 0) DrawRoof(draw);
}

void KxDbBuilding::DrawOtmostka(ZcGiWorldDraw* draw, TypeOtmostka type, ZcCmColor, double width) {
  const double half = BuildingOutputScale() * m_houseWidth * 0.5;
  // The offset is measured from the stored outline, which is the middle of the wall, so half the
  // drawn wall width is added to reach past its face. With half 0.25 and width 1 the distance is
  // 1.25 for kOtmostkaPlus and -1.25 for the other types.
  const double d = type == kOtmostkaPlus ? half + width : -(width + half);
  ZcDbPolyline outline;
  outline.copyFrom(&m_polyline);
  std::unique_ptr<ZcDbPolyline> first = BdFirstOffset(outline, d);
  if (!first) return;
  // The outline is kept in a member rather than a local because checkOtmostkaPorch reads it later
  // in the same drawing.
  m_otmostkaPolyline.copyFrom(first.get());
  m_otmostkaPolyline.setClosed(first->isClosed());
  m_otmostkaPolyline.setElevation(m_houseElevation);
  m_otmostkaPolyline.setConstantWidth(0.0);
  draw->subEntityTraits().setTrueColor(m_otmostkaColor.entityColor());
  draw->subEntityTraits().setLineType(linetypeId());
  m_otmostkaPolyline.worldDraw(draw);
  keepDrawn(m_otmostkaPolyline);
}

// Builds the cut-out for a straight wall as if the wall ran along the x axis; DrawApperture then
// turns it about the insertion point. For a point at (10, 5), width 2 and house width 0.5, a
// middle-justified aperture spans x 9 to 11 and y 4.75 to 5.25, while kApStart gives x 10 to 12.
void KxDbBuilding::calcShellPoints(Aperture aperture, ZcGePoint3dArray& points) {
  points.setLogicalLength(0);
  const double hw = m_houseWidth, w = aperture.width, e = m_houseElevation;
  const double x = aperture.insertPoint.x, y = aperture.insertPoint.y;
  // `just` values other than 0 and 2 are taken as the middle.
  double x0 = x - w / 2.0, x1 = x + w / 2.0;
  if (aperture.just == kApStart) x0 = x, x1 = x + w;
  if (aperture.just == kApEnd) x0 = x - w, x1 = x;
  // The corners run round the rectangle, so the four-point polygon does not cross itself.
  points.append(ZcGePoint3d(x0, y - hw / 2.0, e));
  points.append(ZcGePoint3d(x0, y + hw / 2.0, e));
  points.append(ZcGePoint3d(x1, y + hw / 2.0, e));
  points.append(ZcGePoint3d(x1, y - hw / 2.0, e));
}

// The cut-out for an aperture that may lie on an arc. On a straight segment it hands over to the
// rectangle version and leaves bulge untouched, so the caller must set it beforehand. On an arc
// the points are already in their final place and need no rotation.
void KxDbBuilding::calcShellPoints(Aperture aperture, ZcGePoint3dArray& points, double& bulge) {
  points.setLogicalLength(0);
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  // The whole part of a polyline parameter is the segment index: 2.5 is the middle of segment 2.
  const int k = static_cast<int>(aperture.param);
  const bool onArc = k >= 0 && k < static_cast<int>(work->numVerts()) &&
                     work->segType(static_cast<unsigned>(k)) == ZcDbPolyline::kArc;
  if (!onArc) {
    calcShellPoints(aperture, points);
    return;
  }
  const double hw = m_houseWidth, w = aperture.width;
  double dist = 0.0;
  getDistAtPoint(aperture.insertPoint, dist);
  ZcGePoint3d start = aperture.insertPoint, mid = aperture.insertPoint, end = aperture.insertPoint;
  // The ends and the middle are measured along the wall, not across the chord. With the insertion
  // point at distance 10 and width 2, start, middle and end lie at 10, 11, 12 for kApStart, at 8,
  // 9, 10 for kApEnd and at 9, 10, 11 otherwise.
  if (aperture.just == kApStart) {
    getPointAtDist(dist + w / 2.0, mid);
    getPointAtDist(dist + w, end);
  } else if (aperture.just == kApEnd) {
    getPointAtDist(dist - w, start);
    getPointAtDist(dist - w / 2.0, mid);
  } else {
    getPointAtDist(dist - w / 2.0, start);
    getPointAtDist(dist + w / 2.0, end);
  }
  // Three points fix the arc, and its bulge rebuilds just this stretch of the wall as a
  // one-segment polyline.
  kxutGetBulgeFrom3Point(start, mid, end, bulge);
  ZcDbPolyline chord;
  chord.addVertexAt(0, ZcGePoint2d(start.x, start.y), bulge);
  chord.addVertexAt(1, ZcGePoint2d(end.x, end.y));
  // The factor 1.2 takes the cut-out beyond both faces of the wall: for a house width of 0.5 each
  // side is offset by 0.3 instead of 0.25.
  std::unique_ptr<ZcDbPolyline> outer = BdFirstOffset(chord, 1.2 * hw / 2.0);
  std::unique_ptr<ZcDbPolyline> inner = BdFirstOffset(chord, -1.2 * hw / 2.0);
  if (!outer || !inner || outer->numVerts() < 2 || inner->numVerts() < 2) return;
  ZcGePoint3d p;
  // The order goes along the outer side and back along the inner one, so edge 0 and edge 2 are the
  // curved sides. DrawApperture relies on this when it assigns the bulges.
  for (const auto& [pl, at] : {std::pair<ZcDbPolyline*, unsigned>{outer.get(), 0u}, {outer.get(), 1u},
                               {inner.get(), 1u}, {inner.get(), 0u}}) {
    pl->getPointAt(at, p);
    points.append(p);
  }
  // The first point is repeated to close the loop, which makes five points.
  points.append(points[0]);
}

// Finds the strip where a porch crosses the edge of the blind area, so that the edge can be
// painted over there. It returns 1 only when all four corners were made; on 0 the points must not
// be used, as one side may already have been added.
int KxDbBuilding::checkOtmostkaPorch(Aperture aperture, ZcDbPolyline* porch, ZcGePoint3dArray& points) {
  if (m_houseWidth >= m_otmostkaWidth) return 0;
  if (porch == nullptr || porch->numVerts() < 2 || m_otmostkaPolyline.numVerts() < 2) return 0;
  ZcGePoint3dArray hits;
  // Exactly two crossings are needed, as they are the ends of the line that is widened into the
  // strip.
  if (porch->intersectWith(&m_otmostkaPolyline, ZcDb::kOnBothOperands, hits) != Zcad::eOk || hits.length() != 2) return 0;
  ZcDbLine line(hits[0], hits[1]);
  int made = 0;
  // The line is moved a tenth of the porch length to each side: a porch length of 2 gives 0.2 each
  // way, a strip 0.4 wide.
  for (const double d : {-aperture.porchLen / 10.0, aperture.porchLen / 10.0}) {
    ZcDbVoidPtrArray curves;
    if (line.getOffsetCurves(d, curves) == Zcad::eOk && curves.length() > 0) {
      const auto* side = static_cast<const ZcDbCurve*>(curves[0]);
      ZcGePoint3d a, b;
      side->getStartPoint(a);
      side->getEndPoint(b);
      // The first side is added from end to start and the second from start to end, so the four
      // corners run round the strip instead of crossing.
      if (d < 0.0) {
        points.append(b);
        points.append(a);
      } else {
        points.append(a);
        points.append(b);
      }
      ++made;
    }
    for (int i = 0; i < curves.length(); ++i) delete static_cast<ZcDbEntity*>(curves[i]);
  }
  return made == 2 ? 1 : 0;
}

// Paints the first four points as a filled patch. Fewer than four draw nothing.
void KxDbBuilding::DrawShellIntersect(ZcGiWorldDraw* draw, ZcCmEntityColor color, ZcGePoint3dArray& points) {
  if (points.length() < 4) return;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setSelectionMarker(m_markerCounter++);
  traits.setTrueColor(color);
  traits.setFillType(kZcGiFillAlways);
  traits.setThickness(0.0);
  draw->geometry().polygon(4, points.asArrayPtr());
}

// Draws each aperture in a fixed order: cut-out, opening line, porch, risk marks. Later parts lie
// over the background patch, so moving the cut-out down would hide them.
void KxDbBuilding::DrawApperture(ZcGiWorldDraw* draw, ZcCmColor background, int in3d) {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcGePoint3dArray points;
  // The porch outlines are rebuilt from the apertures on each drawing, so the old ones are dropped
  // first.
  deleteAll(m_porchOutlines);
  const double scale = BuildingOutputScale();
  const double hw = m_houseWidth;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  for (INT_PTR i = 0; i < m_apertures.GetSize(); ++i) {
    Aperture& ap = m_apertures[i];
    // The parameter is what holds the aperture to the wall. The insertion point is refreshed from
    // it through the reference, so it follows an outline that was reshaped since the last drawing.
    work->getPointAtParam(ap.param, ap.insertPoint);
    double bulge = 0.0;
    calcShellPoints(ap, points, bulge);
    ZcGePoint3d pc;
    double p = 0.0;
    work->getClosestPointTo(ap.insertPoint, pc, false);
    work->getParamAtPoint(pc, p);
    const int k = static_cast<int>(p);
    const bool onArc = k >= 0 && k < static_cast<int>(work->numVerts()) &&
                       work->segType(static_cast<unsigned>(k)) == ZcDbPolyline::kArc;
    ZcGeVector3d dir;
    if (onArc) {
      // Along an arc the direction changes from point to point, so the tangent at the aperture is
      // used.
      work->getFirstDeriv(p, dir);
    } else {
      ZcGePoint3d a, b;
      work->getPointAt(static_cast<unsigned>(k), a);
      if (static_cast<unsigned>(k + 1) < work->numVerts())
        work->getPointAt(static_cast<unsigned>(k + 1), b), dir = b - a;
      else if (k > 0)
        work->getPointAt(static_cast<unsigned>(k - 1), b), dir = b - a;
    }
    dir.z = 0.0;
    // Turns the x axis onto the wall direction about the insertion point: a wall running along (0,
    // 1) gives 90 degrees.
    const ZcGeMatrix3d rotation =
        ZcGeMatrix3d::rotation(std::atan2(dir.y, dir.x), ZcGeVector3d::kZAxis, ap.insertPoint);
    traits.setSelectionMarker(m_markerCounter++);
    // On a plot the patches are white instead of the screen background. The parameter is this
    // call's own copy, so the caller's colour stays as it was.
    if (draw->context() != nullptr && draw->context()->isPlotGeneration()) {
      background.setColorMethod(ZcCmEntityColor::kByColor);
      background.setRGB(255, 255, 255);
    }
    if (onArc) {
      // A polygon has only straight edges, so the curved cut-out is drawn as a solid hatch whose
      // loop carries bulges.
      ZcDbHatch hatch;
      hatch.setHatchObjectType(ZcDbHatch::kHatchObject);
      hatch.setAssociative(false);
      hatch.setElevation(0.0);
      hatch.setPattern(ZcDbHatch::kPreDefined, L"SOLID");
      ZcGePoint2dArray loop;
      ZcGeDoubleArray bulges;
      for (int j = 0; j < points.length(); ++j) {
        loop.append(ZcGePoint2d(points[j].x, points[j].y));
        // Edge 2 runs back along the inner side, against the direction of edge 0, so it needs the
        // opposite bulge to curve the same way.
        bulges.append(j == 0 ? bulge : (j == 2 ? -bulge : 0.0));
      }
      hatch.appendLoop(ZcDbHatch::kPolyline, loop, bulges);
      hatch.setColor(background);
      hatch.evaluateHatch();
      draw->geometry().draw(&hatch);
    } else {
      traits.setTrueColor(background.entityColor());
      traits.setFillType(kZcGiFillAlways);
      // The rotation applies only to the unrotated rectangle. The pop must stay paired with this
      // push, or everything drawn afterwards would be turned too.
      draw->geometry().pushModelTransform(rotation);
      if (points.length() >= 4) draw->geometry().polygon(4, points.asArrayPtr());
      traits.setThickness(0.0);
      draw->geometry().popModelTransform();
    }
    // A zero direction is left as it is, since it cannot be normalised.
    if (!dir.isZeroLength()) dir.normalize();
    const ZcGeVector3d left = BdLeftNormal(dir);
    const double w = ap.width;
    // `just` values other than 0 and 2 are taken as the middle.
    ZcGePoint3d m = ap.insertPoint;
    // From here m is the middle of the opening, whatever the justification. On a wall along x with
    // the insertion point at x 10 and width 2, kApStart gives 11 and kApEnd gives 9.
    if (ap.just == kApStart) m = ap.insertPoint + dir * (w / 2.0);
    if (ap.just == kApEnd) m = ap.insertPoint - dir * (w / 2.0);
    if (ap.line != 0) {
      // The opening line lies to the left of the wall direction unless side is 1. The porch below
      // takes the opposite sign and so stands on the other side.
      const ZcGeVector3d n = ap.side == 1 ? -left : left;
      std::unique_ptr<ZcDbPolyline> line(BdTwoPoints(m + dir * (w / 2.0) + n * (hw * 0.5 * scale),
                                                     m - dir * (w / 2.0) + n * (hw * 0.5 * scale)));
      line->setConstantWidth(0.0);
      line->setColor(m_houseColor);
      traits.setSelectionMarker(m_markerCounter++);
      traits.setTrueColor(m_houseColor.entityColor());
      line->setElevation(m_houseElevation);
      line->worldDraw(draw);
      keepDrawn(*line);
    }
    if (ap.porchShow != 0) {
      const ZcGeVector3d n = ap.side == 1 ? left : -left;
      auto porch = std::make_unique<ZcDbPolyline>();
      // Three sides of a rectangle: out from the wall, along the front and back. The polyline is
      // left open, so no line is drawn across the opening.
      const ZcGePoint3d q[4] = {m - dir * (ap.porchWidth / 2.0), m - dir * (ap.porchWidth / 2.0) + n * ap.porchLen,
                                m + dir * (ap.porchWidth / 2.0) + n * ap.porchLen, m + dir * (ap.porchWidth / 2.0)};
      for (unsigned j = 0; j < 4; ++j) porch->addVertexAt(j, ZcGePoint2d(q[j].x, q[j].y));
      // The copy is made before width, elevation and thickness are set, so m_porchOutlines holds
      // the bare shape and owns it.
      auto* outline = new ZcDbPolyline();
      outline->copyFrom(porch.get());
      m_porchOutlines.append(outline);
      porch->setConstantWidth(ap.porchLineWidth);
      porch->setElevation(m_houseElevation);
      if (in3d != 0) porch->setThickness(ap.porchHeight);
      if (m_showOtmostka != 0) {
        ZcDbPolyline copy;
        copy.copyFrom(porch.get());
        ZcGePoint3dArray gap;
        // The gap is painted before the porch, so the porch lines stay visible on top of the
        // patch.
        if (checkOtmostkaPorch(ap, &copy, gap) == 1) DrawShellIntersect(draw, background.entityColor(), gap);
      }
      porch->setColor(ap.porchColor);
      traits.setSelectionMarker(m_markerCounter++);
      traits.setTrueColor(ap.porchColor.entityColor());
      traits.setLineType(linetypeId());
      draw->geometry().pline(*porch);
      keepDrawn(*porch);
    }
    if (ap.riskShow != 0) {
      // The marks stand at both ends of the opening, across the wall and centred on it: a riskLen
      // of 1 reaches 0.5 to each side.
      const ZcGePoint3d a = m + dir * (w / 2.0), b = m - dir * (w / 2.0);
      const double h = ap.riskLen / 2.0;
      std::unique_ptr<ZcDbPolyline> markB(BdTwoPoints(b - left * h, b + left * h));
      std::unique_ptr<ZcDbPolyline> markA(BdTwoPoints(a - left * h, a + left * h));
      for (ZcDbPolyline* mark : {markB.get(), markA.get()}) {
        mark->setConstantWidth(ap.riskWidth);
        mark->setColor(ap.riskColor);
      }
      // Both marks share one selection marker, so they are picked as one part.
      traits.setSelectionMarker(m_markerCounter++);
      traits.setTrueColor(ap.riskColor.entityColor());
      traits.setLineType(linetypeId());
      for (ZcDbPolyline* mark : {markB.get(), markA.get()}) {
        if (in3d != 0) mark->setThickness(ap.riskHeight);
        mark->setElevation(m_houseElevation);
      }
      for (ZcDbPolyline* mark : {markB.get(), markA.get()}) draw->geometry().pline(*mark);
      for (ZcDbPolyline* mark : {markB.get(), markA.get()}) keepDrawn(*mark);
    }
  }
}

// Draws the roof as one flat polygon over the wall outline. Nothing is drawn during a drag or for
// an open outline, which encloses no area.
void KxDbBuilding::DrawRoof(ZcGiWorldDraw* draw) {
  if (draw->isDragging()) return;
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  if (!work->isClosed()) return;
  ZcGePoint3dArray pts;
  const unsigned n = work->numVerts();
  for (unsigned i = 0; i < n; ++i) {
    if (work->segType(i) == ZcDbPolyline::kArc) {
      ZcGeCircArc3d arc;
      work->getArcSegAt(i, arc);
      ZcGePoint3dArray samples;
      // A polygon has straight edges only, so each arc is replaced by 30 sample points.
      arc.getSamplePoints(30, samples);
      pts.append(samples);
    } else if (work->segType(i) == ZcDbPolyline::kLine) {
      ZcGePoint3d a, b;
      work->getPointAt(i, a);
      // The index wraps, so the closing segment of a four-vertex outline runs from vertex 3 to
      // vertex 0.
      work->getPointAt((i + 1) % n, b);
      // Neighbouring segments share their end points. A square offers eight points, and the test
      // keeps four.
      for (const ZcGePoint3d& p : {a, b}) {
        bool held = false;
        for (int j = 0; j < pts.length() && !held; ++j) held = pts[j].isEqualTo(p);
        if (!held) pts.append(p);
      }
    }
  }
  // The roof lies at the top of the walls: 5 floors of 3 on an elevation of 100 give 115.
  const double z = m_floorNum * m_floorHeight + m_houseElevation;
  for (int j = 0; j < pts.length(); ++j) pts[j].z = z;
  draw->subEntityTraits().setTrueColor(m_roofColor.entityColor());
  draw->geometry().polygon(static_cast<Adesk::UInt32>(pts.length()), pts.asArrayPtr());
}

// --- curve protocol on the work polyline ---

#define KX_BUILDING_ON_WORK(call)                        \
  assertReadEnabled();                                   \
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());     \
  return work->call;

// This and the following queries each build a work polyline, ask it and free it on return.
// Parameters and distances therefore refer to the work polyline, and its status is passed back
// unchanged.
Zcad::ErrorStatus KxDbBuilding::getStartParam(double& param) const { KX_BUILDING_ON_WORK(getStartParam(param)) }
Zcad::ErrorStatus KxDbBuilding::getEndParam(double& param) const { KX_BUILDING_ON_WORK(getEndParam(param)) }
Zcad::ErrorStatus KxDbBuilding::getStartPoint(ZcGePoint3d& point) const { KX_BUILDING_ON_WORK(getStartPoint(point)) }
Zcad::ErrorStatus KxDbBuilding::getEndPoint(ZcGePoint3d& point) const { KX_BUILDING_ON_WORK(getEndPoint(point)) }
Zcad::ErrorStatus KxDbBuilding::getPointAtParam(double param, ZcGePoint3d& point) const {
  KX_BUILDING_ON_WORK(getPointAtParam(param, point))
}
Zcad::ErrorStatus KxDbBuilding::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KX_BUILDING_ON_WORK(getParamAtPoint(point, param))
}
Zcad::ErrorStatus KxDbBuilding::getDistAtParam(double param, double& dist) const {
  KX_BUILDING_ON_WORK(getDistAtParam(param, dist))
}
Zcad::ErrorStatus KxDbBuilding::getParamAtDist(double dist, double& param) const {
  KX_BUILDING_ON_WORK(getParamAtDist(dist, param))
}
// calcShellPoints pairs this with getPointAtDist to step along a curved wall from an insertion
// point.
Zcad::ErrorStatus KxDbBuilding::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  KX_BUILDING_ON_WORK(getDistAtPoint(point, dist))
}
Zcad::ErrorStatus KxDbBuilding::getPointAtDist(double dist, ZcGePoint3d& point) const {
  KX_BUILDING_ON_WORK(getPointAtDist(dist, point))
}
Zcad::ErrorStatus KxDbBuilding::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                  bool extend) const {
  KX_BUILDING_ON_WORK(getClosestPointTo(givenPnt, pointOnCurve, extend))
}
Zcad::ErrorStatus KxDbBuilding::getArea(double& area) const { KX_BUILDING_ON_WORK(getArea(area)) }
#undef KX_BUILDING_ON_WORK

// A failure on either outline is returned as it is. With the blind area hidden, only the stored
// outline is asked.
Zcad::ErrorStatus KxDbBuilding::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = m_polyline.getGeomExtents(extents); es != Zcad::eOk) return es;
  if (m_showOtmostka == 0) return Zcad::eOk;
  ZcDbExtents blind;
  if (const Zcad::ErrorStatus es = m_otmostkaPolyline.getGeomExtents(blind); es != Zcad::eOk) return es;
  if (extents.minPoint().x > blind.minPoint().x && extents.minPoint().y > blind.minPoint().y) extents = blind;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBuilding::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Only the insertion points are transformed. The parameters stay valid, because they count along
  // an outline that is transformed as a whole.
  for (Aperture& ap : m_apertures) ap.insertPoint.transformBy(xform);
  return m_polyline.transformBy(xform);
}
