// The corridor classes' links to the application part: the project tree, the
// redraw of a drawing's corridors and the corridor style nodes.
#include "KxAgAppInternal.h"
#include "KxAgCorridorLinks.h"

namespace kxag {

void installCorridorLinks() {
  KxAgCorridorLinks& links = kxagCorridorLinks();
  links.projectRoot = [](const GUID& project, ZcDbDatabase* db) { return objects().projectRoot(project, db); };
  links.updateCorridors = [](ZcDbDatabase* db) { objects().updateObjects(KxAg::kObjectCorridor, db); };
  links.styleRoot = [](int styleType, ZcDbDatabase* db) {
    return styles().styleRoot(static_cast<KxAg::StyleType>(styleType), db);
  };
}

void removeCorridorLinks() { kxagCorridorLinks() = KxAgCorridorLinks(); }

}  // namespace kxag
