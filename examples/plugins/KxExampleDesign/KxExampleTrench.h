// KXDEMOTRENCH (ДЕМОТРАНШЕЯ): the trench of the demo sewer built through the
// network module's trench classes.
#pragma once

void TrenchCommand();
// KXDEMOTRENCHCHECK (ДЕМОТРАНШЕЯПРОВ): the totals of the drawing's trench.
void TrenchCheckCommand();
