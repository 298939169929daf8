/*
 * Holds the module's shared cache, event manager, switch and hook in file-local variables behind
 * plain getters and setters. A setter just overwrites: it deletes no former object, so ownership
 * stays outside.
 */
#include "KxTcModuleState.h"

namespace {
// The pointers start null, so a caller must test what a getter returns.
KxTcObDataCache* g_tcRuleCache = nullptr;
KxTcObImpLineTypeEventManager* g_tcLineTypeEventManager = nullptr;
int g_tcObjectEnable = 0;
kxtc::ObjectAppendedHook g_tcAppendedHook = nullptr;
}  // namespace

namespace kxtc {

KxTcObDataCache* ruleCache() { return g_tcRuleCache; }
void setRuleCache(KxTcObDataCache* cache) { g_tcRuleCache = cache; }
KxTcObImpLineTypeEventManager* lineTypeEventManager() { return g_tcLineTypeEventManager; }
void setLineTypeEventManager(KxTcObImpLineTypeEventManager* manager) { g_tcLineTypeEventManager = manager; }
int objectEnableSwitch() { return g_tcObjectEnable; }
void setObjectEnableSwitch(int enable) { g_tcObjectEnable = enable; }
ObjectAppendedHook objectAppendedHook() { return g_tcAppendedHook; }
void setObjectAppendedHook(ObjectAppendedHook hook) { g_tcAppendedHook = hook; }

}  // namespace kxtc
