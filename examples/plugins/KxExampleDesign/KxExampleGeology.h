// KXDEMOGEOLOGY (ДЕМОГЕОЛОГИЯ): plays the product's geology user interface
// on a new drawing: a survey site entered in the drawing's geology object
// tree, two ground classes and two geoindexes in the classifier folders, an
// element style, three engineering-geological elements and an aquifer; then
// prints the geology style tree and the settings of the drawing.
// KXDEMOGEOLOGYCHECK (ДЕМОГЕОЛОГИЯПРОВ) prints the site again after the
// drawing was saved and read back.
#pragma once

void GeologyCommand();
void GeologyCheckCommand();
