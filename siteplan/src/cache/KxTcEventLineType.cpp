/*
 * Gives the line type listener empty handlers and forwards its registration to the manager held in
 * the module state. Nothing is registered or removed while that manager is null.
 */
#include "KxTcEventLineType.h"

#include "KxTcEventLineTypeManager.h"
#include "KxTcModuleState.h"
#include "KxTcObImpLineTypeEventManager.h"

ZCRX_NO_CONS_DEFINE_MEMBERS(KxTcEventLineType, L"AcRxObject")

KxTcEventLineType::KxTcEventLineType() = default;
KxTcEventLineType::~KxTcEventLineType() = default;

void KxTcEventLineType::eventEntityLineTypeChanged(ZcDbObjectId, ZcDbObjectId, ZcDbDatabase*) {}
void KxTcEventLineType::eventLinetypeAppend(const wchar_t*, ZcDbObjectId, ZcDbDatabase*) {}
void KxTcEventLineType::eventLayerLinetypeChanged(ZcDbObjectId, ZcDbObjectId, ZcDbDatabase*) {}

void KxTcEventLineTypeManager::addEvent(KxTcEventLineType* listener) {
  // The manager is looked up on every call, so a listener added before it is set is dropped, not
  // queued.
  if (KxTcObImpLineTypeEventManager* manager = kxtc::lineTypeEventManager())
    manager->addListener(listener);
}

void KxTcEventLineTypeManager::removeEvent(KxTcEventLineType* listener) {
  if (KxTcObImpLineTypeEventManager* manager = kxtc::lineTypeEventManager())
    manager->removeListener(listener);
}

