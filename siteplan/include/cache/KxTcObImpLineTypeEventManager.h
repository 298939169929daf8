// KxTcObImpLineTypeEventManager: the module's line-type event manager. It
// keeps the ordered list of registered listeners (not owned; a listener
// may be listed more than once) to which line-type events go, in
// registration order.
//
// The watching of drawings that raises the events lands with the line-type
// guard; until then starting, stopping, attaching and detaching do nothing.
#pragma once

#include <rx/ZcArray.h>

class KxTcEventLineType;
class ZcDbDatabase;

class KxTcObImpLineTypeEventManager {
public:
  KxTcObImpLineTypeEventManager();
  ~KxTcObImpLineTypeEventManager();
  KxTcObImpLineTypeEventManager(const KxTcObImpLineTypeEventManager&) = delete;
  KxTcObImpLineTypeEventManager& operator=(const KxTcObImpLineTypeEventManager&) = delete;

  // The manager of the running module; null without one.
  static KxTcObImpLineTypeEventManager* current();

  void addListener(KxTcEventLineType* listener);
  // Removes the first occurrence; the others keep their order.
  void removeListener(KxTcEventLineType* listener);
  int listenerCount() const { return m_listeners.length(); }
  KxTcEventLineType* listenerAt(int index) const { return m_listeners[index]; }

  void addReactors() {}
  void removeReactors() {}
  void attachDatabase(ZcDbDatabase*) {}
  void detachDatabase(ZcDbDatabase*) {}

private:
  ZcArray<KxTcEventLineType*> m_listeners;
};

