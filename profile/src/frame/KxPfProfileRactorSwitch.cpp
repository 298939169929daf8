/*
 * Holds two integer flags that start at 1, with a setter for one.
 */
#include "KxPfProfileRactorSwitch.h"

int profileRactorActive = 1;
int viewRactorActive = 1;

void kxpfSetViewRactorActive(int active) { viewRactorActive = active; }
