// KXDEMOPROFILESUBENTITIES: the grade lines and the circular curves of the
// demo profile put into its profile view as sub-entities (the view's break
// switched off: sub-entities show only in a view without breaks), then the
// first circular curve edited by its radius with its start point locked.
// KXDEMOPROFILESUBENTITIESCHECK describes the sub-entities of model space.
#pragma once

void ProfileSubEntitiesCommand();
void ProfileSubEntitiesCheckCommand();
