// KxTcEventLineTypeManager: the public door through which the product's
// modules register line-type listeners with the module's line-type event
// manager. It holds no data; the application hands out its one instance
// (kxtcEventLineTypeManagerPtr).
#pragma once

class KxTcEventLineType;

class KxTcEventLineTypeManager {
public:
  // Appends the listener (a listener added twice is called twice).
  void addEvent(KxTcEventLineType* listener);
  // Removes its first registration; nothing when it is not registered.
  void removeEvent(KxTcEventLineType* listener);
};
