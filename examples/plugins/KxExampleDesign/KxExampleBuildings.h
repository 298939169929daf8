// KXDEMOBUILDINGS (ДЕМОЗДАНИЯ): a building with a blind area, a porch and
// three apertures (one on an arc wall) drawn with the "G_BUILDING_LINE"
// outline, outdoor stairs of two flights with a landing, and a fence with
// two gates along a curved line, a copy of which is exploded.
#pragma once

void BuildingsCommand();
