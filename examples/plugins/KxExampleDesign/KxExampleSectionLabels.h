// KXDEMOSECTIONLABELS (ДЕМОПОДПИСИСЕЧЕНИЙ): on the sections drawing, gives
// every design section the drawing's standard label set (break points and
// segments) and a main offset generator every 10 m with a minor one every
// 2 m, and prints the offsets the first design section is labelled at.
// KXDEMOSECTIONLABELSCHECK (ДЕМОПОДПИСИСЕЧЕНИЙПРОВ) reads them back after the
// drawing was saved and reopened, with the drawing's band styles.
#pragma once

void SectionLabelsCommand();
void SectionLabelsCheckCommand();
