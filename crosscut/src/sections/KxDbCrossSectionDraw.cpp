// The drawing of a cross section inside the section views of its sample
// line: points, lines down to the datum, the section line, cut and fill
// against the existing ground, elevation differences and the labels of its
// generators, each view clipped to its frame.
#include "KxDbCrossSection.h"

#include "KxDbCrossSectionLabelSet.h"
#include "KxDbSampleLine.h"
#include "KxDbSectionStylePoint.h"
#include "KxDbSectionStyleSection.h"
#include "KxDbSectionView.h"
#include "KxRsCrossSectionOverride.h"
#include "KxRsCrossSectionPoint.h"
#include "KxScTypes.h"

#include <KxPfExports.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <foundation/KxBsServices.h>
#include <ge/GeTol.h>
#include <ge/Polyline2d.h>
#include <gi/ClipBoundary.h>
#include <gi/Context.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <numerics/KxUtMathematics.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Combines the visibility test with the setting of traits: the return value of 1 means the traits
// are in place and the caller may draw. A null display style counts as hidden. The casts are
// needed because the display style takes a non-const entity.
int CsdApply(KxRsDisplayStyle* display, ZcGiWorldDraw* draw, const ZcDbEntity* entity) {
  if (display == nullptr || !display->visibleForDraw(const_cast<ZcDbEntity*>(entity))) return 0;
  display->setSubEntityTraits(draw->subEntityTraits(), const_cast<ZcDbEntity*>(entity));
  return 1;
}

// Makes the same visibility test as CsdApply but leaves the traits alone, so callers can decide
// early whether costly work such as an area comparison is wanted at all.
bool CsdVisible(KxRsDisplayStyle* display, const ZcDbEntity* entity) {
  return display != nullptr && display->visibleForDraw(const_cast<ZcDbEntity*>(entity));
}

// A value of the kind in the drawing settings' format, then the style's.
std::unique_ptr<KxStValue> CsdValue(KxSt::ValueType kind, const CString& styleFormat) {
  // The default value belongs to the unique_ptr and is freed by the caller, while the settings
  // value below is only read and must not be deleted here.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(kind, nullptr, nullptr));
  if (KxStValue* drawing = kxpfSettingsValue(kind); drawing != nullptr)
    value->setFormatString(drawing->formatString());
  // Set last, after the drawing's format, so the style has the final word.
  value->setFormatString(styleFormat);
  return value;
}

// Takes section coordinates (offset along the sample line, elevation) and gives drawing
// coordinates. The result depends on the view, so a section shown in three views has three drawing
// positions for one point.
ZcGePoint3d CsdAt(KxDbSectionView* view, double offset, double elevation) {
  return view->transToAcad(offset, elevation, 0);
}

// Both ends must already be in drawing coordinates. The last argument gives no segment marker:
// picking works per view, through the marker that worldDraw sets on the traits.
void CsdSegment(ZcGiWorldDraw* draw, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  ZcGePoint3d points[2] = {a, b};
  ZcGiPolyline line(2, points, nullptr, -1);
  draw->geometry().polyline(line);
}

// The point circle and the line down to the datum of one point.
void CsdDrawPoint(ZcGiWorldDraw* draw, KxDbSectionStyleSection* style, KxDbSectionView* view,
                  const KxDbCrossSection* section, const ZcGePoint2d& p) {
  // Drawn point by point for the drag case; a full draw in worldDraw does all circles first and
  // then all lines, setting the traits once for each group.
  const ZcGePoint3d at = CsdAt(view, p.x, p.y);
  if (CsdVisible(style->displayPoint(draw), section)) {
    // A circle takes the current fill type, so filling is switched off to keep just its outline.
    draw->subEntityTraits().setFillType(kZcGiFillNever);
    CsdApply(style->displayPoint(draw), draw, section);
    // The centre is already mapped, so the radius of 1.0 is in drawing units and doesn't follow
    // the view's mapping.
    draw->geometry().circle(at, 1.0, ZcGeVector3d::kZAxis);
  }
  if (CsdApply(style->displayLineDown(draw), draw, section))
    CsdSegment(draw, at, CsdAt(view, p.x, view->datumElevation()));
}

