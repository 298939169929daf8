// KxPfViewFrame: what a profile, its PVIs and its sub-entities need of one
// profile view, as a plain value the view fills (`KxDbProfileView::frame`):
// the view's identity (id, alignment, database, alignment number), its
// ranges and scales, its drawing corner and graph direction, and the parts
// of a broken grid with their corners and directions. The conversions
// between station-elevation and the drawing do the view's own arithmetic in
// the view's order, so a frame maps every point exactly as its view does.
//
// The profile reaches a view by id through the functions at the end, which
// the view's code provides: the profile's code needs no view class.
#pragma once

#include <db/EntityEnums.h>
#include <db/ObjectId.h>
#include <ge/BoundBlock2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class KxDbAlignment;
class KxDbProfileView;
class ZcDbDatabase;
class ZcDbEntity;
class ZcDbExtents;

struct KxPfViewFrame {
  // One part of a broken grid: its stations, datum elevation, drawing
  // corner and direction (nonzero: towards decreasing stations).
  struct Part {
    double startStation = 0.0;
    double startElevation = 0.0;
    double endStation = 0.0;
    ZcGePoint3d position;
    int reversed = 0;
    int negateOffset = 0;
  };

  ZcDbObjectId viewId;
  ZcDbObjectId alignmentId;
  ZcDbDatabase* database = nullptr;
  int number = 0;

  double startStation = 0.0;
  double startElevation = 0.0;
  double endStation = 0.0;
  double endElevation = 0.0;
  double scaleHorizontal = 0.0;
  double scaleVertical = 0.0;
  ZcGePoint3d position;
  // The graph's direction (the style of the first part's when faults are
  // used) and that style's switch to negate offsets.
  int reversed = 0;
  int negateOffset = 0;
  int useFaults = 0;
  // The parts in the order of the view's fault entries (only with faults in
  // use), and whether the entries run by increasing station, which lets a
  // mapping find its part by bisection.
  ZcArray<Part> parts;
  int partsSorted = 1;

  // Station-elevation to the drawing and back; `applyFaults` maps through
  // the part holding the station (or the drawing x) when faults are in use.
  ZcGePoint3d transToAcad(double station, double elevation, int applyFaults) const;
  ZcGePoint3d transToAcad(const ZcGePoint2d& p, int applyFaults) const;
  ZcGePoint2d transToStEl(const ZcGePoint3d& p, int applyFaults) const;
  // The mapping of one grid from its start station and datum `s0`, `e0`,
  // its drawing corner and direction, and the scales (the view maps with the
  // same two functions); a zero scale gives the range start on that axis.
  static ZcGePoint3d mapToAcad(double station, double elevation, double s0, double e0, const ZcGePoint3d& origin,
                               int reversed, double scaleHorizontal, double scaleVertical);
  static ZcGePoint2d mapToStEl(const ZcGePoint3d& p, double s0, double e0, const ZcGePoint3d& origin, int reversed,
                               double scaleHorizontal, double scaleVertical);
  // The station-elevation box and its drawing box (faults not applied).
  ZcGeBoundBlock2d bound() const;
  ZcGeBoundBlock2d acadBound() const;
  ZcGeLineSeg2d acadDiagonal() const;
  // Inside the station range, ends within tolerance.
  int isStationValid(double station) const;

private:
  bool partAtStation(double station, Part& part) const;
  bool partAtX(double x, Part& part) const;
};

// The frame of the profile view `viewId`; the status of opening the view
// for read otherwise (the frame is then left as it was).
Zcad::ErrorStatus kxpfViewFrame(KxPfViewFrame& frame, const ZcDbObjectId& viewId);
// The frame of an open profile view (not null), and closing a view opened
// by the profile's code (`KxDbProfile::viewAt`).
KxPfViewFrame kxpfViewFrame(const KxDbProfileView* view);
void kxpfViewClose(KxDbProfileView* view);
// The alignment of the profile view `viewId` as the view gives it, open for
// read (the caller closes it); null when the view cannot be opened.
KxDbAlignment* kxpfViewAlignment(const ZcDbObjectId& viewId);
// The view's geometric extents (its grid, title and bands).
Zcad::ErrorStatus kxpfViewExtents(const ZcDbObjectId& viewId, ZcDbExtents& extents);
// Edits of a view's lists, opening it for write: a profile leaves it; a
// sub-entity leaves or rejoins it. The status of opening the view.
Zcad::ErrorStatus kxpfViewRemoveProfile(const ZcDbObjectId& viewId, const ZcDbObjectId& profileId);
Zcad::ErrorStatus kxpfViewListEntity(const ZcDbObjectId& viewId, const ZcDbObjectId& entityId, bool listed);
// The selectable line `marker` of an open profile view as the view's last
// drawing stored it, in the drawing (`p1`, `p2`) and as stations (`s1`,
// `s2`): -1 when `entity` is no profile view, 0 when it is not the view
// `viewId` or has no such line, 1 when found.
int kxpfViewMarkedLine(const ZcDbEntity* entity, const ZcDbObjectId& viewId, Adesk::GsMarker marker, ZcGePoint3d& p1,
                       ZcGePoint3d& p2, double& s1, double& s2);
