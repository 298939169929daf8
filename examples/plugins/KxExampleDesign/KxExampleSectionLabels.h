// KXDEMOSECTIONLABELS (ДЕМОПОДПИСИСЕЧЕНИЙ): on the sections drawing, gives
// every design section the drawing's standard label set (break points and
// segments) and a main offset generator every 10 m with a minor one every
// 2 m, and prints the offsets the first design section is labelled at.
// KXDEMOSECTIONLABELSCHECK (ДЕМОПОДПИСИСЕЧЕНИЙПРОВ) reads them back after the
// drawing was saved and reopened, with the drawing's band styles.
// KXDEMOSECTIONVIEWS (ДЕМООКНАСЕЧЕНИЙ) places three section views below the
// plan for lines 4 to 6, with the design sections showing their cut and fill
// hatches and area labels against the ground; the views hold their frames
// in memory only, so the drawing is rendered before it is saved. It also
// makes the group of all lines of the alignment.
#pragma once

void SectionLabelsCommand();
void SectionLabelsCheckCommand();
void SectionViewsCommand();