// One hatch of a region outline in drawing coordinates.
void CsdHatch(ZcGiWorldDraw* draw, KxDbSectionView* view, const ZcGePolyline2d& outline,
              KxRsDisplayHatchStyle* pattern, KxRsDisplayStyle* display, KxDbCrossSection* section) {
  // A style without that hatch style (its list of hatch styles is read from
  // the drawing with its length) draws no hatch: its pattern would be read
  // through a null pointer and stop the host.
  if (pattern == nullptr) return;
  ZcGePoint2dArray points;
  ZcGeDoubleArray bulges;
  for (int i = 0; i < outline.numFitPoints(); ++i) {
    const ZcGePoint2d p = outline.fitPointAt(i);
    const ZcGePoint3d at = CsdAt(view, p.x, p.y);
    points.append(ZcGePoint2d(at.x, at.y));
    // One bulge goes with each vertex, as the loop needs arrays of equal length; 0.0 makes every
    // edge straight.
    bulges.append(0.0);
  }
  auto hatch = std::make_unique<ZcDbHatch>();
  hatch->setHatchObjectType(ZcDbHatch::kHatchObject);
  hatch->appendLoop(ZcDbHatch::kExternal, points, bulges);
  // Angle and scale come before setPattern because the pattern's lines are built from the values
  // in force when it is set.
  hatch->setPatternAngle(pattern->angle());
  hatch->setPatternScale(pattern->scale());
  hatch->setPattern(static_cast<ZcDbHatch::HatchPatternType>(pattern->type()), pattern->hatchName());
  // The hatch is a temporary object without boundary entities to follow, so it can't be
  // associative.
  hatch->setAssociative(false);
  hatch->setElevation(0.0);
  // Builds the hatch lines from the loop and the pattern, so it must come after both are set and
  // before drawing.
  hatch->evaluateHatch();
  CsdApply(display, draw, section);
  // The hatch gets the display properties itself, besides the traits set above, because it is
  // drawn either by its own worldDraw or as a separate drawable that carries its own properties.
  display->setEntityProperties(hatch.get(), section);
  if (kxbsIsDrawPreview()) hatch->worldDraw(draw);
  else draw->geometry().draw(hatch.get());
}

// The area isn't worked out from the outline: the caller passes the figure that getVolumeArea gave
// for the whole side, and the outline only decides where the text stands.
void CsdAreaLabel(ZcGiWorldDraw* draw, KxDbSectionView* view, const ZcGePolyline2d& outline, double area,
                  KxDbSectionStyleSection* style, KxRsDisplayStyle* display, KxDbCrossSection* section) {
  ZcArray<ZcGePoint2d> points;
  for (int i = 0; i < outline.numFitPoints(); ++i) {
    const ZcGePoint2d p = outline.fitPointAt(i);
    const ZcGePoint3d at = CsdAt(view, p.x, p.y);
    points.append(ZcGePoint2d(at.x, at.y));
  }
  // The centre is taken after mapping to the drawing, so it can be used as the text location
  // without another conversion.
  const ZcGePoint2d centre = KxUtMathematics::getCoordinatesCentreMass(points);
  std::unique_ptr<KxStValue> value = CsdValue(KxSt::kValueArea, style->volumeTextFormat());
  auto text = std::make_unique<ZcDbMText>();
  // Database defaults go first; set later, they would overwrite the style's text settings below.
  text->setDatabaseDefaults(view->database());
  text->setTextStyle(style->volumeTextStyle());
  text->setTextHeight(style->volumeTextHeight());
  text->setAttachment(ZcDbMText::kMiddleCenter);
  text->setLocation(ZcGePoint3d(centre.x, centre.y, 0.0));
  text->setContents(value->valueString(area).GetString());
  CsdApply(display, draw, section);
  kxstDrawMText(draw, text.get());
}

}  // namespace

