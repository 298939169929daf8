#include "KxAgStationText.h"
#include "KxAgNoValue.h"

#include "KxDbAlignment.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueStation.h>
#include <db/HostApplicationServices.h>
#include <ge/LinearEnt2d.h>

#include <memory>

namespace {

using KxAg::kNoValue;
const wchar_t* const kNoStation = L"?????";

ZcDbDatabase* WorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

KxStValue* DrawingStationFormat() { return kxstSettingsValue(KxSt::kValueStation, WorkingDatabase(), nullptr); }

// A station value of its own, cloned from `format`; null when the format is
// missing or not a station value.
std::unique_ptr<KxStValueStation> StationClone(const KxStValue* format) {
  if (format == nullptr) return nullptr;
  std::unique_ptr<KxStValue> copy(format->clone());
  if (copy == nullptr || copy->asStation() == nullptr) return nullptr;
  return std::unique_ptr<KxStValueStation>(static_cast<KxStValueStation*>(copy.release()));
}

// Counting by picket length: the station alignment's settings when one is
// used, else the alignment's own.
bool IndexCounting(const KxDbAlignment* alignment, double& picketLength) {
  if (alignment->useStationAlignment() != 0) {
    picketLength = alignment->stationAlignmentStationIndex();
    return alignment->stationAlignmentUseStationIndex() != 0;
  }
  picketLength = alignment->stationIndex();
  return alignment->useStationIndex() != 0;
}

}  // namespace

CString kxdbStationToString(double length, KxDbAlignment* alignment, int prompt, KxStValue* format) {
  // Without an alignment there is nothing to count from; answering the
  // placeholder keeps a careless caller from crashing the host.
  if (length == kNoValue || alignment == nullptr) return CString(kNoStation);
  if (alignment->useStationAlignment() != 0) {
    const ZcGePoint2d p = alignment->plan().pointLocation(length, 0.0);
    if (KxAg::isUndefinedPoint(p)) return CString(kNoStation);
    length = alignment->stationAlignmentPlan().stationOffset(p).x;
    if (length == kNoValue) return CString(kNoStation);
  }
  const double station = alignment->lengthToStation(length);
  std::unique_ptr<KxStValueStation> value = StationClone(format != nullptr ? format : DrawingStationFormat());
  // A drawing without settings (or a format of another kind) has no station
  // format to clone: the default one stands in rather than a null format.
  if (value == nullptr) value = std::make_unique<KxStValueStation>();
  double picketLength = 20.0;
  const bool byIndex = IndexCounting(alignment, picketLength);
  const CString sign = alignment->negativeSymbol();
  KxStStationEquations& equations = *alignment->workEquations();
  if (prompt != 0) {
    if (byIndex) {
      value->setFormat(KxSt::kStationInterval);
      return value->valueToPrompt(station, picketLength, sign);
    }
    value->setFormat(KxSt::kStationStandard);
    return value->valueToPrompt(length, equations, sign);
  }
  switch (value->format()) {
    case KxSt::kStationInterval:
      return value->valueString(station, picketLength, sign);
    case KxSt::kStationStandard:
      if (byIndex) {
        value->setFormat(KxSt::kStationInterval);
        return value->valueString(station, picketLength, sign);
      }
      return value->valueString(length, equations, sign);
    default:
      return value->valueString(length, equations, sign);
  }
}

int kxdbStringToStation(const CString& text, double& length, KxDbAlignment* alignment) {
  if (alignment == nullptr) {
    KxStValue* format = DrawingStationFormat();
    KxStValueStation* station = format != nullptr ? format->asStation() : nullptr;
    // As above: the default format stands in for a missing one.
    if (station == nullptr) return KxStValueStation().promptToValue(text, length);
    return station->promptToValue(text, length);
  }
  std::unique_ptr<KxStValueStation> value = StationClone(DrawingStationFormat());
  if (value == nullptr) value = std::make_unique<KxStValueStation>();  // as above
  const CString sign = alignment->negativeSymbol();
  double picketLength = 20.0;
  int ok = 0;
  if (IndexCounting(alignment, picketLength)) {
    value->setFormat(KxSt::kStationInterval);
    ok = value->promptToValue(text, length, picketLength, sign);
    if (ok != 0) length = alignment->stationToLength(length);
  } else {
    value->setFormat(KxSt::kStationStandard);
    ok = value->promptToValue(text, length, *alignment->workEquations(), sign);
  }
  if (ok == 0) return 0;
  length = alignment->convertLength(length, 0);
  return length != kNoValue && length >= 0.0 ? 1 : 0;
}

double kxdbConvertLength(double length, const KxRsAlignmentPlan& plan, const KxRsAlignmentPlan& otherPlan,
                         int toOther) {
  if (toOther != 0) {
    const ZcGePoint2d p = plan.pointLocation(length, 0.0);
    if (KxAg::isUndefinedPoint(p)) return kNoValue;
    return otherPlan.stationOffset(p).x;
  }
  const ZcGePoint2d p = otherPlan.pointLocation(length, 0.0);
  if (KxAg::isUndefinedPoint(p)) return kNoValue;
  const ZcGeVector2d d = otherPlan.direction(length);
  const ZcGeLine2d normal(p, ZcGeVector2d(-d.y, d.x));
  ZcGePoint2d q;
  if (plan.intersectWith(normal, p, q) == 0) return kNoValue;
  return plan.stationOffset(q).x;
}
