// Sets read into a scratch copy take its object fields over afterwards:
// assigning a set copies only the set's own values, while the owner, the
// persistent reactors and the xdata were read into the scratch copy.
#pragma once

#include <db/Object.h>
#include <db/Resbuf.h>

inline void KxPfTakeObjectFields(ZcDbObject& to, const ZcDbObject& from) {
  if (to.ownerId() != from.ownerId()) to.setOwnerId(from.ownerId());
  for (const ZcDbObjectId& id : from.getPersistentReactors()) to.addPersistentReactor(id);
  if (resbuf* xdata = from.xData(); xdata != nullptr) {
    to.setXData(xdata);
    zcutRelRb(xdata);
  }
}
