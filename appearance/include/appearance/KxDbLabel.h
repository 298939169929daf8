// KxDbLabel: the standalone label entity. Registered with its DXF name; it
// adds no filed data yet.
#pragma once

#include <appearance/KxDbLabeling.h>

class KxDbLabel : public KxDbLabeling {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLabel);

  KxDbLabel();
  ~KxDbLabel() override;
};
