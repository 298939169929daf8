// Drawing of the geological section into every view of its base line:
// ground and bottom lines, strata hatched by their elements' ground classes,
// element and aquifer borders, the borehole columns with their cells and
// sample signs; the reduced drawing while dragged; explode.
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionStyle.h"
#include "KxDbGeologySite.h"
#include "KxGoBaseStations.h"
#include "KxGoHooks.h"
#include "KxRsGeologyBoreholeRecords.h"
#include "KxRsGeologySectionGenerator.h"

#include <appearance/KxStFail.h>
#include <appearance/KxDbBaseView.h>
#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStNoValue.h>
#include <dbent/Hatch.h>
#include <dbent/Polyline.h>
#include <gi/ClipBoundary.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// A drawing point of the view at z 0.
ZcGePoint3d GsdPoint(KxDbBaseView* view, const ZcGePoint2d& p) {
  ZcGePoint3d q = view->transToAcadForGeology(p);
  // With the height cleared, the lines and loops built from these points lie in the same plane as
  // the hatches of GsdNewHatch, whose elevation is 0.
  q.z = 0.0;
  return q;
}

// A missing style component counts as hidden, so callers can pass the result of a display look-up
// straight in without testing it for null.
bool GsdVisible(KxRsDisplayStyle* component, const ZcDbEntity* entity) {
  return component != nullptr && component->visibleForDraw(entity) != 0;
}

// With a null component the traits stay as the previous drawing step left them, which matters to
// callers that have not tested the component with GsdVisible.
void GsdApply(KxRsDisplayStyle* component, ZcGiWorldDraw* draw, const ZcDbEntity* entity) {
  if (component != nullptr) component->setSubEntityTraits(draw->subEntityTraits(), entity);
}

// Fewer than two points draw nothing, so a caller may hand over an empty run, or one with a single
// point left, without checking it.
void GsdPolyline(ZcGiWorldDraw* draw, const std::vector<ZcGePoint3d>& points) {
  if (points.size() >= 2) draw->geometry().polyline(static_cast<Adesk::UInt32>(points.size()), points.data());
}

void GsdLine(ZcGiWorldDraw* draw, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  const ZcGePoint3d points[2] = {a, b};
  draw->geometry().polyline(2, points);
}

// The closed five-point outline of a rectangle.
std::vector<ZcGePoint3d> GsdRectangle(double left, double right, double top, double bottom) {
  // The first corner is repeated at the end because a polyline draws only the stretches between
  // its points. With four points the left side would be missing.
  return {ZcGePoint3d(left, top, 0), ZcGePoint3d(right, top, 0), ZcGePoint3d(right, bottom, 0),
          ZcGePoint3d(left, bottom, 0), ZcGePoint3d(left, top, 0)};
}

// A filled outline of four corners (one face).
void GsdFilledQuad(ZcGiWorldDraw* draw, double left, double right, double top, double bottom) {
  const ZcGePoint3d corners[4] = {ZcGePoint3d(left, top, 0), ZcGePoint3d(right, top, 0), ZcGePoint3d(right, bottom, 0),
                                  ZcGePoint3d(left, bottom, 0)};
  // A face list holds the number of corners and then their indices, hence five entries for one
  // face of four corners. The fill type is not set here: the caller must switch filling on before
  // the call and off after it.
  const Adesk::Int32 faces[5] = {4, 0, 1, 2, 3};
  draw->geometry().shell(4, corners, 5, faces);
}

void GsdSetColor(ZcGiWorldDraw* draw, const ZcCmColor& color) {
  draw->subEntityTraits().setTrueColor(color.entityColor());
}

// A fresh hatch outside any database with one loop per outline.
ZcDbHatch* GsdNewHatch(const std::vector<ZcGePoint2dArray>& loops) {
  // The caller owns the hatch and must delete it after drawing. It is not associative, since its
  // loops come from bare points and not from entities it could follow.
  auto* hatch = new ZcDbHatch();
  hatch->setHatchObjectType(ZcDbHatch::kHatchObject);
  hatch->setAssociative(false);
  hatch->setElevation(0.0);
  // The bulge array is passed empty because the outlines have straight sides only.
  for (const ZcGePoint2dArray& loop : loops) hatch->appendLoop(ZcDbHatch::kPolyline, loop, ZcGeDoubleArray());
  return hatch;
}

