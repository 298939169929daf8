// The intersection machinery behind ZcDbEntity::intersectWith for entity
// pairs: each entity stands for a set of geometry curves, the sets are
// intersected with the geometry library's curve/curve intersector, and the
// points come back merged (no two within the point tolerance).
//
// Extend modes (ZcDb::Intersect):
//   kOnBothOperands  the curves as they are
//   kExtendThis      this entity's curves extended, the argument's not
//   kExtendArg       the argument's curves extended
//   kExtendBoth      both extended
// Extending: a line segment becomes its infinite line, a circular arc its
// circle, an elliptical arc its ellipse, a ray its line; a chain of pieces
// (a polyline) is extended at its two open ends only (its first and last
// piece). Closed and unbounded curves stay as they are.
//
// With a projection plane the curves are intersected as seen along the
// plane's normal; the points returned lie on this entity (the first one).
#pragma once

#include <memory>
#include <vector>

#include <db/Entity.h>
#include <ge/Curve3d.h>

class ZcGePlane;

namespace kxp {

using GeCurveList = std::vector<std::unique_ptr<ZcGeCurve3d>>;

// The geometry curves that stand for an entity: a curve entity's
// getZcGeCurve (a composite curve split into its pieces, in order); any
// other entity's explode() pieces, recursively. eNotApplicable when the
// entity yields no curve; eNullEntityPointer for null.
Zcad::ErrorStatus EntityIntersectionCurves(const ZcDbEntity* entity, GeCurveList& curves);

// Extends the curves as described above. chain: the curves are consecutive
// pieces of one path (only the ends of the path are extended).
void ExtendIntersectionCurves(GeCurveList& curves, bool chain);

// Appends the intersections of two curve sets (on the first set's curves;
// with projDir non-zero, as seen along projDir), merging points within the
// point tolerance with those already in points.
void IntersectCurveLists(const GeCurveList& first, const GeCurveList& second, const ZcGeVector3d& projDir,
                         ZcGePoint3dArray& points);

// The whole intersectWith: curves of both entities, extended by the mode,
// intersected (projected onto projPlane's normal when projPlane is given).
Zcad::ErrorStatus IntersectEntities(const ZcDbEntity* thisEntity, const ZcDbEntity* argEntity,
                                    ZcDb::Intersect intType, const ZcGePlane* projPlane, ZcGePoint3dArray& points);

}  // namespace kxp
