// The profile's drawing: once in every profile view of its list, in that
// view's station/elevation system and with the view's style (fill and cut
// areas and height texts against the comparison profile, the solid line,
// the PVIs), and as a 3D chain above the alignment for a profile of a
// project.
#include "KxDbProfile.h"

#include "KxDbProfileStyle.h"
#include "KxPfViewFrame.h"
#include "KxMtProfile.h"
#include "KxPfProfileDrawCalls.h"
#include "KxRsProfileOverride.h"
#include "KxRsProfilePVI.h"

#include "KxDbAlignment.h"
#include <appearance/KxDbBaseView.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStStationEquation.h>
#include <appearance/KxStStationEquations.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <foundation/KxBsServices.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <ge/Polyline2d.h>
#include <gi/ClipBoundary.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <cmath>
#include <memory>

namespace {

// The selection marker of the fill and cut areas: 0x80000000 taken as a
// signed 32-bit value.
constexpr long kPfdAreaMarker = -2147483647L - 1L;
constexpr long kPfdChainMarker = 0x7FFFFFFFL;

// The component at the index in the list the drawing asks for (2D in a plan
// view, else 3D); null when the list is shorter.
KxRsDisplayStyle* PfdComponent(const KxDbProfileStyle* style, ZcGiWorldDraw* draw, int index) {
  if (style == nullptr) return nullptr;
  const bool plan = style->isView2D(draw) != 0;
  if (index < 0 || index >= (plan ? style->displayStyle2dCount() : style->displayStyle3dCount())) return nullptr;
  return plan ? style->displayStyle2dAt(index) : style->displayStyle3dAt(index);
}

KxRsDisplayStyle* PfdVisible(const KxDbProfileStyle* style, ZcGiWorldDraw* draw, int index,
                             const KxDbProfile* profile) {
  KxRsDisplayStyle* component = PfdComponent(style, draw, index);
  return component != nullptr && component->visibleForDraw(profile) != 0 ? component : nullptr;
}

KxRsDisplayHatchStyle* PfdHatch(const KxDbProfileStyle* style, ZcGiWorldDraw* draw, int index) {
  if (style == nullptr) return nullptr;
  return index == KxDbProfileStyle::kHatchAreaFill ? style->displayHatchAreaFill(draw)
                                                   : style->displayHatchAreaCut(draw);
}

struct PfdStyleCloser {
  void operator()(KxDbProfileStyle* style) const {
    if (style != nullptr) style->close();
  }
};
using PfdStyleHolder = std::unique_ptr<KxDbProfileStyle, PfdStyleCloser>;

struct PfdProfileCloser {
  void operator()(KxDbProfile* profile) const {
    if (profile != nullptr) profile->close();
  }
};

KxDbProfile* PfdOpenProfile(const ZcDbObjectId& id) {
  KxDbProfile* profile = nullptr;
  if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return profile;
}

// The block number of a length on the alignment's stations: through the
// station alignment and its station index when it counts by one, through the
// alignment's own station index when it counts by one without a station
// alignment, else by the alignment's 100 m blocks of the unconverted length;
// false when the length has no such station.
bool PfdBlockNumber(const KxDbAlignment* alignment, double length, int& block) {
  double remainder = 0.0;
  if (alignment->useStationAlignment() != 0) {
    const double converted = alignment->convertLength(length, 1);
    if (converted == KxSt::kNoValue) return false;
    if (alignment->stationAlignmentUseStationIndex() != 0)
      return alignment->stationAlignmentEquations().externalStation(
                 converted, block, remainder, alignment->stationAlignmentStationIndex(), ZcGeContext::gTol) != 0;
  } else if (alignment->useStationIndex() != 0) {
    return alignment->equations().externalStation(length, block, remainder, alignment->stationIndex(),
                                                  ZcGeContext::gTol) != 0;
  }
  return alignment->equations()[KxSt::kStationDelimiter100].externalStation(length, block, remainder,
                                                                            ZcGeContext::gTol) != 0;
}

}  // namespace

const KxDbProfileLabelSet& KxDbProfile::overrideLabelSet(int index) const {
  // An index outside the list would read past the records (a crash): it
  // takes the profile's own label set, like a record without its own.
  const KxRsProfileOverride* record = index >= 0 && index < viewCount() ? overrideAt(index) : nullptr;
  return record != nullptr && record->overrideLabelSet() != 0 ? record->labelSet() : labelSet();
}

