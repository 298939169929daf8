// The alignment's drawing: its plan elements by the components of its
// object style, direction arrows, tangent extensions and PI crosses, the
// design-norm violations before them; its plan line and its labels as host
// entities; and the diagnostic dump of its PI polyline.
#include "KxDbAlignment.h"
#include "KxDbAlignmentStyle.h"
#include "KxMtAlignment.h"

#include <appearance/KxDbLabel.h>
#include <ed/CommandLine.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtCross.h>

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/GeTol.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <rx/SysRegistry.h>
#include <numerics/KxGeSpiral.h>
#include <toolkit/KxUtBulge.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Length and width passed to worldDrawArrow for tangents, curves and spirals alike, so the
// direction arrows of all three kinds are drawn with the same sizes.
constexpr double kAgArrowLength = 8.5;
constexpr double kAgArrowWidth = 1.2;
// Element markers run from 1 up to the element count. The largest int stays clear of that range,
// so the range test in getOsnapPoints never takes a picked PI cross or tangent extension for a
// plan element.
constexpr long kAgPIMarker = INT_MAX;

// The chord count a spiral's arrow is laid along: the style's count, with
// 0 taken as 1 so that the step derived from it stays finite.
double agArrowChords(const KxDbAlignmentStyle* style) {
  const std::uint32_t n = style->spiralSegmentCount();
  return n == 0 ? 1.0 : static_cast<double>(n);
}

// The style's components by index, as the style orders them.
enum { kAgTangent, kAgCurve, kAgSpiral, kAgBreak, kAgArrow, kAgExtension, kAgPI, kAgSolidLine };

// The component of an index for the drawing context (plan or model).
KxRsDisplayStyle* agDisplay(const KxDbAlignmentStyle* s, int index, ZcGiWorldDraw* wd) {
  switch (index) {
    case kAgTangent: return s->displayTangent(wd);
    case kAgCurve: return s->displayCurve(wd);
    case kAgSpiral: return s->displaySpiral(wd);
    case kAgBreak: return s->displayBreak(wd);
    case kAgArrow: return s->displayArrow(wd);
    case kAgExtension: return s->displayExtension(wd);
    case kAgPI: return s->displayPI(wd);
    // kAgSolidLine is served here, as is an index outside the enum.
    default: return s->displaySolidLine(wd);
  }
}

// The plan is two-dimensional, and what is drawn or handed out from it is laid at elevation 0.
ZcGePoint3d agPoint3d(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

}  // namespace

// Stays null until setDrawErrorsFunc is called, and worldDraw skips the violations while it is
// null. Being static, the one function serves every alignment, which it receives as an argument.
KxDbAlignment::DrawErrorsFunc KxDbAlignment::s_pDrawErrors = nullptr;

void KxDbAlignment::setDrawErrorsFunc(DrawErrorsFunc func) { s_pDrawErrors = func; }

