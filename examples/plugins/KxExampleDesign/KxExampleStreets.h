// KXDEMOSTREETS (ДЕМОПРОЕЗДЫ): plan streets as the designer draws them: a
// main street with a rounded corner and a width step, a side street ending
// on it in a T junction (the main street opens where it arrives), a street
// continuing the main street end to end, and a vertex moved by a grip drag;
// the areas of the strips are reported.
#pragma once

void StreetsCommand();
