// KxDbLabelStyle: a label style.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbLabelStyle : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLabelStyle);

  KxDbLabelStyle();
  ~KxDbLabelStyle() override;
};
