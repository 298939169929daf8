// How a profile label generator puts its labels on a profile in one view:
// the picks of each kind (stations, PVIs, tangents, curves, plan and
// vertical geometry points, station data values, work elevations, the
// ends), the style that draws them and the generation context.
#include "KxRsProfileGenerator.h"

#include "KxPfGeneratorFrame.h"
#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxDbProfileStationDataSet.h"
#include "KxPfViewFrame.h"
#include "KxMtProfile.h"
#include "KxPfProfileDrawCalls.h"
#include "KxRsProfilePVI.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <KxDbAlignment.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStStationEquations.h>
#include <db/Database.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <cmath>
#include <vector>

// The one context shared by all generators: generateLabels fills it, the drawing methods set the
// current pick in it before each label, and clearLayout empties it. Being static, it serves one
// generator at a time, so drawing must not be nested or run in parallel.
KxRsProfileGenerator::LayoutData KxRsProfileGenerator::layout_data;

namespace {

using PfGen = KxRsProfileGenerator;

// The frame of the view being drawn into, filled once when a generator
// starts drawing and valid until the context is cleared.
KxPfViewFrame s_frame;
// The view s_frame was filled from, compared by address only; null means that the frame belongs to
// no view.
const KxDbProfileView* s_frameView = nullptr;

// The generator's label style (or another style it draws with) open for
// read; a failed open stops the host through the failed-open abort.
KxDbLabelStyle* PfGenOpenStyle(const ZcDbObjectId& id) {
  KxDbLabelStyle* style = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(style, id, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxRsProfileGenerator", __LINE__, es);
  return style;
}

bool PfGenStyleVisible(KxDbLabelStyle* style) { return style->visibility().value() != 0; }

// Accepts null, so callers may pass style slots that were never filled. The feature data is
// disconnected first because the pointer must not be used after close().
void PfGenCloseStyle(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  style->disconnectFeatureData();
  style->close();
}

// The second profile open for read; a failed open stops the host through
// the failed-open abort.
KxDbProfile* PfGenOpenProfile(const ZcDbObjectId& id) {
  KxDbProfile* profile = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(profile, id, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxRsProfileGenerator", __LINE__, es);
  return profile;
}

// Draws one label item of the pick set in the context, in place.
void PfGenDraw(ZcGiWorldDraw* draw, KxDbLabelStyle* style) {
  // Set before each label, so that whatever the label draws carries the label marker when it is
  // selected.
  draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(KxSt::kLabelMarker));
  // The label is a temporary without an owner. What it labels comes from layout_data, so the
  // caller has to set the station, PVI index or data value there before calling this.
  KxRsLabel label(nullptr);
  label.drawLabel(draw, style, PfGen::layout_data.drawnProfile);
}

// A station inside the view's station range, either end within the global
// tolerance counting as inside.
bool PfGenInsideView(const KxPfViewFrame& view, double s) {
  const double tol = ZcGeContext::gTol.equalPoint();
  // The two ends are put in order first, as the view may run either way. With a tolerance of 0.001
  // and a view from 100 to 0, station 100.0005 is inside and 100.002 is not.
  const double a = std::fmin(view.startStation, view.endStation);
  const double b = std::fmax(view.startStation, view.endStation);
  return s >= a - tol && s <= b + tol;
}

// The index of the view in a profile's view list plus 1, 0 when absent.
int PfGenViewMarker(const KxDbProfile* profile, const KxPfViewFrame& view) {
  for (int i = 0; i < profile->viewCount(); ++i)
    if (profile->viewIdAt(i) == view.viewId) return i + 1;
  return 0;
}

}  // namespace

const KxPfViewFrame& kxpfGeneratorViewFrame() {
  const KxDbProfileView* view = KxRsProfileGenerator::layout_data.view;
  // Meant for use while layout_data.view is set. After clearLayout both pointers are null, so
  // nothing is refilled and the last frame comes back. The reference is to the shared static,
  // which the next view overwrites.
  if (view != s_frameView) {
    s_frame = kxpfViewFrame(view);
    s_frameView = view;
  }
  return s_frame;
}

// Drops all pointers of the context at once, so none outlives the objects it names. Resetting
// s_frameView makes the next view fill the frame afresh even if it has the same address.
void KxRsProfileGenerator::clearLayout() {
  layout_data = LayoutData();
  s_frameView = nullptr;
}

// A limit counts only while its use flag is 0. With start 100 and useStart 0, station 99 is out
// and 100 is in; with useStart nonzero, 99 passes as well. Both limits are inclusive and have no
// tolerance.
int KxRsProfileGenerator::inRange(double station) const {
  if (useStart() == 0 && station < start()) return 0;
  if (useEnd() == 0 && station > end()) return 0;
  return 1;
}

void KxRsProfileGenerator::generateLabels(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view) {
  if (visibility() == 0) return;
  layout_data.generator = this;
  layout_data.drawnProfile = profile;
  layout_data.view = view;
  // Filled without comparing the view: the same view object may have changed its ranges or
  // position since the last drawing.
  s_frame = kxpfViewFrame(view);
  s_frameView = view;
  switch (generatorType()) {
    case kStationMajor: generateLabelStation(draw, profile, view); break;
    case kPVI: generateLabelPVI(draw, profile, view); break;
    case kTangent: generateLabelTangent(draw, profile, view); break;
    // Crests and sags share a method, as do positive and negative geometry points; each method
    // asks for the generator type again to tell the two apart.
    case kCurveCrest:
    case kCurveSag: generateLabelCurve(draw, profile, view); break;
    case kHGP: generateLabelHGP(draw, profile, view); break;
    case kVGPPositive:
    case kVGPNegative: generateLabelVGP(draw, profile, view); break;
    case kStationData: generateLabelStationData(draw, profile, view); break;
    case kWorkElevation: generateLabelWorkElevation(draw, profile, view); break;
    case kStartEnd: generateLabelStartEnd(draw, profile, view); break;
    // A type without a case draws nothing, an unknown number from a drawing included. Minor
    // stations are drawn by their major in generateLabelStation.
    default: break;
  }
  // Cleared here rather than in the drawing methods, so that their early returns leave no stale
  // context behind.
  clearLayout();
}

void KxRsProfileGenerator::generateLabelStation(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView*) {
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  // Says that the pick is a station and not a PVI; the station itself is set before each label.
  layout_data.pviIndex = -1;
  KxDbAlignment* alignment = KxMtProfile::s_pAlignmentProfile;
  // The profile is asked for its ends only if it has PVIs.
  const double first = profile->pviCount() > 0 ? profile->startStation() : 0.0;
  const double last = profile->pviCount() > 0 ? profile->endStation() : 0.0;
  // The ends of the profile get no station label, and both the view and the profile must cover a
  // station. On a profile from 0 to 250 shown in full, stations 100 and 200 are labelled, 0 is
  // not.
  auto accept = [&](double s) {
    return s != first && s != last && view.isStationValid(s) != 0 && profile->isStationValid(s) != 0;
  };
  KxDbLabelStyle* style = PfGenOpenStyle(styleId());
  // A profile whose alignment is gone (erased, or lost by a damaged drawing)
  // leaves no alignment to ask for stations: asking it would dereference
  // null and stop the host in the middle of a redraw, so no station label
  // is drawn.
  if (PfGenStyleVisible(style) && alignment != nullptr) {
    // Has to come before the first label drawn with the style; PfGenCloseStyle undoes it.
    connectToLabelStyle(style);
    ZcArray<double> list;
    alignment->getStationLength(list, 0, 0, 5.0, KxSt::kStationDelimiter100);
    for (int i = 0; i < list.length(); ++i) {
      if (!accept(list[i])) continue;
      layout_data.station = list[i];
      PfGenDraw(draw, style);
    }
  }
  PfGenCloseStyle(style);
  // The style is closed by now, so leaving here leaks nothing. The minors need the alignment too.
  if (alignment == nullptr) return;
  // Minor stations come back negated; their own visibility and range do
  // not apply.
  for (KxRsProfileGenerator* minor : m_minors) {
    ZcArray<double> list;
    if (alignment->getStationLength(list, 0, 1, minor->step(), KxSt::kStationDelimiter100) == 0) continue;
    KxDbLabelStyle* minorStyle = PfGenOpenStyle(minor->styleId());
    connectToLabelStyle(minorStyle);
    if (PfGenStyleVisible(minorStyle)) {
      for (int i = 0; i < list.length(); ++i) {
        // The list mixes both kinds. From 100, -120, -140, 200 only 120 and 140 are drawn here;
        // the others are major stations, handled above.
        if (list[i] >= 0.0) continue;
        const double s = std::fabs(list[i]);
        if (!accept(s)) continue;
        layout_data.station = s;
        PfGenDraw(draw, minorStyle);
      }
    }
    PfGenCloseStyle(minorStyle);
  }
}

void KxRsProfileGenerator::generateLabelPVI(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView*) {
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  KxDbLabelStyle* style = PfGenOpenStyle(styleId());
  if (PfGenStyleVisible(style)) {
    connectToLabelStyle(style);
    // Qualified because the parameter named profile hides the method. This is the generator's
    // second profile, not the one being labelled.
    const ZcDbObjectId otherId = KxRsProfileGenerator::profile();
    // Kept open through the whole loop, as the labels may ask it for values while they are drawn.
    if (!otherId.isNull()) layout_data.otherProfile = PfGenOpenProfile(otherId);
    for (int i = 0; i < profile->pviCount(); ++i) {
      const KxRsProfilePVI* pvi = profile->pviAt(i);
      const double s = pvi->station();
      if (pvi->visibility() == 0) continue;
      if (view.isStationValid(s) == 0 || profile->isStationValid(s) == 0 || inRange(s) == 0) continue;
      // A PVI with a curve is labelled only if the generator asks for it.
      if (pvi->curveType() != KxRsProfilePVI::kCurveNone && showPVILabelInCurve() == 0) continue;
      layout_data.pviIndex = i;
      PfGenDraw(draw, style);
    }
    if (layout_data.otherProfile != nullptr) layout_data.otherProfile->close();
    // Reset together with the close, so that nothing reads a closed profile through the context.
    layout_data.otherProfile = nullptr;
  }
  PfGenCloseStyle(style);
}

void KxRsProfileGenerator::generateLabelTangent(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView*) {
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  KxDbLabelStyle* style = PfGenOpenStyle(styleId());
  if (PfGenStyleVisible(style)) {
    connectToLabelStyle(style);
    const double tol = ZcGeContext::gTol.equalPoint();
    // Starts at 1 because the first PVI has no tangent before it. Each tangent is known by its end
    // PVI, so n PVIs give at most n - 1 labels.
    for (int i = 1; i < profile->pviCount(); ++i) {
      const KxRsProfilePVI* before = profile->pviAt(i - 1);
      const KxRsProfilePVI* pvi = profile->pviAt(i);
      // The visibility of the PVI at its start decides about the tangent; that of the end PVI is
      // not asked.
      if (before->visibility() == 0) continue;
      if (view.isStationValid(before->station()) == 0 || view.isStationValid(pvi->station()) == 0) continue;
      const ZcGeLineSeg2d tangent = pvi->tangentBefore(0);
      // A tangent this short has no usable direction to align a label to.
      if (tangent.length() <= tol) continue;
      // The generator's range is tested at the middle only. A tangent from 100 to 200 is labelled
      // when the range ends at 160, and left out when it ends at 140, as its middle is 150.
      if (inRange(tangent.midPoint().x) == 0) continue;
      layout_data.pviIndex = i;
      PfGenDraw(draw, style);
    }
  }
  PfGenCloseStyle(style);
}

void KxRsProfileGenerator::generateLabelCurve(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView*) {
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  KxDbLabelStyle* style = PfGenOpenStyle(styleId());
  if (PfGenStyleVisible(style)) {
    connectToLabelStyle(style);
    const int side = generatorType() == kCurveCrest ? KxRsProfilePVI::kSideCrest : KxRsProfilePVI::kSideSag;
    for (int i = 0; i < profile->pviCount(); ++i) {
      const KxRsProfilePVI* pvi = profile->pviAt(i);
      if (pvi->curveType() == KxRsProfilePVI::kCurveNone || pvi->curveSide() != side) continue;
      const double a = pvi->curveStartStation(), b = pvi->curveEndStation();
      // The curve has to lie in the view as a whole, and the two tests below ask the same of the
      // generator's range. With start 100, a curve from 90 to 130 gets no label even if its PVI is
      // at 110.
      if (view.isStationValid(a) == 0 || view.isStationValid(b) == 0) continue;
      if (useStart() == 0 && start() > a) continue;
      if (useEnd() == 0 && b > end()) continue;
      layout_data.pviIndex = i;
      PfGenDraw(draw, style);
    }
  }
  PfGenCloseStyle(style);
}

void KxRsProfileGenerator::generateLabelHGP(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView*) {
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  layout_data.pviIndex = -1;
  KxDbLabelStyle* style = PfGenOpenStyle(styleId());
  KxDbAlignment* alignment = KxMtProfile::s_pAlignmentProfile;
  // A profile whose alignment is gone has no plan to ask (see the major
  // stations): no label is drawn instead of a null dereference.
  if (PfGenStyleVisible(style) && alignment != nullptr) {
    connectToLabelStyle(style);
    ZcArray<double> list;
    alignment->plan().getHorizontalGeometryPoints(list, nullptr, nullptr, 0);
    for (int i = 0; i < list.length(); ++i) {
      const double s = list[i];
      if (view.isStationValid(s) == 0) continue;
      layout_data.station = s;
      // Plan geometry points come from the alignment and may lie where the profile has no
      // elevation; kNoValue filters those out.
      if (inRange(s) == 0 || profile->elevationAt(s) == KxSt::kNoValue) continue;
      PfGenDraw(draw, style);
    }
  }
  PfGenCloseStyle(style);
}

void KxRsProfileGenerator::generateLabelVGP(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView*) {
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  layout_data.pviIndex = -1;
  const ZcDbObjectId otherId = KxRsProfileGenerator::profile();
  // The sign of a point is the difference of two elevations, so without a second profile there is
  // nothing to label. Nothing has been opened yet.
  if (otherId.isNull()) return;
  KxDbLabelStyle* style = PfGenOpenStyle(styleId());
  KxDbProfile* other = nullptr;
  if (PfGenStyleVisible(style)) {
    other = PfGenOpenProfile(otherId);
    connectToLabelStyle(style);
    layout_data.otherProfile = other;
    ZcGePoint2dArray points;
    std::vector<double> list;
    // Gathers the geometry stations of both profiles, the own ones first, then those of the other
    // that are not in the list yet. Own stations 0, 50, 100 and the other's 50, 80 give 0, 50,
    // 100, 80: the list is not sorted, and only exactly equal stations count as one.
    profile->getVGPoints(points);
    for (int i = 0; i < points.length(); ++i) list.push_back(points[i].x);
    // The array is used again, so it is emptied to keep the own points out of the second pass.
    points.setLogicalLength(0);
    other->getVGPoints(points);
    for (int i = 0; i < points.length(); ++i) {
      bool known = false;
      for (std::size_t k = 0; k < list.size() && !known; ++k) known = list[k] == points[i].x;
      if (!known) list.push_back(points[i].x);
    }
    for (double s : list) {
      if (!PfGenInsideView(view, s)) continue;
      layout_data.station = s;
      if (inRange(s) == 0) continue;
      const double e1 = profile->elevationAt(s), e2 = other->elevationAt(s);
      // Must come before the difference below, which means nothing if either elevation is missing.
      if (e1 == KxSt::kNoValue || e2 == KxSt::kNoValue) continue;
      // Elevations 12.5 and 12.0 differ by +0.5 and belong to the positive kind, 12.0 and 12.5 to
      // the negative one. Equal elevations count as positive, so each point is drawn by exactly
      // one of the two kinds.
      if (generatorType() == kVGPPositive ? e1 - e2 < 0.0 : e1 - e2 >= 0.0) continue;
      PfGenDraw(draw, style);
    }
  }
  // Still null if the style was invisible, since the second profile is opened only for a visible
  // one.
  if (other != nullptr) other->close();
  layout_data.otherProfile = nullptr;
  PfGenCloseStyle(style);
}

void KxRsProfileGenerator::generateLabelStartEnd(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView*) {
  KxDbLabelStyle* style = PfGenOpenStyle(styleId());
  if (PfGenStyleVisible(style)) {
    connectToLabelStyle(style);
    const bool offset = profile->profileType() == KxPf::kProfileOffset;
    // An offset profile may be limited further by its own offset stations. They can only narrow
    // the range: a profile from 0 to 500 with offset limits 50 and 600 is labelled at 50 and 500.
    double a = profile->startStation(), b = profile->endStation();
    if (offset && profile->offsetStartStation() > a) a = profile->offsetStartStation();
    if (offset && profile->offsetEndStation() < b) b = profile->offsetEndStation();
    for (double s : {a, b}) {
      layout_data.station = s;
      PfGenDraw(draw, style);
    }
  }
  PfGenCloseStyle(style);
}

void KxRsProfileGenerator::generateLabelStationData(ZcGiWorldDraw* draw, KxDbProfile* profile,
                                                    KxDbProfileView*) {
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  layout_data.pviIndex = -1;
  KxDbLabelStyle* style = PfGenOpenStyle(styleId());
  if (!PfGenStyleVisible(style)) {
    // A plain close is enough, as the style has not been connected yet.
    style->close();
    return;
  }
  connectToLabelStyle(style);
  const ZcDbObjectId otherId = KxRsProfileGenerator::profile();
  if (!otherId.isNull()) layout_data.otherProfile = PfGenOpenProfile(otherId);
  // Null if the profile has no station data of that name. The loop below then does nothing, but
  // the closing steps at the end still run.
  KxRsProfileStationData* record = profile->stationDataSet().at(stationDataName());
  // Per-value styles: a style named "#" and a String column's caption draws
  // each value with the child style of the station data label node named
  // by that value's text in the column.
  int column = -1;
  KxDbTreeNode* node = nullptr;
  const CString styleName = style->name();
  // A style named "#Type" refers to the column captioned "Type"; a lone "#" names no column. If
  // there is no such column, or it does not hold strings, the style itself draws every value.
  if (record != nullptr && styleName.GetLength() > 1 && styleName[0] == L'#') {
    const int c = record->columnIndex(styleName.Mid(1));
    if (c >= 0 && record->valueType(c) == KxSt::kValueString) {
      // The node of the drawing of the generator's owner.
      const ZcDbObjectId nodeId = kxpfStyleRootOf(38, ownerDbObject()->database());
      if (const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead); es != Zcad::eOk)
        kxst::failStatus(L"KxRsProfileGenerator", __LINE__, es);
      // Set only once the node is open, so a column of 0 or more means that node may be used in
      // the loop.
      column = c;
    }
  }
  for (int i = 0; record != nullptr && i < record->count(); ++i) {
    KxRsProfileStationDataValue* value = record->at(i);
    if (value->visibility() == 0) continue;
    auto accepted = [&](double s) {
      return view.isStationValid(s) != 0 && profile->isStationValid(s) != 0 && inRange(s) != 0;
    };
    if (record->isValueRange() != 0) {
      // A range value needs both its ends accepted: one from 100 to 200 is left out of a view that
      // ends at 150, not cut short.
      if (!accepted(value->realStartStation(profile)) || !accepted(value->realEndStation(profile))) continue;
    } else if (!accepted(value->realStation(profile))) {
      continue;
    }
    layout_data.stationDataValue = value;
    if (column < 0) {
      PfGenDraw(draw, style);
      continue;
    }
    // A value whose text names no style that opens gets no label.
    KxDbLabelStyle* child = nullptr;
    if (zcdbOpenObject(child, node->at(value->valueString(column)), ZcDb::kForRead) != Zcad::eOk) continue;
    // The child style is connected and closed again for each value, as the next value may name
    // another style.
    connectToLabelStyle(child);
    PfGenDraw(draw, child);
    PfGenCloseStyle(child);
  }
  // The value belongs to the profile's data set, not to this method, so the pointer is only
  // dropped.
  layout_data.stationDataValue = nullptr;
  if (node != nullptr) node->close();
  if (layout_data.otherProfile != nullptr) layout_data.otherProfile->close();
  layout_data.otherProfile = nullptr;
  PfGenCloseStyle(style);
}

