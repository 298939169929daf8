// KxDbLabelSet: a named set of label styles.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbLabelSet : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLabelSet);

  KxDbLabelSet();
  ~KxDbLabelSet() override;
};
