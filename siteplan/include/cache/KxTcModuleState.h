// What the module's objects read of the running application without
// reaching up to it: the rule cache and line-type event manager it owns and
// its object-enable switch. The application sets them at start-up and clears
// them at its end.
#pragma once

#include <db/ObjectId.h>

class KxTcObDataCache;
class KxTcObImpLineTypeEventManager;
class ZcDbDatabase;
class ZcDbObject;

namespace kxtc {

// The module's rule cache; null while the module is not started.
KxTcObDataCache* ruleCache();
void setRuleCache(KxTcObDataCache* cache);

// The application's line-type event manager, with which the public facade
// registers listeners; null while the module is not started.
KxTcObImpLineTypeEventManager* lineTypeEventManager();
void setLineTypeEventManager(KxTcObImpLineTypeEventManager* manager);

// The switch with which the product's commands allow editing rule-driven
// objects (0 off).
int objectEnableSwitch();
void setObjectEnableSwitch(int enable);

// Called for every object appended to a watched drawing, whatever the
// state of the drawing: the application enters slopes in the reference
// lists of their styles through it.
using ObjectAppendedHook = void (*)(const ZcDbObject* object);
ObjectAppendedHook objectAppendedHook();
void setObjectAppendedHook(ObjectAppendedHook hook);

// Whether the drawing's cache links the line type to a line rule.
bool isRuleLinetype(const ZcDbObjectId& linetypeId, const ZcDbDatabase* db);

}  // namespace kxtc
