// KXDEMONETLABELS (ДЕМОСЕТЬПОДПИСИ): on the nets of KXDEMONET, a water
// branch crossing the sewer, vertex, span, casing and station labels of the
// sewer and a crossing label between the sewer and the branch; one sewer
// vertex moved by its grip with the grades kept.
// KXDEMONETLABELSCHECK (ДЕМОСЕТЬПОДПИСИПРОВ): the values the labels show,
// the grips of the sewer and its 3D models.
#pragma once

void NetworkLabelsCommand();
void NetworkLabelsCheckCommand();
