// KXDEMOCORRIDORDATA (ДЕМОДАННЫЕКОРИДОРА): corridor data on a small
// alignment and profile, split into two intervals, with a surface and a
// slope description; prints its intervals, implicit stations and
// descriptions. KXDEMOCORRIDORDATACHECK (ДЕМОДАННЫЕКОРИДОРАПРОВ) prints the
// same lines from the drawing.
#pragma once

class ZcDbObjectId;

void CorridorDataCommand();
void CorridorDataCheckCommand();

namespace kxexample {
// What the project module's alignment commands do once an alignment is
// built: it gets its corridor data (the alignment's project fields and
// layer, the standard corridor style set, no intervals), as opening a
// drawing gives it to an alignment without one; so a drawing saved after
// the command reads back and saves again unchanged. False when the
// corridors module is not there or the data cannot be added.
bool GiveCorridorData(const ZcDbObjectId& alignmentId);
}  // namespace kxexample
