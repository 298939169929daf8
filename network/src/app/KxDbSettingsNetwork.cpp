#include "KxDbSettingsNetwork.h"

#include "KxNtClassText.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsNetwork, L"KxDbSettings", 33, 4, 0, L"KXDBSETTINGSNETWORK",
                        kxntClassAppText(L"Установки модуля СЕТИ "))

KxDbSettingsNetwork::KxDbSettingsNetwork() = default;

KxDbSettingsNetwork::~KxDbSettingsNetwork() = default;
