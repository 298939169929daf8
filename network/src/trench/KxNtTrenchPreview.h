// The pieces of the trench's dimensioned preview pictures: lines, arrow
// strokes and value texts, appended to a list of new host entities.
#pragma once

#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <rx/ZcArray.h>

class ZcDbEntity;

namespace kxnttr {

void addLine(ZcArray<ZcDbEntity*>& list, const ZcGePoint3d& a, const ZcGePoint3d& b);
// Two strokes of length 0.05 at 30 degrees from `end` back into the
// dimension (`inward` along it, `across` square to it, both unit).
void addArrow(ZcArray<ZcDbEntity*>& list, const ZcGePoint3d& end, const ZcGeVector3d& inward,
              const ZcGeVector3d& across);
// A multiline text of height 0.1: the value with two decimals and "м".
void addValueText(ZcArray<ZcDbEntity*>& list, double value, const ZcGePoint3d& at, const ZcGeVector3d& normal,
                  const ZcGeVector3d& direction, int attachment);

}  // namespace kxnttr
