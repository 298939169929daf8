// KXDEMOAPPLIEDSUBASSEMBLY (ДЕМОПРИМЕНЁННЫЙЭЛЕМЕНТ): evaluates a small lane
// type with an offset target into an applied subassembly, prints its points,
// links and shapes and keeps its record in the drawing.
// KXDEMOAPPLIEDSUBASSEMBLYCHECK (ДЕМОПРИМЕНЁННЫЙЭЛЕМЕНТПРОВ): reads the kept
// record back and prints the same lines.
#pragma once

void AppliedSubassemblyCommand();
void AppliedSubassemblyCheckCommand();