// Draws one layer of a hatch: the named predefined pattern in the colour.
void GsdDrawHatchLayer(ZcGiWorldDraw* draw, ZcDbHatch* hatch, const CString& name, double angle, double scale,
                       bool angleAndScaleForSolid, const ZcCmColor& color) {
  // One hatch object serves several layers in turn: the loops stay, while pattern and colour are
  // replaced. The hatch must therefore be evaluated after these changes and before it is drawn, or
  // the lines of the former layer would appear.
  hatch->setPattern(ZcDbHatch::kPreDefined, name.GetString());
  // CompareNoCase gives 0 on a match. With the flag false a solid layer therefore keeps whatever
  // angle and scale the hatch has, and other patterns take the passed ones. The background layer
  // of drawObject passes SOLID with false, so its 0.0 and 1.0 are not used.
  if (angleAndScaleForSolid || name.CompareNoCase(L"SOLID") != 0) {
    hatch->setPatternAngle(angle);
    hatch->setPatternScale(scale);
  }
  GsdSetColor(draw, color);
  hatch->setColor(color, true);
  hatch->evaluateHatch();
  draw->geometry().draw(hatch);
}

// Main and included layers of a ground-class hatch over the loops; a ground
// class that does not open skips its layer.
void GsdDrawGroundLayers(ZcGiWorldDraw* draw, ZcDbHatch* hatch, const ZcDbObjectId& groundMain,
                         const ZcDbObjectId& groundInclude, const ZcCmColor& main, const ZcCmColor& include,
                         bool angleAndScaleForSolid) {
  KxDbGeologyClassGround* ground = nullptr;
  // The main layer is drawn first and the included one after it over the same loops, so exchanging
  // the two blocks would change which pattern lies on top.
  if (zcdbOpenObject(ground, groundMain, ZcDb::kForRead) == Zcad::eOk) {
    const CString name = ground->hatchMainName();
    const double angle = ground->hatchMainAngle(), scale = ground->hatchMainScale();
    // Name, angle and scale are copied out first, so that the ground class is already closed while
    // the hatch is evaluated and drawn.
    ground->close();
    GsdDrawHatchLayer(draw, hatch, name, angle, scale, angleAndScaleForSolid, main);
  }
  if (zcdbOpenObject(ground, groundInclude, ZcDb::kForRead) == Zcad::eOk) {
    const CString name = ground->hatchIncludeName();
    const double angle = ground->hatchIncludeAngle(), scale = ground->hatchIncludeScale();
    ground->close();
    GsdDrawHatchLayer(draw, hatch, name, angle, scale, angleAndScaleForSolid, include);
  }
}

// Colours of an element's hatches: from its element style, or the
// drawing's background and the component's colour.
void GsdElementColors(KxDbGeologyElement* element, int useElementColor, KxRsDisplayStyle* component,
                      ZcGiWorldDraw* draw, ZcCmColor& main, ZcCmColor& include, ZcCmColor& background) {
  if (useElementColor != 0) {
    kxgo::elementColors(element, main, include, background, draw);
    return;
  }
  // On this path both hatch layers share the component's colour. Without a component, main and
  // include keep the values the caller passed in.
  background = kxstBackgroundColor(draw);
  if (component != nullptr) main = include = component->color();
}

}  // namespace

// Returns the member itself and not a copy. moveGripInView empties and refills it while a node
// slides, so a caller that wants to keep the path must copy it.
const ZcArray<ZcGePoint2d>& KxDbGeologySection::admissiblePolyline() const {
  assertReadEnabled();
  return m_admissiblePolyline;
}

