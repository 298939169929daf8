// KxDbExpressionStorage: the named expressions shared below a tree node.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbExpressionStorage : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbExpressionStorage);

  KxDbExpressionStorage();
  ~KxDbExpressionStorage() override;
};
