// KXDEMOALIGNMENTPIWORKBOOK (ДЕМОТРАССАВУКНИГА): the PI table of the drawing
// written as a workbook beside the drawing's file.
#pragma once

void AlignmentPIWorkbookCommand();
