// The view of a drawing in the editor session: what VIEWDIR, VIEWCTR,
// VIEWSIZE, VIEWTWIST, TARGET and SCREENSIZE report and what the display
// coordinate system (DCS) of zcedTrans is. The view is kept in the drawing's
// "*Active" viewport record (so it is saved with the drawing); the screen
// size per database for the session. A drawing without that record looks
// straight down at its limits.
//
// The DCS has its origin at the target and its Z axis along the view
// direction; its X axis is the arbitrary-axis X of that direction, turned by
// -twist about it (so a plan view without twist has the world's axes).
#pragma once

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbDatabase;
class ZcGeMatrix3d;

namespace kxp {

struct ViewState {
  ZcGePoint3d target{0.0, 0.0, 0.0};        // world coordinates
  ZcGeVector3d viewDirection{0.0, 0.0, 1.0};  // world, from the target towards the viewer
  ZcGePoint2d center{0.0, 0.0};             // centre of the view in the DCS
  double height = 1.0;                      // view height in drawing units
  double twist = 0.0;                       // radians
  double screenWidth = 1024.0;              // pixels
  double screenHeight = 768.0;              // pixels
};

// The view of db (the default view when none was set; null db: the working
// database's).
ViewState GetViewState(const ZcDbDatabase* db = nullptr);
// Sets the view of db. false (nothing changed) for a zero view direction, a
// height or screen size that is not positive, or no database.
bool SetViewState(const ZcDbDatabase* db, const ViewState& view);

// DCS -> WCS matrix of a view.
ZcGeMatrix3d DcsToWcs(const ViewState& view);
// The arbitrary-axis frame (OCS) of a normal: OCS -> WCS matrix.
ZcGeMatrix3d OcsToWcs(const ZcGeVector3d& normal);

}  // namespace kxp
