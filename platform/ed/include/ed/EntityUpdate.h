// Regenerating entities on screen. The display of the session keeps, per
// entity, the graphics it shows; zcdbEntUpd draws an entity again (its
// worldDraw, as a regeneration does) and queues the new graphics, and
// zcedUpdateDisplay shows everything queued. Tests and renderers read the
// shown graphics through the kxp functions below.
#pragma once

#include <db/AdsDefs.h>
#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>

#include <string>
#include <vector>

// Regenerates the entity `ent` (opened for read, drawn again through its
// worldDraw) and queues its graphics for the next display update. RTNORM;
// RTERROR when the name opens no entity.
int zcdbEntUpd(const ads_name ent);
// Updates the display: every queued regeneration is shown.
void zcedUpdateDisplay();
// Applies the layer table's changes (new layers, colours, line weights, on,
// frozen and locked states) to the current drawing: every entity of its
// layouts (model space and the paper spaces, erased ones left out) is
// regenerated as by zcdbEntUpd and queued for the next display update.
// eNoDatabase without a working database.
Zcad::ErrorStatus applyCurDwgLayerTableChanges();

namespace kxp {

struct ShownEntityGraphics {
  int regenerations = 0;  // times the entity was shown after a regeneration
  int calls = 0;          // drawing calls of the graphics shown last
  std::wstring dump;      // those calls, one line each (RecordingDraw::dump)
};

// Entities regenerated but not shown yet, in the order of their updates.
std::vector<ZcDbObjectId> PendingEntityUpdates();
// What the display shows for an entity after the last display update
// (regenerations 0 when it was never regenerated).
ShownEntityGraphics ShownGraphics(const ZcDbObjectId& id);
// Forgets all queued and shown graphics.
void ResetEntityDisplay();

}  // namespace kxp
