// The switch the module's database reactor consults before it reacts to a
// change or an erase of a profile. Code that edits a profile on behalf of
// another object (a view appending it, the reactor itself) turns it off
// around the edit and on (1) again afterwards.
#pragma once

void kxpfSetProfileRactorSwitch(int active);
int kxpfIsProfileRactorActive();
