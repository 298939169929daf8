// KxDbTableStyle: a schedule table style.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbTableStyle : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableStyle);

  KxDbTableStyle();
  ~KxDbTableStyle() override;
};
