// The walk over the design sections of corridor intervals in station order,
// merged with in-memory sections at the intervals' implicit stations. The
// surface description's lines across the sections and its contour and the
// slope description's lines walk this way (the characteristic lines have a
// walk of their own that keeps the previous section at hand). Each section
// used is handed to the visitor with its station and its frame (section
// coordinates to drawing coordinates); an in-memory section lives only for
// the visit.
#pragma once

#include "KxCrImaginarySection.h"
#include "KxCrIntervalList.h"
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
  // The slope lines' walk: it goes on after the last end station is used
  // up, takes station 0 (and the alignment of the last sample line that
  // opened) for a section whose sample line does not open, makes the first
  // section the previous one at its own station, and takes the ratio 0 only
  // when the stations of the two neighbours do not rise.
  bool slope = false;

  void run(const std::function<void(const WalkedSection&)>& visit) {
    const double tol = ZcGeContext::gTol.equalPoint();
    ZcDbObjectId previousId;
    double previousStation = slope ? -1.0 : 0.0;
    ZcDbObjectId alignmentId;
    bool intervalChanged = false;
    bool lastUsed = false;
    int index = 0;
    while (index < ids.length() && (slope || !ends.empty())) {
      const ZcDbObjectId id = ids[index];
      KxDbRedSection* current = nullptr;
      if (id.isNull() || zcdbOpenObject(current, id, ZcDb::kForRead) != Zcad::eOk) {
        ++index;
        continue;
      }
      double station = 0.0;
      if (!slope) alignmentId = ZcDbObjectId::kNull;
      KxDbSampleLine* line = nullptr;
      if (zcdbOpenObject(line, current->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
        station = line->station();
        alignmentId = line->alignmentId();
        line->close();
      } else if (!slope && keepWithoutLine) {
        station = KxSt::kNoValue;
      } else if (!slope) {
        current->close();
        ++index;
        continue;
      }
      if (!implicit.empty() && std::fabs(implicit.front() - station) < tol) implicit.pop_front();
      if (lastUsed) {
        if (implicit.empty()) {
          current->close();
          break;
        }
        station = implicit.back() + 1.0;
      }
      if (!implicit.empty() && !ends.empty() && implicit.front() > ends.front()) {
        ends.pop_front();
        intervalChanged = true;
        current->close();
        ++index;
        continue;
      }
      if (slope && previousId.isNull()) {
        previousId = id;
        previousStation = station;
      }
      if (!implicit.empty() && station > implicit.front()) {
        const double at = implicit.front();
        if (previousId.isNull()) {
          previousId = id;
          previousStation = at;
        }
        KxDbRedSection* previous = nullptr;
        if (zcdbOpenObject(previous, previousId, ZcDb::kForRead) != Zcad::eOk) {
          dropUpTo(station);
          current->close();
          previousId = id;
          previousStation = station;
          continue;
        }
        // As beside a previous section in edited mode, no in-memory section
        // is copied from a current one in edited mode: the copy would keep
        // its old origin and throw its points off the corridor at the new
        // station.
        if (previous->isModeCalculated() == 0 || (intervalChanged && current->isModeCalculated() == 0)) {
          dropUpTo(station);
          previous->close();
          current->close();
          continue;
        }
        auto copy = std::make_unique<KxDbRedSection>(intervalChanged ? *current : *previous);
        if (interpolated && interpolated(at) == 1) {
          double ratio = 0.0;
          if (slope) {
            if (station - previousStation > 0.0) ratio = (at - previousStation) / (station - previousStation);
          } else {
            ratio = (at - previousStation) / (station - previousStation);
            if (!(ratio >= 0.0)) ratio = 0.0;
          }
          kxcr::interpolateRedSectionParasms(copy.get(), previous, current, ratio);
        }
        const ZcDbObjectId profileId = previous->profileId();
        const ZcDbObjectId previousLineId = previous->sampleLineId();
        const ZcDbObjectId currentLineId = current->sampleLineId();
        previous->close();
        current->close();
        kxcr::calculateImaginaryRedSection(copy.get(), profileId, previousLineId, currentLineId, at);
        WalkedSection walked;
        walked.section = copy.get();
        walked.station = at;
        walked.imaginary = true;
        walked.frame.setToIdentity();
        kxcr::getTransformMatrix(walked.frame, alignmentId, at, copy->originPoint());
        implicit.pop_front();
        visit(walked);
        continue;
      }
      WalkedSection walked;
      walked.section = current;
      walked.station = station;
      if (current->getTransformMatrix(walked.frame) == 0) walked.frame.setToIdentity();
      intervalChanged = false;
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
  void prepare(const KxDbCorridorData* data, const ZcArray<int>& numbers, const ZcArray<int>& flags) {
    ids = data->formatRedSectionIds(intervalsPositions(numbers, data));
    ZcArray<int> withImplicit;
    for (int i = 0; i < numbers.length(); ++i) {
      const KxRsCorridorInterval* interval = data->intervalByNumber(numbers[i]);
      if (interval == nullptr) continue;
      ends.push_back(interval->stationEnd());
      if (flags[i] == 1) withImplicit.append(numbers[i]);
    }
    for (double s : data->implicitStations(withImplicit)) implicit.push_back(s);
  }

private:
  void dropUpTo(double station) {
    while (!implicit.empty() && implicit.front() <= station) implicit.pop_front();
  }
};

}  // namespace kxcr
