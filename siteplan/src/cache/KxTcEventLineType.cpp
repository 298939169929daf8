#include "KxTcEventLineType.h"

#include "KxTcEventLineTypeManager.h"
#include "KxTcObImpLineTypeEventManager.h"

ZCRX_NO_CONS_DEFINE_MEMBERS(KxTcEventLineType, L"AcRxObject")

KxTcEventLineType::KxTcEventLineType() = default;
KxTcEventLineType::~KxTcEventLineType() = default;

void KxTcEventLineType::eventEntityLineTypeChanged(ZcDbObjectId, ZcDbObjectId, ZcDbDatabase*) {}
void KxTcEventLineType::eventLinetypeAppend(const wchar_t*, ZcDbObjectId, ZcDbDatabase*) {}
void KxTcEventLineType::eventLayerLinetypeChanged(ZcDbObjectId, ZcDbObjectId, ZcDbDatabase*) {}

void KxTcEventLineTypeManager::addEvent(KxTcEventLineType* listener) {
  if (KxTcObImpLineTypeEventManager* manager = KxTcObImpLineTypeEventManager::current())
    manager->addListener(listener);
}

void KxTcEventLineTypeManager::removeEvent(KxTcEventLineType* listener) {
  if (KxTcObImpLineTypeEventManager* manager = KxTcObImpLineTypeEventManager::current())
    manager->removeListener(listener);
}

namespace {
KxTcObImpLineTypeEventManager* g_current = nullptr;
}

KxTcObImpLineTypeEventManager::KxTcObImpLineTypeEventManager() : m_listeners(0, 8) { g_current = this; }

KxTcObImpLineTypeEventManager::~KxTcObImpLineTypeEventManager() {
  if (g_current == this) g_current = nullptr;
}

KxTcObImpLineTypeEventManager* KxTcObImpLineTypeEventManager::current() { return g_current; }

void KxTcObImpLineTypeEventManager::addListener(KxTcEventLineType* listener) {
  if (listener != nullptr) m_listeners.append(listener);
}

void KxTcObImpLineTypeEventManager::removeListener(KxTcEventLineType* listener) {
  for (int i = 0; i < m_listeners.length(); ++i) {
    if (m_listeners[i] == listener) {
      m_listeners.removeAt(i);
      return;
    }
  }
}