// Each generator of the label set draws its labels in the view, in list
// order.
static void PfdGenerateLabels(const KxDbProfileLabelSet& labels, ZcGiWorldDraw* draw, KxDbProfile* profile,
                              KxDbProfileView* view) {
  for (int i = 0; i < labels.count(); ++i)
    if (const KxRsProfileGenerator* generator = labels.at(i); generator != nullptr)
      kxpfGenerateProfileLabels(generator, draw, profile, view);
}

bool KxDbProfile::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  const bool project = hasProject() != 0;
  if (project) KxMtProfile::openAlignmentProfile(this);
  const bool dragging = draw->isDragging();

  for (int k = 0; k < m_views.length(); ++k) {
    KxDbProfileView* profileView = viewAt(k, ZcDb::kForRead);
    if (profileView == nullptr) continue;
    const KxPfViewFrame viewFrame = kxpfViewFrame(profileView);
    const KxPfViewFrame* view = &viewFrame;
    const bool viewAlignment = project && view->number != number();
    if (viewAlignment) KxMtProfile::openAlignmentView(profileView);
    const KxRsProfileOverride* record = overrideAt(k);
    if (record == nullptr || record->drawProfile() != 0) {
      // A style that cannot be opened draws nothing in this view.
      PfdStyleHolder style(record != nullptr && record->overrideStyle() != 0 ? record->style() : this->style());
      if (style != nullptr) {
        const long marker = k + 1;
        KxDbBaseView* baseView = kxpfViewBase(profileView);
        if (baseView->useFaults() != 0) {
          // The view's fault views (none when no fault is entered), copies
          // outside the database: the line in each, then the labels in each
          // and the copy deleted; no areas and no height texts.
          ZcArray<void*> subViews;
          baseView->getFaultViews(subViews);
          draw->subEntityTraits().setSelectionMarker(marker);
          for (int i = 0; i < subViews.length(); ++i)
            worldDrawProfileLine(draw, static_cast<KxDbProfileView*>(subViews[i]), style.get(), nullptr, 0, marker);
          for (int i = 0; i < subViews.length(); ++i) {
            auto* subView = static_cast<KxDbProfileView*>(subViews[i]);
            if (!dragging) PfdGenerateLabels(overrideLabelSet(k), draw, this, subView);
            delete kxpfViewBase(subView);
          }
        } else {
          draw->subEntityTraits().setSelectionMarker(kPfdAreaMarker);
          if (!dragging && (PfdVisible(style.get(), draw, KxDbProfileStyle::kAreaFill, this) != nullptr ||
                            PfdVisible(style.get(), draw, KxDbProfileStyle::kAreaCut, this) != nullptr))
            worldDrawAreas(draw, view, style.get(), k);
          if (!dragging && (PfdVisible(style.get(), draw, KxDbProfileStyle::kElevationFill, this) != nullptr ||
                            PfdVisible(style.get(), draw, KxDbProfileStyle::kElevationCut, this) != nullptr))
            worldDrawHeightTexts(draw, view, style.get(), k);
          draw->subEntityTraits().setSelectionMarker(marker);
          if (dragging && !m_draggedPVIs.isEmpty())
            worldDrawProfileLine(draw, profileView, style.get(), m_draggedPVIs.asArrayPtr(), m_draggedPVIs.length(),
                                 marker);
          else
            worldDrawProfileLine(draw, profileView, style.get(), nullptr, 0, marker);
          if (!dragging) PfdGenerateLabels(overrideLabelSet(k), draw, this, profileView);
        }
      }
    }
    if (viewAlignment) KxMtProfile::closeAlignmentView();
    kxpfViewClose(profileView);
  }
  if (project) {
    KxMtProfile::closeAlignmentProfile();
    PfdStyleHolder style(this->style());
    if (style != nullptr && PfdVisible(style.get(), draw, KxDbProfileStyle::kChain3d, this) != nullptr)
      worldDrawChain3d(draw, style.get());
  }
  return true;
}

