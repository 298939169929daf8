// KXDEMOALIGNMENTLABELS (ДЕМОПОДПИСИТРАССЫ): an alignment from PIs annotated
// by its label set: major stations with kilometre posts, minor stations,
// start and end, geometry points and PIs with their curve elements.
#pragma once

void AlignmentLabelsCommand();
