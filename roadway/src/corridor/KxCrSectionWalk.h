// The walk over the design sections of corridor intervals in station order,
// merged with in-memory sections at the intervals' implicit stations. The
// surface description's lines and contour and the slope description's lines
// walk this way. Each section used is handed to the visitor with its station
// and its frame (section coordinates to drawing coordinates); an in-memory
// section lives only for the visit.
#pragma once

#include "KxCrIntervalList.h"
#include "KxCrUtilities.h"
#include "KxDbCorridorData.h"
#include "KxDbRedSection.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <appearance/KxStNoValue.h>
#include <ge/GeTol.h>
#include <ge/Matrix3d.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>

namespace kxcr {

struct WalkedSection {
  const KxDbRedSection* section = nullptr;
  double station = 0.0;
  ZcGeMatrix3d frame;
  bool imaginary = false;
};

struct SectionWalk {
  ZcDbObjectIdArray ids;
  std::deque<double> implicit;  // ascending, consumed from the front
  std::deque<double> ends;      // end stations of the intervals, in order
  // 1 when the parameters of an in-memory section at the station are to be
  // interpolated between its neighbours.
  std::function<int(double)> interpolated;
  // A section whose sample line does not open: skipped (false) or taken at
  // station -1e20 (true).
  bool keepWithoutLine = false;
  // The walk of the characteristic lines, which joins each section to the
  // one used before it: the end stations before the first section are
  // dropped, a section in edited mode takes no in-memory section before it
  // (the implicit stations up to it are dropped), and an in-memory section
  // is calculated with the profile of the design section after it. The
  // other walks take the profile of the section before. No walk makes an
  // in-memory section after a section in edited mode: a copy of it keeps
  // its edited points and its own origin (it is not calculated again), and
  // would be placed at the new station through that old origin. The first
  // section, too, is passed over when the next implicit station lies beyond
  // the first end station: used, it would leave that end station in place,
  // and every section of the next interval would be passed over for it.
  bool characteristic = false;

  void run(const std::function<void(const WalkedSection&)>& visit) {
    const double tol = ZcGeContext::gTol.equalPoint();
    ZcDbObjectId previousId;
    double previousStation = 0.0;
    bool intervalChanged = false;
    bool lastUsed = false;
    bool visitedAny = false;
    int index = 0;
    int guard = 0;
    const int guardLimit = 4 * (ids.length() + static_cast<int>(implicit.size())) + 16;
    while (index < ids.length() && !ends.empty() && ++guard < guardLimit) {
      const ZcDbObjectId id = ids[index];
      KxDbRedSection* current = nullptr;
      if (id.isNull() || zcdbOpenObject(current, id, ZcDb::kForRead) != Zcad::eOk) {
        ++index;
        continue;
      }
      double station = KxSt::kNoValue;
      ZcDbObjectId alignmentId;
      KxDbSampleLine* line = nullptr;
      if (zcdbOpenObject(line, current->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
        station = line->station();
        alignmentId = line->alignmentId();
        line->close();
      } else if (!keepWithoutLine) {
        current->close();
        ++index;
        continue;
      }
      if (characteristic && !visitedAny) {
        while (!ends.empty() && ends.front() < station) ends.pop_front();
        if (ends.empty()) {
          current->close();
          break;
        }
      } else if (characteristic && current->appliedAssembly().isModeCalculated() == 0) {
        dropUpTo(station);
      }
      if (!implicit.empty() && std::fabs(implicit.front() - station) < tol) implicit.pop_front();
      if (lastUsed) {
        if (implicit.empty()) {
          current->close();
          break;
        }
        station = implicit.back() + 1.0;
      }
      if (!implicit.empty() && implicit.front() > ends.front()) {
        ends.pop_front();
        intervalChanged = true;
        current->close();
        ++index;
        continue;
      }
      if (!implicit.empty() && station > implicit.front()) {
        const double at = implicit.front();
        if (previousId.isNull()) {
          previousId = id;
          previousStation = at;
        }
        KxDbRedSection* previous = current;
        if (previousId != id && zcdbOpenObject(previous, previousId, ZcDb::kForRead) != Zcad::eOk) {
          dropUpTo(station);
          current->close();
          previousId = id;
          previousStation = station;
          continue;
        }
        if (previous->appliedAssembly().isModeCalculated() == 0) {
          dropUpTo(station);
          if (previous != current) previous->close();
          current->close();
          continue;
        }
        auto copy = std::make_unique<KxDbRedSection>(intervalChanged ? *current : *previous);
        if (interpolated && interpolated(at) == 1) {
          double ratio = station - previousStation > 0.0 ? (at - previousStation) / (station - previousStation) : 0.0;
          if (ratio < 0.0) ratio = 0.0;
          KxCrUtilities::interpolateRedSectionParasms(copy.get(), previous, current, ratio);
        }
        const ZcDbObjectId profileId = characteristic ? current->profileId() : previous->profileId();
        const ZcDbObjectId previousLineId = previous->sampleLineId();
        const ZcDbObjectId currentLineId = current->sampleLineId();
        if (previous != current) previous->close();
        current->close();
        implicit.pop_front();
        KxCrUtilities::calculateImaginaryRedSection(copy.get(), profileId, previousLineId, currentLineId, at);
        WalkedSection walked;
        walked.section = copy.get();
        walked.station = at;
        walked.imaginary = true;
        if (KxCrUtilities::getTransformMatrix(walked.frame, alignmentId, at, copy->originPoint())) {
          visitedAny = true;
          visit(walked);
        }
        continue;
      }
      WalkedSection walked;
      walked.section = current;
      walked.station = station;
      if (current->getTransformMatrix(walked.frame) == 0) walked.frame.setToIdentity();
      intervalChanged = false;
      visitedAny = true;
      visit(walked);
      current->close();
      previousId = id;
      previousStation = station;
      if (index == ids.length() - 1 && !implicit.empty()) {
        lastUsed = true;
        continue;
      }
      ++index;
    }
  }

  // The design sections of the entered intervals, the implicit stations of
  // those whose switch is 1 and the end station of each, in their order.
  void prepare(const KxDbCorridorData* data, const IntervalList& list) {
    ids = data->formatRedSectionIds(list.positions(data));
    ZcArray<int> withImplicit;
    for (int i = 0; i < list.count(); ++i) {
      const KxRsCorridorInterval* interval = data->intervalByNumber(list.numbers[i]);
      if (interval == nullptr) continue;
      ends.push_back(interval->stationEnd());
      if (list.flags[i] == 1) withImplicit.append(list.numbers[i]);
    }
    for (double s : data->implicitStations(withImplicit)) implicit.push_back(s);
  }

private:
  void dropUpTo(double station) {
    while (!implicit.empty() && implicit.front() <= station) implicit.pop_front();
  }
};

}  // namespace kxcr