int KxDbProfile::worldDrawProfileLine(ZcGiWorldDraw* draw, KxDbProfileView* profileView, KxDbProfileStyle* style,
                                      const int* indices, int count, long marker) {
  // The view's mapping, taken once for the line and every PVI.
  const KxPfViewFrame view = kxpfViewFrame(profileView);
  ZcArray<int> list;
  if (indices == nullptr) {
    for (int i = 0; i < m_pvis.length(); ++i) list.append(i);
  } else {
    // The dragged indices outlive the PVIs they name: a PVI removed after a
    // grip move leaves an index past the list's end, which a later drag (a
    // move of the whole profile) would read beyond the PVIs (a crash); such
    // indices are left out.
    for (int i = 0; i < count; ++i)
      if (indices[i] >= 0 && indices[i] < m_pvis.length()) list.append(indices[i]);
  }
  if (list.isEmpty()) return 1;
  if (marker != 0) draw->subEntityTraits().setSelectionMarker(marker);

  if (KxRsDisplayStyle* line = PfdVisible(style, draw, KxDbProfileStyle::kSolidLine, this); line != nullptr) {
    const ZcGeLineSeg2d diagonal = view.acadDiagonal();
    double x0 = diagonal.startPoint().x, x1 = diagonal.endPoint().x;
    const double y0 = diagonal.startPoint().y, y1 = diagonal.endPoint().y;
    if (m_profileType == KxPf::kProfileOffset) {
      if (m_offsetStartStation > view.startStation)
        x0 = view.transToAcad(ZcGePoint2d(m_offsetStartStation, 0.0), 0).x;
      if (m_offsetEndStation < view.endStation)
        x1 = view.transToAcad(ZcGePoint2d(m_offsetEndStation, 0.0), 0).x;
    }
    const bool preview = kxbsIsDrawPreview() != FALSE;
    ZcGiClipBoundary clip;
    clip.m_aptPoints.append(ZcGePoint2d(x0, y0));
    clip.m_aptPoints.append(ZcGePoint2d(x0, y1));
    clip.m_aptPoints.append(ZcGePoint2d(x1, y1));
    clip.m_aptPoints.append(ZcGePoint2d(x1, y0));
    const bool pushed = !preview && draw->geometry().pushClipBoundary(&clip);
    ZcGePoint3dArray run;
    for (int i = 0; i < list.length(); ++i) {
      ZcGePoint2dArray points;
      m_pvis[list[i]]->getPolyline(style, points);
      for (int j = 0; j < points.length(); ++j) run.append(view.transToAcad(points[j], 0));
      const bool joins = i + 1 < list.length() && list[i + 1] == list[i] + 1;
      if (joins) {
        if (!run.isEmpty()) run.removeLast();
        continue;
      }
      if (!run.isEmpty()) {
        line->setSubEntityTraits(draw->subEntityTraits(), this);
        draw->geometry().polyline(static_cast<Adesk::UInt32>(run.length()), run.asArrayPtr());
      }
      run.setLogicalLength(0);
    }
    if (pushed) draw->geometry().popClipBoundary();
  }
  for (int i = 0; i < list.length(); ++i) m_pvis[list[i]]->worldDrawInFrame(draw, view, style);
  return 1;
}

