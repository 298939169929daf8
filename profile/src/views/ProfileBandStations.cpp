// Stations and cell bounds shared by the profile-data band's drawings.
#include "ProfileBandStations.h"

#include "KxDbAlignment.h"
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStStationEquations.h>
#include <appearance/KxStPlaneGeometry.h>
#include <toolkit/KxUtConversion.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>

// Works out the numbers behind a band's drawing: how stations are numbered, which ones lie in
// view, where cells begin and end, and what distance each cell states. The functions keep no state
// of their own; the caller's arrays carry the data from one step to the next. Bounds are appended
// without regard to order, while the repeat filter compares neighbours and the equation filter
// cuts by position, so the list has to be in station order before either runs. Distances are taken
// between neighbouring bounds and so need the final list.
void kxpfBandNumbering(KxStStationEquations& numbering, KxDbAlignment* alignment, KxDbProfileView* view) {
  numbering.set(0.0, KxSt::kStationIncreasing, view->endStation(), 0);
  if (alignment != nullptr && alignment->workEquations() != nullptr) numbering = *alignment->workEquations();
}

void kxpfBandRegularStations(ZcArray<double>& list, KxDbAlignment* alignment, KxStStationEquation& blocks,
                             int withPoints, double step) {
  if (alignment != nullptr) alignment->getStationLength(list, 0, withPoints, step, KxSt::kStationDelimiter100);
  else blocks.getStationLength(list, 0, withPoints, step);
}

bool kxpfBandAlignmentBlock(KxDbAlignment& alignment, double e, const KxStStationEquation& blocks,
                            bool blocksAtConverted, int& found, int& block) {
  const double v = alignment.useStationAlignment() != 0 ? alignment.convertLength(e, 1) : e;
  // This exit comes before found and block are written, so a caller may read them only after a
  // true result.
  if (v == KxSt::kNoValue) return false;
  double remainder = 0.0;
  // The alignment's own station index counts only while no station alignment is in use; with one
  // in use, that alignment's index decides instead.
  if (alignment.useStationAlignment() == 0 && alignment.useStationIndex() != 0)
    found = alignment.equations().externalStation(v, block, remainder, alignment.stationIndex(), ZcGeContext::gTol);
  else if (alignment.useStationAlignment() != 0 && alignment.stationAlignmentUseStationIndex() != 0)
    found = alignment.stationAlignmentEquations().externalStation(v, block, remainder,
                                                                  alignment.stationAlignmentStationIndex(),
                                                                  ZcGeContext::gTol);
  else
    found = blocks.externalStation(blocksAtConverted ? v : e, block, remainder, ZcGeContext::gTol);
  return true;
}

bool kxpfBandInView(const KxDbProfileView& view, double s, double tol) {
  // A view may store its start after its end, so the range is ordered first.
  const double lo = std::min(view.startStation(), view.endStation());
  const double hi = std::max(view.startStation(), view.endStation());
  return std::fabs(s - lo) <= tol || std::fabs(s - hi) <= tol || (s > lo && s < hi);
}

void kxpfBandAppendStationData(ZcArray<double>& stations, KxDbProfile& profile, const ZcArray<CString>& names) {
  for (int n = 0; n < names.length(); ++n) {
    const KxRsProfileStationData* record = profile.stationDataSet().at(names[n]);
    if (record == nullptr) continue;
    // Stations go in as the records list them, unsorted and with duplicates kept.
    for (int i = 0; i < record->count(); ++i) {
      const KxRsProfileStationDataValue* value = record->at(i);
      if (value == nullptr || value->visibility() == 0) continue;
      if (record->isValueRange() != 0) {
        stations.append(value->realStartStation(&profile));
        stations.append(value->realEndStation(&profile));
      } else {
        stations.append(value->realStation(&profile));
      }
    }
  }
}

void kxpfBandDropRepeats(ZcArray<double>& list, double tol) {
  int kept = 0;
  double before = 0.0;
  for (int i = 0; i < list.length(); ++i) {
    const double value = list[i];
    // The comparison is with the entry just before, kept or not: 0, 0.6, 1.2 with a tolerance of 1
    // leaves only 0. Writing in place is fine because kept never passes i.
    if (i == 0 || !(std::fabs(value - before) <= tol)) list[kept++] = value;
    before = value;
  }
  list.setLogicalLength(kept);
}

void kxpfBandAppendEquationBounds(ZcArray<double>& bounds, const KxStStationEquation& blocks) {
  for (int i = 0; i < blocks.count(); ++i) {
    bounds.append(blocks.at(i).lengthBack);
    bounds.append(blocks.at(i).lengthAhead);
  }
}