// The section is drawn once for each view listed by its source data. A view that does not open,
// hides geology or has no usable style is passed over, and the remaining views are still drawn.
// Returning true tells the graphics system that nothing is left to draw per viewport.
bool KxDbGeologySection::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  KxDbGeologyExtendedData* source = extendedData();
  if (source == nullptr) return true;
  ZcDbObjectIdArray views;
  source->sampleObjectViewArray(views);
  source->close();
  for (int v = 0; v < views.length(); ++v) {
    KxDbBaseView* view = nullptr;
    if (zcdbOpenObject(view, views[v], ZcDb::kForRead) != Zcad::eOk) continue;
    if (view->showGeology() == 0) {
      view->close();
      continue;
    }
    KxDbGeologySectionStyle* sectionStyle = nullptr;
    // A view that overrides the style supplies its own section style, otherwise the section's
    // style is used. Both ways lead to a style open for reading, which is closed at the end of
    // this pass.
    if (view->overloadStyle() != 0) {
      if (zcdbOpenObject(sectionStyle, view->sectionStyleId(), ZcDb::kForRead) != Zcad::eOk) sectionStyle = nullptr;
    } else {
      sectionStyle = style();
    }
    if (sectionStyle == nullptr) {
      view->close();
      continue;
    }
    ZcArray<void*> pieces;
    // The list holds either the fault parts of the view or the view itself. The parts are deleted
    // after drawing, while the view belongs to the database and is only closed. The flag is kept
    // because that same choice is made again at the end.
    const bool faults = view->useFaults() != 0;
    if (faults && !view->getFaultViews(pieces)) pieces.setLogicalLength(0);
    if (!faults) pieces.append(view);
    for (int p = 0; p < pieces.length(); ++p) {
      auto* target = static_cast<KxDbBaseView*>(pieces[p]);
      // The ground line is handed over before drawObject runs, because drawObject takes its points
      // through the geology transformations of this same view.
      target->setGeologyTopProfile(m_surfaceBorder);
      const ZcGeLineSeg2d left = target->acadLeftAxe(), right = target->acadRightAxe();
      // The outline goes along the left axis from start to end and back along the right one from
      // end to start, which gives a plain quadrilateral and not a crossed one. It is widened by
      // 0.001 on both sides so that a line lying exactly on an axis is not cut off. Axes at x 200
      // and 350 give a clip from 199.999 to 350.001.
      ZcGiClipBoundary clip;
      clip.m_vNormal = ZcGeVector3d::kZAxis;
      clip.m_ptPoint = ZcGePoint3d::kOrigin;
      clip.m_aptPoints.append(ZcGePoint2d(left.startPoint().x - 0.001, left.startPoint().y));
      clip.m_aptPoints.append(ZcGePoint2d(left.endPoint().x - 0.001, left.endPoint().y));
      clip.m_aptPoints.append(ZcGePoint2d(right.endPoint().x + 0.001, right.endPoint().y));
      clip.m_aptPoints.append(ZcGePoint2d(right.startPoint().x + 0.001, right.startPoint().y));
      // Push and pop must stay in pairs, or the clip of one piece would also cut the next. The
      // early returns of drawObject come back to the pop here.
      draw->geometry().pushClipBoundary(&clip);
      drawObject(draw, sectionStyle, target);
      draw->geometry().popClipBoundary();
    }
    if (faults)
      for (int p = 0; p < pieces.length(); ++p) delete static_cast<KxDbBaseView*>(pieces[p]);
    sectionStyle->close();
    view->close();
  }
  return true;
}

