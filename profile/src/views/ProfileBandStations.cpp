// Stations and cell bounds shared by the profile-data band's drawings.
#include "ProfileBandStations.h"

#include "KxDbAlignment.h"
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStStationEquations.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>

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
  if (v == KxSt::kNoValue) return false;
  double remainder = 0.0;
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
  const double lo = std::min(view.startStation(), view.endStation());
  const double hi = std::max(view.startStation(), view.endStation());
  return std::fabs(s - lo) <= tol || std::fabs(s - hi) <= tol || (s > lo && s < hi);
}

void kxpfBandAppendStationData(ZcArray<double>& stations, KxDbProfile& profile, const ZcArray<CString>& names) {
  for (int n = 0; n < names.length(); ++n) {
    const KxRsProfileStationData* record = profile.stationDataSet().at(names[n]);
    if (record == nullptr) continue;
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
    const int second = first >= 0 ? bounds.findFrom(blocks.at(i).lengthAhead, first + 1) : -1;
    if (second > first + 1) bounds.removeSubArray(first + 1, second - 1);
  }
}

bool kxpfBandIsEquationCell(const KxStStationEquation& blocks, double a, double b) {
  for (int i = 0; i < blocks.count(); ++i)
    if (a == blocks.at(i).lengthBack && b == blocks.at(i).lengthAhead) return true;
  return false;
}