// Compares this section with black in two independent parts: areas between the two lines, then
// elevation differences at single offsets. Differences are this section minus black, so a positive
// one is fill and a negative one is cut.
void KxDbCrossSection::drawProjectData(ZcGiWorldDraw* draw, KxDbSectionStyleSection* style, KxDbSectionView* view,
                                       KxDbCrossSection* black) {
  // The four switches are read up front so that getVolumeArea runs only when at least one of its
  // results will be shown.
  const bool fillArea = CsdVisible(style->displayVolumeFillArea(draw), this);
  const bool cutArea = CsdVisible(style->displayVolumeCutArea(draw), this);
  const bool fillLabel = CsdVisible(style->displayVolumeFillLabel(draw), this);
  const bool cutLabel = CsdVisible(style->displayVolumeCutLabel(draw), this);
  if (fillArea || cutArea || fillLabel || cutLabel) {
    double fill = 0, cut = 0;
    ZcDbVoidPtrArray fills, cuts;
    const int compared = getVolumeArea(black, fill, cut, &fills, &cuts);
    // getVolumeArea hands over heap outlines as untyped pointers, and this function owns them.
    // They are cast back so the right destructor runs, and both ways out of the block must call
    // this.
    auto release = [&]() {
      for (int i = 0; i < fills.length(); ++i) delete static_cast<ZcGePolyline2d*>(fills[i]);
      for (int i = 0; i < cuts.length(); ++i) delete static_cast<ZcGePolyline2d*>(cuts[i]);
    };
    // Sections that cannot be compared draw nothing of their comparison.
    if (!compared) {
      release();
      return;
    }
    if (fillArea)
      for (int i = 0; i < fills.length(); ++i)
        CsdHatch(draw, view, *static_cast<ZcGePolyline2d*>(fills[i]), style->displayHatchAreaFill(draw),
                 style->displayVolumeFillArea(draw), this);
    if (cutArea)
      for (int i = 0; i < cuts.length(); ++i)
        CsdHatch(draw, view, *static_cast<ZcGePolyline2d*>(cuts[i]), style->displayHatchAreaCut(draw),
                 style->displayVolumeCutArea(draw), this);
    // Only the first outline carries a label. With no outline there is no place for the text, so
    // none is drawn.
    if (fillLabel && fills.length() > 0)
      CsdAreaLabel(draw, view, *static_cast<ZcGePolyline2d*>(fills[0]), fill, style,
                   style->displayVolumeFillLabel(draw), this);
    if (cutLabel && cuts.length() > 0)
      CsdAreaLabel(draw, view, *static_cast<ZcGePolyline2d*>(cuts[0]), cut, style, style->displayVolumeCutLabel(draw),
                   this);
    // Hatches and labels read the outlines through the lists, so freeing waits until the last
    // label is done.
    release();
  }

  const bool fillText = CsdVisible(style->displayElevationFillLabel(draw), this);
  const bool cutText = CsdVisible(style->displayElevationCutLabel(draw), this);
  const bool between = CsdVisible(style->displayElevationLine(draw), this);
  if (!fillText && !cutText && !between) return;
  std::unique_ptr<KxStValue> value = CsdValue(KxSt::kValueElevation, style->workTextFormat());
  auto text = std::make_unique<ZcDbMText>();
  text->setDatabaseDefaults(view->database());
  text->setTextStyle(style->workTextStyle());
  text->setTextHeight(style->workTextHeight());
  // A quarter turn in radians: the text reads upwards, which is why left and right attachment
  // below act as bottom and top.
  text->setRotation(1.5707963267948966);
  std::vector<double> offsets;
  // Collects the offsets of visible points without repeats. With points at 0, 5 and 10 here and at
  // 5 and 12 in black, the list becomes 0, 5, 10, 12. Equality is exact, so two nearly equal
  // offsets both stay. If the style selects neither section, the list is empty and nothing is
  // drawn.
  auto add = [&](const KxDbCrossSection* s) {
    for (int i = 0; i < s->pointCount(); ++i) {
      const KxRsCrossSectionPoint* p = s->pointAt(i);
      if (p->visibility() == 0) continue;
      bool listed = false;
      for (double o : offsets) listed = listed || o == p->offset();
      if (!listed) offsets.push_back(p->offset());
    }
  };
  if (style->useCurrentSurfacePoints()) add(this);
  if (style->useOtherSurfacePoints()) add(black);
  // The absolute value keeps cut text below the line and fill text above it even when the style
  // holds a negative offset.
  const double gap = std::fabs(style->workTextOffset());
  for (double d : offsets) {
    // The small tolerance keeps points lying on the view's edge from being lost to rounding.
    if (d < view->leftOffset() - 1e-10 || d > view->rightOffset() + 1e-10) continue;
    const double f = elevationAt(d), e = black->elevationAt(d);
    // Either section may have no elevation at this offset, for example where one is shorter; a
    // difference with the no-value number would be meaningless.
    if (f == KxSt::kNoValue || e == KxSt::kNoValue) continue;
    const ZcGePoint3d p = CsdAt(view, d, f);
    text->setContents(value->valueString(f - e).GetString());
    // With 99 here and 100 in black the difference is -1, so the cut text hangs below the point,
    // its end nearest the line. With 101.5 against 100 it is 1.5 and the fill text rises above. A
    // difference of exactly 0 counts as fill.
    if (f - e < 0 && cutText) {
      CsdApply(style->displayElevationCutLabel(draw), draw, this);
      text->setAttachment(ZcDbMText::kMiddleRight);
      text->setLocation(ZcGePoint3d(p.x, p.y - gap, 0));
      kxstDrawMText(draw, text.get());
    }
    if (f - e >= 0 && fillText) {
      CsdApply(style->displayElevationFillLabel(draw), draw, this);
      text->setAttachment(ZcDbMText::kMiddleLeft);
      text->setLocation(ZcGePoint3d(p.x, p.y + gap, 0));
      kxstDrawMText(draw, text.get());
    }
    if (between) {
      CsdApply(style->displayElevationLine(draw), draw, this);
      CsdSegment(draw, p, CsdAt(view, d, e));
    }
  }
}

