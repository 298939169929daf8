// KXDEMOALIGNMENTEDIT (ДЕМОТРАССАПРАВКА): the PI alignment of the drawing
// labelled at its first PI and at a station and offset, split at a station
// into two alignments, and edged by offset alignments at ±3.5 m.
#pragma once

void AlignmentEditCommand();
