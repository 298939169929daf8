// KxAgLabelLayout: what an alignment label being drawn shows, shared by the
// standalone label entity and the label set's single label records, whose
// label styles ask the same values of the same context. Each of the two
// keeps one instance (labels are drawn one at a time on the host's thread).
#pragma once

#include <appearance/KxStNoValue.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbAlignment;
class KxDbStyleEntity;
class KxRsPlanEntity;
class KxRsPlanEntityCurve;
class KxRsPlanEntitySpiral;

// `Label` is what is drawn: the label entity, or the label record.
template <class Label>
struct KxAgLabelLayout {
  // The alignment being drawn; null outside a drawing (every answer is 0).
  KxDbAlignment* alignment = nullptr;
  // The PI alignment of a PI label or the other alignment of a point-on label.
  KxDbAlignment* otherAlignment = nullptr;
  KxDbStyleEntity* profile1 = nullptr;
  KxDbStyleEntity* profile2 = nullptr;
  // The label being drawn.
  Label* label = nullptr;
  // The labelled plan element of tangent, curve, spiral and break labels.
  KxRsPlanEntity* planEntity = nullptr;
  ZcGePoint2d stationOffset{KxSt::kNoValue, KxSt::kNoValue};
  ZcGePoint2d location{KxSt::kNoValue, KxSt::kNoValue};
  ZcGePoint2d otherStationOffset{KxSt::kNoValue, KxSt::kNoValue};
  ZcGePoint2d otherLocation{KxSt::kNoValue, KxSt::kNoValue};
  std::int32_t piNumber = 0;
  ZcGePoint2d piPoint{0.0, 0.0};
  double piStation = 0.0;
  double piDirectionIn = 0.0;
  double piDirectionOut = 0.0;
  double piDeflection = 0.0;
  std::int32_t piTurnSide = 0;
  double piRadius = KxSt::kNoValue;
  double piLength = KxSt::kNoValue;
  double piCurvature = KxSt::kNoValue;
  double piTangent = KxSt::kNoValue;
  double piTangentIn = KxSt::kNoValue;
  double piTangentOut = KxSt::kNoValue;
  double piChord = KxSt::kNoValue;
  double piMiddleOrdinate = KxSt::kNoValue;
  double piBisectrix = KxSt::kNoValue;
  double piShift = KxSt::kNoValue;
  ZcArray<double> piRadii{0, 8};
  KxRsPlanEntitySpiral* piSpiralIn = nullptr;
  KxRsPlanEntityCurve* piCurve = nullptr;
  KxRsPlanEntitySpiral* piSpiralOut = nullptr;
  CString piDescription;
};
