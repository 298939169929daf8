// KXDEMOSECTIONPROJECTIONS (ДЕМОПРОЕКЦИИСЕЧЕНИЙ): on the drawing of
// KXDEMOSECTIONVIEWS, lays a sewer of five wells across sample lines 3 to 7
// of alignment 1 and gives lines 4 to 6 a projection of it (the pipe's axis
// plus half its diameter), labelled with the drawing's projection label
// style; prints the projected points and turns the labels each section
// view draws into plain entities of model space, so that the picture shows
// them. KXDEMOSECTIONPROJECTIONSCHECK (ДЕМОПРОЕКЦИИСЕЧЕНИЙПРОВ) prints the
// filed points after the drawing was saved and reopened, and again after
// updating them from the sewer.
#pragma once

void SectionProjectionsCommand();
void SectionProjectionsCheckCommand();