// The order of the steps decides what covers what. Hatches come before the element and aquifer
// borders, which would otherwise vanish under the solid background, and the borehole columns come
// later still because they mask the strata behind them. The style and the view are borrowed, and
// worldDraw closes them.
void KxDbGeologySection::drawObject(ZcGiWorldDraw* draw, KxDbGeologySectionStyle* style, KxDbBaseView* view) {
  assertReadEnabled();
  const RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  // The 1-based position of a segment end in the point list, checked.
  const auto pointAtPosition = [&set](int position) -> const KxRsGeologySectionPoint* {
    // The sign of a stored segment end plays no part in the look-up: 7 and -7 both lead to
    // points[6]. Zero, or a position beyond the list, gives null, and the callers then leave out
    // the segment.
    position = std::abs(position);
    return position >= 1 && position <= set.points.length() ? set.points[position - 1] : nullptr;
  };
  // The dragged drawing uses only data the section holds itself. It opens neither source data nor
  // site nor boreholes, which keeps the repeated redrawing light.
  if (draw->isDragging()) {
    if (GsdVisible(style->displayElementBorder(draw), this)) {
      GsdApply(style->displayElementBorder(draw), draw, this);
      // Starts and ends are parallel arrays in which entry i of both describes one segment. The
      // loop ends with the shorter one, so an unequal pair is never read past its end.
      for (int i = 0; i < set.segmentStarts.length() && i < set.segmentEnds.length(); ++i) {
        const KxRsGeologySectionPoint* a = pointAtPosition(set.segmentStarts[i]);
        const KxRsGeologySectionPoint* b = pointAtPosition(set.segmentEnds[i]);
        if (a == nullptr || b == nullptr) continue;
        const ZcGePoint3d points[2] = {GsdPoint(view, a->position()), GsdPoint(view, b->position())};
        // A true result from polyline means that the drawing was stopped, so the rest of the drag
        // image is given up at once.
        if (draw->regenAbort() || draw->geometry().polyline(2, points)) return;
      }
    }
    if (!m_admissiblePolyline.isEmpty()) {
      // The double line along which a dragged pinch-out node may slide.
      ZcDbPolyline path;
      for (int i = 0; i < m_admissiblePolyline.length(); ++i) {
        const ZcGePoint3d p = GsdPoint(view, m_admissiblePolyline[i]);
        path.addVertexAt(i, ZcGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
      }
      draw->subEntityTraits().setColor(1);
      // The path has already been taken into drawing coordinates, so the two lines lie 0.1 drawing
      // units to either side of it whatever the scales of the view.
      for (const double offset : {0.1, -0.1}) {
        ZcDbVoidPtrArray curves;
        if (path.getOffsetCurves(offset, curves) != Zcad::eOk) continue;
        // getOffsetCurves hands over newly made curves that belong to no database. Each is drawn
        // once and must be deleted here.
        for (int c = 0; c < curves.length(); ++c) {
          auto* curve = static_cast<ZcDbEntity*>(curves[c]);
          curve->worldDraw(draw);
          delete curve;
        }
      }
    }
    return;
  }

  // The source data, the site, the strata's elements and the listed
  // boreholes must exist: any of them that does not open stops the host.
  KxDbGeologyExtendedData* source = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(source, m_geologyExtendedDataId, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbGeologySection", __LINE__, es);
  const ZcDbObjectId siteId = source->geologySiteId();
  // One visible kind of column is enough to draw columns at the boreholes. With all three hidden,
  // the loop below draws the bare axis instead.
  const bool columns = GsdVisible(style->displayBoreholeConsistencyElementColumn(draw), this) ||
                       GsdVisible(style->displayBoreholeRightElementColumn(draw), this) ||
                       GsdVisible(style->displayBoreholeLeftElementColumn(draw), this);

  // Ground line, only for a section through more than one borehole.
  if (GsdVisible(style->displaySectionTopBorder(draw), this) && !m_surfaceBorder.isEmpty() &&
      source->boreholeCount() > 1) {
    GsdApply(style->displaySectionTopBorder(draw), draw, this);
    std::vector<ZcGePoint3d> points;
    for (int i = 0; i < m_surfaceBorder.length(); ++i) points.push_back(GsdPoint(view, m_surfaceBorder[i]));
    GsdPolyline(draw, points);
  }
  // Lower border in runs between the gap markers.
  if (GsdVisible(style->displaySectionBottomBorder(draw), this) && !m_bottomBorder.isEmpty()) {
    GsdApply(style->displaySectionBottomBorder(draw), draw, this);
    std::vector<ZcGePoint3d> run;
    for (int i = 0; i < m_bottomBorder.length(); ++i) {
      // A gap marker has kNoValue in both coordinates. It is recognised before the transformation,
      // since it is not a place in the view. The list p1, p2, marker, p3, p4 gives the lines p1-p2
      // and p3-p4, the second of them drawn by the call after the loop because no marker follows
      // it.
      if (m_bottomBorder[i].isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue))) {
        GsdPolyline(draw, run);
        run.clear();
        continue;
      }
      run.push_back(GsdPoint(view, m_bottomBorder[i]));
    }
    GsdPolyline(draw, run);
  }
  // Strata hatched by their elements' ground classes.
  if (m_correct != 0 && GsdVisible(style->displayElementHatch(draw), this)) {
    ZcDbObjectIdArray elements;
    KxDbGeologySite* site = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(site, siteId, ZcDb::kForRead); es != Zcad::eOk)
      kxst::failStatus(L"KxDbGeologySection", __LINE__, es);
    // The order of this list matters: the number of a stratum is a position in it counted from 1,
    // so stratum 3 is hatched like elements[2].
    site->elementObjectIdArray(elements);
    site->close();
    ZcCmColor main, include, background;
    // The points of each draw mode by number (the first of a number, as the
    // section's own look-up answers), made once: a border lists its points
    // by number, and a search of the point list for each would cost the
    // whole list per point.
    std::unordered_map<long, const KxRsGeologySectionPoint*> byNumber[2];
    // The index of a draw mode is filled on the first request for that mode, so a mode that no
    // border asks for costs nothing. Both maps live only for this call and hold borrowed pointers
    // to the records.
    bool indexed[2] = {false, false};
    const auto pointOfNumber = [this, &byNumber, &indexed](KxGo::SectionDrawMode mode,
                                                           long number) -> const KxRsGeologySectionPoint* {
      const RecordSet* records = recordSet(mode);
      if (records == nullptr) return nullptr;
      auto& index = byNumber[mode];
      if (!indexed[mode]) {
        index.reserve(static_cast<std::size_t>(records->points.length()));
        // emplace leaves an entry that is already there, so of two points with the same number the
        // earlier one stays. Assigning with the index operator would let the later one win.
        for (int i = 0; i < records->points.length(); ++i)
          index.emplace(records->points[i]->number(), records->points[i]);
        indexed[mode] = true;
      }
      const auto found = index.find(number);
      return found != index.end() ? found->second : nullptr;
    };
    for (int s = 0; s < set.strata.length(); ++s) {
      const KxRsGeologySectionStratum* stratum = set.strata[s];
      const long number = stratum->number();
      // A stratum without element, or beyond the site's list, is not hatched.
      if (number < 1 || number > elements.length()) continue;
      KxDbGeologyElement* element = nullptr;
      if (const Zcad::ErrorStatus es = zcdbOpenObject(element, elements[number - 1], ZcDb::kForRead); es != Zcad::eOk)
        kxst::failStatus(L"KxDbGeologySection", __LINE__, es);
      GsdElementColors(element, style->useElementColor(), style->displayElementHatch(draw), draw, main, include,
                       background);
      const ZcDbObjectId groundMain = element->groundMain(), groundInclude = element->groundInclude();
      element->close();
      std::vector<ZcGePoint2dArray> loops;
      // All borders of a stratum go as loops into one hatch. With a hatch for each border, an
      // outline lying inside another would be filled twice instead of being left open as a hole.
      for (int b = 0; b < stratum->borderCount(); ++b) {
        const KxRsGeologySectionBorder* border = borderAtNumber(stratum->borderNumberAt(b), stratum->drawMode());
        if (border == nullptr) continue;
        ZcGePoint2dArray loop;
        // The index above knows only the records of this section. A border owned by another
        // section must therefore find its points itself.
        const bool ours = border->ownerSection() == this;
        for (int k = 0; k < border->pointCount(); ++k) {
          const KxRsGeologySectionPoint* point =
              ours ? pointOfNumber(border->drawMode(), border->pointNumberAt(k)) : border->pointAt(k);
          if (point == nullptr) continue;
          const ZcGePoint3d p = GsdPoint(view, point->position());
          loop.append(ZcGePoint2d(p.x, p.y));
        }
        loops.push_back(loop);
      }
      ZcDbHatch* hatch = GsdNewHatch(loops);
      // The solid background goes on first and the ground class patterns follow over the same
      // loops. The hatch is reused for these layers and deleted only after the last of them.
      GsdDrawHatchLayer(draw, hatch, CString(L"SOLID"), 0.0, 1.0, false, background);
      GsdDrawGroundLayers(draw, hatch, groundMain, groundInclude, main, include, false);
      delete hatch;
    }
  }
  // Element borders: one line per segment.
  if (GsdVisible(style->displayElementBorder(draw), this)) {
    GsdApply(style->displayElementBorder(draw), draw, this);
    for (int i = 0; i < set.segmentStarts.length() && i < set.segmentEnds.length(); ++i) {
      const KxRsGeologySectionPoint* a = pointAtPosition(set.segmentStarts[i]);
      const KxRsGeologySectionPoint* b = pointAtPosition(set.segmentEnds[i]);
      if (a != nullptr && b != nullptr) GsdLine(draw, GsdPoint(view, a->position()), GsdPoint(view, b->position()));
    }
  }
  if (GsdVisible(style->displayAquiferBorder(draw), this)) {
    GsdApply(style->displayAquiferBorder(draw), draw, this);
    for (int i = 0; i < m_aquiferBorders.length(); ++i) {
      std::vector<ZcGePoint3d> points;
      // Only the fit points are taken, and they are joined by straight lines.
      for (int k = 0; k < m_aquiferBorders[i].numFitPoints(); ++k)
        points.push_back(GsdPoint(view, m_aquiferBorders[i].fitPointAt(k)));
      GsdPolyline(draw, points);
    }
  }
  // Boreholes: their columns, or the bare axis.
  const KxGoBaseStations stations(source);
  for (int i = 0; i < source->boreholeCount(); ++i) {
    KxDbGeologyBorehole* borehole = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(borehole, source->boreholeId(i), ZcDb::kForRead); es != Zcad::eOk)
      kxst::failStatus(L"KxDbGeologySection", __LINE__, es);
    // The height at which the column starts comes from the stations and not from the borehole's
    // own mouth, whose position supplies only the station along the base line. moveGripInView
    // makes up for the difference between the two heights when a boundary is dragged.
    const double z0 = stations.boreholePosition(i, 0).z;
    const ZcGePoint3d mouth = borehole->position();
    const double s = stations.stationOffset(ZcGePoint2d(mouth.x, mouth.y)).x;
    double depth = 0.0;
    // The power of an interval is its thickness, so the sum is the depth of the borehole.
    // Thicknesses of 2.0, 3.5 and 1.5 with z0 at 100 give an axis from 100 down to 93.
    for (int k = 0; k < borehole->elementCount(); ++k) depth += borehole->elementAt(k)->power();
    ZcGePoint3d top = view->transToAcadForGeology(s, z0), bottom = view->transToAcadForGeology(s, z0 - depth);
    // A result at the drawing origin is taken to mean that the geology transformation gave no
    // place. Both ends are then computed anew, so that top and bottom come from the same
    // transformation.
    if (top.isEqualTo(ZcGePoint3d::kOrigin) || bottom.isEqualTo(ZcGePoint3d::kOrigin)) {
      top = view->transToAcad(s, z0, 0);
      bottom = view->transToAcad(s, z0 - depth, 0);
    }
    top.z = bottom.z = 0.0;
    if (columns) {
      drawBoreholeColumn(borehole, ZcGePoint2d(top.x, top.y), ZcGePoint2d(bottom.x, bottom.y), draw, style, view);
    } else {
      GsdApply(style->displayElementBorder(draw), draw, this);
      GsdLine(draw, top, bottom);
    }
    borehole->close();
  }
  source->close();
  if (kxutIsPlanView(draw) != 0) drawLabels(draw, style, view);
}