void kxpfBandDropEquationInteriors(ZcArray<double>& bounds, const KxStStationEquation& blocks) {
  for (int i = 0; i < blocks.count(); ++i) {
    const int first = bounds.find(blocks.at(i).lengthBack);
    // The ahead station is looked for only after the back station. Where it is absent or sorts
    // earlier, second is -1 and the bounds stay as they are.
    const int second = first >= 0 ? bounds.findFrom(blocks.at(i).lengthAhead, first + 1) : -1;
    // Both ends of the removed run are inclusive. For bounds 0, 100, 110, 120, 200 and an equation
    // from 100 to 120, first is 1 and second is 3, so only 110 goes.
    if (second > first + 1) bounds.removeSubArray(first + 1, second - 1);
  }
}

// The comparison is exact, so it holds only for bounds still carrying the equation's own values; a
// rounded bound would not match.
bool kxpfBandIsEquationCell(const KxStStationEquation& blocks, double a, double b) {
  for (int i = 0; i < blocks.count(); ++i)
    if (a == blocks.at(i).lengthBack && b == blocks.at(i).lengthAhead) return true;
  return false;
}

namespace {

int PbsViewIndex(const KxDbProfile& profile, const ZcDbObjectId& viewId, bool lastMatch) {
  int found = -1;
  if (viewId.isNull()) return found;
  for (int i = 0; i < profile.viewCount(); ++i) {
    if (profile.viewIdAt(i) != viewId) continue;
    found = i;
    if (!lastMatch) break;
  }
  return found;
}

}  // namespace

bool kxpfBandCrossings(const KxDbProfile& profile1, const KxDbProfile& profile2, const KxDbProfileView& view,
                       bool lastMatch, ZcArray<ZcGePoint3d>& points) {
  // Each profile keeps its own list of views, so the same view can have a different index in each.
  // An index of -1 becomes marker 0 below.
  const int m1 = PbsViewIndex(profile1, view.objectId(), lastMatch);
  const int m2 = PbsViewIndex(profile2, view.objectId(), lastMatch);
  return profile1.intersectWith(&profile2, ZcDb::kOnBothOperands, points, m1 + 1, m2 + 1) == Zcad::eOk;
}

bool kxpfBandKilometre(int block, int ratio, int& kilometre) {
  // The ratio is tested first to keep zero out of the remainder. With ratio 10, block 20 gives
  // kilometre 2, block 0 gives 0, and block 25 leaves kilometre untouched.
  if (ratio <= 0 || block % ratio != 0) return false;
  kilometre = block / ratio;
  return true;
}

ZcArray<double> kxpfBandCellDistances(const ZcArray<double>& bounds, const ZcArray<double>& regular, int round,
                                      int precision, double tolerance) {
  ZcArray<double> d(0, 8);
  for (int m = 0; m < bounds.length(); ++m) {
    // Entry m is the cell that ends at bound m, which keeps the result parallel to bounds.
    const double length = m == 0 ? 0.0 : bounds[m] - bounds[m - 1];
    d.append(round != 0 ? kxutRoundDouble(length, precision) : length);
  }
  if (round == 0) return d;
  ZcGeTol tol;
  tol.setEqualPoint(tolerance);
  tol.setEqualVector(tolerance);
  // Every pair of consecutive regular stations but the last one.
  for (int i = 0; i + 2 < regular.length(); ++i) {
    const int from = kxgeFindDoubleInArray(bounds, regular[i], tol);
    const int to = kxgeFindDoubleInArray(bounds, regular[i + 1], tol);
    // Two regular stations found at one bound hold no cell to correct.
    if (from < 0 || to <= from) continue;
    double sum = 0.0;
    int longest = from + 1;
    for (int m = from + 1; m <= to; ++m) {
      sum += d[m];
      // The strict comparison keeps the first of several equally long cells.
      if (d[m] > d[longest]) longest = m;
    }
    const double length = kxutRoundDouble(regular[i + 1] - regular[i], precision);
    // With one digit, bounds 0, 33.33, 66.66, 100 round to three cells of 33.3, in sum 99.9; the
    // missing 0.1 makes the first cell 33.4. Differences within the tolerance are floating-point
    // noise and are left alone.
    if (!(std::fabs(length - sum) <= ZcGeContext::gTol.equalPoint())) d[longest] += length - sum;
  }
  return d;
}
