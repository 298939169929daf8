// KXDEMOPROFILEQUERIES (ДЕМОПРОФИЛЬЗАПРОСЫ): on the drawing of the demo
// profile, the alignment's label set gains three profile generators (the
// vertical-geometry points with their elevations, the PVIs with their grades
// in and out, the high and low points), which ask the profile through the
// profiles module's callbacks; the values are printed as the callbacks give
// them. An alignment offset 15 m to the right of the demo alignment gets a
// profile superimposed from the demo profile every 50 m, whose elevations
// are printed. KXDEMOPROFILEQUERIESCHECK (ДЕМОПРОФИЛЬЗАПРОСЫПРОВ) prints the
// superimposed profile and the labelled values again.
#pragma once

void ProfileQueriesCommand();
void ProfileQueriesCheckCommand();