bool KxDbCrossSection::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  if (m_points.empty()) return false;
  std::vector<ZcGePoint2d> points;
  // Positions are copied in list order, so an index in m_draggedPoints names the same point in
  // both lists.
  for (const KxRsCrossSectionPoint* p : m_points) points.push_back(p->position());
  // Markers are numbered afresh from 1 on each draw, so old entries would point picks at the wrong
  // view.
  m_markerMap.clear();
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return false;
  const bool preview = kxbsIsDrawPreview() != 0;
  const bool dragging = draw->context() != nullptr && draw->context()->isDragging();
  unsigned long nextMarker = 1;
  for (int n = 0; n < line->viewCount(); ++n) {
    const ZcDbObjectId viewId = line->viewAt(n);
    // Tested before the view is opened and the clip is pushed, so skipping here leaves nothing to
    // close or pop.
    if (overrideDrawSection(viewId) == 0) continue;
    KxDbSectionView* view = line->view(n, ZcDb::kForRead);
    if (view == nullptr) continue;
    ZcGiClipBoundary clip;
    clip.m_vNormal = ZcGeVector3d::kZAxis;
    clip.m_ptPoint = ZcGePoint3d::kOrigin;
    const ZcGeLineSeg2d left = view->acadLeftAxe(), right = view->acadRightAxe();
    // The ring runs along the left axis from start to end and back along the right axis from end
    // to start; taking both in the same direction would make it cross itself. The sides are
    // widened by 0.001, so axes at x = 10 and x = 50 clip from 9.999 to 50.001 and linework lying
    // on them is kept.
    clip.m_aptPoints.append(ZcGePoint2d(left.startPoint().x - 0.001, left.startPoint().y));
    clip.m_aptPoints.append(ZcGePoint2d(left.endPoint().x - 0.001, left.endPoint().y));
    clip.m_aptPoints.append(ZcGePoint2d(right.endPoint().x + 0.001, right.endPoint().y));
    clip.m_aptPoints.append(ZcGePoint2d(right.startPoint().x + 0.001, right.startPoint().y));
    clip.m_bDrawBoundary = false;
    // Each push needs the pop at the end of the loop body, under the same preview condition. A
    // continue placed between them would leave the clip on for whatever is drawn next.
    if (!preview) draw->geometry().pushClipBoundary(&clip);
    KxDbSectionStyleSection* style = overrideStyle(viewId);
    const bool haveStyle = style != nullptr;
    if (dragging) {
      // Only the moved points follow the grips. An index the list no longer
      // has (points removed since the grips were made) is passed over: read,
      // it would be taken from beyond the list.
      if (haveStyle) {
        for (int index : m_draggedPoints)
          if (index >= 0 && index < static_cast<int>(points.size()))
            CsdDrawPoint(draw, style, view, this, points[static_cast<std::size_t>(index)]);
        style->close();
      }
    } else if (haveStyle) {
      // Markers count only the views really drawn, so they differ from view indexes. If the second
      // of three views is switched off, marker 1 maps to view 0 and marker 2 to view 2. Grips,
      // snaps and intersections rely on this map to find the view.
      const unsigned long marker = nextMarker++;
      m_markerMap[marker] = n;
      // Set before anything is drawn for the view, so that picking its hatches, points or lines
      // leads back to this view.
      draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(marker));
      if (KxDbCrossSection* black = blackSection(ZcDb::kForRead)) {
        drawProjectData(draw, style, view, black);
        black->close();
      }
      // All point circles, then all lines down to the datum.
      if (CsdVisible(style->displayPoint(draw), this)) {
        draw->subEntityTraits().setFillType(kZcGiFillNever);
        CsdApply(style->displayPoint(draw), draw, this);
        for (const ZcGePoint2d& p : points) draw->geometry().circle(CsdAt(view, p.x, p.y), 1.0, ZcGeVector3d::kZAxis);
      }
      if (CsdApply(style->displayLineDown(draw), draw, this))
        for (const ZcGePoint2d& p : points) CsdSegment(draw, CsdAt(view, p.x, p.y), CsdAt(view, p.x, view->datumElevation()));
      // A section line needs at least two points; a single point still gets its circle and its
      // line down.
      if (points.size() > 1 && CsdApply(style->displaySegment(draw), draw, this)) {
        std::vector<ZcGePoint3d> drawn;
        for (const ZcGePoint2d& p : points) drawn.push_back(CsdAt(view, p.x, p.y));
        ZcGiPolyline polyline(static_cast<Adesk::UInt32>(drawn.size()), drawn.data(), nullptr, -1);
        draw->geometry().polyline(polyline);
      }
      style->close();
      // Labels are generated in plan view only, from the label set that applies to this view.
      if (kxutIsPlanView(draw)) {
        KxDbCrossSectionLabelSet labels(overrideLabelSet(viewId));
        for (int i = 0; i < labels.count(); ++i) labels.at(i)->generateLabels(draw, this, line, view);
      }
    }
    if (!preview) draw->geometry().popClipBoundary();
    view->close();
  }
  line->close();
  return true;
}

