// KXDEMOSECTIONVIEWSTYLES (ДЕМОСТИЛИОКОНСЕЧЕНИЙ): on the section views
// drawing, prints values of the drawing's standard section view style, band
// styles and group plot style, and draws the frame and axes of the first
// section view with an elevation band and a segment band of its sections
// below the views, as plain lines and texts of model space.
// KXDEMOSECTIONVIEWSTYLESCHECK (ДЕМОСТИЛИОКОНСЕЧЕНИЙПРОВ) prints the style
// values again after the drawing was saved and reopened.
#pragma once

void SectionViewStylesCommand();
void SectionViewStylesCheckCommand();
