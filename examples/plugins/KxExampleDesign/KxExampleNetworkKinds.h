// KXDEMONETKINDS (ДЕМОСЕТЬВИДЫ): a water net with a chamber, a fire hydrant
// and a water seal, a lighting cable with three street lights of different
// types and a heating net on two trestle supports, beside the nets of
// KXDEMONET.
#pragma once

void NetworkKindsCommand();
