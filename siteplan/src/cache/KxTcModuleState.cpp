#include "KxTcModuleState.h"

namespace {
KxTcObDataCache* g_tcRuleCache = nullptr;
int g_tcObjectEnable = 0;
kxtc::ObjectAppendedHook g_tcAppendedHook = nullptr;
}  // namespace

namespace kxtc {

KxTcObDataCache* ruleCache() { return g_tcRuleCache; }
void setRuleCache(KxTcObDataCache* cache) { g_tcRuleCache = cache; }
int objectEnableSwitch() { return g_tcObjectEnable; }
void setObjectEnableSwitch(int enable) { g_tcObjectEnable = enable; }
ObjectAppendedHook objectAppendedHook() { return g_tcAppendedHook; }
void setObjectAppendedHook(ObjectAppendedHook hook) { g_tcAppendedHook = hook; }

}  // namespace kxtc
