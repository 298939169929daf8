// The queries the standalone alignment labels' values use that the module's
// start-up installs: the profile data the profiles module supplies and the
// expression storage of a label style kind's folder.
#pragma once

#include "KxAgTypes.h"

#include <db/ObjectId.h>

class ZcDbDatabase;
class ZcDbObject;

namespace kxag {

// Profile queries the profiles module answers; non-zero when they produced
// data.
using LabelProfileDataFunc = int (*)(ZcDbObject* profile, double station, double* elevation, double* grade);
using LabelProfileSegmentFunc = int (*)(ZcDbObject* profile, double station, double* length, double* grade,
                                        double* radius);
// The expression storage of the style folder of a kind.
using LabelExpressionStorageFunc = ZcDbObjectId (*)(KxAg::StyleType kind, ZcDbDatabase* db);
// Installs the queries (the module's start-up does; null pointers remove
// them).
void setAlignmentLabelLinks(LabelProfileDataFunc profileData, LabelProfileSegmentFunc profileSegment,
                            LabelExpressionStorageFunc expressionStorage);

}  // namespace kxag
