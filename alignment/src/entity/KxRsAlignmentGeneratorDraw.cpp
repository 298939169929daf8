// The label generator's labelling passes along the alignment's stationing and
// plan (start and end, major and minor stations, geometry points, station
// equations) and along profiles (vertical geometry points, PVIs, curve
// extremes).
#include "KxRsAlignmentGenerator.h"

#include "KxAgGeneratorInternal.h"
#include "KxAgLabelLinks.h"
#include "KxDbAlignment.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbMarkerStyle.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStStationEquations.h>
#include <ge/GeTol.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <cmath>

namespace {

using Gen = KxRsAlignmentGenerator;

// Angle of the plan direction at length s in radians, counter-clockwise from the x axis. The
// passes use it to turn the marker along the alignment.
double agDrawAngleAt(const KxDbAlignment* alignment, double s) {
  const ZcGeVector2d v = alignment->plan().direction(s);
  return std::atan2(v.y, v.x);
}

// Closes the profiles of the state and clears them.
void agDrawCloseProfiles() {
  // The passes put the profiles they open into the state and may return early without closing
  // them; this is the one place that does. Clearing the pointers keeps a second call from closing
  // them again.
  Gen::LayoutData& d = KxAgGeneratorPass::state();
  if (d.profile1 != nullptr) d.profile1->close();
  if (d.profile2 != nullptr) d.profile2->close();
  d.profile1 = d.profile2 = nullptr;
}

}  // namespace

namespace kxag {

// Also the generator's own, kilometre and minor styles: one of those that does
// not open, or is null as a drawing file may hold it, skips its labels, since
// stopping the host over a style reference left dangling in a drawing would
// end the session in the middle of a redraw.
KxDbLabelStyle* generatorOpenStyle(const ZcDbObjectId& id) {
  // A style that is returned is still open for read, and the caller has to close it. The passes do
  // so at their end, also when the style turns out to be hidden.
  KxDbLabelStyle* style = nullptr;
  if (id.isNull() || zcdbOpenObject(style, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return style;
}

// A null style counts as hidden, so the result of generatorOpenStyle can be passed in untested.
bool generatorStyleVisible(KxDbLabelStyle* style) { return style != nullptr && style->visibility().value() == 1; }

// Null covers both a missing reference and one that does not open; the profile values then simply
// have no data. An opened profile belongs in the state, where agDrawCloseProfiles finds it.
KxDbStyleEntity* generatorOpenProfile(const ZcDbObjectId& id) {
  KxDbStyleEntity* profile = nullptr;
  if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return profile;
}

// Draws one label with what the state holds at this moment. The style must already be connected
// and the station or equation fields set, because the label gets its values through the callbacks.
// The selection marker is set before the drawing so that it applies to the label's geometry.
void generatorDrawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, KxDbAlignment* alignment) {
  draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(KxSt::kLabelMarker));
  KxRsLabel label(nullptr);
  label.drawLabel(draw, style, alignment);
}

// The marker style is opened and closed again for each point, so nothing stays open between
// points. Without a usable marker style the label simply stands without a marker.
void generatorDrawMarker(ZcGiWorldDraw* draw, const ZcDbObjectId& markerId, const ZcGePoint2d& point,
                         double angle) {
  if (markerId.isNull()) return;
  KxDbMarkerStyle* marker = nullptr;
  if (zcdbOpenObject(marker, markerId, ZcDb::kForRead) != Zcad::eOk) return;
  marker->drawMarkerAtPosition(draw, ZcGePoint3d(point.x, point.y, 0.0), angle);
  marker->close();
}

}  // namespace kxag

