// KXDEMOCORRIDORDATA (ДЕМОДАННЫЕКОРИДОРА): corridor data on a small
// alignment and profile, split into two intervals, with a surface and a
// slope description; prints its intervals, implicit stations and
// descriptions. KXDEMOCORRIDORDATACHECK (ДЕМОДАННЫЕКОРИДОРАПРОВ) prints the
// same lines from the drawing.
#pragma once

void CorridorDataCommand();
void CorridorDataCheckCommand();
