// KXDEMOPROFILEPVI (ДЕМОПРОФИЛЬВУ): a profile of the drawing's alignment 1
// by five PVIs, rounded by a circular curve given by its radius, a
// parabolic curve given by its length and an asymmetric curve of two parts,
// through the profiles module's interface; it prints the curves' lengths
// and radii. KXDEMOPROFILEPVICHECK (ДЕМОПРОФИЛЬВУПРОВ) prints the same of
// the profile found in model space (after saving and reading back).
#pragma once

void ProfilePVICommand();
void ProfilePVICheckCommand();
