// KxDbStorage: the base storage of property values.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbStorage : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStorage);

  KxDbStorage();
  ~KxDbStorage() override;
};
