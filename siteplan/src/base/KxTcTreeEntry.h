// The entry of a tree node under a key, for the module's managers.
#pragma once

#include <appearance/KxDbTreeNode.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

namespace kxtc {

// The id entered under `key` (case-insensitive) in the tree node `nodeId`;
// null when the node is missing, cannot be opened or has no such entry.
inline ZcDbObjectId treeEntry(const ZcDbObjectId& nodeId, const wchar_t* key) {
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = node->at(CString(key));
  node->close();
  return id;
}

}  // namespace kxtc
