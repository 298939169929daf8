// Entries of the drawing's tree nodes, for the module's managers and
// schedules.
#pragma once

#include "KxCvTypes.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStStyleTree.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <initializer_list>

namespace kxcv {

// The id entered under `key` (case-insensitive) in the tree node `nodeId`;
// null when the node is missing, cannot be opened or has no such entry.
using kxst::treeEntry;

// The entry reached from the drawing's "Styles" node through the keys in
// order; null when any step is missing.
inline ZcDbObjectId stylesPath(ZcDbDatabase* db, std::initializer_list<const wchar_t*> keys) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  ZcDbObjectId id = kxstGetStylesRoot(db);
  for (const wchar_t* key : keys) {
    id = treeEntry(id, key);
    if (id.isNull()) break;
  }
  return id;
}

}  // namespace kxcv
