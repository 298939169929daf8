// KXDEMOALIGNMENTPI (ДЕМОТРАССАВУ): an alignment designed by its PIs, drawn
// with an object style of its own and checked against the design norms.
#pragma once

void AlignmentPICommand();
