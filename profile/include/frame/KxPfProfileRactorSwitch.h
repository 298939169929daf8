// The module-wide switches the module's database reactor consults before it
// reacts to a change or an erase of a profile (profileRactorActive) and to a
// change of a view (viewRactorActive); both 1 when the module is loaded.
// Code that edits an object of that kind on behalf of another object (a
// view appending a profile, a profile or a sub-entity leaving its views, the
// reactor itself) sets the switch to 0 around the edit and to 1 afterwards.
// Outside modules set them through kxpfSetProfileRactorActive and
// kxpfSetViewRactorActive.
#pragma once

extern int profileRactorActive;
extern int viewRactorActive;

void kxpfSetViewRactorActive(int active);
