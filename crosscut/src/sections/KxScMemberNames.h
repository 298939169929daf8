// The names of a container's members and their ordering: a member's name
// read from the drawing, and the exchange sort the member lists use (each
// position against every later one, exchanged when strictly greater; members
// that do not open keep their place).
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <db/Database.h>
#include <rx/ZcArray.h>

#include <utility>

// The member's name; `ok` tells whether it opened.
inline CString KxScMemberName(const ZcDbObjectId& id, bool& ok) {
  KxDbStyleEntity* entity = nullptr;
  ok = zcdbOpenObject(entity, id, ZcDb::kForRead) == Zcad::eOk;
  if (!ok) return CString();
  const CString name = entity->name();
  entity->close();
  return name;
}

template <class Key, class Greater>
void KxScExchangeSort(ZcDbObjectIdArray& ids, Key key, Greater greater) {
  for (int i = 0; i + 1 < ids.length(); ++i) {
    bool ok = false;
    auto current = key(ids[i], ok);
    if (!ok) continue;
    for (int j = i + 1; j < ids.length(); ++j) {
      bool okLater = false;
      auto later = key(ids[j], okLater);
      if (!okLater) continue;
      if (greater(current, later)) {
        std::swap(ids[i], ids[j]);
        current = later;
      }
    }
  }
}