// Gives -1 for an unknown marker, since 0 is a valid view index. The answer reflects the latest
// draw that filled the map.
int KxDbCrossSection::viewIndexAtMarker(unsigned long marker) const {
  const auto it = m_markerMap.find(marker);
  return it != m_markerMap.end() ? it->second : -1;
}

// Runs the section's own generators against a capturing draw, so the labels end up as entities in
// the caller's array rather than on screen. If the sample line doesn't open, the array is left as
// it was.
bool KxDbCrossSection::modelLabels(ZcDbVoidPtrArray& entities, int hideGenerators) const {
  KxGiWorldDraw capture;
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return false;
  auto* self = const_cast<KxDbCrossSection*>(this);
  for (int i = 0; i < m_labelSet->count(); ++i) {
    KxRsCrossSectionGenerator* generator = m_labelSet->at(i);
    for (int n = 0; n < line->viewCount(); ++n) {
      KxDbSectionView* view = line->view(n, ZcDb::kForRead);
      if (view == nullptr) continue;
      generator->generateLabels(&capture, self, line, view);
      view->close();
    }
    // Switched off only after its labels have been generated for every view. This changes the
    // generator itself, even though the method is const.
    if (hideGenerators) generator->setVisibility(0);
  }
  line->close();
  capture.entityArray(entities);
  return true;
}

void KxRsCrossSectionPoint::drawObject(ZcGiWorldDraw* draw, KxDbSectionStylePoint* pointStyle,
                                       KxDbSectionView* view) const {
  const double tol = ZcGeContext::gTol.equalPoint();
  // A point whose offset and elevation both equal the no-value number has no position yet; mapped,
  // it would be drawn far outside any view.
  if (std::fabs(m_offset - KxSt::kNoValue) <= tol && std::fabs(m_elevation - KxSt::kNoValue) <= tol) return;
  const KxDbCrossSection* section = ownerSection();
  const ZcGePoint3d at = CsdAt(view, m_offset, m_elevation);
  if (CsdApply(pointStyle->displayPoint(draw), draw, section)) draw->geometry().circle(at, 1.0, ZcGeVector3d::kZAxis);
  if (CsdApply(pointStyle->displayLineDown(draw), draw, section))
    CsdSegment(draw, at, CsdAt(view, m_offset, view->datumElevation()));
}
