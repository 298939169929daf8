// KXDEMOPROFILEEDIT: the design profile edited in its view as the host's
// grip machinery would: its grips counted by kind, a PVI grip dragged 1 m
// up, a grade typed into the next PVI's dimension, a node snap; an offset
// profile 0.5 m above it that the profile module's reactor keeps in step
// when the design is raised; and the components of the nine default label
// styles of the drawing. KXDEMOPROFILEEDITCHECK describes the design and
// its offset profile after a reopening.
#pragma once

void ProfileEditCommand();
void ProfileEditCheckCommand();
