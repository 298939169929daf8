// KXDEMOCORRIDOR (ДЕМОКОРИДОР): a coded corridor along the current drawing's
// alignment 1, with elevations from its superelevation grades.
// KXDEMOCORRIDORCHECK (ДЕМОКОРИДОРПРОВ): reports the corridor filed as
// number 1 in the project's corridor tree.
#pragma once

void CorridorCommand();
void CorridorCheckCommand();
