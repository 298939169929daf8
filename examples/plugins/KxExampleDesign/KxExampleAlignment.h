// KXDEMOALIGNMENT (ДЕМОТРАССА): an alignment of the alignments module built
// through its interface, in the current project.
#pragma once

void AlignmentCommand();