// Entry point of a redraw. It puts the generator and alignment into the shared state, runs the
// pass for the type, and then closes the profiles and resets the state. The passes rely on this
// frame: they read the alignment from the state and may return early without cleaning up. Minor
// stations have no case here, because generateLabelStation draws them for the generators in
// m_minors.
void KxRsAlignmentGenerator::generateLabels(ZcGiWorldDraw* draw, KxDbAlignment* alignment) {
  // Without a draw or an alignment there is nothing to label; going on would
  // dereference null.
  if (visibility() == 0 || draw == nullptr || alignment == nullptr) return;
  layout_data.generator = this;
  layout_data.alignment = alignment;
  switch (generatorType()) {
    case kStartEnd:
    case kMajorStations: generateLabelStation(draw); break;
    case kGeometryPoints: generateLabelHGP(draw); break;
    case kStationEquations: generateLabelEquation(draw); break;
    case kPIs: generateLabelPI(draw); break;
    case kProfileGeometryPoints: generateLabelProfileVGP(draw); break;
    case kProfilePVIs: generateLabelProfilePVI(draw); break;
    case kProfileExtremes: generateLabelProfileExtremum(draw); break;
    default: break;
  }
  // The profiles are closed before the reset, while the state still holds their pointers.
  agDrawCloseProfiles();
  layout_data.reset();
}

