// KXDEMOREDSECTIONEDITS (ДЕМОПРАВКАПРОЕКТНЫХСЕЧЕНИЙ): after KXDEMOREDSECTIONS,
// the first design section's base-point grip dragged in its section view
// (the assembly moved 0.50 right and 0.20 up) and the section recalculated;
// then every design section's upper line of the "Top" links written into
// its sample line's design cross section "Проект".
// KXDEMOREDSECTIONEDITSCHECK (ДЕМОПРАВКАПРОЕКТНЫХСЕЧЕНИЙПРОВ): prints the
// shift and the cross sections' points from the drawing.
#pragma once

void RedSectionEditsCommand();
void RedSectionEditsCheckCommand();
