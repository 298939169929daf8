// KxDbDataPropertySet: a user property set.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbDataPropertySet : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbDataPropertySet);

  KxDbDataPropertySet();
  ~KxDbDataPropertySet() override;
};