void KxRsAlignmentGenerator::generateLabelStation(ZcGiWorldDraw* draw) {
  KxDbAlignment* alignment = layout_data.alignment;
  const KxRsAlignmentPlan& plan = alignment->plan();
  const double start = plan.startStation();
  const double end = plan.endStation();
  // Either profile may be null, which costs just its own values. They go straight into the state,
  // so the early returns below leave no profile open.
  layout_data.profile1 = kxag::generatorOpenProfile(profile1Work());
  layout_data.profile2 = kxag::generatorOpenProfile(profile2Work());

  if (generatorType() == kStartEnd) {
    KxDbLabelStyle* style = kxag::generatorOpenStyle(styleId());
    if (style == nullptr) return;
    if (kxag::generatorStyleVisible(style)) {
      connectToLabelStyle(style);
      for (double s : {start, end}) {
        if (isValueValid(s) == 0) continue;
        layout_data.station = s;
        kxag::generatorDrawLabel(draw, style, alignment);
      }
      // The installed callbacks answer from the shared state, which is reset after the pass. The
      // style must not keep them beyond this point.
      style->disconnectFeatureData();
      kxag::generatorDrawMarker(draw, markerStyleId(), plan.startPoint(), plan.startDirection());
      kxag::generatorDrawMarker(draw, markerStyleId(), plan.endPoint(), plan.endDirection());
    }
    style->close();
    return;
  }

  // Major stations, a kilometre style for full kilometres.
  KxDbLabelStyle* style = kxag::generatorOpenStyle(styleId());
  KxDbLabelStyle* kmStyle = nullptr;
  const long ratio = kilometreRatio();
  // A ratio of 0 switches the kilometre style off, as no block number could be tested against it.
  if (useKilometreStyle() != 0 && !kilometreStyle().isNull() && ratio != 0) {
    kmStyle = kxag::generatorOpenStyle(kilometreStyle());
    // Both styles are connected before the loop, since it switches between them from one station
    // to the next.
    if (kmStyle != nullptr) connectToLabelStyle(kmStyle);
  }
  // There is no early return for a missing or hidden major style: the kilometre style still has to
  // be closed and the minor stations below still have to be drawn.
  if (style != nullptr && kxag::generatorStyleVisible(style)) {
    connectToLabelStyle(style);
    ZcArray<double> stations;
    alignment->getStationLength(stations, 0, 0, 5.0, KxSt::kStationDelimiter100);
    for (int i = 0; i < stations.length(); ++i) {
      const double s = stations[i];
      // The start and end of the plan are labelled by a kStartEnd generator and would otherwise
      // get two labels. isValueValid then applies the limits of this generator.
      if (s == start || s == end || isValueValid(s) == 0) continue;
      bool kilometre = false;
      int block = 0;
      double remainder = 0.0;
      int known = 0;
      // Finds the block number of the station. With a station alignment, the length is first
      // converted to it and its equations are used; otherwise the alignment's own equations take s
      // directly. In both cases either the station index or the table for the 100 delimiter is
      // consulted.
      if (alignment->useStationAlignment() != 0) {
        const double f = alignment->convertLength(s, 1);
        const KxStStationEquations& eq = alignment->stationAlignmentEquations();
        known = alignment->stationAlignmentUseStationIndex() != 0
                    ? eq.externalStation(f, block, remainder, alignment->stationAlignmentStationIndex(),
                                         ZcGeContext::gTol)
                    : eq.at(KxSt::kStationDelimiter100).externalStation(f, block, remainder, ZcGeContext::gTol);
      } else {
        const KxStStationEquations& eq = alignment->equations();
        known = alignment->useStationIndex() != 0
                    ? eq.externalStation(s, block, remainder, alignment->stationIndex(), ZcGeContext::gTol)
                    : eq.at(KxSt::kStationDelimiter100).externalStation(s, block, remainder, ZcGeContext::gTol);
      }
      // A ratio of 0 has no kilometres.
      if (known != 0 && ratio != 0) {
        // The integer division gives the kilometre, the remainder tells whether it is a full one.
        // With a ratio of 10, block 20 gives kilometre 2 and the kilometre style, while block 23
        // gives kilometre 2 and the normal style.
        layout_data.kilometreNumber = static_cast<int>(block / ratio);
        kilometre = useKilometreStyle() != 0 && block % ratio == 0;
      }
      layout_data.station = s;
      // A full kilometre falls back to the normal style when the kilometre style could not be
      // opened.
      kxag::generatorDrawLabel(draw, kilometre && kmStyle != nullptr ? kmStyle : style, alignment);
      kxag::generatorDrawMarker(draw, markerStyleId(), alignment->pointLocation(s, 0.0), agDrawAngleAt(alignment, s));
    }
    style->disconnectFeatureData();
  }
  if (kmStyle != nullptr) {
    kmStyle->disconnectFeatureData();
    kmStyle->close();
  }
  if (style != nullptr) style->close();

  // Minor stations of the minor generators, within this generator's range.
  for (int m = 0; m < m_minors.length(); ++m) {
    // The minor generator supplies step, style, marker and visibility. The range test and the
    // connected values come from this generator.
    KxRsAlignmentGenerator* minor = m_minors[m];
    ZcArray<double> values;
    alignment->getStationLength(values, 0, 1, minor->step(), KxSt::kStationDelimiter100);
    KxDbLabelStyle* minorStyle = kxag::generatorOpenStyle(minor->styleId());
    if (minorStyle == nullptr) continue;
    // Connecting and disconnecting both stand outside the visibility test, so they stay paired for
    // a hidden minor generator too.
    connectToLabelStyle(minorStyle);
    if (kxag::generatorStyleVisible(minorStyle) && minor->visibility() != 0) {
      for (int i = 0; i < values.length(); ++i) {
        const double v = values[i];
        // Just the negative entries of this list are labelled, and their absolute value is the
        // length: -120 is labelled at 120, an entry of 100 is skipped.
        if (v == start || v == end || v >= 0.0) continue;
        const double s = std::fabs(v);
        if (isValueValid(s) == 0) continue;
        layout_data.station = s;
        kxag::generatorDrawLabel(draw, minorStyle, alignment);
        kxag::generatorDrawMarker(draw, minor->markerStyleId(), alignment->pointLocation(s, 0.0),
                                  agDrawAngleAt(alignment, s));
      }
    }
    minorStyle->disconnectFeatureData();
    minorStyle->close();
  }
}

