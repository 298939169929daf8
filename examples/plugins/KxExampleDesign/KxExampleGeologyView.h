// KXDEMOGEOVIEW (ДЕМОГЕООКНО): on the drawing of KXDEMOGEOSECTION, a geology
// section view of section line I-II with the default view style, the
// default band set (borehole and distance bands), one fault and a view
// label, which is then dragged through the view's label grip.
// KXDEMOGEOVIEWCHECK prints the view again.
#pragma once

void GeologyViewCommand();
void GeologyViewCheckCommand();
