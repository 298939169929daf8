// KXDEMONET (ДЕМОСЕТЬ): two utility networks of the network module built
// through its interface.
#pragma once

void NetworkCommand();
