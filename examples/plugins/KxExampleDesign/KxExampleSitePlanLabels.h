// KXDEMOSITEPLANLABELS (ДЕМОТОПОПОДПИСИ): general labels on the topographic
// polylines of the drawing, a note, a two-point label between two survey
// points, and the point, line and layer schedules of the drawing's objects.
// KXDEMOSITEPLANLABELSCHECK (ДЕМОТОПОПОДПИСИПРОВ): reports the labels and
// whether they still follow their polyline.
#pragma once

void SitePlanLabelsCommand();
void SitePlanLabelsCheckCommand();
