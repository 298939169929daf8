// KXDEMOPROFILEDRAW: a ground profile under the demo profile in its view
// (the view's break switched off), the design profile given a style that
// draws its solid line, the fill and cut areas hatched and the fill and cut
// height texts against the ground. KXDEMOPROFILEDRAWCHECK describes the
// pair and its fill and cut.
#pragma once

void ProfileDrawCommand();
void ProfileDrawCheckCommand();