void KxRsAlignmentGenerator::generateLabelHGP(ZcGiWorldDraw* draw) {
  KxDbAlignment* alignment = layout_data.alignment;
  ZcArray<double> stations, directions;
  ZcArray<int> kinds;
  if (alignment->plan().getHorizontalGeometryPoints(stations, &directions, &kinds, flipDirectionForHGP()) == 0)
    return;
  // The first and last points are dropped below, so fewer than three points leave nothing to
  // label.
  if (stations.length() < 3) return;
  // The end points go from stations and directions, but kinds stays whole. That shifts the indices
  // on purpose: with stations 0, 50, 120 and 200, index 0 now means 50, kinds[0] is the element
  // before it and kinds[1] the one after it.
  stations.removeAt(0);
  directions.removeAt(0);
  stations.removeLast();
  directions.removeLast();
  layout_data.profile1 = kxag::generatorOpenProfile(profile1Work());
  layout_data.profile2 = kxag::generatorOpenProfile(profile2Work());

  // Sets both state fields before drawing, as layout_FeatureGetDirection returns labelDirection
  // for this type. The marker does not use that angle; it follows the plan direction at the point.
  auto drawPoint = [&](KxDbLabelStyle* style, int i) {
    layout_data.station = stations[i];
    layout_data.labelDirection = directions[i];
    kxag::generatorDrawLabel(draw, style, alignment);
    kxag::generatorDrawMarker(draw, markerStyleId(), alignment->pointLocation(stations[i], 0.0),
                              agDrawAngleAt(alignment, stations[i]));
  };
  if (useStyleCaseHGP() != 0) {
    for (int i = 0; i < stations.length(); ++i) {
      if (isValueValid(stations[i]) == 0) continue;
      const int before = kinds[i], after = kinds[i + 1];
      // The index below is valid for kinds from 0 to 2 alone, so a point next to another kind gets
      // no label.
      if (before < 0 || before > 2 || after < 0 || after > 2) continue;
      // The pair of kinds selects one of nine styles: before 1 and after 2 give 3 * 1 + 2 = 5. As
      // the style depends on the point, it is opened, connected and closed inside the loop.
      KxDbLabelStyle* style = kxag::generatorOpenStyle(styleIdHGP(3 * before + after));
      if (style == nullptr) continue;
      if (kxag::generatorStyleVisible(style)) {
        connectToLabelStyle(style);
        drawPoint(style, i);
        style->disconnectFeatureData();
      }
      style->close();
    }
    return;
  }
  KxDbLabelStyle* style = kxag::generatorOpenStyle(styleId());
  if (style == nullptr) return;
  if (kxag::generatorStyleVisible(style)) {
    connectToLabelStyle(style);
    for (int i = 0; i < stations.length(); ++i)
      if (isValueValid(stations[i]) != 0) drawPoint(style, i);
    style->disconnectFeatureData();
  }
  style->close();
}

void KxRsAlignmentGenerator::generateLabelEquation(ZcGiWorldDraw* draw) {
  KxDbAlignment* alignment = layout_data.alignment;
  const KxStStationEquation& equations = alignment->equations().at(KxSt::kStationDelimiter100);
  KxDbLabelStyle* style = kxag::generatorOpenStyle(styleId());
  if (style == nullptr) return;
  if (kxag::generatorStyleVisible(style)) {
    connectToLabelStyle(style);
    // When the alignment uses both its own equations and a station alignment, this pass draws no
    // labels.
    if (!(alignment->useEquations() != 0 && alignment->useStationAlignment() != 0)) {
      for (int i = 0; i < equations.count(); ++i) {
        const KxStStationEquation::Value v = equations.at(i);
        // Both ends of the block must lie in the range of the generator, and implicit equations
        // get no label.
        if (isValueValid(v.lengthBack) == 0 || isValueValid(v.lengthAhead) == 0 || v.isImplicit != 0) continue;
        // These four fields feed the equation values and the locations 30 to 32. Lengths of 120
        // back and 180 ahead give a block length of 60 and a middle at 150.
        layout_data.equationStartBlock = v.numberBack;
        layout_data.equationStart = v.lengthBack;
        layout_data.equationEndBlock = v.numberAhead;
        layout_data.equationEnd = v.lengthAhead;
        kxag::generatorDrawLabel(draw, style, alignment);
      }
    }
    style->disconnectFeatureData();
  }
  style->close();
}

