#include "KxTcModuleState.h"

namespace {
KxTcObDataCache* g_tcRuleCache = nullptr;
int g_tcObjectEnable = 0;
}  // namespace

namespace kxtc {

KxTcObDataCache* ruleCache() { return g_tcRuleCache; }
void setRuleCache(KxTcObDataCache* cache) { g_tcRuleCache = cache; }
int objectEnableSwitch() { return g_tcObjectEnable; }
void setObjectEnableSwitch(int enable) { g_tcObjectEnable = enable; }

}  // namespace kxtc
