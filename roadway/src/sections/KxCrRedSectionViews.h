// What the design section's drawing and its queries share: the section
// views of its sample line with their placement values, the temporary
// scaling of its applied assembly into a view, and the frame of its section
// plane.
#pragma once

#include "KxDbRedSection.h"

#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <ge/Matrix3d.h>

#include <vector>

namespace kxcr {

// A section view's placement values, read once per view.
struct RsViewFrame {
  ZcDbObjectId id;
  double scaleH = 1.0;
  double scaleV = 1.0;
  double datum = 0.0;
  ZcGePoint2d position;
};

inline bool RsReadView(KxDbSectionView* view, RsViewFrame& frame) {
  frame.id = view->objectId();
  frame.scaleH = view->scaleHorizontal();
  frame.scaleV = view->scaleVertical();
  frame.datum = view->datumElevation();
  const ZcGePoint3d p = view->position();
  frame.position.set(p.x, p.y);
  return true;
}

// The section views of the sample line, in their stored order; false when
// the line does not open.
inline bool RsSampleLineViews(const ZcDbObjectId& lineId, ZcDbObjectIdArray& views) {
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) return false;
  line->viewGetObjectIdArray(views, 0);
  line->close();
  return true;
}

// Every point the applied assembly holds, in calculated and edited form,
// with its exact coordinates: what a temporary scaling gives back.
struct RsSavedPoint {
  KxRsCorridorPoint* point;
  double offset;
  double elevation;
  double station;
};

inline void RsSaveFrom(const KxRsAppliedSubassembly* applied, std::vector<RsSavedPoint>& saved) {
  if (applied == nullptr) return;
  for (KxRsCorridorPoint* point : applied->points())
    saved.push_back({point, point->offset(), point->elevation(), point->station()});
}

inline std::vector<RsSavedPoint> RsSavePoints(const KxRsAppliedAssembly& applied) {
  std::vector<RsSavedPoint> saved;
  POSITION position = applied.getStartAppliedSubassemblyPosition();
  while (position != nullptr) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* one = nullptr;
    applied.getNextAppliedSubassemblyAssoc(position, id, one);
    RsSaveFrom(one, saved);
  }
  RsSaveFrom(applied.appliedSubassembly(ZcDbObjectId::kNull), saved);
  return saved;
}

// The applied assembly scaled by a view's scales for the life of the
// object, without an owner meanwhile; the exact coordinates and the owner
// come back at its end.
class RsScaledForView {
public:
  RsScaledForView(KxRsAppliedAssembly& applied, ZcDbObject* owner, double scaleH, double scaleV)
      : m_applied(applied), m_owner(owner), m_saved(RsSavePoints(applied)) {
    m_applied.setOwnerDbObject(nullptr);
    m_applied.transformBy(ZcGeMatrix3d::kIdentity, scaleV, scaleH);
  }
  ~RsScaledForView() {
    for (const RsSavedPoint& s : m_saved) s.point->set(s.offset, s.elevation, s.station);
    m_applied.setOwnerDbObject(m_owner);
  }
  RsScaledForView(const RsScaledForView&) = delete;
  RsScaledForView& operator=(const RsScaledForView&) = delete;

private:
  KxRsAppliedAssembly& m_applied;
  ZcDbObject* m_owner;
  std::vector<RsSavedPoint> m_saved;
};

// From the section's frame (offset, elevation, station) into the section
// plane as it is drawn: translation to the origin after the plane's frame.
inline ZcGeMatrix3d RsPlaneFrame(const ZcGePoint3d& origin, const ZcGeVector3d& normal) {
  return ZcGeMatrix3d::translation(origin.asVector()) * ZcGeMatrix3d::planeToWorld(normal);
}

}  // namespace kxcr
