// KxDbSemanticPropertyGroup: a group of semantic properties.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbSemanticPropertyGroup : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSemanticPropertyGroup);

  KxDbSemanticPropertyGroup();
  ~KxDbSemanticPropertyGroup() override;
};
