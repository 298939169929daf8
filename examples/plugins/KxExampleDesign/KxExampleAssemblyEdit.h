// KXDEMOASSEMBLYEDIT (ДЕМОПРАВКАКОНСТРУКЦИИ): builds an assembly of the
// example catalogue's lane and shoulder, adds an offset, drags the lane's
// position grip (the corridor reactor then recalculates the assembly, so the
// shoulder follows the lane's edge), moves a lane of the new offset onto the
// shoulder, and prints the groups, the places and the upper line of the
// "Top" links.
#pragma once

void AssemblyEditCommand();