// --- profiles ---

void KxRsAlignmentGenerator::generateLabelProfileVGP(ZcGiWorldDraw* draw) {
  KxDbAlignment* alignment = layout_data.alignment;
  KxDbStyleEntity* p1 = kxag::generatorOpenProfile(profile1Work());
  KxDbStyleEntity* p2 = kxag::generatorOpenProfile(profile2Work());
  // Stored before the first return, so that generateLabels closes whichever of the two was opened.
  layout_data.profile1 = p1;
  layout_data.profile2 = p2;
  if (p1 == nullptr && p2 == nullptr) return;
  const KxAgLabelLinks& links = kxagLabelLinks();
  ZcArray<double> list1, list2;
  // Without the link both lists stay empty and the loop below draws nothing.
  if (links.profileDataVGP != nullptr) {
    if (p1 != nullptr) links.profileDataVGP(p1, list1);
    if (p2 != nullptr) links.profileDataVGP(p2, list2);
  }
  KxDbLabelStyle* style = kxag::generatorOpenStyle(styleId());
  if (style == nullptr) return;
  if (kxag::generatorStyleVisible(style)) {
    connectToLabelStyle(style);
    // The points of both profiles are drawn with the same style, first those of profile 1. The
    // lists are not merged, so a station found in both is drawn for each of them.
    for (const ZcArray<double>* list : {&list1, &list2})
      for (int i = 0; i < list->length(); ++i) {
        const double s = (*list)[i];
        if (isValueValid(s) == 0) continue;
        layout_data.station = s;
        kxag::generatorDrawLabel(draw, style, alignment);
        kxag::generatorDrawMarker(draw, markerStyleId(), alignment->pointLocation(s, 0.0), agDrawAngleAt(alignment, s));
      }
    style->disconnectFeatureData();
  }
  style->close();
}

void KxRsAlignmentGenerator::generateLabelProfileExtremum(ZcGiWorldDraw* draw) {
  KxDbAlignment* alignment = layout_data.alignment;
  KxDbStyleEntity* p1 = kxag::generatorOpenProfile(profile1Work());
  if (p1 == nullptr) return;
  // Stored at once, because the return after the link call relies on generateLabels to close the
  // profile.
  layout_data.profile1 = p1;
  const KxAgLabelLinks& links = kxagLabelLinks();
  ZcArray<double> stations;
  if (links.profileDataExtremum == nullptr || links.profileDataExtremum(p1, stations) == 0) return;
  // The extremes come from profile 1 alone. Profile 2 is opened just for the values a label may
  // show, such as the elevation difference, and therefore not before there are stations to label.
  layout_data.profile2 = kxag::generatorOpenProfile(profile2Work());
  KxDbLabelStyle* style = kxag::generatorOpenStyle(styleId());
  if (style == nullptr) return;
  if (kxag::generatorStyleVisible(style)) {
    connectToLabelStyle(style);
    for (int i = 0; i < stations.length(); ++i) {
      const double s = stations[i];
      if (isValueValid(s) == 0) continue;
      layout_data.station = s;
      kxag::generatorDrawLabel(draw, style, alignment);
      kxag::generatorDrawMarker(draw, markerStyleId(), alignment->pointLocation(s, 0.0), agDrawAngleAt(alignment, s));
    }
    style->disconnectFeatureData();
  }
  style->close();
}

