// KXDEMOPROFILELABELS (ДЕМОПОДПИСИПРОФИЛЯ): on the drawing of the demo
// profile drawn against its ground profile, the design profile gets a
// culvert record of station data and a label set of major station, PVI,
// tangent, crest and sag curve, station data and work elevation generators,
// each with a label style the command makes in the profile label nodes.
// The labels of each generator are drawn into the design profile's view
// and counted, with the first text of each; an element schedule and a
// station-data schedule of the design profile are added to model space
// with table styles the command makes, and their rows are printed.
// KXDEMOPROFILELABELSCHECK (ДЕМОПОДПИСИПРОФИЛЯПРОВ) prints the same after a
// reload.
#pragma once

void ProfileLabelsCommand();
void ProfileLabelsCheckCommand();
