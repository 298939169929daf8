// What the module's labels and schedules need of the style trees, which
// live in a higher area: the style type of a style object and the
// expression storage of a style-tree node. The application object installs
// both; without them a label or schedule connects no expression storage and
// sees no style type.
#pragma once

#include "KxTcTypes.h"

#include <db/ObjectId.h>

class ZcDbDatabase;

struct KxTcObjectLinks {
  KxTc::StyleType (*styleType)(const ZcDbObjectId& id) = nullptr;
  // The expression storage of the node of a style type in a drawing; null
  // when the node is missing or cannot be opened.
  ZcDbObjectId (*styleExpressionStorage)(KxTc::StyleType type, ZcDbDatabase* db) = nullptr;
};

KxTcObjectLinks& kxtcObjectLinks();

class KxStFeatureData;

namespace kxtc {

// The type of a style through the links; 0 without them.
KxTc::StyleType linkedStyleType(const ZcDbObjectId& id);
// Attaches the expression storage of the style type's node in the working
// drawing; nothing when the node or its storage is missing.
void attachStyleExpressionStorage(KxStFeatureData& data, KxTc::StyleType type);

}  // namespace kxtc