// Draws up to three columns side by side: consistency centred on the borehole axis, with the
// element columns to its left and right. The ends arrive in drawing coordinates, while thicknesses
// and depths are still in ground units and are scaled here. The borehole stays open and is closed
// by the caller.
void KxDbGeologySection::drawBoreholeColumn(KxDbGeologyBorehole* borehole, const ZcGePoint2d& top,
                                            const ZcGePoint2d& bottom, ZcGiWorldDraw* draw,
                                            KxDbGeologySectionStyle* style, KxDbBaseView* view) {
  assertReadEnabled();
  const double xt = top.x, yt = top.y, yb = bottom.y;
  const double hs = view->scaleHorizontal(), vs = view->scaleGround();
  const ZcCmColor bg = kxstBackgroundColor(draw);
  KxRsDisplayStyle* consistencyColumn = style->displayBoreholeConsistencyElementColumn(draw);
  KxRsDisplayStyle* leftColumn = style->displayBoreholeLeftElementColumn(draw);
  KxRsDisplayStyle* rightColumn = style->displayBoreholeRightElementColumn(draw);
  const bool showConsistency = GsdVisible(consistencyColumn, this);
  const bool showLeft = GsdVisible(leftColumn, this), showRight = GsdVisible(rightColumn, this);
  // A hidden column gets the width 0, so its neighbours close up to the axis. With widths 4 and
  // 10, hs 0.5 and xt 100, the consistency column runs from 99 to 101 and the left one from 94 to
  // 99. With consistency hidden, the left one runs from 95 to 100.
  const double wc = showConsistency ? style->consistencyColumnWidth() * hs : 0.0;
  const double wl = showLeft ? style->leftElementColumnWidth() * hs : 0.0;
  const double wr = showRight ? style->rightElementColumnWidth() * hs : 0.0;
  const double cLeft = xt - wc / 2, cRight = xt + wc / 2;
  const double lLeft = xt - wc / 2 - wl, lRight = xt - wc / 2;
  const double rLeft = xt + wc / 2, rRight = xt + wc / 2 + wr;

  // Column grounds mask what lies beneath.
  const std::pair<bool, std::pair<double, double>> grounds[3] = {
      {showConsistency, {cLeft, cRight}}, {showLeft, {lLeft, lRight}}, {showRight, {rLeft, rRight}}};
  for (const auto& [shown, edges] : grounds) {
    if (!shown) continue;
    GsdSetColor(draw, bg);
    draw->subEntityTraits().setFillType(kZcGiFillAlways);
    GsdFilledQuad(draw, edges.first, edges.second, yt, yb);
    // The fill type lasts until it is changed, so it is switched off again before the outlines of
    // cells and frames are drawn.
    draw->subEntityTraits().setFillType(kZcGiFillNever);
  }
  // Sample signs at their depths.
  if (GsdVisible(style->displayBoreholeProbeSign(draw), this)) {
    GsdApply(style->displayBoreholeProbeSign(draw), draw, this);
    draw->subEntityTraits().setFillType(kZcGiFillAlways);
    const double a = style->probeSignSize();
    for (int k = 0; k < borehole->probeCount(); ++k) {
      const KxRsGeologyBoreholeProbe* probe = borehole->probeAt(k);
      if (probe == nullptr) continue;
      // Only the depth is scaled; the offsets and the sign size are used as they stand. With yt
      // 50, depth 6, vs 0.5 and an offset of 1 the sign is centred at 50 - 3 + 1 = 48.
      const double cx = xt + style->probeSignOffsetX(), cy = yt - probe->depth() * vs + style->probeSignOffsetY();
      // The three signs, a triangle, a square and a circle, all fit into the same square of side a
      // around the centre. Other probe types get no sign.
      switch (probe->probeType()) {
        case 0: {
          const ZcGePoint3d v[3] = {ZcGePoint3d(cx, cy + a / 2, 0), ZcGePoint3d(cx + a / 2, cy - a / 2, 0),
                                    ZcGePoint3d(cx - a / 2, cy - a / 2, 0)};
          const Adesk::Int32 faces[4] = {3, 0, 1, 2};
          draw->geometry().shell(3, v, 4, faces);
          break;
        }
        case 1: GsdFilledQuad(draw, cx - a / 2, cx + a / 2, cy + a / 2, cy - a / 2); break;
        case 2: draw->geometry().circle(ZcGePoint3d(cx, cy, 0), a / 2, ZcGeVector3d::kZAxis); break;
        default: break;
      }
    }
    draw->subEntityTraits().setFillType(kZcGiFillNever);
  }
  // Interval cells from the mouth down.
  KxRsDisplayStyle* cellBorder = style->displayBoreholeElementBorder(draw);
  KxRsDisplayStyle* consistencyHatch = style->displayBoreholeConsistencyHatch(draw);
  KxRsDisplayStyle* leftHatch = style->displayBoreholeLeftElementHatch(draw);
  KxRsDisplayStyle* rightHatch = style->displayBoreholeRightElementHatch(draw);
  // The running upper edge of the next cell. Intervals must be stored from the mouth downwards,
  // because the lower edge of one becomes the upper edge of the next. From 50 with vs 0.5,
  // thicknesses 2 and 3 give cells 50 to 49 and 49 to 47.5.
  double y = yt;
  for (int k = 0; k < borehole->elementCount(); ++k) {
    const KxRsGeologyBoreholeElement* interval = borehole->elementAt(k);
    KxDbGeologyElement* element = nullptr;
    if (interval == nullptr || zcdbOpenObject(element, interval->elementId(), ZcDb::kForRead) != Zcad::eOk) continue;
    const double h = interval->power() * vs, yBottom = y - h;
    // The edges y and yBottom are captured by reference, so the loop belongs to the interval being
    // drawn at the time of the call.
    const auto cellLoop = [&](double left, double right) {
      ZcGePoint2dArray loop;
      for (const ZcGePoint2d& p : {ZcGePoint2d(left, y), ZcGePoint2d(right, y), ZcGePoint2d(right, yBottom),
                                   ZcGePoint2d(left, yBottom)})
        loop.append(p);
      return std::vector<ZcGePoint2dArray>{loop};
    };
    if (showConsistency) {
      if (GsdVisible(consistencyHatch, this)) {
        // A consistency without a hatch style leaves the cell with the column ground only. Its
        // border is drawn all the same.
        if (KxRsDisplayHatchStyle* hatchStyle = style->displayHatchConsistency(element->consistency(), draw)) {
          ZcDbHatch* hatch = GsdNewHatch(cellLoop(cLeft, cRight));
          hatch->setPatternAngle(hatchStyle->angle());
          hatch->setPatternScale(hatchStyle->scale());
          const auto type = static_cast<ZcDbHatch::HatchPatternType>(hatchStyle->type());
          hatch->setPattern(type, hatchStyle->hatchName().GetString());
          hatch->evaluateHatch();
          GsdApply(consistencyHatch, draw, this);
          draw->geometry().draw(hatch);
          delete hatch;
        }
      }
      if (GsdVisible(cellBorder, this)) {
        GsdApply(cellBorder, draw, this);
        GsdPolyline(draw, GsdRectangle(cLeft, cRight, y, yBottom));
      }
    }
    ZcCmColor main, include, background;
    // Serves both element columns. With fill set, the element's background colour is laid under
    // the pattern; the right column passes false and keeps the colour of the column ground. The
    // border does not depend on the hatch being visible. The element must still be open here,
    // since its colours and ground classes are read.
    const auto lithologyCell = [&](KxRsDisplayStyle* hatchComponent, double left, double right, bool fill) {
      if (GsdVisible(hatchComponent, this)) {
        GsdElementColors(element, style->useElementColor(), hatchComponent, draw, main, include, background);
        if (fill) {
          GsdSetColor(draw, background);
          draw->subEntityTraits().setFillType(kZcGiFillAlways);
          GsdFilledQuad(draw, left, right, y, yBottom);
          draw->subEntityTraits().setFillType(kZcGiFillNever);
        }
        ZcDbHatch* hatch = GsdNewHatch(cellLoop(left, right));
        GsdDrawGroundLayers(draw, hatch, element->groundMain(), element->groundInclude(), main, include, true);
        delete hatch;
      }
      if (GsdVisible(cellBorder, this)) {
        GsdApply(cellBorder, draw, this);
        GsdPolyline(draw, GsdRectangle(left, right, y, yBottom));
      }
    };
    if (showLeft) lithologyCell(leftHatch, lLeft, lRight, true);
    if (showRight) lithologyCell(rightHatch, rLeft, rRight, false);
    y = yBottom;
    element->close();
  }
  // Column frames.
  const std::pair<KxRsDisplayStyle*, std::pair<double, double>> frames[3] = {
      {showConsistency ? consistencyColumn : nullptr, {cLeft, cRight}},
      {showLeft ? leftColumn : nullptr, {lLeft, lRight}},
      {showRight ? rightColumn : nullptr, {rLeft, rRight}}};
  for (const auto& [component, edges] : frames) {
    // A null component marks a hidden column. The frames come last so that hatches and cell
    // borders do not cover them.
    if (component == nullptr) continue;
    GsdApply(component, draw, this);
    GsdPolyline(draw, GsdRectangle(edges.first, edges.second, yt, yb));
  }
}

