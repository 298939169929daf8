// Entity bases: the rigid and similarity motions expressed through transformBy.
#include <ge/Entity2d.h>
#include <ge/Entity3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Plane.h>

// Turns each motion into one matrix and passes it to transformBy, whose result is returned so that
// calls can be chained. The 2D and 3D halves follow the same pattern, and equality at this level
// looks at the entity type alone.
ZcGeEntity2d& ZcGeEntity2d::translateBy(const ZcGeVector2d& v) { return transformBy(ZcGeMatrix2d::translation(v)); }
ZcGeEntity2d& ZcGeEntity2d::rotateBy(double angle, const ZcGePoint2d& wrtPoint) {
  return transformBy(ZcGeMatrix2d::rotation(angle, wrtPoint));
}
ZcGeEntity2d& ZcGeEntity2d::mirror(const ZcGeLine2d& line) { return transformBy(ZcGeMatrix2d::mirroring(line)); }
ZcGeEntity2d& ZcGeEntity2d::scaleBy(double f, const ZcGePoint2d& wrtPoint) {
  return transformBy(ZcGeMatrix2d::scaling(f, wrtPoint));
}
// Two entities count as equal here when their type() matches. Neither their geometry nor the
// tolerance is consulted.
bool ZcGeEntity2d::isEqualTo(const ZcGeEntity2d& ent, const ZcGeTol&) const { return type() == ent.type(); }

ZcGeEntity3d& ZcGeEntity3d::translateBy(const ZcGeVector3d& v) { return transformBy(ZcGeMatrix3d::translation(v)); }
ZcGeEntity3d& ZcGeEntity3d::rotateBy(double angle, const ZcGeVector3d& vec, const ZcGePoint3d& wrtPoint) {
  // The axis vec passes through wrtPoint, which the rotation leaves in place.
  return transformBy(ZcGeMatrix3d::rotation(angle, vec, wrtPoint));
}
ZcGeEntity3d& ZcGeEntity3d::mirror(const ZcGePlane& plane) { return transformBy(ZcGeMatrix3d::mirroring(plane)); }
ZcGeEntity3d& ZcGeEntity3d::scaleBy(double f, const ZcGePoint3d& wrtPoint) {
  return transformBy(ZcGeMatrix3d::scaling(f, wrtPoint));
}
bool ZcGeEntity3d::isEqualTo(const ZcGeEntity3d& ent, const ZcGeTol&) const { return type() == ent.type(); }