void KxDbProfile::worldDrawAreas(ZcGiWorldDraw* draw, const KxPfViewFrame* view, const KxDbProfileStyle* style,
                                 int k) const {
  std::unique_ptr<KxDbProfile, PfdProfileCloser> other(PfdOpenProfile(m_profileOtherId));
  if (other == nullptr) return;
  PfdStyleHolder otherStyle(other->overrideStyle(k));
  double fill = 0.0, cut = 0.0;
  ZcArray<ZcGePolyline2d*> fills, cuts;
  if (getVolumeArea(style, other.get(), otherStyle.get(), fill, cut, &fills, &cuts) != 0) {
    const bool preview = kxbsIsDrawPreview() != FALSE;
    const struct {
      int component, hatch;
      ZcArray<ZcGePolyline2d*>* outlines;
    } kinds[2] = {{KxDbProfileStyle::kAreaFill, KxDbProfileStyle::kHatchAreaFill, &fills},
                  {KxDbProfileStyle::kAreaCut, KxDbProfileStyle::kHatchAreaCut, &cuts}};
    for (const auto& kind : kinds) {
      KxRsDisplayStyle* component = PfdVisible(style, draw, kind.component, this);
      KxRsDisplayHatchStyle* pattern = PfdHatch(style, draw, kind.hatch);
      // A style read from a drawing may carry fewer hatch components than
      // area components (the lists are filed with their own counts): the
      // missing pattern would be read through a null component (a crash),
      // so such an area kind draws no hatch.
      if (component == nullptr || pattern == nullptr) continue;
      for (int i = 0; i < kind.outlines->length(); ++i) {
        const ZcGePolyline2d* outline = (*kind.outlines)[i];
        ZcGePoint2dArray points;
        ZcGeDoubleArray bulges;
        for (int j = 0; j < outline->numFitPoints(); ++j) {
          const ZcGePoint3d p = view->transToAcad(outline->fitPointAt(j), 0);
          points.append(ZcGePoint2d(p.x, p.y));
          bulges.append(0.0);
        }
        auto hatch = std::make_unique<ZcDbHatch>();
        hatch->setHatchObjectType(ZcDbHatch::kHatchObject);
        hatch->appendLoop(2, points, bulges);
        hatch->setPatternAngle(pattern->angle());
        hatch->setPatternScale(pattern->scale());
        hatch->setPattern(static_cast<ZcDbHatch::HatchPatternType>(pattern->type()), pattern->hatchName());
        hatch->setAssociative(false);
        hatch->setElevation(0.0);
        hatch->evaluateHatch();
        component->setSubEntityTraits(draw->subEntityTraits(), this);
        component->setEntityProperties(hatch.get(), this);
        if (preview) draw->geometry().draw(hatch.get());
        else kxstDrawHatch(draw, hatch.get());
      }
    }
  }
  for (int i = 0; i < fills.length(); ++i) delete fills[i];
  for (int i = 0; i < cuts.length(); ++i) delete cuts[i];
}

void KxDbProfile::worldDrawHeightTexts(ZcGiWorldDraw* draw, const KxPfViewFrame* view, const KxDbProfileStyle* style,
                                       int k) const {
  std::unique_ptr<KxDbProfile, PfdProfileCloser> other(PfdOpenProfile(m_profileOtherId));
  if (other == nullptr) return;
  // A copy of the drawing's elevation format with the style's own format
  // string; the drawing's object is left as it is.
  std::unique_ptr<KxStValue> format(kxstSettingsValue(KxSt::kValueElevation, view->database, nullptr)->clone());
  format->setFormatString(style->workTextFormat());
  auto text = std::make_unique<ZcDbMText>();
  text->setDatabaseDefaults(view->database);
  text->setTextStyle(style->workTextStyle());
  text->setTextHeight(style->workTextHeight());
  text->setRotation(1.5707963267948966);

  ZcGeDoubleArray stations;
  if (style->workPointStart() != 0) stations.append(startStation());
  if (style->workPointEnd() != 0) stations.append(endStation());
  if (style->workPointKilometre() != 0 || style->workPointStationMajor() != 0 || style->workPointStationMinor() != 0) {
    if (KxDbAlignment* alignment = this->alignment(); alignment != nullptr) {
      ZcArray<double> list;
      alignment->getStationLength(list, 1, 1, style->workPointStationMinorStep(), KxSt::kStationDelimiter100);
      for (int i = 0; i < list.length(); ++i) {
        const double v = list[i];
        int block = 0;
        if (style->workPointKilometre() != 0 && PfdBlockNumber(alignment, v, block) && block % 10 == 0)
          stations.append(v);
        if (style->workPointStationMajor() != 0 && v >= 0.0) stations.append(v);
        if (style->workPointStationMinor() != 0 && v < 0.0) stations.append(std::fabs(v));
      }
      alignment->close();
    }
  }
  if (style->workPointPVIProfile1() != 0) getPVIStation(stations, 0, 0);
  if (style->workPointPVIProfile2() != 0) other->getPVIStation(stations, 0, 0);
  ZcGePoint2dArray points;
  const auto appendStations = [&](const ZcGePoint2dArray& from) {
    for (int i = 0; i < from.length(); ++i) stations.append(from[i].x);
  };
  if (style->workPointVGProfile1() != 0) { points.setLogicalLength(0); getVGPoints(points); appendStations(points); }
  if (style->workPointVGProfile2() != 0) { points.setLogicalLength(0); other->getVGPoints(points); appendStations(points); }
  if (style->workPointExtremumProfile1() != 0) { points.setLogicalLength(0); getExtremumPoints(points); appendStations(points); }
  if (style->workPointExtremumProfile2() != 0) {
    points.setLogicalLength(0);
    other->getExtremumPoints(points);
    appendStations(points);
  }
  if (style->workPointIntersect() != 0) {
    // The comparison profile's marker of this view: its position in that
    // profile's list plus 1, 0 (all its views) when it is not shown here.
    Adesk::GsMarker otherMarker = 0;
    for (int j = 0; j < other->viewCount(); ++j)
      if (other->viewIdAt(j) == view->viewId) {
        otherMarker = j + 1;
        break;
      }
    ZcGePoint3dArray crossings;
    if (intersectWith(other.get(), ZcDb::kOnBothOperands, crossings, k + 1, otherMarker) == Zcad::eOk)
      for (int i = 0; i < crossings.length(); ++i) stations.append(view->transToStEl(crossings[i], 0).x);
  }
  if (style->workPointStationData() != 0) kxpfStationDataStations(this, workStationDataName(), stations);

  const double tol = ZcGeContext::gTol.equalPoint();
  const double v0 = view->startStation, v1 = view->endStation;
  const double offset = std::fabs(style->workTextOffset());
  for (int i = 0; i < stations.length(); ++i) {
    const double s = stations[i];
    if (!(std::fabs(s - v0) <= tol || std::fabs(s - v1) <= tol || (s > v0 && s < v1))) continue;
    const double e1 = elevationAt(s), e2 = other->elevationAt(s);
    if (e1 == KxSt::kNoValue || e2 == KxSt::kNoValue) continue;
    const ZcGePoint3d p = view->transToAcad(s, e1, 0);
    const double d = e1 - e2;
    const bool isCut = d < 0.0;
    KxRsDisplayStyle* component =
        PfdVisible(style, draw, isCut ? KxDbProfileStyle::kElevationCut : KxDbProfileStyle::kElevationFill, this);
    if (component == nullptr) continue;
    component->setSubEntityTraits(draw->subEntityTraits(), this);
    text->setAttachment(isCut ? ZcDbMText::kMiddleRight : ZcDbMText::kMiddleLeft);
    text->setLocation(ZcGePoint3d(p.x, isCut ? p.y - offset : p.y + offset, 0.0));
    const CString value = format->valueString(d);
    text->setContents(value.GetString());
    kxstDrawMText(draw, text.get());
  }
}