void KxRsProfileGenerator::generateLabelWorkElevation(ZcGiWorldDraw* draw, KxDbProfile* profile,
                                                      KxDbProfileView*) {
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  layout_data.pviIndex = -1;
  const ZcDbObjectId otherId = KxRsProfileGenerator::profile();
  // A work elevation compares two profiles; without the second there is nothing to show.
  if (otherId.isNull()) return;
  KxDbLabelStyle* own = nullptr;
  KxDbLabelStyle* positive = nullptr;
  KxDbLabelStyle* negative = nullptr;
  KxDbLabelStyle* zero = nullptr;
  const bool styled = useWorkElevationStyles() != 0;
  if (!styled) {
    own = PfGenOpenStyle(styleId());
    if (!PfGenStyleVisible(own)) {
      own->close();
      return;
    }
    connectToLabelStyle(own);
  } else {
    // Each pair couples a local pointer with its style id, so the loop fills all three in the same
    // way. A slot left null takes no part in the choice at the end.
    for (auto [slot, id] : {std::pair{&positive, stylePositive()}, std::pair{&negative, styleNegative()},
                            std::pair{&zero, styleZero()}}) {
      // A work elevation style that does not open is not used.
      if (zcdbOpenObject(*slot, id, ZcDb::kForRead) != Zcad::eOk) *slot = nullptr;
      if (*slot != nullptr) connectToLabelStyle(*slot);
    }
  }
  KxDbProfile* other = PfGenOpenProfile(otherId);
  layout_data.otherProfile = other;

  // The sources below only collect stations; the checks against view, profile and range follow in
  // one place after them. The list stays in the order of the sources.
  std::vector<double> list;
  {
    if (workPointStart() != 0) list.push_back(profile->startStation());
    if (workPointEnd() != 0) list.push_back(profile->endStation());
    const bool stations = workPointKilometre() != 0 || workPointStationMajor() != 0 || workPointStationMinor() != 0;
    // The alignment is opened only if one of the three station kinds is on, and it is closed once
    // the list has been read. If it is gone, the other sources still work.
    if (KxDbAlignment* alignment = stations ? profile->alignment() : nullptr; alignment != nullptr) {
      ZcArray<double> values;
      alignment->getStationLength(values, 0, 1, step(), KxSt::kStationDelimiter100);
      for (int i = 0; i < values.length(); ++i) {
        const double v = values[i];
        if (workPointKilometre() != 0) {
          // Where stations are counted along another alignment, the length is first converted to
          // it; kNoValue means that it has no counterpart there.
          const double w = alignment->useStationAlignment() != 0 ? alignment->convertLength(v, 1) : v;
          int block = 0, known = 0;
          double remainder = 0.0;
          if (w != KxSt::kNoValue) {
            // The equations come from whichever alignment does the counting, if it uses a station
            // index; failing that, from this alignment's equations for the 100 delimiter, which
            // take the unconverted length.
            if (alignment->useStationAlignment() == 0 && alignment->useStationIndex() != 0)
              known = alignment->equations().externalStation(w, block, remainder, alignment->stationIndex(),
                                                             ZcGeContext::gTol);
            else if (alignment->useStationAlignment() != 0 && alignment->stationAlignmentUseStationIndex() != 0)
              known = alignment->stationAlignmentEquations().externalStation(
                  w, block, remainder, alignment->stationAlignmentStationIndex(), ZcGeContext::gTol);
            else
              known = alignment->equations().at(KxSt::kStationDelimiter100).externalStation(v, block, remainder,
                                                                                             ZcGeContext::gTol);
            // Every tenth block counts as a kilometre: block 20 is taken, block 23 is not.
            if (known != 0 && block % 10 == 0) list.push_back(v);
          }
        }
        // The sign tells the kinds apart: 100 is a major station and -120 is the minor station
        // 120. Zero counts as major.
        if (workPointStationMajor() != 0 && v >= 0.0) list.push_back(v);
        if (workPointStationMinor() != 0 && v < 0.0) list.push_back(std::fabs(v));
      }
      alignment->close();
    }
    ZcGeDoubleArray pvis;
    if (workPointPVIProfile1() != 0) profile->getPVIStation(pvis, 0, 0);
    if (workPointPVIProfile2() != 0) other->getPVIStation(pvis, 0, 0);
    for (int i = 0; i < pvis.length(); ++i) list.push_back(pvis[i]);
    ZcGePoint2dArray points;
    for (auto [on, source] : {std::pair{workPointVGProfile1(), profile}, std::pair{workPointVGProfile2(), other}}) {
      if (on == 0) continue;
      // Emptied for each source, so that the second profile does not bring in the points of the
      // first again.
      points.setLogicalLength(0);
      source->getVGPoints(points);
      for (int i = 0; i < points.length(); ++i) list.push_back(points[i].x);
    }
    if (workPointIntersect() != 0) {
      ZcGePoint3dArray crossings;
      // Each profile keeps its own list of views, so the same view may have marker 2 in one and 1
      // in the other. The marker tells the intersection which drawing of the profile to take.
      const auto marker1 = static_cast<Adesk::GsMarker>(PfGenViewMarker(profile, view));
      const auto marker2 = static_cast<Adesk::GsMarker>(PfGenViewMarker(other, view));
      // The crossings are points of the drawing and are mapped back to the view, where x is the
      // station. If the intersection fails, only this source is missing.
      if (profile->intersectWith(other, ZcDb::kOnBothOperands, crossings, marker1, marker2) == Zcad::eOk)
        for (int i = 0; i < crossings.length(); ++i) list.push_back(view.transToStEl(crossings[i], 0).x);
    }
    for (auto [on, source] :
         {std::pair{workPointExtremumProfile1(), profile}, std::pair{workPointExtremumProfile2(), other}}) {
      if (on == 0) continue;
      points.setLogicalLength(0);
      source->getExtremumPoints(points);
      for (int i = 0; i < points.length(); ++i) list.push_back(points[i].x);
    }
    if (workPointStationData() != 0) {
      if (const KxRsProfileStationData* record = profile->stationDataSet().at(stationDataName()); record != nullptr) {
        for (int i = 0; i < record->count(); ++i) {
          const KxRsProfileStationDataValue* value = record->at(i);
          if (value->visibility() == 0) continue;
          // A range value gives two stations, its start and its end: 100 to 150 adds 100 and 150.
          if (record->isValueRange() != 0) {
            list.push_back(value->realStartStation(profile));
            list.push_back(value->realEndStation(profile));
          } else {
            list.push_back(value->realStation(profile));
          }
        }
      }
    }
  }

  const double tol = ZcGeContext::gTol.equalPoint();
  for (double s : list) {
    // The filter for all sources. The ends of the view are tested with tolerance here, as mapped
    // crossings and end stations may miss them by rounding.
    if (!PfGenInsideView(view, s) || profile->isStationValid(s) == 0) continue;
    layout_data.station = s;
    if (inRange(s) == 0) continue;
    const double e1 = profile->elevationAt(s), e2 = other->elevationAt(s);
    if (e1 == KxSt::kNoValue || e2 == KxSt::kNoValue) continue;
    if (!styled) {
      PfGenDraw(draw, own);
      continue;
    }
    KxDbLabelStyle* chosen = nullptr;
    // Zero is tried first, within the tolerance. With a tolerance of 0.001, elevations 10.0005 and
    // 10 take the zero style; if that one did not open, they fall through to the positive style.
    // Exactly equal elevations without a zero style get no label.
    if (std::fabs(e1 - e2) <= tol && zero != nullptr) chosen = zero;
    else if (e1 > e2 && positive != nullptr) chosen = positive;
    else if (e1 < e2 && negative != nullptr) chosen = negative;
    if (chosen != nullptr) PfGenDraw(draw, chosen);
  }
  if (other != nullptr) other->close();
  layout_data.otherProfile = nullptr;
  // Slots that were not used are null and are skipped by PfGenCloseStyle.
  for (KxDbLabelStyle* s : {own, positive, negative, zero}) PfGenCloseStyle(s);
}

// A profile outside a project has not put its alignment into KxMtProfile's
// profile slot, where major stations and plan geometry points read it: it
// is held there for this generator only.
void kxpfGenerateProfileLabels(const KxRsProfileGenerator* generator, ZcGiWorldDraw* draw, KxDbProfile* profile,
                               KxDbProfileView* view) {
  // An alignment already in the slot was put there by someone else and must stay open for them, so
  // only one opened here is closed below.
  const bool hold = KxMtProfile::alignmentProfile() == nullptr;
  if (hold) KxMtProfile::openAlignmentProfile(profile);
  // The cast is needed because generateLabels is not const.
  const_cast<KxRsProfileGenerator*>(generator)->generateLabels(draw, profile, view);
  if (hold) KxMtProfile::closeAlignmentProfile();
}