// Returns the style open for read, so the caller must close it when done. A null result means the
// id is null or did not open; callers have to test for it before reading a switch.
KxDbAlignmentStyle* KxDbAlignment::style() const {
  KxDbAlignmentStyle* s = nullptr;
  const ZcDbObjectId id = styleId();
  if (id.isNull() || zcdbOpenObject(s, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return s;
}

// Works in layers: violations, the solid line, the elements with their arrows, the PIs, then the
// labels. The style opened here stays open until the PIs are done, because the two lambdas read
// its components through it. Without a style, nothing is drawn and the labels are skipped too.
bool KxDbAlignment::worldDraw(ZcGiWorldDraw* wd) {
  assertReadEnabled();
  // Sub-entities dragged by grips are shown by the grip code alone.
  if (wd->isDragging() && gsMarkerCount() > 0) {
    m_labelSet.generateLabels(wd, this, nullptr);
    return false;
  }
  KxDbAlignmentStyle* s = style();
  if (s == nullptr) return true;
  ZcGiSubEntityTraits& traits = wd->subEntityTraits();
  const ZcGiWorldGeometry& geometry = wd->geometry();

  // Left out while dragging, so the check does not run again for each drag frame. It comes before
  // the element passes and sets its own pens, which does no harm because use() applies a
  // component's pen before that component is drawn.
  if (!wd->isDragging() && m_bCheckError != 0 && s_pDrawErrors != nullptr) s_pDrawErrors(wd, this);

  // The component in force when it is to be drawn, its pen applied.
  auto use = [&](int index) -> bool {
    // Tests and applies in one step: on true the component's pen is already in the traits, on
    // false the traits are untouched. Call it directly before the geometry it is meant for, since
    // the next successful call replaces the pen.
    KxRsDisplayStyle* c = agDisplay(s, index, wd);
    if (c == nullptr || !c->visibleForDraw(this)) return false;
    c->setSubEntityTraits(traits, this);
    return true;
  };
  auto visible = [&](int index) -> bool {
    // The same test as use() without touching the traits, for places where work such as sampling
    // or setting the marker comes between the test and the pen.
    KxRsDisplayStyle* c = agDisplay(s, index, wd);
    return c != nullptr && c->visibleForDraw(this) != 0;
  };
  const std::uint32_t segments = s->spiralSegmentCount();
  const int n = m_plan.count();

  // The whole line.
  if (visible(kAgSolidLine)) {
    // Gathers one chain of points over all elements, so that the line is drawn as a single
    // polyline and its linetype can run on across element joints. Breaks add no points and are
    // therefore bridged.
    std::vector<ZcGePoint3d> points;
    for (int i = 0; i < n; ++i) {
      const KxRsPlanEntity* e = m_plan.at(i);
      const bool lastElement = i == n - 1;
      if (const KxRsPlanEntityTangent* t = e->asTangent()) {
        points.push_back(agPoint3d(t->startPoint(0)));
        // A tangent gives its start alone, because the following element opens with the shared
        // joint. The last one has no follower and must add its end itself.
        if (lastElement) points.push_back(agPoint3d(t->endPoint(0)));
      } else if (e->asCurve() != nullptr || e->asSpiral() != nullptr) {
        ZcArray<ZcGePoint2d> samples;
        const double step = e->asCurve() != nullptr ? 1.0 : static_cast<double>(segments);
        e->getSamplePoints(samples, KxSt::kFixingStep, step, 10, 1);
        int count = samples.length();
        // The last sample of an inner element is the first point of the next one. With 4 samples
        // an inner curve gives 3 points, while a final curve gives all 4 and so closes the line at
        // its end.
        if (!lastElement && count > 0) --count;
        for (int k = 0; k < count; ++k) points.push_back(agPoint3d(samples[k]));
      }
    }
    if (use(kAgSolidLine))
      geometry.polyline(static_cast<Adesk::UInt32>(points.size()), points.data(), nullptr, -1);
  }

  // The elements, each under its own marker.
  for (int i = 0; i < n; ++i) {
    KxRsPlanEntity* e = m_plan.at(i);
    switch (e->type()) {
      case KxSt::kPlanEntityTangent: {
        if (visible(kAgTangent)) {
          // The marker is the element index plus 1, since 0 stands for the whole alignment in
          // getGsMarkersAtSubentPath. getOsnapPoints subtracts the 1 again, so the two must change
          // together.
          traits.setSelectionMarker(i + 1);
          use(kAgTangent);
          e->draw(wd);
        }
        if (use(kAgArrow)) {
          ZcDbLine line(agPoint3d(e->startPoint(0)), agPoint3d(e->endPoint(0)));
          KxDbObjectStyle::worldDrawArrow(wd, line, nullptr, 1, kAgArrowLength, kAgArrowWidth);
        }
        break;
      }
      case KxSt::kPlanEntityCurve: {
        if (visible(kAgCurve)) {
          traits.setSelectionMarker(i + 1);
          use(kAgCurve);
          e->draw(wd);
        }
        if (use(kAgArrow)) {
          // The arrow is laid along a temporary two-vertex polyline. The bulge sits on the first
          // vertex because a vertex's bulge shapes the segment that leaves it; the second vertex
          // has no segment and gets 0.
          ZcDbPolyline arc;
          arc.addVertexAt(0, e->startPoint(0), e->asCurve()->bulge(), -1.0, -1.0);
          arc.addVertexAt(1, e->endPoint(0), 0.0, -1.0, -1.0);
          KxDbObjectStyle::worldDrawArrow(wd, arc, nullptr, 1, kAgArrowLength, kAgArrowWidth);
        }
        break;
      }
      case KxSt::kPlanEntitySpiral: {
        KxRsPlanEntitySpiral* sp = e->asSpiral();
        if (visible(kAgSpiral)) {
          traits.setSelectionMarker(i + 1);
          sp->setDrawSegmentCount(static_cast<int>(segments));
          use(kAgSpiral);
          e->draw(wd);
        }
        if (use(kAgArrow)) {
          ZcArray<ZcGePoint3d> chain;
          // The step is the element's length over the chord count: a spiral 60 long with 20
          // segments is chained in steps of 3, and with 0 segments in one step of 60.
          sp->spiral().math_getPolyline(e->length(0) / agArrowChords(s), chain);
          ZcDbPolyline line;
          for (int k = 0; k < chain.length(); ++k)
            line.addVertexAt(static_cast<unsigned>(k), ZcGePoint2d(chain[k].x, chain[k].y), 0.0, -1.0, -1.0);
          KxDbObjectStyle::worldDrawArrow(wd, line, nullptr, 1, kAgArrowLength, kAgArrowWidth);
        }
        break;
      }
      case KxSt::kPlanEntityBreak:
        if (visible(kAgBreak)) {
          traits.setSelectionMarker(i + 1);
          use(kAgBreak);
          e->draw(wd);
        }
        break;
      default:
        break;
    }
  }

  // The PIs.
  traits.setSelectionMarker(kAgPIMarker);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  m_plan.getTangentIntersectionPoints(pis, 0, 0, 0);
  for (int k = 0; k < pis.length(); ++k) {
    const KxRsAlignmentPlan::PIInfo& pi = pis[k];
    // Extensions belong to PIs where the line leaves the tangents before reaching the PI. Where
    // the back and ahead points coincide there is no gap to bridge, and two lines of no length
    // would result.
    const bool rounded = pi.type == KxSt::kPIGroup || pi.isParametric != 0;
    if (rounded && !pi.backPoint.isEqualTo(pi.aheadPoint) && use(kAgExtension)) {
      const ZcGePoint3d in[2] = {agPoint3d(pi.backPoint), agPoint3d(pi.point)};
      const ZcGePoint3d out[2] = {agPoint3d(pi.point), agPoint3d(pi.aheadPoint)};
      geometry.polyline(2, in, nullptr, -1);
      geometry.polyline(2, out, nullptr, -1);
    }
    if (use(kAgPI)) KxDbObjectStyle::worldDrawCross(wd, agPoint3d(pi.point), nullptr, 0.0);
  }
  // The plan's two ends get a cross as well, with the pen of the PI component. An invalid plan is
  // not asked for its end points.
  if (m_plan.isValid() && use(kAgPI)) {
    KxDbObjectStyle::worldDrawCross(wd, agPoint3d(m_plan.startPoint()), nullptr, 0.0);
    KxDbObjectStyle::worldDrawCross(wd, agPoint3d(m_plan.endPoint()), nullptr, 0.0);
  }
  // Closes what style() opened. The lambdas above hold this pointer, so neither may be called
  // below this line.
  s->close();
  // The labels of the label set's generators, in plan views.
  if (!wd->isDragging() && kxutIsPlanView(wd)) m_labelSet.drawAll(wd, this);
  return true;
}

// Builds one polyline for the whole plan and appends it to the array, whose receiver then owns it.
// Each element adds only what follows its start, because the start is already the last vertex. An
// empty plan returns false and leaves the array as it was.
bool KxDbAlignment::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  const int n = m_plan.count();
  if (n == 0) return false;
  auto* polyline = new ZcDbPolyline();
  auto add = [&](const ZcGePoint2d& p) { polyline->addVertexAt(polyline->numVerts(), p, 0.0, -1.0, -1.0); };
  add(m_plan.startPoint());
  for (int i = 0; i < n; ++i) {
    const KxRsPlanEntity* e = m_plan.at(i);
    ZcArray<ZcGePoint2d> samples;
    if (e->asTangent() != nullptr) {
      add(e->endPoint(0));
    } else if (e->asCurve() != nullptr) {
      // Three points on the arc are enough to fix its bulge. A curve that yields no samples is
      // passed over, and the polyline then runs straight to the next vertex added.
      if (!e->getSamplePoints(samples, KxSt::kFixingCount, 1.0, 3, 1)) continue;
      double bulge = 0.0;
      kxutGetBulgeFrom3Point(agPoint3d(samples[0]), agPoint3d(samples[1]), agPoint3d(samples[2]), bulge);
      // The bulge goes on the vertex already there, where the arc begins, and must be set before
      // the end point is added. Afterwards numVerts() - 1 would name the arc's end and bend the
      // following segment instead.
      polyline->setBulgeAt(polyline->numVerts() - 1, bulge);
      add(e->endPoint(0));
    } else if (e->asSpiral() != nullptr) {
      e->getSamplePoints(samples, KxSt::kFixingCount, 1.0, 10, 1);
      // Sample 0 is the joint already present as the last vertex, so counting starts at 1. The
      // spiral becomes a chain of straight chords.
      for (int k = 1; k < samples.length(); ++k) add(samples[k]);
    }
  }
  entities.append(polyline);
  return true;
}

Zcad::ErrorStatus KxDbAlignment::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  // Node snap offers just the PI nearest to the pick, measured in plan without regard to
  // elevation. At equal distance the earlier PI stays, because the comparison is strict.
  if (osnapMode == ZcDb::kOsModeNode) {
    ZcArray<KxRsAlignmentPlan::PIInfo> pis;
    m_plan.getTangentIntersectionPoints(pis, 0, 0, 0);
    int nearest = -1;
    double best = 0.0;
    const ZcGePoint2d pick(pickPoint.x, pickPoint.y);
    for (int k = 0; k < pis.length(); ++k) {
      const double d = pis[k].point.distanceTo(pick);
      if (nearest < 0 || d < best) {
        nearest = k;
        best = d;
      }
    }
    if (nearest >= 0) snapPoints.append(agPoint3d(pis[nearest].point));
  }
  // Runs for the other snap modes and for Node alike. With 5 elements, marker 3 leads to index 2,
  // while 0, negative label markers and kAgPIMarker fall outside and add nothing.
  if (gsSelectionMark >= 1 && gsSelectionMark <= m_plan.count()) {
    // The element is turned into a temporary host entity that computes the snap points itself. The
    // pointer owns it and deletes it at the end of this block.
    std::unique_ptr<ZcDbEntity> picture(m_plan.at(static_cast<int>(gsSelectionMark - 1))->acadEntity());
    if (picture) picture->getOsnapPoints(osnapMode, 0, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::highlight(const ZcDbFullSubentPath& subId, bool highlightAll) const {
  // Negative indexes name labels and are passed on unchanged. Whatever else is picked is replaced
  // by index 0, which getGsMarkersAtSubentPath expands to all elements, so picking one tangent
  // highlights the whole line.
  if (subId.subentId().index() < 0) return KxDbStyleCurve::highlight(subId, highlightAll);
  return KxDbStyleCurve::highlight(ZcDbFullSubentPath(objectId(), ZcDb::kClassSubentType, 0), highlightAll);
}

bool KxDbAlignment::modelLabels(ZcDbVoidPtrArray& entities, int hideLabels) const {
  assertReadEnabled();
  // A drawing context that collects entities instead of showing them. The standalone labels and
  // then the generators draw into it, and entityArray hands over the result at the end.
  KxGiWorldDraw capture;
  capture.setInitialProps(const_cast<KxDbAlignment*>(this));
  // The set lists the alignment's own standalone labels; one that does not
  // open for write as an alignment label (erased, another class) is left
  // out. The label class belongs to a higher part of the module and is
  // found by its name.
  ZcRxClass* labelClass = ZcRxClass::cast(zcrxClassDictionary->at(L"KxDbAlignmentLabel"));
  const ZcDbObjectIdArray ids = m_labelSet.getLabelsArray();
  for (int i = 0; i < ids.length(); ++i) {
    KxDbLabel* label = nullptr;
    if (labelClass == nullptr || ids[i].isNull()) continue;
    ZcDbObject* probe = nullptr;
    if (zcdbOpenObject(probe, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool alignmentLabel = probe->isKindOf(labelClass);
    // The class is tested under a read open, so foreign objects are never opened for write. The
    // probe has to be closed first, because an object still open for read cannot be opened for
    // write in the next line.
    probe->close();
    if (!alignmentLabel || zcdbOpenObject(label, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    label->generateLabel(&capture, const_cast<KxDbAlignment*>(this));
    if (hideLabels != 0) label->setVisibility(ZcDb::kInvisible, true);
    label->close();
  }
  auto* self = const_cast<KxDbAlignment*>(this);
  KxDbAlignmentLabelSet& set = self->m_labelSet;
  for (int i = 0; i < set.count(); ++i) set.at(i)->generateLabels(&capture, self);
  capture.entityArray(entities);
  // The entities handed out replace the generated labels: the generators
  // are switched off (which needs the alignment open for write).
  if (hideLabels != 0)
    for (int i = 0; i < set.count(); ++i) set.at(i)->setVisibility(0);
  return true;
}

// Works on a copy of the plan, so the dump leaves the alignment itself unchanged. The tables are
// printed only if the polyline could be built, and the polyline is deleted on both ways out.
void KxDbAlignment::testPolyline(int) const {
  assertReadEnabled();
  KxMtAlignment workbench(m_plan);
  ZcDbPolyline* polyline = nullptr;
  if (workbench.getPolyline(polyline) == 0 || polyline == nullptr) {
    delete polyline;
    return;
  }
  const ZcArray<KxMtAlignment::VertexSmooth>& smooths = workbench.getVertexes();
  zcutPrintf(L"\n******* VertexSmoothArray *********");
  for (int i = 0; i < smooths.length(); ++i) {
    const KxMtAlignment::VertexSmooth& v = smooths[i];
    zcutPrintf(L"\n****%d:", i);
    zcutPrintf(L"\nvertex = %d", v.vertex);
    zcutPrintf(L"\ncurveRadius = %f", v.curveRadius);
    zcutPrintf(L"\ninSpiralLength = %f", v.inSpiralLength);
    zcutPrintf(L"\nuseCurve = %d", v.useCurve);
    zcutPrintf(L"\noutSpiralLength = %f", v.outSpiralLength);
    zcutPrintf(L"\nindexInSpiral = %d", v.indexInSpiral);
    zcutPrintf(L"\nindexCurve = %d", v.indexCurve);
    zcutPrintf(L"\nindexOutSpiral = %d", v.indexOutSpiral);
    zcutPrintf(L"\nbBreak = %d\n", v.bBreak);
  }
  const ZcArray<KxMtAlignment::SegmentSpiral>& spirals = workbench.getSpirals();
  zcutPrintf(L"\n******* SegmentSpiralArray *********");
  for (int i = 0; i < spirals.length(); ++i) {
    const KxMtAlignment::SegmentSpiral& sp = spirals[i];
    zcutPrintf(L"\n****%d: ", i);
    zcutPrintf(L"\nvertex: %d", sp.vertex);
    zcutPrintf(L"\nstartGripIndex: %d", sp.startGripIndex);
    zcutPrintf(L"\nendGripIndex: %d", sp.endGripIndex);
    zcutPrintf(L"\nbasePoint: [%f; %f]", sp.basePoint.x, sp.basePoint.y);
    zcutPrintf(L"\nbaseLength: %f", sp.baseLength);
    zcutPrintf(L"\nstartRadius: %f", sp.startRadius);
    zcutPrintf(L"\nendRadius: %f", sp.endRadius);
    zcutPrintf(L"\nstartAngle: %f", sp.startAngle);
    zcutPrintf(L"\noffset: %f", sp.offset);
  }
  kxutDrawCrossByPolyline(polyline, 1, 0.025, 0, 1);
  delete polyline;
}
