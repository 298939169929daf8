// The switches the module's database reactor consults before it reacts to a
// change or an erase of a profile, and to a change of a view. Code that
// edits an object of that kind on behalf of another object (a view
// appending a profile, a profile or a sub-entity leaving its views, the
// reactor itself) turns the switch off around the edit and on (1) again
// afterwards.
#pragma once

void kxpfSetProfileRactorSwitch(int active);
int kxpfIsProfileRactorActive();
void kxpfSetViewRactorActive(int active);
int kxpfIsViewRactorActive();
