// The host curve and entity protocol of an entity that keeps its plan
// geometry in an embedded host lightweight polyline (the 3D polyline with
// arcs, the cross-section and the geology sample lines). A forwarded
// operation checks the owner's access as the host does (read for a question,
// write for a change), then puts the same question with the same arguments
// to the polyline and answers as it does.
#pragma once

#include <db/Object.h>
#include <dbent/Polyline.h>
#include <rx/ErrorStatus.h>

namespace kxob {

// The polyline to ask, once its owner is checked for read access.
inline const ZcDbPolyline& askPolyline(const ZcDbObject& owner, const ZcDbPolyline& polyline) {
  owner.assertReadEnabled();
  return polyline;
}

// The polyline to change, once its owner is checked for write access.
inline ZcDbPolyline& changePolyline(ZcDbObject& owner, ZcDbPolyline& polyline) {
  owner.assertWriteEnabled();
  return polyline;
}

// The answer of an offset or a split that the polyline failed to make:
// status 1, whatever the polyline's status was.
constexpr Zcad::ErrorStatus kMadeCurvesFailed = Zcad::eNotImplementedYet;

// The answer of an offset or a split that the polyline made: 0 when it
// succeeded, kMadeCurvesFailed otherwise.
inline Zcad::ErrorStatus madeCurvesStatus(Zcad::ErrorStatus polylineStatus) {
  return polylineStatus == Zcad::eOk ? Zcad::eOk : kMadeCurvesFailed;
}

}  // namespace kxob
