// KXDEMOSLOPE (ДЕМООТКОС): three slopes of a site plan made through the
// slope's own interface: an embankment by the slope mathematics with a
// slope style of the default values, a cut by vertex rays and a midline with
// dots and the background fill, and a closed pit; the cut's crest is then
// edited by a grip drag.
#pragma once

void SlopeCommand();
