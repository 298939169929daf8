// KXDEMOASSEMBLY (ДЕМОКОНСТРУКЦИЯ): builds an assembly of the example
// catalogue's types through the corridors module's interface and draws it in
// plan: on each side a lane, a shoulder with curb hung on the lane's edge
// and a daylight hung on the shoulder's edge, and a marker point on a
// second assembly offset; prints the assembly, its offsets, subassemblies,
// codes and targets, and what its archive copy reads back.
// KXDEMOASSEMBLYCHECK (ДЕМОКОНСТРУКЦИЯПРОВ): prints the same lines from the
// drawing (after it was saved and reopened).
#pragma once

void AssemblyCommand();
void AssemblyCheckCommand();
