#include "KxPfProfileRactorSwitch.h"

namespace {
int g_pfProfileRactorActive = 1;
int g_pfViewRactorActive = 1;
}  // namespace

void kxpfSetProfileRactorSwitch(int active) { g_pfProfileRactorActive = active; }
int kxpfIsProfileRactorActive() { return g_pfProfileRactorActive; }
void kxpfSetViewRactorActive(int active) { g_pfViewRactorActive = active; }
int kxpfIsViewRactorActive() { return g_pfViewRactorActive; }
