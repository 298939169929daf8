// What the profiles module's own code reaches of the profile view and its
// band set beyond their interfaces: the style-tree and geology answers that
// tests replace by their own, and the fault entries, marked lines and grip
// records that tests and benchmarks set or count.
#pragma once

#include "KxDbProfileView.h"

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <rx/ZcArray.h>

class ZcDbDatabase;
class ZcDbObject;

// Lowest and highest elevation of an alignment's geology section: nonzero
// when it has one. The dynamic elevation range asks the module's geology
// hook, or this function instead when a test sets one (null: the module's
// again).
using KxPvGeologySectionBorderFunc = int (*)(const ZcDbObjectId& geologyId, ZcGePoint2d& lower, ZcGePoint2d& upper);
void kxpvSetGeologySectionBorderFunc(KxPvGeologySectionBorderFunc func);

// The node of a style kind (KxPf::StyleType) in a drawing's style tree, as
// the module's style manager finds it, or as the function a test sets
// instead answers (null: the style manager's again).
using KxPvStyleRootFunc = ZcDbObjectId (*)(int type, ZcDbDatabase* db);
void kxpvSetStyleRootFunc(KxPvStyleRootFunc func);
ZcDbObjectId kxpvStyleRoot(int type, ZcDbDatabase* db);
// The "Стандартный" entry of the node of a style kind (null when the node
// has none). A node that does not open stops the host, naming the style
// manager at `line`, after closing `openObject` when one is given.
ZcDbObjectId kxpvStandardStyle(int type, ZcDbDatabase* db, int line, ZcDbObject* openObject = nullptr);

// The widening of the dynamic elevation range to whole tens: 10 x (t(min)
// - 1) .. 10 x (t(max) + 2), t the integer part of a tenth, one ten further
// down for a negative minimum and one less up for a negative maximum.
void kxpvElevationRangeToTens(double minimum, double maximum, double& start, double& end);

// Replaces the fault entries as given (in any order); missing style ids are
// the view's own.
void kxpvSetFaults(KxDbProfileView& view, const ZcArray<ZcGePoint2d>& faults, const ZcDbObjectIdArray& styleIds);
// The ends of the lines the last draw numbered, index = marker - 1.
const ZcArray<ZcGePoint2d>& kxpvMarkerSegmentStarts(const KxDbProfileView& view);
const ZcArray<ZcGePoint2d>& kxpvMarkerSegmentEnds(const KxDbProfileView& view);
// The grip records the view holds for its own grips and its labels' grips.
int kxpvGripRecordCount(const KxDbProfileView& view);
int kxpvSubentGripRecordCount(const KxDbProfileView& view);
// The kind of the record behind one of the view's grips (-1 for none).
int kxpvGripRecordKind(const void* record);
