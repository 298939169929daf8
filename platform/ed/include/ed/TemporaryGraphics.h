// Temporary vectors drawn on screen by zcedGrDraw: they are not part of the
// drawing and vanish at the next redraw or regeneration of the view. Each
// drawing keeps its own list (the working database's is used), in world
// coordinates, so that a test or a renderer can see what is on screen.
#pragma once

#include <db/AdsDefs.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>

#include <vector>

class ZcDbDatabase;

// A vector from `from` to `to`, given in the current UCS, in the colour index
// (-1 draws in the background colour, which erases); hl non-zero highlights
// it. RTNORM, or RTERROR without a working database.
int zcedGrDraw(const ads_point from, const ads_point to, int color, int hl);
// Redraws: with no entity and mode 0, the whole view, which removes the
// temporary vectors; for an entity, mode 3 highlights it and 4 ends its
// highlight (modes 1 and 2 redraw or hide it on screen: nothing to keep
// here). RTNORM, RTERROR for a name that opens no entity.
int zcedRedraw(const ads_name ent, int mode);
// The viewports of the current space: for each, RTLB, its number (RTSHORT),
// its lower-left and upper-right corners (RTPOINT, fractions of the drawing
// window), RTLE. Model space numbers its tiled viewports from 2, paper space
// is viewport 1. The caller frees the list. RTNORM, RTERROR without a
// drawing.
int zcedVports(resbuf** vlist);
// Regenerates the view of the working drawing (temporary vectors go). RTNORM.
int zcedRegen();

namespace kxp {

struct TemporaryVector {
  ZcGePoint3d from;  // world coordinates
  ZcGePoint3d to;
  int color = 7;
  bool highlighted = false;
};

// The temporary vectors on the view of db (null: the working database).
std::vector<TemporaryVector> TemporaryVectors(const ZcDbDatabase* db = nullptr);
// Removes them (what a redraw or a regeneration does).
void ClearTemporaryVectors(const ZcDbDatabase* db = nullptr);

// Whether an entity is shown highlighted (ZcDbEntity::highlight and
// zcedRedraw mode 3 turn it on; unhighlight and mode 4 off). A display
// state only: nothing in the drawing changes.
bool IsHighlighted(const ZcDbObjectId& id);

}  // namespace kxp
