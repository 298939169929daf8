// The notice a rule or sign object gives when its content changes: when it
// is closed after a change, erased or unerased, or restored by undo. The
// module's cache listens, so that it never answers with a stale copy.
#pragma once

class ZcDbObject;

// erased: the object is (being) erased.
using KxTcRuleChangedFunc = void (*)(const ZcDbObject* object, bool erased);

// One listener; null removes it.
void kxtcSetRuleChangedFunc(KxTcRuleChangedFunc func);
void kxtcNotifyRuleChanged(const ZcDbObject* object, bool erased);
