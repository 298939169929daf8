// KXDEMOVOLUMES (ДЕМООБЪЁМЫ): a compute-materials object on alignment 1 over
// the drawing's first sample group: one set with cut (between the design
// section below and the ground above) and fill (the ground below, the
// design above), drawn in the section views with the standard shape style;
// prints the areas per sample line and each material's volumes by the
// average-end-area and the frustum formula.
// KXDEMOVOLUMESCHECK (ДЕМООБЪЁМЫПРОВ) prints the same from the drawing's
// material sections, so that a reopened drawing can be compared.
// KXDEMOVOLUMESHAPES (ДЕМООБЪЁМЫФОРМЫ): design sections holding the example
// catalogue's right lane at the lines with a design cross section, then the
// same report over a set with one pavement material of the design sections'
// shapes coded "Pave1" (the lane's pavement); a changed design section at
// the first line and its recalculated area.
#pragma once

void VolumesCommand();
void VolumesCheckCommand();
void VolumeShapesCommand();