void KxRsAlignmentGenerator::generateLabelProfilePVI(ZcGiWorldDraw* draw) {
  KxDbAlignment* alignment = layout_data.alignment;
  KxDbStyleEntity* p1 = kxag::generatorOpenProfile(profile1Work());
  if (p1 == nullptr) return;
  layout_data.profile1 = p1;
  const KxAgLabelLinks& links = kxagLabelLinks();
  // List 0 holds the stations and sets the count. Lists 1 to 15 hold the values that setValues
  // distributes; entry i in each of them belongs to PVI i.
  ZcArray<double> lists[16];
  if (links.profileDataPVI == nullptr || links.profileDataPVI(p1, lists) == 0) return;
  ZcArray<double> majors;
  alignment->getStationLength(majors, 0, 0, 5.0, KxSt::kStationDelimiter100);
  const int count = lists[0].length();
  // A value list may be shorter than the station list. A missing entry becomes kNoValue, which the
  // value callback reports as no data.
  auto value = [&lists](int list, int i) { return i < lists[list].length() ? lists[list][i] : KxSt::kNoValue; };
  // The values of PVI i into the state.
  auto setValues = [&](int i) {
    const double s = lists[0][i];
    layout_data.station = s;
    double* v = layout_data.pviValues;
    // Slots 6 and 7 are not delivered by the profile, so the lists are shifted around them: lists
    // 1 to 6 go to slots 0 to 5, lists 7 to 15 to slots 8 to 16. The order must match
    // kAgGenPVIStateNames.
    for (int k = 0; k < 6; ++k) v[k] = value(k + 1, i);
    for (int k = 8; k < 17; ++k) v[k] = value(k - 1, i);
    // Cleared for each PVI, as the array is reused and would otherwise show the distances of the
    // one before.
    v[6] = v[7] = KxSt::kNoValue;
    bool onMajor = false;
    for (int k = 0; k < majors.length(); ++k)
      if (majors[k] == s) onMajor = true;
    // The distances to the neighbouring major stations exist just for a PVI strictly between two
    // of them. At 130 between 100 and 200 they are 30 and 70. On a major station, or outside the
    // list, both stay without a value. The search compares neighbours, so it needs majors in
    // ascending order.
    if (!onMajor)
      for (int k = 0; k + 1 < majors.length(); ++k)
        if (majors[k] < s && s < majors[k + 1]) {
          v[6] = std::fabs(s - majors[k]);
          v[7] = std::fabs(majors[k + 1] - s);
        }
  };
  // Level is 0, rising 1 and falling 2. Lists 2 and 3 hold the incoming and outgoing grade, so a
  // grade of -0.02 followed by 0.03 selects style 3 * 2 + 1 = 7.
  auto gradeKind = [](double g) { return g == 0.0 ? 0 : (g > 0.0 ? 1 : 2); };
  if (useStyleCasePVI() != 0) {
    for (int i = 0; i < count; ++i) {
      if (isValueValid(lists[0][i]) == 0) continue;
      KxDbLabelStyle* style =
          kxag::generatorOpenStyle(styleIdPVI(3 * gradeKind(value(2, i)) + gradeKind(value(3, i))));
      if (style == nullptr) continue;
      if (kxag::generatorStyleVisible(style)) {
        connectToLabelStyle(style);
        // Has to come before the drawing, since the label reads station and pviValues through the
        // callbacks.
        setValues(i);
        kxag::generatorDrawLabel(draw, style, alignment);
        style->disconnectFeatureData();
      }
      style->close();
    }
    return;
  }
  KxDbLabelStyle* style = kxag::generatorOpenStyle(styleId());
  if (style == nullptr) return;
  if (kxag::generatorStyleVisible(style)) {
    // One style serves all PVIs here, so it is connected once and just the state changes from
    // label to label.
    connectToLabelStyle(style);
    for (int i = 0; i < count; ++i) {
      if (isValueValid(lists[0][i]) == 0) continue;
      setValues(i);
      kxag::generatorDrawLabel(draw, style, alignment);
      kxag::generatorDrawMarker(draw, markerStyleId(), alignment->pointLocation(lists[0][i], 0.0),
                                agDrawAngleAt(alignment, lists[0][i]));
    }
    style->disconnectFeatureData();
  }
  style->close();
}