void KxDbProfile::worldDrawChain3d(ZcGiWorldDraw* draw, const KxDbProfileStyle* style) const {
  KxDbAlignment* alignment = this->alignment();
  if (alignment == nullptr) return;
  const KxRsAlignmentPlan& plan = alignment->plan();
  const double step = style->chain3dStep();
  // A step that is not positive never advances: no chain.
  if (plan.isValid() != 0 && step > 0.0 && std::isfinite(step)) {
    const double l = startStation(), m = endStation(), t = plan.endStation();
    ZcGeDoubleArray stations;
    bool hasL = false, hasM = false;
    // The grid from the first multiple at or below L, not from 0.
    const double first = l > 0.0 ? std::floor(l / step) : 0.0;
    for (long long n = static_cast<long long>(first); t >= 0.0; ++n) {
      const double s = static_cast<double>(n) * step;
      if (s > t || s > m) break;
      if (s < l) continue;
      hasL = hasL || s == l;
      hasM = hasM || s == m;
      stations.append(s);
    }
    if (!hasL) stations.insertAt(0, l);
    if (!hasM) stations.append(m);
    ZcGePoint3dArray points;
    for (int i = 0; i < stations.length(); ++i) {
      const ZcGePoint2d at = plan.pointLocation(stations[i], 0.0);
      if (at.x == KxSt::kNoValue && at.y == KxSt::kNoValue) continue;
      const double e = elevationAt(stations[i]);
      if (e == KxSt::kNoValue) continue;
      points.append(ZcGePoint3d(at.x, at.y, e));
    }
    KxRsDisplayStyle* chain = PfdComponent(style, draw, KxDbProfileStyle::kChain3d);
    chain->setSubEntityTraits(draw->subEntityTraits(), this);
    draw->subEntityTraits().setSelectionMarker(kPfdChainMarker);
    for (int i = 0; i + 1 < points.length(); ++i) {
      ZcGePoint3d pair[2] = {points[i], points[i + 1]};
      draw->geometry().polyline(2, pair);
    }
  }
  alignment->close();
}
