// KXDEMOALIGNMENTTABLES (ДЕМОТРАССАВЕДОМОСТИ): the four schedule tables of the
// PI alignment of the drawing beside its plan, with points placed along it
// for the objects-along table.
#pragma once

void AlignmentTablesCommand();
