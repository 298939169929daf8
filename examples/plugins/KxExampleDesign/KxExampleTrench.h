// KXDEMOTRENCH (ДЕМОТРАНШЕЯ): the trench of the demo sewer built through the
// network module's trench classes.
#pragma once

void TrenchCommand();
