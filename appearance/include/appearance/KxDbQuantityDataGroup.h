// KxDbQuantityDataGroup: a group of materials.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbQuantityDataGroup : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbQuantityDataGroup);

  KxDbQuantityDataGroup();
  ~KxDbQuantityDataGroup() override;
};