void KxDbGeologySection::drawLabels(ZcGiWorldDraw* draw, KxDbGeologySectionStyle* style, KxDbBaseView* view) {
  m_labelSet->generateLabels(draw, this, view, nullptr);
  if (GsdVisible(style->displayBoreholeLabel(draw), this))
    m_labelSet->drawGeneratorSectionBorehole(draw, this, view, ZcDbObjectId::kNull);
  using Gen = KxRsGeologySectionGenerator;
  // One row for each kind of label ties its display component to the generator type and the label
  // style. The rows are drawn from top to bottom, and a row whose component is hidden is left out.
  const struct {
    KxRsDisplayStyle* component;
    Gen::GeneratorType type;
    ZcDbObjectId labelStyle;
  } kinds[] = {
      {style->displayBoreholeProbeLabel(draw), Gen::kProbe, style->probeLabelStyle()},
      {style->displayBoreholeAquiferLabel(draw), Gen::kAquifer, style->aquiferLabelStyle()},
      {style->displayBoreholeUpperBoundaryLabel(draw), Gen::kElementUpper, style->upperBoundaryLabelStyle()},
      {style->displayBoreholeBottomBoundaryLabel(draw), Gen::kElementBottom, style->bottomBoundaryLabelStyle()},
      {style->displayBoreholeLeftElementLabel(draw), Gen::kElementLeft, style->leftElementLabelStyle()},
      {style->displayBoreholeRightElementLabel(draw), Gen::kElementRight, style->rightElementLabelStyle()},
  };
  for (const auto& kind : kinds) {
    if (!GsdVisible(kind.component, this)) continue;
    // Each kind gets a generator of its own, so type and style of one row cannot carry over into
    // the next.
    Gen generator;
    generator.setGeneratorType(kind.type, kind.labelStyle);
    generator.generateLabels(draw, this, view);
  }
}

// The parts are obtained by drawing and not by a second description of the geometry: a temporary
// copy is drawn into a capturing context, and the captured entities are handed out. A change to
// worldDraw therefore changes the exploded result as well.
Zcad::ErrorStatus KxDbGeologySection::explode(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  auto* copy = new KxDbGeologySection(*this);
  {
    // The inner block ends the life of the capturing context before the copy it has drawn is
    // deleted. The entities must be fetched while the context still exists.
    KxGiWorldDraw capture;
    capture.setInitialProps(const_cast<KxDbGeologySection*>(this));
    capture.setRegenType(kZcGiStandardDisplay);
    // The copy is outside the drawing: it names the same source data and
    // style, so it draws what the section draws.
    copy->worldDraw(&capture);
    capture.entityArray(entities);
  }
  delete copy;
  return Zcad::eOk;
}
